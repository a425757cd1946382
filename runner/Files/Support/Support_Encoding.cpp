// Text and number conversions.
#include "Files/Support/Support_Encoding.h"

#include <cctype>
#include <cstring>

#include "Files/Code/Code_Error.h"
#include "Platform/MemoryManager.h"

namespace {

constexpr char BASE64_ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char HEX_DIGITS[] = "0123456789ABCDEF";
constexpr uint8_t SCRAMBLE_KEY = 0xA5;
constexpr const char* SOURCE_FILE = "Files/Support/Support_Encoding";

bool IsBase64Char(char c) { return base64_char_value(c) >= 0 && c != '\0'; }

void EncodeGroup(const uint8_t* bytes, int count, char* out) {
    const uint32_t group = (uint32_t(bytes[0]) << 16) | (count > 1 ? uint32_t(bytes[1]) << 8 : 0) |
                           (count > 2 ? uint32_t(bytes[2]) : 0);
    out[0] = BASE64_ALPHABET[(group >> 18) & 0x3F];
    out[1] = BASE64_ALPHABET[(group >> 12) & 0x3F];
    out[2] = count > 1 ? BASE64_ALPHABET[(group >> 6) & 0x3F] : '=';
    out[3] = count > 2 ? BASE64_ALPHABET[group & 0x3F] : '=';
}

// Decodes a group of 2 to 4 characters into 1 to 3 bytes; returns the count.
int DecodeGroup(const char* text, int characters, uint8_t* bytes) {
    uint32_t group = 0;
    for (int i = 0; i < 4; ++i) group = (group << 6) | (i < characters ? uint32_t(base64_char_value(text[i])) : 0);
    bytes[0] = static_cast<uint8_t>(group >> 16);
    bytes[1] = static_cast<uint8_t>(group >> 8);
    bytes[2] = static_cast<uint8_t>(group);
    return characters - 1;
}

// Latin-1 case partners; bytes without one in 0-255 stay.
bool IsLatin1Upper(uint8_t c) { return std::isupper(c) != 0 || (c >= 0xC0 && c <= 0xDE && c != 0xD7); }
bool IsLatin1Lower(uint8_t c) { return std::islower(c) != 0 || (c >= 0xE0 && c <= 0xFE && c != 0xF7); }

bool IsUnreserved(uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

}  // namespace

int32_t base64_char_value(char c) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte == 0) return 64;
    if (byte > 'z') return -1;
    const char* found = std::strchr(BASE64_ALPHABET, c);
    return found != nullptr ? static_cast<int32_t>(found - BASE64_ALPHABET) : -1;
}

void base64_encode(const void* data, int length, char* out, int capacity) {
    const int64_t groups = length > 0 ? (int64_t(length) + 2) / 3 : 0;
    const int64_t encoded = groups * 4;
    if (capacity < 0 || encoded + 1 > capacity) {
        ZubError("base64_encode:: error too small a buffer passed in to base64_encode, encoded size %d, "
                 "buffer size %d\n",
                 static_cast<int>(encoded), capacity);
        return;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (int64_t i = 0; i < groups; ++i) {
        const int64_t left = length - i * 3;
        EncodeGroup(bytes + i * 3, left > 3 ? 3 : static_cast<int>(left), out + i * 4);
    }
    out[encoded] = '\0';
}

void base64_decode(const char* text, int capacity, uint8_t* out, bool terminate) {
    int characters = 0;
    while (IsBase64Char(text[characters])) ++characters;
    int written = 0;
    int read = 0;
    uint8_t bytes[3];
    for (; read + 4 <= characters; read += 4) {
        const int count = DecodeGroup(text + read, 4, bytes);
        for (int i = 0; i < count; ++i, ++written)
            if (written < capacity) out[written] = bytes[i];
    }
    const int tail = characters - read;
    if (tail >= 2) {
        const int count = DecodeGroup(text + read, tail, bytes);
        const int room = capacity - (terminate ? 1 : 0);
        for (int i = 0; i < count && written < room; ++i) out[written++] = bytes[i];
    }
    if (terminate && written < capacity) out[written] = 0;
}

int32_t base64_decoded_length(const char* text) {
    const size_t length = std::strlen(text);
    if (length == 0) return 0;
    const size_t last = (length - 1) / 4 * 4;
    int32_t tail = 0;
    while (IsBase64Char(text[last + 1 + size_t(tail)])) ++tail;
    return static_cast<int32_t>((length - 1) / 4 * 3) + tail;
}

char* strlwr(char* text) {
    for (char* p = text; *p != '\0'; ++p) {
        const auto c = static_cast<uint8_t>(*p);
        if (IsLatin1Upper(c)) *p = static_cast<char>(c < 0x80 ? std::tolower(c) : c + 0x20);
    }
    return text;
}

char* strupr(char* text) {
    for (char* p = text; *p != '\0'; ++p) {
        const auto c = static_cast<uint8_t>(*p);
        if (IsLatin1Lower(c)) *p = static_cast<char>(c < 0x80 ? std::toupper(c) : c - 0x20);
    }
    return text;
}

int zubwcslen(const wchar_t* text) {
    int length = 0;
    while (text[length] != 0) ++length;
    return length;
}

char* urlEncode(const char* text) {
    if (text == nullptr || text[0] == '\0') return nullptr;
    const size_t length = std::strlen(text);
    auto* out = static_cast<char*>(MemoryManager::Alloc(length * 3 + 1, SOURCE_FILE, __LINE__, false));
    char* p = out;
    for (const char* c = text; *c != '\0'; ++c) {
        const auto byte = static_cast<uint8_t>(*c);
        if (IsUnreserved(byte)) {
            *p++ = *c;
            continue;
        }
        *p++ = '%';
        *p++ = HEX_DIGITS[byte >> 4];
        *p++ = HEX_DIGITS[byte & 0xF];
    }
    *p = '\0';
    return out;
}

char* RemoveQuotes(char* text) {
    for (char* p = text; *p != '\0'; ++p)
        if (*p == '"') *p = ' ';
    return text;
}

const char* DecodeString(const char* text) {
    static char buffers[4][4096];
    static int next = 0;
    char* out = buffers[next];
    next = (next + 1) % 4;
    size_t i = 0;
    for (; text[i] != '\0' && i < sizeof(buffers[0]) - 1; ++i) out[i] = static_cast<char>(text[i] ^ SCRAMBLE_KEY);
    out[i] = '\0';
    return out;
}
