// Result setters of built-ins: each releases what the value held first.
#pragma once

#include <cstdint>

#include "Files/Code/RValue.h"

inline void SetReal(RValue& value, double number) {
    FREE_RValue(&value);
    value.kind = VALUE_REAL;
    value.flags = 0;
    value.val = number;
}

inline void SetUndefined(RValue& value) {
    FREE_RValue(&value);
    value.kind = VALUE_UNDEFINED;
    value.flags = 0;
    value.v64 = 0;
}

// A reference value: the reference kind in the high 32 bits, the index in
// the low 32 bits.
inline void SetRef(RValue& value, uint32_t code, int32_t index) {
    FREE_RValue(&value);
    value.kind = VALUE_REF;
    value.flags = 0;
    value.v64 = static_cast<int64_t>((static_cast<uint64_t>(code) << 32) | static_cast<uint32_t>(index));
}
