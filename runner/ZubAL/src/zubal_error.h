// Result codes and the error text of the audio library's interface.
#pragma once

#include <cstdint>

typedef int32_t zubal_result_t;

enum : zubal_result_t {
    ZUBAL_OK = 0,
    ZUBAL_ERR_FAILED = 1,
    ZUBAL_ERR_UNINITIALISED = 2,
    ZUBAL_ERR_NULL_PARAMETER = 3,
    ZUBAL_ERR_INVALID_STATE = 4,
    ZUBAL_ERR_INVALID_INDEX = 5,
    ZUBAL_ERR_INVALID_INSTANCE = 6,
    ZUBAL_ERR_INVALID_VALUE = 7,
    ZUBAL_EMPTY = 8,
};

extern "C" const char* ZubAL_GetErrorMsg();

namespace zubal::error {
// Formats the text of a failure and returns code.
zubal_result_t set(zubal_result_t code, const char* format, ...) __attribute__((format(printf, 2, 3)));
}

// Reads and clears the device layer's error and logs it; returns it.
int __CheckAL(const char* after, const char* file, const char* function, int line);
#define CheckAL(after) __CheckAL((after), __FILE__, __func__, __LINE__)
