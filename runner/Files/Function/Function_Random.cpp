#include "Files/Function/Function_Random.h"

namespace {

// xorshift32 with a fixed seed.
uint32_t g_randomState = 0x2545F491u;

uint32_t NextWord() {
    uint32_t x = g_randomState;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    g_randomState = x;
    return x;
}

}  // namespace

int32_t ZubRandom(int32_t n) {
    const uint32_t range = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
    return static_cast<int32_t>(NextWord() % range);
}
