// Playing, controlling and querying sounds from the runner: play requests
// with their defaults and clamps, and the guarded sound functions.
#pragma once

#include <cstdint>
#include <vector>

#include "ZubAL/src/ZubAL.h"

struct ZubObjectBase;

// Reference type of sound values ("sound").
constexpr uint32_t REF_SOUND = 0x1000002;
// Smallest pitch a request carries (the smallest positive normal double).
constexpr double AUDIO_MIN_PITCH = 2.2250738585072014e-308;

ZubAL_PlaybackProperties Audio_PlaybackPropsCreate();
// A request from a script struct's own members; conversion errors are the
// readers' script errors.
ZubAL_PlaybackProperties Audio_PlaybackPropsCreateFromObj(ZubObjectBase* object);
int32_t Audio_SoundPlay(const ZubAL_PlaybackProperties& props);

void Audio_SoundStop(int32_t sound);
void Audio_SoundPause(int32_t sound);
void Audio_SoundResume(int32_t sound);
bool Audio_SoundIsPlaying(int32_t sound);
bool Audio_SoundIsPaused(int32_t sound);
void Audio_SoundStopAll(bool immediate);
void Audio_SoundPauseAll();
void Audio_SoundResumeAll();
float Audio_SoundGetGain(int32_t sound);
void Audio_SoundSetGain(int32_t sound, float gain, int32_t milliseconds);
float Audio_SoundGetPitch(int32_t sound);
void Audio_SoundSetPitch(int32_t sound, float pitch);
float Audio_SoundGetPlaybackPosition(int32_t sound);
void Audio_SoundSetPlaybackPosition(int32_t sound, float seconds);
uint32_t Audio_SoundGetListenerMask(int32_t sound);
void Audio_SoundSetListenerMask(int32_t sound, uint32_t mask);
bool Audio_LoopGetState(int32_t sound);
void Audio_LoopSetState(int32_t sound, bool loop);
double Audio_LoopGetStart(int32_t sound);
void Audio_LoopSetStart(int32_t sound, double seconds);
double Audio_LoopGetEnd(int32_t sound);
void Audio_LoopSetEnd(int32_t sound, double seconds);

bool Audio_SoundExists(int32_t sound);
int32_t Audio_Find(const char* name);
int32_t Audio_SoundGetIdFromName(const char* name);
void Audio_SoundList(std::vector<int32_t>& ids);
const char* Audio_SoundGetName(int32_t sound);
int32_t Audio_SoundGetType(int32_t sound);
float Audio_SoundGetDuration(int32_t sound);
int32_t Audio_SoundGetGroupId(int32_t sound);
int32_t Audio_SoundGetIdFromVoice(int32_t instance);
