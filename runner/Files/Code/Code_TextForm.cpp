// The text form of values and the visited set that stops it recursing.
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/VM_Exec.h"
#include "Files/Function/Function_Resource.h"
#include "Files/Instance/ZubObject.h"
#include "Platform/MemoryManager.h"

int g_incQuotesSTRING_RValue = 0;
void** g_stringVisitedList = nullptr;
int g_stringVisitedSize = 0;
int g_stringVisitedCurrent = 0;

namespace {

[[noreturn]] void VisitedAssertFailed(const char* expression) {
    std::fprintf(stderr, "Assertion failed: %s\n", expression);
    std::abort();
}

// The first index whose address is not below thing.
int LowerBound(void* thing) {
    int low = 0;
    int high = g_stringVisitedCurrent;
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (lowToHighFunc(g_stringVisitedList[mid], thing) < 0) low = mid + 1;
        else high = mid;
    }
    return low;
}

void GrowVisited() {
    const int capacity = g_stringVisitedSize * 3 / 2 > 10 ? g_stringVisitedSize * 3 / 2 : 10;
    g_stringVisitedList = static_cast<void**>(MemoryManager::ReAlloc(
        g_stringVisitedList, static_cast<size_t>(capacity) * sizeof(void*), "Files/Code/Code_Main", 1445, false));
    g_stringVisitedSize = capacity;
}

}  // namespace

int lowToHighFunc(const void* a, const void* b) {
    const auto x = reinterpret_cast<uintptr_t>(a);
    const auto y = reinterpret_cast<uintptr_t>(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

void STRING_AddVisited(void* thing) {
    if (g_stringVisitedCurrent == g_stringVisitedSize) GrowVisited();
    const int midpoint = LowerBound(thing);
    if (!(midpoint == 0 || g_stringVisitedList[midpoint - 1] < thing))
        VisitedAssertFailed("midpoint == 0 || g_stringVisitedList[midpoint - 1] < _pThing");
    if (!(midpoint == g_stringVisitedCurrent || g_stringVisitedList[midpoint] > thing))
        VisitedAssertFailed("midpoint == g_stringVisitedCurrent || g_stringVisitedList[midpoint] > _pThing");
    std::memmove(&g_stringVisitedList[midpoint + 1], &g_stringVisitedList[midpoint],
                 static_cast<size_t>(g_stringVisitedCurrent - midpoint) * sizeof(void*));
    g_stringVisitedList[midpoint] = thing;
    ++g_stringVisitedCurrent;
}

void STRING_RemoveVisited(void* thing) {
    const int index = LowerBound(thing);
    if (index == g_stringVisitedCurrent || g_stringVisitedList[index] != thing) VisitedAssertFailed("pAns != NULL");
    std::memmove(&g_stringVisitedList[index], &g_stringVisitedList[index + 1],
                 static_cast<size_t>(g_stringVisitedCurrent - index - 1) * sizeof(void*));
    --g_stringVisitedCurrent;
}

bool STRING_HasBeenVisited(void* thing) {
    const int index = LowerBound(thing);
    return index < g_stringVisitedCurrent && g_stringVisitedList[index] == thing;
}

namespace {

// The growable buffer STRING_RValue appends to.
struct TextSink {
    char** cursor;
    char** buffer;
    int* capacity;

    void Append(const char* text, size_t length) {
        const size_t used = *buffer != nullptr ? static_cast<size_t>(*cursor - *buffer) : 0;
        if (static_cast<size_t>(*capacity) < used + length + 1) {
            const size_t doubled = 2 * static_cast<size_t>(*capacity);
            const size_t capacityNew = doubled > used + length + 2 ? doubled : used + length + 2;
            *buffer = static_cast<char*>(MemoryManager::ReAlloc(*buffer, capacityNew, "Files/Code/Code_Main", 1445, false));
            *capacity = static_cast<int>(capacityNew);
            *cursor = *buffer + used;
        }
        std::memcpy(*cursor, text, length);
        *cursor += length;
        **cursor = '\0';
    }
    void Append(const char* text) { Append(text, std::strlen(text)); }
    void AppendFormat(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
        char text[512];
        va_list args;
        va_start(args, fmt);
        const int length = std::vsnprintf(text, sizeof text, fmt, args);
        va_end(args);
        if (length > 0) Append(text, static_cast<size_t>(length) < sizeof text ? length : sizeof text - 1);
    }
};

// Raises the nesting depth for the lifetime of the guard.
struct NestingGuard {
    NestingGuard() { ++g_incQuotesSTRING_RValue; }
    ~NestingGuard() { --g_incQuotesSTRING_RValue; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
};

// Keeps a container in the visited set for the lifetime of the guard.
struct VisitGuard {
    void* thing;
    explicit VisitGuard(void* t) : thing(t) { STRING_AddVisited(thing); }
    ~VisitGuard() { STRING_RemoveVisited(thing); }
    VisitGuard(const VisitGuard&) = delete;
    VisitGuard& operator=(const VisitGuard&) = delete;
};

void AppendNumber(TextSink& sink, double value) {
    if (std::isnan(value)) sink.Append("NaN");
    else if (std::isinf(value)) sink.Append(value < 0 ? "-inf" : "inf");
    else if (value >= -9223372036854775808.0 && value < 9223372036854775808.0 &&
             value == static_cast<double>(static_cast<int64_t>(value)))
        sink.AppendFormat("%lld", static_cast<long long>(value));
    else sink.AppendFormat("%.2f", value);
}

void AppendString(TextSink& sink, const RValue* value) {
    const char* text = value->pRefString != nullptr ? value->pRefString->get() : nullptr;
    if (text == nullptr) return;
    if (g_incQuotesSTRING_RValue > 0) sink.Append("\"");
    sink.Append(text);
    if (g_incQuotesSTRING_RValue > 0) sink.Append("\"");
}

void AppendArray(TextSink& sink, const RValue* value) {
    NestingGuard nesting;
    RefDynamicArrayOfRValue* array = value->pArray;
    if (array == nullptr || STRING_HasBeenVisited(array)) {
        sink.Append("\"Warning: recursive array found\"");
        return;
    }
    VisitGuard visit(array);
    sink.Append("[ ");
    for (int i = 0; array->m_Array != nullptr && i < array->length; ++i) {
        if (i > 0) sink.Append(",");
        RValue element;
        element.v64 = 0;
        element.flags = 0;
        element.kind = VALUE_UNDEFINED;
        GET_RValue(&element, const_cast<RValue*>(value), nullptr, i);
        STRING_RValue(sink.cursor, sink.buffer, sink.capacity, &element);
        FREE_RValue(&element);
    }
    sink.Append(" ]");
}

// The "toString" member through the prototype chain.
RValue* FindToString(ZubObjectBase* object) {
    for (ZubObjectBase* o = object; o != nullptr; o = o->m_pProto)
        if (RValue* member = o->FindValue("toString")) return member;
    return nullptr;
}

void AppendToString(TextSink& sink, ZubObjectBase* object) {
    RValue* method = FindToString(object);
    if (method == nullptr || !RValue_IsCallable(method)) return;
    const int savedNesting = g_incQuotesSTRING_RValue;
    g_incQuotesSTRING_RValue = 0;
    RValue result;
    result.v64 = 0;
    result.flags = 0;
    result.kind = VALUE_UNDEFINED;
    Call_RValue(reinterpret_cast<CInstance*>(object), &result, method, 0, nullptr);
    g_incQuotesSTRING_RValue = savedNesting;
    if (result.Kind() == VALUE_STRING && result.pRefString != nullptr && result.pRefString->get() != nullptr)
        sink.Append(result.pRefString->get());
    FREE_RValue(&result);
}

void AppendObject(TextSink& sink, const RValue* value) {
    ZubObjectBase* object = value->pObj;
    if (object == nullptr) {
        sink.Append("null");
        return;
    }
    NestingGuard nesting;
    if (STRING_HasBeenVisited(object)) {
        sink.Append("\"Warning: recursive struct found\"");
        return;
    }
    VisitGuard visit(object);
    AppendToString(sink, object);
}

void AppendReference(TextSink& sink, const RValue* value) {
    const uint32_t code = static_cast<uint32_t>(static_cast<uint64_t>(value->v64) >> 32);
    const int32_t index = value->v32;
    if ((code >> 24) == REFCAT_ASSET && index >= 0) {
        const char* name = ResourceGetName(index, static_cast<int>(code & 0xFFFFFF));
        if (name != nullptr && std::strcmp(name, "<undefined>") != 0) {
            sink.AppendFormat("ref %s %s", RefName(code), name);
            return;
        }
    }
    sink.AppendFormat("ref %s %d", RefName(code), index);
}

}  // namespace

void STRING_RValue(char** cursor, char** buffer, int* capacity, const RValue* value) {
    TextSink sink{cursor, buffer, capacity};
    switch (value->Kind()) {
    case VALUE_REAL: AppendNumber(sink, value->val); break;
    case VALUE_STRING: AppendString(sink, value); break;
    case VALUE_ARRAY: AppendArray(sink, value); break;
    case VALUE_PTR:
        if (value->ptr != nullptr) sink.AppendFormat("%p", value->ptr);
        else sink.Append("null");
        break;
    case VALUE_UNDEFINED: sink.Append("undefined"); break;
    case VALUE_OBJECT: AppendObject(sink, value); break;
    case VALUE_INT32: sink.AppendFormat("%d", value->v32); break;
    case VALUE_INT64: sink.AppendFormat("%lld", static_cast<long long>(value->v64)); break;
    case VALUE_BOOL: sink.Append(value->val == 0.0 ? "0" : "1"); break;
    case VALUE_REF: AppendReference(sink, value); break;
    case VALUE_UNSET: ZubError("STRING argument is unset"); break;
    default: break;
    }
}
