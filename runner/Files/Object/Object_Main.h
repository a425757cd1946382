// Object types by index.
#pragma once

struct CObjectHox;

// Index of the object type whose event code is running; -1 when none.
extern int Current_Object;
// Number of object indices in use, gaps included.
extern int g_ObjectNumber;

// True when an object type with that index is registered.
bool Object_Exists(int index);
// The type of the index, or null.
CObjectHox* Object_Data(int index);
// The object type's name, or "<undefined>" when there is none.
const char* Object_Name(int index);
// Registers a new type named "__ZubInternalObject__<index>"; answers its index.
int Object_Add();
// Unregisters and destroys the type; true also when it did not exist.
bool Object_Delete(int index);
