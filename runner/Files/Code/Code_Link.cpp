#include "Files/Code/Code_Link.h"

#include <algorithm>
#include <cstdio>

#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/Code_Variable.h"

SLLVMVars* g_pLLVMVars = nullptr;

namespace {

int CountVariables(VariableLink** links) {
    int count = 0;
    while (links != nullptr && links[count] != nullptr) ++count;
    return count;
}

// The first numGlobalVariables names are registered as globals; then every
// name takes its built-in id, or enters its member slot.
void JoinVariables(const SLLVMVars& vars) {
    VariableLink** links = vars.pVariables;
    const int count = CountVariables(links);
    const int globals = std::min(vars.numGlobalVariables, count);
    Code_Variable_Init(std::max(globals, 0), std::max(vars.numInstanceVariables, 0), 0);
    for (int i = 0; i < globals; ++i) {
        links[i]->id = Code_Variable_Find_Set(links[i]->name, 0, links[i]->id);
        g_VarNamesGlobal.Append(ZubStrDup(links[i]->name));
    }
    Code_Variable_Create_Legacy(std::max(vars.numInstanceVariables, 0));
    for (int i = 0; i < count; ++i) {
        VariableLink* link = links[i];
        if (link->id < VARIABLE_FIRST_NAMED_SLOT)
            link->id = Code_Variable_Find(link->name);
        else
            Code_Variable_Enter_Slot(link->name, link->id);
    }
}

bool JoinBuiltins(const SLLVMVars& vars) {
    for (BuiltinLink** link = vars.pBuiltins; link != nullptr && *link != nullptr; ++link) {
        int index = -1;
        if (!Code_Function_Find((*link)->name, &index)) {
            char text[1024];
            snprintf(text, sizeof text, "Error on load\nUnable to find function %s\n", (*link)->name);
            Error_Show(text, true);
            return false;
        }
        (*link)->index = index;
    }
    return true;
}

void JoinScripts(const SLLVMVars& vars) {
    for (uint32_t i = 0; i < vars.numCompiledFunctions; ++i) {
        const CompiledFunctionEntry& entry = vars.pCompiledFunctions[i];
        if (entry.pScript == nullptr) continue;
        int index = -1;
        if (Code_Function_Find(entry.name, &index) && index > 0) entry.pScript->id = index;
    }
}

}  // namespace

bool Code_Link_Join(SLLVMVars* vars) {
    g_pLLVMVars = vars;
    JoinVariables(*vars);
    if (!JoinBuiltins(*vars)) return false;
    JoinScripts(*vars);
    return true;
}

CompiledFunctionEntry* Code_Link_Entry(int index) {
    if (g_pLLVMVars == nullptr || index < 0 || static_cast<uint32_t>(index) >= g_pLLVMVars->numCompiledFunctions)
        return nullptr;
    return &g_pLLVMVars->pCompiledFunctions[index];
}
