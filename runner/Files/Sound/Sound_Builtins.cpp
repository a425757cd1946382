#include "Files/Sound/Sound_Builtins.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_String.h"
#include "Files/Function/Function_Misc.h"
#include "Files/Sound/Sound_Audio.h"
#include "Files/Sound/Sound_Play.h"
#include "Platform/Console.h"

namespace {

void SetReal(RValue& result, double value)
{
    result.val = value;
    result.flags = 0;
    result.kind = VALUE_REAL;
}

void SetBool(RValue& result, bool value)
{
    result.val = value ? 1.0 : 0.0;
    result.flags = 0;
    result.kind = VALUE_BOOL;
}

void SetInt32(RValue& result, int32_t value)
{
    result.v64 = 0;
    result.v32 = value;
    result.flags = 0;
    result.kind = VALUE_INT32;
}

void SetUndefined(RValue& result)
{
    result.v64 = 0;
    result.flags = 0;
    result.kind = VALUE_UNDEFINED;
}

void SetSoundRef(RValue& result, int32_t id)
{
    result.v64 = static_cast<int64_t>((static_cast<uint64_t>(REF_SOUND) << 32) | static_cast<uint32_t>(id));
    result.flags = 0;
    result.kind = VALUE_REF;
}

bool Present(int argc, const RValue* args, int index)
{
    return argc > index && (args[index].kind & MASK_KIND_RVALUE) != VALUE_UNDEFINED;
}

int32_t SoundArg(const RValue* args, int index) { return ZubGetRef(args, index, REF_SOUND, nullptr, true); }

// The optional gain, offset, pitch and listener mask after m fixed
// arguments; read only when one to four of them are passed.
void ReadOptionals(int argc, const RValue* args, int m, ZubAL_PlaybackProperties& props)
{
    if (argc <= m || argc > m + 4)
        return;
    if (Present(argc, args, m + 3))
        props.listenerMask = ZubGetUint32(args, m + 3);
    if (Present(argc, args, m + 2))
        props.pitch = std::max(ZubGetReal(args, m + 2), AUDIO_MIN_PITCH);
    if (Present(argc, args, m + 1)) {
        const double offset = ZubGetReal(args, m + 1);
        props.offset = offset == -1.0 ? offset : std::max(offset, 0.0);
    }
    if (Present(argc, args, m))
        props.gain = std::max(ZubGetReal(args, m), 0.0);
}

void Deprecated(const char* name) { dbg_csol.Output("%s :: deprecated function\n", name); }

}  // namespace

void F_AudioPlaySound(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc < 3)
        ZubError("audio_play_sound requires at least 3 arguments");
    ZubAL_PlaybackProperties props = Audio_PlaybackPropsCreate();
    props.placement = 0;
    props.sound = SoundArg(args, 0);
    props.priority = ZubGetReal(args, 1);
    props.loop = ZubGetBool(args, 2);
    ReadOptionals(argc, args, 3, props);
    SetReal(result, Audio_SoundPlay(props));
}

void F_AudioPlaySoundOn(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc < 4)
        ZubError("audio_play_sound_on requires at least 4 arguments");
    ZubAL_PlaybackProperties props = Audio_PlaybackPropsCreate();
    props.placement = 2;
    props.emitter = ZubGetInt32(args, 0);
    props.sound = SoundArg(args, 1);
    props.loop = ZubGetBool(args, 2);
    props.priority = ZubGetReal(args, 3);
    ReadOptionals(argc, args, 4, props);
    SetReal(result, Audio_SoundPlay(props));
}

void F_AudioPlaySoundAt(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc < 9)
        ZubError("audio_play_sound_at requires at least 9 arguments");
    ZubAL_PlaybackProperties props = Audio_PlaybackPropsCreate();
    props.placement = 1;
    props.sound = SoundArg(args, 0);
    props.x = static_cast<float>(ZubGetReal(args, 1));
    props.y = static_cast<float>(ZubGetReal(args, 2));
    props.z = static_cast<float>(ZubGetReal(args, 3));
    props.falloffRef = static_cast<float>(ZubGetReal(args, 4));
    props.falloffMax = static_cast<float>(ZubGetReal(args, 5));
    props.falloffFactor = static_cast<float>(ZubGetReal(args, 6));
    props.loop = ZubGetBool(args, 7);
    props.priority = ZubGetReal(args, 8);
    ReadOptionals(argc, args, 9, props);
    SetReal(result, Audio_SoundPlay(props));
}

void F_AudioPlaySoundExt(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc < 1 || (args[0].kind & MASK_KIND_RVALUE) != VALUE_OBJECT || !args[0].ptr)
        ZubError("Error: audio_play_sound_ext -> argument must be a struct");
    const ZubAL_PlaybackProperties props =
        Audio_PlaybackPropsCreateFromObj(static_cast<ZubObjectBase*>(args[0].ptr));
    SetReal(result, Audio_SoundPlay(props));
}

namespace {

#define SOUND_BUILTIN(fn, body)                                                      \
    void fn(RValue& result, CInstance*, CInstance*, int argc, RValue* args)         \
    {                                                                                \
        (void)result, (void)argc, (void)args;                                        \
        body;                                                                        \
    }

SOUND_BUILTIN(F_AudioStopSound, Audio_SoundStop(ZubGetInt32(args, 0)))
SOUND_BUILTIN(F_AudioPauseSound, Audio_SoundPause(ZubGetInt32(args, 0)))
SOUND_BUILTIN(F_AudioResumeSound, Audio_SoundResume(ZubGetInt32(args, 0)))
SOUND_BUILTIN(F_AudioPauseAll, Audio_SoundPauseAll())
SOUND_BUILTIN(F_AudioResumeAll, Audio_SoundResumeAll())
SOUND_BUILTIN(F_AudioStopAll, Audio_SoundStopAll(false))
SOUND_BUILTIN(F_AudioIsPlaying, SetReal(result, Audio_SoundIsPlaying(ZubGetInt32(args, 0)) ? 1 : 0))
SOUND_BUILTIN(F_AudioIsPaused, SetReal(result, Audio_SoundIsPaused(ZubGetInt32(args, 0)) ? 1 : 0))
SOUND_BUILTIN(F_AudioExists, SetReal(result, Audio_SoundExists(ZubGetRef(args, 0, REF_SOUND, nullptr, true, true)) ? 1 : 0))
SOUND_BUILTIN(F_AudioSoundIsPlayable, SetReal(result, Audio_SoundExists(ZubGetInt32(args, 0)) ? 1 : 0))
SOUND_BUILTIN(F_AudioGetType, SetReal(result, Audio_SoundGetType(ZubGetInt32(args, 0))))
SOUND_BUILTIN(F_AudioGetName, ZubCreateString(&result, Audio_SoundGetName(ZubGetInt32(args, 0))))
SOUND_BUILTIN(F_AudioSoundGetAsset, {
    const int32_t asset = Audio_SoundGetIdFromVoice(ZubGetInt32(args, 0));
    if (asset == -1)
        SetUndefined(result);
    else
        SetSoundRef(result, asset);
})
SOUND_BUILTIN(F_AudioSoundLength, SetReal(result, Audio_SoundGetDuration(ZubGetInt32(args, 0))))
SOUND_BUILTIN(F_AudioSoundGain, {
    const int32_t sound = ZubGetInt32(args, 0);
    const float gain = ZubGetFloat(args, 1);
    const int32_t time = Present(argc, args, 2) ? ZubGetInt32(args, 2) : 0;
    Audio_SoundSetGain(sound, gain, time);
})
SOUND_BUILTIN(F_AudioSoundGetGain, SetReal(result, Audio_SoundGetGain(ZubGetInt32(args, 0))))
SOUND_BUILTIN(F_AudioSoundPitch, Audio_SoundSetPitch(ZubGetInt32(args, 0), ZubGetFloat(args, 1)))
SOUND_BUILTIN(F_AudioSoundGetPitch, SetReal(result, Audio_SoundGetPitch(ZubGetInt32(args, 0))))
SOUND_BUILTIN(F_AudioSoundSetTrackPosition,
              Audio_SoundSetPlaybackPosition(ZubGetInt32(args, 0), ZubGetFloat(args, 1)))
SOUND_BUILTIN(F_AudioSoundGetTrackPosition, SetReal(result, Audio_SoundGetPlaybackPosition(ZubGetInt32(args, 0))))
SOUND_BUILTIN(F_AudioSoundLoop, Audio_LoopSetState(ZubGetInt32(args, 0), ZubGetBool(args, 1)))
SOUND_BUILTIN(F_AudioSoundGetLoop, SetBool(result, Audio_LoopGetState(ZubGetInt32(args, 0))))
SOUND_BUILTIN(F_AudioSoundLoopStart, Audio_LoopSetStart(ZubGetInt32(args, 0), ZubGetReal(args, 1)))
SOUND_BUILTIN(F_AudioSoundGetLoopStart, SetReal(result, Audio_LoopGetStart(ZubGetInt32(args, 0))))
SOUND_BUILTIN(F_AudioSoundLoopEnd, Audio_LoopSetEnd(ZubGetInt32(args, 0), ZubGetReal(args, 1)))
SOUND_BUILTIN(F_AudioSoundGetLoopEnd, SetReal(result, Audio_LoopGetEnd(ZubGetInt32(args, 0))))
SOUND_BUILTIN(F_AudioSoundSetListenerMask,
              Audio_SoundSetListenerMask(ZubGetInt32(args, 0), ZubGetUint32(args, 1)))
SOUND_BUILTIN(F_AudioSoundGetListenerMask,
              SetInt32(result, static_cast<int32_t>(Audio_SoundGetListenerMask(ZubGetInt32(args, 0)))))
SOUND_BUILTIN(F_AudioSystem, SetInt32(result, 1))
SOUND_BUILTIN(F_AudioSystemIsAvailable, SetBool(result, Audio_EngineIsAvailable()))
SOUND_BUILTIN(F_AudioSystemIsInitialised, SetBool(result, true))
SOUND_BUILTIN(F_AudioThrowOnError, Audio_SetThrowOnError(ZubGetBool(args, 0)))
SOUND_BUILTIN(F_AudioChannelNum, Audio_EngineSetNumVoices(ZubGetInt32(args, 0)))
SOUND_BUILTIN(F_AudioFalloffSetModel, Audio_EngineSetFalloffModel(ZubGetInt32(args, 0)))
SOUND_BUILTIN(F_AudioDebug, Audio_EngineSetDebugMode(ZubGetBool(args, 0)))
SOUND_BUILTIN(F_LinToDb, SetReal(result, Audio_LinToDb(ZubGetReal(args, 0))))
SOUND_BUILTIN(F_DbToLin, SetReal(result, Audio_DbToLin(ZubGetReal(args, 0))))
SOUND_BUILTIN(F_AudioPlayMusic, Deprecated("audio_play_music"))
SOUND_BUILTIN(F_AudioStopMusic, Deprecated("audio_stop_music"))
SOUND_BUILTIN(F_AudioPauseMusic, Deprecated("audio_pause_music"))
SOUND_BUILTIN(F_AudioResumeMusic, Deprecated("audio_resume_music"))
SOUND_BUILTIN(F_AudioMusicIsPlaying, {
    Deprecated("audio_music_is_playing");
    SetBool(result, false);
})
SOUND_BUILTIN(F_AudioMusicGain, Deprecated("audio_music_gain"))

#undef SOUND_BUILTIN

const BuiltinRow kSoundRows[] = {
    {"audio_play_sound", F_AudioPlaySound, -1, true},
    {"audio_play_sound_on", F_AudioPlaySoundOn, -1, true},
    {"audio_play_sound_at", F_AudioPlaySoundAt, -1, true},
    {"audio_play_sound_ext", F_AudioPlaySoundExt, 1, true},
    {"audio_stop_sound", F_AudioStopSound, 1, true},
    {"audio_pause_sound", F_AudioPauseSound, 1, true},
    {"audio_resume_sound", F_AudioResumeSound, 1, true},
    {"audio_pause_all", F_AudioPauseAll, 0, true},
    {"audio_resume_all", F_AudioResumeAll, 0, true},
    {"audio_stop_all", F_AudioStopAll, 0, true},
    {"audio_is_playing", F_AudioIsPlaying, 1, true},
    {"audio_is_paused", F_AudioIsPaused, 1, true},
    {"audio_exists", F_AudioExists, 1, true},
    {"audio_sound_is_playable", F_AudioSoundIsPlayable, 1, true},
    {"audio_get_type", F_AudioGetType, 1, true},
    {"audio_get_name", F_AudioGetName, 1, true},
    {"audio_sound_get_asset", F_AudioSoundGetAsset, 1, true},
    {"audio_sound_length", F_AudioSoundLength, 1, true},
    {"audio_sound_gain", F_AudioSoundGain, 2, true},
    {"audio_sound_get_gain", F_AudioSoundGetGain, 1, true},
    {"audio_sound_pitch", F_AudioSoundPitch, 2, true},
    {"audio_sound_get_pitch", F_AudioSoundGetPitch, 1, true},
    {"audio_sound_set_track_position", F_AudioSoundSetTrackPosition, 2, true},
    {"audio_sound_get_track_position", F_AudioSoundGetTrackPosition, 1, true},
    {"audio_sound_loop", F_AudioSoundLoop, 2, true},
    {"audio_sound_get_loop", F_AudioSoundGetLoop, 1, true},
    {"audio_sound_loop_start", F_AudioSoundLoopStart, 2, true},
    {"audio_sound_get_loop_start", F_AudioSoundGetLoopStart, 1, true},
    {"audio_sound_loop_end", F_AudioSoundLoopEnd, 2, true},
    {"audio_sound_get_loop_end", F_AudioSoundGetLoopEnd, 1, true},
    {"audio_sound_set_listener_mask", F_AudioSoundSetListenerMask, 2, true},
    {"audio_sound_get_listener_mask", F_AudioSoundGetListenerMask, 1, true},
    {"audio_system", F_AudioSystem, 0, true},
    {"audio_system_is_available", F_AudioSystemIsAvailable, 0, true},
    {"audio_system_is_initialised", F_AudioSystemIsInitialised, 0, true},
    {"audio_channel_num", F_AudioChannelNum, 1, true},
    {"audio_falloff_set_model", F_AudioFalloffSetModel, 1, true},
    {"audio_debug", F_AudioDebug, 1, false},
    {"audio_throw_on_error", F_AudioThrowOnError, 1, false},
    {"lin_to_db", F_LinToDb, 1, false},
    {"db_to_lin", F_DbToLin, 1, false},
    {"audio_play_music", F_AudioPlayMusic, 2, false},
    {"audio_stop_music", F_AudioStopMusic, 0, true},
    {"audio_pause_music", F_AudioPauseMusic, 0, true},
    {"audio_resume_music", F_AudioResumeMusic, 0, true},
    {"audio_music_is_playing", F_AudioMusicIsPlaying, 0, true},
    {"audio_music_gain", F_AudioMusicGain, 2, true},
};

}  // namespace

void InitSoundFunctions() { RegisterBuiltins(kSoundRows, std::size(kSoundRows)); }
