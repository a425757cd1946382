// Writing a built-in's result: the old value is released first.
#pragma once

#include <cstdint>

#include "Files/Code/RValue.h"

inline void SetResultReal(RValue& result, double value)
{
    FREE_RValue(&result);
    result.kind = VALUE_REAL;
    result.flags = 0;
    result.val = value;
}

inline void SetResultBool(RValue& result, bool value)
{
    FREE_RValue(&result);
    result.kind = VALUE_BOOL;
    result.flags = 0;
    result.val = value ? 1.0 : 0.0;
}

inline void SetResultInt64(RValue& result, int64_t value)
{
    FREE_RValue(&result);
    result.kind = VALUE_INT64;
    result.flags = 0;
    result.v64 = value;
}

inline void SetResultRef(RValue& result, uint32_t code, int32_t index)
{
    FREE_RValue(&result);
    result.kind = VALUE_REF;
    result.flags = 0;
    result.v64 = int64_t(uint64_t(code) << 32 | uint32_t(index));
}
