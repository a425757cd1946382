// Built-in variables: values computed by a getter and applied by a setter,
// addressed by ids 0 .. builtin_numb - 1 in registration order.
#pragma once

#include "Files/Base/CHashMap.h"
#include "Files/Code/RValue.h"

struct CInstance;

using PFUNCGETVAR = bool (*)(CInstance* self, int arrayIndex, RValue* out);
using PFUNCSETVAR = bool (*)(CInstance* self, int arrayIndex, RValue* value);

struct RVariableRoutine {
    char* f_name;
    PFUNCGETVAR f_get;
    PFUNCSETVAR f_set;
    bool f_canset;
};

constexpr int MAX_BUILTIN_VARIABLES = 500;
// The highest id the access paths treat as a built-in.
constexpr int MAX_BUILTIN_VARIABLE_ID = 9999;

extern RVariableRoutine builtin_variables[MAX_BUILTIN_VARIABLES];
extern int builtin_numb;
// Id of the first global built-in: the per-instance ones come before it.
extern int g_nStartGlobalVariables;
extern CHashMap<const char*, int, 3>* g_builtinVarLookup;

// Appends a built-in; read-only exactly when there is no setter (the flag
// is not used).
void Variable_BuiltIn_Add(const char* name, PFUNCGETVAR getter, PFUNCSETVAR setter, bool flag);
// The id of a built-in name, or -1.
int Variable_BuiltIn_Find(const char* name);
// The name of a built-in id, or "<unknown built-in variable>".
const char* Variable_BuiltIn_Find_Name(int id);

// A new empty lookup and an empty table; the engine then registers the
// built-ins with InitLocalVariables and InitGlobalVariables, in that order.
void INITIALIZE_Variable_BuiltIn();
// Registers the per-instance built-ins.
void InitLocalVariables();
// Marks the start of the global built-ins and registers them.
void InitGlobalVariables();
// Writes "vnames.txt": each name in id order, "*" after read-only ones.
void CreateNameFile();

constexpr int MAX_SCRIPT_ARGUMENTS = 16;
// The argument block of the running script call.
extern RValue Argument[MAX_SCRIPT_ARGUMENTS];
// Frees every record's name, the lookup and the globalvar declarations,
// and empties the table.
void FINALIZE_Variable_Main();
