#include "Files/Function/Function_File.h"

#include <json-c/json.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/Javascript_Objects.h"
#include "Files/Code/ZubRValue.h"
#include "Files/Function/Function_Json.h"
#include "Files/Function/Function_Resource.h"
#include "Files/Instance/ZubObject.h"
#include "Files/Support/DS_Core.h"

namespace {

// Keeps a container in the visited set for the lifetime of the guard.
struct VisitGuard {
    void* thing;
    explicit VisitGuard(void* t) : thing(t) { STRING_AddVisited(thing); }
    ~VisitGuard() { STRING_RemoveVisited(thing); }
    VisitGuard(const VisitGuard&) = delete;
    VisitGuard& operator=(const VisitGuard&) = delete;
};

json_object* EncodeNumber(double number) {
    if (std::isnan(number)) return json_object_new_string("@@nan$$");
    if (std::isinf(number)) return json_object_new_string(number < 0 ? "@@-infinity$$" : "@@infinity$$");
    return json_object_new_double(number);
}

json_object* EncodeInt64(int64_t number) {
    if (number >= -2147483647 && number <= 2147483646) return json_object_new_int(static_cast<int32_t>(number));
    const auto asDouble = static_cast<double>(number);
    if (asDouble >= -9223372036854775808.0 && asDouble < 9223372036854775808.0 &&
        static_cast<int64_t>(asDouble) == number)
        return json_object_new_double(asDouble);
    char text[48];
    std::snprintf(text, sizeof text, "@i64@%" PRIx64 "$i64$", static_cast<uint64_t>(number));
    return json_object_new_string(text);
}

json_object* EncodeString(const RValue* value) {
    const char* text = value->pRefString != nullptr ? value->pRefString->get() : nullptr;
    return json_object_new_string(text != nullptr ? text : "");
}

json_object* EncodePointer(const void* pointer) {
    if (pointer == nullptr) return nullptr;
    char text[32];
    std::snprintf(text, sizeof text, "%p", pointer);
    return json_object_new_string(text);
}

// "@ref type(name)" for assets, "@ref type(index)" for containers,
// instances and engine records, "@ref type" for anything else.
json_object* EncodeReference(const RValue* value) {
    const auto code = static_cast<uint32_t>(static_cast<uint64_t>(value->v64) >> 32);
    const int32_t index = value->v32;
    const uint32_t category = code >> 24;
    char text[256];
    if (category == REFCAT_ASSET) {
        const char* name = index >= 0 ? ResourceGetName(index, static_cast<int>(code & 0xFFFFFF)) : nullptr;
        if (name == nullptr || std::strcmp(name, "<undefined>") == 0) name = "-1";
        std::snprintf(text, sizeof text, "@ref %s(%s)", RefName(code), name);
    } else if (category == 2 || category == 4 || category == 8) {
        std::snprintf(text, sizeof text, "@ref %s(%d)", RefName(code), index);
    } else {
        std::snprintf(text, sizeof text, "@ref %s", RefName(code));
    }
    return json_object_new_string(text);
}

json_object* EncodeArrayOnce(const RValue* value) {
    if (value->pArray == nullptr || STRING_HasBeenVisited(value->pArray)) return nullptr;
    VisitGuard visit(value->pArray);
    return EncodeArray(value);
}

json_object* EncodeObjectOnce(const RValue* value) {
    if (value->pObj == nullptr || STRING_HasBeenVisited(value->pObj)) return nullptr;
    VisitGuard visit(value->pObj);
    return EncodeObject(value->pObj);
}

// A marked map or list entry: null for a container that is gone or
// already being encoded on this path.
json_object* EncodeContainerOnce(const RValue* value) {
    CDS_Container* container = DS_MarkedContainer(value);
    if (container == nullptr || STRING_HasBeenVisited(container)) return nullptr;
    VisitGuard visit(container);
    return EncodeDSContainer(container);
}

}  // namespace

json_object* EncodeValue(const char* name, const RValue* value) {
    ZubRValue filtered;
    if (JSON_ApplyFilter(g_pJSON_Kez_InFunc, name, value, &filtered)) value = &filtered;
    DS_AutoMutex lock;
    if ((value->kind & DS_MARKS) != 0) return EncodeContainerOnce(value);
    switch (value->Kind()) {
    case VALUE_REAL: return EncodeNumber(value->val);
    case VALUE_STRING: return EncodeString(value);
    case VALUE_ARRAY: return EncodeArrayOnce(value);
    case VALUE_PTR: return EncodePointer(value->ptr);
    case VALUE_OBJECT: return EncodeObjectOnce(value);
    case VALUE_INT32: return json_object_new_int(value->v32);
    case VALUE_INT64: return EncodeInt64(value->v64);
    case VALUE_BOOL: return json_object_new_boolean(value->val != 0.0);
    case VALUE_REF: return EncodeReference(value);
    default: return nullptr;
    }
}

json_object* EncodeArray(const RValue* arrayValue) {
    json_object* json = json_object_new_array();
    const RefDynamicArrayOfRValue* array = arrayValue->pArray;
    for (int i = 0; array != nullptr && i < array->length; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%d", i);
        json_object_array_add(json, EncodeValue(name, &array->m_Array[i]));
    }
    return json;
}

void F_JsonEncodeExt(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc < 1) {
        ZubError("json_stringify expects a parameter");
        return;
    }
    json_object* json = nullptr;
    {
        JSON_FilterScope filter(&g_pJSON_Kez_InFunc, argc > 2 ? &args[2] : nullptr);
        json = EncodeValue(nullptr, &args[0]);
    }
    const bool pretty = argc > 1 && BOOL_RValue(&args[1]);
    const int format = pretty ? JSON_C_TO_STRING_PRETTY : JSON_C_TO_STRING_PLAIN;
    ZubCreateString(&result, json_object_to_json_string_ext(json, format));
    json_object_put(json);
}
