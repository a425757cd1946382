#include "Files/Support/DS_Native.h"

#include <cstdarg>

#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/ZubRValue.h"
#include "Files/Function/Function_Data_Structures_List.h"
#include "Files/Function/Function_Data_Structures_Map.h"
#include "Files/Support/DS_List.h"
#include "Files/Support/DS_Map.h"
#include "Platform/Console.h"

namespace {

ZubRValue Text(const char* text) {
    ZubRValue value;
    ZubCreateString(&value, text);
    return value;
}

ZubRValue OfKind(uint32_t kind, int64_t payload) {
    ZubRValue value;
    value.v64 = payload;
    value.kind = kind;
    return value;
}

// Adds the pair to the live map at the index: true, or false for no map.
bool AddToLiveMap(int32_t index, const RValue* key, const RValue* value) {
    DS_AutoMutex lock;
    CDS_Map* map = GetDsMap(index);
    if (map == nullptr) return false;
    map->Add(key, value);
    return true;
}

// AddToDsMap with a string key; false for a null key or no map.
bool AddNamed(int32_t index, const char* key, const RValue* value) {
    if (key == nullptr) return false;
    const ZubRValue name = Text(key);
    return AddToLiveMap(index, &name, value);
}

// F_DsMapAdd_Internal: the Add result, false for no map.
bool AddInternal(int32_t index, const RValue* key, const RValue* value) {
    DS_AutoMutex lock;
    CDS_Map* map = GetDsMap(index);
    return map != nullptr && map->Add(key, value);
}

// Runs a map built-in on (map index, key text, value), as scripts would.
void CallMapBuiltin(TRoutine builtin, int map, const char* key, const RValue& value) {
    ZubRValue args[3] = {ZubRValue(static_cast<double>(map)), Text(key), ZubRValue()};
    COPY_RValue(&args[2], &value);
    ZubRValue result(0.0);
    builtin(result, nullptr, nullptr, 3, args);
}

// The list of an extension's index, checked as a script argument; null
// after the script error. The caller holds the mutex.
CDS_List* ListOfIndex(int list) {
    const ZubRValue arg(static_cast<double>(list));
    return thelists.GetAs<CDS_List>(thelists.GetArg(&arg, 0));
}

void AppendToList(int list, const RValue& value) {
    DS_AutoMutex lock;
    if (CDS_List* target = ListOfIndex(list)) target->Add(&value);
}

// The entry at the position of a checked list, or null.
const RValue* ListEntry(int list, int position) {
    const CDS_List* source = ListOfIndex(list);
    return source != nullptr ? source->GetValue(position) : nullptr;
}

}  // namespace

int32_t CreateDsMap(int32_t count, ...) {
    auto* map = new CDS_Map();
    va_list entries;
    va_start(entries, count);
    for (int32_t i = 0; i < count; ++i) {
        const char* key = va_arg(entries, const char*);
        const double number = va_arg(entries, double);
        const char* text = va_arg(entries, const char*);
        map->Add(key, number, text);
    }
    va_end(entries);
    return DS_MapCreate(map);
}

CDS_Map* GetDsMap(int32_t index) {
    DS_AutoMutex lock;
    return themaps.GetAs<CDS_Map>(index);
}

bool AddToDsMap(int32_t index, const char* key, double number) {
    const ZubRValue value(number);
    return AddNamed(index, key, &value);
}

bool AddToDsMap(int32_t index, const char* key, const char* text) {
    const ZubRValue value = Text(text);
    return AddNamed(index, key, &value);
}

bool AddBoolToDsMap(int32_t index, const char* key, bool flag) {
    const ZubRValue value(flag);
    return AddNamed(index, key, &value);
}

bool AddObjectToDsMap(int32_t index, const char* key, ZubObjectBase* object) {
    RValue value{};
    value.pObj = object;
    value.kind = VALUE_OBJECT;
    return AddNamed(index, key, &value);
}

void DestroyDsMap(int32_t index, bool quiet) {
    DS_AutoMutex lock;
    if (themaps.IsValid(index)) {
        themaps.Destroy(index);
        return;
    }
    if (!quiet) dbg_csol.Output("DestroyDsMap Attempting to destroy map that has already been destroyed %d\n", index);
}

void DestroyDsList(int32_t index) {
    DS_AutoMutex lock;
    DS_ListDestroy(index);
}

bool F_DsMapAdd_Internal(int32_t index, const char* key, double number) {
    const ZubRValue name = Text(key);
    const ZubRValue value(number);
    return AddInternal(index, &name, &value);
}

bool F_DsMapAdd_Internal(int32_t index, const char* key, int64_t number, bool) {
    const ZubRValue name = Text(key);
    const ZubRValue value = ZubInt64Value(number);
    return AddInternal(index, &name, &value);
}

bool F_DsMapAdd_Internal(int32_t index, const char* key, const RValue* value) {
    const ZubRValue name = Text(key);
    return AddInternal(index, &name, value);
}

bool F_DsMapAdd_Internal(int32_t index, const char* key, const char* text) {
    const ZubRValue name = Text(key);
    const ZubRValue value = Text(text);
    return AddInternal(index, &name, &value);
}

bool F_DsMapAdd_Internal(int32_t index, double key, double number) {
    const ZubRValue name(key);
    const ZubRValue value(number);
    return AddInternal(index, &name, &value);
}

bool F_DsMapAdd_Internal(int32_t index, double key, const char* text) {
    const ZubRValue name(key);
    const ZubRValue value = Text(text);
    return AddInternal(index, &name, &value);
}

// ---------------------------------------------------------------- exported for extensions

int dsMapCreate() {
    ZubRValue result;
    F_DsMapCreate(result, nullptr, nullptr, 0, nullptr);
    return result.v32;
}

void dsMapClear(int map) {
    ZubRValue args[1] = {ZubRValue(static_cast<double>(map))};
    ZubRValue result(0.0);
    F_DsMapClear(result, nullptr, nullptr, 1, args);
}

void dsMapAddInt(int map, const char* key, int value) { CallMapBuiltin(F_DsMapAdd, map, key, ZubRValue(value)); }

void dsMapAddDouble(int map, const char* key, double value) {
    CallMapBuiltin(F_DsMapAdd, map, key, ZubRValue(value));
}

void dsMapAddInt64(int map, const char* key, int64_t value) {
    CallMapBuiltin(F_DsMapAdd, map, key, ZubInt64Value(value));
}

void dsMapAddString(int map, const char* key, const char* value) {
    CallMapBuiltin(F_DsMapAdd, map, key, Text(value));
}

void dsMapAddPtr(int map, const char* key, void* value) {
    CallMapBuiltin(F_DsMapAdd, map, key, OfKind(VALUE_PTR, reinterpret_cast<int64_t>(value)));
}

void dsMapAddList(int map, const char* key, int list) {
    CallMapBuiltin(F_DsMapAddList, map, key, ZubRValue(static_cast<double>(list)));
}

void dsMapAddRValue(int map, const char* key, RValue* value) { CallMapBuiltin(F_DsMapAdd, map, key, *value); }

int dsListCreate() { return DS_ListCreate(); }

void dsListClear(int list) {
    ZubRValue args[1] = {ZubRValue(static_cast<double>(list))};
    ZubRValue result(0.0);
    DS_AutoMutex lock;
    F_DsListClear(result, nullptr, nullptr, 1, args);
}

void dsListAddInt(int list, int value) { AppendToList(list, ZubRValue(value)); }

void dsListAddInt64(int list, int64_t value) { AppendToList(list, ZubInt64Value(value)); }

void dsListAddDouble(int list, double value) { AppendToList(list, ZubRValue(value)); }

void dsListAddString(int list, const char* value) { AppendToList(list, Text(value)); }

void dsListAddMap(int list, int map) {
    DS_AutoMutex lock;
    CDS_List* target = ListOfIndex(list);
    if (target == nullptr) return;
    const ZubRValue index(static_cast<double>(map));
    target->Add(&index);
    target->MarkEntry(target->Size() - 1, DS_MARK_MAP);
}

const char* dsListGetValueString(int list, int position) {
    DS_AutoMutex lock;
    const RValue* entry = ListEntry(list, position);
    if (entry == nullptr || entry->Kind() != VALUE_STRING || entry->pRefString == nullptr) return nullptr;
    return entry->pRefString->get();
}

double dsListGetValueDouble(int list, int position) {
    DS_AutoMutex lock;
    const RValue* entry = ListEntry(list, position);
    return entry != nullptr ? entry->val : 0.0;
}

int dsListGetSize(int list) {
    DS_AutoMutex lock;
    return F_DsListSize_Internal(list);
}
