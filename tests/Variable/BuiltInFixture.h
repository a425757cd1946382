// The full built-in table over a room whose instances come from object types
// with compiled event handlers.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Link.h"
#include "Files/Code/Code_Main.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/Kez.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Room/Room_Layers.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Event.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Handle_Collision.h"
#include "Files/Run/Run_Main.h"
#include "Files/Script/Script_Main.h"
#include "Files/Variable/Variable_BuiltIn.h"

class BuiltIns : public ::testing::Test {
protected:
    CRoom m_room;
    SLLVMVars m_vars{};

    void SetUp() override {
        INITIALIZE_Variable_BuiltIn();
        InitLocalVariables();
        InitGlobalVariables();
        Object_Init();
        InitLLVM(&m_vars);
        ASSERT_TRUE(Code_Link_Join(&m_vars));
        Code_Variable_CreateGlobal(m_vars.numGlobalVariables);
        Run_Room = &m_room;
        New_Room = -1;
        g_fSuppressErrors = 0;
        Code_Error_Occured = 0;
        g_fast_collision_add_all_objects = false;
    }

    void TearDown() override {
        for (auto it = m_instances.rbegin(); it != m_instances.rend(); ++it) delete *it;
        FINALIZE_Object_Main();
        for (CCode* code : m_codes) delete code;
        Script_Free();
        Run_Room = nullptr;
        FINALIZE_Variable_Main();
    }

    struct Handler {
        int type;
        int number;
        const char* suffix;  // of the compiled name: kez_Object_<type name>_<suffix>
    };

    int NewType(const char* name, const std::vector<Handler>& handlers) {
        const int index = Object_Add();
        CObjectHox* type = Object_Data(index);
        type->SetName(name);
        for (const Handler& h : handlers) {
            auto* event = new CEvent();
            event->m_owner = index;
            m_codes.push_back(new CCode(CodeIndex(("kez_Object_" + std::string(name) + "_" + h.suffix).c_str()), false));
            event->m_code = m_codes.back();
            type->m_eventsMap->Insert(EventKey(h.type, h.number), event);
        }
        type->CopyParentEvents();
        return index;
    }

    CInstance* Create(int type = -1) {
        const int id = 100001 + static_cast<int>(m_instances.size());
        CInstance* instance = CInstance::Alloc(0.0f, 0.0f, id, type, true);
        instance->SetID(id, true);
        instance->i_flags |= INSTANCE_CREATED;
        m_room.m_Active.Append(instance);
        m_instances.push_back(instance);
        return instance;
    }

    static RVariableRoutine& Routine(const char* name) {
        const int id = Variable_BuiltIn_Find(name);
        EXPECT_GE(id, 0) << name;
        return builtin_variables[id];
    }

    static bool Set(const char* name, double value, CInstance* self = nullptr, int index = ARRAY_INDEX_NO_INDEX) {
        RValue v{};
        v.val = value;
        v.kind = VALUE_REAL;
        return Routine(name).f_set(self, index, &v);
    }

    static RValue Get(const char* name, CInstance* self = nullptr, int index = ARRAY_INDEX_NO_INDEX) {
        RValue out{};
        out.kind = VALUE_UNDEFINED;
        Routine(name).f_get(self, index, &out);
        return out;
    }

    static double GetReal(const char* name, CInstance* self = nullptr, int index = ARRAY_INDEX_NO_INDEX) {
        RValue out = Get(name, self, index);
        EXPECT_EQ(out.Kind(), VALUE_REAL) << name;
        return out.val;
    }

    static std::string ErrorOf(const std::function<void()>& action) {
        try {
            action();
        } catch (const ZubErrorException& e) {
            return e.what();
        }
        return "";
    }

private:
    std::vector<CInstance*> m_instances;
    std::vector<CCode*> m_codes;

    int CodeIndex(const char* name) const {
        for (uint32_t i = 0; i < m_vars.numCompiledFunctions; ++i)
            if (std::strcmp(m_vars.pCompiledFunctions[i].name, name) == 0) return static_cast<int>(i);
        ADD_FAILURE() << name << " is not in the code table";
        return -1;
    }
};
