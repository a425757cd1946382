// Calling built-ins from tests, and running the async request list as the
// step does while keeping each event's map for inspection.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/ZubRValue.h"
#include "Files/Run/Run_Events.h"
#include "Files/Support/DS_Core.h"
#include "Files/Support/DS_Map.h"
#include "Files/Support/DS_Native.h"

inline RValue Str(const char* text) {
    RValue value{};
    ZubSetString(&value, text);
    return value;
}

inline RValue Real(double number) {
    RValue value{};
    value.val = number;
    value.kind = VALUE_REAL;
    return value;
}

inline RValue Undefined() {
    RValue value{};
    value.kind = VALUE_UNDEFINED;
    return value;
}

inline RValue BufferRef(int index) {
    RValue value{};
    Buffer_SetRef(value, index);
    return value;
}

// Owns the argument values of one call, also when the built-in raises.
struct CallArguments {
    std::vector<RValue> values;
    ~CallArguments() {
        for (RValue& value : values) FREE_RValue(&value);
    }
};

// The result of a call; the caller releases it (or uses the typed forms).
inline RValue Invoke(TRoutine routine, std::initializer_list<RValue> arguments) {
    CallArguments args{arguments};
    RValue result{};
    result.kind = VALUE_UNDEFINED;
    routine(result, nullptr, nullptr, static_cast<int>(args.values.size()), args.values.data());
    return result;
}

inline void Call(TRoutine routine, std::initializer_list<RValue> arguments) {
    RValue result = Invoke(routine, arguments);
    FREE_RValue(&result);
}

inline double CallReal(TRoutine routine, std::initializer_list<RValue> arguments) {
    RValue result = Invoke(routine, arguments);
    const double value = result.Kind() == VALUE_STRING ? -999 : REAL_RValue_Ex(&result);
    FREE_RValue(&result);
    return value;
}

inline std::string CallText(TRoutine routine, std::initializer_list<RValue> arguments) {
    RValue result = Invoke(routine, arguments);
    EXPECT_EQ(result.Kind(), VALUE_STRING);
    std::string text = result.Kind() == VALUE_STRING ? result.pRefString->get() : "";
    FREE_RValue(&result);
    return text;
}

// The buffer index of a buffer reference result (-1 for other results).
inline int CallBuffer(TRoutine routine, std::initializer_list<RValue> arguments) {
    RValue result = Invoke(routine, arguments);
    const bool isRef = result.Kind() == VALUE_REF && uint32_t(uint64_t(result.v64) >> 32) == REF_BUFFER;
    return isRef ? result.v32 : -1;
}

inline std::string RaisedMessage(const std::function<void()>& action) {
    try {
        action();
    } catch (const ZubErrorException& e) {
        return e.what();
    }
    return "<no error>";
}

// One delivered async event: its number and its map's entries as text.
struct AsyncEvent {
    int number;
    std::map<std::string, std::string> values;
    std::string payload;  // the used bytes of the buffer under "buffer"
    std::string operator[](const std::string& key) const {
        auto found = values.find(key);
        return found == values.end() ? "<missing>" : found->second;
    }
};

inline std::string ValueText(const RValue& value) {
    if (value.Kind() == VALUE_STRING) return value.pRefString->get();
    if (value.Kind() == VALUE_REF) return "ref " + std::to_string(value.v32);
    char text[64];
    snprintf(text, sizeof text, "%.17g", REAL_RValue_Ex(&value));
    return text;
}

// The used bytes of the buffer a map holds under "buffer".
inline std::string MapPayload(int32_t index) {
    CDS_Map* map = GetDsMap(index);
    if (map == nullptr) return "";
    RValue key = Str("buffer");
    MapStore* entry = map->Find(&key);
    FREE_RValue(&key);
    if (entry == nullptr || entry->v.Kind() != VALUE_REF) return "";
    const IBuffer* buffer = GetIBuffer(entry->v.v32);
    return buffer == nullptr ? "" : std::string(reinterpret_cast<const char*>(buffer->m_pData), size_t(buffer->m_UsedSize));
}

inline std::map<std::string, std::string> MapEntries(int32_t index) {
    std::map<std::string, std::string> entries;
    CDS_Map* map = GetDsMap(index);
    if (map == nullptr) return entries;
    for (MapStore* entry = map->FindFirst(); entry != nullptr; entry = map->FindNext(&entry->k))
        entries[ValueText(entry->k)] = ValueText(entry->v);
    return entries;
}

// One pass of the async stage: process steps, then completed requests'
// callbacks (events of 60 and above are kept), maps destroyed, records freed.
inline std::vector<AsyncEvent> RunAsyncOnce() {
    std::vector<AsyncEvent> events;
    for (HttpRequestRecord* record = g_pHttpHead; record != nullptr;) {
        HttpRequestRecord* next = record->m_pNext;
        if (record->m_pProgress != nullptr) record->m_pProgress(record);
        if (record->m_status == HTTP_STATUS_COMPLETE) {
            for (HttpRequestRecord** link = &g_pHttpHead; *link != nullptr; link = &(*link)->m_pNext)
                if (*link == record) {
                    *link = record->m_pNext;
                    break;
                }
            int32_t map = -1;
            const int number = record->m_pProcess != nullptr ? record->m_pProcess(record, record->m_pData, &map) : 0;
            if (number >= 60) events.push_back({number, MapEntries(map), MapPayload(map)});
            if (map >= 0) DestroyDsMap(map, true);
            if (record->m_pCleanup != nullptr) record->m_pCleanup(record);
            delete record;
            next = g_pHttpHead;
        }
        record = next;
    }
    return events;
}
