// JSON built-ins: ds_map and ds_list trees (json_encode, json_decode),
// script values (json_stringify, json_parse) and the tagged strings that
// carry NaN, infinities, 64-bit integers and handles through JSON.
#pragma once

#include <cstdint>

#include "Files/Code/RValue.h"

struct CInstance;
struct json_object;
class CDS_Container;

// The filter of the running json_stringify (null when none).
extern RValue* g_pJSON_Kez_InFunc;
// The filter of the running json_parse (null when none).
extern RValue* g_pJSON_Kez_Func;
// The running json_parse keeps tagged strings as strings.
extern bool g_fInhibitConvert;
// Text of the last parse error.
extern const char* g_pJsonParseError;
// Deepest nesting of arrays and objects the parser accepts.
constexpr int kJsonMaxDepth = 256;

// Installs a filter in one of the two filter globals for a scope.
class JSON_FilterScope {
public:
    JSON_FilterScope(RValue** slot, RValue* filter) : m_slot(slot), m_previous(*slot) { *slot = filter; }
    ~JSON_FilterScope() { *m_slot = m_previous; }
    JSON_FilterScope(const JSON_FilterScope&) = delete;
    JSON_FilterScope& operator=(const JSON_FilterScope&) = delete;

private:
    RValue** m_slot;
    RValue* m_previous;
};

// The filter's answer for one value (name "" when null); false, result
// untouched, when no callable filter is installed.
bool JSON_ApplyFilter(const RValue* filter, const char* name, const RValue* value, RValue* result);

// A JSON object of a map's entries or a JSON array of a list's entries.
json_object* EncodeDSContainer(CDS_Container* container);

// Replaces *out (freeing it with ZubFree) with the map's JSON in the spaced
// form when the index names a live map.
void DSMapToJSON(int32_t map, char** out);
// Parses the text into a new map (index < 0; its index) or into the map of
// the index (-1); -1 when the text is not a JSON object.
int32_t JSONToDSMap(const char* text, int32_t index);
// The parser behind json_parse; false with g_pJsonParseError set.
bool JsonParse(RValue* result, const char* text);
// A parsed JSON value as script values (structs and arrays).
void json_parse_ext(RValue* result, const char* name, json_object* json);
// A JSON scalar as a value (objects and arrays leave it as it was).
void json_value(json_object* json, RValue* value);
// An "@ref type(index or name)" text as a handle; undefined when the type
// is unknown.
void DecodeHandleJSON(RValue* value, const char* text);

// Registers json_encode, json_decode, json_stringify and json_parse (part of
// the file built-ins, after the network rows).
void InitJsonFunctions();

void F_JsonEncode(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JsonDecode(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JsonParse(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
