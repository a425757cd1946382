#include "Files/Extension/Extension_Main.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Files/Code/Code_Error.h"
#include "Files/Extension/Extension_Class.h"
#include "Files/Extension/Extension_DLL.h"
#include "Files/Extension/Extension_Interface.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Object/Object_Main.h"
#include "Files/Script/Script_Main.h"
#include "Platform/Platform_Paths.h"

namespace {

constexpr const char* kMakerFolder = "ZarnGames";
constexpr int kScriptIdBase = 100000;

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

int maxfunction = 0;
std::vector<int> calllist;
std::vector<int> callkind;
std::vector<CExtensionFunction*> callextfuncs;

bool IsMakerPackage(const CExtensionPackage* package) {
    return package->folder.has_value() && *package->folder == kMakerFolder;
}

bool InTables(int id) { return id >= 0 && id <= maxfunction && static_cast<size_t>(id) < callkind.size(); }

// A broken package description stops the runner with the condition.
bool Broken(const char* condition) {
    ZubErrorC(condition);
    return false;
}

// A native library file: a name with an extension that does not begin
// with "kez" (a script file).
bool IsLibraryFile(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot != std::string::npos && name.compare(dot + 1, 3, "kez") != 0;
}

void DefineFunctions(CExtensionPackage* package, CExtensionFile& file, void* library, const std::string& path) {
    for (CExtensionFunction& function : file.functions) {
        function.package = package;
        if (!InTables(function.id)) continue;
        int32_t flags[kExtMaxArgKinds + 1] = {};
        for (int i = 0; i < kExtMaxArgKinds; ++i) flags[i] = function.GetArgType(i) == EXT_KIND_STRING ? 1 : 0;
        const auto id = static_cast<size_t>(function.id);
        callextfuncs[id] = &function;
        const char* symbol = function.externalName.has_value() ? function.externalName->c_str() : "";
        calllist[id] = DLL_Define(library, path.c_str(), symbol, function.kind == 12 ? DLL_CALL_CDECL : DLL_CALL_STDCALL,
                                  function.argCount, flags, function.returnType == EXT_KIND_STRING);
        callkind[id] = file.kind == EXTENSION_KIND_NEVER_CALLED ? EXTENSION_KIND_NEVER_CALLED : 0;
    }
}

void InitialiseLibrary(void* library, const std::string& path) {
    const int index = DLL_Define(library, path.c_str(), "ZubExtensionInitialise", DLL_CALL_CDECL, 0, nullptr, false);
    const DLL_RFunction* entry = DLL_GetFunc(index);
    if (entry == nullptr || entry->function == nullptr) return;
    ZubRunnerInterface table{};
    Extension_FillRunnerInterface(&table);
    using Initialise = void (*)(const ZubRunnerInterface*, unsigned long);
    reinterpret_cast<Initialise>(entry->function)(&table, sizeof table);
}

bool PreparePackage(CExtensionPackage* package) {
    if (!package->folder.has_value()) return Broken("ext_package_folder != NULL");
    for (CExtensionFile& file : package->files) {
        if (!file.fileName.has_value()) return Broken("ext_file_name != NULL");
        if (!IsLibraryFile(*file.fileName)) continue;
        std::string path;
        void* library = DLL_TryLoadModule(file.fileName->c_str(), &path);
        DefineFunctions(package, file, library, path);
        if (library != nullptr) InitialiseLibrary(library, path);
    }
    return true;
}

// Self and other of an initialisation or finalisation function, released
// after the call (to the collector when it runs).
class TemporaryInstance {
public:
    explicit TemporaryInstance(int objectIndex) : m_instance(new CInstance(0.0f, 0.0f, 0, objectIndex, false)) {}
    ~TemporaryInstance() {
        if (!g_fGarbageCollection) delete m_instance;
    }
    TemporaryInstance(const TemporaryInstance&) = delete;
    TemporaryInstance& operator=(const TemporaryInstance&) = delete;
    CInstance* Get() const { return m_instance; }

private:
    CInstance* m_instance;
};

// Runs one file's function: the script "kez_Script_" + name, else the
// package's native function.
bool RunFileFunction(CExtensionPackage* package, const std::string& name, int objectIndex, const char* missing) {
    const TemporaryInstance temporary(objectIndex);
    CInstance* self = temporary.Get();
    const int script = Script_Find(("kez_Script_" + name).c_str());
    if (script >= 0) {
        RValue result{};
        const int id = script < kScriptIdBase ? script + kScriptIdBase : script;
        const bool ran = Script_Perform(id, self, self, 0, &result, nullptr);
        FREE_RValue(&result);
        if (!ran) ZubError("%s", name.c_str());
        return ran;
    }
    CExtensionFunction* function = package->FunctionFindName(name.c_str());
    if (function == nullptr) {
        ZubError(missing, name.c_str());
        return false;
    }
    RValue result{};
    Extension_Call_DLL_Function(self, self, function->id, 0, nullptr, result);
    FREE_RValue(&result);
    return true;
}

bool RunAll(bool initialise) {
    for (CExtensionPackage* package : Extension_Main_packages) {
        if (package == nullptr) continue;
        for (CExtensionFile& file : package->files) {
            const ExtText& name = initialise ? file.initFunction : file.finalFunction;
            if (!name.has_value() || name->empty()) continue;
            const bool ok = initialise
                                ? RunFileFunction(package, *name, g_DummyObjectIndex, "Could not locate initialization function %s")
                                : RunFileFunction(package, *name, 0, "Could not locate finalization function %s");
            if (!ok) return false;
        }
    }
    return true;
}

}  // namespace

void Extension_PrePrepare() {
    maxfunction = 0;
    for (CExtensionPackage* package : Extension_Main_packages) {
        if (package == nullptr || IsMakerPackage(package)) continue;
        for (const CExtensionFile& file : package->files)
            for (const CExtensionFunction& function : file.functions) maxfunction = std::max(maxfunction, function.id);
    }
    const auto entries = static_cast<size_t>(maxfunction) + 1;
    calllist.assign(entries, -1);
    callkind.assign(entries, -1);
    callextfuncs.assign(entries, nullptr);
    for (CExtensionPackage* package : Extension_Main_packages) {
        if (package == nullptr || IsMakerPackage(package)) continue;
        if (GetFilePrePend() == nullptr) {
            Broken("GetFilePrePend() != NULL");
            return;
        }
        if (!PreparePackage(package)) return;
    }
}

int Extension_MaxFunction() { return maxfunction; }
int Extension_CallList(int id) { return InTables(id) ? calllist[static_cast<size_t>(id)] : -1; }
int Extension_CallKindOf(int id) { return InTables(id) ? callkind[static_cast<size_t>(id)] : -1; }

bool Extension_Initialize() { return RunAll(true); }
bool Extension_Finalize() { return RunAll(false); }

bool Extension_Call_DLL_Function(CInstance* self, CInstance* other, int id, int argc, RValue* args, RValue& result) {
    if (!InTables(id) || callkind[static_cast<size_t>(id)] != 0) return false;
    DLL_Call(self, other, calllist[static_cast<size_t>(id)], argc, args, result);
    return true;
}

int Extension_Function_GetId(const char* name) {
    for (CExtensionPackage* package : Extension_Main_packages)
        if (package != nullptr)
            if (const CExtensionFunction* function = package->FunctionFindName(name)) return function->id;
    const auto& functions = Functions();
    for (size_t i = 0; i < functions.size(); ++i)
        if (std::strcmp(functions[i].name, name) == 0) return static_cast<int>(i);
    return -1;
}

const char* Extension_Function_GetName(int id) {
    for (CExtensionPackage* package : Extension_Main_packages) {
        if (package == nullptr) continue;
        const CExtensionFunction* function = package->FunctionFindId(id);
        if (function != nullptr && function->name.has_value() && !function->name->empty()) return function->name->c_str();
    }
    const ExtensionFunction* function = Function(id);
    return function != nullptr ? function->name : nullptr;
}

int Extension_Function_GetArguments(int id) {
    int result = -100;
    for (CExtensionPackage* package : Extension_Main_packages) {
        if (package == nullptr) continue;
        const CExtensionFunction* function = package->FunctionFindId(id);
        if (function == nullptr) continue;
        if (function->argCount >= 0) return function->argCount;
        result = -1;
    }
    if (result != -100) return result;
    const ExtensionFunction* function = Function(id);
    return function != nullptr ? function->argc : -100;
}

int Extension_Function_GetCallKind(int id) {
    if (InTables(id) && callkind[static_cast<size_t>(id)] == 0) return EXTENSION_CALL_LIBRARY;
    return Function(id) != nullptr ? EXTENSION_CALL_EXTENSION : -1;
}

int Extension_Function_GetDllId(int id) { return Extension_CallList(id); }

void Ext_Call(CInstance* self, CInstance* other, int id, int argc, RValue* args, RValue& result) {
    if (Extension_Call_DLL_Function(self, other, id, argc, args, result)) return;
    if (const ExtensionFunction* function = Function(id)) function->handler(result, self, other, argc, args);
}

std::string CallExtensionFunction(const char* name, int count) {
    std::string selector = name != nullptr ? name : "";
    for (int i = 1; i < count; ++i) selector += ":Arg" + std::to_string(i);
    if (count >= 1) selector += ":";
    return selector;
}

int Extension_Function_Add(const char* name, int argc, TRoutine handler) {
    Functions().push_back({name, argc, handler});
    return static_cast<int>(Functions().size()) - 1;
}

void Extension_Free() {
    Functions().clear();
    Extension_Class_Free();
    maxfunction = 0;
    calllist.clear();
    callkind.clear();
    callextfuncs.clear();
}
