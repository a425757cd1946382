#include "ZubAL/src/AudioGroupMan.h"

#include <algorithm>

#include "ZubAL/src/Sound.h"

CAudioGroupMan g_AudioGroups;
int CAudioGroupMan::s_groupHandleSrc = 0;

void CAudioGroup::AddSound(cAudio_Sound* sound)
{
    sounds.push_back(sound);
    if (state == AGRP_LOADING || state == AGRP_LOADED)
        sound->Prepare();
}

void CAudioGroup::RemoveSound(cAudio_Sound* sound)
{
    sounds.erase(std::remove(sounds.begin(), sounds.end(), sound), sounds.end());
}

int CAudioGroupMan::CreateGroup(const char* name)
{
    int id = s_groupHandleSrc++;
    m_groups[id] = std::make_unique<CAudioGroup>(id, name ? name : "");
    return id;
}

CAudioGroup* CAudioGroupMan::GetGroup(int id)
{
    auto it = m_groups.find(id);
    return it != m_groups.end() ? it->second.get() : nullptr;
}

bool CAudioGroupMan::IsGroupLoaded(int id)
{
    if (id == 0)
        return true;
    CAudioGroup* group = GetGroup(id);
    return group && group->state == AGRP_LOADED;
}

zubal_result_t ZubAL_GroupCreate(const char* name, const char* path, int32_t* outId)
{
    if (!outId)
        return zubal::error::set(ZUBAL_ERR_NULL_PARAMETER, "A given parameter was nullptr\n");
    const int id = g_AudioGroups.CreateGroup(name);
    CAudioGroup* group = g_AudioGroups.GetGroup(id);
    group->path = path ? path : "";
    for (cAudio_Sound* sound : mSounds)
        if (sound && sound->groupId == id)
            group->AddSound(sound);
    *outId = id;
    return ZUBAL_OK;
}
