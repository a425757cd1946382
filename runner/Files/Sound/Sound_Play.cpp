#include "Files/Sound/Sound_Play.h"

#include <unordered_set>

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Javascript_Core.h"
#include "Files/IO/LoadSave.h"
#include "Files/Sound/Sound_Audio.h"

namespace {

// Sound ids whose streamed file has been found.
std::unordered_set<int32_t> g_foundStreams;

bool OwnMember(ZubObjectBase* object, const char* name, RValue& out)
{
    out = RValue{};
    out.kind = VALUE_UNSET;
    JS_GetOwnProperty(object, &out, name);
    return (out.kind & MASK_KIND_RVALUE) != VALUE_UNSET;
}

double Real(const RValue& value) { return value.kind == VALUE_REAL ? value.val : REAL_RValue_Ex(&value); }

void ReadPosition(ZubObjectBase* position, ZubAL_PlaybackProperties& props)
{
    struct Field {
        const char* name;
        float* target;
    } fields[] = {{"x", &props.x},
                  {"y", &props.y},
                  {"z", &props.z},
                  {"falloff_ref", &props.falloffRef},
                  {"falloff_max", &props.falloffMax},
                  {"falloff_fac", &props.falloffFactor}};
    RValue value;
    for (const Field& field : fields)
        if (OwnMember(position, field.name, value))
            *field.target = static_cast<float>(Real(value));
}

}  // namespace

ZubAL_PlaybackProperties Audio_PlaybackPropsCreate() { return ZubAL_PlaybackProperties{}; }

ZubAL_PlaybackProperties Audio_PlaybackPropsCreateFromObj(ZubObjectBase* object)
{
    ZubAL_PlaybackProperties props = Audio_PlaybackPropsCreate();
    RValue value;
    if (OwnMember(object, "sound", value))
        props.sound = INT32_RValue(&value);
    if (OwnMember(object, "priority", value))
        props.priority = Real(value);
    if (OwnMember(object, "loop", value))
        props.loop = BOOL_RValue(&value);
    if (OwnMember(object, "gain", value)) {
        const double gain = Real(value);
        props.gain = gain >= 0.0 ? gain : 0.0;
    }
    if (OwnMember(object, "offset", value)) {
        const double offset = Real(value);
        props.offset = offset == -1.0 || offset >= 0.0 ? offset : 0.0;
    }
    if (OwnMember(object, "pitch", value)) {
        const double pitch = Real(value);
        props.pitch = pitch >= AUDIO_MIN_PITCH ? pitch : AUDIO_MIN_PITCH;
    }
    if (OwnMember(object, "emitter", value)) {
        props.placement = 2;
        props.emitter = INT32_RValue(&value);
    } else if (OwnMember(object, "position", value)) {
        props.placement = 1;
        if ((value.kind & MASK_KIND_RVALUE) == VALUE_OBJECT && value.ptr)
            ReadPosition(static_cast<ZubObjectBase*>(value.ptr), props);
    }
    if (OwnMember(object, "listener_mask", value))
        props.listenerMask = static_cast<uint32_t>(INT32_RValue(&value));
    return props;
}

int32_t Audio_SoundPlay(const ZubAL_PlaybackProperties& props)
{
    if (!Audio_Ready("Audio_SoundPlay"))
        return -1;
    const char* path = nullptr;
    CheckZubAL(ZubAL_AudioGetFilepath(props.sound, &path));
    if (path && !g_foundStreams.count(props.sound)) {
        if (!LoadSave::BundleFileExists(path)) {
            Audio_ReportError("Failed to find streamed sound with path '%s'\n", path);
            return -1;
        }
        g_foundStreams.insert(props.sound);
    }
    int32_t instance = -1;
    CheckZubAL(ZubAL_AudioPlay(&props, &instance));
    return instance;
}

#define AUDIO_VOID(name, call) Audio_GuardedVoid(name, [&] { return call; })
#define AUDIO_VALUE(name, def, call) Audio_Guarded(name, def, [&](auto* out) { return call; })

void Audio_SoundStop(int32_t sound) { AUDIO_VOID("Audio_SoundStop", ZubAL_AudioStop(sound)); }
void Audio_SoundPause(int32_t sound) { AUDIO_VOID("Audio_SoundPause", ZubAL_AudioPause(sound)); }
void Audio_SoundResume(int32_t sound) { AUDIO_VOID("Audio_SoundResume", ZubAL_AudioResume(sound)); }
bool Audio_SoundIsPlaying(int32_t sound)
{
    return AUDIO_VALUE("Audio_SoundIsPlaying", false, ZubAL_AudioIsPlaying(sound, out));
}
bool Audio_SoundIsPaused(int32_t sound)
{
    return AUDIO_VALUE("Audio_SoundIsPaused", false, ZubAL_AudioIsPaused(sound, out));
}
void Audio_SoundStopAll(bool immediate) { AUDIO_VOID("Audio_SoundStopAll", ZubAL_AudioStopAll(immediate)); }
void Audio_SoundPauseAll() { AUDIO_VOID("Audio_SoundPauseAll", ZubAL_AudioPauseAll()); }
void Audio_SoundResumeAll() { AUDIO_VOID("Audio_SoundResumeAll", ZubAL_AudioResumeAll()); }
float Audio_SoundGetGain(int32_t sound)
{
    return AUDIO_VALUE("Audio_SoundGetGain", 0.0f, ZubAL_AudioGetGain(sound, out));
}
void Audio_SoundSetGain(int32_t sound, float gain, int32_t milliseconds)
{
    AUDIO_VOID("Audio_SoundSetGain", ZubAL_AudioSetGain(sound, milliseconds, gain));
}
float Audio_SoundGetPitch(int32_t sound)
{
    return AUDIO_VALUE("Audio_SoundGetPitch", 1.0f, ZubAL_AudioGetPitch(sound, out));
}
void Audio_SoundSetPitch(int32_t sound, float pitch) { AUDIO_VOID("Audio_SoundSetPitch", ZubAL_AudioSetPitch(sound, pitch)); }
float Audio_SoundGetPlaybackPosition(int32_t sound)
{
    return AUDIO_VALUE("Audio_SoundGetPlaybackPosition", 0.0f, ZubAL_AudioGetPlaybackPosition(sound, out));
}
void Audio_SoundSetPlaybackPosition(int32_t sound, float seconds)
{
    AUDIO_VOID("Audio_SoundSetPlaybackPosition", ZubAL_AudioSetPlaybackPosition(sound, seconds));
}
uint32_t Audio_SoundGetListenerMask(int32_t sound)
{
    return AUDIO_VALUE("Audio_SoundGetListenerMask", 0u, ZubAL_AudioGetListenerMask(sound, out));
}
void Audio_SoundSetListenerMask(int32_t sound, uint32_t mask)
{
    AUDIO_VOID("Audio_SoundSetListenerMask", ZubAL_AudioSetListenerMask(sound, mask));
}
bool Audio_LoopGetState(int32_t sound) { return AUDIO_VALUE("Audio_LoopGetState", false, ZubAL_LoopGetState(sound, out)); }
void Audio_LoopSetState(int32_t sound, bool loop) { AUDIO_VOID("Audio_LoopSetState", ZubAL_LoopSetState(sound, loop)); }
double Audio_LoopGetStart(int32_t sound) { return AUDIO_VALUE("Audio_LoopGetStart", 0.0, ZubAL_LoopGetStart(sound, out)); }
void Audio_LoopSetStart(int32_t sound, double seconds)
{
    AUDIO_VOID("Audio_LoopSetStart", ZubAL_LoopSetStart(sound, seconds));
}
double Audio_LoopGetEnd(int32_t sound) { return AUDIO_VALUE("Audio_LoopGetEnd", 0.0, ZubAL_LoopGetEnd(sound, out)); }
void Audio_LoopSetEnd(int32_t sound, double seconds) { AUDIO_VOID("Audio_LoopSetEnd", ZubAL_LoopSetEnd(sound, seconds)); }

bool Audio_SoundExists(int32_t sound) { return AUDIO_VALUE("Audio_SoundExists", false, ZubAL_AudioExists(sound, out)); }

int32_t Audio_Find(const char* name)
{
    if (!Audio_Ready("Audio_Find"))
        return -1;
    int32_t id = -1;
    return ZubAL_AudioGetIdFromName(name, &id) == ZUBAL_OK ? id : -1;
}

int32_t Audio_SoundGetIdFromName(const char* name)
{
    return AUDIO_VALUE("Audio_SoundGetIdFromName", -1, ZubAL_AudioGetIdFromName(name, out));
}

void Audio_SoundList(std::vector<int32_t>& ids)
{
    const int32_t count = AUDIO_VALUE("Audio_SoundList", 0, ZubAL_AudioGetCount(out));
    if (count <= 0)
        return;
    if (ids.size() < static_cast<size_t>(count))
        ids.resize(static_cast<size_t>(count), 0);
    CheckZubAL(ZubAL_AudioGetIds(ids.data()));
}

const char* Audio_SoundGetName(int32_t sound)
{
    const char* name = AUDIO_VALUE("Audio_SoundGetName", static_cast<const char*>(nullptr), ZubAL_AudioGetName(sound, out));
    return name ? name : "<undefined>";
}

int32_t Audio_SoundGetType(int32_t sound)
{
    const int64_t type = AUDIO_VALUE("Audio_SoundGetType", static_cast<uint32_t>(0xFFFFFFFFu),
                                     ZubAL_AudioGetType(sound, out));
    return static_cast<int32_t>(type);
}

float Audio_SoundGetDuration(int32_t sound)
{
    return AUDIO_VALUE("Audio_SoundGetDuration", -1.0f, ZubAL_AudioGetDuration(sound, out));
}

int32_t Audio_SoundGetGroupId(int32_t sound)
{
    return static_cast<int32_t>(AUDIO_VALUE("Audio_SoundGetGroupId", static_cast<uint32_t>(0xFFFFFFFFu),
                                            ZubAL_AudioGetGroupId(sound, out)));
}

int32_t Audio_SoundGetIdFromVoice(int32_t instance)
{
    return static_cast<int32_t>(AUDIO_VALUE("Audio_SoundGetIdFromVoice", static_cast<uint32_t>(0xFFFFFFFFu),
                                            ZubAL_AudioGetIdFromVoice(instance, out)));
}
