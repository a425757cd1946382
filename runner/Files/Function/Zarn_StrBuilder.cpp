#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Files/Function/Zarn_Functions.h"

namespace {

constexpr int32_t MIN_NEED = 16;
constexpr int32_t MIN_GROWTH = 32;

int32_t FormatLength(const char* format) { return static_cast<int32_t>(std::strlen(format)); }

// Half as much again, and at least half as much again as `least`.
int32_t Grown(int32_t capacity, int32_t fallback, int32_t least) {
    const int32_t grown = (capacity != 0 ? capacity : fallback) * 3 / 2;
    return grown < least ? least * 3 / 2 : grown;
}

}  // namespace

ZubStrBuilderZub::ZubStrBuilderZub(const char* text) {
    length = static_cast<int32_t>(std::strlen(text));
    capacity = length + (length + 1) / 2 + 1;
    data = static_cast<char*>(std::malloc(static_cast<size_t>(capacity)));
    std::memcpy(data, text, static_cast<size_t>(length) + 1);
}

ZubStrBuilderZub::~ZubStrBuilderZub() { std::free(data); }

void ZubStrBuilderZub::Resize(int32_t newCapacity) {
    char* block = static_cast<char*>(std::malloc(static_cast<size_t>(newCapacity)));
    if (data != nullptr) std::memcpy(block, data, static_cast<size_t>(capacity));
    std::free(data);
    data = block;
    capacity = newCapacity;
}

void ZubStrBuilderZub::AddFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    AddVarArgs(format, args);
    va_end(args);
}

void ZubStrBuilderZub::AddVarArgs(const char* format, va_list args) {
    const int32_t need = std::max(FormatLength(format), MIN_NEED);
    if (capacity - length - 1 < need) Resize(Grown(capacity, need, length + need));
    data[length] = '\0';
    for (;;) {
        const int32_t room = capacity - length - 1;
        va_list attempt;
        va_copy(attempt, args);
        const int n = std::vsnprintf(data + length, static_cast<size_t>(room), format, attempt);
        va_end(attempt);
        if (n < 0) return;
        if (n < room) {
            length += n;
            data[length] = '\0';
            return;
        }
        const int32_t growth = std::max(FormatLength(format), MIN_GROWTH) * 3 / 2;
        Resize(Grown(capacity, growth, capacity + length + growth));
    }
}
