#include "Files/Sound/Sound_Groups.h"

#include <algorithm>
#include <cstring>

#include "Files/IO/LoadSave.h"
#include "Files/Room/Wad.h"
#include "Files/Run/Run_Async.h"
#include "Files/Runner/Runner_Main.h"
#include "Files/Sound/Sound_Audio.h"
#include "Files/Sound/Sound_Chunks.h"
#include "Files/Support/DS_Native.h"
#include "Platform/Console.h"
#include "Platform/MemoryManager.h"
#include "ZubAL/src/AudioGroupMan.h"

namespace {

constexpr int REQUEST_READ = 2;
constexpr uint32_t GROUP_FILE_HEADER = 16;

struct AudioGroupRequest {
    std::string path;
    int state = 0;
    uint8_t* image = nullptr;
    int size = 0;
    int32_t group = -1;
};

std::vector<AudioGroupRequest> g_groupRequests;

const char* LoadStateText(uint32_t state)
{
    switch (state) {
    case AGRP_LOADING: return "currently loading";
    case AGRP_LOADED: return "already loaded";
    case AGRP_UNLOADING: return "currently unloading";
    default: return "in an unknown state";
    }
}

bool Audio_GroupStartLoad(AudioGroupRequest request)
{
    request.image = static_cast<uint8_t*>(LoadSave::ReadBundleFile(request.path.c_str(), &request.size));
    if (!request.image) {
        rel_csol.Output("Failed to load %s\n", request.path.c_str());
        return false;
    }
    request.state = REQUEST_READ;
    g_groupRequests.insert(g_groupRequests.begin(), std::move(request));
    Audio_ServiceGroupRequests();
    return true;
}

// Hands a read group file to the library, which owns it from then on;
// a file that is not an audio-data file, or that the library refuses, is
// freed.
void HandOver(const AudioGroupRequest& request)
{
    const WadView image{request.image, static_cast<uint64_t>(request.size)};
    const uint32_t tag = image.Holds(8, 4) ? image.U32(8) : 0;
    const uint32_t length = image.Holds(12, 4) ? image.U32(12) : 0;
    if (std::memcmp(&tag, "AUDO", 4) != 0 || length == 0) {
        rel_csol.Output("Format error loading %s, id=%08x, size=%08x\n", request.path.c_str(), tag, length);
        MemoryManager::Free(request.image, false);
        return;
    }
    const uint64_t available = image.length > GROUP_FILE_HEADER ? image.length - GROUP_FILE_HEADER : 0;
    const uint32_t listLength = static_cast<uint32_t>(std::min<uint64_t>(length, available));
    Audio_WADLoadAudioDataForGroup(request.image + GROUP_FILE_HEADER, listLength, request.image, image.length,
                                   request.group);
    if (CheckZubAL(ZubAL_GroupLoad(request.group, request.image)) != ZUBAL_OK)
        MemoryManager::Free(request.image, false);
}

}  // namespace

bool Audio_GroupLoad(int32_t group)
{
    if (!Audio_Ready("Audio_GroupLoad"))
        return false;
    int32_t count = 0;
    CheckZubAL(ZubAL_GroupGetCount(&count));
    if (group == 0 || group >= count)
        return false;
    uint32_t state = AGRP_UNLOADED;
    if (CheckZubAL(ZubAL_GroupGetLoadState(group, &state)) != ZUBAL_OK)
        return false;
    if (state != AGRP_UNLOADED) {
        const char* name = "";
        if (ZubAL_GroupGetName(group, &name) != ZUBAL_OK)
            name = "";
        dbg_csol.Output("audio_group_load() -> Group '%s' is %s\n", name, LoadStateText(state));
        return false;
    }
    AudioGroupRequest request;
    const char* path = "";
    CheckZubAL(ZubAL_GroupGetPath(group, &path));
    request.path = path;
    request.group = group;
    return Audio_GroupStartLoad(std::move(request));
}

void Audio_ServiceGroupRequests()
{
    for (auto it = g_groupRequests.begin(); it != g_groupRequests.end();) {
        if (it->state != REQUEST_READ) {
            ++it;
            continue;
        }
        HandOver(*it);
        it = g_groupRequests.erase(it);
    }
}

void Audio_TickGroups()
{
    if (!Audio_Ready("Audio_TickGroups"))
        return;
    Audio_ServiceGroupRequests();
    for (;;) {
        int32_t group = -1;
        const zubal_result_t code = ZubAL_GroupPopLoadQueue(&group);
        if (code != ZUBAL_OK) {
            CheckZubAL(code);
            break;
        }
        const int32_t map = CreateDsMap(2, "type", 0.0, "audiogroup_load", "group_id",
                                        static_cast<double>(group), nullptr);
        CreateAsynEventWithDSMap(map, 72);
    }
    for (;;) {
        const uint8_t* block = nullptr;
        const zubal_result_t code = ZubAL_GroupPopUnloadQueue(&block);
        if (code != ZUBAL_OK) {
            CheckZubAL(code);
            break;
        }
        MemoryManager::Free(block, false);
    }
}

bool Audio_GroupUnload(int32_t group)
{
    return Audio_Guarded("Audio_GroupUnload", false,
                         [group](bool* out) {
                             const zubal_result_t code = ZubAL_GroupUnload(group);
                             *out = code == ZUBAL_OK;
                             return code;
                         });
}

bool Audio_GroupIsLoaded(int32_t group)
{
    const uint32_t state = Audio_Guarded("Audio_GroupIsLoaded", static_cast<uint32_t>(AGRP_UNLOADED),
                                         [group](uint32_t* out) { return ZubAL_GroupGetLoadState(group, out); });
    return state == AGRP_LOADED;
}

double Audio_GroupGetLoadProgress(int32_t group)
{
    return Audio_Guarded("Audio_GroupGetLoadProgress", 0.0,
                         [group](double* out) { return ZubAL_GroupGetLoadProgress(group, out); });
}

const char* Audio_GroupGetName(int32_t group)
{
    return Audio_Guarded("Audio_GroupGetName", static_cast<const char*>("<undefined>"),
                         [group](const char** out) { return ZubAL_GroupGetName(group, out); });
}

void Audio_GroupStopAll(int32_t group)
{
    Audio_GuardedVoid("Audio_GroupStopAll", [group] { return ZubAL_GroupStopAll(group); });
}

float Audio_GroupGetGain(int32_t group)
{
    return Audio_Guarded("Audio_GroupGetGain", 0.0f, [group](float* out) { return ZubAL_GroupGetGain(group, out); });
}

void Audio_GroupSetGain(int32_t group, float gain, int32_t milliseconds)
{
    Audio_GuardedVoid("Audio_GroupSetGain", [=] { return ZubAL_GroupSetGain(group, milliseconds, gain); });
}

std::vector<int32_t> Audio_GroupGetAssetIds(int32_t group)
{
    std::vector<int32_t> ids;
    if (!Audio_Ready("Audio_GroupGetAssetIds"))
        return ids;
    int32_t count = 0;
    CheckZubAL(ZubAL_GroupGetNumAssets(group, &count));
    if (count <= 0)
        return ids;
    ids.resize(static_cast<size_t>(count));
    CheckZubAL(ZubAL_GroupGetAssetIds(group, ids.data()));
    return ids;
}
