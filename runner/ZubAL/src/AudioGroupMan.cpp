#include "ZubAL/src/AudioGroupMan.h"

#include <algorithm>

#include "ZubAL/src/Noise.h"
#include "ZubAL/src/Sound.h"

using zubal::error::set;

CAudioGroupMan g_AudioGroups;
int CAudioGroupMan::s_groupHandleSrc = 0;

namespace {

const char* const kUndefinedGroupName = "<undefined>";
const char* const kNull = "A given parameter was nullptr\n";
const char* const kNoGroup = "Index did not map to an existing audio group\n";

const char* StateName(zubal_agrp_state_t state)
{
    switch (state) {
    case AGRP_UNLOADED: return "Unloaded";
    case AGRP_LOADING: return "Loading...";
    case AGRP_LOADED: return "Loaded";
    case AGRP_UNLOADING: return "Unloading...";
    }
    return "?";
}

void PrepareWorker(void* argument)
{
    auto* group = static_cast<CAudioGroup*>(argument);
    Audio_PrepareGroup(group->id);
    group->done.store(true);
}

bool SoundInGroup(int soundIndex, int32_t id)
{
    const cAudio_Sound* sound = Audio_GetSound(soundIndex);
    return sound && static_cast<int32_t>(sound->groupId) == id;
}

}  // namespace

CAudioGroup::CAudioGroup(int id, std::string name, std::string path)
    : id(id), name(std::move(name)), path(std::move(path))
{
}

CAudioGroup::~CAudioGroup()
{
    worker.join();
    if (data) {
        FreeBuffers();
        g_AudioGroups.PushUnloadQueue(data);
    }
}

void CAudioGroup::AddSound(cAudio_Sound* sound)
{
    if (!sound)
        return;
    if (state == AGRP_LOADING || state == AGRP_LOADED)
        sound->Prepare();
    sounds.push_back(sound);
}

void CAudioGroup::RemoveSound(cAudio_Sound* sound)
{
    auto it = std::find(sounds.begin(), sounds.end(), sound);
    if (it != sounds.end())
        sounds.erase(it);
}

void CAudioGroup::FreeBuffers()
{
    for (cAudio_Sound* sound : sounds)
        sound->FreeALBuffer();
}

void CAudioGroup::AsyncDecode()
{
    async = false;
    done.store(false);
    worker.join();
    worker = zubal::thread(PrepareWorker, this);
    async = true;
}

void CAudioGroup::SetLoadState(zubal_agrp_state_t newState)
{
    if (newState == state)
        return;
    state = newState;
    zubal::log::_prelog(zubal::log::Extra, "Audio group %d -> %s\n", id, StateName(state));
    if (state == AGRP_LOADED) {
        worker.join();
        g_AudioGroups.PushLoadQueue(id);
    }
}

int CAudioGroup::GetLoadProgress() const
{
    if (state == AGRP_LOADED)
        return 100;
    return state == AGRP_LOADING ? progress.load() : 0;
}

void CAudioGroup::IncLoadCount()
{
    ++loadCount;
    const int total = static_cast<int>(sounds.size());
    progress.store(total > 0 ? loadCount * 100 / total : 100);
}

void CAudioGroup::SetGain(float value, double milliseconds)
{
    gain.Set(std::max(value, 0.0f), std::max(milliseconds, 0.0));
}

int CAudioGroupMan::CreateGroup(const char* name, const char* path)
{
    const int id = s_groupHandleSrc++;
    m_groups[id] = std::make_unique<CAudioGroup>(id, name ? name : "", path ? path : "");
    return id;
}

bool CAudioGroupMan::DestroyGroup(int id) { return m_groups.erase(id) != 0; }

CAudioGroup* CAudioGroupMan::GetGroup(int id)
{
    auto it = m_groups.find(id);
    return it != m_groups.end() ? it->second.get() : nullptr;
}

const char* CAudioGroupMan::GetGroupName(int id)
{
    const CAudioGroup* group = GetGroup(id);
    return group ? group->name.c_str() : kUndefinedGroupName;
}

const char* CAudioGroupMan::GetGroupPath(int id)
{
    const CAudioGroup* group = GetGroup(id);
    return group ? group->path.c_str() : kUndefinedGroupName;
}

bool CAudioGroupMan::LoadGroup(int id, const uint8_t* data)
{
    CAudioGroup* group = GetGroup(id);
    if (!group || group->sounds.empty() || group->state != AGRP_UNLOADED)
        return false;
    group->SetLoadState(AGRP_LOADING);
    group->data = data;
    group->loadCount = 0;
    group->progress.store(0);
    group->AsyncDecode();
    return true;
}

bool CAudioGroupMan::UnloadGroup(int id)
{
    CAudioGroup* group = id != 0 ? GetGroup(id) : nullptr;
    if (!group || group->state != AGRP_LOADED)
        return false;
    group->SetLoadState(AGRP_UNLOADING);
    ZubAL_GroupStopAll(id);
    return true;
}

bool CAudioGroupMan::InState(int id, zubal_agrp_state_t state)
{
    if (id == 0)
        return state == AGRP_LOADED;
    const CAudioGroup* group = GetGroup(id);
    return group && group->state == state;
}

bool CAudioGroupMan::IsGroupLoaded(int id) { return InState(id, AGRP_LOADED); }
bool CAudioGroupMan::IsGroupLoading(int id) { return InState(id, AGRP_LOADING); }
bool CAudioGroupMan::IsGroupUnloading(int id) { return InState(id, AGRP_UNLOADING); }
bool CAudioGroupMan::IsGroupUnloaded(int id) { return InState(id, AGRP_UNLOADED); }

int CAudioGroupMan::GetLoadProgress(int id)
{
    if (id == 0)
        return 100;
    const CAudioGroup* group = GetGroup(id);
    return group ? group->GetLoadProgress() : 0;
}

void CAudioGroupMan::Update()
{
    for (auto& [id, group] : m_groups) {
        if (id == 0)
            continue;
        if (group->state == AGRP_LOADING && group->Done()) {
            group->SetLoadState(AGRP_LOADED);
        } else if (group->state == AGRP_UNLOADING && Audio_AllGroupSoundsStopped(id)) {
            group->FreeBuffers();
            PushUnloadQueue(group->data);
            group->data = nullptr;
            group->SetLoadState(AGRP_UNLOADED);
        }
    }
}

int CAudioGroupMan::PopLoadQueue()
{
    if (m_loaded.empty())
        return -1;
    const int id = m_loaded.front();
    m_loaded.pop_front();
    return id;
}

const uint8_t* CAudioGroupMan::PopUnloadQueue()
{
    if (m_unloaded.empty())
        return nullptr;
    const uint8_t* block = m_unloaded.front();
    m_unloaded.pop_front();
    return block;
}

void CAudioGroupMan::Clear()
{
    m_groups.clear();
    m_loaded.clear();
    m_unloaded.clear();
    s_groupHandleSrc = 0;
}

bool Audio_AllGroupSoundsStopped(int32_t id)
{
    for (const CNoise* voice : playingsounds)
        if (voice->active && SoundInGroup(voice->soundIndex, id))
            return false;
    return true;
}

zubal_result_t ZubAL_GroupCreate(const char* name, const char* path, int32_t* outId)
{
    if (!outId)
        return set(ZUBAL_ERR_NULL_PARAMETER, "%s", kNull);
    const int id = g_AudioGroups.CreateGroup(name, path);
    CAudioGroup* group = g_AudioGroups.GetGroup(id);
    if (!group)
        return set(ZUBAL_ERR_FAILED, "Failed to create audio group\n");
    for (cAudio_Sound* sound : mSounds)
        if (sound && static_cast<int32_t>(sound->groupId) == id)
            group->AddSound(sound);
    *outId = id;
    return ZUBAL_OK;
}

zubal_result_t ZubAL_GroupDestroy(int32_t id)
{
    return g_AudioGroups.DestroyGroup(id) ? ZUBAL_OK : set(ZUBAL_ERR_INVALID_INDEX, "%s", kNoGroup);
}

zubal_result_t ZubAL_GroupLoad(int32_t id, const uint8_t* data)
{
    return g_AudioGroups.LoadGroup(id, data) ? ZUBAL_OK
                                             : set(ZUBAL_ERR_INVALID_STATE, "Failed to load audio group\n");
}

zubal_result_t ZubAL_GroupUnload(int32_t id)
{
    return g_AudioGroups.UnloadGroup(id) ? ZUBAL_OK
                                         : set(ZUBAL_ERR_INVALID_STATE, "Failed to unload audio group\n");
}

zubal_result_t ZubAL_GroupGetLoadState(int32_t id, uint32_t* out)
{
    if (!out)
        return set(ZUBAL_ERR_NULL_PARAMETER, "%s", kNull);
    const CAudioGroup* group = g_AudioGroups.GetGroup(id);
    if (!group)
        return set(ZUBAL_ERR_INVALID_INDEX, "%s", kNoGroup);
    *out = id == 0 ? AGRP_LOADED : group->state;
    return ZUBAL_OK;
}

zubal_result_t ZubAL_GroupGetLoadProgress(int32_t id, double* out)
{
    if (!out)
        return set(ZUBAL_ERR_NULL_PARAMETER, "%s", kNull);
    *out = g_AudioGroups.GetLoadProgress(id);
    return ZUBAL_OK;
}

zubal_result_t ZubAL_GroupGetName(int32_t id, const char** out)
{
    if (!out)
        return set(ZUBAL_ERR_NULL_PARAMETER, "%s", kNull);
    *out = g_AudioGroups.GetGroupName(id);
    return ZUBAL_OK;
}

zubal_result_t ZubAL_GroupGetPath(int32_t id, const char** out)
{
    if (!out)
        return set(ZUBAL_ERR_NULL_PARAMETER, "%s", kNull);
    *out = g_AudioGroups.GetGroupPath(id);
    return ZUBAL_OK;
}

zubal_result_t ZubAL_GroupGetCount(int32_t* out)
{
    if (!out)
        return set(ZUBAL_ERR_NULL_PARAMETER, "%s", kNull);
    *out = g_AudioGroups.Count();
    return ZUBAL_OK;
}

zubal_result_t ZubAL_GroupSetGain(int32_t id, double milliseconds, float gain)
{
    CAudioGroup* group = g_AudioGroups.GetGroup(id);
    if (!group)
        return set(ZUBAL_ERR_INVALID_INDEX, "%s", kNoGroup);
    group->SetGain(gain, milliseconds);
    return ZUBAL_OK;
}

zubal_result_t ZubAL_GroupGetGain(int32_t id, float* out)
{
    if (!out)
        return set(ZUBAL_ERR_NULL_PARAMETER, "%s", kNull);
    const CAudioGroup* group = g_AudioGroups.GetGroup(id);
    if (!group)
        return set(ZUBAL_ERR_INVALID_INDEX, "%s", kNoGroup);
    *out = group->GetGain();
    return ZUBAL_OK;
}

zubal_result_t ZubAL_GroupGetNumAssets(int32_t id, int32_t* out)
{
    if (!out)
        return set(ZUBAL_ERR_NULL_PARAMETER, "%s", kNull);
    const CAudioGroup* group = g_AudioGroups.GetGroup(id);
    if (!group)
        return set(ZUBAL_ERR_INVALID_INDEX, "%s", kNoGroup);
    *out = static_cast<int32_t>(group->sounds.size());
    return ZUBAL_OK;
}

zubal_result_t ZubAL_GroupGetAssetIds(int32_t id, int32_t* out)
{
    if (!out)
        return set(ZUBAL_ERR_NULL_PARAMETER, "%s", kNull);
    // A group writes no more ids than its own list holds.
    const CAudioGroup* group = g_AudioGroups.GetGroup(id);
    size_t room = group ? group->sounds.size() : mSounds.size();
    for (size_t index = 0; index < mSounds.size() && room > 0; ++index)
        if (mSounds[index] && static_cast<int32_t>(mSounds[index]->groupId) == id) {
            *out++ = static_cast<int32_t>(index);
            --room;
        }
    return ZUBAL_OK;
}

zubal_result_t ZubAL_GroupStopAll(int32_t id)
{
    for (CNoise* voice : playingsounds)
        if (voice->active && SoundInGroup(voice->soundIndex, id))
            Audio_StopSoundNoise(voice, false);
    return ZUBAL_OK;
}

zubal_result_t ZubAL_GroupPopLoadQueue(int32_t* out)
{
    if (!out)
        return set(ZUBAL_ERR_NULL_PARAMETER, "%s", kNull);
    const int id = g_AudioGroups.PopLoadQueue();
    if (id == -1)
        return ZUBAL_EMPTY;
    *out = id;
    return ZUBAL_OK;
}

zubal_result_t ZubAL_GroupPopUnloadQueue(const uint8_t** out)
{
    if (!out)
        return set(ZUBAL_ERR_NULL_PARAMETER, "%s", kNull);
    const uint8_t* block = g_AudioGroups.PopUnloadQueue();
    if (!block)
        return ZUBAL_EMPTY;
    *out = block;
    return ZUBAL_OK;
}
