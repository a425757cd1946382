// Special target values of instance selectors; 0 .. 99999 is an object
// index, FIRST_INSTANCE_ID and up an instance id.
#pragma once

#include <cstdint>

enum : int32_t {
    TARGET_SELF = -1,
    TARGET_OTHER = -2,
    TARGET_ALL = -3,
    TARGET_NOONE = -4,
    TARGET_GLOBAL = -5,
    TARGET_WITH_SELF = -6,
    TARGET_LOCAL = -7,
    TARGET_NONE = -8,
    TARGET_REFERENCE = -9,
};
constexpr int32_t FIRST_INSTANCE_ID = 100000;
