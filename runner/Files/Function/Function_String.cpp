#include "Files/Function/Function_String.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwctype>

#include "Files/Base/Utf8.h"
#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_String.h"

void SetStringResult(RValue& result, const char* text, size_t length) {
    char* copy = static_cast<char*>(ZubAlloc(length + 1));
    if (length != 0) std::memcpy(copy, text, length);
    copy[length] = '\0';
    auto* record = new RefString(nullptr);
    record->m_thing = copy;
    record->m_size = static_cast<int32_t>(length);
    FREE_RValue(&result);
    result.pRefString = record;
    result.flags = 0;
    result.kind = VALUE_STRING;
}

const char* Utf8Skip(const char* text, long long count, long long* walked) {
    long long steps = 0;
    while (steps < count && *text != '\0') {
        utf8_next_char(&text);
        ++steps;
    }
    if (walked != nullptr) *walked = steps;
    return text;
}

namespace {

void SetString(RValue& result, const std::string& text) { SetStringResult(result, text.data(), text.size()); }

void SetReal(RValue& result, double value) {
    result.val = value;
    result.flags = 0;
    result.kind = VALUE_REAL;
}

void SetBool(RValue& result, bool value) {
    result.val = value ? 1.0 : 0.0;
    result.flags = 0;
    result.kind = VALUE_BOOL;
}

// "{0}", "{1}", ...: grown or cut back to the number of arguments of a call.
std::vector<std::string>& PlaceholderCache(size_t count) {
    static std::vector<std::string> cache;
    while (cache.size() < count) {
        char text[6];
        std::snprintf(text, sizeof text, "{%d}", static_cast<int>(cache.size()));
        cache.emplace_back(text);
    }
    cache.resize(count);
    return cache;
}

bool StartsWith(const char* text, size_t length, const std::string& prefix) {
    return prefix.size() <= length && std::memcmp(text, prefix.data(), prefix.size()) == 0;
}

void ExpandWith(RValue& result, int argc, RValue* args, bool escapes) {
    const char* format = ZubGetString(args, 0);
    std::vector<const char*> texts;
    for (int i = 1; i < argc; ++i) texts.push_back(ZubGetString(args, i));
    SetString(result, ExpandPlaceholders(format, texts, escapes));
}

// The 1-based code-point position of the first match of sub at or after
// the text's character at index from (0-based), 0 when none.
double FindFrom(const char* text, const char* sub, long long from) {
    const size_t subLength = std::strlen(sub);
    long long walked = 0;
    const char* at = Utf8Skip(text, from, &walked);
    if (walked < from) return 0;
    size_t remaining = std::strlen(at);
    for (long long index = from;; ++index) {
        if (remaining < subLength) return 0;
        if (std::memcmp(at, sub, subLength) == 0) return static_cast<double>(index + 1);
        if (*at == '\0') return 0;
        const int size = utf8_char_size(at);
        at += size;
        remaining -= static_cast<size_t>(size);
    }
}

// The 1-based position of the last match of sub beginning at or before the
// character at index start (0-based; stepping stops at the terminator).
double FindLastFrom(const char* text, const char* sub, long long start) {
    const size_t subLength = std::strlen(sub);
    const size_t textLength = std::strlen(text);
    if (subLength > textLength) return 0;
    long long index = 0;
    const char* at = Utf8Skip(text, start, &index);
    while (true) {
        const size_t remaining = textLength - static_cast<size_t>(at - text);
        if (remaining >= subLength && std::memcmp(at, sub, subLength) == 0) return static_cast<double>(index + 1);
        if (at == text) return 0;
        do --at;
        while (at > text && (static_cast<unsigned char>(*at) & 0xC0) == 0x80);
        --index;
    }
}

uint32_t MapCase(uint32_t code, bool toLower) {
    if (code < 0x80) {
        const int c = static_cast<int>(code);
        if (toLower) return std::isupper(c) ? static_cast<uint32_t>(std::tolower(c)) : code;
        return std::islower(c) ? static_cast<uint32_t>(std::toupper(c)) : code;
    }
    const auto wide = static_cast<wint_t>(code);
    if (toLower) return std::iswupper(wide) ? static_cast<uint32_t>(std::towlower(wide)) : code;
    return std::iswlower(wide) ? static_cast<uint32_t>(std::towupper(wide)) : code;
}

void MapCaseOf(RValue& result, RValue* args, bool toLower) {
    const char* text = ZubGetString(args, 0);
    std::string out;
    out.reserve(std::strlen(text));
    char encoded[4];
    while (*text != '\0') {
        const uint32_t code = MapCase(utf8_extract_char(&text), toLower);
        out.append(encoded, static_cast<size_t>(utf8_set_char(encoded, code)));
    }
    SetString(result, out);
}

enum class CharTest { Letters, Digits, LettersDigits };

bool Passes(const char* at, int size, CharTest test) {
    const auto lead = static_cast<unsigned char>(*at);
    if (size == 1) {
        const bool alpha = (lead >= 'A' && lead <= 'Z') || (lead >= 'a' && lead <= 'z');
        const bool digit = lead >= '0' && lead <= '9';
        if (test == CharTest::Letters) return alpha;
        if (test == CharTest::Digits) return digit;
        return alpha || digit;
    }
    return test != CharTest::Digits && std::iswalpha(static_cast<wint_t>(lead));
}

void FilterChars(RValue& result, RValue* args, CharTest test) {
    const char* text = ZubGetString(args, 0);
    std::string out;
    out.reserve(std::strlen(text));
    while (*text != '\0') {
        const int size = utf8_char_size(text);
        if (Passes(text, size, test)) out.append(text, static_cast<size_t>(size));
        text += size;
    }
    SetString(result, out);
}

// Replaces the first (or every) match of sub at character starts.
void Replace(RValue& result, RValue* args, bool all) {
    const char* text = ZubGetString(args, 0);
    const char* sub = ZubGetString(args, 1);
    const char* replacement = ZubGetString(args, 2);
    const size_t length = std::strlen(text);
    const size_t subLength = std::strlen(sub);
    if (subLength == 0) {
        SetStringResult(result, text, length);
        return;
    }
    const size_t newLength = std::strlen(replacement);
    size_t capacity = 256;
    char* buffer = static_cast<char*>(ZubAlloc(capacity));
    char* cursor = buffer;
    const char* end = text + length;
    const char* copied = text;
    const char* at = text;
    while (static_cast<size_t>(end - at) >= subLength) {
        if (std::memcmp(at, sub, subLength) == 0) {
            AppendStringToBuffer(&cursor, &buffer, &capacity, copied, static_cast<int>(at - copied));
            AppendStringToBuffer(&cursor, &buffer, &capacity, replacement, static_cast<int>(newLength));
            at += subLength;
            copied = at;
            if (!all) break;
            continue;
        }
        utf8_next_char(&at);
        while (*at != '\0' && *at != *sub) utf8_next_char(&at);
    }
    AppendStringToBuffer(&cursor, &buffer, &capacity, copied, static_cast<int>(end - copied));
    SetStringResult(result, buffer, static_cast<size_t>(cursor - buffer));
    ZubFree(buffer);
}

// 1-based position p to the first character: p of 1 or less means 1.
constexpr int kMaxFormatSize = 1024;

long long FirstIndex(double position) { return position <= 1 ? 0 : static_cast<long long>(position) - 1; }

double ClampToInt(double value) { return std::clamp(value, -2147483648.0, 2147483647.0); }

// A position at its full width, clamped to the int range (not cut to its low
// 32 bits); not a number is 0.
int PositionArgument(RValue* args, int index) {
    const double position = ZubGetReal(args, index);
    return std::isnan(position) ? 0 : static_cast<int>(ClampToInt(position));
}

}  // namespace

std::string ExpandPlaceholders(const char* format, const std::vector<const char*>& args, bool escapes) {
    if (args.empty()) return format;
    const std::vector<std::string>& placeholders = PlaceholderCache(args.size());
    std::string out;
    const char* at = format;
    size_t remaining = std::strlen(format);
    while (remaining != 0) {
        const size_t plain = std::strcspn(at, "{}");
        out.append(at, plain);
        at += plain;
        remaining -= plain;
        if (remaining == 0) break;
        size_t used = 0;
        for (size_t i = 0; i < placeholders.size() && used == 0; ++i) {
            if (!StartsWith(at, remaining, placeholders[i])) continue;
            out += args[i];
            used = placeholders[i].size();
        }
        if (used == 0 && escapes && remaining >= 2 && at[1] == at[0]) {
            out += at[0];
            used = 2;
        }
        if (used == 0) {
            out += at[0];
            used = 1;
        }
        at += used;
        remaining -= used;
    }
    return out;
}

double ZubKez_StringByteAt(const char* text, int position) {
    const int length = static_cast<int>(std::strlen(text));
    if (length == 0) return 0;
    const int index = std::clamp(position, 1, length) - 1;
    return static_cast<unsigned char>(text[index]);
}

const char* ZubKez_string(const RValue* value) {
    if (value->kind == VALUE_STRING) return value->pRefString != nullptr ? value->pRefString->get() : nullptr;
    int capacity = 256;
    char* buffer = static_cast<char*>(ZubAlloc(static_cast<size_t>(capacity)));
    buffer[0] = '\0';
    char* cursor = buffer;
    STRING_RValue(&cursor, &buffer, &capacity, value);
    return static_cast<char*>(ZubRealloc(buffer, static_cast<size_t>(cursor - buffer) + 1));
}

void F_String(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc == 0) return;
    if (args[0].Kind() != VALUE_STRING) {
        const char* text = ZubGetString(args, 0);
        SetStringResult(result, text, std::strlen(text));
    } else if (argc == 1) {
        COPY_RValue(&result, &args[0]);
    } else {
        ExpandWith(result, argc, args, true);
    }
}

void F_StringNoEscapes(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc == 0) return;
    if (args[0].Kind() != VALUE_STRING) {
        const char* text = ZubGetString(args, 0);
        SetStringResult(result, text, std::strlen(text));
    } else if (argc == 1) {
        COPY_RValue(&result, &args[0]);
    } else {
        ExpandWith(result, argc, args, false);
    }
}

void F_StringExt(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (args[0].Kind() != VALUE_STRING) {
        ZubError("string_ext :: argument 0 is not a string");
        return;
    }
    if (args[1].Kind() != VALUE_ARRAY) {
        ZubError("string_ext :: argument 1 is not an array");
        return;
    }
    RefDynamicArrayOfRValue* array = args[1].pArray;
    std::vector<const char*> texts;
    const int length = array != nullptr ? array->length : 0;
    for (int i = 0; i < length; ++i) texts.push_back(ZubGetString(array->m_Array, i));
    SetString(result, ExpandPlaceholders(ZubGetString(args, 0), texts, true));
}

void F_StringFormat(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (args[0].Kind() == VALUE_STRING) {
        COPY_RValue(&result, &args[0]);
        return;
    }
    const double value = ZubGetReal(args, 0);
    const int total = ZubGetInt32(args, 1);
    const int decimals = ZubGetInt32(args, 2);
    // Only the first 255 bytes are kept, so larger widths and precisions are
    // cut to a size printf formats quickly and without overflow.
    const int t = std::clamp(total, 0, kMaxFormatSize);
    const int d = std::clamp(decimals, 0, kMaxFormatSize);
    // The width counts the integer part, the point and the decimals.
    const int width = t + d + (decimals > 0 ? 1 : 0);
    char text[256];
    const int written = std::snprintf(text, sizeof text, "%*.*f", width, d, value);
    SetStringResult(result, text, std::min<size_t>(static_cast<size_t>(std::max(written, 0)), sizeof text - 1));
}

void F_Chr(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const auto code = static_cast<uint32_t>(ZubGetInt32(args, 0));
    char text[4];
    SetStringResult(result, text, code == 0 ? 0 : static_cast<size_t>(utf8_set_char(text, code)));
}

void F_AnsiChar(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char byte = static_cast<char>(ZubGetInt32(args, 0) & 0xFF);
    SetStringResult(result, &byte, byte == 0 ? 0 : 1);
}

void F_Ord(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, utf8_get_char(ZubGetString(args, 0)));
}

void F_StringLength(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, utf8_strlen(ZubGetString(args, 0)));
}

void F_StringByteLength(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, static_cast<double>(std::strlen(ZubGetString(args, 0))));
}

void F_StringPos(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, FindFrom(ZubGetString(args, 1), ZubGetString(args, 0), 0));
}

void F_StringPosExt(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* sub = ZubGetString(args, 0);
    const char* text = ZubGetString(args, 1);
    const double start = ZubGetReal(args, 2);
    SetReal(result, start < 0 ? 0 : FindFrom(text, sub, FirstIndex(ClampToInt(start))));
}

void F_StringLastPos(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* sub = ZubGetString(args, 0);
    const char* text = ZubGetString(args, 1);
    const int length = utf8_strlen(text);
    SetReal(result, length == 0 ? 0 : FindLastFrom(text, sub, length - 1));
}

void F_StringLastPosExt(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* sub = ZubGetString(args, 0);
    const char* text = ZubGetString(args, 1);
    const double start = ClampToInt(ZubGetReal(args, 2));
    const long long first = static_cast<long long>(start);
    SetReal(result, first <= 0 ? 0 : FindLastFrom(text, sub, first - 1));
}

void F_StringCopy(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* text = ZubGetString(args, 0);
    const char* from = Utf8Skip(text, FirstIndex(ClampToInt(ZubGetReal(args, 1))));
    const double count = ClampToInt(ZubGetReal(args, 2));
    const char* to = count <= 0 ? from : Utf8Skip(from, static_cast<long long>(count));
    SetStringResult(result, from, static_cast<size_t>(to - from));
}

void F_StringCharAt(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* text = ZubGetString(args, 0);
    const char* at = Utf8Skip(text, FirstIndex(ClampToInt(ZubGetReal(args, 1))));
    SetStringResult(result, at, static_cast<size_t>(utf8_char_size(at)));
}

void F_StringOrdAt(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* text = ZubGetString(args, 0);
    const long long index = FirstIndex(ClampToInt(ZubGetReal(args, 1)));
    long long walked = 0;
    const char* at = Utf8Skip(text, index, &walked);
    SetReal(result, walked < index ? -1.0 : static_cast<double>(utf8_get_char(at)));
}

void F_StringByteAt(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* text = ZubGetString(args, 0);
    SetReal(result, ZubKez_StringByteAt(text, PositionArgument(args, 1)));
}

void F_StringSetByteAt(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* text = ZubGetString(args, 0);
    const size_t length = std::strlen(text);
    const int position = PositionArgument(args, 1);
    const char byte = static_cast<char>(ZubGetInt32(args, 2) & 0xFF);
    SetStringResult(result, text, length);
    if (position < 1 || static_cast<size_t>(position) > length) {
        ZubError("string_set_byte_at : index beyond end of string");
        return;
    }
    const_cast<char*>(result.pRefString->get())[position - 1] = byte;
}

void F_StringDelete(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* text = ZubGetString(args, 0);
    const long long length = utf8_strlen(text);
    const double position = ClampToInt(ZubGetReal(args, 1));
    const long long count = static_cast<long long>(ClampToInt(ZubGetReal(args, 2)));
    const long long i = position > 0 ? static_cast<long long>(position) - 1 : static_cast<long long>(position);
    if (i < -length || i >= length) {
        ZubWarning("string_delete :: index is not within the string bounds.\n");
        SetStringResult(result, text, std::strlen(text));
        return;
    }
    long long start = i >= 0 ? std::min(i, length - 1) : std::max(i + length, 0LL);
    long long n = 0;
    if (count >= 0) {
        n = std::min(count, length - start);
    } else {
        n = std::min(-count, start + 1);
        start = start + 1 - n;
    }
    const char* from = Utf8Skip(text, start);
    const char* to = Utf8Skip(from, n);
    std::string out(text, static_cast<size_t>(from - text));
    out += to;
    SetString(result, out);
}

void F_StringInsert(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* sub = ZubGetString(args, 0);
    const char* text = ZubGetString(args, 1);
    const char* at = Utf8Skip(text, FirstIndex(ClampToInt(ZubGetReal(args, 2))));
    std::string out;
    out.reserve(std::strlen(text) + std::strlen(sub));
    out.append(text, static_cast<size_t>(at - text));
    out += sub;
    out += at;
    SetString(result, out);
}

void F_StringLower(RValue& result, CInstance*, CInstance*, int, RValue* args) { MapCaseOf(result, args, true); }
void F_StringUpper(RValue& result, CInstance*, CInstance*, int, RValue* args) { MapCaseOf(result, args, false); }

void F_StringRepeat(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* text = ZubGetString(args, 0);
    const int count = std::max(ZubGetInt32(args, 1), 0);
    const size_t length = std::strlen(text);
    std::string out;
    out.reserve(length * static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) out.append(text, length);
    SetString(result, out);
}

void F_StringLetters(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    FilterChars(result, args, CharTest::Letters);
}
void F_StringDigits(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    FilterChars(result, args, CharTest::Digits);
}
void F_StringLettersDigits(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    FilterChars(result, args, CharTest::LettersDigits);
}

void F_StringReplace(RValue& result, CInstance*, CInstance*, int, RValue* args) { Replace(result, args, false); }
void F_StringReplaceAll(RValue& result, CInstance*, CInstance*, int, RValue* args) { Replace(result, args, true); }

void F_StringCount(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* sub = ZubGetString(args, 0);
    const char* text = ZubGetString(args, 1);
    const size_t subLength = std::strlen(sub);
    size_t remaining = std::strlen(text);
    double count = 0;
    for (const char* at = text; *at != '\0';) {
        if (remaining < subLength) break;
        if (std::memcmp(at, sub, subLength) == 0) ++count;
        const int size = utf8_char_size(at);
        at += size;
        remaining -= static_cast<size_t>(size);
    }
    SetReal(result, count);
}

void F_StringHashToNewline(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* text = ZubGetString(args, 0);
    std::string out;
    out.reserve(std::strlen(text));
    for (const char* at = text; *at != '\0'; ++at) {
        if (*at == '#') {
            out += "\r\n";
        } else if (at[0] == '\\' && at[1] == '#') {
            out += '#';
            ++at;
        } else {
            out += *at;
        }
    }
    SetString(result, out);
}

void F_StringStartsWith(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* text = ZubGetString(args, 0);
    const char* prefix = ZubGetString(args, 1);
    const size_t length = std::strlen(prefix);
    SetBool(result, length <= std::strlen(text) && std::memcmp(text, prefix, length) == 0);
}

void F_StringEndsWith(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* text = ZubGetString(args, 0);
    const char* suffix = ZubGetString(args, 1);
    const size_t length = std::strlen(text);
    const size_t suffixLength = std::strlen(suffix);
    SetBool(result, suffixLength <= length && std::memcmp(text + length - suffixLength, suffix, suffixLength) == 0);
}
