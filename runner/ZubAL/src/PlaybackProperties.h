// A play request inside the library, and the values a voice's source gets
// from its four layers: voice, sound, emitter and audio group.
#pragma once

#include "ZubAL/src/ZubAL.h"

class AudioBus;
class CEmitter;
struct CNoise;
struct cAudio_Sound;
class CAudioGroup;

struct AudioPosition {
    AudioPosition(float x, float y, float z, float falloffRef, float falloffMax, float falloffFactor)
        : x(x), y(y), z(z), falloffRef(falloffRef), falloffMax(falloffMax), falloffFactor(falloffFactor)
    {
    }
    float x, y, z, falloffRef, falloffMax, falloffFactor;
};

struct AudioPlaybackProperties {
    explicit AudioPlaybackProperties(int soundIndex);
    AudioPlaybackProperties(int soundIndex, double priority, bool loop);
    AudioPlaybackProperties(int emitterIndex, int soundIndex, bool loop, double priority);
    AudioPlaybackProperties(int soundIndex, bool loop, double priority, const AudioPosition& position);
    explicit AudioPlaybackProperties(const ZubAL_PlaybackProperties* record);

    void Init(int soundIndex, int emitterIndex, double priority, bool loop);
    // True when the request must not be played (logs why, except for a
    // missing sound).
    bool Invalid() const;

    int type = 0;
    AudioPosition position{0, 0, 0, 0, 1, 1};
    cAudio_Sound* sound = nullptr;
    int soundIndex = -1;
    CEmitter* emitter = nullptr;
    int emitterIndex = -1;
    float priority = 0.0f;
    bool loop = false;
    float gain = 1.0f;
    float offset = -1.0f;
    float pitch = 1.0f;
    int listenerMask = 1;

private:
    void Resolve(int soundIndex, int emitterIndex);
};

struct AudioPropsCalc {
    struct AssetProps {
        cAudio_Sound* asset;
        float gain, offset, pitch;
    };
    struct EmitterProps {
        CEmitter* emitter;
        float gain, pitch;
        int listenerMask;
        AudioBus* bus;
    };
    struct GroupProps {
        CAudioGroup* group;
        float gain;
    };

    static float CalcGain(const CNoise* voice);
    static float CalcPitch(const CNoise* voice);
    static float CalcOffset(const CNoise* voice);
    static AudioBus* CalcBus(const CNoise* voice);
    static int CalcListenerMask(const CNoise* voice);
    static AssetProps GetAssetProps(int soundIndex);
    static EmitterProps GetEmitterProps(CEmitter* emitter);
    static GroupProps GetGroupProps(int soundIndex);
};
