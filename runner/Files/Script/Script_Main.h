// The script registry: every script of the game by position, its name, its
// code, and calls by index. A script's index as a value is 100000 + its
// position; a lower index names a built-in function.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "Files/Code/RValue.h"

struct CCode;
struct CInstance;
struct CompiledFunctionEntry;
struct WadView;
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
    virtual ~CScript();
    CScript(const CScript&) = delete;
    CScript& operator=(const CScript&) = delete;

    CCode* GetCode() const { return m_code; }
    // Releases the code object and clears the code fields.
    void Clear();
    void Free();
    // Reads the record {u32 name offset, u32 code index} at the offset;
    // false when it lies outside the file or its name does not end inside.
    bool LoadFromChunk(const WadView& file, uint64_t record);
    // Binds the code: the compiled function of the code index, or a code
    // object when the file carries a code chunk. False, with the reason in
    // error, when neither is possible.
    bool Compile(std::string& error);
};

// Arguments handed over as {count, first value}.
struct DynamicArrayOfRValue {
    int32_t length;
    RValue* arr;
};

// The registry.
extern std::vector<CScript*> Script_Main_items;
extern int Script_Main_number;
extern std::vector<const char*> Script_Main_names;
extern std::unordered_map<std::string, int> Script_Main_names_lookup;
// The code objects of the script-file bodies run by Script_Prepare.
extern std::vector<CCode*> g_ppGlobalScripts;

// Empties the registry.
void Script_Init();
// Reads chunk SCPT: u32 count, then count u32 record offsets (0 = empty
// slot). False when the table or a record lies outside the file.
bool Script_Load(const uint8_t* chunk, uint32_t size, const uint8_t* base);
// Makes the method prototype when missing, binds every script's code and
// runs the script-file bodies on the global object until the game ends.
// False after a compilation error.
bool Script_Prepare();
// Releases every script and script-file body.
void Script_Free();
void FINALIZE_Script_Main();

// The position of the script with that name, or -1.
int Script_Find(const char* name);
// 100000 + the highest position named either the name or "kez_Script_"
// followed by it, or -1.
int Script_Find_Id(const char* name);
// The script at the position, or null.
CScript* Script_Data(int position);
int Script_Number();
// Indices of 100000 and above are reduced by 100000 first.
bool Script_Exists(int index);
// The name at the position, or "<undefined>".
const char* Script_Name(int position);
// The name of the script index without its "kez_Script_" prefix, or
// "<undefined>".
const char* Script_Id_Name(int index);
// Appends 100000 + position for every position.
void Script_List(std::vector<int>& out);
// The script whose code index is the index, or null.
CScript* Script_FindCompileIndex(int codeIndex);
// The script whose compiled form is the function, or null.
CScript* Script_FindCallZubC(void (*function)());
// The named script's file: the last bytecode script sharing its code, or null.
CScript* Script_Find_Parent(const char* name);
// Runs a script (100000 + position) or a built-in (registry index) by index
// with the arguments (null for none); false when the index names neither,
// leaving the result untouched.
bool Script_Perform(int index, CInstance* self, CInstance* other, int argc, RValue* result,
                    DynamicArrayOfRValue* args);

// Appends a script bound to a compiled function; answers its position.
int Script_Add(const char* name, CompiledFunctionEntry* compiled);
