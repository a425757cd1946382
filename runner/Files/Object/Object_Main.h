// Object types by index.
#pragma once

// Index of the object type whose event code is running; -1 when none.
extern int Current_Object;

// True when an object type with that index is registered.
bool Object_Exists(int index);
// The object type's name, or "<undefined>" when there is none.
const char* Object_Name(int index);
