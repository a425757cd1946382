#include "Files/Sound/Sound_Listeners.h"

#include <array>

#include "Files/Sound/Sound_Audio.h"
#include "Files/Support/DS_Native.h"
#include "ZubAL/src/Listener.h"

namespace {

float F(double value) { return static_cast<float>(value); }

const char* const kDataKeys[12] = {"x",        "y",        "z",        "vx",   "vy",   "vz",
                                   "lookat_x", "lookat_y", "lookat_z", "up_x", "up_y", "up_z"};

}  // namespace

float Audio_ListenerGetGain(int32_t listener)
{
    return Audio_Guarded("Audio_ListenerGetGain", 0.0f,
                         [=](float* out) { return ZubAL_ListenerGetGain(listener, out); });
}

void Audio_ListenerSetGain(int32_t listener, float gain)
{
    Audio_GuardedVoid("Audio_ListenerSetGain", [=] { return ZubAL_ListenerSetGain(listener, gain); });
}

void Audio_ListenerSetPosition(int32_t listener, double x, double y, double z)
{
    Audio_GuardedVoid("Audio_ListenerSetPosition",
                      [=] { return ZubAL_ListenerSetPosition(listener, F(x), F(y), F(z)); });
}

void Audio_ListenerSetVelocity(int32_t listener, double vx, double vy, double vz)
{
    Audio_GuardedVoid("Audio_ListenerSetVelocity",
                      [=] { return ZubAL_ListenerSetVelocity(listener, F(vx), F(vy), F(vz)); });
}

void Audio_ListenerSetOrientation(int32_t listener, double atX, double atY, double atZ, double upX, double upY,
                                  double upZ)
{
    Audio_GuardedVoid("Audio_ListenerSetOrientation", [=] {
        return ZubAL_ListenerSetOrientation(listener, F(atX), F(atY), F(atZ), F(upX), F(upY), F(upZ));
    });
}

int32_t Audio_ListenerGetData(int32_t listener)
{
    if (!Audio_Ready("Audio_ListenerGetData"))
        return -1;
    std::array<float, 12> data{};
    if (CheckZubAL(ZubAL_ListenerGetData(listener, data.data())) != ZUBAL_OK)
        return -1;
    const int32_t map = CreateDsMap(0);
    for (size_t i = 0; i < data.size(); ++i)
        F_DsMapAdd_Internal(map, kDataKeys[i], static_cast<double>(data[i]));
    return map;
}

uint32_t Audio_ListenerGetGlobalMask()
{
    return Audio_Guarded("Audio_ListenerGetGlobalMask", 0u,
                         [](uint32_t* out) { return ZubAL_ListenerGetGlobalMask(out); });
}

void Audio_ListenerSetGlobalMask(uint32_t mask)
{
    Audio_GuardedVoid("Audio_ListenerSetGlobalMask", [=] { return ZubAL_ListenerSetGlobalMask(mask); });
}

int32_t Audio_ListenerGetInfo(int32_t index)
{
    if (!Audio_Ready("Audio_ListenerGetInfo"))
        return -1;
    ZubAL_ListenerInfo info{};
    if (CheckZubAL(ZubAL_ListenerGetInfo(index, &info)) != ZUBAL_OK)
        return -1;
    const int32_t map = CreateDsMap(0);
    F_DsMapAdd_Internal(map, "name", info.name);
    F_DsMapAdd_Internal(map, "mask", static_cast<double>(info.mask));
    F_DsMapAdd_Internal(map, "index", static_cast<double>(info.index));
    return map;
}

int32_t Audio_ListenerGetCount()
{
    const uint32_t count =
        Audio_Guarded("Audio_ListenerGetCount", 0u, [](uint32_t* out) { return ZubAL_ListenerGetCount(out); });
    return static_cast<int32_t>(count);
}
