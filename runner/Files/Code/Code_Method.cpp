#include "Files/Code/Code_Method.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Main.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/Javascript_Objects.h"
#include "Files/Code/VM_Exec.h"
#include "Files/Code/VM_GC.h"
#include "Files/Code/VM_Static.h"
#include "Files/Code/VM_With.h"
#include "Files/Extension/Extension_Main.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Script/Script_Main.h"

ZubObjectBase* g_pZubKezMethodPrototype = nullptr;
CHashMap<int, ZubObjectBase*, 3> g_MethodCache;

namespace {

constexpr int MAX_STACK_ARGS = 16;
constexpr int CONTEXT_NONE = -16;
constexpr uint32_t PROTOTYPE_MEMBER_FLAGS = ERV_Configurable | ERV_Writable;
constexpr int INDEX_BITS = 0xFFFFFF;
constexpr int INDEX_NOT_A_FUNCTION = 0x1000000;

void SetUnset(RValue* value) {
    value->v64 = 0;
    value->flags = 0;
    value->kind = VALUE_UNSET;
}

void SetObject(RValue* value, ZubObjectBase* object, uint32_t flags) {
    FREE_RValue(value);
    value->v64 = 0;
    value->pObj = object;
    value->flags = flags;
    value->kind = VALUE_OBJECT;
}

void SetReference(RValue* value, uint32_t code, int32_t index) {
    FREE_RValue(value);
    value->v64 = static_cast<int64_t>((static_cast<uint64_t>(code) << 32) | static_cast<uint32_t>(index));
    value->flags = 0;
    value->kind = VALUE_REF;
}

CScriptRef* AsMethod(const RValue* value) {
    if (value->Kind() != VALUE_OBJECT || value->pObj == nullptr || value->pObj->m_kind != OBJECT_KIND_SCRIPTREF)
        return nullptr;
    return static_cast<CScriptRef*>(value->pObj);
}

CInstance* AsSelf(ZubObjectBase* object) { return reinterpret_cast<CInstance*>(object); }

// Pushes the object on the context stack for the life of the guard.
struct ContextPush {
    explicit ContextPush(ZubObjectBase* object) { PushContextStack(object); }
    ~ContextPush() { PopContextStack(1); }
    ContextPush(const ContextPush&) = delete;
    ContextPush& operator=(const ContextPush&) = delete;
};

void CallCompiled(CInstance* self, CInstance* other, RValue* result, PFUNC_KEZ function, int argc, RValue* args) {
    ZubRValue* stackPointers[MAX_STACK_ARGS];
    std::vector<ZubRValue*> heapPointers(argc > MAX_STACK_ARGS ? static_cast<size_t>(argc) : 0);
    ZubRValue** pointers = heapPointers.empty() ? stackPointers : heapPointers.data();
    for (int i = 0; i < argc; ++i) pointers[i] = static_cast<ZubRValue*>(&args[i]);
    function(self, other, static_cast<ZubRValue&>(*result), argc, pointers);
}

void CallExtension(CInstance* self, CInstance* other, int id, int argc, RValue* args, RValue* result) {
    switch (Extension_Function_GetCallKind(id)) {
    case EXTENSION_CALL_LIBRARY: DLL_Call(self, other, Extension_Function_GetDllId(id), argc, args, *result); break;
    case EXTENSION_CALL_EXTENSION: Ext_Call(self, other, id, argc, args, *result); break;
    default: break;
    }
}

// The callable index a function argument holds.
int FunctionIndex(const RValue* value) {
    if (value->Kind() == VALUE_REF) return value->v32;
    return INT32_RValue(value);
}

// The context of method(): true with the object to bind (null: unbound),
// false after reporting a missing instance.
bool ResolveContext(const RValue* context, CInstance* self, CInstance* other, ZubObjectBase** bound) {
    *bound = nullptr;
    switch (context->Kind()) {
    case VALUE_UNDEFINED: return true;
    case VALUE_OBJECT: *bound = context->pObj; return true;
    default: break;
    }
    const int id = FunctionIndex(context);
    WithObjIterator iterator(id, self, other, false);
    *bound = *iterator;
    if (*bound != nullptr || id == CONTEXT_NONE) return true;
    ZubError("Unable to find instance for id %d", id);
    return false;
}

// A method of the script: its name, constructor flag and static struct.
CScriptRef* NewScriptMethod(CScript* script) {
    RValue value;
    ZubSetScriptRef(&value);
    auto* method = static_cast<CScriptRef*>(value.pObj);
    method->m_pClassName = "method";
    method->m_pName = script->m_name;
    if ((script->m_flags & SCRIPT_FLAG_CONSTRUCTOR) != 0) method->m_objFlags |= OBJ_FLAG_CONSTRUCTOR;
    method->m_pInstanceProto = Script_GetStatic(script);
    const CCode* code = script->GetCode();
    if (code != nullptr && code->m_pVM != nullptr)
        method->m_pScript = script;
    else if (script->m_compiled != nullptr)
        method->m_pfnCompiled = script->m_compiled->Script();
    return method;
}

// The script a method runs, or null for built-in and extension methods.
CScript* ScriptOfMethod(const CScriptRef* method) {
    if (method->m_pScript != nullptr) return method->m_pScript;
    if (method->m_pfnCompiled == nullptr) return nullptr;
    return Script_FindCallZubC(reinterpret_cast<void (*)()>(method->m_pfnCompiled));
}

CScriptRef* NewExtensionMethod(int id) {
    CScriptRef* method = JS_SetupFunction(nullptr, Extension_Function_GetArguments(id), false);
    method->m_extFunction = id;
    method->m_pName = Extension_Function_GetName(id);
    return method;
}

// The method an index stands for, or null; *nullObject is set when the
// index names nothing and the result is a null object.
CScriptRef* MethodOfIndex(int n, bool* nullObject) {
    *nullObject = false;
    if (n == -1) return nullptr;
    const int i = n & INDEX_BITS;
    if (i < the_numb) return JS_SetupFunction(the_functions[i].function, the_functions[i].argc, false);
    if ((n & INDEX_NOT_A_FUNCTION) != 0) return nullptr;
    CScript* script = i >= CALLABLE_SCRIPT_BASE ? Script_Data(i - CALLABLE_SCRIPT_BASE) : Script_FindCompileIndex(i);
    if (script != nullptr) return NewScriptMethod(script);
    if (i > CALLABLE_EXTENSION_BASE) return NewExtensionMethod(i - CALLABLE_EXTENSION_BASE);
    *nullObject = true;
    return nullptr;
}

void MethodFromIndex(RValue& result, int n, ZubObjectBase* bound) {
    if (bound == nullptr)
        if (ZubObjectBase** cached = g_MethodCache.FindCheckKey(n)) {
            SetObject(&result, *cached, ERV_Enumerable);
            return;
        }
    bool nullObject = false;
    CScriptRef* method = MethodOfIndex(n, &nullObject);
    if (nullObject) SetObject(&result, nullptr, ERV_Enumerable);
    if (method == nullptr) return;
    method->Bind(bound);
    if (bound == nullptr) {
        g_MethodCache.Insert(n, method);
        AddGlobalObject(method);
    }
    SetObject(&result, method, ERV_Enumerable);
}

void MethodFromObject(RValue& result, const RValue* function, ZubObjectBase* bound) {
    CScriptRef* given = AsMethod(function);
    if (given == nullptr) return;
    CScript* script = ScriptOfMethod(given);
    if (script == nullptr) {
        COPY_RValue(&result, function);
        return;
    }
    CScriptRef* method = NewScriptMethod(script);
    method->Bind(bound);
    SetObject(&result, method, ERV_Enumerable);
}

int BuiltinIndexOf(TRoutine function) {
    for (int i = the_numb - 1; i >= 0; --i)
        if (the_functions[i].function == function) return i;
    return -1;
}

int ScriptIndexOf(const CScriptRef* method) {
    for (int i = Script_Number() - 1; i >= 0; --i) {
        const CScript* script = Script_Data(i);
        if (script == nullptr) continue;
        const CCode* code = script->GetCode();
        const bool bytecode = code != nullptr && code->m_pVM != nullptr;
        const bool matches = bytecode ? method->m_pScript == script
                                      : script->m_compiled != nullptr && method->m_pfnCompiled != nullptr &&
                                            script->m_compiled->Script() == method->m_pfnCompiled;
        if (matches) return CALLABLE_SCRIPT_BASE + i;
    }
    return -1;
}

// The elements method_call passes: first, then first + step, ... count of
// them, each inside [0, length).
struct ElementRun {
    int first;
    int step;
    int count;
};

ElementRun ElementsToPass(int length, int argc, RValue* args) {
    int64_t offset = argc > 2 ? ZubGetInt32(args, 2) : 0;
    if (offset < 0) offset += length;
    offset = std::min<int64_t>(offset, length);
    const int64_t count = argc > 3 ? ZubGetInt32(args, 3) : length;
    if (count >= 0) {
        if (offset < 0) return {0, 1, 0};
        return {static_cast<int>(offset), 1, static_cast<int>(std::min(count, length - offset))};
    }
    const int64_t first = std::min<int64_t>(offset, length - 1);
    if (first < 0) return {0, -1, 0};
    const int64_t wanted = offset + count >= 0 ? -count : offset + 1;
    return {static_cast<int>(first), -1, static_cast<int>(std::min(wanted, first + 1))};
}

}  // namespace

// ---------------------------------------------------------------- the record

CScriptRef::CScriptRef(int memberCount, int initKind)
    : ZubObjectBase(memberCount, initKind),
      m_pScript(nullptr),
      m_pfnBuiltin(nullptr),
      m_pfnCompiled(nullptr),
      m_pInstanceProto(nullptr),
      m_pfnHasInstance(nullptr),
      m_pfnConstruct(nullptr),
      m_pName(nullptr),
      m_extFunction(-1) {
    SetUnset(&m_capturedScope);
    SetUnset(&m_boundSelf);
    RegisterWithCollector();
    m_kind = OBJECT_KIND_SCRIPTREF;
    m_pProto = GetMethodPrototype();
}

void CScriptRef::Bind(ZubObjectBase* object) {
    if (object == nullptr) {
        SetUnset(&m_boundSelf);
        return;
    }
    SetObject(&m_boundSelf, object, 0);
    DeterminePotentialRoot(this, object);
}

bool CScriptRef::Mark4GC(uint32_t* bits, int count) {
    if (!ZubObjectBase::Mark4GC(bits, count)) return false;
    if (IsBound()) AddGCRefObj(m_boundSelf.pObj, false, this, false);
    if (m_capturedScope.Kind() == VALUE_OBJECT && m_capturedScope.pObj != nullptr)
        AddGCRefObj(m_capturedScope.pObj, false, this, false);
    if (m_pInstanceProto != nullptr) AddGCRefObj(m_pInstanceProto, false, this, false);
    return true;
}

void CScriptRef::ThreadFree(bool keepTable, GCContext* ctx) {
    FreeVars(this, keepTable, ctx);
    delete this;
}

ZubObjectBase* CreateMethodPrototype() {
    ZubObjectBase* prototype = ZubObjectBase::Alloc(0, static_cast<int>(VALUE_UNSET), OBJECT_KIND_SHARED_PROTO);
    prototype->m_pClassName = "[[Method]]";
    AddGlobalObject(prototype);
    if (g_pZubKezMethodPrototype == nullptr) g_pZubKezMethodPrototype = prototype;
    prototype->Add("toString", JS_SetupFunction(F_Kez_Method_toString, 0, false), PROTOTYPE_MEMBER_FLAGS);
    return prototype;
}

ZubObjectBase* GetMethodPrototype() {
    if (g_pZubKezMethodPrototype == nullptr) CreateMethodPrototype();
    return g_pZubKezMethodPrototype;
}

void Method_Forget() {
    std::vector<int> keys;
    for (auto& element : g_MethodCache) keys.push_back(element.key);
    for (const int key : keys) g_MethodCache.DeleteCheckKey(key);
    g_pZubKezMethodPrototype = nullptr;
}

void ZubSetScriptRef(RValue* value) {
    SetObject(value, new CScriptRef(g_nInstanceVariables, static_cast<int>(VALUE_UNSET)), 0);
}

void ZubSetScriptRef(RValue* value, PFUNC_KEZ compiled, ZubObjectBase* bound) {
    ZubSetScriptRef(value);
    auto* method = static_cast<CScriptRef*>(value->pObj);
    method->m_pfnCompiled = compiled;
    method->Bind(bound);
    CScript* script = Script_FindCallZubC(reinterpret_cast<void (*)()>(compiled));
    if (script == nullptr) return;
    if ((script->m_flags & SCRIPT_FLAG_CONSTRUCTOR) != 0) method->m_objFlags |= OBJ_FLAG_CONSTRUCTOR;
    method->m_pInstanceProto = Script_GetStatic(script);
}

CScriptRef* JS_SetupFunction(TRoutine builtin, int length, bool isConstructor) {
    auto* function = new CScriptRef(0, static_cast<int>(VALUE_UNSET));
    function->m_pClassName = "Function";
    function->m_pProto = JS_Standard_Builtin_Function_Prototype;
    function->m_pfnBuiltin = builtin;
    function->m_pfnHasInstance = HasInstance;
    if (isConstructor) function->m_pfnConstruct = JS_StandardBuiltInObjectConstructor;
    function->Add("length", length, 0);
    return function;
}

// ---------------------------------------------------------------- calls

int Call_ScriptRef_Direct(CInstance* self, CInstance* other, RValue* result, CScriptRef* method, int argc,
                          RValue* args) {
    if (method->m_pfnBuiltin != nullptr) {
        ContextPush context(self);
        method->m_pfnBuiltin(*result, self, other, argc, args);
    } else if (method->m_pfnCompiled != nullptr) {
        ContextPush context(self);
        CallCompiled(self, other, result, method->m_pfnCompiled, argc, args);
    } else if (method->m_extFunction >= 0) {
        CallExtension(self, other, method->m_extFunction, argc, args, result);
    }
    return 0;
}

int CALL_RValue(CInstance* self, CInstance* other, RValue* result, RValue* function, int argc, RValue* args) {
    CScriptRef* method = AsMethod(function);
    if (method == nullptr) return 1;
    if (method->IsBound()) return Call_ScriptRef_Direct(AsSelf(method->m_boundSelf.pObj), self, result, method, argc, args);
    return Call_ScriptRef_Direct(self, other, result, method, argc, args);
}

int Call_RValue(CInstance* self, RValue* result, RValue* function, int argc, RValue* args) {
    return CALL_RValue(self, self, result, function, argc, args);
}

bool JS_IsCallable(const RValue* value) {
    switch (value->Kind()) {
    case VALUE_REAL:
    case VALUE_STRING:
    case VALUE_UNDEFINED:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_NULL:
    case VALUE_BOOL:
    case VALUE_REF:
    case VALUE_UNSET: return false;
    case VALUE_OBJECT: return value->pObj != nullptr && JS_IsCallable_Object(value->pObj);
    default:
        ZubError("unhandled type for JS_IsCallable %d", static_cast<int>(value->Kind()));
        return false;
    }
}

bool JS_IsCallable_Object(const ZubObjectBase* object) { return object->m_kind == OBJECT_KIND_SCRIPTREF; }

bool ValidateValidScriptValue(const RValue* value, const char* functionName) {
    switch (value->Kind()) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_BOOL: return true;
    case VALUE_OBJECT:
        if (AsMethod(value) != nullptr) return true;
        break;
    case VALUE_REF:
        if (static_cast<uint32_t>(static_cast<uint64_t>(value->v64) >> 32) == REF_SCRIPT) return true;
        break;
    default: break;
    }
    ZubError("%s :: invalid script reference", functionName);
    return false;
}

int MethodGetIndex(const RValue* value) {
    const CScriptRef* method = AsMethod(value);
    if (method == nullptr) return -1;
    if (method->m_pScript != nullptr || method->m_pfnCompiled != nullptr) return ScriptIndexOf(method);
    if (method->m_pfnBuiltin != nullptr) return BuiltinIndexOf(method->m_pfnBuiltin);
    return -1;
}

// ---------------------------------------------------------------- built-ins

void F_Method(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
    ZubObjectBase* bound = nullptr;
    if (!ResolveContext(&args[0], self, other, &bound)) return;
    if (args[1].Kind() == VALUE_OBJECT)
        MethodFromObject(result, &args[1], bound);
    else
        MethodFromIndex(result, FunctionIndex(&args[1]), bound);
}

void F_MethodGetIndex(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (AsMethod(&args[0]) == nullptr) return;
    SetReference(&result, REF_SCRIPT, MethodGetIndex(&args[0]));
}

void F_MethodGetObject(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const CScriptRef* method = AsMethod(&args[0]);
    if (method == nullptr || !method->IsBound()) return;
    ZubObjectBase* bound = method->m_boundSelf.pObj;
    if (bound->m_kind == OBJECT_KIND_CINSTANCE)
        SetReference(&result, REF_INSTANCE, static_cast<CInstance*>(bound)->i_id);
    else
        SetObject(&result, bound, 0);
}

void F_MethodCall(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    if (argc < 1) {
        ZubError("method_call : wrong number of arguments");
        return;
    }
    auto& out = static_cast<ZubRValue&>(result);
    if (argc == 1) {
        ZubKez_CallMethod(self, other, out, 0, args[0], nullptr);
        return;
    }
    if (args[1].Kind() != VALUE_ARRAY) {
        ZubError("method_call : argument 1 must be an array");
        return;
    }
    const RefDynamicArrayOfRValue* array = args[1].pArray;
    const int length = array != nullptr ? array->length : 0;
    const ElementRun run = ElementsToPass(length, argc, args);
    std::vector<ZubRValue*> pointers(static_cast<size_t>(run.count));
    for (int k = 0; k < run.count; ++k)
        pointers[static_cast<size_t>(k)] = static_cast<ZubRValue*>(&array->m_Array[run.first + k * run.step]);
    ZubKez_CallMethod(self, other, out, run.count, args[0], pointers.data());
}

void F_Kez_Method_toString(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    const auto* object = reinterpret_cast<ZubObjectBase*>(self);
    const char* name = nullptr;
    if (object != nullptr && object->m_kind == OBJECT_KIND_SCRIPTREF) name = static_cast<const CScriptRef*>(object)->m_pName;
    if (name == nullptr) {
        ZubCreateString(&result, "function");
        return;
    }
    ZubCreateString(&result, (std::string("function ") + name).c_str());
}
