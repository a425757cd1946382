#include "Files/Code/Javascript_Core.h"

#include <cstdlib>
#include <cstring>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/Javascript_Objects.h"
#include "Files/Code/ZubRValue.h"
#include "Platform/Console.h"

#define ZUB_ASSERT(cond) ((cond) ? (void)0 : AssertionFailed(#cond, __FILE__, __LINE__))

namespace {

[[noreturn]] void AssertionFailed(const char* expression, const char* file, int line) {
    dbg_csol.Output("Assertion failed: %s (%s:%d)\n", expression, file, line);
    std::abort();
}

constexpr uint32_t FLAGS_CONFIGURABLE_WRITABLE = ERV_Configurable | ERV_Writable;
constexpr uint32_t FLAGS_ENUMERABLE_CONFIGURABLE = ERV_Enumerable | ERV_Configurable;

void SetUnset(RValue* value) {
    value->v64 = 0;
    value->flags = 0;
    value->kind = VALUE_UNSET;
}

void SetUndefined(RValue* value) {
    value->v64 = 0;
    value->flags = 0;
    value->kind = VALUE_UNDEFINED;
}

void SetBool(RValue* value, bool answer) {
    value->val = answer ? 1.0 : 0.0;
    value->flags = 0;
    value->kind = VALUE_BOOL;
}

bool IsAbsent(const RValue* value) { return value->Kind() == VALUE_UNSET; }
bool IsAbsentOrUndefined(const RValue* value) { return IsAbsent(value) || value->Kind() == VALUE_UNDEFINED; }

// Keeps the object on the context stack for the lifetime of the guard.
struct ContextGuard {
    explicit ContextGuard(ZubObjectBase* object) { PushContextStack(object); }
    ~ContextGuard() { PopContextStack(1); }
    ContextGuard(const ContextGuard&) = delete;
    ContextGuard& operator=(const ContextGuard&) = delete;
};

GetOwnPropertyFunc FindGetOwnHook(const ZubObjectBase* object) {
    for (; object != nullptr; object = object->m_pProto)
        if (object->m_pfnGetOwn != nullptr) return object->m_pfnGetOwn;
    return nullptr;
}

DefineOwnPropertyFunc FindDefineHook(const ZubObjectBase* object) {
    for (; object != nullptr; object = object->m_pProto)
        if (object->m_pfnDefine != nullptr) return object->m_pfnDefine;
    return JS_DefineOwnProperty_Internal;
}

int Refused(bool throwOnRefusal) { return throwOnRefusal ? 2 : 0; }

bool SameNumericValue(const RValue* x, const RValue* y) {
    switch (x->Kind()) {
    case VALUE_REAL: return x->val == y->val;
    case VALUE_INT32: return x->v32 == y->v32;
    default: return x->v64 == y->v64;
    }
}

const char* TextOf(const RValue* value) {
    return value->pRefString != nullptr && value->pRefString->get() != nullptr ? value->pRefString->get() : "";
}

// Current and descriptor of a definition that changes nothing.
bool Unchanged(const RValue* current, const RValue* descriptor) {
    return current->Kind() == descriptor->Kind() && current->flags == descriptor->flags &&
           JS_SameValue(current, descriptor);
}

// The attribute checks of a redefinition; false when it is refused.
bool RedefinitionAllowed(const RValue* current, const RValue* descriptor, uint32_t* newFlags) {
    const bool configurable = (current->flags & ERV_Configurable) != 0;
    if (!configurable) {
        if ((descriptor->flags & ERV_Configurable) != 0) return false;
        if ((current->flags & ERV_Enumerable) == 0 && (descriptor->flags & ERV_Enumerable) != 0) return false;
    }
    *newFlags = descriptor->flags;
    const bool currentAccessor = IsAccessorPair(current);
    const bool descriptorAccessor = IsAccessorPair(descriptor);
    if (currentAccessor != descriptorAccessor) {
        if (!configurable) return false;
        *newFlags = (descriptor->flags & ~FLAGS_ENUMERABLE_CONFIGURABLE) |
                    (descriptor->flags & current->flags & FLAGS_ENUMERABLE_CONFIGURABLE);
        return true;
    }
    if (currentAccessor) {
        ZubError("these are both accessors i guess??");
        return true;
    }
    if (!configurable && (current->flags & ERV_Writable) == 0)
        return (descriptor->flags & ERV_Writable) == 0 && JS_SameValue(current, descriptor);
    return true;
}

void StoreMember(ZubObjectBase* object, const char* name, const RValue* descriptor, uint32_t flags) {
    const int slot = Code_Variable_Find_Slot_From_Name(object, name);
    if (slot < 0) {
        object->Add(name, *descriptor, flags);
        return;
    }
    RValue* cell = object->InternalGetZubVar(slot);
    if (cell != descriptor) COPY_RValue(cell, descriptor);
    cell->flags = flags;
}

const RValue* AccessorMember(const RValue* pair, int member) {
    return pair->pObj->InternalReadZubVar(member);
}

bool HasFunction(const RValue* member) {
    return member != nullptr && !IsAbsentOrUndefined(member) && member->pObj != nullptr;
}

// The method a kind 11 accessor member points at, as an object value.
RValue MethodValue(const RValue* member) {
    RValue method;
    method.pObj = member->pObj;
    method.flags = 0;
    method.kind = VALUE_OBJECT;
    return method;
}

bool IsArgumentsObject(const ZubObjectBase* object) {
    return object->m_pClassName != nullptr && std::strcmp(object->m_pClassName, "Arguments") == 0;
}

bool IsDigitName(const char* name) {
    for (const char* c = name; *c != '\0'; ++c)
        if (*c < '0' || *c > '9') return false;
    return true;
}

// The index of a digit name, capped so that huge names stay past any store.
int64_t DigitIndex(const char* name) {
    int64_t index = 0;
    for (const char* c = name; *c != '\0' && index <= INT32_MAX; ++c) index = index * 10 + (*c - '0');
    return index;
}

ZubObjectBase* ArgumentStore(const ZubObjectBase* arguments) {
    const RValue* store = arguments->InternalReadZubVar(ARGUMENTS_STORE);
    return store != nullptr && store->Kind() == VALUE_OBJECT ? store->pObj : nullptr;
}

// The argument cell a digit name reads, or null.
RValue* ArgumentCell(const ZubObjectBase* arguments, const char* name) {
    ZubObjectBase* store = ArgumentStore(arguments);
    if (store == nullptr || !IsDigitName(name)) return nullptr;
    const int64_t index = DigitIndex(name);
    if (index >= static_cast<int64_t>(store->m_memberCount)) return nullptr;
    return store->InternalGetZubVar(static_cast<int>(index));
}

bool DeleteArgument(ZubObjectBase* arguments, const char* name) {
    RValue* cell = ArgumentCell(arguments, name);
    if (cell == nullptr) return false;
    FREE_RValue(cell);
    SetUndefined(cell);
    return true;
}

double LengthOf(ZubObjectBase* callee) {
    if (callee == nullptr) return 0.0;
    RValue length;
    JS_GetProperty(callee, &length, "length");
    switch (length.Kind()) {
    case VALUE_REAL: return length.val;
    case VALUE_INT32: return length.v32;
    case VALUE_INT64: return static_cast<double>(length.v64);
    default: return 0.0;
    }
}

ZubObjectBase* NewArgumentStore(int hint, int count, const RValue* values) {
    ZubObjectBase* store =
        ZubObjectBase::Alloc(static_cast<unsigned>(hint), VALUE_UNDEFINED, OBJECT_KIND_ZUBOBJECTBASE);
    ContextGuard context(store);
    for (int i = count - 1; i >= 0; --i) {
        RValue* cell = store->InternalGetZubVar(i);
        COPY_RValue(cell, &values[i]);
        cell->flags = PROPERTY_FLAGS_DEFAULT;
    }
    return store;
}

enum : int { PROPERTY_BOUND = 0, PROPERTY_GETTER = 1, PROPERTY_SETTER = 2 };

void SetPointerMember(ZubObjectBase* object, int slot, void* pointer) {
    RValue* cell = object->InternalGetZubVar(slot);
    cell->ptr = pointer;
    cell->flags = 0;
    cell->kind = VALUE_PTR;
}

void* PointerMember(const ZubObjectBase* object, int slot) {
    const RValue* cell = object->InternalReadZubVar(slot);
    return cell != nullptr && cell->Kind() == VALUE_PTR ? cell->ptr : nullptr;
}

// The object a property runs on; null after reporting when there is none.
ZubObjectBase* BoundObject(const ZubObjectBase* property, ZubObjectBase* self) {
    auto* bound = static_cast<ZubObjectBase*>(PointerMember(property, PROPERTY_BOUND));
    if (bound == nullptr) bound = self;
    if (bound == nullptr) ZubError("Dynamically bound property called with NULL self");
    return bound;
}

PFUNC_KEZ Accessor(const ZubObjectBase* property, int slot) {
    return reinterpret_cast<PFUNC_KEZ>(PointerMember(property, slot));
}

CInstance* AsSelf(ZubObjectBase* object) { return reinterpret_cast<CInstance*>(object); }

ZubRValue IndexArgument(int index) {
    ZubRValue argument;
    argument.v64 = index;
    argument.flags = 0;
    argument.kind = VALUE_INT64;
    return argument;
}

}  // namespace

// ---------------------------------------------------------------- lookup

void JS_DefaultGetOwnProperty(ZubObjectBase* object, RValue* out, const char* name) {
    SetUnset(out);
    if (object->m_zubvarsMap == nullptr) return;
    const int slot = Code_Variable_FindAlloc_Slot_From_Name(object, name);
    if (const RValue* member = object->InternalReadZubVar(slot)) *out = *member;
}

void JS_GetOwnProperty(ZubObjectBase* object, RValue* out, const char* name) {
    SetUnset(out);
    if (GetOwnPropertyFunc hook = FindGetOwnHook(object)) hook(object, out, name);
}

void JS_GetProperty(ZubObjectBase* object, RValue* out, const char* name) {
    SetUnset(out);
    for (ZubObjectBase* o = object; o != nullptr; o = o->m_pProto) {
        JS_GetOwnProperty(o, out, name);
        if (!IsAbsent(out)) return;
    }
}

bool JS_HasProperty(ZubObjectBase* object, const char* name) {
    RValue found;
    JS_GetProperty(object, &found, name);
    return !IsAbsent(&found);
}

void F_JS_Object_Get(ZubObjectBase* object, RValue* out, const char* name) {
    RValue found;
    JS_GetProperty(object, &found, name);
    if (!IsAccessorPair(&found)) {
        COPY_RValue(out, &found);
        return;
    }
    Call_Accessor_Get(object, out, &found);
}

// ---------------------------------------------------------------- change

bool JS_SameValue(const RValue* x, const RValue* y) {
    if (x->Kind() != y->Kind()) return false;
    switch (x->Kind()) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_REF: return SameNumericValue(x, y);
    case VALUE_STRING: return std::strcmp(TextOf(x), TextOf(y)) == 0;
    case VALUE_UNDEFINED:
    case VALUE_NULL: return true;
    case VALUE_OBJECT: return x->pObj == y->pObj;
    default: return false;
    }
}

int JS_DefineOwnProperty_Internal(ZubObjectBase* object, const char* name, RValue* descriptor, bool throwOnRefusal) {
    ContextGuard context(object);
    RValue current;
    JS_GetOwnProperty(object, &current, name);
    if (IsAbsentOrUndefined(&current)) {
        if (!object->IsExtensible()) return Refused(throwOnRefusal);
        RValue* cell = object->InternalGetZubVar(Code_Variable_FindAlloc_Slot_From_Name(object, name));
        if (cell != descriptor) COPY_RValue(cell, descriptor);
        return 1;
    }
    if (IsAbsent(descriptor) || Unchanged(&current, descriptor)) return 1;
    uint32_t newFlags = 0;
    if (!RedefinitionAllowed(&current, descriptor, &newFlags)) return Refused(throwOnRefusal);
    StoreMember(object, name, descriptor, newFlags);
    return 1;
}

int JS_DefineOwnProperty(ZubObjectBase* object, const char* name, RValue* descriptor, bool throwOnRefusal) {
    return FindDefineHook(object)(object, name, descriptor, throwOnRefusal);
}

bool JS_CanPut(ZubObjectBase* object, const char* name) {
    RValue own;
    JS_GetOwnProperty(object, &own, name);
    if (IsAccessorPair(&own)) return HasFunction(AccessorMember(&own, ACCESSOR_SETTER));
    if (!IsAbsentOrUndefined(&own)) return (own.flags & ERV_Writable) != 0;
    if (object->m_pProto == nullptr) return object->IsExtensible();
    RValue inherited;
    JS_GetProperty(object, &inherited, name);
    if (IsAbsentOrUndefined(&inherited) || IsAccessorPair(&inherited)) return object->IsExtensible();
    return (inherited.flags & ERV_Writable) != 0;
}

void JS_Object_Put(ZubObjectBase* object, const RValue* value, const char* name, bool throwOnRefusal) {
    if (!JS_CanPut(object, name)) {
        if (throwOnRefusal) ZubError("NoMessage");
        return;
    }
    RValue own;
    JS_GetOwnProperty(object, &own, name);
    RValue descriptor = *value;
    if (!IsAbsent(&own) && !IsAccessorPair(&own)) {
        descriptor.flags = own.flags;
        if (IsArgumentsObject(object)) JS_Argument_Put(object, &descriptor, name);
        else JS_DefineOwnProperty(object, name, &descriptor, throwOnRefusal);
        return;
    }
    RValue inherited;
    JS_GetProperty(object, &inherited, name);
    if (IsAccessorPair(&inherited)) {
        Call_Accessor_Set(object, value, &inherited);
        return;
    }
    descriptor.flags = PROPERTY_FLAGS_DEFAULT;
    JS_DefineOwnProperty(object, name, &descriptor, throwOnRefusal);
}

void JS_DeleteProperty(ZubObjectBase* object, RValue* out, const char* name, bool strict) {
    if (*name != '\0' && IsDigitName(name) && IsArgumentsObject(object)) {
        SetBool(out, DeleteArgument(object, name));
        return;
    }
    SetBool(out, true);
    const int slot = Code_Variable_Find_Slot_From_Name(object, name);
    RValue* member = slot < 0 ? nullptr : object->InternalReadZubVar(slot);
    if (member == nullptr || IsAbsent(member)) return;
    if ((member->flags & ERV_Configurable) == 0) {
        SetBool(out, false);
        if (strict) ZubError("Trying to delete a non-configurable variable in a strict mode script.");
        return;
    }
    FREE_RValue(member);
    SetUndefined(member);
    SetUnset(member);
}

// ---------------------------------------------------------------- accessors

bool IsAccessorPair(const RValue* value) {
    const uint32_t kind = value->Kind();
    return (kind == VALUE_OBJECT || kind == VALUE_ACCESSOR) && value->pObj != nullptr &&
           value->pObj->m_kind == OBJECT_KIND_ACCESSOR;
}

void Call_Accessor_Get(ZubObjectBase* object, RValue* out, const RValue* descriptor) {
    if (!IsAccessorPair(descriptor)) return;
    FREE_RValue(out);
    SetUndefined(out);
    const RValue* getter = AccessorMember(descriptor, ACCESSOR_GETTER);
    if (!HasFunction(getter)) return;
    RValue method = MethodValue(getter);
    ContextGuard context(object);
    Call_RValue(reinterpret_cast<CInstance*>(object), out, &method, 0, nullptr);
}

void Call_Accessor_Set(ZubObjectBase* object, const RValue* value, const RValue* descriptor) {
    if (!IsAccessorPair(descriptor)) return;
    const RValue* setter = AccessorMember(descriptor, ACCESSOR_SETTER);
    if (!HasFunction(setter)) return;
    ZUB_ASSERT(setter->pObj->m_kind == OBJECT_KIND_SCRIPTREF);
    RValue method = MethodValue(setter);
    RValue argument = *value;
    ZubRValue result;
    ContextGuard context(object);
    Call_RValue(reinterpret_cast<CInstance*>(object), &result, &method, 1, &argument);
}

void F_JSNewProperty(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    ZubObjectBase* pair = ZubObjectBase::Alloc(2, VALUE_UNSET, OBJECT_KIND_ACCESSOR);
    const int members[2] = {ACCESSOR_SETTER, ACCESSOR_GETTER};
    for (int i = 0; i < argc && i < 2; ++i) {
        if (args[i].Kind() != VALUE_OBJECT || args[i].pObj == nullptr) continue;
        RValue* cell = pair->InternalGetZubVar(members[i]);
        cell->pObj = args[i].pObj;
        cell->flags = 0;
        cell->kind = VALUE_ACCESSOR;
        DeterminePotentialRoot(pair, args[i].pObj);
    }
    result.pObj = pair;
    result.flags = 0;
    result.kind = VALUE_OBJECT;
}

// ---------------------------------------------------------------- arguments objects

void CreateArgumentsObject(RValue* out, ZubObjectBase* callee, int count, const RValue* values, bool strict) {
    JS_StandardBuiltInObjectConstructor(*out, nullptr, nullptr, 0, nullptr);
    ZubObjectBase* arguments = out->pObj;
    arguments->m_pfnGetOwn = JS_Argument_Get;
    arguments->m_pClassName = "Arguments";
    ContextGuard context(arguments);
    arguments->Add("length", static_cast<double>(count), FLAGS_CONFIGURABLE_WRITABLE);
    const double declared = LengthOf(callee);
    const int hint = declared > count && declared < INT32_MAX ? static_cast<int>(declared) : count;
    ZubObjectBase* store = NewArgumentStore(hint, count, values);
    arguments->Add(ARGUMENTS_STORE, store, 0);
    if (strict || callee == nullptr) return;
    RValue calleeValue;
    calleeValue.pObj = callee;
    calleeValue.flags = FLAGS_CONFIGURABLE_WRITABLE;
    calleeValue.kind = VALUE_OBJECT;
    JS_DefineOwnProperty(arguments, "callee", &calleeValue, false);
}

void JS_Argument_Get(ZubObjectBase* object, RValue* out, const char* name) {
    if (const RValue* cell = ArgumentCell(object, name)) {
        *out = *cell;
        return;
    }
    JS_DefaultGetOwnProperty(object, out, name);
}

void JS_Argument_Put(ZubObjectBase* object, RValue* value, const char* name) {
    ContextGuard context(object);
    ZubObjectBase* store = ArgumentStore(object);
    if (store == nullptr || !IsDigitName(name)) {
        JS_DefineOwnProperty(object, name, value, false);
        return;
    }
    ContextGuard storeContext(store);
    const int64_t index = DigitIndex(name);
    RValue* cell = store->InternalGetZubVar(static_cast<int>(index <= INT32_MAX ? index : INT32_MAX));
    COPY_RValue(cell, value);
}

// ---------------------------------------------------------------- native properties

ZubObjectBase* CreateProperty(ZubObjectBase* bound, PFUNC_KEZ getter, PFUNC_KEZ setter) {
    ZubObjectBase* property = ZubObjectBase::Alloc(3, VALUE_UNSET, OBJECT_KIND_PROPERTY);
    property->m_pClassName = "Property";
    SetPointerMember(property, PROPERTY_BOUND, bound);
    SetPointerMember(property, PROPERTY_GETTER, reinterpret_cast<void*>(getter));
    SetPointerMember(property, PROPERTY_SETTER, reinterpret_cast<void*>(setter));
    return property;
}

void GET_RValue_Property(RValue* out, const RValue* source, ZubObjectBase* self, int index) {
    if (!IsNativeProperty(source)) {
        if (out != source) COPY_RValue(out, source);
        return;
    }
    const ZubObjectBase* property = source->pObj;
    const PFUNC_KEZ getter = Accessor(property, PROPERTY_GETTER);
    if (getter == nullptr) {
        ZubError("Unable to get property");
        return;
    }
    ZubObjectBase* bound = BoundObject(property, self);
    if (bound == nullptr || bound->m_kind == OBJECT_KIND_SHARED_PROTO) return;
    ZubRValue argument = IndexArgument(index);
    ZubRValue* arguments[1] = {&argument};
    getter(AsSelf(bound), AsSelf(bound), static_cast<ZubRValue&>(*out), 1, arguments);
    if (out->Kind() == VALUE_ARRAY && out->pArray != nullptr)
        DeterminePotentialRoot(GetContextStackTop(), out->pArray->m_pHolder);
    else if (out->Kind() == VALUE_OBJECT)
        DeterminePotentialRoot(GetContextStackTop(), out->pObj);
}

void SET_RValue_Property(RValue* target, const RValue* value, ZubObjectBase* self, int index) {
    if (!IsNativeProperty(target)) {
        if (target != value) COPY_RValue(target, value);
        return;
    }
    const ZubObjectBase* property = target->pObj;
    const PFUNC_KEZ setter = Accessor(property, PROPERTY_SETTER);
    if (setter == nullptr) {
        ZubError("Unable to set property");
        return;
    }
    ZubObjectBase* bound = BoundObject(property, self);
    if (bound == nullptr) return;
    ZubRValue argument = IndexArgument(index);
    ZubRValue* arguments[2] = {static_cast<ZubRValue*>(const_cast<RValue*>(value)), &argument};
    ZubRValue result;
    setter(AsSelf(bound), AsSelf(bound), result, 1, arguments);
}
