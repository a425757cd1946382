#include "Files/Code/VM_Static.h"

#include <cstring>
#include <vector>

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Main.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/Javascript_Objects.h"
#include "Files/Code/VM_Exec.h"
#include "Files/Instance/ZubObject.h"
#include "Files/Script/Script_Main.h"

CHashMap<int, CInstance*, 3>* g_pHashStaticObjs = nullptr;

namespace {

constexpr char SCRIPT_PREFIX[] = "kez_Script_";
constexpr size_t SCRIPT_PREFIX_LENGTH = sizeof SCRIPT_PREFIX - 1;
constexpr int MAX_STACK_ARGS = 16;

// Pushes the object on the context stack for the life of the guard.
struct ContextPush {
    explicit ContextPush(ZubObjectBase* object) { PushContextStack(object); }
    ~ContextPush() { PopContextStack(1); }
    ContextPush(const ContextPush&) = delete;
    ContextPush& operator=(const ContextPush&) = delete;
};

// Sets the called-from-new counter for the life of the guard.
struct FromNew {
    int saved = g_ZubCConstructorCalledFromNew;
    FromNew() { g_ZubCConstructorCalledFromNew = 1; }
    ~FromNew() { g_ZubCConstructorCalledFromNew = saved; }
    FromNew(const FromNew&) = delete;
    FromNew& operator=(const FromNew&) = delete;
};

CInstance* AsSelf(ZubObjectBase* object) { return reinterpret_cast<CInstance*>(object); }

CScriptRef* AsMethod(const RValue* value) {
    if (value->Kind() != VALUE_OBJECT || value->pObj == nullptr || value->pObj->m_kind != OBJECT_KIND_SCRIPTREF)
        return nullptr;
    return static_cast<CScriptRef*>(value->pObj);
}

const char* GlobalNameOf(const char* compiledName) {
    if (std::strncmp(compiledName, SCRIPT_PREFIX, SCRIPT_PREFIX_LENGTH) == 0) return compiledName + SCRIPT_PREFIX_LENGTH;
    return compiledName;
}

// The unbound method of script index n held by the global variable named
// after the script, made and stored there when missing.
void GlobalConstructor(RValue* out, int n) {
    const CScript* script = Script_Data(n - CALLABLE_SCRIPT_BASE);
    const char* name = GlobalNameOf(script->m_name);
    if (const RValue* existing = g_pGlobal->FindValue(name); existing != nullptr && existing->Kind() != VALUE_UNSET) {
        COPY_RValue(out, existing);
        return;
    }
    RValue methodArgs[2] = {};
    methodArgs[0].kind = VALUE_OBJECT;
    methodArgs[1].val = n;
    methodArgs[1].kind = VALUE_REAL;
    F_Method(*out, nullptr, nullptr, 2, methodArgs);
    g_pGlobal->Add(name, *out, 0);
}

// The constructor `new` runs (a counted copy in out): an object as given, a
// script index through its global variable. Unset throws.
void FindConstructor(RValue* out, const RValue* given) {
    if (given->Kind() == VALUE_OBJECT) {
        COPY_RValue(out, given);
        return;
    }
    if (given->Kind() == VALUE_UNSET) JSThrowReferenceError("Trying to find a constructor which does not exist");
    const int n = given->Kind() == VALUE_REF ? given->v32 : INT32_RValue(given);
    if (n >= CALLABLE_SCRIPT_BASE && Script_Data(n - CALLABLE_SCRIPT_BASE) != nullptr)
        GlobalConstructor(out, n);
    else
        COPY_RValue(out, given);
}

void NameAfterScript(ZubObjectBase* object, const CScript* script) {
    object->m_pClassName = script->m_name;
    if (object->m_pProto != nullptr) object->m_pProto->m_pClassName = script->m_name;
}

void RunConstructor(ZubObjectBase* object, CInstance* other, CScriptRef* method, int argc, RValue* args) {
    FromNew fromNew;
    ZubRValue temporary;
    temporary.kind = VALUE_UNDEFINED;
    if (method->m_pfnCompiled != nullptr) {
        std::vector<ZubRValue*> pointers(static_cast<size_t>(argc));
        for (int i = 0; i < argc; ++i) pointers[static_cast<size_t>(i)] = static_cast<ZubRValue*>(&args[i]);
        method->m_pfnCompiled(AsSelf(object), other, temporary, argc, pointers.data());
        return;
    }
    const auto* given = static_cast<const ZubRValue*>(args);
    std::vector<ZubRValue> copies(given, given + argc);
    Call_ScriptRef_Direct(AsSelf(object), other, &temporary, method, argc, copies.data());
}

ZubObjectBase* CodeStatic(CCode* code) {
    if (code->m_pStatic == nullptr) code->m_pStatic = Code_CreateStatic(code->m_pName != nullptr ? code->m_pName : "");
    return code->m_pStatic;
}

ZubObjectBase* FindStatic(int i) {
    if (CScript* script = Script_Data(i)) return Script_GetStatic(script);
    for (CCode* code = g_pFirstCode; code != nullptr; code = code->m_pNext)
        if (code->m_index == i) return CodeStatic(code);
    return nullptr;
}

}  // namespace

ZubObjectBase* Code_CreateStatic(const char* name) {
    RValue value = {};
    value.kind = VALUE_UNDEFINED;
    JS_StandardBuiltInObjectConstructor(value, nullptr, nullptr, 0, nullptr);
    value.pObj->m_pClassName = name;
    AddGlobalObject(value.pObj);
    return value.pObj;
}

ZubObjectBase* Script_GetStatic(CScript* script) {
    CCode* code = script->GetCode();
    if (script->m_pStatic == nullptr)
        script->m_pStatic = code != nullptr && code->m_pStatic != nullptr ? code->m_pStatic : Code_CreateStatic(script->m_name);
    if (code != nullptr) code->m_pStatic = script->m_pStatic;
    return script->m_pStatic;
}

void F_JSNewKezObject(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    JS_StandardBuiltInObjectConstructor(result, self, self, 0, nullptr);
    if (argc == 0) return;
    ZubRValue constructor;
    FindConstructor(&constructor, &args[0]);
    CScriptRef* method = AsMethod(&constructor);
    if (method == nullptr) {
        ZubError("Trying to construct something that isn't a function");
        return;
    }
    if (!method->IsConstructor()) ZubError("target function for 'new' must be a constructor");
    ZubObjectBase* object = result.pObj;
    object->m_pProto = method->m_pInstanceProto;
    ContextPush context(object);
    CInstance* other = method->IsBound() ? AsSelf(method->m_boundSelf.pObj) : self;
    if (method->m_pScript != nullptr) NameAfterScript(object, method->m_pScript);
    RunConstructor(object, other, method, argc - 1, args + 1);
}

void ZubKez_SetStaticObject(CInstance* self, ZubObjectBase* staticObject) {
    const int fromNew = g_ZubCConstructorCalledFromNew--;
    reinterpret_cast<ZubObjectBase*>(self)->m_pProto = staticObject;
    if (fromNew <= 0) ZubError("calling a constructor directly - constructors should only be called using new\n");
}

void ZubKez_PrepareInheritanceCall() { ++g_ZubCConstructorCalledFromNew; }

void ZubKez_CopyStatic(CInstance* self, ZubObjectBase* staticObject, ZubObjectBase* parentStatic) {
    staticObject->m_pProto = parentStatic;
    reinterpret_cast<ZubObjectBase*>(self)->m_pProto = staticObject;
}

void ZubKez_SetObjectConstructorName(ZubObjectBase* object, const char* name) {
    if (object == nullptr || (object->m_objFlags & OBJ_FLAG_CONSTRUCTOR_NAME) != 0) return;
    object->m_pClassName = name;
    object->m_objFlags |= OBJ_FLAG_CONSTRUCTOR_NAME;
}

ZubObjectBase* ZubKez_GetStaticObject(ZubObjectBase* object) { return object->m_pProto; }

ZubObjectBase* ZubKez_GetStaticObject(int index) {
    if (index < CALLABLE_SCRIPT_BASE) return nullptr;
    const int i = index - CALLABLE_SCRIPT_BASE;
    if (g_pHashStaticObjs == nullptr) g_pHashStaticObjs = new CHashMap<int, CInstance*, 3>();
    if (CInstance** cached = g_pHashStaticObjs->FindCheckKey(i)) return reinterpret_cast<ZubObjectBase*>(*cached);
    ZubObjectBase* found = FindStatic(i);
    g_pHashStaticObjs->Insert(i, AsSelf(found));
    return found;
}

void Static_Forget() {
    delete g_pHashStaticObjs;
    g_pHashStaticObjs = nullptr;
}
