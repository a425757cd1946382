#include "Files/Code/Javascript_Conversion.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "Files/Instance/Instance_Class.h"

namespace {

void SetNumber(RValue* out, double value) {
    out->val = value;
    out->flags = 0;
    out->kind = VALUE_REAL;
}

// The NaN of a text that is not a number.
double NotANumber() {
    const uint64_t bits = 0x7FFFFFFFFFFFFFFFull;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The byte length of the white-space code point at p, 0 when it is none.
int WhiteSpaceLength(const unsigned char* p) {
    if ((*p >= 0x09 && *p <= 0x0D) || *p == 0x20) return 1;
    if (p[0] == 0xC2 && p[1] == 0xA0) return 2;
    if (p[0] == 0xE2 && p[1] == 0x80 && (p[2] == 0xA8 || p[2] == 0xA9)) return 3;
    return 0;
}

const char* SkipWhiteSpace(const char* text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (int length = WhiteSpaceLength(p)) p += length;
    return reinterpret_cast<const char*>(p);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Hex digits after "0x"; *end is where they stop.
void HexToNumber(RValue* out, const char* digits, const char** end, bool hex64) {
    *end = digits;
    if (*digits == '\0') return SetNumber(out, 0.0);
    if (HexDigit(*digits) < 0) return SetNumber(out, NotANumber());
    uint64_t value = 0;
    for (; HexDigit(**end) >= 0; ++*end) value = value * 16 + static_cast<uint64_t>(HexDigit(**end));
    const auto asSigned = static_cast<int64_t>(value);
    if (!hex64 && asSigned >= INT32_MIN && asSigned <= INT32_MAX) return SetNumber(out, static_cast<double>(asSigned));
    out->v64 = asSigned;
    out->flags = 0;
    out->kind = VALUE_INT64;
}

// A signed or unsigned number from p; *end is where it stops.
double DecimalToNumber(const char* p, const char** end) {
    const char* unsignedPart = (*p == '+' || *p == '-') ? p + 1 : p;
    if (std::strncmp(unsignedPart, "Infinity", 8) == 0) {
        *end = unsignedPart + 8;
        return *p == '-' ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    if (*p == '+' || *p == '-' || *p == '.' || (*p >= '0' && *p <= '9')) {
        char* stop;
        const double value = std::strtod(p, &stop);
        *end = stop;
        return value;
    }
    *end = p;
    return 0.0;
}

void TextToNumber(RValue* out, const char* text, bool hex64) {
    SetNumber(out, 0.0);
    if (text == nullptr) return;
    const char* p = SkipWhiteSpace(text);
    if (*p == '\0') return;
    const char* end;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) HexToNumber(out, p + 2, &end, hex64);
    else SetNumber(out, DecimalToNumber(p, &end));
    if (*SkipWhiteSpace(end) != '\0') SetNumber(out, NotANumber());
}

}  // namespace

int F_JS_ToNumber(RValue* out, const RValue* value, bool hex64) {
    switch (value->Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: SetNumber(out, value->val); return 0;
    case VALUE_INT32:
    case VALUE_REF: SetNumber(out, value->v32); return 0;
    case VALUE_INT64: SetNumber(out, static_cast<double>(value->v64)); return 0;
    case VALUE_NULL:
    case VALUE_UNDEFINED: SetNumber(out, 0.0); return 0;
    case VALUE_STRING:
        TextToNumber(out, value->pRefString != nullptr ? value->pRefString->get() : nullptr, hex64);
        return 0;
    case VALUE_OBJECT:
        if (value->pObj != nullptr && value->pObj->m_kind == OBJECT_KIND_CINSTANCE) {
            SetNumber(out, static_cast<const CInstance*>(value->pObj)->i_id);
            return 0;
        }
        return 1;
    default: return 0;
    }
}
