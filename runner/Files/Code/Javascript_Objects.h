// The standard objects every struct hangs from, the struct set-ups, typeof,
// instanceof, the text and JSON forms of structs and the language-support
// built-ins ("@@...@@").
#pragma once

#include "Files/Code/RValue.h"
#include "Files/Instance/ZubObject.h"

struct CInstance;
struct json_object;

// The standard struct prototype ("struct") and the generic prototype of
// engine-made structs ("___struct___"); made on first use.
extern ZubObjectBase* g_ZubJSStandardBuiltInObjectPrototype;
extern ZubObjectBase* g_pKezPrototype;
// Slot ids of "toString" and "length", fixed with the standard prototype.
extern int g_hashToString;
extern int g_hashLength;

ZubObjectBase* Create_StandardBuiltInObjectPrototype();
// Forgets the shared objects (after every object was freed).
void JS_ForgetStandardObjects();

// The value becomes a standard struct (construct hook signature).
void JS_StandardBuiltInObjectConstructor(RValue& value, CInstance* self, CInstance* other, int argc, RValue* args);
// The object becomes a generic struct ("Object").
void JS_GenericObjectConstructor(ZubObjectBase* object);

// One native property of a built-in class.
struct JSPropertyEntry {
    const char* name;
    PFUNC_KEZ getter;
    PFUNC_KEZ setter;
};
// The object becomes a member of a built-in class; with a holder, the
// class's shared prototype (made on first use from the property list) is
// its prototype.
void JS_SharedPrototypeObjectConstructor(ZubObjectBase* object, ZubObjectBase** holder, const char* className,
                                         const char* prototypeClassName, const JSPropertyEntry* properties,
                                         int count);

// The text form of self: "{ name : value, ... }".
void F_Kez_Object_prototype_toString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// A new JSON object of the struct's members (an empty one for null).
json_object* EncodeObject(ZubObjectBase* object);

// typeof: the type name of args[0].
void F_JSTypeof(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// value instanceof function (args: function, value).
void F_JSInstanceOf(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// Has-instance hook of built-in function objects: 0 no, 1 yes, 2 the
// function's prototype member is not an object.
int HasInstance(ZubObjectBase* function, const RValue* value);
// "@@new@@" (function, arguments...).
void F_JSNew(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Throws a "ReferenceError" struct carrying the message.
[[noreturn]] void JSThrowReferenceError(const char* message);
void JSThrowTypeError(const char* message);

// The first instance of an id or object index, or null.
ZubObjectBase* ZubKez_GetObject(CInstance* self, CInstance* other, int id);

// Registers the language-support built-ins.
void InitJavaScriptFunctions();
