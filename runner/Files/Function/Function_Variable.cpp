#include "Files/Function/Function_Variable.h"

#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/Javascript_Objects.h"
#include "Files/Code/VM_Static.h"
#include "Files/Code/Variable_Access.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Instance/ZubObject.h"
#include "Files/Variable/Variable_BuiltIn.h"

namespace {

constexpr int kStaticSlot = 99999;
constexpr int kDefaultCloneDepth = 128;
constexpr const char* kUnknownName = "<unknown variable>";

using CopyMap = std::unordered_map<const ZubObjectBase*, ZubObjectBase*>;
using VisitedSet = std::unordered_set<const void*>;

// Source array record or object -> its clone, for one clone only.
std::unordered_map<const void*, RValue> g_recursiveReferenceMap;

void SetUndefined(RValue* value) {
    value->v64 = 0;
    value->flags = 0;
    value->kind = VALUE_UNDEFINED;
}

void SetUnset(RValue* value) {
    value->v64 = 0;
    value->flags = 0;
    value->kind = VALUE_UNSET;
}

void SetNumber(RValue& result, double number) {
    result.val = number;
    result.flags = 0;
    result.kind = VALUE_REAL;
}

void SetBool(RValue& result, bool flag) {
    result.val = flag ? 1.0 : 0.0;
    result.flags = 0;
    result.kind = VALUE_BOOL;
}

void SetObject(RValue* value, ZubObjectBase* object) {
    if (object == nullptr) {
        SetUndefined(value);
        return;
    }
    value->pObj = object;
    value->flags = 0;
    value->kind = VALUE_OBJECT;
}

bool IsInstance(const ZubObjectBase* object) { return object->m_kind == OBJECT_KIND_CINSTANCE; }

bool IsObjectValue(const RValue& value) { return value.Kind() == VALUE_OBJECT && value.pObj != nullptr; }

bool IsMethodObject(const ZubObjectBase* object) {
    return object->m_kind == OBJECT_KIND_SCRIPTREF ||
           (object->m_pClassName != nullptr && std::strcmp(object->m_pClassName, "method") == 0);
}

bool IsMethodValue(const RValue& value) {
    return IsObjectValue(value) && value.pObj->m_kind == OBJECT_KIND_SCRIPTREF;
}

// Built-in id, else the named variable's id (allocated on request), else -1.
int NameToId(const char* name, bool allocate) {
    const int builtIn = Variable_BuiltIn_Find(name);
    if (builtIn >= 0) return builtIn;
    return allocate ? Code_Variable_FindAlloc_Slot_From_Name(nullptr, name)
                    : Code_Variable_Find_Slot_From_Name(nullptr, name);
}

// The object a target value names first: an object value itself, else the
// first object the integer target yields.
ZubObjectBase* FirstObject(CInstance* self, CInstance* other, const RValue& target) {
    if (IsObjectValue(target)) return target.pObj;
    return Variable_TargetObject(ZubGetInt32(&target, 0), self, other, 0);
}

bool HoldsMember(ZubObjectBase* object, int id) {
    if (IsInstance(object)) {
        RValue value;
        SetUnset(&value);
        const bool found = Variable_GetValue_Direct(object, id, ARRAY_INDEX_NO_INDEX, &value);
        const bool set = found && value.Kind() != VALUE_UNSET;
        FREE_RValue(&value);
        return set;
    }
    for (const ZubObjectBase* at = object; at != nullptr; at = at->m_pProto) {
        const RValue* cell = at->InternalReadZubVar(id);
        if (cell != nullptr && cell->Kind() != VALUE_UNSET) return true;
    }
    return false;
}

bool IsActiveObject(const ZubObjectBase* object) {
    return !IsInstance(object) || static_cast<const CInstance*>(object)->IsActive();
}

bool AnyObjectHolds(CInstance* self, CInstance* other, const RValue& target, int id) {
    if (id < 0) return false;
    if (IsObjectValue(target)) return HoldsMember(target.pObj, id);
    const int number = ZubGetInt32(&target, 0);
    for (int i = 0;; ++i) {
        ZubObjectBase* object = Variable_TargetObject(number, self, other, i);
        if (object == nullptr) return false;
        if (IsActiveObject(object) && HoldsMember(object, id)) return true;
    }
}

// The member read into result; undefined when there is none.
void ReadMember(RValue& result, ZubObjectBase* object, int id) {
    SetUndefined(&result);
    if (object == nullptr || id < 0) return;
    RValue value;
    SetUnset(&value);
    if (Variable_GetValue_Direct(object, id, ARRAY_INDEX_NO_INDEX, &value) && value.Kind() != VALUE_UNSET) {
        result = value;
        return;
    }
    FREE_RValue(&value);
}

// Reports names no script may write; true when the name is usable.
bool CheckWritableName(const char* name, const char* emptyMessage = "variable_struct_set: illegal to use empty names") {
    if (name == nullptr || name[0] == '\0') {
        ZubError("%s", emptyMessage);
        return false;
    }
    if (std::strncmp(name, "@@", 2) == 0) {
        ZubError("illegal to use internal names (names that start with @@)");
        return false;
    }
    return true;
}

void WriteMember(ZubObjectBase* object, int id, RValue* value) {
    if (object != nullptr && id >= 0) Variable_SetValue_Direct(object, id, ARRAY_INDEX_NO_INDEX, value);
}

// Ids the member map holds directly: named variables of any object but
// the global one.
bool IsPlainMember(const ZubObjectBase* object, int id) { return id > g_nStartGlobalVariables && object != g_pGlobal; }

// The object's own member, created when missing, with the object on the
// context stack during the store.
RValue* StoreMember(ZubObjectBase* object, int id, RValue* value) {
    PushContextStack(object);
    RValue* cell = object->InternalGetZubVar(id);
    SET_RValue(cell, value, object, ARRAY_INDEX_NO_INDEX);
    PopContextStack(1);
    return cell;
}

void RemoveMember(ZubObjectBase* object, int id, const char* name) {
    if (object == nullptr || object->m_zubvarsMap == nullptr || id < 0) return;
    StructVarsMap* map = object->m_zubvarsMap;
    if (map->Find(id) == nullptr && name != nullptr) id = Code_Variable_Find_Slot_From_Name(object, name);
    RValue* cell = id >= 0 ? map->Find(id) : nullptr;
    if (cell == nullptr) return;
    FREE_RValue(cell);
    SetUndefined(cell);
    map->DeleteCheckKey(id);
    FreeRValue(cell, nullptr);
}

bool IsListedName(ZubObjectBase* object, int id) {
    const char* name = Code_Variable_Find_Name(object, id);
    return name != nullptr && std::strcmp(name, kUnknownName) != 0;
}

// ---------------------------------------------------------------- cloning

struct CloneState {
    CopyMap copies;
};

void CloneValue(RValue* out, const RValue* source, int depth, CloneState& state);

void CloneArray(RValue* out, const RValue* source, int depth, CloneState& state) {
    RefDynamicArrayOfRValue* from = source->pArray;
    RefDynamicArrayOfRValue* to = ARRAY_RefAlloc();
    to->m_Owner = g_CurrentArrayOwner;
    out->pArray = to;
    out->flags = 0;
    out->kind = VALUE_ARRAY;
    if (from == nullptr) return;
    g_recursiveReferenceMap[from] = *out;
    RValue filler;
    SetUndefined(&filler);
    for (int32_t i = 0; i < from->length; ++i) AddRValueToArray(to, &filler);
    for (int32_t i = from->length - 1; i >= 0; --i) {
        RValue element;
        SetUndefined(&element);
        CloneValue(&element, &from->m_Array[i], depth - 1, state);
        to->m_Array[i] = element;
        if (IsObjectValue(element)) DeterminePotentialRoot(to->m_pHolder, element.pObj);
        if (element.Kind() == VALUE_ARRAY && element.pArray != nullptr)
            DeterminePotentialRoot(to->m_pHolder, element.pArray->m_pHolder);
    }
}

ZubObjectBase* NewMethodLike(const CScriptRef* from) {
    RValue method;
    SetUndefined(&method);
    ZubSetScriptRef(&method);
    auto* to = static_cast<CScriptRef*>(method.pObj);
    to->m_pScript = from->m_pScript;
    to->m_pfnBuiltin = from->m_pfnBuiltin;
    to->m_pfnCompiled = from->m_pfnCompiled;
    COPY_RValue(&to->m_capturedScope, &from->m_capturedScope);
    COPY_RValue(&to->m_boundSelf, &from->m_boundSelf);
    to->m_pInstanceProto = from->m_pInstanceProto;
    to->m_pfnHasInstance = from->m_pfnHasInstance;
    to->m_pfnConstruct = from->m_pfnConstruct;
    to->m_pName = from->m_pName;
    return to;
}

// A new object of the source's kind, or null when it cannot be cloned.
ZubObjectBase* NewObjectLike(ZubObjectBase* from) {
    if (from->m_kind == OBJECT_KIND_SCRIPTREF) return NewMethodLike(static_cast<CScriptRef*>(from));
    ZubObjectBase* to = ZubObjectBase::Alloc(0, VALUE_UNSET, OBJECT_KIND_ZUBOBJECTBASE);
    JS_GenericObjectConstructor(to);
    return to;
}

void CloneObject(RValue* out, const RValue* source, int depth, CloneState& state) {
    ZubObjectBase* from = source->pObj;
    if (from == nullptr) {
        ZubError("variable_clone(): Trying to clone variable of object type but object pointer is null");
        return;
    }
    if (from->m_kind == OBJECT_KIND_SHARED_PROTO) {
        ZubError("variable_clone(): Unable to clone a static structure");
        return;
    }
    if (from->m_kind != OBJECT_KIND_ZUBOBJECTBASE && from->m_kind != OBJECT_KIND_SCRIPTREF) {
        ZubPrintf("variable_clone(): Trying to clone unsupported object type - object will only be shallow copied\n");
        COPY_RValue(out, source);
        return;
    }
    ZubObjectBase* to = NewObjectLike(from);
    to->m_pClassName = from->m_pClassName;
    to->m_pProto = from->m_pProto;
    if (to->m_pProto != nullptr) DeterminePotentialRoot(to, to->m_pProto);
    SetObject(out, to);
    g_recursiveReferenceMap[from] = *out;
    state.copies[from] = to;
    const StructVarsMap* map = from->m_zubvarsMap;
    for (int i = 0; map != nullptr && i < map->m_curSize; ++i) {
        const StructVarsMap::Element& element = map->m_elements[i];
        if (element.hash == 0 || element.v->Kind() == VALUE_UNSET) continue;
        RValue member;
        SetUndefined(&member);
        CloneValue(&member, element.v, depth - 1, state);
        Variable_SetValue_Direct(to, element.k, ARRAY_INDEX_NO_INDEX, &member);
        FREE_RValue(&member);
    }
}

const void* RecordOf(const RValue* value) {
    if (value->Kind() == VALUE_ARRAY) return value->pArray;
    if (value->Kind() == VALUE_OBJECT) return value->pObj;
    return nullptr;
}

void CloneValue(RValue* out, const RValue* source, int depth, CloneState& state) {
    if (source == nullptr) return;
    const void* record = RecordOf(source);
    if (record != nullptr) {
        const auto found = g_recursiveReferenceMap.find(record);
        if (found != g_recursiveReferenceMap.end()) {
            COPY_RValue(out, &found->second);
            return;
        }
    }
    if (depth < 0) {
        COPY_RValue(out, source);
        return;
    }
    switch (source->Kind()) {
    case VALUE_UNSET: ZubError("variable_clone :: argument is unset"); return;
    case VALUE_ARRAY: CloneArray(out, source, depth, state); return;
    case VALUE_OBJECT: CloneObject(out, source, depth, state); return;
    case VALUE_REAL:
    case VALUE_STRING:
    case VALUE_PTR:
    case VALUE_UNDEFINED:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_BOOL:
    case VALUE_REF: COPY_RValue(out, source); return;
    default: return;
    }
}

void FixupValue(const RValue* value, int depth, const CopyMap& copies, VisitedSet& visited);

void FixupMethod(const RValue* value, const CopyMap& copies, VisitedSet& visited) {
    auto* method = static_cast<CScriptRef*>(value->pObj);
    visited.insert(method);
    if (!method->IsBound()) return;
    const auto found = copies.find(method->m_boundSelf.pObj);
    if (found != copies.end()) method->Bind(found->second);
}

void FixupMember(const RValue* value, int depth, const CopyMap& copies, VisitedSet& visited) {
    if (IsMethodValue(*value))
        FixupMethod(value, copies, visited);
    else
        FixupValue(value, depth - 1, copies, visited);
}

void FixupArray(RefDynamicArrayOfRValue* array, int depth, const CopyMap& copies, VisitedSet& visited) {
    if (array == nullptr) {
        ZubError("Fixup_Scriptrefs: NULL array pointer");
        return;
    }
    if (!visited.insert(array->m_pHolder).second) return;
    for (int32_t i = array->length - 1; i >= 0; --i) FixupMember(&array->m_Array[i], depth, copies, visited);
}

void FixupObject(ZubObjectBase* object, int depth, const CopyMap& copies, VisitedSet& visited) {
    if (object == nullptr) {
        ZubError("Fixup_Scriptrefs: NULL object pointer");
        return;
    }
    if (!visited.insert(object).second) return;
    for (int i = 0; object->m_zubvarsMap != nullptr && i < object->m_zubvarsMap->m_curSize; ++i) {
        const StructVarsMap::Element& element = object->m_zubvarsMap->m_elements[i];
        if (element.hash != 0) FixupMember(element.v, depth, copies, visited);
    }
}

void FixupValue(const RValue* value, int depth, const CopyMap& copies, VisitedSet& visited) {
    if (depth <= 0) return;
    if (value->Kind() == VALUE_ARRAY) FixupArray(value->pArray, depth, copies, visited);
    if (value->Kind() == VALUE_OBJECT) FixupObject(value->pObj, depth, copies, visited);
}

// Empties the recursion map however the clone ends.
struct RecursionMapScope {
    explicit RecursionMapScope(int depth) { g_recursiveReferenceMap.reserve(static_cast<size_t>(depth)); }
    ~RecursionMapScope() { g_recursiveReferenceMap.clear(); }
    RecursionMapScope(const RecursionMapScope&) = delete;
    RecursionMapScope& operator=(const RecursionMapScope&) = delete;
};

}  // namespace

void Variable_CloneValue(RValue* out, const RValue* source, int depth) {
    CloneState state;
    {
        RecursionMapScope scope(depth);
        CloneValue(out, source, depth, state);
    }
    VisitedSet visited;
    FixupValue(out, depth, state.copies, visited);
}

// ---------------------------------------------------------------- globals

void F_VariableGlobalExists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const int id = NameToId(ZubGetString(args, 0), false);
    SetBool(result, id >= 0 && HoldsMember(g_pGlobal, id));
}

void F_VariableGlobalGet(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const int id = NameToId(ZubGetString(args, 0), false);
    if (id >= 0 && id < g_nStartGlobalVariables) {
        SetUndefined(&result);
        return;
    }
    ReadMember(result, g_pGlobal, id);
}

void F_VariableGlobalSet(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetUndefined(&result);
    const char* name = ZubGetString(args, 0);
    const int builtIn = Variable_BuiltIn_Find(name);
    if (builtIn >= 0 && builtIn < g_nStartGlobalVariables) return;
    const int id = builtIn >= 0 ? builtIn : Code_Variable_FindAlloc_Slot_From_Name(nullptr, name);
    WriteMember(g_pGlobal, id, &args[1]);
}

// ---------------------------------------------------------------- members by name

void F_VariableInstanceExists(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
    SetBool(result, AnyObjectHolds(self, other, args[0], NameToId(ZubGetString(args, 1), false)));
}

void F_VariableInstanceGet(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
    const int id = NameToId(ZubGetString(args, 1), false);
    ReadMember(result, FirstObject(self, other, args[0]), id);
}

void ZubKez_variable_struct_set(CInstance* self, CInstance* other, const RValue& target, const char* name,
                                RValue* value) {
    if (!CheckWritableName(name)) return;
    WriteMember(FirstObject(self, other, target), NameToId(name, true), value);
}

void F_VariableInstanceSet(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
    SetUndefined(&result);
    ZubKez_variable_struct_set(self, other, args[0], ZubGetString(args, 1), &args[2]);
}

void F_VariableInstanceSetPre(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
    SetUndefined(&result);
    const char* name = ZubGetString(args, 1);
    if (!CheckWritableName(name, "illegal to use empty names")) return;
    ZubObjectBase* object = FirstObject(self, other, args[0]);
    const int id = NameToId(name, true);
    if (object == nullptr || id < 0) return;
    if (IsPlainMember(object, id))
        StoreMember(object, id, &args[2]);
    else
        Variable_SetValue_Direct(object, id, ARRAY_INDEX_NO_INDEX, &args[2]);
    COPY_RValue(&result, &args[2]);
}

void F_VariableInstanceSetPost(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
    SetUndefined(&result);
    const char* name = ZubGetString(args, 1);
    if (!CheckWritableName(name)) return;
    ZubObjectBase* object = FirstObject(self, other, args[0]);
    const int id = NameToId(name, true);
    if (object == nullptr || id < 0) return;
    if (!IsPlainMember(object, id)) {
        ReadMember(result, object, id);
        Variable_SetValue_Direct(object, id, ARRAY_INDEX_NO_INDEX, &args[2]);
        return;
    }
    const RValue* old = object->InternalReadZubVar(id);
    if (old != nullptr && old->Kind() != VALUE_UNSET) COPY_RValue(&result, old);
    StoreMember(object, id, &args[2]);
}

void ZubKez_variable_struct_remove(CInstance* self, CInstance* other, const RValue& target, const char* name) {
    RemoveMember(FirstObject(self, other, target), NameToId(name, false), name);
}

void F_VariableInstanceRemove(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
    SetUndefined(&result);
    ZubKez_variable_struct_remove(self, other, args[0], ZubGetString(args, 1));
}

void F_VariableInstanceGetNames(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
    ZubObjectBase* object = FirstObject(self, other, args[0]);
    result.pArray = ARRAY_RefAlloc();
    result.flags = 0;
    result.kind = VALUE_ARRAY;
    if (object == nullptr || object->m_zubvarsMap == nullptr) return;
    const StructVarsMap* map = object->m_zubvarsMap;
    for (int i = 0; i < map->m_curSize; ++i) {
        const StructVarsMap::Element& element = map->m_elements[i];
        if (element.hash == 0 || element.v->Kind() == VALUE_UNSET || element.k == kStaticSlot) continue;
        if (!IsListedName(object, element.k)) continue;
        RValue name;
        SetUndefined(&name);
        ZubCreateString(&name, Code_Variable_Find_Name(object, element.k));
        AddRValueToArray(result.pArray, &name);
        FREE_RValue(&name);
    }
}

void F_VariableInstanceNamesCount(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
    ZubObjectBase* object = FirstObject(self, other, args[0]);
    if (object == nullptr || object->m_zubvarsMap == nullptr) {
        SetNumber(result, -1.0);
        return;
    }
    int count = 0;
    const StructVarsMap* map = object->m_zubvarsMap;
    for (int i = 0; i < map->m_curSize; ++i) {
        const StructVarsMap::Element& element = map->m_elements[i];
        if (element.hash != 0 && element.v->Kind() != VALUE_UNSET && IsListedName(object, element.k)) ++count;
    }
    SetNumber(result, count);
}

void F_VariableInstanceForeach(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
    SetUndefined(&result);
    if (!IsObjectValue(args[0])) {
        ZubError("struct_foreach :: argument 0 should be of type struct");
        return;
    }
    ZubObjectBase* object = args[0].pObj;
    RValue* method = ZubGetMethod(args, 1, self, other);
    if (method == nullptr) return;
    for (int i = 0; object->m_zubvarsMap != nullptr && i < object->m_zubvarsMap->m_curSize; ++i) {
        const StructVarsMap::Element element = object->m_zubvarsMap->m_elements[i];
        if (element.hash == 0) continue;
        RValue call[2];
        SetUndefined(&call[0]);
        SetUndefined(&call[1]);
        ZubCreateString(&call[0], Code_Variable_Find_Name(object, element.k));
        COPY_RValue(&call[1], element.v);
        RValue answer;
        SetUndefined(&answer);
        Call_RValue(self, &answer, method, 2, call);
        FREE_RValue(&answer);
        FREE_RValue(&call[0]);
        FREE_RValue(&call[1]);
    }
}

// ---------------------------------------------------------------- members by slot id

void F_VariableGetHash(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* name = ZubGetString(args, 0);
    const bool dispose = name != nullptr && std::strcmp(name, "@@Dispose@@") == 0;
    SetNumber(result, dispose ? -1.0 : Code_Variable_FindAlloc_Slot_From_Name(nullptr, name));
}

void F_VariableInstanceExistsFromHash(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
    SetBool(result, AnyObjectHolds(self, other, args[0], ZubGetInt32(args, 1)));
}

void F_VariableInstanceGetFromHash(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
    ReadMember(result, FirstObject(self, other, args[0]), ZubGetInt32(args, 1));
}

void F_VariableInstanceSetFromHash(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
    SetUndefined(&result);
    WriteMember(FirstObject(self, other, args[0]), ZubGetInt32(args, 1), &args[2]);
}

void F_VariableInstanceRemoveFromHash(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
    SetUndefined(&result);
    RemoveMember(FirstObject(self, other, args[0]), ZubGetInt32(args, 1), nullptr);
}

// ---------------------------------------------------------------- statics and clones

void F_VariableClone(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    SetUndefined(&result);
    int depth = kDefaultCloneDepth;
    if (argc >= 2) depth = ZubGetInt32(args, 1) > 0 ? ZubGetInt32(args, 1) : 0;
    Variable_CloneValue(&result, &args[0], depth);
}

void F_StaticGet(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const RValue& value = args[0];
    if (!IsObjectValue(value) || IsInstance(value.pObj)) {
        SetObject(&result, ZubKez_GetStaticObject(ZubGetInt32(args, 0)));
        return;
    }
    ZubObjectBase* object = value.pObj;
    if (IsMethodObject(object) && object->m_kind == OBJECT_KIND_SCRIPTREF)
        SetObject(&result, static_cast<CScriptRef*>(object)->m_pInstanceProto);
    else
        SetObject(&result, IsMethodObject(object) ? nullptr : object->m_pProto);
}

void F_StaticSet(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    SetUndefined(&result);
    ZubObjectBase* target = ZubGetStruct(args, 0);
    if (target == nullptr) return;
    ZubObjectBase* statics = argc >= 2 && IsObjectValue(args[1]) ? ZubGetStruct(args, 1) : nullptr;
    for (const ZubObjectBase* at = statics; at != nullptr; at = at->m_pProto) {
        if (at == target) {
            ZubError("static_set :: infinite loop detected, unable to set");
            return;
        }
    }
    target->m_pProto = statics;
    if (statics != nullptr) DeterminePotentialRoot(target, statics);
}
