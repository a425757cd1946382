// Guarded listener functions over the audio library's listener.
#pragma once

#include <cstdint>

float Audio_ListenerGetGain(int32_t listener);
void Audio_ListenerSetGain(int32_t listener, float gain);
void Audio_ListenerSetPosition(int32_t listener, double x, double y, double z);
void Audio_ListenerSetVelocity(int32_t listener, double vx, double vy, double vz);
void Audio_ListenerSetOrientation(int32_t listener, double atX, double atY, double atZ, double upX, double upY,
                                  double upZ);
// A new ds_map of position, velocity and orientation, or -1.
int32_t Audio_ListenerGetData(int32_t listener);
uint32_t Audio_ListenerGetGlobalMask();
void Audio_ListenerSetGlobalMask(uint32_t mask);
// A new ds_map of "name", "mask" and "index", or -1.
int32_t Audio_ListenerGetInfo(int32_t index);
int32_t Audio_ListenerGetCount();
