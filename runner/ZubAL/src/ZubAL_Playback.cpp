#include <algorithm>
#include <cfloat>
#include <cmath>

#include "ZubAL/src/Emitter.h"
#include "ZubAL/src/Engine.h"
#include "ZubAL/src/EndOfPlaybackManager.h"
#include "ZubAL/src/Noise.h"
#include "ZubAL/src/PlaybackProperties.h"
#include "ZubAL/src/Sound.h"
#include "ZubAL/src/ZubOpenAL/zubal.h"

using zubal::error::set;

namespace {

const char* kNull = "A given parameter was nullptr\n";
const char* kNoAsset = "Index did not map to an existing audio asset\n";
const char* kNoInstance = "Index did not map to an existing sound instance\n";
const char* kNoInstanceAsset = "Sound instance did not map to a valid audio asset\n";
const char* kQueueLoop = "Audio queues do not support looping operations\n";
constexpr float kMinPitch = 1.1754944e-38f;

bool IsInstance(int32_t id) { return id >= BASE_SOUND_INDEX; }
bool IsQueueId(int32_t id) { return id >= 200000 && id < 300000; }

zubal_result_t NullParameter() { return set(ZUBAL_ERR_NULL_PARAMETER, "%s", kNull); }
zubal_result_t NoAsset() { return set(ZUBAL_ERR_INVALID_INDEX, "%s", kNoAsset); }
zubal_result_t NoInstance() { return set(ZUBAL_ERR_INVALID_INSTANCE, "%s", kNoInstance); }
zubal_result_t NoInstanceAsset() { return set(ZUBAL_ERR_FAILED, "%s", kNoInstanceAsset); }

bool SourcePlaying(const CNoise* voice)
{
    const int32_t state = Audio_NoiseSourceState(voice);
    return state == AL_PLAYING || state == AL_PAUSED || state == AL_WAITING;
}

template <typename Op>
void ForEachVoiceOf(int32_t soundId, Op op)
{
    for (CNoise* voice : playingsounds)
        if (voice->soundIndex == soundId)
            op(voice);
}

void WritePitch(CNoise* voice)
{
    zubalSourcef(voice->Source(), AL_PITCH, AudioPropsCalc::CalcPitch(voice));
    CheckAL("Setting source pitch");
}

void Detach(CNoise* voice)
{
    if (voice->emitter)
        voice->emitter->RemoveNoiseFromEmitter(voice);
}

// Reads a value from the voice of an instance id, else from the sound asset.
template <typename T, typename FromVoice, typename FromSound>
zubal_result_t ReadVoiceOrSound(int32_t id, T* out, FromVoice fromVoice, FromSound fromSound)
{
    if (!out)
        return NullParameter();
    if (IsInstance(id)) {
        CNoise* voice = Audio_GetNoiseFromID(id);
        if (!voice)
            return NoInstance();
        *out = fromVoice(*voice);
        return ZUBAL_OK;
    }
    cAudio_Sound* sound = Audio_GetSound(id);
    if (!sound)
        return NoAsset();
    *out = fromSound(*sound);
    return ZUBAL_OK;
}

}  // namespace

int32_t Audio_SoundPlay(AudioPlaybackProperties& props)
{
    if (props.Invalid())
        return -1;
    CNoise* voice = Audio_GetSoundSourceToPlay(props.soundIndex, props.priority);
    if (!voice)
        return -1;
    if (IsQueueId(voice->soundIndex) && voice->soundIndex != props.soundIndex)
        if (cAudio_Sound* queue = Audio_GetSound(voice->soundIndex); queue && queue->queueVoice == voice)
            queue->queueVoice = nullptr;
    voice->LoadProps(props);
    if (!Audio_StartSoundNoise(props.sound, voice))
        return -1;
    if (!props.sound->isQueue && g_EndOfPlaybackManager)
        g_EndOfPlaybackManager->RegisterPlayback(voice->sourceIndex, voice->instanceId, props.soundIndex);
    return voice->instanceId;
}

bool Audio_StartSoundNoise(cAudio_Sound* sound, CNoise* voice)
{
    const uint32_t source = voice->Source();
    if (sound->isQueue) {
        int32_t queued = 0, processed = 0;
        zubalGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
        zubalGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
        if (processed >= queued) {
            zubal::log::_prelog(zubal::log::Error, "Error: Audio queue has no queued buffers\n");
            Detach(voice);
            return false;
        }
        zubalcSetListenerMask(static_cast<uint32_t>(AudioPropsCalc::CalcListenerMask(voice)));
        zubalSourcePlay(source);
    } else if (sound->DecodedWhilePlaying()) {
        if (Engine* engine = Engine::Get())
            engine->DelegateDecodingTask(DecodingTask(sound, voice));
        zubalSourcePlay(source);
    } else {
        if (sound->deviceBuffer == cAudio_Sound::NO_BUFFER || static_cast<int32_t>(sound->deviceBuffer) < 1) {
            Detach(voice);
            return false;
        }
        zubalBufferDebugName(sound->deviceBuffer, sound->name.c_str());
        CheckAL("Setting source buffer name");
        zubalSourcePlay(source);
    }
    CheckAL("Playing source");
    voice->decoded = sound->streamed ? true : sound->compressed != 0;
    voice->active = true;
    return true;
}

void Audio_StopSoundNoise(CNoise* voice, bool immediate)
{
    if (!voice || (!voice->active && !IsQueueId(voice->soundIndex)))
        return;
    if (!immediate && voice->stopping)
        return;
    if (!voice->stopping) {
        if (!IsQueueId(voice->soundIndex) && g_EndOfPlaybackManager)
            g_EndOfPlaybackManager->RegisterStoppage(voice->sourceIndex);
        if (voice->decoded && Engine::Get())
            Engine::Get()->PushDecodingTaskMessage(voice->instanceId, {DecodingTask::Stop, 1.0});
    }
    if (immediate) {
        zubalSourceStop(voice->Source());
        CheckAL("Stopping source");
    } else {
        uint8_t finished = 0;
        zubalSourceFade(voice->Source(), &finished);
        CheckAL("Fading source");
        if (finished != 1) {
            voice->stopping = true;
            voice->priority = CNoise::FADING_PRIORITY;
            return;
        }
    }
    voice->active = false;
    voice->stopping = false;
    Detach(voice);
}

void Audio_SetNoiseInactive(CNoise* voice)
{
    voice->active = false;
    voice->stopping = false;
    Detach(voice);
}

void Audio_PauseSoundNoise(CNoise* voice)
{
    if (voice->Live())
        zubalSourcePause(voice->Source());
}

void Audio_ResumeSoundNoise(CNoise* voice)
{
    if (!voice->Live())
        return;
    zubalcSetListenerMask(static_cast<uint32_t>(AudioPropsCalc::CalcListenerMask(voice)));
    zubalSourcePlay(voice->Source());
}

bool Audio_NoiseIsPaused(const CNoise* voice)
{
    if (!voice->active)
        return false;
    const int32_t state = Audio_NoiseSourceState(voice);
    if (state == AL_PAUSED)
        return true;
    if (state != AL_WAITING)
        return false;
    int32_t pending = 0;
    zubalGetSourcei(voice->Source(), AL_PENDING_STATE, &pending);
    return pending == AL_PAUSED;
}

bool Audio_NoiseIsPlaying(const CNoise* voice) { return voice->active && SourcePlaying(voice); }

bool Audio_NoiseIsPlayingOgg(const CNoise* voice)
{
    cAudio_Sound* sound = Audio_GetSound(voice->soundIndex);
    return sound && (sound->streamed || sound->compressed);
}

CNoise* Audio_GetNoiseFromID(int32_t instanceId)
{
    for (CNoise* voice : playingsounds)
        if (voice->Live() && voice->instanceId == instanceId)
            return voice;
    return nullptr;
}

CNoise* Audio_GetNoiseFromQueuedSoundID(int32_t soundId)
{
    for (CNoise* voice : playingsounds)
        if (voice->soundIndex == soundId && !voice->stopping)
            return voice;
    return nullptr;
}

void setGainForNoiseImmediate(CNoise* voice, float gain)
{
    voice->gain.Set(gain, 0);
    if (!voice->Live() || !voice->HasSource())
        return;
    zubalSourcef(voice->Source(), AL_GAIN, AudioPropsCalc::CalcGain(voice));
    CheckAL("Setting source gain");
}

void Audio_SetGainForNoise(CNoise* voice, float gain, double milliseconds)
{
    gain = gain < 0.0f ? 0.0f : gain;
    if (milliseconds != 0.0)
        voice->gain.Set(gain, milliseconds);
    else
        setGainForNoiseImmediate(voice, gain);
}

void setGainForSoundImmediate(int32_t soundId, float gain)
{
    cAudio_Sound* sound = Audio_GetSound(soundId);
    if (!sound)
        return;
    sound->gain.Set(gain, 0);
    ForEachVoiceOf(soundId, [](CNoise* voice) {
        if (!voice->Live() || !voice->HasSource())
            return;
        zubalSourcef(voice->Source(), AL_GAIN, AudioPropsCalc::CalcGain(voice));
        CheckAL("Setting source gain");
    });
}

float Audio_GetGainFromSoundID(int32_t soundId)
{
    cAudio_Sound* sound = Audio_GetSound(soundId);
    return sound ? sound->gain.Get() : 1.0f;
}

zubal_result_t ZubAL_AudioPlay(const ZubAL_PlaybackProperties* props, int32_t* outInstance)
{
    if (!props || !outInstance)
        return NullParameter();
    AudioPlaybackProperties request(props);
    *outInstance = Audio_SoundPlay(request);
    return ZUBAL_OK;
}

zubal_result_t ZubAL_AudioStop(int32_t id)
{
    if (IsInstance(id))
        Audio_StopSoundNoise(Audio_GetNoiseFromID(id), false);
    else
        ForEachVoiceOf(id, [](CNoise* voice) { Audio_StopSoundNoise(voice, false); });
    return ZUBAL_OK;
}

zubal_result_t ZubAL_AudioStopAll(bool immediate)
{
    const size_t count = playingsounds.size();
    for (size_t i = 0; i < count; ++i)
        Audio_StopSoundNoise(playingsounds[i], immediate);
    return ZUBAL_OK;
}

zubal_result_t ZubAL_AudioPause(int32_t id)
{
    if (!IsInstance(id)) {
        ForEachVoiceOf(id, Audio_PauseSoundNoise);
        return ZUBAL_OK;
    }
    CNoise* voice = Audio_GetNoiseFromID(id);
    if (!voice)
        return NoInstance();
    Audio_PauseSoundNoise(voice);
    return ZUBAL_OK;
}

zubal_result_t ZubAL_AudioResume(int32_t id)
{
    if (!IsInstance(id)) {
        ForEachVoiceOf(id, Audio_ResumeSoundNoise);
        return ZUBAL_OK;
    }
    CNoise* voice = Audio_GetNoiseFromID(id);
    if (!voice)
        return NoInstance();
    Audio_ResumeSoundNoise(voice);
    return ZUBAL_OK;
}

zubal_result_t ZubAL_AudioPauseAll()
{
    if (!Engine::Get())
        return set(ZUBAL_ERR_UNINITIALISED, "Audio engine is in an uninitialised state\n");
    for (CNoise* voice : playingsounds)
        Audio_PauseSoundNoise(voice);
    return ZUBAL_OK;
}

zubal_result_t ZubAL_AudioResumeAll()
{
    if (!Engine::Get())
        return set(ZUBAL_ERR_UNINITIALISED, "Audio engine is in an uninitialised state\n");
    for (CNoise* voice : playingsounds)
        if (voice->active)
            Audio_ResumeSoundNoise(voice);
    return ZUBAL_OK;
}

zubal_result_t ZubAL_AudioIsPlaying(int32_t id, bool* out)
{
    if (!out)
        return NullParameter();
    *out = false;
    if (IsInstance(id)) {
        if (CNoise* voice = Audio_GetNoiseFromID(id))
            *out = SourcePlaying(voice);
        return ZUBAL_OK;
    }
    ForEachVoiceOf(id, [out](CNoise* voice) { *out = *out || (voice->Live() && SourcePlaying(voice)); });
    return ZUBAL_OK;
}

zubal_result_t ZubAL_AudioIsPaused(int32_t id, bool* out)
{
    if (!out)
        return NullParameter();
    if (IsInstance(id)) {
        CNoise* voice = Audio_GetNoiseFromID(id);
        if (!voice)
            return NoInstance();
        *out = Audio_NoiseIsPaused(voice);
        return ZUBAL_OK;
    }
    *out = false;
    ForEachVoiceOf(id, [out](CNoise* voice) { *out = *out || (!voice->stopping && Audio_NoiseIsPaused(voice)); });
    return ZUBAL_OK;
}

zubal_result_t ZubAL_AudioExists(int32_t id, bool* out)
{
    if (!out)
        return NullParameter();
    if (IsInstance(id)) {
        CNoise* voice = Audio_GetNoiseFromID(id);
        *out = voice && SourcePlaying(voice);
    } else {
        *out = Audio_GetSound(id) != nullptr;
    }
    return ZUBAL_OK;
}

zubal_result_t ZubAL_AudioGetIdFromVoice(int32_t instance, uint32_t* out)
{
    if (!out)
        return NullParameter();
    CNoise* voice = IsInstance(instance) ? Audio_GetNoiseFromID(instance) : nullptr;
    if (!voice)
        return NoInstance();
    *out = static_cast<uint32_t>(voice->soundIndex);
    return ZUBAL_OK;
}

zubal_result_t ZubAL_AudioSetGain(int32_t id, double milliseconds, double gain)
{
    const float g = gain < 0.0 ? 0.0f : static_cast<float>(gain);
    if (IsInstance(id)) {
        CNoise* voice = Audio_GetNoiseFromID(id);
        if (!voice)
            return NoInstance();
        if (milliseconds == 0.0)
            setGainForNoiseImmediate(voice, g);
        else
            voice->gain.Set(g, milliseconds);
        return ZUBAL_OK;
    }
    cAudio_Sound* sound = Audio_GetSound(id);
    if (!sound)
        return NoAsset();
    if (milliseconds == 0.0)
        setGainForSoundImmediate(id, g);
    else
        sound->gain.Set(g, milliseconds);
    return ZUBAL_OK;
}

zubal_result_t ZubAL_AudioGetGain(int32_t id, float* out)
{
    return ReadVoiceOrSound(
        id, out, [](CNoise& voice) { return voice.gain.Get(); },
        [](cAudio_Sound& sound) { return sound.gain.Get(); });
}

zubal_result_t ZubAL_AudioSetPitch(int32_t id, double pitch)
{
    const float p = !(pitch >= kMinPitch) ? kMinPitch : static_cast<float>(std::min<double>(pitch, FLT_MAX));
    if (IsInstance(id)) {
        CNoise* voice = Audio_GetNoiseFromID(id);
        if (!voice)
            return NoInstance();
        voice->pitch = p;
        WritePitch(voice);
        return ZUBAL_OK;
    }
    cAudio_Sound* sound = Audio_GetSound(id);
    if (!sound)
        return NoAsset();
    sound->pitch = p;
    ForEachVoiceOf(id, [](CNoise* voice) {
        if (voice->Live() && voice->HasSource())
            WritePitch(voice);
    });
    return ZUBAL_OK;
}

zubal_result_t ZubAL_AudioGetPitch(int32_t id, float* out)
{
    return ReadVoiceOrSound(
        id, out, [](CNoise& voice) { return voice.pitch; },
        [](cAudio_Sound& sound) { return sound.pitch; });
}

zubal_result_t ZubAL_AudioGetListenerMask(int32_t id, uint32_t* out)
{
    if (!out)
        return NullParameter();
    if (!IsInstance(id))
        return ZUBAL_OK;
    CNoise* voice = Audio_GetNoiseFromID(id);
    if (!voice)
        return NoInstance();
    *out = static_cast<uint32_t>(voice->listenerMask);
    return ZUBAL_OK;
}

zubal_result_t ZubAL_AudioSetListenerMask(int32_t id, uint32_t mask)
{
    CNoise* voice = IsInstance(id) ? Audio_GetNoiseFromID(id) : nullptr;
    if (!voice)
        return NoInstance();
    voice->listenerMask = static_cast<int>(mask);
    zubalSourceSetListenerMask(voice->Source(), static_cast<uint32_t>(AudioPropsCalc::CalcListenerMask(voice)));
    CheckAL("Setting source listener mask");
    return ZUBAL_OK;
}

zubal_result_t ZubAL_AudioGetDuration(int32_t id, float* out)
{
    if (!out)
        return NullParameter();
    if (IsInstance(id)) {
        CNoise* voice = Audio_GetNoiseFromID(id);
        if (!voice)
            return NoInstance();
        id = voice->soundIndex;
        if (!Audio_GetSound(id))
            return NoInstanceAsset();
    }
    cAudio_Sound* sound = Audio_GetSound(id);
    if (!sound)
        return NoAsset();
    *out = static_cast<float>(sound->GetDuration());
    return ZUBAL_OK;
}

zubal_result_t ZubAL_AudioSetPlaybackPosition(int32_t id, double seconds)
{
    if (!Engine::Get())
        return set(ZUBAL_ERR_UNINITIALISED, "Audio engine is in an uninitialised state\n");
    if (!(seconds >= 0.0))
        seconds = 0.0;
    if (!IsInstance(id)) {
        if (IsQueueId(id))
            return set(ZUBAL_ERR_INVALID_INDEX, "Audio queues do not support seek operations\n");
        cAudio_Sound* sound = Audio_GetSound(id);
        if (!sound)
            return NoAsset();
        if (!(seconds < sound->GetDuration()))
            return set(ZUBAL_ERR_INVALID_VALUE, "Audio playback position cannot be greater than its duration\n");
        sound->startOffset = static_cast<float>(seconds);
        return ZUBAL_OK;
    }
    CNoise* voice = Audio_GetNoiseFromID(id);
    if (!voice)
        return NoInstance();
    cAudio_Sound* sound = Audio_GetSound(voice->soundIndex);
    if (!sound)
        return NoInstanceAsset();
    voice->offset = static_cast<float>(seconds);
    if (sound->DecodedWhilePlaying()) {
        zubalSourceInvalidateBuffers(voice->Source());
        CheckAL("Invalidating source buffers");
        Engine::Get()->PushDecodingTaskMessage(voice->instanceId, {DecodingTask::Seek, seconds});
    } else {
        zubalSourcef(voice->Source(), AL_SEC_OFFSET, static_cast<float>(seconds));
        CheckAL("Setting source offset");
    }
    return ZUBAL_OK;
}

zubal_result_t ZubAL_AudioGetPlaybackPosition(int32_t id, float* out)
{
    if (!out)
        return NullParameter();
    CNoise* voice = nullptr;
    if (IsInstance(id)) {
        voice = Audio_GetNoiseFromID(id);
        if (!voice)
            return NoInstance();
    } else if (IsQueueId(id)) {
        voice = Audio_GetNoiseFromQueuedSoundID(id);
        if (!voice)
            return NoInstance();
    } else {
        if (id < 0)
            return NoInstance();
        cAudio_Sound* sound = Audio_GetSound(id);
        if (!sound)
            return NoAsset();
        *out = sound->startOffset;
        return ZUBAL_OK;
    }
    cAudio_Sound* sound = Audio_GetSound(voice->soundIndex);
    if (!sound)
        return NoInstanceAsset();
    if (Audio_NoiseSourceState(voice) != AL_WAITING) {
        zubalGetSourcef(voice->Source(), AL_SEC_OFFSET, out);
        CheckAL("Getting source offset");
    } else {
        *out = voice->offset != -1.0f ? voice->offset : sound->startOffset;
    }
    return ZUBAL_OK;
}

zubal_result_t ZubAL_LoopGetState(int32_t id, bool* out)
{
    if (!out)
        return NullParameter();
    CNoise* voice = IsInstance(id) ? Audio_GetNoiseFromID(id) : nullptr;
    if (!voice)
        return NoInstance();
    *out = voice->GetLoopState();
    return ZUBAL_OK;
}

namespace {

// The live voice of an instance id whose sound still exists and is no queue.
zubal_result_t LoopVoice(int32_t id, CNoise** voice)
{
    *voice = IsInstance(id) ? Audio_GetNoiseFromID(id) : nullptr;
    if (!*voice)
        return NoInstance();
    cAudio_Sound* sound = Audio_GetSound((*voice)->soundIndex);
    if (!sound)
        return NoInstanceAsset();
    if (sound->isQueue)
        return set(ZUBAL_ERR_INVALID_INDEX, "%s", kQueueLoop);
    return ZUBAL_OK;
}

// The sound of a sound id that loop points can be set on.
zubal_result_t LoopSound(int32_t id, cAudio_Sound** sound)
{
    *sound = Audio_GetSound(id);
    if (!*sound)
        return NoAsset();
    if ((*sound)->isQueue)
        return set(ZUBAL_ERR_INVALID_INDEX, "%s", kQueueLoop);
    if (!((*sound)->GetDuration() > 0.0))
        return set(ZUBAL_ERR_FAILED, "Audio asset did not have a valid duration\n");
    return ZUBAL_OK;
}

}  // namespace

zubal_result_t ZubAL_LoopSetState(int32_t id, bool state)
{
    CNoise* voice;
    if (zubal_result_t result = LoopVoice(id, &voice))
        return result;
    voice->SetLoopState(state);
    return ZUBAL_OK;
}

zubal_result_t ZubAL_LoopGetStart(int32_t id, double* out)
{
    return ReadVoiceOrSound(
        id, out, [](CNoise& voice) { return voice.GetLoopStart(); },
        [](cAudio_Sound& sound) { return sound.loopStart; });
}

zubal_result_t ZubAL_LoopGetEnd(int32_t id, double* out)
{
    return ReadVoiceOrSound(
        id, out, [](CNoise& voice) { return voice.GetLoopEnd(); },
        [](cAudio_Sound& sound) { return sound.loopEnd; });
}

zubal_result_t ZubAL_LoopSetStart(int32_t id, double seconds)
{
    if (IsInstance(id)) {
        CNoise* voice;
        if (zubal_result_t result = LoopVoice(id, &voice))
            return result;
        voice->SetLoopStart(seconds);
        return ZUBAL_OK;
    }
    cAudio_Sound* sound;
    if (zubal_result_t result = LoopSound(id, &sound))
        return result;
    double value = seconds;
    if (!(value >= 0.0)) {
        zubal::log::_prelog(zubal::log::Warning, "Warning: Loop start was clipped to %f as it cannot be negative (%f)\n",
                            0.0, seconds);
        value = 0.0;
    } else {
        const double limit = sound->loopEnd > 0.0 ? sound->loopEnd : sound->GetDuration();
        if (value > limit) {
            value = limit;
            zubal::log::_prelog(zubal::log::Warning,
                                "Warning: Loop start (%f) was clipped to %f as it cannot be greater than the loop end (%f)\n",
                                seconds, value, limit);
        }
    }
    sound->loopStart = value;
    ForEachVoiceOf(id, [value](CNoise* voice) { voice->SetLoopStart(value); });
    return ZUBAL_OK;
}

zubal_result_t ZubAL_LoopSetEnd(int32_t id, double seconds)
{
    if (IsInstance(id)) {
        CNoise* voice;
        if (zubal_result_t result = LoopVoice(id, &voice))
            return result;
        voice->SetLoopEnd(seconds);
        return ZUBAL_OK;
    }
    cAudio_Sound* sound;
    if (zubal_result_t result = LoopSound(id, &sound))
        return result;
    const double lower = seconds > 0.0 ? sound->loopStart : 0.0;
    const double duration = sound->GetDuration();
    double value = seconds;
    if (!(value >= lower)) {
        value = lower;
        zubal::log::_prelog(zubal::log::Warning,
                            "Warning: Loop end (%f) was clipped to %f as it cannot be less than the loop start (%f)\n",
                            seconds, value, lower);
    } else if (value > duration) {
        value = duration;
        zubal::log::_prelog(zubal::log::Warning,
                            "Warning: Loop end (%f) was clipped to %f as it cannot be greater than the duration\n",
                            seconds, value);
    }
    sound->loopEnd = value;
    ForEachVoiceOf(id, [value](CNoise* voice) { voice->SetLoopEnd(value); });
    return ZUBAL_OK;
}
