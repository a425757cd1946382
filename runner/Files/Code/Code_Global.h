// Global variables: members of g_pGlobal under their slot ids, the table of
// names declared with globalvar, the scope chain and the globals section of
// a saved game.
#pragma once

#include <cstdint>
#include <vector>

#include "Files/Code/RValue.h"

class IBuffer;
struct ZubObjectBase;

// One flag per slot id - 100000: 1 when the name was declared with globalvar.
extern std::vector<uint8_t> globdecl;
// Number of global variables of the compiled code.
extern int32_t g_nGlobalVariables;

// A link of the scope chain; the head scope holds the global object.
struct CScope {
    ZubObjectBase* m_pObject;
    CScope* m_pNext;
};
extern CScope* g_pScopeHead;

// Makes the declaration table 10,000 zero flags and the scope chain the
// global object alone.
void Variable_Global_Init();
// Frees the declaration table.
void Variable_Global_Free();
// Ids below 100000 are ignored; the table grows in steps of 1,000 flags.
void Variable_Global_Declare(int id);
bool Variable_Global_Declared(int id);

// Reads a global; false when there is no global object. An unset global
// named after a built-in function reads as a method value of it.
bool Variable_Global_GetVar(int id, int arrayIndex, RValue* out, bool prepareArray, bool extension);
// Writes a global; a first write gives the member the flags 7.
void Variable_Global_SetVar(int id, int arrayIndex, RValue* value);

// Writes into the first scope holding a set value, else into the head.
void Variable_Scope_SetVar(int id, int arrayIndex, RValue* value);
// Unsets the first set value found; false when it is not configurable.
bool Variable_Scope_DeleteVar(int id, int arrayIndex);

// The globals section of a saved game.
void Variable_Global_Serialise(IBuffer* buffer);
// Reads the section written by Variable_Global_Serialise. Nothing changes
// unless the whole section is sound: counts are bounded by the bytes left
// and only named variables and global built-ins are accepted. With
// keepObjects false, struct and accessor values are not restored.
bool Variable_Global_DeSerialise(IBuffer* buffer, bool keepObjects);
