// Asynchronous buffer saves and loads, singly or in named groups.
#include "Files/Buffer/Buffer_Async.h"

#include <algorithm>
#include <cstring>

#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/IO/LoadSave.h"
#include "Files/Support/DS_Native.h"
#include "Platform/Console.h"
#include "Platform/MemoryManager.h"

namespace {

constexpr int PATH_CAPACITY = 2048;

// The open group (none while s_groupOpen is clear) and the queued entries,
// newest first.
bool s_groupOpen = false;
std::string s_groupName;
std::vector<SAsyncBuffer> s_queuedSaves;
std::vector<SAsyncBuffer> s_queuedLoads;

// Group options kept for the platform's save service.
std::string g_SaveSubTitle, g_SaveSlotTitle;
std::string g_PS4_TitleId, g_PS4_Fingerprint, g_PS5_TitleId, g_PS5_Fingerprint;
bool g_ShowSaveDialogs = true;
int32_t g_PadSaveIndex = -1;
int32_t g_SaveSlotSize = -1;
int32_t g_PSNOutofspaceMessage = 0;
int32_t g_AccountId = -1;
int32_t g_PS_Create_Backup = 0;
bool g_PS5NoSpaceDialog = true;
bool g_PS5RetrySaveWhenNoSpace = true;

ASYNC_SAVE_LOAD_REQ_CONTEXT* ContextOf(HttpRequestRecord* record) {
    return static_cast<ASYNC_SAVE_LOAD_REQ_CONTEXT*>(record->m_pData);
}

std::string SavePathOf(const char* name) {
    char path[PATH_CAPACITY];
    LoadSave::_GetSaveFileName(path, PATH_CAPACITY, name);
    return path;
}

void ProcessSaves(ASYNC_SAVE_LOAD_REQ_CONTEXT* context) {
    const std::string base = SavePathOf(context->groupName.c_str());
    for (const SAsyncBuffer& entry : context->entries) {
        const std::string path =
            context->nameEmpty || base.empty() ? entry.fileName : base + "/" + entry.fileName;
        if (!LoadSave::WriteFile(path.c_str(), entry.data.data(), entry.size, context, context->filePointer))
            context->status = 0;
    }
}

// The file's bytes: the save area when it has the path, else the bundle.
void* ReadLoadFile(const std::string& path, int* size, bool* failedInSaveArea) {
    if (LoadSave::SaveFileExists(path.c_str())) {
        void* block = LoadSave::ReadSaveFile(path.c_str(), size);
        *failedInSaveArea = block == nullptr;
        return block;
    }
    return LoadSave::ReadBundleFile(path.c_str(), size);
}

void ProcessLoads(ASYNC_SAVE_LOAD_REQ_CONTEXT* context) {
    const std::string& base = context->groupName;
    for (const SAsyncBuffer& entry : context->entries) {
        if (entry.done) continue;
        const std::string path = !base.empty() && !context->nameEmpty ? base + "/" + entry.fileName : entry.fileName;
        int size = 0;
        bool failed = false;
        void* block = ReadLoadFile(path, &size, &failed);
        if (block == nullptr && !failed) block = ReadLoadFile(entry.fileName, &size, &failed);
        if (block == nullptr) {
            context->status = 0;
            continue;
        }
        IBuffer* buffer = GetIBuffer(entry.buffer);
        if (buffer != nullptr)
            IBuffer::CopyMemoryToBuffer(buffer, static_cast<const uint8_t*>(block), size, 0, entry.size, entry.offset,
                                        true, false, false);
        MemoryManager::Free(block, false);
    }
}

// The process step: all the file work, once.
void ProcessRequest(HttpRequestRecord* record) {
    if (record->m_status == HTTP_STATUS_COMPLETE) return;
    ASYNC_SAVE_LOAD_REQ_CONTEXT* context = ContextOf(record);
    if (context->isSave) ProcessSaves(context);
    else ProcessLoads(context);
    record->m_status = HTTP_STATUS_COMPLETE;
}

void FreeContext(HttpRequestRecord* record) { delete ContextOf(record); }

// True (with the error raised) when the other kind of entry is queued.
bool MixesQueues(bool isSave) {
    if ((isSave ? s_queuedLoads : s_queuedSaves).empty()) return false;
    ZubError("mixing async save and loads in the same group");
    return true;
}

IBuffer* CheckedBuffer(int index) {
    IBuffer* buffer = GetIBuffer(index);
    if (buffer == nullptr) ZubError("Illegal Buffer Index %d", index);
    return buffer;
}

// True when a group of several loads names a file that exists in the bundle.
bool MixesBundleLoads(const std::vector<SAsyncBuffer>& list) {
    if (list.size() < 2) return false;
    bool found = false;
    for (const SAsyncBuffer& entry : list) {
        dbg_csol.Output("LOAD: checking file %s\n", entry.fileName.c_str());
        if (LoadSave::BundleFileExists(entry.fileName.c_str())) {
            found = true;
            break;
        }
    }
    dbg_csol.Output("LOAD: numFiles %d, numBundleFiles %d\n", int(list.size()), found ? 1 : 0);
    return found;
}

void ReleaseLoadBuffers(const std::vector<SAsyncBuffer>& list) {
    for (const SAsyncBuffer& entry : list) Buffer_ReleaseRef(entry.buffer);
}

int KickAsyncBuffer(bool isSave, std::vector<SAsyncBuffer> list, const char* name, bool isGroup,
                    AsyncSaveLoadCallback callback, void* filePointer, bool clearQueues) {
    if (clearQueues) {
        s_queuedSaves.clear();
        s_queuedLoads.clear();
    }
    if (!isSave && MixesBundleLoads(list)) {
        // The refused loads let their buffers go before the error is raised.
        ReleaseLoadBuffers(list);
        ZubError("Do not mix buffer loads from bundle and savedata in one group.");
        return -1;
    }
    auto* context = new ASYNC_SAVE_LOAD_REQ_CONTEXT();
    context->entries = std::move(list);
    context->groupName = name != nullptr ? name : "";
    context->isSave = isSave;
    context->isGroup = isGroup;
    context->nameEmpty = name == nullptr || name[0] == '\0';
    context->filePointer = filePointer;
    auto* record = new HttpRequestRecord();
    record->m_pData = context;
    record->m_pProcess = callback != nullptr ? callback : AsyncSaveLoadCreateUpdateMap;
    record->m_pProgress = ProcessRequest;
    record->m_pCleanup = FreeContext;
    context->id = HttpRequest_Append(record);
    return context->id;
}

int Submit(bool isSave, SAsyncBuffer entry, AsyncSaveLoadCallback callback, void* filePointer, bool queue,
           const char* groupName) {
    if (!queue) {
        // Engine requests (zip archives) name their files in full.
        std::vector<SAsyncBuffer> list;
        list.push_back(std::move(entry));
        return KickAsyncBuffer(isSave, std::move(list), groupName, false, callback, filePointer, false);
    }
    const char* name = groupName != nullptr && groupName[0] != '\0' ? groupName : "default";
    std::vector<SAsyncBuffer>& queued = isSave ? s_queuedSaves : s_queuedLoads;
    queued.insert(queued.begin(), std::move(entry));
    if (s_groupOpen) return -1;
    return KickAsyncBuffer(isSave, std::move(queued), name, false, callback, filePointer, true);
}

bool HasGroupNameBreaker(const char* name) { return strpbrk(name, " \t\r\n\\/") != nullptr; }

void KeepText(std::string& slot, const RValue* value) {
    const char* text = ZubGetString(value, 0);
    slot = text != nullptr ? text : "";
}

}  // namespace

int BufferSaveAsync(int index, const char* file, int offset, int length, AsyncSaveLoadCallback callback,
                    int64_t extra, void* filePointer, bool queue, const char* groupName, bool) {
    if (queue && MixesQueues(true)) return -1;
    IBuffer* buffer = CheckedBuffer(index);
    if (buffer == nullptr) return -1;
    const int used = std::max(buffer->m_UsedSize, 0);
    offset = std::clamp(offset, 0, used);
    if (length < 0 || length > used - offset) length = used - offset;
    SAsyncBuffer entry;
    entry.buffer = index;
    entry.fileName = file != nullptr ? file : "";
    entry.data.assign(buffer->m_pData + offset, buffer->m_pData + offset + length);
    entry.size = length;
    entry.offset = offset;
    entry.extra = extra;
    return Submit(true, std::move(entry), callback, filePointer, queue, groupName);
}

int BufferLoadAsync(int index, const char* file, int offset, int length, AsyncSaveLoadCallback callback,
                    int64_t extra, void* filePointer, bool queue, const char* groupName, bool) {
    if (queue && MixesQueues(false)) return -1;
    IBuffer* buffer = CheckedBuffer(index);
    if (buffer == nullptr) return -1;
    ++buffer->m_RefCount;
    SAsyncBuffer entry;
    entry.buffer = index;
    entry.fileName = file != nullptr ? file : "";
    entry.size = length;
    entry.offset = offset;
    entry.extra = extra;
    return Submit(false, std::move(entry), callback, filePointer, queue, groupName);
}

bool IsInBufferGroupOperation() { return s_groupOpen; }

int AsyncSaveLoadCreateUpdateMap(HttpRequestRecord*, void* data, int32_t* asyncLoad) {
    const auto* context = static_cast<ASYNC_SAVE_LOAD_REQ_CONTEXT*>(data);
    if (!context->isSave) ReleaseLoadBuffers(context->entries);
    *asyncLoad = CreateDsMap(3, "id", double(context->id), nullptr, "status", double(context->status), nullptr,
                             "error", double(context->error), nullptr);
    return ASYNC_EVENT_SAVE_LOAD;
}

void BufferAsyncGroupBegin(const char* name) {
    if (s_groupOpen) {
        ZubError("only one buffer group at a time");
        return;
    }
    if (name == nullptr || HasGroupNameBreaker(name)) {
        ZubError("Group name should not contain whitespace or slash characters.");
        return;
    }
    s_groupName = name;
    s_groupOpen = true;
}

int BufferAsyncGroupEnd() {
    if (!s_groupOpen) {
        ZubError("no matching buffer_group_begin");
        return -1;
    }
    const bool isSave = s_queuedLoads.empty();
    if (isSave && s_queuedSaves.empty()) {
        ZubError("no content in group to save");
        return -1;
    }
    std::vector<SAsyncBuffer> list = std::move(isSave ? s_queuedSaves : s_queuedLoads);
    const std::string name = s_groupName;
    // The group closes whatever the request's fate, a raised error included.
    struct CloseGroup {
        ~CloseGroup() {
            g_AccountId = -1;
            s_groupName.clear();
            s_groupOpen = false;
        }
    } close;
    return KickAsyncBuffer(isSave, std::move(list), name.c_str(), true, nullptr, nullptr, true);
}

int BufferAsyncGroupOption(const char* option, const RValue* value) {
    if (option == nullptr) return 0;
    struct TextOption {
        const char* name;
        std::string* slot;
    };
    const TextOption texts[] = {{"subtitle", &g_SaveSubTitle},     {"ps4_titleid", &g_PS4_TitleId},
                                {"ps4_fingerprint", &g_PS4_Fingerprint}, {"ps5_titleid", &g_PS5_TitleId},
                                {"ps5_fingerprint", &g_PS5_Fingerprint}, {"slottitle", &g_SaveSlotTitle}};
    for (const TextOption& text : texts)
        if (strcmp(option, text.name) == 0) {
            KeepText(*text.slot, value);
            return 1;
        }
    if (strcmp(option, "showdialog") == 0) {
        g_ShowSaveDialogs = ZubGetBool(value, 0);
        return 1;
    }
    if (strcmp(option, "temprloc") == 0) {
        // Only folders inside the save or temporary folder may be admitted.
        const char* folder = ZubGetString(value, 0);
        if (folder != nullptr && LoadSave::IsInsideSaveOrTempFolder(folder))
            AddToWhiteList(&g_pSaveWhitelist, folder, true);
        return 0;
    }
    struct NumberOption {
        const char* name;
        int32_t* slot;
    };
    const NumberOption numbers[] = {{"savepadindex", &g_PadSaveIndex},
                                    {"saveslotsize", &g_SaveSlotSize},
                                    {"vita_outofspace_msg", &g_PSNOutofspaceMessage},
                                    {"accountindex", &g_AccountId},
                                    {"ps_create_backup", &g_PS_Create_Backup}};
    for (const NumberOption& number : numbers)
        if (strcmp(option, number.name) == 0) {
            *number.slot = ZubGetInt32(value, 0);
            return 0;
        }
    if (strcmp(option, "ps5_nospace_dialog") == 0) {
        g_PS5NoSpaceDialog = ZubGetInt32(value, 0) != 0;
        return 0;
    }
    if (strcmp(option, "ps5_retrysavewhennospace") == 0) {
        g_PS5RetrySaveWhenNoSpace = ZubGetInt32(value, 0) != 0;
        return 0;
    }
    dbg_csol.Output("unknown option %s passed to F_BUFFER_Async_Group_Option\n", option);
    return 0;
}

void BufferAsync_Reset() {
    for (const SAsyncBuffer& entry : s_queuedLoads) Buffer_ReleaseRef(entry.buffer);
    s_queuedSaves.clear();
    s_queuedLoads.clear();
    s_groupName.clear();
    s_groupOpen = false;
}
