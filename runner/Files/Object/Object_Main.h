// The registry of object types by object index.
#pragma once

#include <cstdint>
#include <vector>

struct CObjectHox;

// Index of the object type whose event code is running; -1 when none.
extern int Current_Object;
// Number of object indices in use, gaps included.
extern int g_ObjectNumber;
// Index of the internal type added after loading.
extern int g_DummyObjectIndex;
// Some loaded type is managed.
extern bool g_fManagedObjectTypes;

// Starts an empty registry (destroying any types of an earlier one).
void Object_Init();
// Loads the OBJT chunk: every type, then parents, inherited and expanded
// events, then the internal type. Offsets count from base, which with
// g_pWADEndAddress bounds the file. False, with the reason on the debug
// console, when the chunk or any record in it is malformed.
bool Object_Load(const uint8_t* chunk, uint32_t size, const uint8_t* base);
bool Object_Prepare();
// Links every type to its parent, then copies inherited events and expands
// collision events.
void PatchParents();

// Registers a new type named "__ZubInternalObject__<index>" under the next
// index; answers the index.
int Object_Add();
// Object_Add, remembered as g_DummyObjectIndex.
void CreateDummyObject();
// True when a type with that index is registered.
bool Object_Exists(int index);
// The type of the index, or null.
CObjectHox* Object_Data(int index);
// Whether the type is still in the object table (types go when the game ends).
bool Object_IsLive(const CObjectHox* type);
// The type's name, or "<undefined>".
const char* Object_Name(int index);
// Index of the first type, in registry order, with exactly that name; -1.
int Object_Find(const char* name);
// Appends, in registry order, every type that is not internal.
void Object_List(std::vector<int32_t>& indices);
// Unregisters and destroys the type; true also when it did not exist.
bool Object_Delete(int index);
// Frees every type's instance list nodes.
void Object_ClearAllInstanceInfo();

void FINALIZE_Object_Main();
