#include "Files/Sprite/Sprite_Runtime.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Files/Function/Function_Http.h"
#include "Files/IO/LoadSave.h"
#include "Files/Networking/Networking_Http.h"
#include "Files/Run/Run_Async.h"
#include "Files/Run/Run_Events.h"
#include "Files/Sprite/Sprite_Async.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Files/Sprite/Sprite_Main.h"
#include "Files/Support/DS_Native.h"
#include "Platform/Console.h"
#include "Platform/MemoryManager.h"

namespace {

enum : int32_t {
    LOAD_OK = 0,
    LOAD_NO_DATA = -1,
    LOAD_NOT_FOUND = -3,
    LOAD_READ_FAILED = -4,
    LOAD_DECODE_FAILED = -5,
};

// What a download fills in once it completes.
struct SSpriteDownloadInfo {
    int32_t index;
    int32_t frames;
    int32_t xorig;
    int32_t yorig;
    int32_t flags;  // bit 0 precise, 1 transparent, 2 smooth, 3 not read
    std::string url;
};

bool IsUrl(const char* name) { return std::strncmp(name, "http://", 7) == 0 || std::strncmp(name, "https://", 8) == 0; }
bool IsDataText(const char* name) { return std::strncmp(name, "data:", 5) == 0; }
bool IsLocalFile(const char* name) { return LoadSave::SaveFileExists(name) || LoadSave::BundleFileExists(name); }

// Gives the last appended slot back.
void GiveBack(int index) {
    Sprite_ForgetName(index);
    delete Sprite_Slots()[static_cast<size_t>(index)];
    Sprite_Slots().pop_back();
    --g_NumberOfSprites;
}

void PostImageEvent(const char* name, int id, int httpStatus, int status) {
    const int32_t map = CreateDsMap(4, "filename", 0.0, name, "id", double(id), nullptr, "http_status",
                                    double(httpStatus), nullptr, "status", double(status), nullptr);
    CreateAsynEventWithDSMap(map, ASYNC_EVENT_WEB_IMAGE_LOAD);
}

int DownloadDone(HttpRequestRecord* record, void*, int32_t* asyncLoad) {
    const HttpRequestState* context = HttpContextOf(record);
    const auto* info = static_cast<const SSpriteDownloadInfo*>(context->userData);
    const bool hasData = !context->data.empty();
    *asyncLoad = CreateDsMap(4, "filename", 0.0, info->url.c_str(), "id", double(info->index), nullptr,
                             "http_status", double(context->statusCode), nullptr, "status",
                             hasData ? double(LOAD_OK) : double(LOAD_NO_DATA), nullptr);
    CSprite* sprite = Sprite_Data(info->index);
    if (context->statusCode != 200 || !hasData || sprite == nullptr) return ASYNC_EVENT_WEB_IMAGE_LOAD;
    const bool transparent = (info->flags & 2) != 0;
    const bool loaded = sprite->LoadFromBuffer(context->data.data(), int(context->data.size()), info->frames,
                                               (info->flags & 1) != 0, transparent, (info->flags & 4) != 0,
                                               info->xorig, info->yorig, !transparent);
    // The event keeps status 0 as callers expect; the console says why the sprite is empty.
    if (!loaded) dbg_csol.Output("Failed to decode data in Sprite_Add %s\n", info->url.c_str());
    Sprite_SetName(info->index, nullptr);
    MarkInstancesAsDirty(info->index);
    return ASYNC_EVENT_WEB_IMAGE_LOAD;
}

// sprite_add_ext downloads: the body goes to the decoding job; a failed
// download is reported as a read failure with its HTTP status.
int AsyncDownloadDone(HttpRequestRecord* record, void*, int32_t*) {
    const HttpRequestState* context = HttpContextOf(record);
    const auto* info = static_cast<const SSpriteDownloadInfo*>(context->userData);
    if (context->statusCode == 200 && !context->data.empty() && Sprite_Exists(info->index)) {
        const int length = int(context->data.size());
        void* bytes = MemoryManager::Alloc(size_t(length) + 1, __FILE__, __LINE__, false);
        std::memcpy(bytes, context->data.data(), size_t(length));
        Sprite_LoadAsync(info->index, info->url.c_str(), bytes, length, info->frames, info->xorig, info->yorig,
                         info->flags != 0);
    } else {
        PostImageEvent(info->url.c_str(), info->index, context->statusCode, LOAD_READ_FAILED);
    }
    return -1;
}

void FreeDownloadInfo(void* data) { delete static_cast<SSpriteDownloadInfo*>(data); }

void StartDownload(int index, const char* url, int frames, bool precise, bool transparent, bool smooth, bool fourth,
                   int xorig, int yorig) {
    const int32_t flags = (precise ? 1 : 0) | (transparent ? 2 : 0) | (smooth ? 4 : 0) | (fourth ? 8 : 0);
    auto* info = new SSpriteDownloadInfo{index, frames, xorig, yorig, flags, url};
    LoadSave::HTTP_Get(url, DownloadDone, info, FreeDownloadInfo, g_httpConnectTimeout);
}

}  // namespace

int Sprite_AddNamed(const char* name) {
    const int index = Sprite_AddEmpty();
    Sprite_SetName(index, name);
    return index;
}

int Sprite_Add(const char* name, int frames, bool precise, bool transparent, bool smooth, bool fourth, int xorig,
               int yorig) {
    if (name == nullptr) return -1;
    const int index = Sprite_AddNamed(nullptr);
    if (IsUrl(name)) {
        StartDownload(index, name, frames, precise, transparent, smooth, fourth, xorig, yorig);
        return index;
    }
    if ((!IsDataText(name) && !IsLocalFile(name)) ||
        !Sprite_Data(index)->LoadFromFile(name, frames, precise, transparent, smooth, xorig, yorig, !transparent)) {
        GiveBack(index);
        return -1;
    }
    Sprite_SetName(index, nullptr);
    return index;
}

int Sprite_Add_Async(const char* name, int frames, int xorig, int yorig, bool prefetch) {
    if (name == nullptr) return -1;
    const int index = Sprite_AddNamed(nullptr);
    frames = std::max(frames, 1);
    if (IsUrl(name)) {
        auto* info = new SSpriteDownloadInfo{index, frames, xorig, yorig, prefetch ? 1 : 0, name};
        LoadSave::HTTP_Get(name, AsyncDownloadDone, info, FreeDownloadInfo, g_httpConnectTimeout);
        return index;
    }
    if (!IsLocalFile(name)) {
        PostImageEvent(name, -1, 0, LOAD_NOT_FOUND);
        GiveBack(index);
        return -1;
    }
    int size = 0;
    void* bytes = LoadSave::SaveFileExists(name) ? LoadSave::ReadSaveFile(name, &size)
                                                 : LoadSave::ReadBundleFile(name, &size);
    if (!Sprite_LoadAsync(index, name, bytes, size, frames, xorig, yorig, prefetch)) {
        PostImageEvent(name, -1, 0, LOAD_READ_FAILED);
        GiveBack(index);
        return -1;
    }
    return index;
}

bool Sprite_Replace(int index, const char* name, int frames, bool precise, bool transparent, bool smooth,
                    bool fourth, int xorig, int yorig) {
    if (name == nullptr || index < 0 || index >= g_NumberOfSprites) return false;
    const bool url = IsUrl(name);
    if (!url && !IsDataText(name) && !IsLocalFile(name)) return false;
    CSprite*& slot = Sprite_Slots()[static_cast<size_t>(index)];
    if (slot == nullptr) slot = new CSprite();
    if (url) {
        Sprite_SetName(index, nullptr);
        StartDownload(index, name, frames, precise, transparent, smooth, fourth, xorig, yorig);
        return false;
    }
    const bool loaded = slot->LoadFromFile(name, frames, precise, transparent, smooth, xorig, yorig, !transparent);
    Sprite_SetName(index, nullptr);
    MarkInstancesAsDirty(index);
    return loaded;
}

int Sprite_Duplicate(int index) {
    const CSprite* source = Sprite_Data(index);
    if (source == nullptr) return -1;
    const int copy = Sprite_AddNamed(nullptr);
    CSprite* sprite = Sprite_Data(copy);
    sprite->Assign(source);
    Sprite_SetName(copy, nullptr);
    return copy;
}

bool Sprite_Assign(int destination, int source) {
    const CSprite* from = Sprite_Data(source);
    if (from == nullptr || destination < 0 || destination >= g_NumberOfSprites) return false;
    CSprite*& slot = Sprite_Slots()[static_cast<size_t>(destination)];
    if (slot == nullptr) slot = new CSprite();
    slot->Assign(from);
    Sprite_SetName(destination, nullptr);
    return true;
}

bool Sprite_Remove(int index) {
    if (!Sprite_Exists(index)) return false;
    Sprite_CancelLoads(index);
    Sprite_Delete(index);
    Sprite_ForgetName(index);
    return true;
}
