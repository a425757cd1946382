// One voice: a playing instance of a sound bound to one device-layer source.
#pragma once

#include "ZubAL/src/TimeRampedParam.h"

class CEmitter;

struct CNoise {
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
};
