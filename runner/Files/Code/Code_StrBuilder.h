// The growable text builder.
#pragma once

#include <cstdint>

struct ZubRValue;

struct ZubStrBuilder {
    char* m_pText = nullptr;  // the final text; null while empty
    int32_t m_capacity = 0;
    int32_t m_length = 0;

    ZubStrBuilder() = default;
    ZubStrBuilder(const ZubStrBuilder&) = delete;
    ZubStrBuilder& operator=(const ZubStrBuilder&) = delete;
    ~ZubStrBuilder();

    // Room for n more bytes; returns the address just past the text.
    char* ensureSpace(int n);

    ZubStrBuilder& operator<<(const char* text);
    ZubStrBuilder& operator<<(const ZubRValue& value);
    void AddFormat(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

    // The text built so far ("" while empty).
    const char* GetText() const { return m_pText ? m_pText : ""; }
};
