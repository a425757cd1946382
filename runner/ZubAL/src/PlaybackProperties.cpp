#include "ZubAL/src/PlaybackProperties.h"

#include <algorithm>
#include <cmath>

#include "ZubAL/src/AudioGroupMan.h"
#include "ZubAL/src/AudioMixer.h"
#include "ZubAL/src/Emitter.h"
#include "ZubAL/src/Noise.h"
#include "ZubAL/src/Sound.h"

AudioPlaybackProperties::AudioPlaybackProperties(int soundIndex) { Resolve(soundIndex, -1); }

AudioPlaybackProperties::AudioPlaybackProperties(int soundIndex, double priority, bool loop)
    : priority(static_cast<float>(priority)), loop(loop)
{
    Resolve(soundIndex, -1);
}

AudioPlaybackProperties::AudioPlaybackProperties(int emitterIndex, int soundIndex, bool loop, double priority)
    : type(2), priority(static_cast<float>(priority)), loop(loop)
{
    Resolve(soundIndex, emitterIndex);
}

AudioPlaybackProperties::AudioPlaybackProperties(int soundIndex, bool loop, double priority,
                                                 const AudioPosition& position)
    : type(1), position(position), priority(static_cast<float>(priority)), loop(loop)
{
    Resolve(soundIndex, -1);
}

AudioPlaybackProperties::AudioPlaybackProperties(const ZubAL_PlaybackProperties* record)
    : type(record->placement),
      position(record->x, record->y, record->z, record->falloffRef, record->falloffMax, record->falloffFactor),
      priority(static_cast<float>(record->priority)),
      loop(record->loop),
      gain(static_cast<float>(record->gain)),
      offset(static_cast<float>(record->offset)),
      pitch(static_cast<float>(record->pitch))
{
    Resolve(record->sound, record->emitter);
    listenerMask = static_cast<int>(record->listenerMask);
}

void AudioPlaybackProperties::Resolve(int sound_, int emitter_)
{
    soundIndex = sound_;
    sound = Audio_GetSound(sound_);
    emitterIndex = emitter_;
    emitter = GetEmitter(emitter_);
    listenerMask = emitter ? emitter->listenerMask : 1;
}

void AudioPlaybackProperties::Init(int soundIndex_, int emitterIndex_, double priority_, bool loop_)
{
    Resolve(soundIndex_, emitterIndex_);
    priority = static_cast<float>(priority_);
    loop = loop_;
    gain = 1.0f;
    offset = -1.0f;
    pitch = 1.0f;
}

bool AudioPlaybackProperties::Invalid() const
{
    if (!sound)
        return true;
    if (!g_AudioGroups.IsGroupLoaded(sound->groupId)) {
        const char* name = nullptr;
        ZubAL_AudioGetName(soundIndex, &name);
        zubal::log::_prelog(zubal::log::Error, "Error: Audio group for %s (%d) is not loaded\n", name ? name : "",
                            sound->groupId);
        return true;
    }
    if (type != 2)
        return false;
    if (!emitter) {
        zubal::log::_prelog(zubal::log::Error, "Error: No emitter found for index %d\n", emitterIndex);
        return true;
    }
    if (!emitter->active) {
        zubal::log::_prelog(zubal::log::Error, "Error: Emitter %d is inactive\n", emitterIndex);
        return true;
    }
    return false;
}

AudioPropsCalc::AssetProps AudioPropsCalc::GetAssetProps(int soundIndex)
{
    cAudio_Sound* asset = Audio_GetSound(soundIndex);
    if (!asset)
        return {nullptr, 1.0f, 0.0f, 1.0f};
    return {asset, asset->gain.Get(), asset->startOffset, asset->pitch};
}

AudioPropsCalc::EmitterProps AudioPropsCalc::GetEmitterProps(CEmitter* emitter)
{
    if (!emitter)
        return {nullptr, 1.0f, 1.0f, 1, g_pAudioMixer ? g_pAudioMixer->GetMainBus() : nullptr};
    return {emitter, emitter->gain.Get(), emitter->pitch, emitter->listenerMask, emitter->GetBus()};
}

AudioPropsCalc::GroupProps AudioPropsCalc::GetGroupProps(int soundIndex)
{
    cAudio_Sound* asset = Audio_GetSound(soundIndex);
    CAudioGroup* group = asset ? g_AudioGroups.GetGroup(asset->groupId) : nullptr;
    return {group, group ? group->gain.Get() : 1.0f};
}

float AudioPropsCalc::CalcGain(const CNoise* voice)
{
    float gain = voice->gain.Get();
    gain *= GetAssetProps(voice->soundIndex).gain;
    gain *= GetEmitterProps(voice->emitter).gain;
    gain *= GetGroupProps(voice->soundIndex).gain;
    return gain;
}

float AudioPropsCalc::CalcPitch(const CNoise* voice)
{
    float p = GetAssetProps(voice->soundIndex).pitch;
    p *= voice->pitch;
    p *= GetEmitterProps(voice->emitter).pitch;
    const float limit = voice->decoded ? 4.0f : 256.0f;
    const float result = std::isnan(p) ? 1.0f / 256.0f : std::min(std::max(p, 1.0f / 256.0f), limit);
    if (result != p) {
        zubal::log::_prelog(zubal::log::Warning, "Warning: Source pitch was clipped to %f\n", result);
        if (result == 4.0f && voice->decoded)
            zubal::log::_prelog(zubal::log::Note,
                                "Note: Compressed sounds have a lower pitch limit than uncompressed sounds\n");
    }
    return result;
}

float AudioPropsCalc::CalcOffset(const CNoise* voice)
{
    if (voice->offset != -1.0f)
        return voice->offset;
    return GetAssetProps(voice->soundIndex).offset;
}

AudioBus* AudioPropsCalc::CalcBus(const CNoise* voice) { return GetEmitterProps(voice->emitter).bus; }

int AudioPropsCalc::CalcListenerMask(const CNoise* voice) { return voice->listenerMask; }
