// A world for method values and constructors: variable tables and a global
// object, two built-ins, two extension functions and a script table of
// compiled functions that record how they were called.
#pragma once

#include <string>
#include <vector>

#include "Files/Code/Code_Method.h"
#include "Files/Code/Javascript_Objects.h"
#include "Files/Code/VM_Exec.h"
#include "Files/Code/VM_Static.h"
#include "Files/Extension/Extension_Main.h"
#include "Files/Script/Script_Main.h"
#include "VariableFixture.h"

// What the last recording function saw.
struct MethodCallRecord {
    CInstance* self = nullptr;
    CInstance* other = nullptr;
    std::vector<double> args;
};

class MethodFixture : public VariableFixture {
protected:
    static inline MethodCallRecord s_call;

    void SetUp() override {
        VariableFixture::SetUp();
        s_call = {};
        FINALIZE_Code_Function();
        Function_Add("record_builtin", RecordBuiltin, -1, false);
        Function_Add("return_three", ReturnThree, 0, false);
        Extension_Free();
        Extension_Function_Add("ext_zero", -1, RecordBuiltin);
        Extension_Function_Add("ext_one", -1, RecordBuiltin);
        Script_Free();
        Script_Prepare();
        m_record = AddScript("kez_Script_scr_record", RecordScript);
    }

    void TearDown() override {
        g_fSuppressErrors = 0;
        g_ZubCConstructorCalledFromNew = 0;
        Script_Free();
        Extension_Free();
        FINALIZE_Code_Function();
        VariableFixture::TearDown();
        JS_ForgetStandardObjects();
    }

    // Appends a compiled script; answers its callable index.
    int AddScript(const char* name, PFUNC_KEZ function, bool constructor = false) {
        m_entries.push_back(new CompiledFunctionEntry{name, reinterpret_cast<void (*)()>(function), nullptr});
        const int position = Script_Add(name, m_entries.back());
        if (constructor) Script_Data(position)->m_flags |= SCRIPT_FLAG_CONSTRUCTOR;
        return CALLABLE_SCRIPT_BASE + position;
    }

    ~MethodFixture() override {
        for (CompiledFunctionEntry* entry : m_entries) delete entry;
    }

    static void RecordBuiltin(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
        s_call = {self, other, {}};
        for (int i = 0; i < argc; ++i) s_call.args.push_back(args[i].val);
        result = Number(argc);
    }

    static void ReturnThree(RValue& result, CInstance*, CInstance*, int, RValue*) { result = Number(3); }

    static ZubRValue* RecordScript(CInstance* self, CInstance* other, ZubRValue& result, int argc, ZubRValue** args) {
        s_call = {self, other, {}};
        for (int i = 0; i < argc; ++i) s_call.args.push_back(args[i]->val);
        result = argc;
        return &result;
    }

    static RValue ObjectValue(ZubObjectBase* object) {
        RValue v{};
        v.pObj = object;
        v.kind = VALUE_OBJECT;
        return v;
    }

    // method(context, function).
    static ZubRValue Method(const RValue& context, const RValue& function) {
        RValue args[2] = {context, function};
        ZubRValue result;
        result.kind = VALUE_UNDEFINED;
        F_Method(result, nullptr, nullptr, 2, args);
        return result;
    }

    static CScriptRef* AsMethod(const RValue& value) {
        return value.Kind() == VALUE_OBJECT && value.pObj != nullptr && value.pObj->m_kind == OBJECT_KIND_SCRIPTREF
                   ? static_cast<CScriptRef*>(value.pObj)
                   : nullptr;
    }

    // The message of the engine error the action raises, "" when none.
    template <typename F>
    static std::string ErrorOf(F action) {
        try {
            action();
        } catch (const ZubErrorException& e) {
            return e.what();
        }
        return "";
    }

    int m_record = -1;

private:
    std::vector<CompiledFunctionEntry*> m_entries;
};
