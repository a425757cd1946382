// Argument blocks and the calls of compiled code by callable index.
#include "Files/Code/VM_Exec.h"

#include <algorithm>
#include <vector>

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Method.h"
#include "Files/Extension/Extension_Main.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Script/Script_Main.h"
#include "Platform/MemoryManager.h"

int g_ArgumentCount = 0;
int g_ZubCConstructorCalledFromNew = 0;

namespace {

constexpr int MAX_STACK_ARGS = 16;

void SetUndefined(RValue* value) {
    value->v64 = 0;
    value->flags = 0;
    value->kind = VALUE_UNDEFINED;
}

void SetNumber(RValue* value, double number) {
    FREE_RValue(value);
    value->val = number;
    value->flags = 0;
    value->kind = VALUE_REAL;
}

// Counted copies of call arguments, released when the call is over (also
// when it is left by an exception).
class CountedArgs {
public:
    CountedArgs(int argc, ZubRValue** args) : m_count(argc), m_values(argc > MAX_STACK_ARGS ? argc : 0) {
        for (int i = 0; i < argc; ++i) ZubRValue::__localCopy_nodest(&Data()[i], args[i]);
    }
    ~CountedArgs() {
        for (int i = 0; i < m_count; ++i) {
            FREE_RValue(&Data()[i]);
            SetUndefined(&Data()[i]);
        }
    }
    CountedArgs(const CountedArgs&) = delete;
    CountedArgs& operator=(const CountedArgs&) = delete;

    RValue* Data() { return m_values.empty() ? m_stack : m_values.data(); }

private:
    int m_count;
    std::vector<RValue> m_values;
    RValue m_stack[MAX_STACK_ARGS];
};

// Bit copies for a built-in (the callee only reads them).
class BitArgs {
public:
    BitArgs(int argc, ZubRValue** args) : m_values(argc > MAX_STACK_ARGS ? argc : 0) {
        for (int i = 0; i < argc; ++i) Data()[i] = *args[i];
    }
    RValue* Data() { return m_values.empty() ? m_stack : m_values.data(); }

private:
    std::vector<RValue> m_values;
    RValue m_stack[MAX_STACK_ARGS];
};

// Pushes the object on the context stack for the life of the guard.
struct ContextPush {
    explicit ContextPush(ZubObjectBase* object) { PushContextStack(object); }
    ~ContextPush() { PopContextStack(1); }
    ContextPush(const ContextPush&) = delete;
    ContextPush& operator=(const ContextPush&) = delete;
};

// Sets a global for the life of the guard and restores it after.
template <typename T>
struct ScopedValue {
    ScopedValue(T& target, T value) : m_target(target), m_saved(target) { target = value; }
    ~ScopedValue() { m_target = m_saved; }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

private:
    T& m_target;
    T m_saved;
};

bool IsIndexKind(const RValue& value) {
    switch (value.Kind()) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_BOOL: return true;
    case VALUE_REF: return static_cast<uint32_t>(static_cast<uint64_t>(value.v64) >> 32) == REF_SCRIPT;
    default: return false;
    }
}

int IndexOf(const RValue& value) {
    if (value.Kind() == VALUE_REF) return static_cast<int32_t>(value.v64);
    return INT32_RValue(&value);
}

bool IsMethod(const RValue& value) {
    return value.Kind() == VALUE_OBJECT && value.pObj != nullptr && value.pObj->m_kind == OBJECT_KIND_SCRIPTREF;
}

PFUNC_KEZ CompiledScript(int scriptIndex) {
    const CScript* script = Script_Data(scriptIndex);
    return script != nullptr && script->m_compiled != nullptr ? script->m_compiled->Script() : nullptr;
}

// A valid index called as the unbound method it stands for: self and other
// stay the caller's.
ZubRValue* CallIndexAsMethod(CInstance* self, CInstance* other, ZubRValue& result, int argc, int index,
                             ZubRValue** args) {
    if (index >= CALLABLE_EXTENSION_BASE) return ZubKez_CallExtensionFunction(self, other, result, argc, index, args);
    FREE_RValue(&result);
    SetUndefined(&result);
    if (index >= CALLABLE_SCRIPT_BASE) {
        if (const PFUNC_KEZ function = CompiledScript(index - CALLABLE_SCRIPT_BASE)) function(self, other, result, argc, args);
        return &result;
    }
    CountedArgs copies(argc, args);
    ContextPush context(self);
    ZubKez_CallBuiltin(self, other, result, argc, index, copies.Data());
    return &result;
}

// The method layer runs method values; the arguments are counted copies for
// the time of the call.
ZubRValue* CallMethodValue(CInstance* self, ZubRValue& result, int argc, const RValue& callee, ZubRValue** args) {
    FREE_RValue(&result);
    SetUndefined(&result);
    CountedArgs copies(argc, args);
    Call_RValue(self, &result, const_cast<RValue*>(&callee), argc, copies.Data());
    return &result;
}

}  // namespace

// ---------------------------------------------------------------- argument blocks

void ZubLocalArgs::AllocBlock() {
    block = static_cast<ZubRValue**>(MemoryManager::Alloc(
        static_cast<size_t>(count) * (sizeof(ZubRValue*) + sizeof(ZubRValue)), __FILE__, __LINE__, false));
}

void ZubLocalArgs::FreeBlock() { MemoryManager::Free(block, false); }

ZubObjectBase* ZubAllocLocalStackNew(int n) {
    if (n <= 0) return nullptr;
    ZubObjectBase* locals = ZubObjectBase::Alloc(static_cast<unsigned>(n), VALUE_UNSET, OBJECT_KIND_ZUBOBJECTBASE);
    locals->m_pClassName = "Locals";
    return locals;
}

// ---------------------------------------------------------------- calls

bool Code_ValidCallableIndex(int index) {
    if (index < 0) return false;
    if (index >= CALLABLE_EXTENSION_BASE + 1) return Extension_Function_GetName(index - CALLABLE_EXTENSION_BASE) != nullptr;
    if (index >= CALLABLE_EXTENSION_BASE) return false;
    if (index >= CALLABLE_SCRIPT_BASE) return Script_Data(index - CALLABLE_SCRIPT_BASE) != nullptr;
    return index < the_numb;
}

ZubRValue* ZubKez_CallIndex(CInstance* self, CInstance* other, ZubRValue& result, int argc, int index,
                            ZubRValue** args) {
    if (index >= CALLABLE_EXTENSION_BASE) return ZubKez_CallExtensionFunction(self, other, result, argc, index, args);
    if (index >= CALLABLE_SCRIPT_BASE) return ZubKez_CallScriptFunction(self, other, result, argc, index, args);
    if (index < 0 || index >= the_numb) {
        ZubError("attempting to call invalid function with script index %d", index);
        return &result;
    }
    BitArgs copies(argc, args);
    ZubKez_CallBuiltin(self, other, result, argc, index, copies.Data());
    return &result;
}

ZubRValue* ZubKez_CallMethod(CInstance* self, CInstance* other, ZubRValue& result, int argc, const RValue& callee,
                             ZubRValue** args) {
    if (IsIndexKind(callee)) {
        const int index = IndexOf(callee);
        if (!Code_ValidCallableIndex(index)) {
            ZubError("attempting to call invalid function with script index %d", index);
            return &result;
        }
        return CallIndexAsMethod(self, other, result, argc, index, args);
    }
    if (IsMethod(callee)) return CallMethodValue(self, result, argc, callee, args);
    ZubError("argument is not a method, unable to call");
    return &result;
}

ZubRValue* ZubKez_CallScriptFunction(CInstance* self, CInstance* other, ZubRValue& result, int argc, int index,
                                     ZubRValue** args) {
    if (index >= CALLABLE_SCRIPT_BASE) index -= CALLABLE_SCRIPT_BASE;
    const PFUNC_KEZ function = CompiledScript(index);
    if (function == nullptr) return &result;
    SetNumber(&result, 0.0);
    return function(self, other, result, argc, args);
}

ZubRValue* ZubKez_CallExtensionFunction(CInstance* self, CInstance* other, ZubRValue& result, int argc, int index,
                                        ZubRValue** args) {
    const int id = index - CALLABLE_EXTENSION_BASE;
    CountedArgs copies(argc, args);
    switch (Extension_Function_GetCallKind(id)) {
    case EXTENSION_CALL_LIBRARY: DLL_Call(self, other, Extension_Function_GetDllId(id), argc, copies.Data(), result); break;
    case EXTENSION_CALL_EXTENSION: Ext_Call(self, other, id, argc, copies.Data(), result); break;
    default: break;
    }
    return &result;
}

bool RValue_IsCallable(const RValue* value) {
    if (value->Kind() == VALUE_OBJECT) return IsMethod(*value);
    return IsIndexKind(*value) && Code_ValidCallableIndex(IndexOf(*value));
}

void ZubKez_Check() {}

// ---------------------------------------------------------------- script_execute

void F_ScriptExecute(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    if (argc < 1) {
        ZubError("Trying to execute non-existing script.");
        return;
    }
    const int index = ZubGetRef(args, 0, REF_SCRIPT, 0, nullptr, true);
    ScopedValue<int> fromNew(g_ZubCConstructorCalledFromNew, 1);
    if (index >= 0 && index < CALLABLE_SCRIPT_BASE && index < the_numb) {
        ZubKez_CallBuiltin(self, other, result, argc - 1, index, args + 1);
        return;
    }
    if (index < CALLABLE_SCRIPT_BASE || Script_Data(index - CALLABLE_SCRIPT_BASE) == nullptr) {
        ZubError("Trying to execute non-existing script.");
        return;
    }
    DynamicArrayOfRValue arguments{argc - 1, args + 1};
    ScopedValue<int> argumentCount(g_ArgumentCount, argc - 1);
    ZubRValue temporary;
    Script_Perform(index, self, other, argc - 1, &temporary, &arguments);
    COPY_RValue(&result, &temporary);
}
