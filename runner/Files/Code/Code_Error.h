// Script errors and warnings.
#pragma once

#include <stdexcept>

// Raised by ZubError until the script runtime's own error path exists.
struct ZubErrorException : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The fatal script error: formats the message (at most 1024 bytes) and does
// not return to the caller.
[[noreturn]] void ZubError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// A non-fatal script warning: printed, execution continues.
void ZubWarning(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
