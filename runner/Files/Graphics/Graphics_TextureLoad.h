// The texture load manager: textures, texture groups and added sprites loaded
// by small state machines, with file reads and decoding on job workers and
// every other step on the main thread, once per frame or to completion.
#pragma once

#include <atomic>
#include <cstdint>

#include "Platform/Thread.h"

struct RTexture;
struct CSprite;

enum eDeleteType : int32_t {
    eDeleteType_None = 0,
    eDeleteType_Delete = 1,
    eDeleteType_Free = 2,
    eDeleteType_DeleteAndFree = 3,
};

template <typename T>
struct LinkedList {
    T* m_pFirst = nullptr;
    T* m_pLast = nullptr;
    int32_t m_Count = 0;
    eDeleteType m_DeleteType = eDeleteType_Delete;

    void Append(T* element);
    void Unlink(T* element);
    // Empties the list, disposing of the elements by the delete kind.
    void Clear();
};

int GetNextTextureLoadRequestID();
int GetNextTextureGroupLoadRequestID();
int GetNextSpriteLoadRequestID();

// Image kinds of a texture request.
enum eTextureImageKind : int32_t {
    eTextureImage_Unknown = -1,
    eTextureImage_PNG = 1,
    eTextureImage_QOI = 2,
    eTextureImage_GIF = 3,
    eTextureImage_JPEG = 4,
    eTextureImage_ASTC = 5,
};

struct STextureLoadRequest {
    enum eState : int32_t {
        eNew = 0,
        eLocate = 1,
        eReading = 2,
        eStartDecode = 3,
        eDecoding = 4,
        eCreateFromFile = 5,
        eCreateFromPixels = 6,
        eUpload = 7,
        eDone = 8,
        eAborted = 9,
        eFinished = 10,
        eNoTexture = 11,
        eNoData = 12,
        eDecodeFailed = 13,
    };

    int32_t m_id;
    int32_t m_textureId;
    uint8_t m_prefetch;
    char* m_pFilename = nullptr;
    std::atomic<void*> m_pFileData{nullptr};
    std::atomic<int32_t> m_fileLength{0};
    std::atomic<void*> m_pPixels{nullptr};
    std::atomic<int32_t> m_width{0};
    std::atomic<int32_t> m_height{0};
    int32_t m_imageKind = eTextureImage_Unknown;
    std::atomic<int32_t> m_state{eNew};
    std::atomic<uint8_t> m_abort{0};
    RTexture* m_pSlot = nullptr;
    STextureLoadRequest* m_pNext = nullptr;
    STextureLoadRequest* m_pPrev = nullptr;

    STextureLoadRequest(int textureId, bool prefetch);
    // Frees the file name and the file data and pixels still held.
    ~STextureLoadRequest();
    STextureLoadRequest(const STextureLoadRequest&) = delete;
    STextureLoadRequest& operator=(const STextureLoadRequest&) = delete;
};

struct STextureGroupLoadRequest {
    enum eState : int32_t {
        eNew = 0,
        eWaiting = 1,
        eDone = 2,
        eAborted = 3,
        eFinished = 4,
        eNoGroup = 5,
        eTextureFailed = 6,
    };

    int32_t m_id;
    int32_t m_group;
    uint8_t m_prefetch;
    int32_t m_state = eNew;
    uint8_t m_abort = 0;
    STextureGroupLoadRequest* m_pNext = nullptr;
    STextureGroupLoadRequest* m_pPrev = nullptr;

    STextureGroupLoadRequest(int group, bool prefetch);
};

// One frame of an added sprite: its placement on the decoded image.
struct SSpriteFrameLayout {
    float x;
    float y;
    int32_t width;
    int32_t height;
};

struct SSpriteLoadRequest {
    enum eState : int32_t {
        eNew = 0,
        eReading = 1,
        eSkeletonRead = 2,
        eSkeletonPagesReading = 3,
        eSkeletonPagesRead = 4,
        eSkeletonPagesDecoding = 5,
        eSetup = 6,
        eSuccess = 7,
        eCancelled = 8,
        eAborted = 9,
        eFailureReported = 10,
        eFinished = 11,
        eFailMissing = 12,
        eFailFile = 13,
        eFailDecode = 14,
        eFailSetup = 15,
    };

    int32_t m_id;
    int32_t m_sprite;
    int32_t m_numFrames;
    int32_t m_xOrigin;
    int32_t m_yOrigin;
    uint8_t m_prefetch;
    char* m_pName = nullptr;
    std::atomic<void*> m_pFileData{nullptr};
    std::atomic<int32_t> m_fileLength{0};
    std::atomic<void*> m_pImage{nullptr};
    std::atomic<int32_t> m_imageWidth{0};
    std::atomic<int32_t> m_imageHeight{0};
    int32_t m_httpStatus = 200;
    void** m_ppFrameImages = nullptr;  // one per frame
    SSpriteFrameLayout* m_pFrameLayout = nullptr;

    // Skeleton sprites.
    void* m_pSkeleton = nullptr;  // the skeleton sprite object
    char* m_pAtlasFolder = nullptr;
    void* m_pAtlasData = nullptr;
    void* m_pJsonData = nullptr;
    int32_t m_atlasLength = 0;
    int32_t m_jsonLength = 0;
    char** m_ppPagePaths = nullptr;
    void* m_pPageTable = nullptr;
    int32_t m_numPages = 0;
    void** m_ppPageFileData = nullptr;
    int32_t* m_pPageFileLength = nullptr;
    void** m_ppPagePixels = nullptr;
    int32_t* m_pPageWidth = nullptr;
    int32_t* m_pPageHeight = nullptr;
    std::atomic<int32_t> m_pendingReads{0};

    std::atomic<int32_t> m_state{eNew};
    std::atomic<uint8_t> m_abort{0};
    std::atomic<uint8_t> m_cancel{0};
    uint8_t m_handedOver = 0;
    SSpriteLoadRequest* m_pNext = nullptr;
    SSpriteLoadRequest* m_pPrev = nullptr;

    SSpriteLoadRequest(int sprite, const char* name, int numFrames, int xOrigin, int yOrigin, bool prefetch);
    ~SSpriteLoadRequest();
    SSpriteLoadRequest(const SSpriteLoadRequest&) = delete;
    SSpriteLoadRequest& operator=(const SSpriteLoadRequest&) = delete;
};

// What the loader reads of a texture group.
struct TextureGroupState {
    int type = 0;  // 0 default, 1 and 2 dynamic, 3 added at run time
    bool loaded = false;
    bool fetched = false;
    bool error = false;
    int numTextures = 0;
    const int* textures = nullptr;
    const char* name = nullptr;
    const char* folder = nullptr;
    const char* extension = nullptr;
};

// The texture group table as the loader uses it; the table installs it.
// Unset entries mean there are no groups.
struct TextureGroupAccess {
    // False for an index out of range or a group not in use.
    bool (*get)(int group, TextureGroupState& state);
    void (*refresh)(int group);
    bool (*find)(const char* name, int* group);
    void (*clearLoaded)(int group);
    // A run-time group's texture: its file name (at most capacity bytes with
    // the zero), else a copy of its buffer's bytes; false when neither.
    bool (*runtimeSource)(int group, int textureId, char* name, int capacity, void** data, int* length);
};
extern TextureGroupAccess g_TextureGroupAccess;

// Hands the results of a decoded sprite request over to its sprite; the
// sprite loader installs it. Unset, set-up fails.
extern bool (*g_pSpriteSetupFromRequest)(CSprite* sprite, SSpriteLoadRequest* request);

// Prints every texture made by the manager when above 0.
extern int g_TextureDebugMessages;
// How long a synchronous group load may wait for its group, in milliseconds.
extern int g_TextureGroupSyncWaitLimitMs;

class TextureLoadManager {
public:
    TextureLoadManager() = default;
    ~TextureLoadManager();
    TextureLoadManager(const TextureLoadManager&) = delete;
    TextureLoadManager& operator=(const TextureLoadManager&) = delete;

    void Init();
    void Shutdown();
    void Lock() const;
    void Unlock() const;

    // One step of every request; finished ones are removed.
    void Process();
    void ProcessTextureLoadRequests();
    void ProcessSpriteLoadRequests();
    void ProcessTextureGroupLoadRequests();

    // One step when async (a new request joins its list), else to the end.
    bool ProcessTextureLoadRequest(STextureLoadRequest* request, bool async);
    bool ProcessTextureGroupLoadRequest(STextureGroupLoadRequest* request, bool async);
    bool ProcessSpriteLoadRequest(SSpriteLoadRequest* request, bool async);

    void AbortTextureLoadRequest(STextureLoadRequest* request, bool cascade);
    void AbortTextureLoadRequests(int textureId, bool cascade);
    void AbortTextureGroupLoadRequest(STextureGroupLoadRequest* request, bool cascade);
    void AbortTextureGroupLoadRequests(int group, bool cascade);
    void AbortAllRequests();
    void AbortSpriteLoadRequests(int sprite);
    void CancelSpriteLoadRequests(int sprite);
    void AbortSpriteLoadRequest(SSpriteLoadRequest* request);
    void CancelSpriteLoadRequest(SSpriteLoadRequest* request);

    STextureLoadRequest* GetTextureLoadRequest(int id);
    STextureGroupLoadRequest* GetTextureGroupLoadRequest(int id);
    SSpriteLoadRequest* GetSpriteLoadRequest(int id);
    int GetTextureLoadRequestInProgress(int textureId, bool prefetchOnly);
    int GetTextureGroupLoadRequestInProgress(int group, bool prefetchOnly);
    int GetSpriteLoadRequestInProgress(int sprite);

    bool LoadGroup(int group, bool prefetch, bool async);
    bool LoadGroup(const char* name, bool prefetch, bool async);
    bool UnloadGroup(int group);
    bool UnloadGroup(const char* name);

    // Worker completions.
    static void TextureLoadRequestAsyncFunc(void* bytes, int length, long requestId);
    static void TextureDecompressAsyncFunc(void* pixels, int width, int height, long requestId);

    LinkedList<STextureLoadRequest> m_textureRequests;
    LinkedList<SSpriteLoadRequest> m_spriteRequests;
    LinkedList<STextureGroupLoadRequest> m_groupRequests;
    bool m_implicitLoading = true;
    bool m_debug = false;
    bool m_async = true;
    int32_t m_defaultSprite = -1;
    Mutex* m_pMutex = nullptr;
    bool m_initialised = false;

private:
    int StepTexture(STextureLoadRequest* request, bool async);
    int StepGroup(STextureGroupLoadRequest* request, bool async);
    int StepSprite(SSpriteLoadRequest* request, bool async);
    bool WaitForGroup(STextureGroupLoadRequest* request);
};

// Unlocks the manager when leaving the scope.
class LockHelper {
public:
    explicit LockHelper(TextureLoadManager* manager) : m_pManager(manager) { m_pManager->Lock(); }
    ~LockHelper() { m_pManager->Unlock(); }
    LockHelper(const LockHelper&) = delete;
    LockHelper& operator=(const LockHelper&) = delete;

private:
    TextureLoadManager* m_pManager;
};

extern TextureLoadManager* g_pTexLoadMan;

// The frame's pass over the manager's requests.
void TextureLoadManager_Process();
// The loading part of a texture lookup: starts the slot's load (or its
// group's) when needed and answers whether the texture may be used.
bool TextureLoad_Exists(int id, bool ready, bool assume, bool force, bool sync, bool viaGroup);
