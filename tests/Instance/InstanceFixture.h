// A current room with object types and created instances that are all
// destroyed afterwards, and the step's lists and hooks reset.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Files/Code/Code_Error.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Handle_Collision.h"

class InstanceFixture : public ::testing::Test {
protected:
    CRoom m_room;

    void SetUp() override {
        Run_Room = &m_room;
        ResetStep();
    }

    void TearDown() override {
        for (auto it = m_instances.rbegin(); it != m_instances.rend(); ++it) delete *it;
        for (int type : m_types) Object_Delete(type);
        Run_Room = nullptr;
        ResetStep();
    }

    static void ResetStep() {
        ClearInstanceChangeArray();
        g_InstanceActivateDeactive.clear();
        g_ActiveListDirty = false;
        g_DeactiveListDirty = false;
        g_fast_collision_add_all_objects = false;
        CleanCollisions();
    }

    // A new type; the parent must have been made before.
    CObjectHox* NewType(const char* name, int parent = -1) {
        const int index = Object_Add();
        m_types.push_back(index);
        CObjectHox* type = Object_Data(index);
        type->SetName(name);
        type->m_parentObjectIndex = parent;
        type->m_pParent = Object_Data(parent);
        return type;
    }

    // An instance as the room makes it: in the id map, the room's active
    // list and its type's lists, with its creation run.
    CInstance* Create(const CObjectHox* type, int id, float x = 0.0f, float y = 0.0f) {
        CInstance* instance = CInstance::Alloc(x, y, id, type != nullptr ? type->m_index : -1, true);
        instance->SetID(id, true);
        instance->i_flags |= INSTANCE_CREATED;
        m_room.m_Active.Append(instance);
        m_instances.push_back(instance);
        return instance;
    }

    // Forgets an instance the test destroyed itself.
    void Forget(CInstance* instance) { std::erase(m_instances, instance); }

    static std::string ErrorOf(const std::function<void()>& action) {
        try {
            action();
        } catch (const ZubErrorException& e) {
            return e.what();
        }
        return "";
    }

    static std::vector<CInstance*> Listed(const SLinkedList<CInstance>& list) {
        std::vector<CInstance*> instances;
        for (const auto* node = list.m_pFirst; node != nullptr; node = node->m_pNext) instances.push_back(node->m_pObj);
        return instances;
    }

    std::vector<CInstance*> m_instances;
    std::vector<int> m_types;
};
