#include <string>

#include "ZubAL/src/AudioGroupMan.h"
#include "ZubAL/src/AudioMixer.h"
#include "ZubAL/src/Emitter.h"
#include "ZubAL/src/Engine.h"
#include "ZubAL/src/EndOfPlaybackManager.h"
#include "ZubAL/src/Noise.h"
#include "ZubAL/src/PlaybackProperties.h"
#include "ZubAL/src/Sound.h"
#include "ZubAL/src/ZubAL.h"
#include "ZubAL/src/ZubOpenAL/ALInternal.h"

using zubal::error::set;

namespace {

std::string g_outputDeviceName;
bool g_outputDeviceNamed = false;

const char* OutputDeviceName() { return g_outputDeviceNamed ? g_outputDeviceName.c_str() : nullptr; }

zubal_result_t NoEngine() { return set(ZUBAL_ERR_UNINITIALISED, "Audio engine is in an uninitialised state\n"); }

ALCdevice_struct* CurrentDevice()
{
    ALCcontext_struct* context = zubalcGetCurrentContext();
    return context ? zubalcGetContextsDevice(context) : nullptr;
}

void PositionListener()
{
    const float origin[3] = {0, 0, 0};
    const float orientation[6] = {0, 0, 1, 0, 1, 0};
    zubalListenerfv(AL_POSITION, origin);
    zubalListenerfv(AL_ORIENTATION, orientation);
}

// Voices whose sources stopped become free.
void RetireStoppedVoices()
{
    for (CNoise* voice : playingsounds)
        if (voice->active && Audio_NoiseSourceState(voice) == AL_STOPPED)
            Audio_SetNoiseInactive(voice);
}

// Failed decoding tasks stop their voices; every finished task goes.
void CollectDecodingTasks(Engine* engine)
{
    if (!engine->GetDecodingThreadPool())
        return;
    for (DecodingTask& task : engine->GetDecodingThreadPool()->GetCompletedTasks()) {
        if (task.GetState() != DecodingTask::TaskFailed)
            continue;
        zubal::log::_prelog(zubal::log::Error, "Error: %s", task.GetError().c_str());
        for (CNoise* voice : playingsounds) {
            if (!voice->Live() || voice->instanceId != task.GetId())
                continue;
            if (g_EndOfPlaybackManager)
                g_EndOfPlaybackManager->RegisterStoppage(voice->sourceIndex);
            zubalSourceStop(voice->Source());
            CheckAL("Stopping source");
            Audio_SetNoiseInactive(voice);
            break;
        }
    }
}

void ApplyGains()
{
    for (CNoise* voice : playingsounds) {
        if (!voice->Live() || !voice->HasSource())
            continue;
        zubalSourcef(voice->Source(), AL_GAIN, AudioPropsCalc::CalcGain(voice));
        CheckAL("Setting source gain");
    }
}

void PlaceEmitterVoices()
{
    for (CEmitter* emitter : mEmitters) {
        if (!emitter || !emitter->active)
            continue;
        for (CNoise* voice : emitter->voices) {
            if (!voice || !voice->HasSource())
                continue;
            zubalSource3f(voice->Source(), AL_POSITION, emitter->position[0], emitter->position[1],
                          emitter->position[2]);
            CheckAL("Setting source position");
            zubalSource3f(voice->Source(), AL_VELOCITY, emitter->velocity[0], emitter->velocity[1],
                          emitter->velocity[2]);
            CheckAL("Setting source velocity");
        }
    }
}

}  // namespace

void ZubAL_SetOutputDeviceName(const char* name)
{
    g_outputDeviceNamed = name != nullptr;
    g_outputDeviceName = name ? name : "";
}

zubal_result_t ZubAL_Init()
{
    ALCdevice_struct* device = zubalcOpenDevice(OutputDeviceName());
    zubalcMakeContextCurrent(zubalcCreateContext(device, nullptr));
    Engine::Create();
    Engine::Get()->Init();
    if (!g_pAudioMixer)
        g_pAudioMixer = new AudioMixer;
    Audio_CreateSources(static_cast<int32_t>(Engine::Get()->GetVoiceCount()));
    zubalDistanceModel(AL_INVERSE_DISTANCE);
    CheckAL("Setting distance model");
    PositionListener();
    if (CAudioGroup* group = g_AudioGroups.GetGroup(0)) {
        for (cAudio_Sound* sound : group->sounds)
            sound->Prepare();
        group->state = AGRP_LOADED;
    }
    if (!g_EndOfPlaybackManager)
        g_EndOfPlaybackManager = new EndOfPlaybackManager;
    return ZUBAL_OK;
}

zubal_result_t ZubAL_Quit()
{
    const size_t voices = playingsounds.size();
    for (size_t i = 0; i < voices; ++i)
        Audio_StopSoundNoise(playingsounds[i], true);
    ALCcontext_struct* context = zubalcGetCurrentContext();
    if (ALCdevice_struct* device = CurrentDevice()) {
        zubalcCloseDevice(device);
        zubalcSetContextsDevice(context, nullptr);
    }
    if (Engine::Get())
        Audio_DeleteSources();
    if (Engine* engine = Engine::Get()) {
        engine->Deinit();
        Engine::Destroy();
    }
    for (CEmitter* emitter : mEmitters)
        delete emitter;
    mEmitters.clear();
    Audio_FreeAllSounds();
    if (context) {
        zubalcMakeContextCurrent(nullptr);
        zubalcDestroyContext(context);
    }
    g_AudioGroups.Clear();
    Audio_DestroyVoices();
    delete g_pAudioMixer;
    g_pAudioMixer = nullptr;
    delete g_EndOfPlaybackManager;
    g_EndOfPlaybackManager = nullptr;
    return ZUBAL_OK;
}

void ZubAL_ReInit()
{
    ALCcontext_struct* context = zubalcGetCurrentContext();
    ALCdevice_struct* device = CurrentDevice();
    if (!device)
        return;
    zubalcCloseDevice(device);
    zubalcSetContextsDevice(context, nullptr);
    zubalcSetContextsDevice(context, zubalcOpenDevice(OutputDeviceName()));
    if (g_pAudioMixer)
        g_pAudioMixer->DeviceUpdated(ZubAL_DeviceGetProps());
}

zubal_result_t ZubAL_Suspend()
{
    Engine* engine = Engine::Get();
    if (!engine)
        return NoEngine();
    engine->Suspend();
    return ZUBAL_OK;
}

zubal_result_t ZubAL_Unsuspend()
{
    Engine* engine = Engine::Get();
    if (!engine)
        return NoEngine();
    engine->Unsuspend();
    return ZUBAL_OK;
}

zubal_result_t ZubAL_DevicePause()
{
    alcPauseCurrentDevice();
    return ZUBAL_OK;
}

zubal_result_t ZubAL_DeviceResume()
{
    alcResumeCurrentDevice();
    return ZUBAL_OK;
}

zubal_result_t ZubAL_EngineIsAvailable(bool* out)
{
    if (!out)
        return set(ZUBAL_ERR_NULL_PARAMETER, "A given parameter was nullptr\n");
    *out = true;
    return ZUBAL_OK;
}

zubal_result_t ZubAL_DeviceGetSampleRate(int32_t* out)
{
    if (!out)
        return set(ZUBAL_ERR_NULL_PARAMETER, "A given parameter was nullptr\n");
    ALCdevice_struct* device = CurrentDevice();
    if (!device)
        return set(ZUBAL_ERR_UNINITIALISED, "Audio output device has not been initialised\n");
    *out = device->frequency;
    return ZUBAL_OK;
}

int32_t ZubAL_DeviceGetNumChannels()
{
    ALCdevice_struct* device = CurrentDevice();
    return device ? channelsFromFormat(device->format) : 0;
}

ZubAL_DeviceProps ZubAL_DeviceGetProps()
{
    ALCdevice_struct* device = CurrentDevice();
    if (!device)
        return {0, 0};
    return {device->frequency, channelsFromFormat(device->format)};
}

ALCdevice_struct* ZubAL_DeviceGetPtr() { return CurrentDevice(); }

const char* Audio_GetDeviceName() { return zubalcGetString(CurrentDevice(), ALC_DEVICE_SPECIFIER); }

zubal_result_t ZubAL_Tick()
{
    Engine* engine = Engine::Get();
    if (!engine)
        return NoEngine();
    if (engine->IsSuspended())
        return ZUBAL_OK;
    if (DeviceListener::DeviceWasUpdated())
        ZubAL_ReInit();
    if (g_EndOfPlaybackManager)
        g_EndOfPlaybackManager->ProcessQueue();
    RetireStoppedVoices();
    const int64_t now = zubal::now_ns();
    if (g_mixerTimestamp == 0)
        g_mixerTimestamp = now;
    g_audioTimestamp = now;
    g_AudioGroups.Update();
    CollectDecodingTasks(engine);
    TimeRampedParamLinear::UpdateAll();
    ApplyGains();
    PlaceEmitterVoices();
    return ZUBAL_OK;
}

zubal_result_t ZubAL_SubTick()
{
    Engine* engine = Engine::Get();
    if (!engine)
        return NoEngine();
    if (!engine->IsSuspended() && engine->GetDecodingThreadPool())
        engine->GetDecodingThreadPool()->TickAll();
    return ZUBAL_OK;
}

zubal_result_t ZubAL_PopEndOfPlaybackEvent(ZubAL_EndOfPlaybackEvent* out)
{
    if (!out)
        return set(ZUBAL_ERR_NULL_PARAMETER, "A given parameter was nullptr\n");
    if (!g_EndOfPlaybackManager)
        return ZUBAL_EMPTY;
    zubal::lock_guard lock(g_EndOfPlaybackManager->Mutex());
    auto& events = g_EndOfPlaybackManager->GetEventQueue();
    if (events.empty())
        return ZUBAL_EMPTY;
    const EndOfPlaybackData& event = events.front();
    *out = {event.GetVoiceHandle(), event.GetAssetIndex(), static_cast<uint8_t>(event.WasStopped() ? 1 : 0)};
    events.pop_front();
    return ZUBAL_OK;
}

zubal_result_t ZubAL_EngineSetNumVoices(int32_t count)
{
    Engine* engine = Engine::Get();
    if (!engine)
        return NoEngine();
    const int32_t n = count < 1 ? 0 : count;
    if (static_cast<uint64_t>(n) == engine->GetVoiceCount())
        return ZUBAL_OK;
    zubal::log::_prelog(zubal::log::Note, "Setting audio channel count to %d\n", n);
    const size_t voices = playingsounds.size();
    for (size_t i = 0; i < voices; ++i)
        Audio_StopSoundNoise(playingsounds[i], true);
    engine->SetVoiceCount(static_cast<uint64_t>(n));
    Audio_DeleteSources();
    Audio_DestroyVoices();
    if (g_EndOfPlaybackManager)
        g_EndOfPlaybackManager->Reset();
    Audio_CreateSources(n);
    return ZUBAL_OK;
}

zubal_result_t ZubAL_EngineGetNumSources(int32_t* out)
{
    if (!out)
        return set(ZUBAL_ERR_NULL_PARAMETER, "A given parameter was nullptr\n");
    ALCcontext_struct* context = zubalcGetCurrentContext();
    if (!context)
        return set(ZUBAL_ERR_UNINITIALISED, "Audio context has not been initialised\n");
    zubal::lock_guard lock(context->mutex);
    *out = static_cast<int32_t>(context->sourceList.size());
    return ZUBAL_OK;
}

zubal_result_t ZubAL_EngineSetFalloffModel(int32_t model)
{
    if (model < 0 || model > 8)
        return set(ZUBAL_ERR_INVALID_VALUE, "Value does not map to an audio falloff model\n");
    g_falloffmodel = static_cast<uint32_t>(model);
    zubalDistanceModel(Audio_GetFallOffModel());
    CheckAL("Setting distance model");
    return ZUBAL_OK;
}

zubal_result_t ZubAL_EngineSetDebugMode(bool on)
{
    Engine* engine = Engine::Get();
    if (!engine)
        return NoEngine();
    engine->SetDebugMode(on);
    return ZUBAL_OK;
}
