// Stand-in for the audio groups: groups are created by id with a load state
// and a gain; loading and unloading on worker threads come with the group
// interface.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ZubAL/src/TimeRampedParam.h"
#include "ZubAL/src/zubal_error.h"

struct cAudio_Sound;

enum zubal_agrp_state_t { AGRP_UNLOADED = 0, AGRP_LOADING = 1, AGRP_LOADED = 2, AGRP_UNLOADING = 3 };

class CAudioGroup {
public:
    CAudioGroup(int id, std::string name) : id(id), name(std::move(name)) {}
    void AddSound(cAudio_Sound* sound);
    void RemoveSound(cAudio_Sound* sound);

    zubal_agrp_state_t state = AGRP_UNLOADED;
    int id;
    std::string name;
    std::string path;
    std::vector<cAudio_Sound*> sounds;
    TimeRampedParamLinear gain{1.0f};
};

class CAudioGroupMan {
public:
    // A new group with the next id (group 0 first).
    int CreateGroup(const char* name);
    CAudioGroup* GetGroup(int id);
    bool IsGroupLoaded(int id);
    void Update() {}
    void Clear() { m_groups.clear(); }
    bool Empty() const { return m_groups.empty(); }

private:
    static int s_groupHandleSrc;
    std::unordered_map<int, std::unique_ptr<CAudioGroup>> m_groups;
};

extern CAudioGroupMan g_AudioGroups;

// A new group with its name and group file path; writes its id.
zubal_result_t ZubAL_GroupCreate(const char* name, const char* path, int32_t* outId);
