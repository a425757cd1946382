#include "ZubAL/src/Noise.h"

#include <algorithm>
#include <cmath>

#include "ZubAL/src/AudioMixer.h"
#include "ZubAL/src/Engine.h"
#include "ZubAL/src/Emitter.h"
#include "ZubAL/src/EndOfPlaybackManager.h"
#include "ZubAL/src/PlaybackProperties.h"
#include "ZubAL/src/Sound.h"
#include "ZubAL/src/Emitter.h"
#include "ZubAL/src/ZubOpenAL/zubal.h"

std::vector<CNoise*> playingsounds;
int32_t g_NoiseHandleIndex = BASE_SOUND_INDEX + 1;
float g_Audio_Max_Distance = 100000.0f;

namespace {

bool IsQueueId(int32_t id) { return id >= 200000 && id < 300000; }

double SoundDuration(int32_t soundIndex)
{
    cAudio_Sound* sound = Audio_GetSound(soundIndex);
    return sound ? sound->GetDuration() : -1.0;
}

// Hands a loop change of a decoded voice to its decoding task.
void TellTask(const CNoise* voice, int kind, double value)
{
    if (Engine* engine = Engine::Get())
        engine->PushDecodingTaskMessage(voice->instanceId, {kind, value});
}

void Warn(const char* format, double a, double b = 0, double c = 0)
{
    zubal::log::_prelog(zubal::log::Warning, format, a, b, c);
}

}  // namespace

CNoise::CNoise() : listenerMask(g_GlobalListenerMask) {}

bool CNoise::HasSource() const { return sourceIndex >= 0 && sourceIndex < g_AudioSourceCount && g_pAudioSources; }

uint32_t CNoise::Source() const { return HasSource() ? g_pAudioSources[sourceIndex] : 0; }

void CNoise::LoadProps(const AudioPlaybackProperties& props)
{
    stopping = false;
    instanceId = g_NoiseHandleIndex++;
    soundIndex = props.soundIndex;
    priority = props.priority;
    loop = props.loop && !(props.sound && props.sound->isQueue);
    gain.Set(props.gain, 0);
    offset = props.offset;
    pitch = props.pitch;
    listenerMask = props.listenerMask;
    emitter = props.emitter;
    loopStart = props.sound ? props.sound->loopStart : 0.0;
    loopEnd = props.sound ? props.sound->loopEnd : 0.0;
    if (props.type == 2 && emitter)
        emitter->AddNoiseToEmitter(this);
    ConfigureSource(props);
}

void CNoise::ConfigureSource(const AudioPlaybackProperties& props)
{
    const uint32_t source = Source();
    cAudio_Sound* sound = props.sound;
    if (sound && sound->DecodedWhilePlaying()) {
        zubalSourcei(source, AL_SOURCE_TYPE, AL_STREAMING);
        CheckAL("Setting source type");
        zubalSourcei(source, AL_LOOPING, 0);
        CheckAL("Setting source loop state");
        zubalSourcei(source, AL_BUFFER, 0);
        CheckAL("Setting source buffer");
        zubalSourcei(source, AL_REPORT_UNQUEUED, 0);
        CheckAL("Setting buffer notifications");
    } else if (sound && sound->isQueue) {
        zubalSourcei(source, AL_SOURCE_TYPE, AL_STREAMING);
        CheckAL("Setting source type");
        zubalSourcei(source, AL_REPORT_UNQUEUED, 1);
        CheckAL("Setting buffer notifications");
    } else {
        zubalSourcei(source, AL_SOURCE_TYPE, AL_STATIC);
        CheckAL("Setting source type");
        zubalSourcei(source, AL_BUFFER, sound ? static_cast<int32_t>(sound->deviceBuffer) : 0);
        CheckAL("Setting source buffer");
        zubalSourcef(source, AL_SEC_OFFSET, AudioPropsCalc::CalcOffset(this));
        CheckAL("Setting source offset");
        zubalSourcei(source, AL_LOOPING, props.loop ? 1 : 0);
        CheckAL("Setting source loop state");
        zubalSourced(source, AL_LOOP_START, loopStart);
        CheckAL("Setting source loop start");
        zubalSourced(source, AL_LOOP_END, loopEnd);
        CheckAL("Setting source loop end");
        zubalSourcei(source, AL_REPORT_UNQUEUED, 0);
        CheckAL("Setting buffer notifications");
    }
    zubalSourcef(source, AL_GAIN, AudioPropsCalc::CalcGain(this));
    CheckAL("Setting source gain");
    zubalSourcef(source, AL_PITCH, AudioPropsCalc::CalcPitch(this));
    CheckAL("Setting source pitch");
    zubalSourcePtr(source, AL_SOURCE_BUS, AudioPropsCalc::CalcBus(this));
    CheckAL("Setting source bus");
    zubalcSetListenerMask(static_cast<uint32_t>(AudioPropsCalc::CalcListenerMask(this)));

    const bool onEmitter = props.type == 2 && emitter;
    const bool placed = props.type == 1 || onEmitter;
    const float maxDistance = onEmitter ? emitter->falloffMax : props.type == 1 ? props.position.falloffMax
                                                                                 : g_Audio_Max_Distance;
    zubalSourcef(source, AL_MAX_DISTANCE, maxDistance);
    CheckAL("Setting source max distance");
    zubalSourcei(source, AL_SOURCE_RELATIVE, placed ? 0 : 1);
    CheckAL("Setting source relativity");
    if (onEmitter)
        zubalSource3f(source, AL_POSITION, emitter->position[0], emitter->position[1], emitter->position[2]);
    else if (placed)
        zubalSource3f(source, AL_POSITION, props.position.x, props.position.y, props.position.z);
    else
        zubalSource3f(source, AL_POSITION, 0, 0, 0);
    CheckAL("Setting source position");
    if (onEmitter)
        zubalSource3f(source, AL_VELOCITY, emitter->velocity[0], emitter->velocity[1], emitter->velocity[2]);
    else
        zubalSource3f(source, AL_VELOCITY, 0, 0, 0);
    CheckAL("Setting source velocity");
    if (!placed)
        return;
    zubalSourcef(source, AL_REFERENCE_DISTANCE, onEmitter ? emitter->falloffRef : props.position.falloffRef);
    CheckAL("Setting source reference distance");
    zubalSourcef(source, AL_ROLLOFF_FACTOR, onEmitter ? emitter->falloffFactor : props.position.falloffFactor);
    CheckAL("Setting source rolloff factor");
    zubalSourcei(source, AL_DISTANCE_MODEL, Audio_GetFallOffModel());
    CheckAL("Setting source distance model");
}

bool CNoise::GetLoopState() const { return Live() && HasSource() && loop; }
double CNoise::GetLoopStart() const { return Live() && HasSource() ? loopStart : 0.0; }
double CNoise::GetLoopEnd() const { return Live() && HasSource() ? loopEnd : 0.0; }

double CNoise::GetTrueLoopEnd() const
{
    if (!Live() || !HasSource())
        return 0.0;
    return loopEnd > 0.0 ? loopEnd : SoundDuration(soundIndex);
}

double CNoise::GetLoopLength() const { return Live() && HasSource() ? GetTrueLoopEnd() - loopStart : 0.0; }

void CNoise::SetLoopState(bool state)
{
    if (!Live() || !HasSource())
        return;
    loop = state;
    if (decoded) {
        TellTask(this, DecodingTask::LoopState, state ? 1.0 : 0.0);
        return;
    }
    zubalSourcei(Source(), AL_LOOPING, state ? 1 : 0);
    CheckAL("Setting source loop state");
}

void CNoise::SetLoopStart(double t)
{
    if (!Live() || !HasSource())
        return;
    double c = std::max(t, 0.0);
    if (!(c == t)) {
        Warn("Warning: Loop start was clipped to %f as it cannot be negative (%f)\n", 0.0, t);
        c = 0.0;
    } else {
        const double e = loopEnd > 0.0 ? loopEnd : SoundDuration(soundIndex);
        c = std::min(e, t);
        if (c != t)
            Warn("Warning: Loop start (%f) was clipped to %f as it cannot be greater than the loop end (%f)\n", t, c, e);
    }
    loopStart = c;
    if (decoded) {
        TellTask(this, DecodingTask::LoopStart, c);
        return;
    }
    zubalSourced(Source(), AL_LOOP_START, c);
    CheckAL("Setting source loop start");
}

void CNoise::SetLoopEnd(double t)
{
    if (!Live() || !HasSource())
        return;
    const double lower = t > 0.0 ? loopStart : 0.0;
    const double d = SoundDuration(soundIndex);
    double a = std::max(t, lower);
    if (a != t) {
        Warn("Warning: Loop end (%f) was clipped to %f as it cannot be less than the loop start (%f)\n", t, a, lower);
    } else {
        a = std::min(d, t);
        if (a != t)
            Warn("Warning: Loop end (%f) was clipped to %f as it cannot be greater than the duration\n", t, a);
    }
    loopEnd = a;
    if (decoded) {
        TellTask(this, DecodingTask::LoopEnd, a);
        return;
    }
    zubalSourced(Source(), AL_LOOP_END, a);
    CheckAL("Setting source loop end");
}

void Audio_CreateSources(int32_t count)
{
    g_pAudioSources = static_cast<uint32_t*>(zubal::malloc(sizeof(uint32_t) * std::max(count, 1)));
    g_AudioSourceCount = count;
    zubalGenSources(count, g_pAudioSources);
    CheckAL("Generating sources");
}

void Audio_DeleteSources()
{
    if (!g_pAudioSources)
        return;
    zubalDeleteSources(g_AudioSourceCount, g_pAudioSources);
    CheckAL("Deleting sources");
    zubal::free(g_pAudioSources);
    g_pAudioSources = nullptr;
    g_AudioSourceCount = 0;
}

void Audio_DestroyVoices()
{
    for (CNoise* voice : playingsounds)
        delete voice;
    playingsounds.clear();
}

int32_t Audio_NoiseSourceState(const CNoise* voice)
{
    int32_t state = 0;
    if (voice->HasSource())
        zubalGetSourcei(voice->Source(), AL_SOURCE_STATE, &state);
    return state;
}

CNoise* Audio_GetSoundSourceToPlay(int32_t soundId, float priority)
{
    cAudio_Sound* sound = Audio_GetSound(soundId);
    if (!sound)
        return nullptr;
    const bool streamedRequest = sound->streamed ? true : sound->compressed == 1;
    if (sound->isQueue) {
        for (CNoise* voice : playingsounds) {
            if (voice->soundIndex != soundId || voice->stopping)
                continue;
            if (!voice->active)
                return voice;
            const int32_t state = Audio_NoiseSourceState(voice);
            if (state == AL_PLAYING || state == AL_PAUSED || state == AL_WAITING) {
                zubal::log::_prelog(zubal::log::Error, "Error: Can only play one instance of each audio queue\n");
                return nullptr;
            }
            return voice;
        }
    }
    const size_t present = playingsounds.size();
    for (size_t i = 0; i < present; ++i) {
        CNoise* voice = playingsounds[i];
        if (IsQueueId(voice->soundIndex) && voice->HasSource()) {
            int32_t queued = 0;
            zubalGetSourcei(voice->Source(), AL_BUFFERS_QUEUED, &queued);
            CheckAL("Getting buffers queued");
            if (queued > 0)
                continue;
        }
        if (!voice->active && !voice->stopping)
            return voice;
    }
    if (playingsounds.size() < static_cast<size_t>(g_AudioSourceCount)) {
        auto* voice = new CNoise;
        voice->sourceIndex = static_cast<int>(playingsounds.size());
        playingsounds.push_back(voice);
        return voice;
    }
    CNoise* victim = nullptr;
    for (CNoise* voice : playingsounds) {
        if (!streamedRequest && voice->decoded)
            continue;
        if (voice->priority < priority && (!victim || voice->priority < victim->priority))
            victim = voice;
    }
    if (victim)
        Audio_StopSoundNoise(victim, true);
    return victim;
}
