// The registry of built-in functions and the lookup of asset constants.
#pragma once

#include <cstdint>

#include "Files/Code/RValue.h"

struct CInstance;

// A built-in (`F_...`): result, self, other, argument count, arguments.
using TRoutine = void (*)(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// One registry entry.
struct RFunction {
    const char* name;  // the pointer given at registration, not a copy
    TRoutine function;
    int32_t argc;  // -1: any number of arguments
};

// The index space shared by every callable: built-ins from 0, scripts and
// extension functions from these bases.
constexpr int CALLABLE_SCRIPT_BASE = 100000;
constexpr int CALLABLE_EXTENSION_BASE = 500000;

extern RFunction* the_functions;
extern int the_numb;
extern int the_functions_capacity;

// The entry of the built-in being run; null outside built-ins.
extern RFunction* g_pFunction;

// Appends a built-in; a second registration of a name is a fatal error.
// The pure flag is accepted and not kept.
void Function_Add(const char* name, TRoutine function, int argc, bool pure);
// Swaps the handler registered under the name; unknown names are ignored.
void Function_Replace(const char* name, TRoutine function);
// The registered argument count: -1 for scripts, -100 for no such callable.
int32_t Function_GetArguments(int index);
// Resolves a name to a callable index: scripts, then extension functions,
// then built-ins. Sets -1 and returns false when nothing matches.
bool Code_Function_Find(const char* name, int* index);
// Copies out the entry's fields; outputs are untouched for a bad index.
void Code_Function_GET_the_function(int index, const char** name, void** function, int* argc);
// The entry's name, or "Unknown Function" for null.
const char* GetFunctionName(const RFunction* entry);
void FINALIZE_Code_Function();

// Asset names as constants: a reference value to the asset.
bool Code_Constant_Find(const char* name, RValue* out);
// A letter or underscore, then letters, digits and underscores.
bool CheckConstName(const char* name);
bool Code_Constant_Prepare();
void INITIALIZE_Code_Constant();
void FINALIZE_Code_Constant();
