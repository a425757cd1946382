// sprite_add_ext: files are read on the main thread, decoded in jobs, trimmed
// to their visible pixels per frame and handed to the sprite on the main
// thread by the texture load manager, which posts the image-loaded event.
#include "Files/Sprite/Sprite_Async.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Graphics_TextureLoad.h"
#include "Files/Graphics_API/Image_GIF.h"
#include "Files/Graphics_API/Image_PNG.h"
#include "Files/Graphics_API/Image_QOI.h"
#include "Files/Graphics_API/JPEG_Main.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Platform/Console.h"
#include "Platform/MemoryManager.h"

namespace {

using Request = SSpriteLoadRequest;

// Per frame: the visible pixels' rectangle in the whole image; a frame
// without any is (-1, -1) sized 2 x 2.
SSpriteFrameLayout* ScanFrames(const uint8_t* rgba, int w, int h, int frames) {
    auto* layout = new SSpriteFrameLayout[static_cast<size_t>(frames)];
    const int fw = w / frames;
    for (int i = 0; i < frames; ++i) {
        int left = -1, top = -1, right = 0, bottom = 0;
        for (int y = 0; y < h; ++y)
            for (int x = i * fw; x < (i + 1) * fw; ++x) {
                if (rgba[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4 + 3] == 0)
                    continue;
                if (left < 0 || x < left) left = x;
                if (left >= 0 && x > right) right = x;
                if (top < 0) top = y;
                bottom = y;
            }
        if (left < 0) {
            right = bottom = 0;
            top = -1;
        }
        layout[i] = {float(left), float(top), right - left + 1, bottom - top + 1};
    }
    return layout;
}

void Decoded(void* pixels, int w, int h, int64_t id) {
    int frames = 1;
    {
        LockHelper lock(g_pTexLoadMan);
        Request* request = g_pTexLoadMan->GetSpriteLoadRequest(int(id));
        if (request == nullptr || pixels == nullptr) {
            if (request != nullptr) request->m_state.store(Request::eFailDecode);
            if (pixels != nullptr) MemoryManager::Free(pixels, false);
            return;
        }
        frames = std::max(request->m_numFrames, 1);
    }
    SSpriteFrameLayout* layout = ScanFrames(static_cast<const uint8_t*>(pixels), w, h, frames);
    LockHelper lock(g_pTexLoadMan);
    Request* request = g_pTexLoadMan->GetSpriteLoadRequest(int(id));
    if (request == nullptr) {
        MemoryManager::Free(pixels, false);
        delete[] layout;
        return;
    }
    request->m_pFrameLayout = layout;
    request->m_pImage.store(pixels);
    request->m_imageWidth.store(w);
    request->m_imageHeight.store(h);
    request->m_state.store(Request::eSetup);
}

// Starts the decode job for the request's file bytes, told apart by their
// first bytes; false when no reader takes them.
bool KickOffDecompression(Request* request) {
    const auto* data = static_cast<const uint8_t*>(request->m_pFileData.load());
    const int length = request->m_fileLength.load();
    auto starts = [&](const char* magic, int count) {
        return length >= count && std::memcmp(data, magic, size_t(count)) == 0;
    };
    const struct {
        bool matches;
        bool (*read)(const void*, int, ImageReceiver, int64_t, int, bool);
        const char* failure;
    } readers[] = {
        {starts("GIF8", 4), ReadGIFFileAsync, "sprite_add_ext() - couldn't decompress GIF\n"},
        {starts("\x89PNG", 4), ReadPNGFileAsync, "sprite_add_ext() - couldn't decompress PNG\n"},
        {starts("fioq", 4) || starts("2zoq", 4), ReadQOIFFileAsync, "sprite_add_ext() - couldn't decompress QIOF\n"},
        {starts("\xFF\xD8\xFF", 3), ReadJPEGFileAsync, "sprite_add_ext() - couldn't decompress JPEG\n"},
    };
    for (const auto& reader : readers) {
        if (!reader.matches) continue;
        if (reader.read(data, length, Decoded, request->m_id, -1, false)) return true;
        dbg_csol.Output("%s", reader.failure);
        return false;
    }
    return false;
}

// One texture of the whole image; one owned page entry per frame, trimmed
// to its visible pixels.
bool SetupFromRequest(CSprite* sprite, Request* request) {
    auto* pixels = static_cast<uint8_t*>(request->m_pImage.load());
    if (pixels == nullptr || request->m_pFrameLayout == nullptr) return false;
    const int w = request->m_imageWidth.load(), h = request->m_imageHeight.load();
    const int frames = std::max(request->m_numFrames, 1);
    const char* name = sprite->name;
    const int32_t index = sprite->index;
    sprite->Clear();
    sprite->name = name;
    sprite->index = index;
    sprite->transparent = sprite->smooth = false;
    sprite->numFrames = frames;
    sprite->width = w / frames;
    sprite->height = h;
    sprite->collisionKind = COLLISION_KIND_BOX;
    sprite->xorigin = request->m_xOrigin;
    sprite->yorigin = request->m_yOrigin;
    const int texture = GR_Texture_Create_And_Fill(w, h, pixels, w * h * 4, eTextureFormat_A8R8G8B8, 0);
    if (texture < 0) return false;
    sprite->textures = {texture};
    if (request->m_prefetch) GR_Texture_Preload(texture);
    sprite->tpes = new ZubTPageEntry*[static_cast<size_t>(frames) + 1]();
    tagZubRECT box{};
    const int fw = sprite->width;
    for (int i = 0; i < frames; ++i) {
        const SSpriteFrameLayout& frame = request->m_pFrameLayout[i];
        const int x = int(frame.x), y = int(frame.y);
        sprite->tpes[i] = new ZubTPageEntry{int16_t(x), int16_t(y), int16_t(frame.width), int16_t(frame.height),
                                            int16_t(x - i * fw), int16_t(y), int16_t(frame.width),
                                            int16_t(frame.height), int16_t(fw), int16_t(h), int16_t(texture)};
        const float left = float(x - i * fw), right = float(x + frame.width - 1 - i * fw);
        const float bottom = float(y + frame.height - 1);
        box = i == 0 ? tagZubRECT{left, float(y), right, bottom}
                     : tagZubRECT{std::min(box.left, left), std::min(box.top, float(y)), std::max(box.right, right),
                                  std::max(box.bottom, bottom)};
    }
    sprite->tpesOwned = true;
    sprite->numLocalTpes = frames;
    sprite->bbox = box;
    sprite->ComputeCullRadius();
    MemoryManager::Free(request->m_pFileData.exchange(nullptr), false);
    MarkInstancesAsDirty(index);
    return true;
}

}  // namespace

bool Sprite_LoadAsync(int sprite, const char* name, void* bytes, int length, int frames, int xorig, int yorig,
                      bool prefetch) {
    if (g_pTexLoadMan == nullptr) {
        MemoryManager::Free(bytes, false);
        return false;
    }
    g_pSpriteSetupFromRequest = SetupFromRequest;
    auto* request = new Request(sprite, name, frames, xorig, yorig, prefetch);
    g_pTexLoadMan->ProcessSpriteLoadRequest(request, true);
    LockHelper lock(g_pTexLoadMan);
    request->m_pFileData.store(bytes);
    request->m_fileLength.store(length);
    if (bytes == nullptr || length <= 0) {
        request->m_state.store(Request::eFailFile);
    } else if (!KickOffDecompression(request)) {
        request->m_state.store(Request::eFailDecode);
    }
    return true;
}

void Sprite_CancelLoads(int sprite) {
    if (g_pTexLoadMan != nullptr) g_pTexLoadMan->CancelSpriteLoadRequests(sprite);
}
