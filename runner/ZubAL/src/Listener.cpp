#include "ZubAL/src/Listener.h"

#include <algorithm>
#include <iterator>

#include "ZubAL/src/Emitter.h"
#include "ZubAL/src/ZubOpenAL/zubal.h"

using zubal::error::set;

CListener* g_pListener = nullptr;

namespace {

const char* const kNull = "A given parameter was nullptr\n";

// 0 when listener index names the listener.
zubal_result_t Check(int32_t index)
{
    if (!g_pListener)
        return set(ZUBAL_ERR_UNINITIALISED, "Audio listener has not been initialised\n");
    if (index != 0)
        return set(ZUBAL_ERR_INVALID_INDEX, "Index did not map to an existing audio listener\n");
    return ZUBAL_OK;
}

}  // namespace

void CListener::Reset()
{
    std::fill(std::begin(position), std::end(position), 0.0f);
    std::fill(std::begin(velocity), std::end(velocity), 0.0f);
    const float initial[6] = {0, 0, -1, 0, 1, 0};
    std::copy(std::begin(initial), std::end(initial), orientation);
    gain = 1.0f;
    changed = true;
}

void CListener::SetPosition(float x, float y, float z)
{
    position[0] = x, position[1] = y, position[2] = z;
    changed = true;
}

void CListener::SetVelocity(float x, float y, float z)
{
    velocity[0] = x, velocity[1] = y, velocity[2] = z;
    changed = true;
}

void CListener::SetOrientation(const float values[6])
{
    std::copy(values, values + 6, orientation);
    changed = true;
}

void CListener::SetGain(float value)
{
    gain = value;
    zubalListenerf(AL_GAIN, gain);
}

void CListener::Update()
{
    if (!zubalcGetCurrentContext())
        return;
    zubalListener3f(AL_POSITION, position[0], position[1], position[2]);
    zubalListener3f(AL_VELOCITY, velocity[0], velocity[1], velocity[2]);
    zubalListenerfv(AL_ORIENTATION, orientation);
    changed = false;
}

zubal_result_t ZubAL_ListenerSetPosition(int32_t index, float x, float y, float z)
{
    if (const zubal_result_t code = Check(index))
        return code;
    g_pListener->SetPosition(x, y, z);
    return ZUBAL_OK;
}

zubal_result_t ZubAL_ListenerSetVelocity(int32_t index, float x, float y, float z)
{
    if (const zubal_result_t code = Check(index))
        return code;
    g_pListener->SetVelocity(x, y, z);
    return ZUBAL_OK;
}

zubal_result_t ZubAL_ListenerSetOrientation(int32_t index, float atX, float atY, float atZ, float upX, float upY,
                                            float upZ)
{
    if (const zubal_result_t code = Check(index))
        return code;
    const float values[6] = {atX, atY, atZ, upX, upY, upZ};
    g_pListener->SetOrientation(values);
    return ZUBAL_OK;
}

zubal_result_t ZubAL_ListenerGetData(int32_t index, float* out)
{
    if (!out)
        return set(ZUBAL_ERR_NULL_PARAMETER, "%s", kNull);
    if (const zubal_result_t code = Check(index))
        return code;
    out = std::copy(std::begin(g_pListener->position), std::end(g_pListener->position), out);
    out = std::copy(std::begin(g_pListener->velocity), std::end(g_pListener->velocity), out);
    std::copy(std::begin(g_pListener->orientation), std::end(g_pListener->orientation), out);
    return ZUBAL_OK;
}

zubal_result_t ZubAL_ListenerSetGain(int32_t index, float gain)
{
    if (const zubal_result_t code = Check(index))
        return code;
    g_pListener->SetGain(std::max(gain, 0.0f));
    return ZUBAL_OK;
}

zubal_result_t ZubAL_ListenerGetGain(int32_t index, float* out)
{
    if (!out)
        return set(ZUBAL_ERR_NULL_PARAMETER, "%s", kNull);
    if (const zubal_result_t code = Check(index))
        return code;
    *out = g_pListener->gain;
    return ZUBAL_OK;
}

zubal_result_t ZubAL_ListenerGetInfo(int32_t index, ZubAL_ListenerInfo* out)
{
    if (!out)
        return set(ZUBAL_ERR_NULL_PARAMETER, "%s", kNull);
    if (index != 0)
        return set(ZUBAL_ERR_INVALID_INDEX, "Index did not map to an existing audio listener\n");
    *out = {"default", 1u, 0};
    return ZUBAL_OK;
}

zubal_result_t ZubAL_ListenerGetCount(uint32_t* out)
{
    if (!out)
        return set(ZUBAL_ERR_NULL_PARAMETER, "%s", kNull);
    *out = 1;
    return ZUBAL_OK;
}

zubal_result_t ZubAL_ListenerGetGlobalMask(uint32_t* out)
{
    if (!out)
        return set(ZUBAL_ERR_NULL_PARAMETER, "%s", kNull);
    *out = static_cast<uint32_t>(g_GlobalListenerMask);
    return ZUBAL_OK;
}

zubal_result_t ZubAL_ListenerSetGlobalMask(uint32_t mask)
{
    g_GlobalListenerMask = static_cast<int>(mask);
    return ZUBAL_OK;
}
