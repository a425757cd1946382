// Method values: the callable object behind every function value, bound or
// unbound, and the built-ins that make, inspect and call them.
#pragma once

#include <cstdint>

#include "Files/Base/CHashMap.h"
#include "Files/Code/Code_Function.h"
#include "Files/Instance/ZubObject.h"

struct CInstance;
struct CScript;

// The instanceof test of a function object: 0 no, 1 yes, 2 its prototype
// member is not an object.
using HasInstanceFunc = int (*)(ZubObjectBase* function, const RValue* value);

// A method value's object (kind 3). At most one target is set; a call
// prefers them in the order interpreter script, built-in, compiled
// function, extension function.
struct CScriptRef : ZubObjectBase {
    CScript* m_pScript;
    TRoutine m_pfnBuiltin;
    PFUNC_KEZ m_pfnCompiled;
    RValue m_capturedScope;           // outer scope of an interpreted call's locals
    RValue m_boundSelf;               // self of the call, unset when unbound
    ZubObjectBase* m_pInstanceProto;  // prototype of the structs `new` makes: the static struct
    HasInstanceFunc m_pfnHasInstance;
    TRoutine m_pfnConstruct;
    const char* m_pName;  // not owned
    int32_t m_extFunction;

    CScriptRef(int memberCount, int initKind);

    bool IsBound() const { return m_boundSelf.Kind() == VALUE_OBJECT && m_boundSelf.pObj != nullptr; }
    bool IsConstructor() const { return (m_objFlags & OBJ_FLAG_CONSTRUCTOR) != 0; }
    // Binds the method to the object (null unbinds).
    void Bind(ZubObjectBase* object);

    bool Mark4GC(uint32_t* bits, int count) override;
    void ThreadFree(bool keepTable, GCContext* ctx) override;
};

// The prototype of methods ("[[Method]]"), made on first use.
extern ZubObjectBase* g_pZubKezMethodPrototype;
ZubObjectBase* GetMethodPrototype();
// A new "[[Method]]" prototype object whose "toString" prints a method;
// held in the global container.
ZubObjectBase* CreateMethodPrototype();
// Unbound methods made from an index, by index; never collected.
extern CHashMap<int, ZubObjectBase*, 3> g_MethodCache;
// Forgets the cache and the method prototype (the scripts they were made
// from are gone, or every object was freed).
void Method_Forget();

// The value becomes a new empty method.
void ZubSetScriptRef(RValue* value);
// The value becomes a method of the compiled function, bound when the object
// is given; a compiled script's constructor flag and static struct come
// with it.
void ZubSetScriptRef(RValue* value, PFUNC_KEZ compiled, ZubObjectBase* bound);
// A built-in function object (class "Function", the function prototype,
// member "length").
CScriptRef* JS_SetupFunction(TRoutine builtin, int length, bool isConstructor);

// Calls the method's target with self and other. 0, or 2 when a script
// exception unwinds.
int Call_ScriptRef_Direct(CInstance* self, CInstance* other, RValue* result, CScriptRef* method, int argc,
                          RValue* args);
// Calls a method value: a bound one with its object as self and the given
// self as other. 1 without a call when the value is not a method.
int CALL_RValue(CInstance* self, CInstance* other, RValue* result, RValue* function, int argc, RValue* args);
// The same with other = self.
int Call_RValue(CInstance* self, RValue* result, RValue* function, int argc, RValue* args);

// True for method values; false for primitives and unset; other object
// kinds are reported.
bool JS_IsCallable(const RValue* value);
bool JS_IsCallable_Object(const ZubObjectBase* object);
// Numbers, script references and methods pass; anything else is reported
// as "<function name> :: invalid script reference".
bool ValidateValidScriptValue(const RValue* value, const char* functionName);
// The callable index of a method value, -1 when none is found.
int MethodGetIndex(const RValue* value);

// method(context, function).
void F_Method(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// method_get_index(method).
void F_MethodGetIndex(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// method_get_self(method).
void F_MethodGetObject(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// method_call(method [, array [, offset [, count]]]).
void F_MethodCall(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// The text form of the method that is self: "function" and its name.
void F_Kez_Method_toString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
