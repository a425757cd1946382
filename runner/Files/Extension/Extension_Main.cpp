#include "Files/Extension/Extension_Main.h"

#include <cstring>
#include <vector>

namespace {

struct ExtensionFunction {
    const char* name;
    int argc;
    TRoutine handler;
};

std::vector<ExtensionFunction>& Functions() {
    static std::vector<ExtensionFunction> functions;
    return functions;
}

const ExtensionFunction* Function(int id) {
    const auto& functions = Functions();
    if (id < 0 || id >= static_cast<int>(functions.size())) return nullptr;
    return &functions[static_cast<size_t>(id)];
}

}  // namespace

int Extension_Function_GetId(const char* name) {
    const auto& functions = Functions();
    for (size_t i = 0; i < functions.size(); ++i)
        if (std::strcmp(functions[i].name, name) == 0) return static_cast<int>(i);
    return -1;
}

const char* Extension_Function_GetName(int id) {
    const ExtensionFunction* function = Function(id);
    return function != nullptr ? function->name : nullptr;
}

int Extension_Function_GetArguments(int id) {
    const ExtensionFunction* function = Function(id);
    return function != nullptr ? function->argc : -100;
}

int Extension_Function_GetCallKind(int id) { return Function(id) != nullptr ? EXTENSION_CALL_EXTENSION : -1; }

// No native library is loaded yet.
int Extension_Function_GetDllId(int) { return -1; }

void DLL_Call(CInstance*, CInstance*, int, int, RValue*, RValue&) {}

void Ext_Call(CInstance* self, CInstance* other, int id, int argc, RValue* args, RValue& result) {
    if (const ExtensionFunction* function = Function(id)) function->handler(result, self, other, argc, args);
}

int Extension_Function_Add(const char* name, int argc, TRoutine handler) {
    Functions().push_back({name, argc, handler});
    return static_cast<int>(Functions().size()) - 1;
}

void Extension_Free() { Functions().clear(); }
