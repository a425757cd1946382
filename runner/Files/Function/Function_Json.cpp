#include "Files/Function/Function_Json.h"

#include <json-c/json.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/Javascript_Objects.h"
#include "Files/Code/VM_Exec.h"
#include "Files/Code/ZubRValue.h"
#include "Files/Function/Function_File.h"
#include "Files/Function/Function_Kind.h"
#include "Files/Function/Function_Misc.h"
#include "Files/Function/Function_Resource.h"
#include "Files/Instance/ZubObject.h"
#include "Files/Option/Option_Main.h"
#include "Files/Support/DS_List.h"
#include "Files/Support/DS_Map.h"

RValue* g_pJSON_Kez_InFunc = nullptr;
RValue* g_pJSON_Kez_Func = nullptr;
bool g_fInhibitConvert = false;
const char* g_pJsonParseError = "";

namespace {

std::string g_parseError;

void SetUndefined(RValue* value) {
    FREE_RValue(value);
    value->v64 = 0;
    value->flags = 0;
    value->kind = VALUE_UNDEFINED;
}

void SetReal(RValue* value, double number) {
    FREE_RValue(value);
    value->val = number;
    value->flags = 0;
    value->kind = VALUE_REAL;
}

void SetInt64(RValue* value, int64_t number) {
    FREE_RValue(value);
    value->v64 = number;
    value->flags = 0;
    value->kind = VALUE_INT64;
}

// ---------------------------------------------------------------- parsing

// One parse of a whole text. json is null for the JSON null and for a
// failed parse, which `ok` tells apart.
struct Parsed {
    json_object* json = nullptr;
    bool ok = false;
    size_t end = 0;
    const char* error = "";
};

Parsed ParseText(const char* text) {
    Parsed parsed;
    const size_t length = std::strlen(text);
    if (length >= static_cast<size_t>(std::numeric_limits<int>::max())) {
        parsed.error = "JSON text too long";
        return parsed;
    }
    json_tokener* tokener = json_tokener_new_ex(kJsonMaxDepth);
    if (tokener == nullptr) {
        parsed.error = "out of memory";
        return parsed;
    }
    // The terminating zero is handed over too, so a number at the very end
    // is complete.
    parsed.json = json_tokener_parse_ex(tokener, text, static_cast<int>(length) + 1);
    const json_tokener_error error = json_tokener_get_error(tokener);
    parsed.ok = error == json_tokener_success;
    parsed.end = json_tokener_get_parse_end(tokener);
    parsed.error = json_tokener_error_desc(error);
    json_tokener_free(tokener);
    if (!parsed.ok && parsed.json != nullptr) {
        json_object_put(parsed.json);
        parsed.json = nullptr;
    }
    return parsed;
}

bool OnlySpaceAfter(const char* text, size_t end) {
    for (const char* p = text + end; *p != '\0'; ++p)
        if (*p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') return false;
    return true;
}

// ---------------------------------------------------------------- tagged strings

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// "@i64@" hexadecimal digits "$i64$".
bool ParseTaggedInt64(const char* text, int64_t* out) {
    static constexpr char kPrefix[] = "@i64@";
    static constexpr char kSuffix[] = "$i64$";
    const size_t length = std::strlen(text);
    if (length < 11 || std::strncmp(text, kPrefix, 5) != 0 || std::strcmp(text + length - 5, kSuffix) != 0)
        return false;
    const size_t digits = length - 10;
    if (digits > 16) return false;
    for (size_t i = 0; i < digits; ++i)
        if (!IsHexDigit(text[5 + i])) return false;
    *out = static_cast<int64_t>(std::strtoull(std::string(text + 5, digits).c_str(), nullptr, 16));
    return true;
}

// A string value, or what its tagged form stands for unless `keep`.
void DecodeString(RValue* value, const char* text, bool keep) {
    int64_t number = 0;
    if (keep || text[0] != '@') {
        ZubCreateString(value, text);
    } else if (std::strncmp(text, "@ref ", 5) == 0) {
        DecodeHandleJSON(value, text);
    } else if (std::strcmp(text, "@@nan$$") == 0) {
        SetReal(value, std::numeric_limits<double>::quiet_NaN());
    } else if (std::strcmp(text, "@@infinity$$") == 0) {
        SetReal(value, std::numeric_limits<double>::infinity());
    } else if (std::strcmp(text, "@@-infinity$$") == 0) {
        SetReal(value, -std::numeric_limits<double>::infinity());
    } else if (ParseTaggedInt64(text, &number)) {
        SetInt64(value, number);
    } else {
        ZubCreateString(value, text);
    }
}

// A JSON integer: int64 beyond the int32 range, else a real.
void DecodeInteger(RValue* value, json_object* json) {
    const int64_t number = json_object_get_int64(json);
    if (number > 2147483647 || number < -2147483647)
        SetInt64(value, number);
    else
        SetReal(value, static_cast<double>(number));
}

// ---------------------------------------------------------------- containers

void ParseToList(json_object* array, CDS_List* list);

// A new container filled from the JSON object or array, as its marked
// index.
void NestedContainer(json_object* json, RValue* value);

void ParseToMap(json_object* object, CDS_Map* map) {
    json_object_object_foreach(object, name, member) {
        ZubRValue key;
        ZubCreateString(&key, name);
        ZubRValue value;
        SetUndefined(&value);
        if (member != nullptr) NestedContainer(member, &value);
        map->Add(&key, &value);
    }
}

void ParseToList(json_object* array, CDS_List* list) {
    const size_t count = json_object_array_length(array);
    for (size_t i = 0; i < count; ++i) {
        ZubRValue value;
        SetUndefined(&value);
        json_object* element = json_object_array_get_idx(array, i);
        if (element != nullptr) NestedContainer(element, &value);
        list->Add(&value);
    }
}

void NestedContainer(json_object* json, RValue* value) {
    switch (json_object_get_type(json)) {
    case json_type_object: {
        auto* map = new CDS_Map();
        SetReal(value, DS_MapCreate(map));
        ParseToMap(json, map);
        DS_SetMark(value, DS_MARK_MAP);
        return;
    }
    case json_type_array: {
        const int32_t index = DS_ListCreate();
        SetReal(value, index);
        ParseToList(json, thelists.GetAs<CDS_List>(index));
        DS_SetMark(value, DS_MARK_LIST);
        return;
    }
    default: json_value(json, value); return;
    }
}

// A new map filled from the JSON object; its index.
int32_t MapFromObject(json_object* object) {
    DS_AutoMutex lock;
    auto* map = new CDS_Map();
    const int32_t index = DS_MapCreate(map);
    ParseToMap(object, map);
    return index;
}

// The key's text as a member name.
std::string MemberName(const RValue* key) {
    if (key->Kind() == VALUE_STRING && key->pRefString != nullptr && key->pRefString->get() != nullptr)
        return key->pRefString->get();
    int capacity = 64;
    char* buffer = static_cast<char*>(ZubAlloc(static_cast<size_t>(capacity)));
    buffer[0] = '\0';
    char* cursor = buffer;
    STRING_RValue(&cursor, &buffer, &capacity, key);
    std::string name(buffer);
    ZubFree(buffer);
    return name;
}

json_object* EncodeDSMap(CDS_Map* map) {
    json_object* json = json_object_new_object();
    for (CDS_Map::Node* node = map->FirstNode(); node != nullptr; node = map->NextNode(node)) {
        const std::string name = MemberName(&node->m_pObj->k);
        json_object_object_add(json, name.c_str(), EncodeValue(name.c_str(), &node->m_pObj->v));
    }
    return json;
}

json_object* EncodeDSList(CDS_List* list) {
    json_object* json = json_object_new_array();
    for (int32_t i = 0; i < list->Size(); ++i) {
        const std::string name = std::to_string(i);
        json_object_array_add(json, EncodeValue(name.c_str(), list->GetValue(i)));
    }
    return json;
}

// Installs a json_parse filter and keep flag for a scope.
class ParseSettings {
public:
    ParseSettings(RValue* filter, bool keep) : m_filter(&g_pJSON_Kez_Func, filter), m_keep(g_fInhibitConvert) {
        g_fInhibitConvert = keep;
    }
    ~ParseSettings() { g_fInhibitConvert = m_keep; }
    ParseSettings(const ParseSettings&) = delete;
    ParseSettings& operator=(const ParseSettings&) = delete;

private:
    JSON_FilterScope m_filter;
    bool m_keep;
};

}  // namespace

// ---------------------------------------------------------------- engine functions

bool JSON_ApplyFilter(const RValue* filter, const char* name, const RValue* value, RValue* result) {
    if (filter == nullptr || !RValue_IsCallable(filter)) return false;
    ZubRValue nameArg;
    ZubCreateString(&nameArg, name != nullptr ? name : "");
    ZubRValue valueArg;
    COPY_RValue(&valueArg, value);
    ZubRValue* args[2] = {&nameArg, &valueArg};
    ZubRValue answer;
    auto* global = reinterpret_cast<CInstance*>(g_pGlobal);
    ZubKez_CallMethod(global, global, answer, 2, *filter, args);
    COPY_RValue(result, &answer);
    return true;
}

json_object* EncodeDSContainer(CDS_Container* container) {
    if (container->Kind() == DS_KIND_MAP) return EncodeDSMap(static_cast<CDS_Map*>(container));
    return EncodeDSList(static_cast<CDS_List*>(container));
}

void DSMapToJSON(int32_t map, char** out) {
    DS_AutoMutex lock;
    CDS_Map* found = themaps.GetAs<CDS_Map>(map);
    if (found == nullptr) return;
    json_object* json = EncodeDSMap(found);
    ZubFree(*out);
    *out = ZubStrDup(json_object_to_json_string_ext(json, JSON_C_TO_STRING_SPACED));
    json_object_put(json);
}

int32_t JSONToDSMap(const char* text, int32_t index) {
    const Parsed parsed = ParseText(text);
    if (parsed.json == nullptr) return -1;
    int32_t result = -1;
    if (json_object_get_type(parsed.json) == json_type_object) {
        DS_AutoMutex lock;
        if (index < 0) {
            result = MapFromObject(parsed.json);
        } else if (CDS_Map* map = themaps.GetAs<CDS_Map>(index)) {
            ParseToMap(parsed.json, map);
        }
    }
    json_object_put(parsed.json);
    return result;
}

bool JsonParse(RValue* result, const char* text) {
    SetUndefined(result);
    if (text == nullptr || text[0] == '\0') return true;
    const Parsed parsed = ParseText(text);
    if (!parsed.ok) {
        g_parseError = parsed.error;
        g_pJsonParseError = g_parseError.c_str();
        return false;
    }
    if (parsed.json == nullptr) return true;
    if (g_strictJsonHandling && !OnlySpaceAfter(text, parsed.end)) {
        json_object_put(parsed.json);
        g_parseError = "extra characters at the end of JSON";
        g_pJsonParseError = g_parseError.c_str();
        return false;
    }
    json_parse_ext(result, "", parsed.json);
    json_object_put(parsed.json);
    return true;
}

void json_parse_ext(RValue* result, const char* name, json_object* json) {
    switch (json != nullptr ? json_object_get_type(json) : json_type_null) {
    case json_type_null: SetUndefined(result); break;
    case json_type_boolean:
        SetReal(result, json_object_get_boolean(json) ? 1.0 : 0.0);
        result->kind = VALUE_BOOL;
        break;
    case json_type_double: SetReal(result, json_object_get_double(json)); break;
    case json_type_int: DecodeInteger(result, json); break;
    case json_type_object: {
        ZubObjectBase* object = ZubObjectBase::Alloc(0, VALUE_UNSET, OBJECT_KIND_ZUBOBJECTBASE);
        JS_GenericObjectConstructor(object);
        FREE_RValue(result);
        result->pObj = object;
        result->flags = 0;
        result->kind = VALUE_OBJECT;
        json_object_object_foreach(json, key, member) {
            ZubRValue value;
            json_parse_ext(&value, key, member);
            object->Add(key, value, 0);
        }
        break;
    }
    case json_type_array: {
        SetUndefined(result);
        result->pArray = ARRAY_RefAlloc();
        result->kind = VALUE_ARRAY;
        for (size_t i = json_object_array_length(json); i-- > 0;) {
            ZubRValue element;
            json_parse_ext(&element, std::to_string(i).c_str(), json_object_array_get_idx(json, i));
            COPY_RValue(ARRAY_LVAL_RValue(result, static_cast<int>(i)), &element);
        }
        break;
    }
    case json_type_string: DecodeString(result, json_object_get_string(json), g_fInhibitConvert); break;
    }
    ZubRValue filtered;
    if (JSON_ApplyFilter(g_pJSON_Kez_Func, name, result, &filtered)) COPY_RValue(result, &filtered);
}

void json_value(json_object* json, RValue* value) {
    switch (json != nullptr ? json_object_get_type(json) : json_type_null) {
    case json_type_null: SetUndefined(value); return;
    case json_type_boolean: SetReal(value, json_object_get_boolean(json) ? 1.0 : 0.0); return;
    case json_type_double: SetReal(value, json_object_get_double(json)); return;
    case json_type_int: DecodeInteger(value, json); return;
    case json_type_string: DecodeString(value, json_object_get_string(json), false); return;
    default: return;
    }
}

void DecodeHandleJSON(RValue* value, const char* text) {
    SetUndefined(value);
    const char* open = std::strchr(text + 5, '(');
    if (open == nullptr) return;
    const std::string type(text + 5, open);
    const char* close = std::strchr(open + 1, ')');
    const std::string inner = close != nullptr ? std::string(open + 1, close) : std::string(open + 1);
    const uint32_t code = Name2Ref(type.c_str());
    const uint32_t category = code >> 24;
    int32_t index = -1;
    if (category == REFCAT_ASSET) {
        int assetType = -1;
        const int found = ResourceGetTypeIndex(inner.c_str(), &assetType);
        if (found >= 0 && static_cast<uint32_t>(assetType) == (code & 0xFFFFFF) && ValidateHandle(code, found))
            index = found;
    } else if (category == 2 || category == 4 || category == 8) {
        const int32_t number = static_cast<int32_t>(std::strtol(inner.c_str(), nullptr, 10));
        index = ValidateHandle(code, number) ? number : (code == REF_INSTANCE ? -4 : -1);
    } else {
        return;
    }
    value->v64 = static_cast<int64_t>((static_cast<uint64_t>(code) << 32) | static_cast<uint32_t>(index));
    value->flags = 0;
    value->kind = VALUE_REF;
}

// ---------------------------------------------------------------- built-ins

void F_JsonEncode(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    ZubCreateString(&result, "");
    DS_AutoMutex lock;
    CDS_Map* map = themaps.GetAs<CDS_Map>(INT32_RValue(&args[0]));
    if (map == nullptr) return;
    const bool pretty = argc > 1 && BOOL_RValue(&args[1]);
    STRING_AddVisited(map);
    json_object* json = EncodeDSMap(map);
    STRING_RemoveVisited(map);
    ZubCreateString(&result, json_object_to_json_string_ext(json, pretty ? JSON_C_TO_STRING_PRETTY : JSON_C_TO_STRING_PLAIN));
    json_object_put(json);
}

void F_JsonDecode(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    json_object* wrapper = nullptr;
    if (args[0].Kind() == VALUE_STRING) {
        const char* text = args[0].pRefString != nullptr ? args[0].pRefString->get() : nullptr;
        const Parsed parsed = text != nullptr && text[0] != '\0' ? ParseText(text) : Parsed{};
        if (parsed.json != nullptr && json_object_get_type(parsed.json) == json_type_object) {
            wrapper = parsed.json;
        } else {
            wrapper = json_object_new_object();
            json_object_object_add(wrapper, "default",
                                   parsed.json != nullptr ? parsed.json : json_object_new_string(text != nullptr ? text : ""));
        }
    } else {
        wrapper = json_object_new_object();
        json_object_object_add(wrapper, "default", json_object_new_double(REAL_RValue_Ex(&args[0])));
    }
    DS_MakeHandle(&result, REF_DS_MAP, wrapper != nullptr ? MapFromObject(wrapper) : -1);
    json_object_put(wrapper);
}

void F_JsonParse(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (args[0].Kind() != VALUE_STRING) {
        ZubError("json_parse : expects a string argument");
        return;
    }
    RValue* filter = argc > 1 && args[1].Kind() != VALUE_UNDEFINED ? &args[1] : nullptr;
    const bool keep = argc > 2 && ZubGetBool(args, 2);
    ParseSettings settings(filter, keep);
    const char* text = args[0].pRefString != nullptr ? args[0].pRefString->get() : nullptr;
    ZubRValue value;
    if (!JsonParse(&value, text)) {
        ZubError("JSON parse error : %s", g_pJsonParseError);
        return;
    }
    COPY_RValue(&result, &value);
}

void InitJsonFunctions() {
    static const BuiltinRow kRows[] = {
        {"json_encode", F_JsonEncode, -1, false},
        {"json_decode", F_JsonDecode, 1, false},
        {"json_stringify", F_JsonEncodeExt, -1, false},
        {"json_parse", F_JsonParse, 1, false},
    };
    RegisterBuiltins(kRows, std::size(kRows));
}
