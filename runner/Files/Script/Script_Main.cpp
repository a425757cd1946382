#include "Files/Script/Script_Main.h"

#include <cstring>
#include <memory>
#include <vector>

#include "Files/Code/Code_Method.h"
#include "Files/Code/VM_Exec.h"
#include "Files/Code/VM_Static.h"

ZubObjectBase* JS_Standard_Builtin_Function_Prototype = nullptr;

namespace {

std::vector<std::unique_ptr<CScript>>& Scripts() {
    static std::vector<std::unique_ptr<CScript>> scripts;
    return scripts;
}

bool PerformScript(int position, CInstance* self, CInstance* other, int argc, RValue* result,
                   DynamicArrayOfRValue* args) {
    const CScript* script = Script_Data(position);
    if (script == nullptr) return false;
    if (script->m_compiled == nullptr) return true;
    std::vector<ZubRValue*> pointers(static_cast<size_t>(argc));
    for (int i = 0; i < argc; ++i) pointers[static_cast<size_t>(i)] = static_cast<ZubRValue*>(&args->arr[i]);
    script->m_compiled->Script()(self, other, static_cast<ZubRValue&>(*result), argc, pointers.data());
    return true;
}

bool PerformBuiltin(int index, CInstance* self, CInstance* other, int argc, RValue* result,
                    DynamicArrayOfRValue* args) {
    if (index < 0 || index >= the_numb) return false;
    SZubStackTrace frame(the_functions[index].name, -1);
    the_functions[index].function(*result, self, other, argc, args != nullptr ? args->arr : nullptr);
    return true;
}

}  // namespace

int Script_Find(const char* name) {
    const auto& scripts = Scripts();
    for (size_t i = 0; i < scripts.size(); ++i)
        if (std::strcmp(scripts[i]->m_name, name) == 0) return static_cast<int>(i);
    return -1;
}

CScript* Script_Data(int position) {
    const auto& scripts = Scripts();
    if (position < 0 || position >= static_cast<int>(scripts.size())) return nullptr;
    return scripts[static_cast<size_t>(position)].get();
}

int Script_Number() { return static_cast<int>(Scripts().size()); }

bool Script_Exists(int index) {
    if (index >= CALLABLE_SCRIPT_BASE) index -= CALLABLE_SCRIPT_BASE;
    return Script_Data(index) != nullptr;
}

CScript* Script_FindCompileIndex(int codeIndex) {
    for (const auto& script : Scripts())
        if (script->m_codeIndex == codeIndex) return script.get();
    return nullptr;
}

CScript* Script_FindCallZubC(void (*function)()) {
    for (const auto& script : Scripts())
        if (script->m_compiled != nullptr && script->m_compiled->pFunc == function) return script.get();
    return nullptr;
}

bool Script_Perform(int index, CInstance* self, CInstance* other, int argc, RValue* result,
                    DynamicArrayOfRValue* args) {
    if (index >= CALLABLE_SCRIPT_BASE)
        return PerformScript(index - CALLABLE_SCRIPT_BASE, self, other, argc, result, args);
    return PerformBuiltin(index, self, other, argc, result, args);
}

void Script_Prepare() {
    if (JS_Standard_Builtin_Function_Prototype == nullptr) JS_Standard_Builtin_Function_Prototype = CreateMethodPrototype();
}

int Script_Add(const char* name, CompiledFunctionEntry* compiled) {
    auto script = std::make_unique<CScript>(name);
    script->m_compiled = compiled;
    Scripts().push_back(std::move(script));
    return Script_Number() - 1;
}

void Script_Free() {
    Scripts().clear();
    Method_Forget();
    Static_Forget();
    JS_Standard_Builtin_Function_Prototype = nullptr;
}
