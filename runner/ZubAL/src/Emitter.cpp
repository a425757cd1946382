#include "ZubAL/src/Emitter.h"

#include "ZubAL/src/zubal_hooks.h"

#include <algorithm>

#include "ZubAL/src/AudioMixer.h"
#include "ZubAL/src/EndOfPlaybackManager.h"
#include "ZubAL/src/Noise.h"
#include "ZubAL/src/ZubOpenAL/zubal.h"

int g_GlobalListenerMask = 1;

CEmitter::CEmitter() { Reset(); }

void CEmitter::Reset()
{
    std::fill(std::begin(position), std::end(position), 0.0f);
    std::fill(std::begin(velocity), std::end(velocity), 0.0f);
    active = false;
    falloffRef = 100.0f;
    falloffMax = 100000.0f;
    falloffFactor = 1.0f;
    gain.Set(1.0f, 0);
    pitch = 1.0f;
    listenerMask = g_GlobalListenerMask;
    voices.clear();
    if (g_pAudioMixer)
        g_pAudioMixer->LinkEmitterToMainBus(this);
}

void CEmitter::AddNoiseToEmitter(CNoise* voice)
{
    auto slot = std::find_if(voices.begin(), voices.end(), [](CNoise* v) { return !v || !v->active; });
    if (slot != voices.end())
        *slot = voice;
    else
        voices.push_back(voice);
}

void CEmitter::RemoveNoiseFromEmitter(CNoise* voice)
{
    auto slot = std::find(voices.begin(), voices.end(), voice);
    if (slot == voices.end() || !voice)
        return;
    *slot = nullptr;
    voice->emitter = nullptr;
}

void CEmitter::SetBus(AudioBus* newBus)
{
    bus = newBus;
    for (CNoise* voice : voices)
        if (voice && voice->sourceIndex >= 0 && voice->sourceIndex < g_AudioSourceCount)
            zubalSourcePtr(g_pAudioSources[voice->sourceIndex], AL_SOURCE_BUS, newBus);
}

std::vector<CEmitter*> mEmitters;

CEmitter* GetEmitter(int id)
{
    if (id < 0 || static_cast<size_t>(id) >= mEmitters.size() || !mEmitters[id] || !mEmitters[id]->active)
        return nullptr;
    return mEmitters[id];
}

uint32_t g_falloffmodel = 0;

int32_t Audio_GetFallOffModel()
{
    static const int32_t kModels[] = {AL_NONE,
                                      AL_INVERSE_DISTANCE,
                                      AL_INVERSE_DISTANCE_CLAMPED,
                                      AL_LINEAR_DISTANCE,
                                      AL_LINEAR_DISTANCE_CLAMPED,
                                      AL_EXPONENT_DISTANCE,
                                      AL_EXPONENT_DISTANCE_CLAMPED,
                                      AL_INVERSE_DISTANCE_CLAMPED_FADE,
                                      AL_EXPONENT_DISTANCE_CLAMPED_FADE};
    if (g_falloffmodel >= 9) {
        zubal::log::_prelog(zubal::log::Error, "Audio falloff is an unknown model\n");
        return -1;
    }
    return kModels[g_falloffmodel];
}
