#include "Files/Code/Variable_Access.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Javascript_Core.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Main.h"
#include "Files/Variable/Variable_BuiltIn.h"
#include "Platform/Console.h"

bool g_fInstanceNotFound = false;
bool g_enableManagedObjects = false;
int32_t g_nManagedObjectGuard = 0;
const char* g_managedObjectGuardError = "No error";

namespace {

constexpr const char* kInstanceNotFound = "Unable to find any instance for object index '%d' name '%s'";

void SetUnset(RValue* value) {
    FREE_RValue(value);
    value->v64 = 0;
    value->flags = 0;
    value->kind = VALUE_UNSET;
}

bool IsInstance(const ZubObjectBase* object) { return object->m_kind == OBJECT_KIND_CINSTANCE; }

bool IsInstanceBuiltIn(int slot) { return slot <= MAX_BUILTIN_VARIABLE_ID && slot < g_nStartGlobalVariables; }

// The record of a registered built-in id, or null.
const RVariableRoutine* BuiltIn(int id) {
    if (id < 0 || id >= builtin_numb) return nullptr;
    return &builtin_variables[id];
}

const char* VariableName(int slot) { return Code_Variable_Find_Name(nullptr, slot); }

// The type's name, or "(null)" when the index names no type.
const char* ObjectNameOrNull(int objectIndex) {
    const CObjectHox* type = Object_Data(objectIndex);
    return type != nullptr && type->m_pName != nullptr ? type->m_pName : "(null)";
}

const char* InstanceObjectName(const CInstance* instance) {
    return instance->i_object != nullptr && instance->i_object->m_pName != nullptr ? instance->i_object->m_pName
                                                                                   : "(null)";
}

bool IsOfType(const CInstance* instance, int objectIndex) {
    const CObjectHox* type = instance->i_object;
    return type != nullptr && (type->m_index == objectIndex || type->IsDecendentOf(objectIndex));
}

CInstance* FirstActive(const SLinkedList<CInstance>& list) {
    for (auto* node = list.m_pFirst; node != nullptr; node = node->m_pNext)
        if (node->m_pObj->IsActive()) return node->m_pObj;
    return nullptr;
}

CInstance* FirstActiveInRoom(const CRoom* room) {
    for (CInstance* instance = room->m_Active.m_pFirst; instance != nullptr; instance = instance->i_roomnext)
        if (instance->IsActive()) return instance;
    return nullptr;
}

CInstance* FirstActiveChanging(int objectIndex) {
    for (int i = 0; i < g_InstanceChangeArray.count; ++i) {
        CInstance* instance = g_InstanceChangeArray.items[i];
        if (instance->IsActive() && IsOfType(instance, objectIndex)) return instance;
    }
    return nullptr;
}

CInstance* FirstActiveActivated(int objectIndex) {
    for (CInstance* instance : g_InstanceActivateDeactive)
        if (instance->IsActive() && IsOfType(instance, objectIndex)) return instance;
    return nullptr;
}

CInstance* LiveInstance(int id) {
    CInstance* instance = CInstance::Find(id);
    return instance != nullptr && instance->IsLive() ? instance : nullptr;
}

// A target value read as an integer target: numbers, integers, bools and
// references only.
bool IsIntegerTarget(const RValue& target) {
    switch (target.Kind()) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_BOOL:
    case VALUE_REF: return true;
    default: return false;
    }
}

// ---------------------------------------------------------------- reports

// Reports the failed read of the target (printed as number) and clears the
// indications it used.
void ReportFailedRead(int number, int slot, int arrayIndex, const char* fallback) {
    const bool outOfRange = g_fIndexOutOfRange != 0;
    const bool notFound = g_fInstanceNotFound;
    g_fIndexOutOfRange = 0;
    g_fInstanceNotFound = false;
    if (outOfRange)
        ZubError("Variable Index [%d] out of range [%d] - %d.%d(%d,%d)", g_nIndexOutOfRange1, g_nMaxIndexRange1,
                 number, slot, slot, arrayIndex);
    else if (notFound)
        ZubError(kInstanceNotFound, number, ObjectNameOrNull(number));
    else
        ZubErrorC(fallback);
}

void ReportFailedTargetRead(int target, int slot, int arrayIndex) {
    char fallback[96];
    snprintf(fallback, sizeof fallback, "Variable Get %d (%d, %d)", target, slot, arrayIndex);
    ReportFailedRead(target, slot, arrayIndex, fallback);
}

void ReportFailedObjectRead(ZubObjectBase* object, int slot, int arrayIndex) {
    const int number = object != nullptr && IsInstance(object) ? static_cast<CInstance*>(object)->i_objindex : -1;
    char fallback[1024];
    snprintf(fallback, sizeof fallback, "Unable to get variable %s from object %p\n", VariableName(slot),
             static_cast<void*>(object));
    ReportFailedRead(number, slot, arrayIndex, fallback);
}

// ---------------------------------------------------------------- direct access

// The object holding the member: the object itself, else the first one up
// its prototype chain; null when none does.
RValue* FindMember(ZubObjectBase* object, int slot, ZubObjectBase** owner) {
    for (ZubObjectBase* holder = object; holder != nullptr; holder = holder->m_pProto) {
        RValue* cell = holder->InternalReadZubVar(slot);
        if (cell != nullptr) {
            *owner = holder;
            return cell;
        }
    }
    return nullptr;
}

// A whole value that is neither an array nor a property: a plain copy, with
// nothing for the array read to own or run.
bool IsPlainRead(const RValue* cell, int arrayIndex) {
    return arrayIndex == ARRAY_INDEX_NO_INDEX && cell->Kind() != VALUE_ARRAY && !IsNativeProperty(cell);
}

RValue* CreateArrayMember(ZubObjectBase* object, int slot) {
    RValue* cell = object->InternalGetZubVar(slot);
    FREE_RValue(cell);
    cell->pArray = ARRAY_RefAlloc();
    cell->kind = VALUE_ARRAY;
    DeterminePotentialRoot(object, cell->pArray->m_pHolder);
    return cell;
}

bool ReadInstanceBuiltIn(CInstance* instance, int id, int arrayIndex, RValue* out) {
    SetUnset(out);
    const RVariableRoutine* routine = BuiltIn(id);
    return routine != nullptr && routine->f_get != nullptr && routine->f_get(instance, arrayIndex, out);
}

bool WriteInstanceBuiltIn(CInstance* instance, int id, int arrayIndex, RValue* value) {
    const RVariableRoutine* routine = BuiltIn(id);
    if (routine == nullptr) return false;
    if (!routine->f_canset || routine->f_set == nullptr) {
        ZubError("unable to set built in variable %s\n", routine->f_name);
        return false;
    }
    return routine->f_set(instance, arrayIndex, value);
}

bool IsManagedInstance(const ZubObjectBase* object) {
    if (!IsInstance(object)) return false;
    const CObjectHox* type = static_cast<const CInstance*>(object)->i_object;
    return type != nullptr && (type->m_flags & OBJECT_FLAG_MANAGED) != 0;
}

// The instance a value refers to when it is a reference to an unmanaged one.
const CInstance* UnmanagedReferencedInstance(const RValue* value) {
    if (value->Kind() != VALUE_REF || static_cast<uint32_t>(value->v64 >> 32) != REF_INSTANCE) return nullptr;
    const CInstance* instance = CInstance::Find(static_cast<int32_t>(value->v64));
    return instance != nullptr && (instance->i_flags & INSTANCE_MANAGED) == 0 ? instance : nullptr;
}

// True when the write must not happen; the refusal is reported.
bool ManagedWriteRefused(ZubObjectBase* object, int slot, const RValue* value) {
    if (!g_enableManagedObjects || !IsManagedInstance(object)) return false;
    const char* objectName = InstanceObjectName(static_cast<const CInstance*>(object));
    if (g_nManagedObjectGuard > 0) {
        ZubError("Writing to variable '%s' in managed object '%s' which is read-only. %s", VariableName(slot),
                 objectName, g_managedObjectGuardError);
        return true;
    }
    const CInstance* referenced = UnmanagedReferencedInstance(value);
    if (referenced == nullptr) return false;
    ZubError("Writing reference to unmanaged object '%s' to variable '%s' in managed object '%s'.",
             InstanceObjectName(referenced), VariableName(slot), objectName);
    return true;
}

// The member to write: an own one, a native property of the prototype, or
// a new own one.
RValue* MemberForWrite(ZubObjectBase* object, int slot) {
    RValue* cell = object->InternalReadZubVar(slot);
    if (cell != nullptr) return cell;
    if (object->m_pProto != nullptr) {
        RValue* inherited = object->m_pProto->InternalReadZubVar(slot);
        if (inherited != nullptr && IsNativeProperty(inherited)) return inherited;
    }
    return object->InternalGetZubVar(slot);
}

// A plain member store: the member is created when missing.
void StoreMember(ZubObjectBase* object, int slot, int arrayIndex, RValue* value) {
    PushContextStack(object);
    SET_RValue(object->InternalGetZubVar(slot), value, object, arrayIndex);
    PopContextStack(1);
}

// ---------------------------------------------------------------- writes by target

bool StoreIntoLive(int id, int slot, int arrayIndex, RValue* value) {
    CInstance* instance = LiveInstance(id);
    if (instance != nullptr) StoreMember(instance, slot, arrayIndex, value);
    return true;
}

void StoreIntoRoom(int slot, int arrayIndex, RValue* value) {
    if (Run_Room == nullptr) return;
    for (CInstance* instance = Run_Room->m_Active.m_pFirst; instance != nullptr; instance = instance->i_roomnext)
        if (instance->IsActive()) StoreMember(instance, slot, arrayIndex, value);
}

void StoreIntoObject(int objectIndex, int slot, int arrayIndex, RValue* value) {
    if (const CObjectHox* type = Object_Data(objectIndex))
        for (auto* node = type->m_instancesRecursive.m_pFirst; node != nullptr; node = node->m_pNext)
            if (node->m_pObj->IsActive()) StoreMember(node->m_pObj, slot, arrayIndex, value);
    for (int i = 0; i < g_InstanceChangeArray.count; ++i) {
        CInstance* instance = g_InstanceChangeArray.items[i];
        if (instance->IsActive() && IsOfType(instance, objectIndex)) StoreMember(instance, slot, arrayIndex, value);
    }
}

// Writes through Variable_SetValue_Direct, counting the instances met.
struct DirectWrites {
    int slot;
    int arrayIndex;
    RValue* value;
    bool found = false;
    bool result = false;

    void Write(CInstance* instance) {
        found = true;
        result = Variable_SetValue_Direct(instance, slot, arrayIndex, value);
    }
    // Changing or activated instances count as met even when inactive.
    void Meet(CInstance* instance, int objectIndex) {
        if (!IsOfType(instance, objectIndex)) return;
        found = true;
        if (instance->IsActive()) Write(instance);
    }
};

bool SetValueInRoom(int slot, int arrayIndex, RValue* value) {
    if (Run_Room == nullptr) return false;
    DirectWrites writes{slot, arrayIndex, value};
    for (CInstance* instance = Run_Room->m_Active.m_pFirst; instance != nullptr; instance = instance->i_roomnext)
        if (instance->IsActive()) writes.Write(instance);
    if (writes.found) return writes.result;
    ZubError("Unable to find any instance for object index '%d'", TARGET_ALL);
    return false;
}

bool SetValueInInstance(int id, int slot, int arrayIndex, RValue* value) {
    CInstance* instance = LiveInstance(id);
    if (instance != nullptr) return Variable_SetValue_Direct(instance, slot, arrayIndex, value);
    ZubError("Unable to find any instance for object index '%d'", id);
    return false;
}

bool SetValueInObject(int objectIndex, int slot, int arrayIndex, RValue* value) {
    DirectWrites writes{slot, arrayIndex, value};
    if (const CObjectHox* type = Object_Data(objectIndex))
        for (auto* node = type->m_instancesRecursive.m_pFirst; node != nullptr; node = node->m_pNext)
            if (node->m_pObj->IsActive()) writes.Write(node->m_pObj);
    for (int i = 0; i < g_InstanceChangeArray.count; ++i) writes.Meet(g_InstanceChangeArray.items[i], objectIndex);
    for (CInstance* instance : g_InstanceActivateDeactive) writes.Meet(instance, objectIndex);
    if (writes.found) return writes.result;
    ZubError(kInstanceNotFound, objectIndex, ObjectNameOrNull(objectIndex));
    return false;
}

// ---------------------------------------------------------------- object names

// The first object a with-loop over the target would visit.
ZubObjectBase* FirstObjectOf(CInstance* self, CInstance* other, int target) {
    switch (target) {
    case TARGET_SELF: return self;
    case TARGET_OTHER: return other;
    case TARGET_GLOBAL: return g_pGlobal;
    case TARGET_ALL: return Run_Room != nullptr ? FirstActiveInRoom(Run_Room) : nullptr;
    default: break;
    }
    if (target >= VARIABLE_FIRST_NAMED_SLOT) return LiveInstance(target);
    if (target < 0) return nullptr;
    const CObjectHox* type = Object_Data(target);
    return type != nullptr ? FirstActive(type->m_instancesRecursive) : nullptr;
}

const char* ClassDisplayName(const char* className) {
    static constexpr char kScriptPrefix[] = "kez_Script_";
    static constexpr char kStructPrefix[] = "___struct___";
    if (std::strncmp(className, kStructPrefix, sizeof kStructPrefix - 1) == 0) return "struct";
    constexpr size_t kScriptPrefixLength = sizeof kScriptPrefix - 1;
    if (std::strncmp(className, kScriptPrefix, kScriptPrefixLength) == 0) return className + kScriptPrefixLength;
    return className;
}

// Null when the object has no name to show.
const char* DisplayName(const ZubObjectBase* object) {
    switch (object->m_kind) {
    case OBJECT_KIND_SCRIPTREF: return "function";
    case OBJECT_KIND_ACCESSOR: return "accessor";
    case OBJECT_KIND_CINSTANCE: {
        const CObjectHox* type = static_cast<const CInstance*>(object)->i_object;
        return type != nullptr ? type->m_pName : nullptr;
    }
    default: return object->m_pClassName != nullptr ? ClassDisplayName(object->m_pClassName) : nullptr;
    }
}

// Targets -6 and -8 take their scope from the slot.
int ScopeOfSlot(int slot) {
    if (slot >= 10000 || slot < g_nStartGlobalVariables) return TARGET_SELF;
    return TARGET_GLOBAL;
}

// ---------------------------------------------------------------- traces

constexpr int kOutputMaxElements = 30;
constexpr int kOutputMaxDepth = 32;

void OutputValueAt(tagIConsole* console, const RValue* value, int depth);

void OutputArray(tagIConsole* console, const RefDynamicArrayOfRValue* array, int depth) {
    console->Output("{ ");
    const int length = array != nullptr ? array->length : 0;
    if (depth >= kOutputMaxDepth && length > 0) {
        console->Output(" ... ");
    } else {
        for (int i = 0; i < length && i < kOutputMaxElements; ++i) {
            if (i > 0) console->Output(" ,");
            OutputValueAt(console, &array->m_Array[i], depth + 1);
        }
        if (length > kOutputMaxElements) console->Output(" ... ");
    }
    console->Output(" }");
}

void OutputNumber(tagIConsole* console, double number) {
    if (number == std::nearbyint(number) && std::fabs(number) <= 2147483647.0)
        console->Output("%d", static_cast<int>(number));
    else
        console->Output("%f", number);
}

void OutputValueAt(tagIConsole* console, const RValue* value, int depth) {
    switch (value->Kind()) {
    case VALUE_REAL: OutputNumber(console, value->val); break;
    case VALUE_STRING: {
        const char* text = value->pRefString != nullptr ? value->pRefString->get() : nullptr;
        console->Output("\"%s\"", text != nullptr ? text : "");
        break;
    }
    case VALUE_ARRAY: OutputArray(console, value->pArray, depth); break;
    case VALUE_PTR: console->Output("%p", value->ptr); break;
    case VALUE_UNDEFINED: console->Output("undefined"); break;
    case VALUE_OBJECT: {
        const char* className = value->pObj != nullptr ? value->pObj->m_pClassName : nullptr;
        console->Output("[[Object %p %s]]", static_cast<void*>(value->pObj),
                        className != nullptr ? className : "unknown class");
        break;
    }
    case VALUE_INT32:
    case VALUE_REF: console->Output("%d", value->v32); break;
    case VALUE_INT64: console->Output("%ld", static_cast<long>(value->v64)); break;
    case VALUE_BOOL: console->Output(value->val != 0.0 ? "true" : "false"); break;
    case VALUE_ITERATOR: console->Output("iterator"); break;
    case VALUE_UNSET: console->Output("unset"); break;
    default: console->Output("UNKNOWN TYPE!!!"); break;
    }
}

}  // namespace

// ---------------------------------------------------------------- direct access

// Instance built-ins run only on instances: elsewhere the id is a member.
bool Variable_GetBuiltIn_Direct(ZubObjectBase* object, int id, int arrayIndex, RValue* out) {
    SetUnset(out);
    if (IsInstanceBuiltIn(id) && (object == nullptr || !IsInstance(object)))
        return Variable_GetValue_Direct(object, id, arrayIndex, out);
    if (id > MAX_BUILTIN_VARIABLE_ID) return false;
    return ReadInstanceBuiltIn(static_cast<CInstance*>(object), id, arrayIndex, out);
}

bool Variable_SetBuiltIn_Direct(ZubObjectBase* object, int id, int arrayIndex, RValue* value) {
    if (IsInstanceBuiltIn(id) && (object == nullptr || !IsInstance(object)))
        return Variable_SetValue_Direct(object, id, arrayIndex, value);
    if (id > MAX_BUILTIN_VARIABLE_ID) return false;
    return WriteInstanceBuiltIn(static_cast<CInstance*>(object), id, arrayIndex, value);
}

bool Variable_GetValue_Direct(ZubObjectBase* object, int slot, int arrayIndex, RValue* out, bool prepareArray,
                              bool extension) {
    if (object == nullptr || slot < 0) return false;
    if (IsInstanceBuiltIn(slot) && IsInstance(object))
        return ReadInstanceBuiltIn(static_cast<CInstance*>(object), slot, arrayIndex, out);
    ZubObjectBase* owner = object;
    RValue* cell = FindMember(object, slot, &owner);
    if (cell == nullptr) {
        if (!prepareArray) {
            SetUnset(out);
            return false;
        }
        cell = CreateArrayMember(object, slot);
    } else if (IsPlainRead(cell, arrayIndex)) {
        COPY_RValue(out, cell);
        return true;
    }
    ZubObjectBase* const savedContainer = g_pGetRValueContainer;
    g_pGetRValueContainer = owner;
    const bool result = GET_RValue(out, cell, object, arrayIndex, prepareArray, extension);
    g_pGetRValueContainer = savedContainer;
    return result;
}

bool Variable_SetValue_Direct(ZubObjectBase* object, int slot, int arrayIndex, RValue* value) {
    if (object == nullptr || slot < 0) return false;
    if (ManagedWriteRefused(object, slot, value)) return true;
    if (IsInstanceBuiltIn(slot) && IsInstance(object))
        return WriteInstanceBuiltIn(static_cast<CInstance*>(object), slot, arrayIndex, value);
    PushContextStack(object);
    SET_RValue(MemberForWrite(object, slot), value, object, arrayIndex);
    PopContextStack(1);
    return true;
}

// ---------------------------------------------------------------- by target

bool ZubKez_Variable_GetValue(const RValue& target, int slot, int arrayIndex, RValue* out, bool prepareArray,
                              bool extension) {
    if (target.Kind() != VALUE_OBJECT)
        return ZubKez_Variable_GetValue(INT32_RValue(&target), slot, arrayIndex, out, prepareArray, extension);
    if (Variable_GetValue_Direct(target.pObj, slot, arrayIndex, out, prepareArray, extension)) return true;
    ReportFailedObjectRead(target.pObj, slot, arrayIndex);
    return false;
}

bool ZubKez_Variable_GetValue(int target, int slot, int arrayIndex, RValue* out, bool prepareArray,
                              bool extension) {
    if (target >= VARIABLE_FIRST_NAMED_SLOT) {
        CInstance* instance = LiveInstance(target);
        if (instance == nullptr ||
            Variable_GetValue_Direct(instance, slot, arrayIndex, out, prepareArray, extension))
            return true;
    } else if (target >= 0) {
        if (Variable_GetValue_OBJTYPE(target, slot, arrayIndex, out, prepareArray, extension)) return true;
    } else if (target == TARGET_GLOBAL) {
        if (Variable_GetValue_Direct(g_pGlobal, slot, arrayIndex, out, prepareArray, extension)) return true;
    } else if (target == TARGET_NOONE) {
        FREE_RValue(out);
        out->v64 = 0;
        out->flags = 0;
        out->kind = VALUE_UNDEFINED;
        return true;
    } else if (target == TARGET_ALL) {
        CInstance* first = Run_Room != nullptr ? FirstActiveInRoom(Run_Room) : nullptr;
        return Variable_GetValue_Direct(first, slot, arrayIndex, out, prepareArray, extension);
    }
    ReportFailedTargetRead(target, slot, arrayIndex);
    return false;
}

bool ZubKez_Variable_SetValue(const RValue& target, int slot, int arrayIndex, RValue* value) {
    if (target.Kind() == VALUE_OBJECT) return Variable_SetValue_Direct(target.pObj, slot, arrayIndex, value);
    return ZubKez_Variable_SetValue(INT32_RValue(&target), slot, arrayIndex, value);
}

bool ZubKez_Variable_SetValue(int target, int slot, int arrayIndex, RValue* value) {
    if (slot < 0) return false;
    if (target >= VARIABLE_FIRST_NAMED_SLOT) return StoreIntoLive(target, slot, arrayIndex, value);
    if (target >= 0) {
        StoreIntoObject(target, slot, arrayIndex, value);
        return true;
    }
    switch (target) {
    case TARGET_ALL: StoreIntoRoom(slot, arrayIndex, value); return true;
    case TARGET_GLOBAL: return Variable_SetValue_Direct(g_pGlobal, slot, arrayIndex, value);
    default: return false;
    }
}

bool Variable_SetValue(const RValue& target, int slot, int arrayIndex, RValue* value) {
    if (target.Kind() == VALUE_OBJECT) return Variable_SetValue_Direct(target.pObj, slot, arrayIndex, value);
    if (!IsIntegerTarget(target)) return false;
    return Variable_SetValue(INT32_RValue(&target), slot, arrayIndex, value);
}

bool Variable_SetValue(int target, int slot, int arrayIndex, RValue* value) {
    if (target >= VARIABLE_FIRST_NAMED_SLOT) return SetValueInInstance(target, slot, arrayIndex, value);
    if (target >= 0) return SetValueInObject(target, slot, arrayIndex, value);
    switch (target) {
    case TARGET_ALL: return SetValueInRoom(slot, arrayIndex, value);
    case TARGET_GLOBAL: return Variable_SetValue_Direct(g_pGlobal, slot, arrayIndex, value);
    default: return false;
    }
}

bool ZubKez_ErrCheck_Variable_GetValue(const RValue& target, int slot, int arrayIndex, RValue* out, CInstance* self,
                                       CInstance* other) {
    if (target.Kind() == VALUE_OBJECT) return Variable_GetValue_Direct(target.pObj, slot, arrayIndex, out);
    if (!IsIntegerTarget(target)) return false;
    int number = INT32_RValue(&target);
    if (number == TARGET_SELF && self != nullptr) number = self->i_id;
    if (number == TARGET_OTHER && other != nullptr) number = other->i_id;
    return ZubKez_ErrCheck_Variable_GetValue(number, slot, arrayIndex, out);
}

bool ZubKez_ErrCheck_Variable_GetValue(int target, int slot, int arrayIndex, RValue* out) {
    if (Variable_GetValue(target, slot, arrayIndex, out)) return true;
    ReportFailedTargetRead(target, slot, arrayIndex);
    return false;
}

// ---------------------------------------------------------------- unchecked

bool Variable_GetValue(int target, int slot, int arrayIndex, RValue* out, bool prepareArray, bool extension) {
    g_fInstanceNotFound = false;
    CInstance* instance = nullptr;
    if (target >= VARIABLE_FIRST_NAMED_SLOT)
        instance = LiveInstance(target);
    else if (target >= 0)
        return Variable_GetValue_OBJTYPE(target, slot, arrayIndex, out, prepareArray, extension);
    else if (target == TARGET_ALL && Run_Room != nullptr)
        instance = FirstActiveInRoom(Run_Room);
    if (instance == nullptr) {
        g_fInstanceNotFound = true;
        return false;
    }
    return Variable_GetValue_Direct(instance, slot, arrayIndex, out, prepareArray, extension);
}

bool Variable_GetValue_OBJTYPE(int objectIndex, int slot, int arrayIndex, RValue* out, bool prepareArray,
                               bool extension) {
    const CObjectHox* type = Object_Data(objectIndex);
    CInstance* instance = type != nullptr ? FirstActive(type->m_instancesRecursive) : nullptr;
    if (instance == nullptr) instance = FirstActiveChanging(objectIndex);
    if (instance == nullptr) instance = FirstActiveActivated(objectIndex);
    if (instance == nullptr) {
        g_fInstanceNotFound = true;
        return false;
    }
    return Variable_GetValue_Direct(instance, slot, arrayIndex, out, prepareArray, extension);
}

// ---------------------------------------------------------------- instance lookup

CInstance* ZubKez_FindInstance(int64_t id) {
    const int32_t number = static_cast<int32_t>(id);
    const CObjectHox* type = id >= 0 && id < VARIABLE_FIRST_NAMED_SLOT ? Object_Data(number) : nullptr;
    if (type != nullptr) {
        if (CInstance* first = FirstActive(type->m_instancesRecursive)) {
            if (CInstance* activated = FirstActiveActivated(number)) return activated;
            if (CInstance* changing = FirstActiveChanging(number)) return changing;
            return first;
        }
    }
    if (id >= 0 && id <= INT32_MAX)
        if (CInstance* instance = CInstance::Find(number)) return instance;
    ZubError(kInstanceNotFound, number, ObjectNameOrNull(number));
    return nullptr;
}

// ---------------------------------------------------------------- names and traces

const char* Variable_GetObjectName(CInstance* self, CInstance* other, int target, int slot) {
    if (target == -6 || target == -8) target = ScopeOfSlot(slot);
    const ZubObjectBase* object = FirstObjectOf(self, other, target);
    const char* name = object != nullptr ? DisplayName(object) : nullptr;
    if (name != nullptr) return name;
    g_fInstanceNotFound = true;
    return "<unknown_object>";
}

void OutputValue(tagIConsole* console, const RValue* value) { OutputValueAt(console, value, 0); }
