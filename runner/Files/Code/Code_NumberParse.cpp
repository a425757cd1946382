// Text-to-number parsing: "0x" and "0b" prefixes and '_' digit separators.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"

uint8_t g_strictStringNumberConversion = 1;

bool is_base_digit(char c, int radix) {
    if (radix <= 10) return c >= '0' && c < '0' + radix;
    if (radix <= 36) return (c >= '0' && c <= '9') || (c >= 'A' && c < 'A' + radix - 10);
    return false;
}

namespace {

// Skips the "0x" or "0b" prefix; the radix of what follows.
int TakePrefix(const char** text) {
    const char* p = *text;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'b')) {
        *text = p + 2;
        return p[1] == 'x' ? 16 : 2;
    }
    return 10;
}

// A 64-bit integer from the product, saturating outside the range.
int64_t PowerAsInt64(int radix, long used) { return DoubleToInt64(std::pow(static_cast<double>(radix), used)); }

// Continues a number after its first group: while '_' follows, skips the
// underscores and folds the next digit group into value. Returns the first
// character not used.
template <typename Value, typename Group, typename Fold>
const char* ParseGroups(const char* p, int radix, Value& value, Group convert, Fold fold) {
    while (*p == '_') {
        while (*p == '_') ++p;
        if (*p == '\0' || !is_base_digit(*p, radix)) break;
        char* groupEnd;
        const auto group = convert(p, &groupEnd, radix);
        value = fold(value, group, groupEnd - p);
        p = groupEnd;
    }
    return p;
}

int32_t FoldInt32(int32_t value, long group, long used, int radix) {
    const double product = static_cast<double>(value) * std::pow(static_cast<double>(radix), used);
    return static_cast<int32_t>(static_cast<uint32_t>(DoubleToInt32(product)) + static_cast<uint32_t>(group));
}

int64_t FoldInt64(int64_t value, unsigned long long group, long used, int radix) {
    return static_cast<int64_t>(static_cast<uint64_t>(value) * static_cast<uint64_t>(PowerAsInt64(radix, used)) +
                                group);
}

// The integer grammar on 64 bits; end is the first character not used, or
// null when the first group consumed nothing.
int64_t ParseInt64(const char* text, const char** end) {
    const char* p = text;
    const int radix = TakePrefix(&p);
    char* firstEnd;
    int64_t value = static_cast<int64_t>(std::strtoull(p, &firstEnd, radix));
    if (firstEnd == p) {
        *end = nullptr;
        return 0;
    }
    *end = ParseGroups(firstEnd, radix, value, std::strtoull, [radix](int64_t v, unsigned long long g, long used) {
        return FoldInt64(v, g, used, radix);
    });
    return value;
}

bool AcceptsEnd(const char* end) { return *end == '\0' || g_strictStringNumberConversion == 0; }

bool HasIntegerPrefix(const char* text) { return text[0] == '0' && (text[1] == 'x' || text[1] == 'b'); }

// The C library's decimal conversion, retried after "ref ".
bool ParseDecimal(const char* text, double* out) {
    char* end;
    *out = std::strtod(text, &end);
    if (end == text && std::strncmp(text, "ref ", 4) == 0) {
        text += 4;
        *out = std::strtod(text, &end);
    }
    return end != text && AcceptsEnd(end);
}

}  // namespace

long underbar_strtol(const char* text, char** end, int radix) {
    char* firstEnd;
    long value = std::strtol(text, &firstEnd, radix);
    const char* stop = firstEnd;
    if (firstEnd != text)
        stop = ParseGroups(firstEnd, radix, value, std::strtol, [radix](long v, long g, long used) {
            return static_cast<long>(FoldInt64(v, static_cast<unsigned long long>(g), used, radix));
        });
    if (end) *end = const_cast<char*>(stop);
    return value;
}

long long underbar_strtoll(const char* text, char** end, int radix) {
    char* firstEnd;
    long long value = std::strtoll(text, &firstEnd, radix);
    const char* stop = firstEnd;
    if (firstEnd != text)
        stop = ParseGroups(firstEnd, radix, value, std::strtoll, [radix](long long v, long long g, long used) {
            return static_cast<long long>(FoldInt64(v, static_cast<unsigned long long>(g), used, radix));
        });
    if (end) *end = const_cast<char*>(stop);
    return value;
}

bool tryParseInt32(const char* text, int32_t* out) {
    const char* p = text;
    const int radix = TakePrefix(&p);
    char* firstEnd;
    int32_t value = static_cast<int32_t>(static_cast<uint32_t>(std::strtol(p, &firstEnd, radix)));
    *out = value;
    if (firstEnd == p) return false;
    const char* end = ParseGroups(firstEnd, radix, value, std::strtol, [radix](int32_t v, long g, long used) {
        return FoldInt32(v, g, used, radix);
    });
    *out = value;
    return *end == '\0';
}

bool tryParseInt64(const char* text, int64_t* out) {
    const char* end;
    *out = ParseInt64(text, &end);
    return end != nullptr && AcceptsEnd(end);
}

bool tryParseDouble(const char* text, double* out) {
    if (!HasIntegerPrefix(text)) return ParseDecimal(text, out);
    const char* end;
    *out = static_cast<double>(ParseInt64(text, &end));
    return end != nullptr && AcceptsEnd(end);
}

bool tryParseBool(const char* text, bool* out) {
    double number;
    if (tryParseDouble(text, &number)) {
        *out = number > 0.5;
        return true;
    }
    *out = false;
    if (strcasecmp(text, "true") == 0) *out = true;
    else if (strcasecmp(text, "false") != 0) return false;
    return true;
}

double ConvertStringToDouble(const char* text, bool raise, bool* failed) {
    double value = 0.0;
    *failed = !tryParseDouble(text, &value);
    if (*failed && raise) ZubError("unable to convert string \"%s\" to float", text);
    return value;
}

int64_t ConvertStringToInt64(const char* text, bool raise, bool* failed) {
    int64_t value = 0;
    *failed = !tryParseInt64(text, &value);
    if (*failed && raise) ZubError("unable to convert string \"%s\" to int64", text);
    return value;
}

bool ConvertStringToBool(const char* text, bool raise, bool* failed) {
    bool value = false;
    *failed = !tryParseBool(text, &value);
    if (*failed && raise) ZubError("unable to convert string \"%s\" to bool", text);
    return value;
}
