// A fixture with its own variable tables: two instance built-ins ("x", and
// the read-only "id"), one global built-in ("score"), an instance name table
// of capacity 8 and a fresh global object. The process-wide tables of the
// other tests are put back afterwards.
#pragma once

#include <array>
#include <cstring>

#include "Files/Code/Code_String.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/Variable_Access.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Variable/Variable_BuiltIn.h"
#include "ObjectFixture.h"

class VariableFixture : public ObjectFixture {
protected:
    // What the "x" getter and setter saw last.
    static inline CInstance* s_lastSelf = nullptr;
    static inline double s_lastX = 0.0;
    static inline int s_getterCalls = 0;

    int m_x = -1;
    int m_id = -1;
    int m_score = -1;

    void SetUp() override {
        ObjectFixture::SetUp();
        SaveTables();
        INITIALIZE_Variable_BuiltIn();
        m_x = AddBuiltIn("x", GetX, SetX);
        m_id = AddBuiltIn("id", GetId, nullptr);
        g_nStartGlobalVariables = builtin_numb;
        m_score = AddBuiltIn("score", GetX, SetX);
        Code_Variable_Init(0, 8, 0);
        Code_Variable_CreateGlobal(0);
        g_fInstanceNotFound = false;
        s_lastSelf = nullptr;
        s_lastX = 0.0;
        s_getterCalls = 0;
    }

    void TearDown() override {
        ObjectFixture::TearDown();
        g_pGlobal = nullptr;
        g_fInstanceNotFound = false;
        FINALIZE_Variable_Main();
        FreeNames(g_VarNamesInstance.Items, g_VarNamesInstance.Count);
        FreeNames(g_VarNamesGlobal.Items, g_VarNamesGlobal.Count);
        FreeNames(VarNames, VarNumb);
        Code_Variable_Init(0, 0, 0);
        Code_Variable_Create_Legacy(0);
        delete g_instanceVarLookup;
        RestoreTables();
    }

    static int AddBuiltIn(const char* name, PFUNCGETVAR getter, PFUNCSETVAR setter) {
        Variable_BuiltIn_Add(name, getter, setter, true);
        return Variable_BuiltIn_Find(name);
    }

    static int Slot(const char* name) { return Code_Variable_FindAlloc_Slot_From_Name(nullptr, name); }

    // "x" reads 0.5 more than the instance id.
    static bool GetX(CInstance* self, int, RValue* out) {
        ++s_getterCalls;
        *out = Number(self != nullptr ? self->i_id + 0.5 : -1.0);
        return true;
    }
    static bool SetX(CInstance* self, int, RValue* value) {
        s_lastSelf = self;
        s_lastX = value->val;
        return true;
    }
    static bool GetId(CInstance* self, int, RValue* out) {
        *out = Number(self->i_id);
        return true;
    }

private:
    // The tables keep their names for the whole run; the test's go with it.
    static void FreeNames(char** names, int count) {
        for (int i = 0; i < count; ++i) ZubStrFree(names[i]);
    }

    struct SavedTables {
        std::array<RVariableRoutine, MAX_BUILTIN_VARIABLES> builtIns;
        int builtInCount;
        int startGlobal;
        CHashMap<const char*, int, 3>* builtInLookup;
        cARRAY_OF_POINTERS instanceNames;
        cARRAY_OF_POINTERS globalNames;
        CHashMap<const char*, int, 3>* nameLookup;
        char** legacyNames;
        int legacyCount;
        ZubObjectBase* global;
    };
    SavedTables m_saved{};

    void SaveTables() {
        std::memcpy(m_saved.builtIns.data(), builtin_variables, sizeof builtin_variables);
        m_saved.builtInCount = builtin_numb;
        m_saved.startGlobal = g_nStartGlobalVariables;
        m_saved.builtInLookup = g_builtinVarLookup;
        m_saved.instanceNames = g_VarNamesInstance;
        m_saved.globalNames = g_VarNamesGlobal;
        m_saved.nameLookup = g_instanceVarLookup;
        m_saved.legacyNames = VarNames;
        m_saved.legacyCount = VarNumb;
        m_saved.global = g_pGlobal;
        std::memset(builtin_variables, 0, sizeof builtin_variables);
        builtin_numb = 0;
        g_builtinVarLookup = nullptr;
        g_VarNamesInstance = {};
        g_VarNamesGlobal = {};
        g_instanceVarLookup = nullptr;
        VarNames = nullptr;
        VarNumb = 0;
        g_pGlobal = nullptr;
    }

    void RestoreTables() {
        std::memcpy(builtin_variables, m_saved.builtIns.data(), sizeof builtin_variables);
        builtin_numb = m_saved.builtInCount;
        g_nStartGlobalVariables = m_saved.startGlobal;
        g_builtinVarLookup = m_saved.builtInLookup;
        g_VarNamesInstance = m_saved.instanceNames;
        g_VarNamesGlobal = m_saved.globalNames;
        g_instanceVarLookup = m_saved.nameLookup;
        VarNames = m_saved.legacyNames;
        VarNumb = m_saved.legacyCount;
        g_pGlobal = m_saved.global;
    }
};
