#include "Files/Extension/Extension_DLL.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_String.h"
#include "Files/Run/Run_Async.h"
#include "Files/Runner/Runner_Main.h"
#include "Files/Support/DS_Native.h"
#include "Platform/Console.h"
#include "Platform/Platform_Paths.h"

namespace {

std::vector<std::unique_ptr<DLL_RFunction>> function_loaded;
std::string DLL_LastDiagText;

using BuiltinSignature = void (*)(RValue&, CInstance*, CInstance*, int, RValue*);

bool IsPlainFileName(const char* name) {
    return name != nullptr && name[0] != '\0' && std::strchr(name, '/') == nullptr && std::strcmp(name, ".") != 0 &&
           std::strcmp(name, "..") != 0;
}

void* DLL_Load(const std::string& path) {
    void* library = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr) {
        const char* error = dlerror();
        DLL_LastDiagText = error != nullptr ? error : "";
    }
    return library;
}

// A loaded library whose full path is `path`, or null.
void* LoadedLibrary(const std::string& path) {
    for (const auto& record : function_loaded)
        if (record->library != nullptr && record->libraryName == path) return record->library;
    return nullptr;
}

void* LoadPath(const std::string& path) {
    if (path.empty()) return nullptr;
    if (void* library = LoadedLibrary(path)) return library;
    return DLL_Load(path);
}

void* CommonLoadModule(const char* name, std::string* firstPath) {
    *firstPath = DLL_GetFullPath(name);
    if (!IsPlainFileName(name)) DLL_LastDiagText = "not a plain file name in the install folder";
    if (void* library = LoadPath(*firstPath)) return library;
    const char* dot = std::strrchr(name, '.');
    if (dot == nullptr) return nullptr;
    const std::string stem(name, dot);
    for (const char* pattern : {"%s.so", "lib%s.so"}) {
        char fallback[1024];
        std::snprintf(fallback, sizeof fallback, pattern, stem.c_str());
        if (void* library = LoadPath(DLL_GetFullPath(fallback))) return library;
    }
    return nullptr;
}

// ---------------------------------------------------------------- call shapes

// Calls fn with the first argc arguments, each a text or a number by its
// flag: every mix of up to four parameters.
template <typename R, typename... Done>
R CallMixed(void* fn, int argc, const int32_t* isText, const double* numbers, const char* const* texts,
            Done... done) {
    constexpr int i = sizeof...(Done);
    if constexpr (i == kDllMaxTextArgs) {
        return reinterpret_cast<R (*)(Done...)>(fn)(done...);
    } else {
        if (i >= argc) return reinterpret_cast<R (*)(Done...)>(fn)(done...);
        if (isText[i] != 0) return CallMixed<R>(fn, argc, isText, numbers, texts, done..., texts[i]);
        return CallMixed<R>(fn, argc, isText, numbers, texts, done..., numbers[i]);
    }
}

template <size_t>
using Real = double;

// Calls fn with N doubles.
template <typename R, size_t... I>
R CallReals(void* fn, const double* numbers, std::index_sequence<I...>) {
    return reinterpret_cast<R (*)(Real<I>...)>(fn)(numbers[I]...);
}

template <typename R, size_t N = kDllMaxArgs>
R CallRealCount(void* fn, int argc, const double* numbers) {
    if constexpr (N <= kDllMaxTextArgs) {
        return R{};
    } else {
        if (argc == static_cast<int>(N)) return CallReals<R>(fn, numbers, std::make_index_sequence<N>{});
        return CallRealCount<R, N - 1>(fn, argc, numbers);
    }
}

template <typename R>
R CallShape(const DLL_RFunction& record, const double* numbers, const char* const* texts) {
    if (record.argCount <= kDllMaxTextArgs)
        return CallMixed<R>(record.function, record.argCount, record.argTypes, numbers, texts);
    return CallRealCount<R>(record.function, record.argCount, numbers);
}

bool IsNumberKind(uint32_t kind) {
    return kind == VALUE_REAL || kind == VALUE_INT32 || kind == VALUE_INT64 || kind == VALUE_BOOL ||
           kind == VALUE_REF;
}

void SetReal(RValue& result, double value) {
    FREE_RValue(&result);
    result.val = value;
    result.flags = 0;
    result.kind = VALUE_REAL;
}

void CallNative(const DLL_RFunction& record, int argc, RValue* args, RValue& result) {
    double numbers[kDllMaxArgs + 1] = {};
    const char* texts[kDllMaxArgs + 1] = {};
    for (int i = 0; i < argc && i < kDllMaxArgs; ++i) {
        const uint32_t kind = args[i].Kind();
        if (kind == VALUE_REAL)
            numbers[i] = args[i].val;
        else if (IsNumberKind(kind))
            numbers[i] = ZubGetReal(args, i);
        if (kind == VALUE_STRING) texts[i] = args[i].pRefString != nullptr ? args[i].pRefString->get() : nullptr;
        if (kind == VALUE_PTR) texts[i] = static_cast<const char*>(args[i].ptr);
    }
    if (ExtDisabled) return;
    if (record.resultIsText != 0) {
        const char* text = CallShape<const char*>(record, numbers, texts);
        ZubCreateString(&result, text != nullptr ? text : "");
    } else {
        SetReal(result, CallShape<double>(record, numbers, texts));
    }
}

}  // namespace

std::string DLL_GetFullPath(const char* name) {
    if (!IsPlainFileName(name)) return {};
    const std::filesystem::path exe(GetExeName());
    return (exe.parent_path() / name).string();
}

void* DLL_TryLoadModule(const char* name, std::string* path) {
    void* library = CommonLoadModule(name, path);
    if (library == nullptr)
        dbg_csol.Output("dlopen(%s) failed with error: \"%s\"\n", path->empty() ? (name != nullptr ? name : "") : path->c_str(),
                        DLL_LastDiagText.c_str());
    return library;
}

void* DLL_GetFunctionAddress(void* library, const char* symbol, int32_t* callType) {
    if (void* address = dlsym(library, symbol)) return address;
    char mangled[600];
    std::snprintf(mangled, sizeof mangled, "_Z%zu%.511sR6RValueP9CInstanceS2_iPS_", std::strlen(symbol), symbol);
    void* address = dlsym(library, mangled);
    if (address != nullptr) *callType = DLL_CALL_BUILTIN;
    return address;
}

namespace {

int FindRecord(const char* libraryName, const char* symbol) {
    for (size_t i = 0; i < function_loaded.size(); ++i)
        if (function_loaded[i]->libraryName == libraryName && function_loaded[i]->symbolName == symbol)
            return static_cast<int>(i);
    return -1;
}

bool WithinLimits(const char* symbol, int32_t argCount, const int32_t* stringFlags) {
    if (argCount > kDllMaxArgs) {
        dbg_csol.Output("ERROR :: Extension function %s has too many parameters (limit 16) - has %d\n", symbol, argCount);
        return false;
    }
    if (argCount > kDllMaxTextArgs && stringFlags != nullptr) {
        for (int i = 0; i < argCount; ++i) {
            if (stringFlags[i] == 0) continue;
            dbg_csol.Output("ERROR :: Extension function %s has more than 4 parameters and they are not all numbers\n",
                            symbol);
            return false;
        }
    }
    return true;
}

void NotFound(const char* symbol, const char* libraryName, int32_t argCount, const int32_t* stringFlags) {
    std::string kinds;
    for (int i = 0; i < argCount && i < kDllMaxArgs; ++i) kinds += (i > 0 ? ", " : "") + std::to_string(stringFlags[i]);
    dbg_csol.Output("Could not find function \"%s\" in \"%s\" with argument types [%s].\n", symbol, libraryName,
                    kinds.c_str());
}

// Hands a RegisterCallbacks function the four runner entry points.
void RegisterCallbacks(void* function) {
    using AddNumber = bool (*)(int32_t, const char*, double);
    using AddText = bool (*)(int32_t, const char*, const char*);
    const AddNumber addNumber = F_DsMapAdd_Internal;
    const AddText addText = F_DsMapAdd_Internal;
    using Register = void (*)(void*, void*, void*, void*);
    reinterpret_cast<Register>(function)(reinterpret_cast<void*>(CreateAsynEventWithDSMap),
                                         reinterpret_cast<void*>(CreateDsMap), reinterpret_cast<void*>(addNumber),
                                         reinterpret_cast<void*>(addText));
}

}  // namespace

int DLL_Define(void* library, const char* libraryName, const char* symbol, int32_t callType, int32_t argCount,
               const int32_t* stringFlags, bool resultIsText) {
    if (library == nullptr || symbol == nullptr) return -1;
    int index = FindRecord(libraryName, symbol);
    if (index < 0) {
        void* address = DLL_GetFunctionAddress(library, symbol, &callType);
        if (callType != DLL_CALL_BUILTIN && !WithinLimits(symbol, argCount, stringFlags)) return -1;
        if (address == nullptr) {
            if (stringFlags != nullptr) NotFound(symbol, libraryName, argCount, stringFlags);
            return -1;
        }
        auto record = std::make_unique<DLL_RFunction>();
        record->libraryName = libraryName;
        record->library = library;
        record->symbolName = symbol;
        record->function = address;
        record->callType = callType;
        function_loaded.push_back(std::move(record));
        index = static_cast<int>(function_loaded.size()) - 1;
    }
    DLL_RFunction& record = *function_loaded[static_cast<size_t>(index)];
    record.argCount = argCount;
    for (int i = 0; i < kDllMaxArgs; ++i) record.argTypes[i] = stringFlags != nullptr && i < argCount ? stringFlags[i] : 0;
    record.resultIsText = resultIsText ? 1 : 0;
    if (std::strstr(symbol, "RegisterCallbacks") != nullptr && record.callType != DLL_CALL_BUILTIN)
        RegisterCallbacks(record.function);
    return index;
}

int DLL_Define(const char* libraryName, const char* symbol, int32_t callType, int32_t argCount,
               const int32_t* stringFlags, bool resultIsText) {
    std::string path;
    void* library = DLL_TryLoadModule(libraryName, &path);
    return DLL_Define(library, libraryName, symbol, callType, argCount, stringFlags, resultIsText);
}

DLL_RFunction* DLL_GetFunc(int index) {
    return index >= 0 && index < static_cast<int>(function_loaded.size()) ? function_loaded[static_cast<size_t>(index)].get()
                                                                          : nullptr;
}

void DLL_Call(CInstance* self, CInstance* other, int index, int argc, RValue* args, RValue& result) {
    SetReal(result, 0.0);
    const DLL_RFunction* record = DLL_GetFunc(index);
    if (record == nullptr || record->library == nullptr || record->function == nullptr) return;
    if (record->callType == DLL_CALL_BUILTIN) {
        reinterpret_cast<BuiltinSignature>(record->function)(result, self, other, argc, args);
        return;
    }
    if (argc != record->argCount) return;
    CallNative(*record, argc, args, result);
}

void DLL_Free(const char* name) {
    const std::string path = DLL_GetFullPath(name);
    if (path.empty()) return;
    void* library = LoadedLibrary(path);
    if (library == nullptr) return;
    dlclose(library);
    for (const auto& record : function_loaded)
        if (record->library == library) record->library = nullptr;
}

void DLL_Free_All() {
    std::vector<void*> closed;
    for (const auto& record : function_loaded) {
        if (record->library == nullptr) continue;
        if (std::find(closed.begin(), closed.end(), record->library) == closed.end()) {
            closed.push_back(record->library);
            dlclose(record->library);
        }
    }
    function_loaded.clear();
}
