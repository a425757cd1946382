#include "Files/Code/Code_StrBuilder.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

ZubStrBuilder& ZubStrBuilder::operator<<(const char* text) {
    if (text == nullptr) return *this;
    const int length = static_cast<int>(std::strlen(text));
    std::memcpy(ensureSpace(length + 1), text, static_cast<size_t>(length) + 1);
    m_length += length;
    return *this;
}

void ZubStrBuilder::AddFormat(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, fmt, measure);
    va_end(measure);
    if (length > 0) {
        std::vsnprintf(ensureSpace(length + 1), static_cast<size_t>(length) + 1, fmt, args);
        m_length += length;
    }
    va_end(args);
}
