// The engine's shared random generator.
#pragma once

#include <cstdint>

// The next output modulo |n| (unsigned 32-bit arithmetic); n must not be 0.
int32_t ZubRandom(int32_t n);
