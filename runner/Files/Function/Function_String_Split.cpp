#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "Files/Base/Utf8.h"
#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/Code_String.h"
#include "Files/Function/Function_String.h"

namespace {

// ---------------------------------------------------------------- trimming

const char* SkipSpaces(const char* at) {
    while (*at != '\0' && utf8_is_space(at)) utf8_next_char(&at);
    return at;
}

// The end of the last character that is not a space.
const char* EndOfText(const char* text) {
    const char* end = text;
    for (const char* at = text; *at != '\0';) {
        const bool space = utf8_is_space(at);
        utf8_next_char(&at);
        if (!space) end = at;
    }
    return end;
}

// The array's texts, or false after the error naming the built-in. Empty
// entries are left out: they would match forever without advancing.
bool TrimList(const RValue* args, const char* name, std::vector<std::string_view>* list) {
    RefDynamicArrayOfRValue* array = ZubGetArray(args, 1);
    if (array == nullptr) return false;
    for (int i = 0; i < array->length; ++i) {
        const RValue& entry = array->m_Array[i];
        if (entry.Kind() != VALUE_STRING) {
            ZubError("%s :: argument1 should be an array of strings", name);
            return false;
        }
        const char* text = entry.pRefString != nullptr ? entry.pRefString->get() : nullptr;
        if (text != nullptr && *text != '\0') list->emplace_back(text);
    }
    return true;
}

std::string_view TrimFront(std::string_view text, const std::vector<std::string_view>& list) {
    for (size_t i = 0; i < list.size();) {
        if (text.starts_with(list[i])) {
            text.remove_prefix(list[i].size());
            i = 0;
        } else {
            ++i;
        }
    }
    return text;
}

std::string_view TrimBack(std::string_view text, const std::vector<std::string_view>& list) {
    for (size_t i = 0; i < list.size();) {
        if (text.ends_with(list[i])) {
            text.remove_suffix(list[i].size());
            i = 0;
        } else {
            ++i;
        }
    }
    return text;
}

void Trim(RValue& result, int argc, RValue* args, const char* name, const char* countError, bool front, bool back) {
    if (argc != 1 && argc != 2) {
        ZubError("%s", countError);
        return;
    }
    const char* source = ZubGetString(args, 0);
    std::string_view text = source;
    if (argc == 1) {
        const char* start = front ? SkipSpaces(source) : source;
        const char* end = back ? EndOfText(start) : source + text.size();
        SetStringResult(result, start, static_cast<size_t>(end - start));
        return;
    }
    std::vector<std::string_view> list;
    if (!TrimList(args, name, &list)) return;
    if (front) text = TrimFront(text, list);
    if (back) text = TrimBack(text, list);
    SetStringResult(result, text.data(), text.size());
}

// ---------------------------------------------------------------- splitting

struct SplitOptions {
    bool removeEmpty = false;
    long long maxSplits = 2147483647;
};

SplitOptions ReadSplitOptions(int argc, RValue* args) {
    SplitOptions options;
    if (argc > 2) options.removeEmpty = args[2].Kind() != VALUE_UNDEFINED && ZubGetBool(args, 2);
    if (argc > 3) options.maxSplits = static_cast<long long>(std::clamp(ZubGetReal(args, 3), -1.0, 2147483647.0));
    return options;
}

// Makes result a new array owned by the running code.
RefDynamicArrayOfRValue* NewArray(RValue& result) {
    FREE_RValue(&result);
    CreateArray(&result, 0);
    result.pArray->m_Owner = g_CurrentArrayOwner;
    return result.pArray;
}

void AddSegment(std::vector<std::string_view>* parts, std::string_view text, bool removeEmpty) {
    if (!text.empty() || !removeEmpty) parts->push_back(text);
}

// A new array of the texts, sized once and filled by direct stores.
void SetTextArray(RValue& result, const std::vector<std::string_view>& parts) {
    RefDynamicArrayOfRValue* array = NewArray(result);
    if (parts.empty()) return;
    ARRAY_LVAL_RValue(&result, static_cast<int>(parts.size()) - 1);
    for (size_t i = 0; i < parts.size(); ++i) SetStringResult(array->m_Array[i], parts[i].data(), parts[i].size());
}

// The byte length of the first delimiter that matches at the offset, 0 when
// none does; *exhausted is set when no delimiter fits before the end.
size_t MatchDelimiter(std::string_view text, size_t offset, const std::vector<std::string_view>& delims,
                      bool* exhausted) {
    *exhausted = true;
    for (const std::string_view delim : delims) {
        if (delim.empty() || delim.size() > text.size() - offset) continue;
        *exhausted = false;
        if (text.compare(offset, delim.size(), delim) == 0) return delim.size();
    }
    return 0;
}

// The next character start after the one at the offset where a match may
// begin; with one delimiter, the next occurrence of its first byte.
size_t NextCandidate(std::string_view text, size_t offset, const std::vector<std::string_view>& delims) {
    offset += static_cast<size_t>(utf8_char_size(text.data() + offset));
    const bool single = delims.size() == 1 && (static_cast<unsigned char>(delims[0][0]) & 0xC0) != 0x80;
    if (!single) return offset;
    const size_t found = text.find(delims[0][0], offset);
    return found == std::string_view::npos ? text.size() : found;
}

void Split(RValue& result, std::string_view text, const std::vector<std::string_view>& delims, SplitOptions options) {
    std::vector<std::string_view> parts;
    size_t segment = 0;
    size_t at = 0;
    long long splits = 0;
    while (splits < options.maxSplits && at < text.size()) {
        bool exhausted = false;
        const size_t matched = MatchDelimiter(text, at, delims, &exhausted);
        if (exhausted) break;
        if (matched == 0) {
            at = NextCandidate(text, at, delims);
            continue;
        }
        AddSegment(&parts, text.substr(segment, at - segment), options.removeEmpty);
        ++splits;
        at += matched;
        segment = at;
    }
    AddSegment(&parts, text.substr(segment), options.removeEmpty);
    SetTextArray(result, parts);
}

void OneElement(RValue& result, const RValue& value) {
    RefDynamicArrayOfRValue* array = NewArray(result);
    AddRValueToArray(array, &value);
}

// ---------------------------------------------------------------- joining

struct Range {
    long long first = 0;
    long long count = 0;
    int step = 1;
};

// First index, count and direction from an offset and length; false when a
// non-zero offset (any offset with mustHit) lies outside length n.
bool ComputeRange(long long n, double offset, double length, bool mustHit, Range* range) {
    const long long o = static_cast<long long>(std::clamp(offset, -1e15, 1e15));
    if ((o != 0 || mustHit) && (o < -n || o >= n)) return false;
    range->first = o >= 0 ? std::min(o, n - 1) : std::max(o + n, 0LL);
    const long long l = static_cast<long long>(std::clamp(length, -1e15, 1e15));
    if (l >= 0) {
        range->count = std::min(l, n - range->first);
        range->step = 1;
    } else {
        range->count = std::min(-l, range->first + 1);
        range->step = -1;
    }
    range->count = n == 0 ? 0 : std::max(range->count, 0LL);
    return true;
}

// Joins the array's elements in the range with delim between them.
void JoinArray(RValue& result, RefDynamicArrayOfRValue* array, const char* delim, int argc, RValue* args,
               int offsetArg, const char* warning) {
    const long long n = array->length;
    const double offset = argc > offsetArg ? ZubGetReal(args, offsetArg) : 0.0;
    const double length = argc > offsetArg + 1 ? ZubGetReal(args, offsetArg + 1) : static_cast<double>(n);
    Range range;
    if (!ComputeRange(n, offset, length, false, &range)) {
        ZubWarning("%s", warning);
        return;
    }
    std::string out;
    for (long long k = 0; k < range.count; ++k) {
        if (k != 0) out += delim;
        out += ZubGetString(array->m_Array, static_cast<int>(range.first + k * range.step));
    }
    SetStringResult(result, out.data(), out.size());
}

}  // namespace

void F_StringTrimStart(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    Trim(result, argc, args, "string_trim_start", "string_trim_start:: function expects either 1 or 2 arguments", true,
         false);
}

void F_StringTrimEnd(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    Trim(result, argc, args, "string_trim_end", "string_trim_end :: function expects either 1 or 2 arguments", false,
         true);
}

void F_StringTrim(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    Trim(result, argc, args, "string_trim", "string_trim :: function expects either 1 or 2 arguments", true, true);
}

void F_StringSplit(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    const char* text = ZubGetString(args, 0);
    const char* delim = ZubGetString(args, 1);
    const SplitOptions options = ReadSplitOptions(argc, args);
    if (options.maxSplits <= 0 || *delim == '\0') {
        OneElement(result, args[0]);
        return;
    }
    Split(result, text, {std::string_view(delim)}, options);
}

void F_StringSplitExt(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    const char* text = ZubGetString(args, 0);
    if (args[1].Kind() != VALUE_ARRAY) {
        ZubError("string_split_ext :: argument 1 is not an array");
        return;
    }
    RefDynamicArrayOfRValue* array = args[1].pArray;
    const SplitOptions options = ReadSplitOptions(argc, args);
    if (options.maxSplits <= 0) {
        OneElement(result, args[0]);
        return;
    }
    std::vector<std::string_view> delims;
    const int count = array != nullptr ? array->length : 0;
    for (int i = 0; i < count; ++i) delims.emplace_back(ZubGetString(array->m_Array, i));
    Split(result, text, delims, options);
}

void F_StringJoin(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    std::string out;
    if (argc >= 2) {
        const std::string delim = ZubGetString(args, 0);
        for (int i = 1; i < argc; ++i) {
            if (i > 1) out += delim;
            out += ZubGetString(args, i);
        }
    }
    SetStringResult(result, out.data(), out.size());
}

void F_StringJoinExt(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    const std::string delim = ZubGetString(args, 0);
    if (args[1].Kind() != VALUE_ARRAY) {
        ZubError("string_join_ext :: argument 1 is not an array");
        return;
    }
    JoinArray(result, args[1].pArray, delim.c_str(), argc, args, 2,
              "string_join_ext :: index is not within the array bounds.\n");
}

void F_StringConcat(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc == 0) {
        ZubError("string_concat :: needs at least 1 argument to operate on");
        return;
    }
    if (argc == 1 && args[0].Kind() == VALUE_STRING) {
        COPY_RValue(&result, &args[0]);
        return;
    }
    std::string out;
    for (int i = 0; i < argc; ++i) out += ZubGetString(args, i);
    SetStringResult(result, out.data(), out.size());
}

void F_StringConcatExt(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (args[0].Kind() != VALUE_ARRAY) {
        ZubError("string_concat_ext :: argument 0 is not an array");
        return;
    }
    JoinArray(result, args[0].pArray, "", argc, args, 1, "string_concat_ext :: index is not within the array bounds.\n");
}

void F_StringForEach(RValue&, CInstance* self, CInstance* other, int argc, RValue* args) {
    const std::string text = ZubGetString(args, 0);
    RValue* method = ZubGetMethod(args, 1, self, other);
    if (method == nullptr) return;
    const long long length = utf8_strlen(text.c_str());
    const double position = argc > 2 ? ZubGetReal(args, 2) : 1.0;
    const double count = argc > 3 ? ZubGetReal(args, 3) : static_cast<double>(length);
    Range range;
    if (!ComputeRange(length, position > 0 ? position - 1 : position, count, true, &range)) {
        ZubWarning("string_foreach :: index is not within the string bounds.\n");
        return;
    }
    // Byte offsets of every character start, so backward walks can step back.
    std::vector<size_t> starts;
    for (const char* at = text.c_str(); *at != '\0'; utf8_next_char(&at)) starts.push_back(at - text.c_str());
    starts.push_back(text.size());
    for (long long k = 0; k < range.count; ++k) {
        const long long index = range.first + k * range.step;
        RValue callArgs[2];
        callArgs[0].kind = VALUE_UNDEFINED;
        SetStringResult(callArgs[0], text.c_str() + starts[index], starts[index + 1] - starts[index]);
        callArgs[1].val = static_cast<double>(index + 1);
        callArgs[1].flags = 0;
        callArgs[1].kind = VALUE_REAL;
        RValue ignored{};
        ignored.kind = VALUE_UNDEFINED;
        CALL_RValue(self, other, &ignored, method, 2, callArgs);
        FREE_RValue(&ignored);
        FREE_RValue(&callArgs[0]);
    }
}
