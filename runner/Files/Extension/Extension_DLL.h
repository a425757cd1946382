// The native function table: libraries loaded with dlopen from the install
// folder only (a plain file name, never a path), functions found by name or
// by the mangled name of the built-in signature, and calls that pass each
// function exactly its declared parameters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Files/Code/RValue.h"

struct CInstance;

// Call types: 0 and 1 plain functions of numbers and texts, 2 the runner's
// built-in signature.
enum : int32_t { DLL_CALL_CDECL = 0, DLL_CALL_STDCALL = 1, DLL_CALL_BUILTIN = 2 };
constexpr int kDllMaxArgs = 16;
constexpr int kDllMaxTextArgs = 4;

struct DLL_RFunction {
    std::string libraryName;
    void* library = nullptr;
    std::string symbolName;
    void* function = nullptr;
    int32_t callType = DLL_CALL_CDECL;
    int32_t argCount = 0;
    int32_t argTypes[kDllMaxArgs] = {};  // 1 text, 0 number
    int32_t resultIsText = 0;
};

// The full path of a library name inside the install folder; empty for a
// name that is not a plain file name.
std::string DLL_GetFullPath(const char* name);
// Loads the name (then "%s.so" and "lib%s.so" of its stem), reusing a
// loaded library of the same full path; on failure prints
// "dlopen(%s) failed with error: \"%s\"\n" with the first path tried.
// `path` receives that first path.
void* DLL_TryLoadModule(const char* name, std::string* path);
// The symbol, else its built-in form (which sets *callType to 2).
void* DLL_GetFunctionAddress(void* library, const char* symbol, int32_t* callType);
// Defines a function of a loaded library; its native index, or -1 (with
// the messages of the argument limits and of a missing symbol).
int DLL_Define(void* library, const char* libraryName, const char* symbol, int32_t callType, int32_t argCount,
               const int32_t* stringFlags, bool resultIsText);
// The same, loading the library by name first.
int DLL_Define(const char* libraryName, const char* symbol, int32_t callType, int32_t argCount,
               const int32_t* stringFlags, bool resultIsText);
DLL_RFunction* DLL_GetFunc(int index);
// Calls native function `index`; the result is the number 0 whenever
// nothing is called.
void DLL_Call(CInstance* self, CInstance* other, int index, int argc, RValue* args, RValue& result);
// Unloads the library of that name; its functions then answer 0.
void DLL_Free(const char* name);
// Forgets every function and unloads every library.
void DLL_Free_All();
