// Value kind tests, conversions, handles, class names and weak references:
// real, bool, int64, ptr, handle_parse, the is_ family, typeof, instanceof,
// is_instanceof and the weak_ref_ built-ins.
#pragma once

#include <cstdint>

#include "Files/Code/RValue.h"

struct CInstance;

// Sizes of the resource tables a handle is checked against, kept here until
// the tables themselves exist.
struct HandleTableCounts {
    int32_t highestInstanceId = 99999;
    int32_t debugRefs = 0;
    int32_t particleSystems = 0;
    int32_t particleTypes = 0;
    int32_t buffers = 0;
    int32_t vertexBuffers = 0;
    int32_t nextVertexFormat = 0;
    int32_t nextSurface = 0;
    int32_t timeSources = 0;
};
extern HandleTableCounts g_HandleTableCounts;

// Whether a reference of that kind may hold the index.
bool ValidateHandle(uint32_t kind, int32_t index);
// args[index] read as a double with script errors suppressed.
double ZubGetRealNoErr(const RValue* args, int index);
// The is_nan rule for one value.
bool IsNan(const RValue* value);

void F_Real(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_Bool(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_Int64(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_Ptr(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_HandleParse(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

void F_IsReal(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_IsNumeric(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_IsBool(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_IsArray(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_IsString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_IsPtr(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_IsUndefined(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_IsInt32(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_IsInt64(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_IsHandle(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_IsStruct(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_IsMethod(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_IsCallable(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_IsNaN(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_IsInfinity(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

void F_Typeof(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_Instanceof(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_IsInstanceof(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

void F_WeakRefCreate(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_WeakRefAlive(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_WeakRefAnyAlive(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
