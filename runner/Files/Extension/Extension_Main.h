// Prepared extensions: the per-id tables of the packages' functions, their
// preparation (libraries loaded, functions defined, initialise entries
// given the runner interface), the game-start and game-end functions and
// the look-ups scripts and compiled code use.
#pragma once

#include <string>

#include "Files/Code/Code_Function.h"

struct CInstance;

// How an extension function is called.
enum : int {
    EXTENSION_CALL_LIBRARY = 0,    // a native library entry, by its library call id
    EXTENSION_CALL_EXTENSION = 2,  // the extension's own function, by its index
};

// callkind of a function of a file of kind 5: never called.
constexpr int EXTENSION_KIND_NEVER_CALLED = 5;

// Loads the native libraries of every package not in the folder
// "ZarnGames", defines their functions and runs each library's initialise
// entry with the runner interface.
void Extension_PrePrepare();
// Highest prepared function id, and the per-id tables (-1 for no function).
int Extension_MaxFunction();
int Extension_CallList(int id);
int Extension_CallKindOf(int id);

// Every file's initialisation (finalisation) function, scripts first; false
// after the script error when one is missing or fails.
bool Extension_Initialize();
bool Extension_Finalize();
// Calls a natively called function by extension id; false (result
// untouched) otherwise.
bool Extension_Call_DLL_Function(CInstance* self, CInstance* other, int id, int argc, RValue* args, RValue& result);

// The id of the extension function with that name, or -1.
int Extension_Function_GetId(const char* name);
// The name of extension function id, or null.
const char* Extension_Function_GetName(int id);
// The extension function's argument count, or -100 when there is none.
int Extension_Function_GetArguments(int id);
// The call kind of extension function id; -1 when there is none.
int Extension_Function_GetCallKind(int id);
// The library call id of a library-kind function.
int Extension_Function_GetDllId(int id);

// Calls a library function by native index.
void DLL_Call(CInstance* self, CInstance* other, int dllId, int argc, RValue* args, RValue& result);
// Calls an extension function by id (a handler-kind or a native one).
void Ext_Call(CInstance* self, CInstance* other, int id, int argc, RValue* args, RValue& result);

// The method selector for calling an extension method with `count`
// arguments: name, then ":Arg1" to ":Arg<count-1>", then ":" (count 3 gives
// "name:Arg1:Arg2:"); the bare name for a count below 1.
std::string CallExtensionFunction(const char* name, int count);

// Functions added in process (no package): an extension-kind function run
// by the handler; answers its id.
int Extension_Function_Add(const char* name, int argc, TRoutine handler);
// Forgets every added function, package and prepared table.
void Extension_Free();
