#include "KezTest.h"

#include <cstring>
#include <functional>

#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Main.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/VM_ContextStack.h"
#include "Files/Extension/Extension_Main.h"
#include "Files/Room/Room_Main.h"
#include "Files/Script/Script_Main.h"
#include "Files/Variable/Variable_BuiltIn.h"

int InitLLVM(SLLVMVars* vars) { return kez::InitLinkRecord(vars); }

namespace kez_test {

RecordedCall g_lastCall;
std::vector<int> g_extensionCalls;
std::map<CInstance*, double> g_x;

namespace {

SLLVMVars g_vars;

void SetNumber(RValue& result, double number) {
    result.val = number;
    result.kind = VALUE_REAL;
}

void F_StringLength(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetNumber(result, static_cast<double>(std::strlen(ZubGetString(args, 0))));
}

void F_ShowWarning(RValue&, CInstance*, CInstance*, int, RValue* args) { ZubWarning("%s", ZubGetString(args, 0)); }

void F_RecordCall(RValue& result, CInstance* self, CInstance* other, int argc, RValue*) {
    g_lastCall = {self, other, argc, GetFunctionName(g_pFunction), result.Kind()};
    SetNumber(result, argc);
}

// Fails like engine code that was interrupted with objects still pushed.
void F_PushAndFail(RValue&, CInstance*, CInstance*, int, RValue* args) {
    for (int i = 0; i < 3; ++i) PushContextStack(g_pGlobal);
    ZubError("%s", ZubGetString(args, 0));
}

void F_ReturnThree(RValue& result, CInstance*, CInstance*, int, RValue*) { SetNumber(result, 3); }

void F_Extension(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    g_extensionCalls.push_back(argc > 0 ? static_cast<int>(args[0].val) : -1);
    SetNumber(result, 500);
}

void RegisterBuiltins() {
    FINALIZE_Code_Function();
    Function_Add("string_length", F_StringLength, 1, true);
    Function_Add("show_warning", F_ShowWarning, 1, false);
    Function_Add("record_call", F_RecordCall, -1, false);
    Function_Add("push_and_fail", F_PushAndFail, 1, false);
    Function_Add("return_three", F_ReturnThree, 0, false);
    Function_Add("script_execute", F_ScriptExecute, -1, false);
    Function_Add("exception_unhandled_handler", F_ExceptionUnhandledHandler, 1, false);
    Extension_Free();
    Extension_Function_Add("ext_zero", -1, F_Extension);
    Extension_Function_Add("ext_one", -1, F_Extension);
}

bool GetX(CInstance* self, int, RValue* out) {
    SetNumber(*out, g_x[self]);
    return true;
}

bool SetX(CInstance* self, int, RValue* value) {
    g_x[self] = REAL_RValue_Ex(value);
    return true;
}

// Built-in variables are registered before the join names them.
void RegisterBuiltinVariables() {
    INITIALIZE_Variable_BuiltIn();
    Variable_BuiltIn_Add("x", GetX, SetX, true);
    g_nStartGlobalVariables = builtin_numb;
}

void LoadScripts(const SLLVMVars& vars) {
    Script_Free();
    for (uint32_t i = 0; i < vars.numCompiledFunctions; ++i) {
        CompiledFunctionEntry& entry = vars.pCompiledFunctions[i];
        if (std::strncmp(entry.name, "kez_Script_", 11) == 0) Script_Add(entry.name, &entry);
    }
}

void ResetState() {
    g_fSuppressErrors = 0;
    Code_Error_Occured = 0;
    aborterror = 0;
    New_Room = -1;
    option_displayerrors = 1;
    g_fJSONErrors = false;
    g_ForceErrorOnWarning = 0;
    SetContextStackSize(0);
    g_lastCall = {};
    g_extensionCalls.clear();
    g_x.clear();
    RValue none;
    none.v64 = 0;
    none.flags = 0;
    none.kind = VALUE_UNDEFINED;
    COPY_RValue(&g_unhandledException, &none);
}

}  // namespace

SLLVMVars& LoadGame() {
    ResetState();
    RegisterBuiltins();
    RegisterBuiltinVariables();
    InitLLVM(&g_vars);
    LoadScripts(g_vars);
    EXPECT_TRUE(Code_Link_Join(&g_vars));
    Code_Variable_CreateGlobal(g_vars.numGlobalVariables);
    return g_vars;
}

int BuiltinIndex(const char* name) {
    int index = -1;
    Code_Function_Find(name, &index);
    return index;
}

int ScriptIndex(const char* compiledName) { return CALLABLE_SCRIPT_BASE + Script_Find(compiledName); }

ZubRValue Str(const char* text) {
    ZubRValue value;
    ZubCreateString(&value, text);
    return value;
}

std::string Text(const RValue& value) {
    return value.Kind() == VALUE_STRING && value.pRefString->get() != nullptr ? value.pRefString->get() : "";
}

std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const ZubErrorException& e) {
        return e.what();
    }
    return "";
}

}  // namespace kez_test
