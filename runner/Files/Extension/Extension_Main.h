// Functions of the loaded extension packages.
#pragma once

#include "Files/Code/Code_Function.h"

struct CInstance;

// How an extension function is called.
enum : int {
    EXTENSION_CALL_LIBRARY = 0,    // a native library entry, by its library call id
    EXTENSION_CALL_EXTENSION = 2,  // the extension's own function, by its index
};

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

// The two call kinds.
void DLL_Call(CInstance* self, CInstance* other, int dllId, int argc, RValue* args, RValue& result);
void Ext_Call(CInstance* self, CInstance* other, int id, int argc, RValue* args, RValue& result);

// Until extension packages are loaded, functions are added one at a time:
// an extension-kind function run by the handler; answers its id.
int Extension_Function_Add(const char* name, int argc, TRoutine handler);
// Forgets every extension function.
void Extension_Free();
