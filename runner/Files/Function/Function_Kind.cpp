#include "Files/Function/Function_Kind.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/VM_Exec.h"
#include "Files/Code/VM_With.h"
#include "Files/Function/Function_Resource.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Object/Object_Class.h"
#include "Files/Script/Script_Main.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Files/Support/DS_Core.h"

HandleTableCounts g_HandleTableCounts;

namespace {

constexpr uint32_t kAssetSprite = 1;
constexpr uint32_t REF_DBGREF = 0x4000002;
constexpr uint32_t REF_PARTICLE_TYPE = 0x4000010;
constexpr uint32_t REF_BUFFER = 0x8000001;
constexpr uint32_t REF_VERTEX_BUFFER = 0x8000002;
constexpr uint32_t REF_VERTEX_FORMAT = 0x8000003;
constexpr uint32_t REF_SURFACE = 0x8000004;
constexpr uint32_t REF_TIME_SOURCE = 0x8000005;
constexpr int kNoInstance = -4;

void SetBool(RValue& result, bool value) {
    result.kind = VALUE_BOOL;
    result.flags = 0;
    result.val = value ? 1.0 : 0.0;
}

void SetUndefinedResult(RValue& result) {
    result.v64 = 0;
    result.flags = 0;
    result.kind = VALUE_UNDEFINED;
}

void SetNewString(RValue& result, const char* text) {
    result.kind = VALUE_UNDEFINED;
    ZubCreateString(&result, text);
}

ZubObjectBase* ObjectOf(const RValue& value) { return value.Kind() == VALUE_OBJECT ? value.pObj : nullptr; }

bool IsObjectOfKind(const RValue& value, int32_t kind) {
    const ZubObjectBase* object = ObjectOf(value);
    return object != nullptr && object->m_kind == kind;
}

// ---------------------------------------------------------------- handles

// The asset type of an asset reference kind, or -1.
int AssetTypeOf(uint32_t kind) { return (kind >> 24) == REFCAT_ASSET ? static_cast<int>(kind & 0xFFFFFF) : -1; }

// Sprites are looked up in the sprite table; other assets through the
// resource lookup.
const char* AssetName(int assetType, int index) {
    if (assetType == static_cast<int>(kAssetSprite)) {
        const CSprite* sprite = Sprite_Data(index);
        return sprite != nullptr ? sprite->name : nullptr;
    }
    return ResourceGetName(index, assetType);
}

int AssetIndex(int assetType, const char* name) {
    if (assetType == static_cast<int>(kAssetSprite)) return Sprite_Find(name);
    int foundType = -1;
    const int index = ResourceGetTypeIndex(name, &foundType);
    return foundType == assetType ? index : -1;
}

int DsTypeOf(uint32_t kind) {
    switch (kind) {
    case REF_DS_LIST: return DS_KIND_LIST;
    case REF_DS_MAP: return DS_KIND_MAP;
    case REF_DS_GRID: return DS_KIND_GRID;
    case REF_DS_QUEUE: return DS_KIND_QUEUE;
    case REF_DS_STACK: return DS_KIND_STACK;
    case REF_DS_PRIORITY: return DS_KIND_PRIORITY;
    default: return -1;
    }
}

RValue MakeRef(uint32_t kind, int32_t index) {
    RValue value{};
    value.v64 = static_cast<int64_t>((static_cast<uint64_t>(kind) << 32) | static_cast<uint32_t>(index));
    value.kind = VALUE_REF;
    return value;
}

bool DsExists(uint32_t kind, int32_t index) {
    RValue args[2] = {MakeRef(kind, index), {}};
    args[1].val = DsTypeOf(kind);
    args[1].kind = VALUE_REAL;
    RValue result{};
    F_DsExists(result, nullptr, nullptr, 2, args);
    return BOOL_RValue(&result);
}

bool InstanceHandleValid(int32_t index) {
    return index == kNoInstance ||
           (index >= FIRST_INSTANCE_ID && index <= g_HandleTableCounts.highestInstanceId);
}

// The count a table-backed kind is checked against, or -1 for none.
int32_t TableCountOf(uint32_t kind) {
    const HandleTableCounts& counts = g_HandleTableCounts;
    switch (kind) {
    case REF_DBGREF: return counts.debugRefs;
    case REF_PARTICLE_SYSTEM_INSTANCE: return counts.particleSystems;
    case REF_PARTICLE_TYPE: return counts.particleTypes;
    case REF_BUFFER: return counts.buffers;
    case REF_VERTEX_BUFFER: return counts.vertexBuffers;
    case REF_VERTEX_FORMAT: return counts.nextVertexFormat;
    case REF_SURFACE: return counts.nextSurface;
    case REF_TIME_SOURCE: return counts.timeSources;
    default: return -1;
    }
}

bool IsIndexStart(char c) { return (c >= '0' && c <= '9') || c == '+' || c == '-'; }

// The index text of "ref <type> <index>" resolved for the kind.
int32_t ParseHandleIndex(uint32_t kind, const std::string& text) {
    const int32_t index = std::atoi(text.c_str());
    const int assetType = AssetTypeOf(kind);
    if (index != 0 || IsIndexStart(text.c_str()[0]) || assetType < 0) return index;
    return AssetIndex(assetType, text.c_str());
}

// ---------------------------------------------------------------- class names

const char* StructClassName(const ZubObjectBase* object) {
    const char* name = object->m_pProto != nullptr && object->m_pProto->m_pClassName != nullptr
                           ? object->m_pProto->m_pClassName
                           : object->m_pClassName;
    if (name == nullptr) return object == g_pGlobal ? "global" : "<unknown>";
    static constexpr char kScriptPrefix[] = "kez_Script_";
    static constexpr char kStructPrefix[] = "___struct___";
    if (std::strncmp(name, kScriptPrefix, sizeof kScriptPrefix - 1) == 0) name += sizeof kScriptPrefix - 1;
    if (std::strncmp(name, kStructPrefix, sizeof kStructPrefix - 1) == 0) return "struct";
    return name;
}

// The name instanceof gives the object, or null for none.
const char* InstanceofName(const ZubObjectBase* object) {
    switch (object->m_kind) {
    case OBJECT_KIND_ZUBOBJECTBASE: return StructClassName(object);
    case OBJECT_KIND_CINSTANCE: return "instance";
    case OBJECT_KIND_ACCESSOR: return "accessor";
    case OBJECT_KIND_SCRIPTREF: return "function";
    case OBJECT_KIND_WEAKREF: return "weakref";
    default: return nullptr;
    }
}

const char* MethodScriptName(const CScriptRef* method) {
    const CScript* script = method->m_pScript;
    if (script == nullptr && method->m_pfnCompiled != nullptr)
        script = Script_FindCallZubC(reinterpret_cast<void (*)()>(method->m_pfnCompiled));
    return script != nullptr ? script->m_name : nullptr;
}

const char* FunctionIndexName(int index) {
    if (index >= 0 && index < the_numb) return the_functions[index].name;
    if ((index & 0x1000000) != 0) return nullptr;
    const CScript* script = index < CALLABLE_SCRIPT_BASE ? Script_FindCompileIndex(index)
                                                         : Script_Data(index - CALLABLE_SCRIPT_BASE);
    return script != nullptr ? script->m_name : nullptr;
}

// The name of the constructor argument, or null when there is none.
const char* ConstructorName(const RValue* args) {
    if (IsObjectOfKind(args[1], OBJECT_KIND_SCRIPTREF))
        return MethodScriptName(static_cast<const CScriptRef*>(args[1].pObj));
    return FunctionIndexName(ZubGetInt32(args, 1));
}

bool PrototypeChainNamed(const ZubObjectBase* object, const char* name) {
    for (const ZubObjectBase* proto = object->m_pProto; proto != nullptr; proto = proto->m_pProto)
        if (proto->m_pClassName != nullptr && std::strcmp(proto->m_pClassName, name) == 0) return true;
    return false;
}

bool ObjectIsInstanceOf(const ZubObjectBase* object, const char* name) {
    switch (object->m_kind) {
    case OBJECT_KIND_ZUBOBJECTBASE: return PrototypeChainNamed(object, name);
    case OBJECT_KIND_CINSTANCE: {
        const CObjectHox* type = static_cast<const CInstance*>(object)->i_object;
        return type != nullptr && type->m_pName != nullptr && std::strcmp(type->m_pName, name) == 0;
    }
    case OBJECT_KIND_ACCESSOR: return std::strcmp(name, "accessor") == 0;
    case OBJECT_KIND_SCRIPTREF: return std::strcmp(name, "function") == 0;
    case OBJECT_KIND_WEAKREF: return std::strcmp(name, "weakref") == 0;
    default: return false;
    }
}

// ---------------------------------------------------------------- weak references

// The object a weak reference is made for, or null.
ZubObjectBase* WeakRefTarget(CInstance* self, CInstance* other, const RValue* args) {
    if (ZubObjectBase* object = ObjectOf(args[0])) return object;
    WithObjIterator targets(ZubGetInt32(args, 0), self, other, false);
    return *targets;
}

bool IsAliveWeakRef(const RValue& value) {
    return static_cast<const CWeakRef*>(value.pObj)->m_pTarget != nullptr;
}

}  // namespace

// ---------------------------------------------------------------- shared tests

bool ValidateHandle(uint32_t kind, int32_t index) {
    if (kind < 0x1000000 || kind > 0x8FFFFFF) return true;
    const int assetType = AssetTypeOf(kind);
    if (assetType >= 0) return AssetName(assetType, index) != nullptr;
    if (DsTypeOf(kind) >= 0) return DsExists(kind, index);
    if (kind == REF_INSTANCE) return InstanceHandleValid(index);
    const int32_t count = TableCountOf(kind);
    return count < 0 || index < count;
}

double ZubGetRealNoErr(const RValue* args, int index) {
    const uint8_t suppressed = g_fSuppressErrors;
    const uint8_t occurred = Code_Error_Occured;
    g_fSuppressErrors = 1;
    const double value = ZubGetReal(args, index);
    g_fSuppressErrors = suppressed;
    Code_Error_Occured = occurred;
    return value;
}

bool IsNan(const RValue* value) {
    switch (value->Kind()) {
    case VALUE_UNDEFINED:
    case VALUE_OBJECT:
    case VALUE_ARRAY: return true;
    case VALUE_STRING: {
        const char* text = value->pRefString != nullptr ? value->pRefString->get() : nullptr;
        double number = 0.0;
        return text == nullptr || !tryParseDouble(text, &number);
    }
    default: return std::isnan(ZubGetRealNoErr(value, 0));
    }
}

// ---------------------------------------------------------------- conversions

void F_Real(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const double value = args[0].Kind() == VALUE_REAL ? args[0].val : REAL_RValue_Ex(&args[0]);
    result.kind = VALUE_REAL;
    result.val = value;
}

void F_Bool(RValue& result, CInstance*, CInstance*, int, RValue* args) { SetBool(result, BOOL_RValue(&args[0])); }

void F_Int64(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const int64_t value = INT64_RValue(&args[0]);
    result.kind = VALUE_INT64;
    result.v64 = value;
}

void F_Ptr(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    void* value = PTR_RValue(&args[0]);
    result.kind = VALUE_PTR;
    result.ptr = value;
}

void F_HandleParse(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* text = ZubGetString(args, 0);
    if (std::strncmp(text, "ref ", 4) != 0) return;
    const std::string rest(text + 4);
    const size_t typeEnd = rest.find(' ');
    if (typeEnd == std::string::npos) return;
    const uint32_t kind = Name2Ref(rest.substr(0, typeEnd).c_str());
    if (kind == 0xFFFFFFFFu) return;
    const std::string indexText = rest.substr(typeEnd + 1, rest.find(' ', typeEnd + 1) - (typeEnd + 1));
    const int32_t index = ParseHandleIndex(kind, indexText);
    const int32_t invalid = kind == REF_INSTANCE ? kNoInstance : -1;
    result = MakeRef(kind, ValidateHandle(kind, index) ? index : invalid);
}

// ---------------------------------------------------------------- kind tests

void F_IsReal(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetBool(result, args[0].kind == VALUE_REAL);
}

void F_IsNumeric(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    switch (args[0].Kind()) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_BOOL:
    case VALUE_REF: SetBool(result, true); break;
    default: SetBool(result, false); break;
    }
}

void F_IsBool(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetBool(result, args[0].kind == VALUE_BOOL);
}

void F_IsArray(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetBool(result, args[0].kind == VALUE_ARRAY);
}

void F_IsString(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetBool(result, args[0].kind == VALUE_STRING);
}

void F_IsPtr(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetBool(result, args[0].kind == VALUE_PTR);
}

void F_IsUndefined(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetBool(result, args[0].kind == VALUE_UNDEFINED);
}

void F_IsInt32(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetBool(result, args[0].kind == VALUE_INT32);
}

void F_IsInt64(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetBool(result, args[0].kind == VALUE_INT64);
}

void F_IsHandle(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetBool(result, args[0].Kind() == VALUE_REF);
}

void F_IsStruct(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const ZubObjectBase* object = args[0].kind == VALUE_OBJECT ? args[0].pObj : nullptr;
    SetBool(result, object != nullptr && object->m_kind != OBJECT_KIND_CINSTANCE);
}

void F_IsMethod(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetBool(result, args[0].Kind() == VALUE_OBJECT && RValue_IsCallable(&args[0]));
}

void F_IsCallable(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetBool(result, RValue_IsCallable(&args[0]));
}

void F_IsNaN(RValue& result, CInstance*, CInstance*, int, RValue* args) { SetBool(result, IsNan(&args[0])); }

void F_IsInfinity(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetBool(result, std::isinf(ZubGetRealNoErr(args, 0)));
}

// ---------------------------------------------------------------- names

void F_Typeof(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (args[0].Kind() == VALUE_UNSET) {
        ZubError("typeof : argument is unset");
        return;
    }
    SetNewString(result, KindName(&args[0]));
}

void F_Instanceof(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc != 1) {
        ZubError("too many arguments to instanceof");
        return;
    }
    const ZubObjectBase* object = ObjectOf(args[0]);
    const char* name = object != nullptr ? InstanceofName(object) : nullptr;
    if (name != nullptr) SetNewString(result, name);
}

void F_IsInstanceof(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetBool(result, false);
    const char* name = ConstructorName(args);
    const ZubObjectBase* object = ObjectOf(args[0]);
    if (name != nullptr && object != nullptr) SetBool(result, ObjectIsInstanceOf(object, name));
}

// ---------------------------------------------------------------- weak references

void F_WeakRefCreate(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    if (argc != 1) {
        ZubError("incorrect number of arguments to weak_ref_create");
        return;
    }
    ZubObjectBase* target = WeakRefTarget(self, other, args);
    if (target == nullptr) {
        ZubError("invalid argument passed to weak_ref_create");
        return;
    }
    auto* weakRef = new CWeakRef();
    weakRef->SetReference(target);
    target->AddWeakReference(weakRef);
    result.pObj = weakRef;
    result.flags = 0;
    result.kind = VALUE_OBJECT;
}

void F_WeakRefAlive(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc != 1) {
        ZubError("incorrect number of arguments to weak_ref_alive");
        return;
    }
    if (IsObjectOfKind(args[0], OBJECT_KIND_WEAKREF)) SetBool(result, IsAliveWeakRef(args[0]));
}

void F_WeakRefAnyAlive(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc < 1 || argc > 3) {
        ZubError("incorrect number of arguments to weak_ref_any_alive");
        return;
    }
    if (args[0].Kind() != VALUE_ARRAY) {
        ZubError("first argument to weak_ref_any_alive is not an array");
        return;
    }
    RefDynamicArrayOfRValue* array = args[0].pArray;
    if (array == nullptr || array->m_Array == nullptr) {
        ZubError("array passed to weak_ref_any_alive is invalid");
        return;
    }
    int64_t offset = argc > 1 ? ZubGetInt32(args, 1) : 0;
    int64_t length = argc > 2 ? ZubGetInt32(args, 2) : array->length;
    if (offset < 0) {
        length += offset;
        offset = 0;
    }
    if (offset >= array->length || length <= 0) return;
    length = std::min<int64_t>(length, array->length - offset);
    bool anyAlive = false;
    for (int64_t i = offset; i < offset + length; ++i) {
        const RValue& element = array->m_Array[i];
        if (!IsObjectOfKind(element, OBJECT_KIND_WEAKREF)) {
            SetUndefinedResult(result);
            return;
        }
        anyAlive = anyAlive || IsAliveWeakRef(element);
    }
    SetBool(result, anyAlive);
}
