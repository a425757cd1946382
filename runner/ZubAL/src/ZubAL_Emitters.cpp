#include "ZubAL/src/ZubAL_Emitters.h"

#include <algorithm>

#include "ZubAL/src/AudioMixer.h"
#include "ZubAL/src/Emitter.h"
#include "ZubAL/src/Noise.h"
#include "ZubAL/src/PlaybackProperties.h"
#include "ZubAL/src/ZubOpenAL/zubal.h"

using zubal::error::set;

namespace {

const char* const kNull = "A given parameter was nullptr\n";

zubal_result_t NoEmitter() { return set(ZUBAL_ERR_INVALID_INDEX, "Index did not map to an existing audio emitter\n"); }

// Runs apply on every live voice of the emitter that has a source.
template <typename Apply>
void ForEachSourcedVoice(CEmitter* emitter, Apply apply)
{
    for (CNoise* voice : emitter->voices)
        if (voice && voice->Live() && voice->HasSource())
            apply(voice);
}

}  // namespace

zubal_result_t ZubAL_EmitterCreate(int32_t* outId)
{
    if (!outId)
        return set(ZUBAL_ERR_NULL_PARAMETER, "%s", kNull);
    auto slot = std::find_if(mEmitters.begin(), mEmitters.end(), [](CEmitter* e) { return e && !e->active; });
    CEmitter* emitter = nullptr;
    if (slot != mEmitters.end()) {
        emitter = *slot;
        emitter->Reset();
    } else {
        emitter = new CEmitter;
        slot = mEmitters.insert(mEmitters.end(), emitter);
    }
    emitter->active = true;
    *outId = static_cast<int32_t>(slot - mEmitters.begin());
    return ZUBAL_OK;
}

zubal_result_t ZubAL_EmitterFree(int32_t id)
{
    CEmitter* emitter = GetEmitter(id);
    if (!emitter)
        return NoEmitter();
    ForEachSourcedVoice(emitter, [](CNoise* voice) { Audio_StopSoundNoise(voice, true); });
    if (g_pAudioMixer)
        g_pAudioMixer->LinkEmitterToMainBus(emitter);
    emitter->active = false;
    return ZUBAL_OK;
}

zubal_result_t ZubAL_EmitterExists(int32_t id, bool* out)
{
    if (!out)
        return set(ZUBAL_ERR_NULL_PARAMETER, "%s", kNull);
    *out = GetEmitter(id) != nullptr;
    return ZUBAL_OK;
}

zubal_result_t ZubAL_EmitterSetPosition(int32_t id, float x, float y, float z)
{
    CEmitter* emitter = GetEmitter(id);
    if (!emitter)
        return NoEmitter();
    emitter->position[0] = x, emitter->position[1] = y, emitter->position[2] = z;
    return ZUBAL_OK;
}

zubal_result_t ZubAL_EmitterGetPosition(int32_t id, float* out)
{
    const CEmitter* emitter = GetEmitter(id);
    if (!emitter)
        return NoEmitter();
    std::copy(std::begin(emitter->position), std::end(emitter->position), out);
    return ZUBAL_OK;
}

zubal_result_t ZubAL_EmitterSetVelocity(int32_t id, float x, float y, float z)
{
    CEmitter* emitter = GetEmitter(id);
    if (!emitter)
        return NoEmitter();
    emitter->velocity[0] = x, emitter->velocity[1] = y, emitter->velocity[2] = z;
    return ZUBAL_OK;
}

zubal_result_t ZubAL_EmitterGetVelocity(int32_t id, float* out)
{
    const CEmitter* emitter = GetEmitter(id);
    if (!emitter)
        return NoEmitter();
    std::copy(std::begin(emitter->velocity), std::end(emitter->velocity), out);
    return ZUBAL_OK;
}

zubal_result_t ZubAL_EmitterSetFalloff(int32_t id, float reference, float maximum, float factor)
{
    CEmitter* emitter = GetEmitter(id);
    if (!emitter)
        return NoEmitter();
    emitter->falloffRef = reference;
    emitter->falloffMax = maximum;
    emitter->falloffFactor = factor;
    ForEachSourcedVoice(emitter, [=](CNoise* voice) {
        zubalSourcef(voice->Source(), AL_REFERENCE_DISTANCE, reference);
        zubalSourcef(voice->Source(), AL_MAX_DISTANCE, maximum);
        zubalSourcef(voice->Source(), AL_ROLLOFF_FACTOR, factor);
    });
    return ZUBAL_OK;
}

zubal_result_t ZubAL_EmitterSetGain(int32_t id, double milliseconds, double gain)
{
    CEmitter* emitter = GetEmitter(id);
    if (!emitter)
        return NoEmitter();
    emitter->gain.Set(static_cast<float>(std::max(gain, 0.0)), std::max(milliseconds, 0.0));
    ForEachSourcedVoice(emitter,
                        [](CNoise* voice) { zubalSourcef(voice->Source(), AL_GAIN, AudioPropsCalc::CalcGain(voice)); });
    return ZUBAL_OK;
}

zubal_result_t ZubAL_EmitterGetGain(int32_t id, float* out)
{
    const CEmitter* emitter = GetEmitter(id);
    if (!emitter)
        return NoEmitter();
    *out = emitter->gain.Get();
    return ZUBAL_OK;
}

zubal_result_t ZubAL_EmitterSetPitch(int32_t id, double pitch)
{
    CEmitter* emitter = GetEmitter(id);
    if (!emitter)
        return NoEmitter();
    emitter->pitch = pitch > 0.0 ? static_cast<float>(pitch) : 0.0f;
    ForEachSourcedVoice(
        emitter, [](CNoise* voice) { zubalSourcef(voice->Source(), AL_PITCH, AudioPropsCalc::CalcPitch(voice)); });
    return ZUBAL_OK;
}

zubal_result_t ZubAL_EmitterGetPitch(int32_t id, float* out)
{
    const CEmitter* emitter = GetEmitter(id);
    if (!emitter)
        return NoEmitter();
    *out = emitter->pitch;
    return ZUBAL_OK;
}

zubal_result_t ZubAL_EmitterSetListenerMask(int32_t id, uint32_t mask)
{
    CEmitter* emitter = GetEmitter(id);
    if (!emitter)
        return NoEmitter();
    emitter->listenerMask = static_cast<int>(mask);
    ForEachSourcedVoice(emitter, [mask](CNoise* voice) {
        voice->listenerMask = static_cast<int>(mask);
        zubalSourceSetListenerMask(voice->Source(), static_cast<uint32_t>(AudioPropsCalc::CalcListenerMask(voice)));
    });
    return ZUBAL_OK;
}

zubal_result_t ZubAL_EmitterGetListenerMask(int32_t id, uint32_t* out)
{
    if (!out)
        return set(ZUBAL_ERR_NULL_PARAMETER, "%s", kNull);
    const CEmitter* emitter = GetEmitter(id);
    if (!emitter)
        return NoEmitter();
    *out = static_cast<uint32_t>(emitter->listenerMask);
    return ZUBAL_OK;
}

zubal_result_t ZubAL_EngineGetNumEmitters(int32_t* outLastId, int32_t* outSize, int32_t* outActive)
{
    if (!outLastId || !outSize || !outActive)
        return set(ZUBAL_ERR_NULL_PARAMETER, "%s", kNull);
    int32_t last = -1;
    int32_t active = 0;
    for (size_t i = 0; i < mEmitters.size(); ++i) {
        if (mEmitters[i])
            last = static_cast<int32_t>(i);
        if (mEmitters[i] && mEmitters[i]->active)
            ++active;
    }
    *outLastId = last;
    *outSize = static_cast<int32_t>(mEmitters.size());
    *outActive = active;
    return ZUBAL_OK;
}
