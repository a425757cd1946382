// Voices: a playing instance of a sound bound to one device-layer source,
// the voice list and its allocation, and the single-voice primitives.
#pragma once

#include <cstdint>
#include <vector>

#include "ZubAL/src/TimeRampedParam.h"

class CEmitter;
struct AudioPlaybackProperties;
struct cAudio_Sound;

struct CNoise {
    static constexpr float FADING_PRIORITY = -3.4028235e38f;

    bool active = false;
    bool stopping = false;
    bool decoded = false;
    int sourceIndex = -1;
    int instanceId = 0;
    int soundIndex = 0;
    float priority = 1.0f;
    bool loop = false;
    TimeRampedParamLinear gain{1.0f};
    float offset = 0.0f;
    float pitch = 1.0f;
    int listenerMask = 1;
    CEmitter* emitter = nullptr;
    double loopStart = 0.0;
    double loopEnd = 0.0;

    CNoise();
    void LoadProps(const AudioPlaybackProperties& props);
    void ConfigureSource(const AudioPlaybackProperties& props);
    bool GetLoopState() const;
    double GetLoopStart() const;
    double GetLoopEnd() const;
    double GetTrueLoopEnd() const;
    double GetLoopLength() const;
    void SetLoopState(bool state);
    void SetLoopStart(double seconds);
    void SetLoopEnd(double seconds);

    bool HasSource() const;
    // The device-layer source name of this voice (0 without one).
    uint32_t Source() const;
    bool Live() const { return active && !stopping; }
};

extern std::vector<CNoise*> playingsounds;
extern int32_t g_NoiseHandleIndex;
extern float g_Audio_Max_Distance;

CNoise* Audio_GetSoundSourceToPlay(int32_t soundId, float priority);
void Audio_CreateSources(int32_t count);
void Audio_DeleteSources();
void Audio_DestroyVoices();

int32_t Audio_SoundPlay(AudioPlaybackProperties& props);
bool Audio_StartSoundNoise(cAudio_Sound* sound, CNoise* voice);
void Audio_StopSoundNoise(CNoise* voice, bool immediate);
void Audio_SetNoiseInactive(CNoise* voice);
void Audio_PauseSoundNoise(CNoise* voice);
void Audio_ResumeSoundNoise(CNoise* voice);
bool Audio_NoiseIsPaused(const CNoise* voice);
bool Audio_NoiseIsPlaying(const CNoise* voice);
bool Audio_NoiseIsPlayingOgg(const CNoise* voice);
CNoise* Audio_GetNoiseFromID(int32_t instanceId);
CNoise* Audio_GetNoiseFromQueuedSoundID(int32_t soundId);
void Audio_SetGainForNoise(CNoise* voice, float gain, double milliseconds);
void setGainForNoiseImmediate(CNoise* voice, float gain);
void setGainForSoundImmediate(int32_t soundId, float gain);
float Audio_GetGainFromSoundID(int32_t soundId);
// Source state of a voice (0 without a source).
int32_t Audio_NoiseSourceState(const CNoise* voice);
