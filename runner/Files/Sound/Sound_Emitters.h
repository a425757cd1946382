// Guarded emitter functions over the audio library's emitters.
#pragma once

#include <array>
#include <cstdint>

int32_t Audio_EmitterCreate();
void Audio_EmitterFree(int32_t emitter);
bool Audio_EmitterExists(int32_t emitter);
std::array<float, 3> Audio_EmitterGetPosition(int32_t emitter);
void Audio_EmitterSetPosition(int32_t emitter, double x, double y, double z);
std::array<float, 3> Audio_EmitterGetVelocity(int32_t emitter);
void Audio_EmitterSetVelocity(int32_t emitter, double vx, double vy, double vz);
void Audio_EmitterSetFalloff(int32_t emitter, double reference, double maximum, double factor);
float Audio_EmitterGetGain(int32_t emitter);
void Audio_EmitterSetGain(int32_t emitter, double gain, int32_t milliseconds);
float Audio_EmitterGetPitch(int32_t emitter);
void Audio_EmitterSetPitch(int32_t emitter, double pitch);
uint32_t Audio_EmitterGetListenerMask(int32_t emitter);
void Audio_EmitterSetListenerMask(int32_t emitter, uint32_t mask);
// Emitters in use; the highest filled index and the table size go to the outs.
int32_t Audio_EngineGetNumEmitters(int32_t* highest, int32_t* allocated);
