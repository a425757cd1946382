// Sprites filled at run time from files, "data:" texts, encoded image bytes,
// raw pixels, grabbed bitmaps and other sprites.
#include <algorithm>
#include <cstring>
#include <memory>

#include "Files/Code/Code_Error.h"
#include "Files/Graphics/Graphics_Bitmap32.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics_API/Image_GIF.h"
#include "Files/Graphics_API/Image_PNG.h"
#include "Files/Graphics_API/JPEG_Main.h"
#include "Files/IO/LoadSave.h"
#include "Platform/MemoryManager.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Files/Support/Support_Encoding.h"
#include "Platform/Console.h"
#include "Files/Platform/TBitmap.h"

namespace {

// A 32-bit image (0xAARRGGBB words) of RGBA8 pixels.
std::unique_ptr<IBitmap> ImageFromRgba(const uint8_t* rgba, int w, int h) {
    std::unique_ptr<IBitmap> image(IBitmap::Create());
    image->SetPixelFormat(TPixelFormat_32);
    image->SetWidth(w);
    image->SetHeight(h);
    void* first = nullptr;
    int stride = 0;
    void* bits = image->LockBits(0, &first, &stride);
    auto* row = static_cast<uint8_t*>(first);
    for (int y = 0; y < h; ++y, row += stride)
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = rgba + (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
            uint8_t* q = row + static_cast<size_t>(x) * 4;
            q[0] = p[2];
            q[1] = p[1];
            q[2] = p[0];
            q[3] = p[3];
        }
    image->UnlockBits(bits);
    return image;
}

CBitmap32* Convert(IBitmap* image, bool transparent, bool smooth, bool keepAlpha) {
    return keepAlpha ? new CBitmap32(image, transparent, smooth, 0) : new CBitmap32(image, transparent, smooth);
}

bool StartsWith(const uint8_t* bytes, int length, const char* magic, int count) {
    return length >= count && std::memcmp(bytes, magic, static_cast<size_t>(count)) == 0;
}

// The file's bytes from the save area, else the bundle; null when in neither.
void* ReadNamedFile(const char* name, int* size) {
    if (LoadSave::SaveFileExists(name)) return LoadSave::ReadSaveFile(name, size);
    if (LoadSave::BundleFileExists(name)) return LoadSave::ReadBundleFile(name, size);
    return nullptr;
}

// The base64 content of a "data:" text; null without a comma.
void* DecodeDataText(const char* name, int* size) {
    const char* comma = std::strchr(name, ',');
    if (comma == nullptr) return nullptr;
    const int32_t length = base64_decoded_length(comma + 1);
    auto* out = static_cast<uint8_t*>(MemoryManager::Alloc(static_cast<size_t>(std::max(length, 0)) + 1, __FILE__,
                                                            __LINE__, true));
    base64_decode(comma + 1, length, out, false);
    *size = length;
    return out;
}

}  // namespace

bool CSprite::LoadFromFile(const char* name, int frames, bool precise, bool transparent, bool smooth, int xorig,
                           int yorig, bool keepAlpha) {
    if (name == nullptr) return false;
    int size = 0;
    void* bytes = std::strncmp(name, "data:", 5) == 0 ? DecodeDataText(name, &size) : ReadNamedFile(name, &size);
    if (bytes == nullptr) return false;
    const bool loaded = LoadFromBuffer(static_cast<const uint8_t*>(bytes), size, frames, precise, transparent, smooth,
                                       xorig, yorig, keepAlpha);
    MemoryManager::Free(bytes, false);
    return loaded;
}

bool CSprite::LoadFromBuffer(const uint8_t* bytes, int length, int frames, bool precise, bool transparent,
                             bool smooth, int xorig, int yorig, bool keepAlpha) {
    if (bytes == nullptr || length <= 0) return false;
    int w = 0, h = 0;
    void* pixels = nullptr;
    void (*release)(void*) = nullptr;
    if (StartsWith(bytes, length, "GIF8", 4)) {
        pixels = ReadGIFFile(bytes, length, &w, &h, false, false);
        release = FreeGIFFile;
    } else if (StartsWith(bytes, length, "\x89PNG", 4)) {
        pixels = ReadPNGFile(bytes, length, &w, &h, false);
        release = FreePNGFile;
    } else if (StartsWith(bytes, length, "\xFF\xD8\xFF", 3)) {
        pixels = ReadJPEGFile(bytes, length, &w, &h, false);
        release = FreeJPEGFile;
    }
    if (pixels == nullptr || w <= 0 || h <= 0) {
        if (pixels != nullptr) release(pixels);
        return false;
    }
    LoadFromData(static_cast<const uint8_t*>(pixels), w, h, frames, precise, transparent, smooth, xorig, yorig,
                 keepAlpha);
    release(pixels);
    return true;
}

bool CSprite::LoadFromData(const uint8_t* rgba, int w, int h, int frames, bool precise, bool transparent, bool smooth,
                           int xorig, int yorig, bool keepAlpha) {
    std::unique_ptr<IBitmap> image = ImageFromRgba(rgba, w, h);
    Clear();
    fromDataFile = false;
    this->transparent = transparent;
    this->smooth = smooth;
    numFrames = std::max(frames, 1);
    width = w / numFrames;
    height = h;
    std::unique_ptr<CBitmap32> whole(keepAlpha ? Convert(image.get(), false, false, true)
                                               : Convert(image.get(), transparent, smooth, false));
    for (int i = 0; i < numFrames; ++i) bitmaps.push_back(new CBitmap32(whole.get(), i * width, 0, width, height));
    bboxMode = BBOX_MODE_AUTOMATIC;
    preload = true;
    collisionKind = precise ? COLLISION_KIND_PRECISE : COLLISION_KIND_BOX;
    xorigin = xorig;
    yorigin = yorig;
    InitTexture(false, false);
    InitLocalTPE();
    ComputeBoundingBox();
    CreateMask();
    return true;
}

bool CSprite::CreateFromBitmap(IBitmap* image, bool precise, bool transparent, bool smooth, bool preload, int xorig,
                               int yorig, bool keepAlpha) {
    if (image == nullptr) return false;
    const char* keptName = name;
    const int32_t keptIndex = index;
    Clear();
    name = keptName;
    index = keptIndex;
    fromDataFile = false;
    numFrames = 1;
    width = image->GetWidth();
    height = image->GetHeight();
    bboxMode = BBOX_MODE_AUTOMATIC;
    this->transparent = transparent;
    this->smooth = smooth;
    this->preload = preload;
    collisionKind = precise ? COLLISION_KIND_PRECISE : COLLISION_KIND_BOX;
    xorigin = xorig;
    yorigin = yorig;
    bitmaps.push_back(Convert(image, transparent, smooth, keepAlpha));
    InitTexture(false, false);
    InitLocalTPE();
    ComputeBoundingBox();
    CreateMask();
    return true;
}

bool CSprite::AddFromBitmap(IBitmap* image, bool transparent, bool smooth, bool keepAlpha) {
    if (image == nullptr) return false;
    if (numFrames <= 0) {
        width = image->GetWidth();
        height = image->GetHeight();
    }
    const bool boxFromBitmaps = bboxMode == BBOX_MODE_AUTOMATIC && type == SPRITE_TYPE_BITMAP &&
                                bitmaps.size() >= static_cast<size_t>(std::max(numFrames, 0));
    CBitmap32* bitmap = Convert(image, transparent, smooth, keepAlpha);
    bitmap->Stretch(width, height);
    bitmaps.resize(static_cast<size_t>(std::max(numFrames, 0)), nullptr);
    bitmaps.push_back(bitmap);
    ++numFrames;
    textures.resize(static_cast<size_t>(numFrames) - 1, -1);
    textures.push_back(GR_Texture_Create_Direct(bitmap));
    if (preload && textures.back() >= 0) GR_Texture_Preload(textures.back());
    InitLocalTPE();
    if (bboxMode != BBOX_MODE_AUTOMATIC) {
        ComputeBoundingBox();
    } else if (boxFromBitmaps) {
        tagZubRECT added{};
        bitmap->BoundingBox(&added);
        if (numFrames == 1) {
            bbox = added;
        } else {
            bbox.left = std::min(bbox.left, added.left);
            bbox.top = std::min(bbox.top, added.top);
            bbox.right = std::max(bbox.right, added.right);
            bbox.bottom = std::max(bbox.bottom, added.bottom);
        }
    }
    CreateMask();
    return true;
}

void CSprite::AddFromSprite(const CSprite* source) {
    if (source == nullptr) return;
    if (numFrames <= 0) {
        width = source->width;
        height = source->height;
    }
    if (fromDataFile || bitmaps.empty()) {
        ZubError("sprite_merge() requires the destination sprite to have been either duplicated or loaded dynamically");
        return;
    }
    bitmaps.resize(static_cast<size_t>(std::max(numFrames, 0)), nullptr);
    for (int i = 0; i < source->numFrames; ++i) {
        const CBitmap32* from =
            static_cast<size_t>(i) < source->bitmaps.size() ? source->bitmaps[static_cast<size_t>(i)] : nullptr;
        auto* copy = from != nullptr ? new CBitmap32(const_cast<CBitmap32*>(from)) : new CBitmap32(width, height, 0);
        if (copy->GetWidth() != width || copy->GetHeight() != height) copy->Stretch(width, height);
        bitmaps.push_back(copy);
    }
    numFrames += std::max(source->numFrames, 0);
    InitTexture(false, false);
    InitLocalTPE();
    ComputeBoundingBox();
    CreateMask();
}
