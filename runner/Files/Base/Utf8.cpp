#include "Files/Base/Utf8.h"

#include <algorithm>
#include <cstring>
#include <cwctype>

#include "Files/Code/Code_String.h"

namespace {

int LeadSize(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xF8) == 0xF0) return 4;
    return (lead & 0x20) != 0 ? 3 : 2;
}

constexpr unsigned char kLeadMask[5] = {0, 0x7F, 0x1F, 0x0F, 0x07};

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

int utf8_char_size(const char* text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    if (bytes[0] == 0) return 0;
    const int size = LeadSize(bytes[0]);
    for (int i = 1; i < size; ++i)
        if (bytes[i] == 0) return i;
    return size;
}

uint32_t utf8_extract_char(const char** cursor, int* length) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(*cursor);
    const int size = utf8_char_size(*cursor);
    uint32_t code = 0;
    if (size > 0) {
        code = bytes[0] & kLeadMask[LeadSize(bytes[0])];
        for (int i = 1; i < size; ++i) code = (code << 6) | (bytes[i] & 0x3F);
    }
    *cursor += size;
    if (length != nullptr) *length = size;
    return code;
}

uint32_t utf8_get_char(const char* text) { return utf8_extract_char(&text); }

const char* utf8_next_char(const char** cursor) {
    *cursor += utf8_char_size(*cursor);
    return *cursor;
}

int utf8_char_size(uint32_t code) {
    if (code < 0x80) return 1;
    if (code < 0x800) return 2;
    if (code <= 0xFFFF) return 3;
    return 4;
}

int utf8_set_char(char* out, uint32_t code) {
    const int size = utf8_char_size(code);
    if (size == 1) {
        out[0] = static_cast<char>(code);
        return 1;
    }
    static constexpr unsigned char kLeadBits[5] = {0, 0, 0xC0, 0xE0, 0xF0};
    for (int i = size - 1; i > 0; --i) {
        out[i] = static_cast<char>(0x80 | (code & 0x3F));
        code >>= 6;
    }
    out[0] = static_cast<char>(kLeadBits[size] | code);
    return size;
}

void utf8_add_char(char** cursor, uint32_t code) { *cursor += utf8_set_char(*cursor, code); }

int utf8_strlen(const char* text) {
    const size_t length = std::strlen(text);
    size_t continuation = 0;
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t word;
        std::memcpy(&word, text + i, 8);
        // A continuation byte has bit 7 set and bit 6 clear.
        const uint64_t marks = word & ~(word << 1) & 0x8080808080808080ull;
        continuation += static_cast<size_t>(__builtin_popcountll(marks));
    }
    for (; i < length; ++i) continuation += IsContinuation(static_cast<unsigned char>(text[i])) ? 1 : 0;
    return static_cast<int>(length - continuation);
}

char* utf8_strcpy(char* dest, const char* source) { return std::strcpy(dest, source); }

namespace {

template <typename Map>
int CompareCodes(const char* a, const char* b, int limit, Map map) {
    for (int n = 0; n < limit || n == 0; ++n) {
        const uint32_t ca = utf8_extract_char(&a);
        const uint32_t cb = utf8_extract_char(&b);
        if (map(ca) != map(cb)) return static_cast<int>(ca) - static_cast<int>(cb);
        if (ca == 0) return 0;
    }
    return 0;
}

uint32_t Same(uint32_t code) { return code; }
uint32_t Lower(uint32_t code) { return static_cast<uint32_t>(std::towlower(static_cast<wint_t>(code))); }

}  // namespace

int utf8_strcmp(const char* a, const char* b) { return CompareCodes(a, b, INT32_MAX, Same); }
int utf8_stricmp(const char* a, const char* b) { return CompareCodes(a, b, INT32_MAX, Lower); }
int utf8_strncmp(const char* a, const char* b, int n) { return CompareCodes(a, b, n, Same); }

const char* utf8_strstr(const char* text, const char* needle) {
    const int n = utf8_strlen(needle);
    if (n == 0) return nullptr;
    for (const char* at = text; *at != '\0'; utf8_next_char(&at))
        if (utf8_strncmp(at, needle, n) == 0) return at;
    return nullptr;
}

const char* utf8_strrchr(const char* text, uint32_t first, uint32_t second) {
    const char* at = text + std::strlen(text);
    while (at > text) {
        --at;
        while (at > text && IsContinuation(static_cast<unsigned char>(*at))) --at;
        const uint32_t code = utf8_get_char(at);
        if (code == first || code == second) return at;
    }
    return nullptr;
}

bool utf8_is_space_code(uint32_t code) {
    if ((code >= 9 && code <= 13) || code == 32) return true;
    if (code < 0x85) return false;
    if (code >= 0x2000 && code <= 0x200D) return true;
    switch (code) {
        case 0x85: case 0xA0: case 0x1680: case 0x180E: case 0x2028: case 0x2029:
        case 0x202F: case 0x205F: case 0x2060: case 0x3000: case 0xFEFF:
            return true;
        default:
            return false;
    }
}

bool utf8_is_space(const char* text) { return utf8_is_space_code(utf8_get_char(text)); }

void AppendStringToBuffer(char** cursor, char** buffer, size_t* capacity, const char* text, int length) {
    const size_t count = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
    const size_t used = static_cast<size_t>(*cursor - *buffer);
    if (used + count + 2 > *capacity) {
        *capacity = std::max(*capacity * 2, used + count + 2);
        *buffer = static_cast<char*>(ZubRealloc(*buffer, *capacity));
        *cursor = *buffer + used;
    }
    std::memcpy(*cursor, text, count);
    *cursor += count;
    **cursor = '\0';
}
