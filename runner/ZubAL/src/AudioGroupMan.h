// Audio groups: sound assets whose data is loaded and unloaded together.
// Group 0 is always loaded; the others are prepared on a worker thread from
// a data block the host hands over, and give the block back once unloaded.
#pragma once

#include <atomic>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ZubAL/src/TimeRampedParam.h"
#include "ZubAL/src/zubal_error.h"
#include "ZubAL/src/zubal_hooks.h"

struct cAudio_Sound;

enum zubal_agrp_state_t { AGRP_UNLOADED = 0, AGRP_LOADING = 1, AGRP_LOADED = 2, AGRP_UNLOADING = 3 };

class CAudioGroup {
public:
    CAudioGroup(int id, std::string name, std::string path);
    ~CAudioGroup();
    CAudioGroup(const CAudioGroup&) = delete;
    CAudioGroup& operator=(const CAudioGroup&) = delete;

    void AddSound(cAudio_Sound* sound);
    void RemoveSound(cAudio_Sound* sound);
    void FreeBuffers();
    // Prepares the group's sounds on a worker thread.
    void AsyncDecode();
    void SetLoadState(zubal_agrp_state_t newState);
    int GetLoadProgress() const;
    void IncLoadCount();
    float GetGain() const { return gain.Get(); }
    void SetGain(float value, double milliseconds);
    bool Done() const { return done.load(); }

    zubal_agrp_state_t state = AGRP_UNLOADED;
    int id;
    int loadCount = 0;
    std::atomic<int> progress{0};
    bool async = false;
    std::atomic<bool> done{false};
    const uint8_t* data = nullptr;
    std::string name;
    std::string path;
    zubal::thread worker;
    std::vector<cAudio_Sound*> sounds;
    TimeRampedParamLinear gain{1.0f};
};

class CAudioGroupMan {
public:
    ~CAudioGroupMan() { Clear(); }

    // A new group with the next id (group 0 first).
    int CreateGroup(const char* name, const char* path = nullptr);
    bool DestroyGroup(int id);
    CAudioGroup* GetGroup(int id);
    const char* GetGroupName(int id);
    const char* GetGroupPath(int id);
    bool LoadGroup(int id, const uint8_t* data);
    bool UnloadGroup(int id);
    bool IsGroupLoaded(int id);
    bool IsGroupLoading(int id);
    bool IsGroupUnloading(int id);
    bool IsGroupUnloaded(int id);
    int GetLoadProgress(int id);
    int Count() const { return static_cast<int>(m_groups.size()); }
    void Update();

    void PushLoadQueue(int id) { m_loaded.push_back(id); }
    // -1 when empty.
    int PopLoadQueue();
    void PushUnloadQueue(const uint8_t* block) { m_unloaded.push_back(block); }
    // Null when empty.
    const uint8_t* PopUnloadQueue();

    // Destroys every group, then the queues; ids start at 0 again.
    void Clear();
    bool Empty() const { return m_groups.empty(); }

private:
    bool InState(int id, zubal_agrp_state_t state);

    static int s_groupHandleSrc;
    std::unordered_map<int, std::unique_ptr<CAudioGroup>> m_groups;
    std::deque<int> m_loaded;
    std::deque<const uint8_t*> m_unloaded;
};

extern CAudioGroupMan g_AudioGroups;

// True when no active voice plays a sound of the group.
bool Audio_AllGroupSoundsStopped(int32_t id);

zubal_result_t ZubAL_GroupCreate(const char* name, const char* path, int32_t* outId);
zubal_result_t ZubAL_GroupDestroy(int32_t id);
zubal_result_t ZubAL_GroupLoad(int32_t id, const uint8_t* data);
zubal_result_t ZubAL_GroupUnload(int32_t id);
zubal_result_t ZubAL_GroupGetLoadState(int32_t id, uint32_t* out);
zubal_result_t ZubAL_GroupGetLoadProgress(int32_t id, double* out);
zubal_result_t ZubAL_GroupGetName(int32_t id, const char** out);
zubal_result_t ZubAL_GroupGetPath(int32_t id, const char** out);
zubal_result_t ZubAL_GroupGetCount(int32_t* out);
zubal_result_t ZubAL_GroupSetGain(int32_t id, double milliseconds, float gain);
zubal_result_t ZubAL_GroupGetGain(int32_t id, float* out);
zubal_result_t ZubAL_GroupGetNumAssets(int32_t id, int32_t* out);
zubal_result_t ZubAL_GroupGetAssetIds(int32_t id, int32_t* out);
zubal_result_t ZubAL_GroupStopAll(int32_t id);
zubal_result_t ZubAL_GroupPopLoadQueue(int32_t* out);
zubal_result_t ZubAL_GroupPopUnloadQueue(const uint8_t** out);
