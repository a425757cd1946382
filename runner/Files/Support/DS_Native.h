// Maps and lists built by engine code and native extensions for scripts:
// async_load maps, information maps and the functions extensions call.
// Every function here may run off the main thread; each takes the
// data-structure mutex.
#pragma once

#include <cstdint>

#include "Files/Code/RValue.h"

class CDS_Map;
struct ZubObjectBase;

// A new map of `count` entries, each three variadic arguments: key text
// (const char*), number (double, never an int), value text (const char* or
// null: the value is then the number). The first of two equal keys wins.
// Returns the map's index.
int32_t CreateDsMap(int32_t count, ...);
// The map at the index, or null.
CDS_Map* GetDsMap(int32_t index);

// Adds a string key to a live map; false for a null key or no such map,
// true otherwise (a present key keeps its value).
bool AddToDsMap(int32_t index, const char* key, double number);
bool AddToDsMap(int32_t index, const char* key, const char* text);
bool AddBoolToDsMap(int32_t index, const char* key, bool flag);
bool AddObjectToDsMap(int32_t index, const char* key, ZubObjectBase* object);

// Destroys a live map as ds_map_destroy does; anything else prints a line
// to the debug console unless quiet.
void DestroyDsMap(int32_t index, bool quiet);
// Destroys a live list; anything else is ignored.
void DestroyDsList(int32_t index);

// The map's Add with a built key and value: false when the key was present
// or the index names no map. The int64 form's flag is not used.
bool F_DsMapAdd_Internal(int32_t index, const char* key, double number);
bool F_DsMapAdd_Internal(int32_t index, const char* key, int64_t number, bool flag);
bool F_DsMapAdd_Internal(int32_t index, const char* key, const RValue* value);
bool F_DsMapAdd_Internal(int32_t index, const char* key, const char* text);
bool F_DsMapAdd_Internal(int32_t index, double key, double number);
bool F_DsMapAdd_Internal(int32_t index, double key, const char* text);

// Exported by name for extensions. A map or list argument is its index and
// is checked as a script argument would be.
extern "C" {
int dsMapCreate();
void dsMapClear(int map);
void dsMapAddInt(int map, const char* key, int value);
void dsMapAddDouble(int map, const char* key, double value);
void dsMapAddInt64(int map, const char* key, int64_t value);
void dsMapAddString(int map, const char* key, const char* value);
void dsMapAddPtr(int map, const char* key, void* value);
void dsMapAddList(int map, const char* key, int list);
void dsMapAddRValue(int map, const char* key, RValue* value);
int dsListCreate();
void dsListClear(int list);
void dsListAddInt(int list, int value);
void dsListAddInt64(int list, int64_t value);
void dsListAddDouble(int list, double value);
void dsListAddString(int list, const char* value);
// Appends the map's index marked as a nested map.
void dsListAddMap(int list, int map);
// The text of a string entry (owned by the list), else null.
const char* dsListGetValueString(int list, int position);
// The entry's payload as a double; 0 outside the list.
double dsListGetValueDouble(int list, int position);
// The size; "Data structure with index does not exist." and 0 for no list.
int dsListGetSize(int list);
}
