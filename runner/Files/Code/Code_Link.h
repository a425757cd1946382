// The join of the compiled code's link tables to the runtime, by name.
#pragma once

#include "Files/Code/VM_Exec.h"

// The link record the compiled code filled; kept for the whole run.
extern SLLVMVars* g_pLLVMVars;

// Joins the tables of the record by name and keeps the record: every
// variable link gets its slot id (the first numGlobalVariables names are
// also the compiled code's globals), every callable link the callable index
// of its name, every compiled script its callable index. A callable name
// nothing has stops the join: "Error on load\nUnable to find function %s\n"
// is shown and false returned (the loader then ends with status 1).
bool Code_Link_Join(SLLVMVars* vars);

// The compiled function at the code index of the record, or null when the
// index names none.
CompiledFunctionEntry* Code_Link_Entry(int index);
