// The library's emitter interface: emitters are slots of mEmitters, reused
// once freed; changes of gain, pitch, falloff and listener mask reach the
// sources of the emitter's voices at once.
#pragma once

#include <cstdint>

#include "ZubAL/src/zubal_error.h"

zubal_result_t ZubAL_EmitterCreate(int32_t* outId);
zubal_result_t ZubAL_EmitterFree(int32_t id);
zubal_result_t ZubAL_EmitterExists(int32_t id, bool* out);
zubal_result_t ZubAL_EmitterSetPosition(int32_t id, float x, float y, float z);
zubal_result_t ZubAL_EmitterGetPosition(int32_t id, float* out);
zubal_result_t ZubAL_EmitterSetVelocity(int32_t id, float x, float y, float z);
zubal_result_t ZubAL_EmitterGetVelocity(int32_t id, float* out);
zubal_result_t ZubAL_EmitterSetFalloff(int32_t id, float reference, float maximum, float factor);
zubal_result_t ZubAL_EmitterSetGain(int32_t id, double milliseconds, double gain);
zubal_result_t ZubAL_EmitterGetGain(int32_t id, float* out);
zubal_result_t ZubAL_EmitterSetPitch(int32_t id, double pitch);
zubal_result_t ZubAL_EmitterGetPitch(int32_t id, float* out);
zubal_result_t ZubAL_EmitterSetListenerMask(int32_t id, uint32_t mask);
zubal_result_t ZubAL_EmitterGetListenerMask(int32_t id, uint32_t* out);
zubal_result_t ZubAL_EngineGetNumEmitters(int32_t* outLastId, int32_t* outSize, int32_t* outActive);
