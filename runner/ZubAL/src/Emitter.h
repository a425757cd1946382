// A sound source in the game world: position, falloff, gain and pitch that
// scale its voices, and the bus its voices mix into.
#pragma once

#include <vector>

#include "ZubAL/src/TimeRampedParam.h"

class AudioBus;
struct CNoise;

extern int g_GlobalListenerMask;

class CEmitter {
public:
    CEmitter();
    CEmitter(const CEmitter&) = delete;
    CEmitter& operator=(const CEmitter&) = delete;
    void Reset();
    void AddNoiseToEmitter(CNoise* voice);
    void RemoveNoiseFromEmitter(CNoise* voice);
    AudioBus* GetBus() const { return bus; }
    // Moves the emitter's playing voices to the bus; bus lists are the mixer's.
    void SetBus(AudioBus* newBus);

    float position[3] = {};
    float velocity[3] = {};
    bool active = false;
    float falloffRef = 100.0f;
    float falloffMax = 100000.0f;
    float falloffFactor = 1.0f;
    TimeRampedParamLinear gain{1.0f};
    float pitch = 1.0f;
    int listenerMask = 1;
    std::vector<CNoise*> voices;
    AudioBus* bus = nullptr;
};
