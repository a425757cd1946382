#include "Files/Code/Code_Function.h"

#include <string>
#include <unordered_map>

#include "Files/Code/Code_Error.h"
#include "Files/Extension/Extension_Main.h"
#include "Files/Function/Function_Resource.h"
#include "Files/Function/Zarn_Functions.h"
#include "Files/Script/Script_Main.h"
#include "Platform/MemoryManager.h"

RFunction* the_functions = nullptr;
int the_numb = 0;
int the_functions_capacity = 0;
RFunction* g_pFunction = nullptr;

namespace {

constexpr int FUNCTIONS_GROWTH = 500;
constexpr int REF_CATEGORY_ASSET = 0x1000000;

std::unordered_map<std::string, int> the_functions_lookup;

void GrowFunctions()
{
    the_functions_capacity += FUNCTIONS_GROWTH;
    the_functions = static_cast<RFunction*>(MemoryManager::ReAlloc(
        the_functions, sizeof(RFunction) * the_functions_capacity, __FILE__, __LINE__, false));
}

}  // namespace

void Function_Add(const char* name, TRoutine function, int argc, bool)
{
    if (the_numb >= the_functions_capacity)
        GrowFunctions();
    const int index = the_numb++;
    the_functions[index] = RFunction{name, function, argc};
    if (the_functions_lookup.contains(name))
        ZubError("Function_Add being called twice for the same function name %s", name);
    the_functions_lookup[name] = index;
}

void Function_Replace(const char* name, TRoutine function)
{
    const auto found = the_functions_lookup.find(name);
    if (found != the_functions_lookup.end())
        the_functions[found->second].function = function;
}

int32_t Function_GetArguments(int index)
{
    if (index >= CALLABLE_EXTENSION_BASE)
        return Extension_Function_GetArguments(index - CALLABLE_EXTENSION_BASE);
    if (index >= CALLABLE_SCRIPT_BASE)
        return -1;
    if (index < 0 || index >= the_numb)
        return -100;
    return the_functions[index].argc;
}

bool Code_Function_Find(const char* name, int* index)
{
    *index = -1;
    if (name == nullptr || *name == '\0')
        return false;
    if (const int script = Script_Find(name); script >= 0) {
        *index = CALLABLE_SCRIPT_BASE + script;
        return true;
    }
    if (const int extension = Extension_Function_GetId(name); extension >= 0) {
        *index = CALLABLE_EXTENSION_BASE + extension;
        return true;
    }
    const auto found = the_functions_lookup.find(name);
    if (found == the_functions_lookup.end())
        return false;
    *index = found->second;
    return true;
}

void Code_Function_GET_the_function(int index, const char** name, void** function, int* argc)
{
    if (index < 0 || index >= the_numb)
        return;
    const RFunction& entry = the_functions[index];
    *name = entry.name;
    *function = reinterpret_cast<void*>(entry.function);
    *argc = entry.argc;
}

const char* GetFunctionName(const RFunction* entry)
{
    return entry != nullptr ? entry->name : "Unknown Function";
}

// The lookup goes too: its indexes would point into the freed array.
void FINALIZE_Code_Function()
{
    MemoryManager::Free(the_functions, false);
    the_functions = nullptr;
    the_numb = 0;
    the_functions_capacity = 0;
    the_functions_lookup.clear();
}

bool Code_Constant_Find(const char* name, RValue* out)
{
    out->kind = VALUE_REAL;
    out->val = -1.0;
    int assetType = 0;
    const int index = ResourceGetTypeIndex(name, &assetType);
    if (index < 0)
        return false;
    out->kind = VALUE_REF;
    out->v64 = (static_cast<int64_t>(assetType | REF_CATEGORY_ASSET) << 32) | static_cast<uint32_t>(index);
    return true;
}

bool CheckConstName(const char* name)
{
    const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (!isLetter(*name))
        return false;
    for (const char* c = name + 1; *c != '\0'; ++c) {
        if (!isLetter(*c) && !(*c >= '0' && *c <= '9'))
            return false;
    }
    return true;
}

bool Code_Constant_Prepare() { return true; }

void INITIALIZE_Code_Constant() { InitZarnFunctionConstants(); }

void FINALIZE_Code_Constant() {}
