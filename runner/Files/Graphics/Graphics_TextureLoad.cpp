#include "Files/Graphics/Graphics_TextureLoad.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>

#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics_API/CommonOpenGL/TexturesM.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBuilderM.h"
#include "Files/Graphics_API/Image_GIF.h"
#include "Files/Graphics_API/Image_PNG.h"
#include "Files/Graphics_API/Image_QOI.h"
#include "Files/Graphics_API/JPEG_Main.h"
#include "Files/IO/LoadSave.h"
#include "Files/Run/Run_Async.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Files/Support/DS_Map.h"
#include "Platform/Console.h"
#include "Platform/JobManager.h"
#include "Platform/MemoryManager.h"

TextureLoadManager* g_pTexLoadMan = nullptr;
int g_TextureDebugMessages = 0;
int g_TextureGroupSyncWaitLimitMs = 5000;
TextureGroupAccess g_TextureGroupAccess = {};
bool (*g_pSpriteSetupFromRequest)(CSprite* sprite, SSpriteLoadRequest* request) = nullptr;

namespace {

int g_CurrTextureLoadRequestID = 0;
int g_CurrTextureGroupLoadRequestID = 0;
int g_CurrSpriteLoadRequestID = 0;

constexpr int kMaxNameLength = 259;
constexpr int kAsyncEventSpriteLoad = 60;

// Step results: the state changed (go on when synchronous), or return.
constexpr int kNext = -1;
constexpr int kFalse = 0;
constexpr int kTrue = 1;

int TakeId(int& counter)
{
    const int id = counter;
    counter = counter == INT32_MAX ? 0 : counter + 1;
    return id;
}

char* CopyName(const char* name)
{
    if (!name) return nullptr;
    const size_t length = strlen(name);
    auto* copy = new char[length + 1];
    memcpy(copy, name, length + 1);
    return copy;
}

void FreeBlock(void* block)
{
    if (block) MemoryManager::Free(block, false);
}

using GroupView = TextureGroupState;

bool Group_Get(int group, GroupView& view)
{
    return g_TextureGroupAccess.get && g_TextureGroupAccess.get(group, view);
}

void Group_Refresh(int group)
{
    if (g_TextureGroupAccess.refresh) g_TextureGroupAccess.refresh(group);
}

bool Group_Find(const char* name, int* group)
{
    return name && g_TextureGroupAccess.find && g_TextureGroupAccess.find(name, group);
}

void Group_ClearLoaded(int group)
{
    if (g_TextureGroupAccess.clearLoaded) g_TextureGroupAccess.clearLoaded(group);
}

bool Group_RuntimeSource(int group, int textureId, char* name, void** data, int* length)
{
    return g_TextureGroupAccess.runtimeSource &&
           g_TextureGroupAccess.runtimeSource(group, textureId, name, kMaxNameLength + 1, data, length);
}

// "folder/name_index.ext", or "name_index.ext" without a folder.
void GroupFileName(const GroupView& group, const RTexture* slot, char* name)
{
    const char* groupName = group.name ? group.name : "";
    const char* extension = group.extension ? group.extension : "";
    if (group.folder && group.folder[0])
        snprintf(name, kMaxNameLength + 1, "%s/%s_%d%s", group.folder, groupName, slot->groupFileIndex, extension);
    else
        snprintf(name, kMaxNameLength + 1, "%s_%d%s", groupName, slot->groupFileIndex, extension);
}

bool SlotGroup(const RTexture* slot, GroupView& group) { return slot && Group_Get(slot->group, group); }

void RefreshSlotGroup(const RTexture* slot)
{
    GroupView group;
    if (SlotGroup(slot, group)) Group_Refresh(slot->group);
}

bool HasOwnTexture(const RTexture* slot) { return slot->gpuTexture && !slot->borrowed; }

int DoneState(const STextureLoadRequest* request)
{
    return request->m_prefetch ? STextureLoadRequest::eUpload : STextureLoadRequest::eDone;
}

uint32_t Magic(const void* data, int length)
{
    uint32_t magic = 0;
    if (length >= 4) memcpy(&magic, data, 4);
    return magic;
}

bool IsJpeg(const void* data, int length)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    return length >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

using AsyncReader = bool (*)(const void*, int, ImageReceiver, int64_t, int, bool);

// The decoder for the file's first bytes, with its kind; null for files
// that go straight to texture creation.
AsyncReader ChooseDecoder(const void* data, int length, int32_t& kind)
{
    const uint32_t magic = Magic(data, length);
    if (magic == 0x38464947u) {
        kind = eTextureImage_GIF;
        return ReadGIFFileAsync;
    }
    if (magic == 0x474E5089u) {
        kind = eTextureImage_PNG;
        return ReadPNGFileAsync;
    }
    if (magic == 0x716F6966u || magic == 0x716F7A32u) {
        kind = eTextureImage_QOI;
        return ReadQOIFFileAsync;
    }
    if (IsJpeg(data, length)) {
        kind = eTextureImage_JPEG;
        return ReadJPEGFileAsync;
    }
    if (magic == 0x5CA1AB13u) kind = eTextureImage_ASTC;
    return nullptr;
}

void ReceivePixels(void* pixels, int width, int height, int64_t context)
{
    TextureLoadManager::TextureDecompressAsyncFunc(pixels, width, height, long(context));
}

struct BundleRead {
    char* name;
    long requestId;
};

void RunBundleRead(int64_t argument)
{
    auto* read = reinterpret_cast<BundleRead*>(argument);
    int size = 0;
    void* bytes = LoadSave::ReadBundleFile(read->name, &size);
    TextureLoadManager::TextureLoadRequestAsyncFunc(bytes, size, read->requestId);
    delete[] read->name;
    delete read;
}

void CancelBundleRead(int64_t argument)
{
    auto* read = reinterpret_cast<BundleRead*>(argument);
    TextureLoadManager::TextureLoadRequestAsyncFunc(nullptr, 0, read->requestId);
    delete[] read->name;
    delete read;
}

bool StartBundleRead(const char* name, long requestId)
{
    if (!g_pJobMan) return false;
    auto* read = new BundleRead{CopyName(name), requestId};
    const int64_t job = g_pJobMan->AddNewJob(RunBundleRead, CancelBundleRead, reinterpret_cast<int64_t>(read), -1,
                                             nullptr, 0, false);
    if (job >= 0) return true;
    delete[] read->name;
    delete read;
    return false;
}

void PageFileName(const RTexture* slot, char* name)
{
    GroupView group;
    if (SlotGroup(slot, group))
        GroupFileName(group, slot, name);
    else
        snprintf(name, kMaxNameLength + 1, "texture_%d.zubtex", slot->pageIndex);
}

void* ReadPageFile(const char* name, int* size, bool async, long requestId, bool& started)
{
    started = false;
    if (LoadSave::SaveFileExists(name)) return LoadSave::ReadSaveFile(name, size);
    if (async) {
        started = StartBundleRead(name, requestId);
        return nullptr;
    }
    return LoadSave::ReadBundleFile(name, size);
}

void AdoptTexture(STextureLoadRequest* request, RTexture* slot)
{
    void* data = request->m_pFileData.exchange(nullptr);
    const int length = request->m_fileLength.load();
    if (g_TextureDebugMessages > 0)
        dbg_csol.Output("Loaded texture - %s - %d(%08x)\n", request->m_pFilename ? request->m_pFilename : "", length,
                        unsigned(length));
    ImageInfo info{};
    Texture* texture = Graphics::CreateTextureFromFile(static_cast<unsigned char*>(data), unsigned(length), &info,
                                                       eTextureFormat_A8R8G8B8, false);
    texture->textureTableIndex = request->m_textureId;
    slot->width = int16_t(info.width);
    slot->height = int16_t(info.height);
    slot->textureWidth = int16_t(texture->width);
    slot->textureHeight = int16_t(texture->height);
    slot->texelWidth = texture->width > 0 ? 1.0f / float(texture->width) : 0.0f;
    slot->texelHeight = texture->height > 0 ? 1.0f / float(texture->height) : 0.0f;
    slot->gpuTexture = texture;
    slot->borrowed = 0;
    if (slot->mipLevels != 0) {
        texture->flags |= eTextureFlag_MarkedForMips;
        texture->levels = slot->mipLevels;
    }
}

int PostSpriteEvent(const SSpriteLoadRequest* request, int status)
{
    auto* map = new CDS_Map();
    map->Add("filename", 0.0, request->m_pName ? request->m_pName : "");
    map->Add("id", double(request->m_sprite), nullptr);
    map->Add("http_status", double(request->m_httpStatus), nullptr);
    map->Add("status", double(status), nullptr);
    CreateAsynEventWithDSMap(DS_MapCreate(map), kAsyncEventSpriteLoad);
    return status;
}

template <typename T>
T* FindById(const LinkedList<T>& list, int id)
{
    for (T* request = list.m_pFirst; request; request = request->m_pNext)
        if (request->m_id == id) return request;
    return nullptr;
}

bool IsPending(const STextureLoadRequest* request)
{
    return request->m_state.load() < STextureLoadRequest::eDone;
}

bool IsPending(const STextureGroupLoadRequest* request)
{
    return request->m_state < STextureGroupLoadRequest::eDone;
}

}  // namespace

template <typename T>
void LinkedList<T>::Append(T* element)
{
    element->m_pNext = nullptr;
    element->m_pPrev = m_pLast;
    if (m_pLast)
        m_pLast->m_pNext = element;
    else
        m_pFirst = element;
    m_pLast = element;
    ++m_Count;
}

template <typename T>
void LinkedList<T>::Unlink(T* element)
{
    if (element->m_pPrev)
        element->m_pPrev->m_pNext = element->m_pNext;
    else
        m_pFirst = element->m_pNext;
    if (element->m_pNext)
        element->m_pNext->m_pPrev = element->m_pPrev;
    else
        m_pLast = element->m_pPrev;
    element->m_pNext = element->m_pPrev = nullptr;
    --m_Count;
}

template <typename T>
void LinkedList<T>::Clear()
{
    T* element = m_pFirst;
    while (element) {
        T* next = element->m_pNext;
        if (m_DeleteType == eDeleteType_Delete) delete element;
        if (m_DeleteType == eDeleteType_Free) MemoryManager::Free(element, false);
        if (m_DeleteType == eDeleteType_DeleteAndFree) {
            element->~T();
            MemoryManager::Free(element, false);
        }
        element = next;
    }
    m_pFirst = m_pLast = nullptr;
    m_Count = 0;
}

template struct LinkedList<STextureLoadRequest>;
template struct LinkedList<STextureGroupLoadRequest>;
template struct LinkedList<SSpriteLoadRequest>;

int GetNextTextureLoadRequestID() { return TakeId(g_CurrTextureLoadRequestID); }
int GetNextTextureGroupLoadRequestID() { return TakeId(g_CurrTextureGroupLoadRequestID); }
int GetNextSpriteLoadRequestID() { return TakeId(g_CurrSpriteLoadRequestID); }

STextureLoadRequest::STextureLoadRequest(int textureId, bool prefetch)
    : m_id(GetNextTextureLoadRequestID()), m_textureId(textureId), m_prefetch(prefetch ? 1 : 0)
{
}

STextureLoadRequest::~STextureLoadRequest()
{
    delete[] m_pFilename;
    FreeBlock(m_pFileData.load());
    FreeBlock(m_pPixels.load());
}

STextureGroupLoadRequest::STextureGroupLoadRequest(int group, bool prefetch)
    : m_id(GetNextTextureGroupLoadRequestID()), m_group(group), m_prefetch(prefetch ? 1 : 0)
{
}

SSpriteLoadRequest::SSpriteLoadRequest(int sprite, const char* name, int numFrames, int xOrigin, int yOrigin,
                                       bool prefetch)
    : m_id(GetNextSpriteLoadRequestID()),
      m_sprite(sprite),
      m_numFrames(numFrames > 0 ? numFrames : 0),
      m_xOrigin(xOrigin),
      m_yOrigin(yOrigin),
      m_prefetch(prefetch ? 1 : 0),
      m_pName(CopyName(name))
{
}

SSpriteLoadRequest::~SSpriteLoadRequest()
{
    delete[] m_pName;
    FreeBlock(m_pImage.load());
    if (!m_handedOver) {
        FreeBlock(m_pFileData.load());
        for (int frame = 0; m_ppFrameImages && frame < m_numFrames; ++frame) FreeBlock(m_ppFrameImages[frame]);
        delete[] m_ppFrameImages;
    }
    delete[] m_pFrameLayout;
    delete[] m_pAtlasFolder;
    FreeBlock(m_pAtlasData);
    FreeBlock(m_pJsonData);
    for (int page = 0; page < m_numPages; ++page) {
        if (m_ppPagePixels) FreeBlock(m_ppPagePixels[page]);
        if (m_ppPageFileData && !m_handedOver) FreeBlock(m_ppPageFileData[page]);
        if (m_ppPagePaths) delete[] m_ppPagePaths[page];
    }
    delete[] m_ppPageFileData;
    delete[] m_pPageFileLength;
    delete[] m_ppPagePixels;
    delete[] m_pPageWidth;
    delete[] m_pPageHeight;
    delete[] m_ppPagePaths;
}

TextureLoadManager::~TextureLoadManager()
{
    delete m_pMutex;
    m_pMutex = nullptr;
    m_groupRequests.Clear();
    m_spriteRequests.Clear();
    m_textureRequests.Clear();
}

void TextureLoadManager::Init()
{
    if (!m_initialised && !m_pMutex) m_pMutex = new Mutex("TextureLoadMutex");
    m_initialised = true;
}

void TextureLoadManager::Shutdown() { AbortAllRequests(); }

void TextureLoadManager::Lock() const
{
    if (m_pMutex) m_pMutex->Lock();
}

void TextureLoadManager::Unlock() const
{
    if (m_pMutex) m_pMutex->Unlock();
}

void TextureLoadManager::Process()
{
    ProcessTextureLoadRequests();
    ProcessSpriteLoadRequests();
    ProcessTextureGroupLoadRequests();
}

namespace {

// Steps every request of the list once and drops the finished ones.
template <typename Request, typename Step>
void StepRequests(LinkedList<Request>& requests, Step step)
{
    for (Request* request = requests.m_pFirst; request;) {
        Request* next = request->m_pNext;
        step(request);
        if (request->m_state == Request::eFinished) {
            requests.Unlink(request);
            delete request;
        }
        request = next;
    }
}

}  // namespace

void TextureLoadManager::ProcessTextureLoadRequests()
{
    LockHelper lock(this);
    StepRequests(m_textureRequests, [this](STextureLoadRequest* request) { ProcessTextureLoadRequest(request, true); });
}

void TextureLoadManager::ProcessSpriteLoadRequests()
{
    LockHelper lock(this);
    StepRequests(m_spriteRequests, [this](SSpriteLoadRequest* request) { ProcessSpriteLoadRequest(request, true); });
}

void TextureLoadManager::ProcessTextureGroupLoadRequests()
{
    LockHelper lock(this);
    StepRequests(m_groupRequests,
                 [this](STextureGroupLoadRequest* request) { ProcessTextureGroupLoadRequest(request, true); });
}

bool TextureLoadManager::ProcessTextureLoadRequest(STextureLoadRequest* request, bool async)
{
    if (!request) return false;
    for (;;) {
        const int result = StepTexture(request, async);
        if (result != kNext) return result == kTrue;
        if (async) return false;
    }
}

bool TextureLoadManager::ProcessTextureGroupLoadRequest(STextureGroupLoadRequest* request, bool async)
{
    if (!request) return false;
    for (;;) {
        const int result = StepGroup(request, async);
        if (result != kNext) return result == kTrue;
        if (async) return false;
    }
}

bool TextureLoadManager::ProcessSpriteLoadRequest(SSpriteLoadRequest* request, bool async)
{
    if (!request) return false;
    for (;;) {
        const int result = StepSprite(request, async);
        if (result != kNext) return result == kTrue;
        if (async) return false;
    }
}

namespace {

using TS = STextureLoadRequest;

int SetState(std::atomic<int32_t>& state, int value)
{
    state.store(value);
    return kNext;
}

int NoData(TS* request)
{
    if (request->m_pSlot) request->m_pSlot->loadError = -1;
    return SetState(request->m_state, TS::eNoData);
}

int DropData(TS* request, int state)
{
    FreeBlock(request->m_pFileData.exchange(nullptr));
    FreeBlock(request->m_pPixels.exchange(nullptr));
    return SetState(request->m_state, state);
}

int Locate(TS* request, bool async)
{
    RTexture* slot = request->m_pSlot;
    if (request->m_abort.load()) return SetState(request->m_state, TS::eAborted);
    if (!slot) return SetState(request->m_state, TS::eNoTexture);
    if (HasOwnTexture(slot)) return SetState(request->m_state, DoneState(request));
    char name[kMaxNameLength + 1] = {};
    void* data = nullptr;
    int size = 0;
    GroupView group;
    if (SlotGroup(slot, group) && group.type == 3) {
        if (!Group_RuntimeSource(slot->group, request->m_textureId, name, &data, &size)) return NoData(request);
    }
    else {
        PageFileName(slot, name);
    }
    delete[] request->m_pFilename;
    request->m_pFilename = CopyName(name);
    if (!data && name[0]) {
        bool started = false;
        request->m_state.store(TS::eReading);
        data = ReadPageFile(name, &size, async, request->m_id, started);
        if (started) return kFalse;
    }
    if (!data || size <= 0) {
        FreeBlock(data);
        return NoData(request);
    }
    request->m_pFileData.store(data);
    request->m_fileLength.store(size);
    return SetState(request->m_state, !async || !request->m_prefetch ? TS::eCreateFromFile : TS::eStartDecode);
}

int StartDecode(TS* request, bool async)
{
    RTexture* slot = request->m_pSlot;
    if (request->m_abort.load()) return DropData(request, TS::eAborted);
    if (slot && HasOwnTexture(slot)) return DropData(request, DoneState(request));
    void* data = request->m_pFileData.load();
    const int length = request->m_fileLength.load();
    if (!data) return NoData(request);
    AsyncReader reader = ChooseDecoder(data, length, request->m_imageKind);
    if (reader) {
        request->m_state.store(TS::eDecoding);
        if (reader(data, length, ReceivePixels, request->m_id, -1, true)) return async ? kFalse : kNext;
    }
    return SetState(request->m_state, TS::eCreateFromFile);
}

int CreateFromFile(TS* request)
{
    RTexture* slot = request->m_pSlot;
    if (request->m_abort.load()) return DropData(request, TS::eAborted);
    if (!slot) return SetState(request->m_state, TS::eNoTexture);
    if (HasOwnTexture(slot)) return DropData(request, DoneState(request));
    if (!request->m_pFileData.load()) return NoData(request);
    AdoptTexture(request, slot);
    return SetState(request->m_state, DoneState(request));
}

int CreateFromPixels(TS* request)
{
    RTexture* slot = request->m_pSlot;
    if (request->m_abort.load()) return DropData(request, TS::eAborted);
    if (!slot) return SetState(request->m_state, TS::eNoTexture);
    if (HasOwnTexture(slot)) return DropData(request, TS::eDone);
    if (!request->m_pFileData.load()) return NoData(request);
    AdoptTexture(request, slot);
    void* pixels = request->m_pPixels.exchange(nullptr);
    if (pixels) {
        Graphics::PrefetchTextureWithData(slot->gpuTexture, static_cast<const char*>(pixels),
                                          request->m_width.load(), request->m_height.load());
        FreeBlock(pixels);
    }
    return SetState(request->m_state, TS::eDone);
}

int Upload(TS* request)
{
    if (request->m_abort.load()) return SetState(request->m_state, TS::eAborted);
    RTexture* slot = request->m_pSlot;
    if (slot && HasOwnTexture(slot)) Graphics::PrefetchTexture(slot->gpuTexture);
    return SetState(request->m_state, TS::eDone);
}

int Finish(TS* request, bool success)
{
    RefreshSlotGroup(request->m_pSlot);
    request->m_state.store(TS::eFinished);
    return success && request->m_pSlot ? kTrue : kFalse;
}

}  // namespace

int TextureLoadManager::StepTexture(STextureLoadRequest* request, bool async)
{
    switch (request->m_state.load()) {
    case TS::eNew:
        request->m_pSlot = GR_Texture_Get_NoLoad(request->m_textureId);
        request->m_state.store(request->m_pSlot ? TS::eLocate : TS::eNoTexture);
        if (!async) return kNext;
        {
            LockHelper lock(this);
            m_textureRequests.Append(request);
        }
        return kFalse;
    case TS::eLocate: return Locate(request, async);
    case TS::eStartDecode: return StartDecode(request, async);
    case TS::eCreateFromFile: return CreateFromFile(request);
    case TS::eCreateFromPixels: return CreateFromPixels(request);
    case TS::eUpload: return Upload(request);
    case TS::eDone:
    case TS::eAborted: return Finish(request, true);
    case TS::eNoTexture:
    case TS::eNoData:
    case TS::eDecodeFailed: return Finish(request, false);
    default: return kFalse;
    }
}

void TextureLoadManager::TextureLoadRequestAsyncFunc(void* bytes, int length, long requestId)
{
    TextureLoadManager* manager = g_pTexLoadMan;
    STextureLoadRequest* request = nullptr;
    if (manager) {
        LockHelper lock(manager);
        request = FindById(manager->m_textureRequests, int(requestId));
        if (request) {
            const bool data = bytes && length != 0;
            if (data) {
                request->m_pFileData.exchange(bytes);
                request->m_fileLength.exchange(length);
            }
            request->m_state.exchange(!data ? TS::eNoData : request->m_prefetch == 1 ? TS::eStartDecode
                                                                                     : TS::eCreateFromFile);
            if (!data && request->m_pSlot) request->m_pSlot->loadError = -1;
        }
    }
    if (!request) FreeBlock(bytes);
}

void TextureLoadManager::TextureDecompressAsyncFunc(void* pixels, int width, int height, long requestId)
{
    TextureLoadManager* manager = g_pTexLoadMan;
    STextureLoadRequest* request = nullptr;
    if (manager) {
        LockHelper lock(manager);
        request = FindById(manager->m_textureRequests, int(requestId));
        if (request) {
            if (pixels) {
                request->m_pPixels.exchange(pixels);
                request->m_width.exchange(width);
                request->m_height.exchange(height);
            }
            request->m_state.exchange(pixels ? TS::eCreateFromPixels : TS::eDecodeFailed);
        }
    }
    if (!request) FreeBlock(pixels);
}

int TextureLoadManager::StepGroup(STextureGroupLoadRequest* request, bool async)
{
    using GS = STextureGroupLoadRequest;
    GroupView group;
    switch (request->m_state) {
    case GS::eNew:
        if (!Group_Get(request->m_group, group)) {
            request->m_state = GS::eNoGroup;
        }
        else {
            for (int i = 0; i < group.numTextures; ++i) {
                const int id = group.textures[i];
                if (id < 0 || id >= tex_numb) continue;
                auto* texture = new STextureLoadRequest(id, request->m_prefetch != 0);
                ProcessTextureLoadRequest(texture, async);
                if (!async) delete texture;
            }
            request->m_state = GS::eWaiting;
        }
        if (!async) return kNext;
        {
            LockHelper lock(this);
            m_groupRequests.Append(request);
        }
        return kTrue;
    case GS::eWaiting:
        if (request->m_abort) {
            request->m_state = GS::eAborted;
        }
        else if (!Group_Get(request->m_group, group)) {
            request->m_state = GS::eNoGroup;
        }
        else if (group.error) {
            request->m_state = GS::eTextureFailed;
        }
        else if (group.loaded && (!request->m_prefetch || group.fetched)) {
            request->m_state = GS::eDone;
        }
        else if (!async) {
            return WaitForGroup(request) ? kNext : kFalse;
        }
        return async ? kTrue : kNext;
    case GS::eDone:
    case GS::eAborted: request->m_state = GS::eFinished; return kTrue;
    case GS::eNoGroup:
    case GS::eTextureFailed: request->m_state = GS::eFinished; return kFalse;
    default: return kTrue;
    }
}

// A synchronous caller waits for its group at most the time limit; then
// the request ends as failed.
bool TextureLoadManager::WaitForGroup(STextureGroupLoadRequest* request)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(g_TextureGroupSyncWaitLimitMs);
    GroupView group;
    while (std::chrono::steady_clock::now() < deadline) {
        Group_Refresh(request->m_group);
        if (!Group_Get(request->m_group, group) || group.error || request->m_abort) return true;
        if (group.loaded && (!request->m_prefetch || group.fetched)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    dbg_csol.Output("TextureLoadManager: texture group %d did not finish loading within %d ms\n", request->m_group,
                    g_TextureGroupSyncWaitLimitMs);
    request->m_state = STextureGroupLoadRequest::eTextureFailed;
    return true;
}

int TextureLoadManager::StepSprite(SSpriteLoadRequest* request, bool async)
{
    using SS = SSpriteLoadRequest;
    switch (request->m_state.load()) {
    case SS::eNew:
        request->m_state.store(SS::eReading);
        if (!async) return kNext;
        {
            LockHelper lock(this);
            m_spriteRequests.Append(request);
        }
        return kFalse;
    case SS::eSkeletonRead:
    case SS::eSkeletonPagesRead:
        if (request->m_abort.load()) return SetState(request->m_state, SS::eAborted);
        if (request->m_cancel.load()) return SetState(request->m_state, SS::eCancelled);
        if (!request->m_pSkeleton || request->m_numPages <= 0) return SetState(request->m_state, SS::eFailMissing);
        // The skeleton loader's page jobs cannot be queued yet.
        return SetState(request->m_state,
                        request->m_state.load() == SS::eSkeletonRead ? SS::eFailFile : SS::eFailDecode);
    case SS::eSetup: {
        if (request->m_abort.load()) return SetState(request->m_state, SS::eAborted);
        if (request->m_cancel.load()) return SetState(request->m_state, SS::eCancelled);
        CSprite* sprite = Sprite_Exists(request->m_sprite) ? Sprite_Data(request->m_sprite) : nullptr;
        if (!sprite) return SetState(request->m_state, SS::eFailMissing);
        const bool ok = g_pSpriteSetupFromRequest && g_pSpriteSetupFromRequest(sprite, request);
        return SetState(request->m_state, ok ? SS::eSuccess : SS::eFailSetup);
    }
    case SS::eSuccess:
        PostSpriteEvent(request, 0);
        request->m_handedOver = 1;
        request->m_state.store(SS::eFinished);
        return kTrue;
    case SS::eCancelled:
        PostSpriteEvent(request, -2);
        request->m_state.store(SS::eFinished);
        return kTrue;
    case SS::eAborted: request->m_state.store(SS::eFinished); return kTrue;
    case SS::eFailureReported: request->m_state.store(SS::eFinished); return kFalse;
    case SS::eFailMissing:
    case SS::eFailFile:
    case SS::eFailDecode:
    case SS::eFailSetup:
        PostSpriteEvent(request, -3 - (request->m_state.load() - SS::eFailMissing));
        return SetState(request->m_state, SS::eFailureReported);
    default: return kFalse;
    }
}

void TextureLoadManager::AbortTextureLoadRequest(STextureLoadRequest* request, bool cascade)
{
    request->m_abort.store(1);
    if (!cascade || !request->m_pSlot) return;
    LockHelper lock(this);
    for (STextureGroupLoadRequest* group = m_groupRequests.m_pFirst; group; group = group->m_pNext)
        if (group->m_group == request->m_pSlot->group) group->m_abort = 1;
}

void TextureLoadManager::AbortTextureLoadRequests(int textureId, bool cascade)
{
    LockHelper lock(this);
    for (STextureLoadRequest* request = m_textureRequests.m_pFirst; request; request = request->m_pNext)
        if (request->m_textureId == textureId) AbortTextureLoadRequest(request, cascade);
}

void TextureLoadManager::AbortTextureGroupLoadRequest(STextureGroupLoadRequest* request, bool cascade)
{
    LockHelper lock(this);
    request->m_abort = 1;
    GroupView group;
    if (!cascade || !Group_Get(request->m_group, group)) return;
    for (int i = 0; i < group.numTextures; ++i)
        for (STextureLoadRequest* texture = m_textureRequests.m_pFirst; texture; texture = texture->m_pNext)
            if (texture->m_textureId == group.textures[i]) texture->m_abort.store(1);
}

void TextureLoadManager::AbortTextureGroupLoadRequests(int group, bool cascade)
{
    LockHelper lock(this);
    for (STextureGroupLoadRequest* request = m_groupRequests.m_pFirst; request; request = request->m_pNext)
        if (request->m_group == group) AbortTextureGroupLoadRequest(request, cascade);
}

void TextureLoadManager::AbortAllRequests()
{
    LockHelper lock(this);
    for (STextureLoadRequest* request = m_textureRequests.m_pFirst; request; request = request->m_pNext)
        AbortTextureLoadRequest(request, true);
    for (STextureGroupLoadRequest* request = m_groupRequests.m_pFirst; request; request = request->m_pNext)
        AbortTextureGroupLoadRequest(request, true);
}

void TextureLoadManager::AbortSpriteLoadRequests(int sprite)
{
    LockHelper lock(this);
    for (SSpriteLoadRequest* request = m_spriteRequests.m_pFirst; request; request = request->m_pNext)
        if (request->m_sprite == sprite) AbortSpriteLoadRequest(request);
}

void TextureLoadManager::CancelSpriteLoadRequests(int sprite)
{
    LockHelper lock(this);
    for (SSpriteLoadRequest* request = m_spriteRequests.m_pFirst; request; request = request->m_pNext)
        if (request->m_sprite == sprite) CancelSpriteLoadRequest(request);
}

void TextureLoadManager::AbortSpriteLoadRequest(SSpriteLoadRequest* request) { request->m_abort.store(1); }

void TextureLoadManager::CancelSpriteLoadRequest(SSpriteLoadRequest* request) { request->m_cancel.store(1); }

STextureLoadRequest* TextureLoadManager::GetTextureLoadRequest(int id)
{
    LockHelper lock(this);
    return FindById(m_textureRequests, id);
}

STextureGroupLoadRequest* TextureLoadManager::GetTextureGroupLoadRequest(int id)
{
    LockHelper lock(this);
    return FindById(m_groupRequests, id);
}

SSpriteLoadRequest* TextureLoadManager::GetSpriteLoadRequest(int id)
{
    LockHelper lock(this);
    return FindById(m_spriteRequests, id);
}

int TextureLoadManager::GetTextureLoadRequestInProgress(int textureId, bool prefetchOnly)
{
    LockHelper lock(this);
    for (STextureLoadRequest* request = m_textureRequests.m_pFirst; request; request = request->m_pNext)
        if (request->m_textureId == textureId && IsPending(request) && (!prefetchOnly || request->m_prefetch))
            return request->m_id;
    return -1;
}

int TextureLoadManager::GetTextureGroupLoadRequestInProgress(int group, bool prefetchOnly)
{
    LockHelper lock(this);
    for (STextureGroupLoadRequest* request = m_groupRequests.m_pFirst; request; request = request->m_pNext)
        if (request->m_group == group && IsPending(request) && (!prefetchOnly || request->m_prefetch))
            return request->m_id;
    return -1;
}

int TextureLoadManager::GetSpriteLoadRequestInProgress(int sprite)
{
    LockHelper lock(this);
    for (SSpriteLoadRequest* request = m_spriteRequests.m_pFirst; request; request = request->m_pNext)
        if (request->m_sprite == sprite && request->m_state.load() < SSpriteLoadRequest::eSuccess)
            return request->m_id;
    return -1;
}

bool TextureLoadManager::LoadGroup(int index, bool prefetch, bool async)
{
    GroupView group;
    if (!Group_Get(index, group)) {
        dbg_csol.Output("TextureLoadManager::LoadGroup(): Texture group with index %d not found\n", index);
        return false;
    }
    if (group.type == 0) {
        dbg_csol.Output("TextureLoadManager::LoadGroup(): Only dynamic groups can be loaded with "
                        "texturegroup_load() - \"%s\" is of type Default\n",
                        group.name ? group.name : "");
        return true;
    }
    if (group.loaded && (!prefetch || group.fetched)) return true;
    if (GetTextureGroupLoadRequestInProgress(index, prefetch) != -1) return false;
    auto* request = new STextureGroupLoadRequest(index, prefetch);
    const bool result = ProcessTextureGroupLoadRequest(request, async);
    if (async) return result;
    delete request;
    Group_Get(index, group);
    return group.loaded && (!prefetch || group.fetched);
}

bool TextureLoadManager::LoadGroup(const char* name, bool prefetch, bool async)
{
    int index = -1;
    if (Group_Find(name, &index)) return LoadGroup(index, prefetch, async);
    dbg_csol.Output("TextureLoadManager::LoadGroup(): Texture group %s not found\n", name ? name : "");
    return false;
}

bool TextureLoadManager::UnloadGroup(int index)
{
    GroupView group;
    if (!Group_Get(index, group)) {
        dbg_csol.Output("TextureLoadManager::UnloadGroup(): Texture group with index %d not found\n", index);
        return false;
    }
    if (group.type == 0) {
        dbg_csol.Output("TextureLoadManager::UnloadGroup(): Texture group %s is in WAD and can't be unloaded\n",
                        group.name ? group.name : "");
        return false;
    }
    AbortTextureGroupLoadRequests(index, true);
    Graphics::Flush();
    for (int i = 0; i < group.numTextures; ++i) {
        RTexture* slot = GR_Texture_Get_NoLoad(group.textures[i]);
        if (!slot) continue;
        if (slot->gpuTexture && !slot->borrowed) Graphics::FreeTexture(slot->gpuTexture);
        slot->gpuTexture = nullptr;
        slot->borrowed = 0;
        Group_ClearLoaded(index);
        if (slot->pageIndex == -1) GR_Texture_Free(group.textures[i]);
    }
    Group_Refresh(index);
    return true;
}

bool TextureLoadManager::UnloadGroup(const char* name)
{
    int index = -1;
    if (Group_Find(name, &index)) return UnloadGroup(index);
    dbg_csol.Output("TextureLoadManager::UnloadGroup(): Texture group %s not found\n", name ? name : "");
    return false;
}

void TextureLoadManager_Process()
{
    if (g_pTexLoadMan) g_pTexLoadMan->Process();
}

bool TextureLoad_Exists(int id, bool ready, bool assume, bool force, bool sync, bool viaGroup)
{
    TextureLoadManager* manager = g_pTexLoadMan;
    RTexture* slot = GR_Texture_Get_NoLoad(id);
    if (!manager || !slot) return assume || ready;
    if (!force && !slot->internal && !manager->m_implicitLoading) return assume || ready;
    const bool async = !sync && manager->m_async;
    GroupView group;
    if (viaGroup && SlotGroup(slot, group) && group.type == 1) {
        if (group.loaded) return true;
        if (manager->GetTextureGroupLoadRequestInProgress(slot->group, true) != -1) return assume || ready;
        auto* request = new STextureGroupLoadRequest(slot->group, true);
        manager->ProcessTextureGroupLoadRequest(request, async);
        if (!async) delete request;
        return assume || ready || HasOwnTexture(slot);
    }
    if (ready) return true;
    if (manager->GetTextureLoadRequestInProgress(id, true) != -1) return assume;
    auto* request = new STextureLoadRequest(id, true);
    manager->ProcessTextureLoadRequest(request, async);
    if (!async) delete request;
    return assume || HasOwnTexture(slot);
}
