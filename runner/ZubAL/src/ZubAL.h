// The audio library's interface: life cycle, sound records and sound
// instances. Every function returns a result code and leaves an error text
// (ZubAL_GetErrorMsg) when it fails; out-arguments come last.
#pragma once

#include <cstdint>

#include "ZubAL/src/zubal_error.h"
#include "ZubAL/src/zubal_hooks.h"

struct ALCdevice_struct;
struct ZubAL_DeviceProps;

constexpr int32_t BASE_SOUND_INDEX = 400000;

struct ZubAL_Asset {
    const char* name;
    const char* filePath;
    int32_t kind;
    float gain;
    uint32_t groupId;
    uint32_t dataIndex;
    float duration;
};

struct ZubAL_PlaybackProperties {
    int32_t placement = 0;
    int32_t sound = -1;
    double priority = 0.0;
    bool loop = false;
    double gain = 1.0;
    double offset = -1.0;
    double pitch = 1.0;
    uint32_t listenerMask = 1;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float falloffRef = 0.0f;
    float falloffMax = 0.0f;
    float falloffFactor = 1.0f;
    int32_t emitter = -1;
};

struct ZubAL_EndOfPlaybackEvent {
    int32_t instanceId;
    int32_t soundId;
    uint8_t wasStopped;
};

// Output device ZubAL_Init and device changes open: null for the platform's
// output, "null" for the silent device, "pull" for the pull device.
void ZubAL_SetOutputDeviceName(const char* name);

zubal_result_t ZubAL_Init();
zubal_result_t ZubAL_Quit();
void ZubAL_ReInit();
zubal_result_t ZubAL_Suspend();
zubal_result_t ZubAL_Unsuspend();
zubal_result_t ZubAL_DevicePause();
zubal_result_t ZubAL_DeviceResume();
zubal_result_t ZubAL_EngineIsAvailable(bool* out);
zubal_result_t ZubAL_DeviceGetSampleRate(int32_t* out);
int32_t ZubAL_DeviceGetNumChannels();
ALCdevice_struct* ZubAL_DeviceGetPtr();
const char* Audio_GetDeviceName();
zubal_result_t ZubAL_Tick();
zubal_result_t ZubAL_SubTick();
zubal_result_t ZubAL_PopEndOfPlaybackEvent(ZubAL_EndOfPlaybackEvent* out);

zubal_result_t ZubAL_EngineSetNumVoices(int32_t count);
zubal_result_t ZubAL_EngineSetFalloffModel(int32_t model);
zubal_result_t ZubAL_EngineSetDebugMode(bool on);
zubal_result_t ZubAL_EngineGetNumSources(int32_t* out);

zubal_result_t ZubAL_AudioCreate(const ZubAL_Asset* asset, int32_t* outId);
zubal_result_t ZubAL_AudioFree(int32_t id);
zubal_result_t ZubAL_WADLoadAssetAudioData(int32_t groupId, int32_t dataIndex, const uint8_t* data);
zubal_result_t ZubAL_AudioGetIdFromName(const char* name, int32_t* out);
zubal_result_t ZubAL_AudioGetName(int32_t id, const char** out);
zubal_result_t ZubAL_AudioGetFilepath(int32_t id, const char** out);
zubal_result_t ZubAL_AudioGetType(int32_t id, uint32_t* out);
zubal_result_t ZubAL_AudioGetGroupId(int32_t id, uint32_t* out);
zubal_result_t ZubAL_AudioGetCount(int32_t* out);
zubal_result_t ZubAL_AudioGetIds(int32_t* out);

zubal_result_t ZubAL_AudioPlay(const ZubAL_PlaybackProperties* props, int32_t* outInstance);
zubal_result_t ZubAL_AudioStop(int32_t id);
zubal_result_t ZubAL_AudioStopAll(bool immediate);
zubal_result_t ZubAL_AudioPause(int32_t id);
zubal_result_t ZubAL_AudioResume(int32_t id);
zubal_result_t ZubAL_AudioPauseAll();
zubal_result_t ZubAL_AudioResumeAll();
zubal_result_t ZubAL_AudioIsPlaying(int32_t id, bool* out);
zubal_result_t ZubAL_AudioIsPaused(int32_t id, bool* out);
zubal_result_t ZubAL_AudioExists(int32_t id, bool* out);
zubal_result_t ZubAL_AudioGetIdFromVoice(int32_t instance, uint32_t* out);
zubal_result_t ZubAL_AudioSetGain(int32_t id, double milliseconds, double gain);
zubal_result_t ZubAL_AudioGetGain(int32_t id, float* out);
zubal_result_t ZubAL_AudioSetPitch(int32_t id, double pitch);
zubal_result_t ZubAL_AudioGetPitch(int32_t id, float* out);
zubal_result_t ZubAL_AudioGetListenerMask(int32_t id, uint32_t* out);
zubal_result_t ZubAL_AudioSetListenerMask(int32_t id, uint32_t mask);
zubal_result_t ZubAL_AudioGetDuration(int32_t id, float* out);
zubal_result_t ZubAL_AudioSetPlaybackPosition(int32_t id, double seconds);
zubal_result_t ZubAL_AudioGetPlaybackPosition(int32_t id, float* out);
zubal_result_t ZubAL_LoopGetState(int32_t id, bool* out);
zubal_result_t ZubAL_LoopSetState(int32_t id, bool state);
zubal_result_t ZubAL_LoopGetStart(int32_t id, double* out);
zubal_result_t ZubAL_LoopGetEnd(int32_t id, double* out);
zubal_result_t ZubAL_LoopSetStart(int32_t id, double seconds);
zubal_result_t ZubAL_LoopSetEnd(int32_t id, double seconds);
