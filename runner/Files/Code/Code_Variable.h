// Variable names and slot ids. Every variable is addressed by an integer id:
// built-ins from 0 (below 10000), named variables (instance, struct and
// global members alike) from 100000, -1 for none.
#pragma once

#include <cstdint>

#include "Files/Base/CHashMap.h"

struct ZubObjectBase;

constexpr int VARIABLE_FIRST_NAMED_SLOT = 100000;

// A growable array of text pointers: capacity, used count and items. An
// append to a full array grows it to (3 x capacity + 2) / 2 entries (an
// empty one to 8), zero-filled.
struct cARRAY_OF_POINTERS {
    int32_t Length;
    int32_t Count;
    char** Items;

    // Frees the items array; a capacity above 0 gets a zero-filled one.
    void Reset(int capacity);
    // Stores the text at the used count; answers its index.
    int Append(char* text);
    // Stores the text at the index (freeing the text it replaces), growing
    // the array to hold it, and raises the used count to cover it.
    void SetAt(int index, char* text);
    const char* Get(int index) const { return index >= 0 && index < Count ? Items[index] : nullptr; }
};

// Names of the member ids, indexed by id - 100000.
extern cARRAY_OF_POINTERS g_VarNamesInstance;
// Names of the compiled code's global variables, in link-table order.
extern cARRAY_OF_POINTERS g_VarNamesGlobal;
// Name -> id of every named variable; owns copies of its names.
extern CHashMap<const char*, int, 3>* g_instanceVarLookup;
// The legacy flat list: ids 100000 + index.
extern char** VarNames;
extern int VarNumb;
// Game data of format version 15 and later: ids are named by the instance
// table and the lookup rather than the legacy list.
extern bool g_subFunctionsOption;

// The global object: global variables are its members.
extern ZubObjectBase* g_pGlobal;
// Number of instance-variable slots of the compiled code (member count hint
// of new structs).
extern int32_t g_nInstanceVariables;

// Makes g_pGlobal a plain struct with room for memberCount members (once;
// later calls keep the object there is).
ZubObjectBase* Code_Variable_CreateGlobal(int memberCount);

// Finding only; -1 for a name no table holds.
int Code_Variable_Find_Slot_From_Local_Name(const char* name);
int Code_Variable_Find_Slot_From_Name(ZubObjectBase* object, const char* name);
int Code_Variable_Find_Slot_From_Global_Name(const char* name);
// Watch expressions of the debugger: built-in names always, named variables
// for kinds 0, 1, 2 and 4.
int New_Code_Variable_Find(const char* name, int kind);
int Variable_FindNameNoAlloc(const char* name);

// Finding or allocating.
int Code_Variable_FindAlloc_Slot_From_Name(ZubObjectBase* object, const char* name);
// Load-time registration of one name of the compiled code's variable table.
int Code_Variable_Find_Set(const char* name, int type, int id);
void InsertToInstanceVarLookup(const char* name, int id);
// Legacy list: built-in id (Code_Variable_Find only), else the position of
// the name, appended when new.
int Code_Variable_Find(const char* name);
int Variable_FindName(const char* name);
// Load time: the legacy list gets count empty entries.
void Code_Variable_Create_Legacy(int count);
// Load time: a fixed member id of the compiled code takes its name in the
// legacy list, the instance table and the lookup.
void Code_Variable_Enter_Slot(const char* name, int id);

// Id to name.
const char* Code_Variable_Find_Name(ZubObjectBase* scope, int id);
const char* Variable_GetName_Scope(ZubObjectBase* scope, int id);
const char* Variable_GetName(int id);

// Resizes the global and instance tables to exactly the counts given and
// starts an empty lookup; the local count is not used.
void Code_Variable_Init(int globalCount, int instanceCount, int localCount);
// The tables live until the process ends.
void FINALIZE_Code_Variable();
