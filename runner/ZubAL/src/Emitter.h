// A sound source in the game world: position, falloff, gain and pitch that
// scale its voices, and the bus its voices mix into.
#pragma once

#include <cstdint>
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

// The emitter table; an emitter id is an index into it.
extern std::vector<CEmitter*> mEmitters;
// The active emitter with that id, or null.
CEmitter* GetEmitter(int id);

// Falloff model number last set (0 none, 1-8 the distance models).
extern uint32_t g_falloffmodel;
// The device-layer distance model of g_falloffmodel; -1 for an unknown one.
int32_t Audio_GetFallOffModel();
