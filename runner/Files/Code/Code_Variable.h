// Variable names and slot ids: the name table that turns member names into
// slot ids. Built-in variable names are not known yet; every name gets an id
// from 100000 up.
#pragma once

#include <cstdint>

struct ZubObjectBase;

constexpr int VARIABLE_FIRST_NAMED_SLOT = 100000;

// The global object: global variables are its members.
extern ZubObjectBase* g_pGlobal;
// Number of instance-variable slots of the compiled code (member count hint
// of new structs).
extern int32_t g_nInstanceVariables;

// The slot id of a name, -1 when it has none.
int Code_Variable_Find_Slot_From_Name(ZubObjectBase* object, const char* name);
// The slot id of a name, allocated when the name is new.
int Code_Variable_FindAlloc_Slot_From_Name(ZubObjectBase* object, const char* name);
// The name of a slot id, "<unknown variable>" when no name has it.
const char* Code_Variable_Find_Name(ZubObjectBase* scope, int slot);
