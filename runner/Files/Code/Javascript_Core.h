// The property model of script objects: attribute-carrying properties,
// accessor pairs (object kind 2), native properties (object kind 4),
// prototype-chain lookups, the property hooks and arguments objects.
#pragma once

#include "Files/Code/RValue.h"
#include "Files/Instance/ZubObject.h"

struct CInstance;

// Internal members of an accessor pair and of an arguments object.
enum : int { ACCESSOR_GETTER = 0, ACCESSOR_SETTER = 1, ARGUMENTS_STORE = 1 };

// The attributes of a new data property made by a plain put.
constexpr uint32_t PROPERTY_FLAGS_DEFAULT = ERV_Enumerable | ERV_Configurable | ERV_Writable;

// --- lookup -------------------------------------------------------------------

// Default get-own hook: out becomes a bitwise view of the own member (no
// reference counted; never release it), unset when there is none.
void JS_DefaultGetOwnProperty(ZubObjectBase* object, RValue* out, const char* name);
// The get-own hook found along the chain, applied to the object.
void JS_GetOwnProperty(ZubObjectBase* object, RValue* out, const char* name);
// The first property found from the object up its prototype chain (a view).
void JS_GetProperty(ZubObjectBase* object, RValue* out, const char* name);
bool JS_HasProperty(ZubObjectBase* object, const char* name);
// JS_GetProperty with accessors run. Unlike the views above, out owns its
// value (a counted copy or the getter's result) and must be released.
void F_JS_Object_Get(ZubObjectBase* object, RValue* out, const char* name);

// --- change -------------------------------------------------------------------

// 1 defined or left as it was, 0 refused, 2 refused with throwOnRefusal set.
int JS_DefineOwnProperty_Internal(ZubObjectBase* object, const char* name, RValue* descriptor, bool throwOnRefusal);
// Defines through the object's define hook (the default one when none).
int JS_DefineOwnProperty(ZubObjectBase* object, const char* name, RValue* descriptor, bool throwOnRefusal);
bool JS_CanPut(ZubObjectBase* object, const char* name);
void JS_Object_Put(ZubObjectBase* object, const RValue* value, const char* name, bool throwOnRefusal);
// out becomes a bool: true when deleted or absent, false when refused.
void JS_DeleteProperty(ZubObjectBase* object, RValue* out, const char* name, bool strict);
bool JS_SameValue(const RValue* x, const RValue* y);

// --- accessors ----------------------------------------------------------------

// True when the value is an accessor pair.
bool IsAccessorPair(const RValue* value);
// out (released first) becomes the getter's result on the object; undefined
// when there is no getter. Nothing happens unless descriptor is a pair.
void Call_Accessor_Get(ZubObjectBase* object, RValue* out, const RValue* descriptor);
// Runs the setter on the object with the value; the result is dropped.
void Call_Accessor_Set(ZubObjectBase* object, const RValue* value, const RValue* descriptor);
// "@@NewProperty@@" (setter, getter): a new accessor pair.
void F_JSNewProperty(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// --- native properties --------------------------------------------------------

// A native property bound to the object (null: the reading self).
ZubObjectBase* CreateProperty(ZubObjectBase* bound, PFUNC_KEZ getter, PFUNC_KEZ setter);
// True when the value holds a native property.
inline bool IsNativeProperty(const RValue* value) {
    return value->kind == VALUE_OBJECT && value->pObj != nullptr && value->pObj->m_kind == OBJECT_KIND_PROPERTY;
}
// Reads source into out, through the getter when it is a native property.
void GET_RValue_Property(RValue* out, const RValue* source, ZubObjectBase* self, int index);
// Writes value into target, through the setter when it is a native property.
void SET_RValue_Property(RValue* target, const RValue* value, ZubObjectBase* self, int index);

// --- arguments objects --------------------------------------------------------

// out becomes an "Arguments" struct over copies of the count values; the
// callee (may be null) is kept as "callee" unless strict.
void CreateArgumentsObject(RValue* out, ZubObjectBase* callee, int count, const RValue* values, bool strict);
// Get-own hook of arguments objects: a digit name below the store's size
// reads that argument (a view), anything else the own member.
void JS_Argument_Get(ZubObjectBase* object, RValue* out, const char* name);
void JS_Argument_Put(ZubObjectBase* object, RValue* value, const char* name);
