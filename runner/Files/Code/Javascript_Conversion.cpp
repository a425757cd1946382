#include "Files/Code/Javascript_Conversion.h"

#include <utf8proc.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/Javascript_Core.h"
#include "Files/Instance/Instance_Class.h"

namespace {

void SetNumber(RValue* out, double value) {
    out->val = value;
    out->flags = 0;
    out->kind = VALUE_REAL;
}

void SetNull(RValue* out) {
    out->v64 = 0;
    out->flags = 0;
    out->kind = VALUE_NULL;
}

double FromBits(uint64_t bits) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The NaN of a text that is not a number.
double TextNaN() { return FromBits(0x7FFFFFFFFFFFFFFFull); }
// The NaN of an object without a primitive value.
double ObjectNaN() { return FromBits(0x7FF8000000000000ull); }

bool IsSpaceCategory(utf8proc_int32_t codePoint) {
    switch (utf8proc_category(codePoint)) {
    case UTF8PROC_CATEGORY_ZS:
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP:
    case UTF8PROC_CATEGORY_CC:
    case UTF8PROC_CATEGORY_CF:
    case UTF8PROC_CATEGORY_CS:
    case UTF8PROC_CATEGORY_CO:
    case UTF8PROC_CATEGORY_MC: return true;
    default: return false;
    }
}

bool IsWhiteSpace(utf8proc_int32_t c) {
    if ((c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x2028) return true;
    return c >= 0xA1 && IsSpaceCategory(c);
}

const char* SkipWhiteSpace(const char* text) {
    const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(text);
    utf8proc_int32_t codePoint;
    for (;;) {
        const utf8proc_ssize_t length = utf8proc_iterate(p, -1, &codePoint);
        if (length <= 0 || codePoint == 0 || !IsWhiteSpace(codePoint)) break;
        p += length;
    }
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
    if (HexDigit(*digits) < 0) return SetNumber(out, TextNaN());
    uint64_t value = 0;
    for (; HexDigit(**end) >= 0; ++*end) value = value * 16 + static_cast<uint64_t>(HexDigit(**end));
    const auto asSigned = static_cast<int64_t>(value);
    if (!hex64 && asSigned >= INT32_MIN && asSigned <= INT32_MAX) return SetNumber(out, static_cast<double>(asSigned));
    out->v64 = asSigned;
    out->flags = 0;
    out->kind = VALUE_INT64;
}

bool StartsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

double ParseWithStrtod(const char* p, const char** end) {
    char* stop;
    const double value = std::strtod(p, &stop);
    *end = stop;
    return value;
}

// A signed or unsigned number from p; *end is where it stops.
double DecimalToNumber(const char* p, const char** end) {
    constexpr double infinity = std::numeric_limits<double>::infinity();
    *end = p;
    switch (*p) {
    case '+':
        if (!StartsWith(p, "+Infinity")) return ParseWithStrtod(p, end);
        *end = p + 9;
        return infinity;
    case '-':
        if (!StartsWith(p, "-Infinity")) return ParseWithStrtod(p, end);
        *end = p + 9;
        return -infinity;
    case 'I':
        if (!StartsWith(p, "Infinity")) return 0.0;
        *end = p + 8;
        return infinity;
    default:
        if (*p == '.' || (*p >= '0' && *p <= '9')) return ParseWithStrtod(p, end);
        return 0.0;
    }
}

void TextToNumber(RValue* out, const char* text, bool hex64) {
    SetNumber(out, 0.0);
    if (text == nullptr) return;
    const char* p = SkipWhiteSpace(text);
    if (*p == '\0') return;
    const char* end;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) HexToNumber(out, p + 2, &end, hex64);
    else SetNumber(out, DecimalToNumber(p, &end));
    if (*SkipWhiteSpace(end) != '\0') SetNumber(out, TextNaN());
}

bool IsPrimitive(const RValue* value) {
    switch (value->Kind()) {
    case VALUE_REAL:
    case VALUE_STRING:
    case VALUE_UNDEFINED:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_NULL:
    case VALUE_BOOL:
    case VALUE_REF: return true;
    default: return false;
    }
}

bool WantsString(const ZubObjectBase* object, int hint) {
    if (hint == 0 || hint == 7 || hint == 10) return false;
    if (hint == HINT_STRING) return true;
    return object->m_pClassName != nullptr && std::strcmp(object->m_pClassName, "Date") == 0;
}

enum class CallOutcome { NotCallable, Primitive, Other };

// Calls the named member of the object when it is a method; a primitive
// result is left in out, anything else is released.
CallOutcome CallMember(ZubObjectBase* object, const char* name, RValue* out) {
    ZubRValue member;
    F_JS_Object_Get(object, &member, name);
    if (!JS_IsCallable(&member)) return IsPrimitive(&member) || member.Kind() == VALUE_UNSET
                                          ? CallOutcome::NotCallable
                                          : CallOutcome::Other;
    ZubRValue result;
    result.kind = VALUE_UNDEFINED;
    Call_RValue(reinterpret_cast<CInstance*>(object), &result, &member, 0, nullptr);
    if (!IsPrimitive(&result)) return CallOutcome::Other;
    COPY_RValue(out, &result);
    return CallOutcome::Primitive;
}

int DefaultNumber(ZubObjectBase* object, RValue* out) {
    if (CallMember(object, "valueOf", out) != CallOutcome::Primitive) {
        FREE_RValue(out);
        SetNumber(out, ObjectNaN());
    }
    return 0;
}

int DefaultString(ZubObjectBase* object, RValue* out) {
    if (CallMember(object, "toString", out) == CallOutcome::Primitive) return 0;
    return CallMember(object, "valueOf", out) == CallOutcome::Primitive ? 0 : 1;
}

int ObjectToNumber(RValue* out, const RValue* value, bool hex64) {
    const ZubObjectBase* object = value->pObj;
    if (object != nullptr && object->m_kind == OBJECT_KIND_CINSTANCE) {
        SetNumber(out, static_cast<const CInstance*>(object)->i_id);
        return 0;
    }
    ZubRValue primitive;
    const int status = F_JS_ToPrimitive(&primitive, value, HINT_NUMBER);
    if (status != 0) return status;
    return F_JS_ToNumber(out, &primitive, hex64);
}

// The digits of a finite non-zero magnitude and the position of the decimal
// point relative to them.
struct Decimal {
    char digits[24];
    int count;
    int point;
};

Decimal ShortestDecimal(double magnitude) {
    char text[40];
    const auto written = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific);
    Decimal decimal{};
    const char* p = text;
    for (; p < written.ptr && *p != 'e'; ++p)
        if (*p != '.') decimal.digits[decimal.count++] = *p;
    // to_chars writes no terminator: read the exponent within what it wrote.
    int exponent = 0;
    const char* digits = p + 1;
    if (digits < written.ptr && *digits == '+') ++digits;
    std::from_chars(digits, written.ptr, exponent);
    decimal.point = exponent + 1;
    return decimal;
}

char* Repeat(char* out, char c, int count) {
    for (int i = 0; i < count; ++i) *out++ = c;
    return out;
}

char* Copy(char* out, const char* text, int count) {
    std::memcpy(out, text, static_cast<size_t>(count));
    return out + count;
}

char* PlainForm(char* out, const Decimal& d) {
    if (d.point <= 0) {
        out = Copy(out, "0.", 2);
        out = Repeat(out, '0', -d.point);
        return Copy(out, d.digits, d.count);
    }
    if (d.point < d.count) {
        out = Copy(out, d.digits, d.point);
        *out++ = '.';
        return Copy(out, d.digits + d.point, d.count - d.point);
    }
    out = Copy(out, d.digits, d.count);
    return Repeat(out, '0', d.point - d.count);
}

char* ExponentForm(char* out, const Decimal& d) {
    *out++ = d.digits[0];
    if (d.count > 1) {
        *out++ = '.';
        out = Copy(out, d.digits + 1, d.count - 1);
    }
    const int exponent = d.point - 1;
    *out++ = 'e';
    *out++ = exponent < 0 ? '-' : '+';
    return std::to_chars(out, out + 8, exponent < 0 ? -exponent : exponent).ptr;
}

void SetText(RValue* out, const char* text) {
    ZubSetString(out, text);
    out->flags = 0;
}

double NumberOf(const RValue* value) {
    switch (value->Kind()) {
    case VALUE_INT32:
    case VALUE_REF: return value->v32;
    case VALUE_INT64: return static_cast<double>(value->v64);
    default: return value->val;
    }
}

void NumberToString(RValue* out, double number) {
    if (std::isnan(number)) return SetText(out, "NaN");
    if (std::isinf(number)) return SetText(out, number < 0 ? "-Infinity" : "Infinity");
    char text[64];
    text[JS_NumberToText(number, text)] = '\0';
    SetText(out, text);
}

int ObjectToString(RValue* out, const RValue* value) {
    ZubRValue primitive;
    const int status = F_JS_ToPrimitive(&primitive, value, HINT_STRING);
    if (status != 0) return status;
    return F_JS_ToString(out, &primitive);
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
    case VALUE_OBJECT: return ObjectToNumber(out, value, hex64);
    default: return 0;
    }
}

int F_JS_ToPrimitive(RValue* out, const RValue* value, int hint) {
    if (IsPrimitive(value)) {
        COPY_RValue(out, value);
        return 0;
    }
    if (value->Kind() == VALUE_OBJECT) {
        if (value->pObj != nullptr) return F_JS_Object_DefaultValue(value->pObj, out, hint);
        FREE_RValue(out);
        SetNull(out);
        return 0;
    }
    ZubError("unhandled type for F_JS_ToPrimitive (%d)", static_cast<int>(value->Kind()));
    return 1;
}

int F_JS_Object_DefaultValue(ZubObjectBase* object, RValue* out, int hint) {
    return WantsString(object, hint) ? DefaultString(object, out) : DefaultNumber(object, out);
}

int F_JS_ToString(RValue* out, const RValue* value) {
    FREE_RValue(out);
    out->v64 = 0;
    out->flags = 0;
    out->kind = VALUE_UNSET;
    switch (value->Kind()) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_REF: NumberToString(out, NumberOf(value)); return 0;
    case VALUE_STRING: COPY_RValue(out, value); return 0;
    case VALUE_UNDEFINED: SetText(out, "undefined"); return 0;
    case VALUE_NULL: SetText(out, "null"); return 0;
    case VALUE_BOOL: SetText(out, value->val == 0.0 ? "false" : "true"); return 0;
    case VALUE_OBJECT: return ObjectToString(out, value);
    default: SetText(out, "[[unknown]]"); return 0;
    }
}

int JS_NumberToText(double value, char* buffer) {
    if (value == 0.0) {
        buffer[0] = '0';
        return 1;
    }
    char* out = buffer;
    if (value < 0) *out++ = '-';
    const Decimal decimal = ShortestDecimal(std::fabs(value));
    const bool plain = decimal.point >= -5 && decimal.point <= decimal.count + 20;
    out = plain ? PlainForm(out, decimal) : ExponentForm(out, decimal);
    return static_cast<int>(out - buffer);
}

bool zubisinf(const RValue* value) {
    return (static_cast<uint64_t>(value->v64) & 0x7FF0000000000000ull) == 0x7FF0000000000000ull;
}
