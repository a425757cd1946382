// Native properties: members whose reads and writes run native getters and
// setters (object kind 4, members 0 bound object, 1 getter, 2 setter).
#pragma once

#include "Files/Code/RValue.h"
#include "Files/Instance/ZubObject.h"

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
