// The listener: position, velocity, orientation and gain written to the
// device layer; the library has one, index 0.
#pragma once

#include <cstdint>

#include "ZubAL/src/zubal_error.h"

class CListener {
public:
    CListener() { Reset(); }
    void Reset();
    void SetPosition(float x, float y, float z);
    void SetVelocity(float x, float y, float z);
    void SetOrientation(const float values[6]);
    // Stores the gain and sets the device listener's gain at once.
    void SetGain(float value);
    // Writes position, velocity and orientation to the device layer.
    void Update();

    float position[3];
    float velocity[3];
    float orientation[6];
    float gain;
    bool changed;
};

// Null before ZubAL_Init and after ZubAL_Quit.
extern CListener* g_pListener;

struct ZubAL_ListenerInfo {
    const char* name;
    uint32_t mask;
    int32_t index;
};

zubal_result_t ZubAL_ListenerSetPosition(int32_t index, float x, float y, float z);
zubal_result_t ZubAL_ListenerSetVelocity(int32_t index, float x, float y, float z);
zubal_result_t ZubAL_ListenerSetOrientation(int32_t index, float atX, float atY, float atZ, float upX, float upY,
                                            float upZ);
// Twelve floats: position, velocity, look-at, up.
zubal_result_t ZubAL_ListenerGetData(int32_t index, float* out);
zubal_result_t ZubAL_ListenerSetGain(int32_t index, float gain);
zubal_result_t ZubAL_ListenerGetGain(int32_t index, float* out);
zubal_result_t ZubAL_ListenerGetInfo(int32_t index, ZubAL_ListenerInfo* out);
zubal_result_t ZubAL_ListenerGetCount(uint32_t* out);
zubal_result_t ZubAL_ListenerGetGlobalMask(uint32_t* out);
zubal_result_t ZubAL_ListenerSetGlobalMask(uint32_t mask);
