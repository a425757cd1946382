// General conversions of values to C types, hashes and reference names.
#include "Files/Code/Code_Conversion.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_String.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Support/Support_Hash.h"

int32_t DoubleToInt32(double value) {
    if (!(value > -2147483649.0 && value < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(value);
}

int64_t DoubleToInt64(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 9223372036854775808.0) return INT64_MAX;
    if (value < -9223372036854775808.0) return INT64_MIN;
    return static_cast<int64_t>(value);
}

namespace {

// The text of a string value, null without record or text.
const char* StringText(const RValue* value) {
    return value->pRefString != nullptr ? value->pRefString->get() : nullptr;
}

// An instance object's id through *id.
bool InstanceId(const RValue* value, int64_t* id) {
    const ZubObjectBase* object = value->pObj;
    if (object == nullptr || object->m_kind != OBJECT_KIND_CINSTANCE) return false;
    *id = static_cast<const CInstance*>(object)->i_id;
    return true;
}

double StringToReal(const RValue* value) {
    const char* text = StringText(value);
    if (text == nullptr) return 0.0;
    double result;
    if (tryParseDouble(text, &result)) return result;
    ZubError("unable to convert string \"%s\" to number", text);
    return 0.0;
}

int32_t StringToInt32(const RValue* value) {
    const char* text = StringText(value);
    if (text == nullptr) return 0;
    int32_t result;
    if (tryParseInt32(text, &result)) return result;
    ZubError("unable to convert string \"%s\" to integer", text);
    return 0;
}

int64_t StringToInt64(const RValue* value) {
    const char* text = StringText(value);
    if (text == nullptr) return 0;
    int64_t result;
    if (tryParseInt64(text, &result)) return result;
    ZubError("unable to convert string \"%s\" to int64", text);
    return 0;
}

bool StringToBool(const RValue* value) {
    const char* text = StringText(value);
    if (text == nullptr) return false;
    bool result;
    if (tryParseBool(text, &result)) return result;
    ZubError("unable to convert string \"%s\" to bool", text);
    return false;
}

}  // namespace

double REAL_RValue_Ex(const RValue* value) {
    int64_t id;
    switch (value->Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: return value->val;
    case VALUE_STRING: return StringToReal(value);
    case VALUE_INT32:
    case VALUE_REF: return value->v32;
    case VALUE_INT64: return static_cast<double>(value->v64);
    case VALUE_OBJECT:
        if (InstanceId(value, &id)) return static_cast<double>(id);
        break;
    case VALUE_UNSET: ZubError("REAL argument is unset"); return 0.0;
    default: break;
    }
    ZubError("REAL argument incorrect type %s", KindName(value));
    return 0.0;
}

int32_t INT32_RValue(const RValue* value) {
    int64_t id;
    const uint32_t kind = value->Kind();
    switch (kind) {
    case VALUE_REAL:
    case VALUE_BOOL: return DoubleToInt32(value->val);
    case VALUE_STRING: return StringToInt32(value);
    case VALUE_ARRAY: ZubError("I32 argument is array"); return 0;
    case VALUE_PTR:
    case VALUE_INT32:
    case VALUE_REF:
    case VALUE_INT64: return value->v32;
    case VALUE_UNDEFINED: ZubError("I32 argument is undefined"); return 0;
    case VALUE_OBJECT:
        if (InstanceId(value, &id)) return static_cast<int32_t>(id);
        break;
    case VALUE_UNSET: ZubError("I32 argument is unset"); return 0;
    default: break;
    }
    ZubError("I32 argument incorrect type %d", static_cast<int>(kind));
    return 0;
}

int64_t INT64_RValue(const RValue* value) {
    int64_t id;
    const uint32_t kind = value->Kind();
    switch (kind) {
    case VALUE_REAL:
    case VALUE_BOOL: return DoubleToInt64(value->val);
    case VALUE_STRING: return StringToInt64(value);
    case VALUE_ARRAY: ZubError("INT64 argument is array"); return 0;
    case VALUE_PTR:
    case VALUE_INT64: return value->v64;
    case VALUE_INT32:
    case VALUE_REF: return value->v32;
    case VALUE_UNDEFINED: ZubError("I64 argument is undefined"); return 0;
    case VALUE_OBJECT:
        if (InstanceId(value, &id)) return id;
        break;
    case VALUE_UNSET: ZubError("I64 argument is unset"); return 0;
    default: break;
    }
    ZubError("I64 argument incorrect type %d", static_cast<int>(kind));
    return 0;
}

bool BOOL_RValue(const RValue* value) {
    const uint32_t kind = value->Kind();
    switch (kind) {
    case VALUE_REAL:
    case VALUE_BOOL: return value->val > 0.5;
    case VALUE_STRING: return StringToBool(value);
    case VALUE_ARRAY: ZubError("bool argument is array"); return false;
    case VALUE_PTR:
    case VALUE_OBJECT: return value->ptr != nullptr;
    case VALUE_UNDEFINED: return false;
    case VALUE_INT32:
    case VALUE_REF: return value->v32 > 0;
    case VALUE_INT64: return value->v64 > 0;
    case VALUE_UNSET: ZubError("bool argument is unset"); return false;
    default: break;
    }
    ZubError("bool argument incorrect type %d", static_cast<int>(kind));
    return false;
}

void* PTR_RValue(const RValue* value) {
    const uint32_t kind = value->Kind();
    switch (kind) {
    case VALUE_REAL:
    case VALUE_BOOL: return reinterpret_cast<void*>(DoubleToInt64(value->val));
    case VALUE_STRING: {
        const char* text = StringText(value);
        return reinterpret_cast<void*>(text != nullptr ? std::strtoull(text, nullptr, 16) : 0);
    }
    case VALUE_ARRAY:
    case VALUE_PTR:
    case VALUE_OBJECT:
    case VALUE_INT64: return value->ptr;
    case VALUE_INT32:
    case VALUE_REF: return reinterpret_cast<void*>(static_cast<intptr_t>(value->v32));
    case VALUE_UNDEFINED: ZubError("PTR argument is undefined"); return nullptr;
    case VALUE_UNSET: ZubError("PTR argument is unset"); return nullptr;
    default: break;
    }
    ZubError("PTR argument incorrect type %d", static_cast<int>(kind));
    return nullptr;
}

uint32_t HASH_RValue(const RValue* value) {
    switch (value->Kind()) {
    case VALUE_REAL: return static_cast<uint32_t>(DoubleToInt32(value->val));
    case VALUE_STRING: {
        const char* text = StringText(value);
        return text != nullptr ? CalcCRC_string(text) : 0;
    }
    case VALUE_ARRAY:
        return value->pArray != nullptr ? static_cast<uint32_t>(reinterpret_cast<uintptr_t>(value->pArray->m_Array))
                                        : 0;
    case VALUE_UNDEFINED: return 1;
    case VALUE_UNSET: ZubError("HASH argument is unset"); break;
    default: break;
    }
    return static_cast<uint32_t>(value->v64);
}

uint64_t HASH_RValue64(const RValue* value) {
    switch (value->Kind()) {
    case VALUE_STRING: return value->pRefString != nullptr ? CalcCRC_string(value->pRefString->get()) : 0;
    case VALUE_UNDEFINED: return 1;
    case VALUE_INT32: return static_cast<uint64_t>(static_cast<int64_t>(value->v32));
    case VALUE_UNSET: ZubError("HASH argument is unset"); break;
    default: break;
    }
    return static_cast<uint64_t>(value->v64);
}

namespace {

struct RefKind {
    const char* name;
    uint32_t code;
};

constexpr RefKind kRefKinds[] = {
    {"instance", 0x4000001},
    {"ds_list", 0x2000001},
    {"ds_map", 0x2000002},
    {"ds_grid", 0x2000004},
    {"ds_queue", 0x2000008},
    {"ds_stack", 0x2000010},
    {"ds_priority", 0x2000020},
    {"object", 0x1000000},
    {"sprite", 0x1000001},
    {"sound", 0x1000002},
    {"room", 0x1000003},
    {"path", 0x1000004},
    {"script", 0x1000005},
    {"font", 0x1000006},
    {"timeline", 0x1000007},
    {"shader", 0x1000008},
    {"sequence", 0x1000009},
    {"animcurve", 0x100000A},
    {"particle_system_resource", 0x100000B},
    {"dbgref", 0x4000002},
    {"particle_system_instance", 0x4000004},
    {"particle_emitter", 0x4000008},
    {"particle_type", 0x4000010},
    {"buffer", 0x8000001},
    {"vertex_buffer", 0x8000002},
    {"vertex_format", 0x8000003},
    {"surface", 0x8000004},
    {"time_source", 0x8000005},
    {"layer", 0x8000006},
    {"flexpanel", 0x8000007},
    {"tilemap", 0x100000C},
    {"tileset", 0x100000D},
};

}  // namespace

const char* RefName(uint32_t code) {
    for (const RefKind& kind : kRefKinds)
        if (kind.code == code) return kind.name;
    return "unknown";
}

uint32_t Name2Ref(const char* name) {
    for (const RefKind& kind : kRefKinds)
        if (std::strcmp(kind.name, name) == 0) return kind.code;
    return 0xFFFFFFFFu;
}

void ZubEnsureSelfInstance(CInstance* self) {
    if (self == nullptr || self->m_kind != OBJECT_KIND_CINSTANCE)
        ZubError("%s() must be called in an instance context", GetFunctionName(g_pFunction));
}

ZubObjectBase* RValue::asObject() const {
    if (kind == VALUE_OBJECT) return pObj;
    switch (Kind()) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_BOOL: return ZubKez_FindInstance(INT64_RValue(this));
    case VALUE_REF: {
        const uint32_t code = static_cast<uint32_t>(static_cast<uint64_t>(v64) >> 32);
        if (code == REF_INSTANCE || code == REF_OBJECT) return ZubKez_FindInstance(INT64_RValue(this));
        return nullptr;
    }
    default: return nullptr;
    }
}
