#include "Files/Code/Javascript_Objects.h"

#include <json-c/json.h>

#include <cstring>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/Code_StrBuilder.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/Javascript_Core.h"
#include "Files/Code/VM_Exec.h"
#include "Files/Code/VM_Static.h"
#include "Files/Code/VM_With.h"
#include "Files/Function/Function_File.h"
#include "Platform/Console.h"

ZubObjectBase* g_ZubJSStandardBuiltInObjectPrototype = nullptr;
ZubObjectBase* g_pKezPrototype = nullptr;
int g_hashToString = -1;
int g_hashLength = -1;

namespace {

constexpr uint32_t PROTOTYPE_MEMBER_FLAGS = ERV_Configurable | ERV_Writable;
// The member that links a struct to its static struct; listings skip it.
constexpr int STATIC_SLOT = 99999;

// Keeps the object on the context stack for the lifetime of the guard.
struct ContextGuard {
    explicit ContextGuard(ZubObjectBase* object) { PushContextStack(object); }
    ~ContextGuard() { PopContextStack(1); }
    ContextGuard(const ContextGuard&) = delete;
    ContextGuard& operator=(const ContextGuard&) = delete;
};

void InstallDefaultHooks(ZubObjectBase* object) {
    object->m_objFlags |= OBJ_FLAG_EXTENSIBLE;
    object->m_pfnGetOwn = JS_DefaultGetOwnProperty;
    object->m_pfnDelete = JS_DeleteProperty;
    object->m_pfnDefine = JS_DefineOwnProperty_Internal;
}

ZubObjectBase* NewSharedObject(const char* className) {
    ZubObjectBase* object = ZubObjectBase::Alloc(0, VALUE_UNSET, OBJECT_KIND_SHARED_PROTO);
    object->m_pClassName = className;
    object->m_pfnGetOwn = JS_DefaultGetOwnProperty;
    AddGlobalObject(object);
    return object;
}

// A prototype whose "toString" gives the text form of structs.
ZubObjectBase* NewToStringPrototype(const char* className) {
    ZubObjectBase* prototype = NewSharedObject(className);
    prototype->Add("toString", JS_SetupFunction(F_Kez_Object_prototype_toString, 0, false), PROTOTYPE_MEMBER_FLAGS);
    return prototype;
}

void SetObject(RValue& value, ZubObjectBase* object) {
    value.pObj = object;
    value.flags = 0;
    value.kind = VALUE_OBJECT;
}

bool HoldsObject(const RValue* value) { return value->Kind() == VALUE_OBJECT && value->pObj != nullptr; }

bool IsInternalName(const char* name) { return name != nullptr && std::strncmp(name, "@@", 2) == 0; }

// --- text form ----------------------------------------------------------------

// Quotes strings for the lifetime of the guard.
struct QuoteGuard {
    QuoteGuard() { ++g_incQuotesSTRING_RValue; }
    ~QuoteGuard() { --g_incQuotesSTRING_RValue; }
    QuoteGuard(const QuoteGuard&) = delete;
    QuoteGuard& operator=(const QuoteGuard&) = delete;
};

struct TextForm {
    ZubStrBuilder builder;
    ZubObjectBase* self;
    bool first = true;

    void AppendMember(const char* name, const RValue* cell) {
        builder << (first ? "" : ", ") << name << " : ";
        first = false;
        if (cell->Kind() == VALUE_UNDEFINED) {
            builder << "undefined";
            return;
        }
        if (HoldsObject(cell) && STRING_HasBeenVisited(cell->pObj)) {
            builder << "\"Warning: recursive struct found\"";
            return;
        }
        ZubRValue value;
        GET_RValue_Property(&value, cell, self, ARRAY_INDEX_NO_INDEX);
        QuoteGuard quoting;
        builder << value;
    }

    void AppendOwnMembers() {
        const StructVarsMap* members = self->m_zubvarsMap;
        for (int i = 0; members != nullptr && i < members->m_curSize; ++i) {
            const StructVarsMap::Element& element = members->m_elements[i];
            if (element.hash == 0 || element.v->Kind() == VALUE_UNSET || element.k == STATIC_SLOT) continue;
            const char* name = Code_Variable_Find_Name(self, element.k);
            if (!IsInternalName(name)) AppendMember(name, element.v);
        }
    }

    void AppendNativeProperties(const ZubObjectBase* prototype) {
        const StructVarsMap* members = prototype->m_zubvarsMap;
        for (int i = 0; members != nullptr && i < members->m_curSize; ++i) {
            const StructVarsMap::Element& element = members->m_elements[i];
            if (element.hash == 0 || !IsNativeProperty(element.v)) continue;
            const char* name = Code_Variable_Find_Name(self, element.k);
            if (!IsInternalName(name)) AppendMember(name, element.v);
        }
    }
};

// --- JSON -----------------------------------------------------------------------

void EncodeMembers(json_object* json, const ZubObjectBase* source, ZubObjectBase* self) {
    const StructVarsMap* members = source->m_zubvarsMap;
    for (int i = 0; members != nullptr && i < members->m_curSize; ++i) {
        const StructVarsMap::Element& element = members->m_elements[i];
        if (element.hash == 0 || element.v->Kind() == VALUE_UNSET || element.k == STATIC_SLOT) continue;
        const char* name = Code_Variable_Find_Name(self, element.k);
        if (name == nullptr || json_object_object_get_ex(json, name, nullptr)) continue;
        ZubRValue value;
        GET_RValue(&value, element.v, self, ARRAY_INDEX_NO_INDEX);
        json_object_object_add(json, name, EncodeValue(name, &value));
    }
}

// --- instanceof and new -------------------------------------------------------

RValue Unset() {
    RValue value;
    value.v64 = 0;
    value.flags = 0;
    value.kind = VALUE_UNSET;
    return value;
}

bool IsMethodObject(const ZubObjectBase* object) { return object->m_kind == OBJECT_KIND_SCRIPTREF; }

void SetBool(RValue& result, bool answer) {
    result.val = answer ? 1.0 : 0.0;
    result.flags = 0;
    result.kind = VALUE_BOOL;
}

// The has-instance test of the function object; the result stays false
// after a report.
void TestInstance(RValue& result, const RValue& function, const RValue& value) {
    if (function.Kind() != VALUE_OBJECT) {
        ZubError("Trying to look for instances of something which isn't an object");
        return;
    }
    if (function.pObj == nullptr) return;
    if (!IsMethodObject(function.pObj)) {
        ZubError("Trying to find instances of something which isn't a function (2)");
        return;
    }
    auto* method = static_cast<CScriptRef*>(function.pObj);
    if (method->m_pfnHasInstance == nullptr) {
        ZubError("Trying to find instances of something which isn't a function (1)");
        return;
    }
    const int answer = method->m_pfnHasInstance(method, &value);
    if (answer == 2) ZubError("Function has non-object prototype '%s' in instanceof check", KindName(&value));
    else SetBool(result, answer == 1);
}

void Construct(RValue& result, CInstance* other, int argc, RValue* args) {
    ZubObjectBase* function = args[0].pObj;
    if (!IsMethodObject(function)) {
        ZubError("Trying to construct something that isn't a function");
        return;
    }
    auto* method = static_cast<CScriptRef*>(function);
    if (method->m_pfnConstruct == nullptr) {
        ZubError("Trying to construct something that does not have a constructor");
        return;
    }
    ContextGuard context(function);
    method->m_pfnConstruct(result, reinterpret_cast<CInstance*>(function), other, argc - 1, args + 1);
}

// --- language-support built-ins -----------------------------------------------

void F_NewKezArray(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    const int64_t savedOwner = g_CurrentArrayOwner;
    g_CurrentArrayOwner = 0;
    CreateArray(&result, 0);
    {
        ContextGuard context(reinterpret_cast<ZubObjectBase*>(self));
        for (int i = argc - 1; i >= 0; --i) SET_RValue(&result, &args[i], nullptr, i);
    }
    g_CurrentArrayOwner = savedOwner;
}

void F_JSThis(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    SetObject(result, reinterpret_cast<ZubObjectBase*>(self));
}

void F_JSOther(RValue& result, CInstance*, CInstance* other, int, RValue*) {
    SetObject(result, reinterpret_cast<ZubObjectBase*>(other));
}

void F_JSGlobal(RValue& result, CInstance*, CInstance*, int, RValue*) { SetObject(result, g_pGlobal); }

void F_JSNull(RValue& result, CInstance*, CInstance*, int, RValue*) {
    result.v64 = 0;
    result.flags = 0;
    result.kind = VALUE_NULL;
}

void F_JSNullObject(RValue& result, CInstance*, CInstance*, int, RValue*) { SetObject(result, nullptr); }

void F_JSGetInstance(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    SetObject(result, argc > 0 ? ZubKez_GetObject(self, other, INT32_RValue(&args[0])) : nullptr);
}

void F_JSPrint(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc > 0) dbg_csol.Output("%s\n", ZubGetString(args, 0));
}

void F_JSError(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    ZubError("%s", argc > 0 ? ZubGetString(args, 0) : "");
}

void F_JSDelete(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc < 1) return;
    FREE_RValue(&args[0]);
    args[0].v64 = 0;
    args[0].flags = 0;
    args[0].kind = VALUE_UNDEFINED;
}

void F_JSNewObject(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    JS_StandardBuiltInObjectConstructor(result, nullptr, nullptr, 0, nullptr);
    ZubObjectBase* object = result.pObj;
    ContextGuard context(object);
    for (int i = 0; i + 1 < argc; i += 2) {
        RValue* member = object->FindOrAllocValue(ZubGetString(args, i));
        COPY_RValue(member, &args[i + 1]);
        member->flags = PROPERTY_FLAGS_DEFAULT;
    }
}

}  // namespace

// ---------------------------------------------------------------- standard objects

ZubObjectBase* Create_StandardBuiltInObjectPrototype() {
    if (g_ZubJSStandardBuiltInObjectPrototype != nullptr) return g_ZubJSStandardBuiltInObjectPrototype;
    if (g_hashToString < 0) {
        g_hashToString = Code_Variable_FindAlloc_Slot_From_Name(nullptr, "toString");
        g_hashLength = Code_Variable_FindAlloc_Slot_From_Name(nullptr, "length");
    }
    g_ZubJSStandardBuiltInObjectPrototype = NewToStringPrototype("struct");
    if (g_pGlobal != nullptr) DeterminePotentialRoot(g_pGlobal, g_ZubJSStandardBuiltInObjectPrototype);
    return g_ZubJSStandardBuiltInObjectPrototype;
}

void JS_ForgetStandardObjects() {
    g_ZubJSStandardBuiltInObjectPrototype = nullptr;
    g_pKezPrototype = nullptr;
}

void JS_StandardBuiltInObjectConstructor(RValue& value, CInstance*, CInstance*, int, RValue*) {
    ZubObjectBase* prototype = Create_StandardBuiltInObjectPrototype();
    ZubSetInstance(&value);
    ZubObjectBase* object = value.pObj;
    object->m_pProto = prototype;
    object->m_pClassName = "struct";
    InstallDefaultHooks(object);
}

void JS_GenericObjectConstructor(ZubObjectBase* object) {
    if (g_pKezPrototype == nullptr) g_pKezPrototype = NewToStringPrototype("___struct___");
    object->m_pClassName = "Object";
    InstallDefaultHooks(object);
    object->m_pProto = g_pKezPrototype;
}

void JS_SharedPrototypeObjectConstructor(ZubObjectBase* object, ZubObjectBase** holder, const char* className,
                                         const char* prototypeClassName, const JSPropertyEntry* properties,
                                         int count) {
    object->m_pClassName = className;
    InstallDefaultHooks(object);
    if (holder == nullptr) return;
    if (*holder == nullptr) {
        ZubObjectBase* prototype = NewSharedObject(prototypeClassName);
        prototype->m_pProto = Create_StandardBuiltInObjectPrototype();
        for (int i = 0; i < count; ++i)
            prototype->SetProperty(properties[i].name, true, properties[i].getter, properties[i].setter, 0);
        *holder = prototype;
    }
    object->m_pProto = *holder;
}

// ---------------------------------------------------------------- text and JSON forms

void F_Kez_Object_prototype_toString(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    TextForm form{{}, reinterpret_cast<ZubObjectBase*>(self)};
    form.builder << "{ ";
    if (form.self != nullptr) {
        const bool visiting = !STRING_HasBeenVisited(form.self);
        if (visiting) STRING_AddVisited(form.self);
        form.AppendOwnMembers();
        for (const ZubObjectBase* p = form.self->m_pProto; p != nullptr; p = p->m_pProto)
            form.AppendNativeProperties(p);
        if (visiting) STRING_RemoveVisited(form.self);
    }
    form.builder << " }";
    ZubCreateString(&result, form.builder.GetText());
}

json_object* EncodeObject(ZubObjectBase* object) {
    json_object* json = json_object_new_object();
    if (object == nullptr) return json;
    EncodeMembers(json, object, object);
    if (object->m_kind == OBJECT_KIND_ZUBOBJECTBASE || object->m_kind == OBJECT_KIND_CINSTANCE) return json;
    for (const ZubObjectBase* p = object->m_pProto; p != nullptr; p = p->m_pProto) EncodeMembers(json, p, object);
    return json;
}

// ---------------------------------------------------------------- typeof, instanceof, new

void F_JSTypeof(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    const RValue value = argc > 0 ? args[0] : Unset();
    const char* name = "[[unknown]]";
    switch (value.Kind()) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_REF: name = "number"; break;
    case VALUE_STRING: name = "string"; break;
    case VALUE_UNDEFINED:
    case VALUE_UNSET: name = "undefined"; break;
    case VALUE_OBJECT: name = value.pObj != nullptr && IsMethodObject(value.pObj) ? "function" : "object"; break;
    case VALUE_NULL: name = "object"; break;
    case VALUE_BOOL: name = "boolean"; break;
    default: break;
    }
    ZubCreateString(&result, name);
}

void F_JSInstanceOf(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    const RValue function = argc > 0 ? args[0] : Unset();
    const RValue value = argc > 1 ? args[1] : Unset();
    if (value.Kind() == VALUE_UNSET) JSThrowReferenceError("lhs of instanceof does not exist");
    if (function.Kind() == VALUE_UNSET) JSThrowReferenceError("rhs of instanceof does not exist");
    SetBool(result, false);
    TestInstance(result, function, value);
}

int HasInstance(ZubObjectBase* function, const RValue* value) {
    if (!HoldsObject(value)) return 0;
    const RValue* prototype = function->InternalReadZubVar(0);
    if (prototype == nullptr || !HoldsObject(prototype)) return 2;
    for (const ZubObjectBase* p = value->pObj->m_pProto; p != nullptr; p = p->m_pProto)
        if (p == prototype->pObj) return 1;
    return 0;
}

void F_JSNew(RValue& result, CInstance*, CInstance* other, int argc, RValue* args) {
    if (argc >= 1 && HoldsObject(&args[0])) {
        Construct(result, other, argc, args);
        return;
    }
    if (argc < 1 || args[0].Kind() == VALUE_UNSET)
        JSThrowReferenceError("Trying to find a constructor which does not exist");
    ZubError("Trying to construct something which isn't an object");
}

// ---------------------------------------------------------------- errors and lookups

void JSThrowReferenceError(const char* message) {
    ZubRValue error;
    JS_StandardBuiltInObjectConstructor(error, nullptr, nullptr, 0, nullptr);
    error.pObj->m_pClassName = "ReferenceError";
    error.pObj->Add("name", "ReferenceError", PROTOTYPE_MEMBER_FLAGS);
    error.pObj->Add("message", message, PROTOTYPE_MEMBER_FLAGS);
    throw ZubKezException(error);
}

void JSThrowTypeError(const char* message) { ZubError("%s", message); }

ZubObjectBase* ZubKez_GetObject(CInstance* self, CInstance* other, int id) {
    WithObjIterator iterator(id, reinterpret_cast<ZubObjectBase*>(self), reinterpret_cast<ZubObjectBase*>(other),
                             false);
    return *iterator;
}

// ---------------------------------------------------------------- registration

void InitJavaScriptFunctions() {
    Function_Add("@@NewKezObject@@", F_JSNewKezObject, 0, true);
    Function_Add("@@NewKezArray@@", F_NewKezArray, 0, true);
    Function_Add("@@This@@", F_JSThis, 0, true);
    Function_Add("@@Global@@", F_JSGlobal, 0, true);
    Function_Add("$PRINT", F_JSPrint, 1, true);
    Function_Add("$FAIL", F_JSError, 1, true);
    Function_Add("$ERROR", F_JSError, 1, true);
    Function_Add("ERROR", F_JSError, 1, true);
    Function_Add("testFailed", F_JSError, 1, true);
    Function_Add("@@typeof@@", F_JSTypeof, 1, true);
    Function_Add("@@new@@", F_JSNew, 1, true);
    Function_Add("@@delete@@", F_JSDelete, 1, true);
    Function_Add("exception_unhandled_handler", F_ExceptionUnhandledHandler, 1, true);
    Function_Add("@@instanceof@@", F_JSInstanceOf, 2, true);
    Function_Add("@@Null@@", F_JSNull, 0, true);
    Function_Add("@@NullObject@@", F_JSNullObject, 0, true);
    Function_Add("@@Other@@", F_JSOther, 0, true);
    Function_Add("@@GetInstance@@", F_JSGetInstance, 1, true);
    Function_Add("@@NewObject@@", F_JSNewObject, 0, true);
    Function_Add("@@NewProperty@@", F_JSNewProperty, 0, true);
}
