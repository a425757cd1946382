#include "Files/Variable/Variable_BuiltIn.h"

#include <cstdio>
#include <cstring>

#include "Files/Code/Code_Global.h"
#include "Files/Code/Code_String.h"
#include "Files/Platform/Platform_Services.h"

RVariableRoutine builtin_variables[MAX_BUILTIN_VARIABLES];
int builtin_numb = 0;
int g_nStartGlobalVariables = 0;
CHashMap<const char*, int, 3>* g_builtinVarLookup = nullptr;

namespace {

CHashMap<const char*, int, 3>& Lookup() {
    if (g_builtinVarLookup == nullptr) g_builtinVarLookup = new CHashMap<const char*, int, 3>();
    return *g_builtinVarLookup;
}

void ClearTable() {
    for (RVariableRoutine& routine : builtin_variables) {
        ZubStrFree(routine.f_name);
        routine = RVariableRoutine{};
    }
    builtin_numb = 0;
}

}  // namespace

void Variable_BuiltIn_Add(const char* name, PFUNCGETVAR getter, PFUNCSETVAR setter, bool) {
    if (builtin_numb >= MAX_BUILTIN_VARIABLES) {
        ShowMessage("INTERNAL ERROR: Adding too many variables");
        return;
    }
    RVariableRoutine& routine = builtin_variables[builtin_numb];
    ZubStrFree(routine.f_name);
    routine.f_name = ZubStrDup(name);
    routine.f_get = getter;
    routine.f_set = setter;
    routine.f_canset = setter != nullptr;
    // The lookup keys on the record's own copy, so it never outlives the text.
    Lookup().Insert(routine.f_name, builtin_numb);
    ++builtin_numb;
}

// Keys are compared in full: a name that only shares a hash with a built-in
// is not that built-in.
int Variable_BuiltIn_Find(const char* name) {
    if (name == nullptr || g_builtinVarLookup == nullptr) return -1;
    const int* id = g_builtinVarLookup->FindCheckKey(name);
    return id != nullptr ? *id : -1;
}

const char* Variable_BuiltIn_Find_Name(int id) {
    if (id < 0 || id >= builtin_numb) return "<unknown built-in variable>";
    return builtin_variables[id].f_name;
}

void CreateNameFile() {
    FILE* file = std::fopen("vnames.txt", "w");
    if (file == nullptr) return;
    for (int i = 0; i < builtin_numb; ++i) {
        const RVariableRoutine& routine = builtin_variables[i];
        if (routine.f_name == nullptr) {
            ShowMessage("builtin_variables[i].f_name != NULL");
            continue;
        }
        std::fprintf(file, routine.f_canset ? "%s\n" : "%s*\n", routine.f_name);
    }
    std::fclose(file);
}

void INITIALIZE_Variable_BuiltIn() {
    delete g_builtinVarLookup;
    ClearTable();
    g_builtinVarLookup = new CHashMap<const char*, int, 3>();
    g_nStartGlobalVariables = 0;
}

// The lookup goes with the names it keys on.
void FINALIZE_Variable_Main() {
    delete g_builtinVarLookup;
    g_builtinVarLookup = nullptr;
    ClearTable();
    Variable_Global_Free();
}
