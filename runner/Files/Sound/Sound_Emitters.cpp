#include "Files/Sound/Sound_Emitters.h"

#include "Files/Sound/Sound_Audio.h"
#include "ZubAL/src/ZubAL_Emitters.h"

namespace {

float F(double value) { return static_cast<float>(value); }

}  // namespace

int32_t Audio_EmitterCreate()
{
    return Audio_Guarded("Audio_EmitterCreate", -1, [](int32_t* out) { return ZubAL_EmitterCreate(out); });
}

void Audio_EmitterFree(int32_t emitter)
{
    Audio_GuardedVoid("Audio_EmitterFree", [=] { return ZubAL_EmitterFree(emitter); });
}

bool Audio_EmitterExists(int32_t emitter)
{
    return Audio_Guarded("Audio_EmitterExists", false, [=](bool* out) { return ZubAL_EmitterExists(emitter, out); });
}

std::array<float, 3> Audio_EmitterGetPosition(int32_t emitter)
{
    return Audio_Guarded("Audio_EmitterGetPosition", std::array<float, 3>{},
                         [=](std::array<float, 3>* out) { return ZubAL_EmitterGetPosition(emitter, out->data()); });
}

void Audio_EmitterSetPosition(int32_t emitter, double x, double y, double z)
{
    Audio_GuardedVoid("Audio_EmitterSetPosition", [=] { return ZubAL_EmitterSetPosition(emitter, F(x), F(y), F(z)); });
}

std::array<float, 3> Audio_EmitterGetVelocity(int32_t emitter)
{
    return Audio_Guarded("Audio_EmitterGetVelocity", std::array<float, 3>{},
                         [=](std::array<float, 3>* out) { return ZubAL_EmitterGetVelocity(emitter, out->data()); });
}

void Audio_EmitterSetVelocity(int32_t emitter, double vx, double vy, double vz)
{
    Audio_GuardedVoid("Audio_EmitterSetVelocity",
                      [=] { return ZubAL_EmitterSetVelocity(emitter, F(vx), F(vy), F(vz)); });
}

void Audio_EmitterSetFalloff(int32_t emitter, double reference, double maximum, double factor)
{
    Audio_GuardedVoid("Audio_EmitterSetFalloff",
                      [=] { return ZubAL_EmitterSetFalloff(emitter, F(reference), F(maximum), F(factor)); });
}

float Audio_EmitterGetGain(int32_t emitter)
{
    return Audio_Guarded("Audio_EmitterGetGain", 0.0f, [=](float* out) { return ZubAL_EmitterGetGain(emitter, out); });
}

void Audio_EmitterSetGain(int32_t emitter, double gain, int32_t milliseconds)
{
    Audio_GuardedVoid("Audio_EmitterSetGain", [=] { return ZubAL_EmitterSetGain(emitter, milliseconds, gain); });
}

float Audio_EmitterGetPitch(int32_t emitter)
{
    return Audio_Guarded("Audio_EmitterGetPitch", 1.0f, [=](float* out) { return ZubAL_EmitterGetPitch(emitter, out); });
}

void Audio_EmitterSetPitch(int32_t emitter, double pitch)
{
    Audio_GuardedVoid("Audio_EmitterSetPitch", [=] { return ZubAL_EmitterSetPitch(emitter, pitch); });
}

uint32_t Audio_EmitterGetListenerMask(int32_t emitter)
{
    return Audio_Guarded("Audio_EmitterGetListenerMask", 1u,
                         [=](uint32_t* out) { return ZubAL_EmitterGetListenerMask(emitter, out); });
}

void Audio_EmitterSetListenerMask(int32_t emitter, uint32_t mask)
{
    Audio_GuardedVoid("Audio_EmitterSetListenerMask", [=] { return ZubAL_EmitterSetListenerMask(emitter, mask); });
}

int32_t Audio_EngineGetNumEmitters(int32_t* highest, int32_t* allocated)
{
    return Audio_Guarded("Audio_EngineGetNumEmitters", 0,
                         [=](int32_t* out) { return ZubAL_EngineGetNumEmitters(highest, allocated, out); });
}
