// The game's script table. Until the loader reads the script chunk, scripts
// are added one at a time with Script_Add.
#pragma once

#include <cstdint>

#include "Files/Code/RValue.h"

struct CCode;
struct CInstance;
struct CompiledFunctionEntry;
struct ZubObjectBase;

// Flag of CScript::m_flags.
constexpr uint32_t SCRIPT_FLAG_CONSTRUCTOR = 0x80000000u;

// The prototype of built-in function objects ("[[Method]]"), made by
// Script_Prepare.
extern ZubObjectBase* JS_Standard_Builtin_Function_Prototype;

struct CScript {
    CCode* m_code = nullptr;                        // bytecode form; null for compiled scripts
    CompiledFunctionEntry* m_compiled = nullptr;    // compiled form
    int32_t m_codeIndex = -1;
    const char* m_name;
    uint32_t m_flags = 0;                           // top bit: a constructor
    ZubObjectBase* m_pStatic = nullptr;             // static struct, made on first use

    explicit CScript(const char* name) : m_name(name) {}
    virtual ~CScript() = default;
    CCode* GetCode() const { return m_code; }
};

// Arguments handed over as {count, first value}.
struct DynamicArrayOfRValue {
    int32_t length;
    RValue* arr;
};

// The position of the script with that name, or -1.
int Script_Find(const char* name);
// The script at the position, or null.
CScript* Script_Data(int position);
int Script_Number();
// Indices of 100000 and above are reduced by 100000 first.
bool Script_Exists(int index);
// The script whose code index is the index, or null.
CScript* Script_FindCompileIndex(int codeIndex);
// The script whose compiled form is the function, or null.
CScript* Script_FindCallZubC(void (*function)());
// Runs a script (100000 + position) or a built-in (registry index) by index
// with the arguments; false when the index names neither.
bool Script_Perform(int index, CInstance* self, CInstance* other, int argc, RValue* result,
                    DynamicArrayOfRValue* args);

// Makes the function prototype when it does not exist yet.
void Script_Prepare();

// Appends a script bound to a compiled function; answers its position.
int Script_Add(const char* name, CompiledFunctionEntry* compiled);
// Empties the table.
void Script_Free();
