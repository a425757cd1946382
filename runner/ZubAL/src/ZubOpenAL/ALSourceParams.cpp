#include <algorithm>
#include <cmath>

#include "ZubAL/src/ZubOpenAL/ALInternal.h"

namespace {

struct Vec3 {
    float x, y, z;
};

Vec3 Load(const float* v) { return {v[0], v[1], v[2]}; }
float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Length(Vec3 v) { return std::sqrt(Dot(v, v)); }
Vec3 Scaled(Vec3 v, float s) { return {v.x * s, v.y * s, v.z * s}; }
Vec3 Sub(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

Vec3 Normalised(Vec3 v)
{
    float length = Length(v);
    return length != 0.0f ? Scaled(v, 1.0f / length) : v;
}

// Listener axes: right, up and forward as unit vectors.
struct Frame {
    Vec3 right, up, forward;
    Vec3 ToListener(Vec3 v) const { return {Dot(v, right), Dot(v, up), -Dot(v, forward)}; }
};

float Attenuation(const ALsource& s, float distance)
{
    const float ref = s.referenceDistance;
    const float max = s.maxDistance;
    const float roll = s.rolloffFactor;
    const float clamped = std::min(max, std::max(ref, distance));
    const auto fade = [&] { return std::pow(double(max - clamped) / double(max - ref), double(clamped) / max); };
    switch (s.distanceModel) {
    case AL_INVERSE_DISTANCE: {
        if (ref <= 0.0f)
            return 1.0f;
        float denominator = ref + roll * (distance - ref);
        return denominator > 0.0f ? ref / denominator : 1.0f;
    }
    case AL_INVERSE_DISTANCE_CLAMPED: {
        if (ref <= 0.0f || ref > max)
            return 1.0f;
        float denominator = ref + roll * (clamped - ref);
        return denominator > 0.0f ? ref / denominator : 1.0f;
    }
    case AL_LINEAR_DISTANCE:
        if (max == ref)
            return 1.0f;
        return 1.0f - roll * (std::min(max, distance) - ref) / (max - ref);
    case AL_LINEAR_DISTANCE_CLAMPED:
        if (ref > max || max == ref)
            return 1.0f;
        return 1.0f - roll * (std::min(max, clamped) - ref) / (max - ref);
    case AL_EXPONENT_DISTANCE:
        if (distance <= 0.0f || ref <= 0.0f)
            return 1.0f;
        return static_cast<float>(std::pow(double(distance) / ref, -double(roll)));
    case AL_EXPONENT_DISTANCE_CLAMPED:
        if (ref > max || clamped <= 0.0f || ref <= 0.0f)
            return 1.0f;
        return static_cast<float>(std::pow(double(clamped) / ref, -double(roll)));
    case AL_INVERSE_DISTANCE_CLAMPED_FADE: {
        float denominator = ref + roll * (clamped - ref);
        if (ref >= max || ref <= 0.0f || denominator <= 0.0f)
            return 1.0f;
        return static_cast<float>(fade() * (ref / denominator));
    }
    case AL_EXPONENT_DISTANCE_CLAMPED_FADE:
        if (ref <= 0.0f || ref >= max)
            return 1.0f;
        return static_cast<float>(std::pow(double(clamped) / ref, -double(roll)) * fade());
    default:
        return 1.0f;
    }
}

float ConeGain(const ALsource& s, Vec3 direction, Vec3 toListener)
{
    float angle = std::acos(Dot(Normalised(direction), toListener)) * 180.0f / static_cast<float>(M_PI);
    if (s.coneInnerAngle <= angle && angle <= s.coneOuterAngle)
        return 1.0f + (s.coneOuterGain - 1.0f) * (angle - s.coneInnerAngle) / (s.coneOuterAngle - s.coneInnerAngle);
    if (angle > s.coneOuterAngle)
        return s.coneOuterGain;
    return 1.0f;
}

float DopplerPitch(const ALCcontext_struct* context, float sourceFactor, Vec3 listenerVelocity, Vec3 sourceVelocity,
                   Vec3 toListener)
{
    float factor = context->dopplerFactor * sourceFactor;
    if (factor == 0.0f)
        return 1.0f;
    float speed = context->speedOfSound * context->dopplerVelocity;
    float vMax = speed / factor;
    const auto clampV = [vMax](float v) { return v >= vMax ? vMax - 1.0f : v <= -vMax ? 1.0f - vMax : v; };
    float vls = clampV(Dot(listenerVelocity, toListener));
    float vss = clampV(Dot(sourceVelocity, toListener));
    return (speed - factor * vls) / (speed - factor * vss);
}

}  // namespace

void ALsource::calcSourceParams(const ALCcontext_struct* context, const ALCdevice_struct* device, float gainIn,
                                SMixingParams& params, bool pan) const
{
    Vec3 pos = Load(position);
    Vec3 vel = Load(velocity);
    Vec3 dir = Load(direction);
    Vec3 listenerVel = {0, 0, 0};
    if (!relative) {
        Frame frame;
        frame.forward = Normalised(Load(context->listenerForward));
        frame.up = Normalised(Load(context->listenerUp));
        frame.right = Normalised(Cross(frame.forward, frame.up));
        pos = frame.ToListener(Sub(pos, Load(context->listenerPosition)));
        vel = frame.ToListener(vel);
        dir = frame.ToListener(dir);
        listenerVel = frame.ToListener(Load(context->listenerVelocity));
    }
    const float distance = Length(pos);
    const float attenuation = Attenuation(*this, distance);
    const Vec3 toListener = distance != 0.0f ? Scaled(pos, -1.0f / distance) : Scaled(pos, -1.0f);
    const float cone = ConeGain(*this, dir, toListener);
    const float w = context->listenerGain * std::max(minGain, attenuation * gainIn * cone);

    std::fill(std::begin(params.gains), std::end(params.gains), 0.0f);
    const int32_t channels = std::min<int32_t>(device->numChannels, 8);
    if (nonSpatial) {
        params.dopplerPitch = 1.0f;
        for (int32_t i = 0; i < channels; ++i)
            params.gains[i] = w;
        return;
    }
    params.dopplerPitch = DopplerPitch(context, dopplerFactor, listenerVel, vel, toListener);

    const float scale = std::max(referenceDistance, distance);
    if (scale > 0.0f)
        pos = Scaled(pos, 1.0f / scale);
    if (channels < 1)
        return;
    if (!pan) {
        for (int32_t i = 0; i < channels; ++i)
            params.gains[i] = w;
        return;
    }
    const float ax = std::fabs(pos.x);
    const float az = std::fabs(pos.z);
    int32_t p = ax + az == 0.0f ? 0 : static_cast<int32_t>(128.0f * ax / (ax + az) + 0.5f);
    if (pos.z > 0.0f)
        p = 256 - p;
    if (pos.x < 0.0f)
        p = 512 - p;
    p %= 512;
    const float dirGain = std::sqrt(pos.x * pos.x + pos.z * pos.z);
    const float ambient = (1.0f - dirGain) / std::sqrt(static_cast<float>(device->numChannels));
    for (int32_t i = 0; i < channels; ++i) {
        int32_t kind = device->channelOrder[i];
        params.gains[i] = kind == LFE ? w : (device->panningTable[p][kind] * dirGain + ambient) * w;
    }
}
