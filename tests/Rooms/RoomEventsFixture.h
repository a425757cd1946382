// Object types whose handlers log "<event> <instance id>", rooms built in
// memory, and the state the room and stage code shares, reset per test.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Files/Code/Code_Link.h"
#include "Files/Code/Code_Main.h"
#include "Files/Code/Kez.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Lists.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Event.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Main.h"
#include "Files/Run/Run_Room.h"
#include "Files/Runner/Runner_Form.h"

namespace rooms {

inline std::vector<std::string> g_log;
// Runs after a handler has logged, with the instance and the event.
inline std::function<void(CInstance*, int type, int number)> g_onEvent;

inline std::string EventName(int type, int number) {
    switch (type) {
    case EVENT_CREATE: return "Create";
    case EVENT_PRE_CREATE: return "PreCreate";
    case EVENT_STEP: return "Step" + std::to_string(number);
    case EVENT_ALARM: return "Alarm" + std::to_string(number);
    case EVENT_KEYBOARD: return "Key" + std::to_string(number);
    case EVENT_KEYPRESS: return "KeyPress" + std::to_string(number);
    case EVENT_KEYRELEASE: return "KeyRelease" + std::to_string(number);
    default: return std::to_string(type) + "." + std::to_string(number);
    }
}

inline void LogEvent(CInstance* self, CInstance*) {
    const int type = Current_Event_Type;
    const int number = Current_Event_Number;
    g_log.push_back(EventName(type, number) + " " + std::to_string(self->i_id));
    if (g_onEvent) g_onEvent(self, type, number);
}
inline void LogPreCreationCode(CInstance* self, CInstance*) { g_log.push_back("precode " + std::to_string(self->i_id)); }
inline void LogCreationCode(CInstance* self, CInstance*) { g_log.push_back("code " + std::to_string(self->i_id)); }
inline void LogRoomCode(CInstance*, CInstance*) { g_log.push_back("room code"); }

inline const kez::Registration g_eventRegistration{"kez_Object_obj_rooms_Log_0",
                                                   reinterpret_cast<void (*)()>(&LogEvent), nullptr};
inline const kez::Registration g_preCodeRegistration{"kez_RoomCC_rooms_PreCreate",
                                                     reinterpret_cast<void (*)()>(&LogPreCreationCode), nullptr};
inline const kez::Registration g_codeRegistration{"kez_RoomCC_rooms_Create",
                                                  reinterpret_cast<void (*)()>(&LogCreationCode), nullptr};
inline const kez::Registration g_roomCodeRegistration{"kez_RoomCC_rooms_Room",
                                                      reinterpret_cast<void (*)()>(&LogRoomCode), nullptr};

struct Handler {
    int type;
    int number;
};

class RoomEvents : public ::testing::Test {
protected:
    SLLVMVars m_vars{};
    std::vector<CCode*> m_codes;

    void SetUp() override {
        g_log.clear();
        g_onEvent = nullptr;
        kez::InitLinkRecord(&m_vars);
        ASSERT_TRUE(Code_Link_Join(&m_vars));
        Object_Init();
        Room_Init();
        New_Room = ROOM_NO_CHANGE;
        Current_Room = -1;
        g_DoneFirstRoomCreation = false;
        room_maxid = 100000;
    }

    void TearDown() override {
        g_onEvent = nullptr;
        New_Room = ROOM_NO_CHANGE;
        Room_Free();
        for (CInstance* instance : persinst) delete instance;
        persinst.clear();
        persinstlayernames.clear();
        FINALIZE_Object_Lists();
        FINALIZE_Object_Main();
        for (CCode* code : m_codes) delete code;
        Code_FreeEntries();
        g_DoneFirstRoomCreation = false;
        g_pLLVMVars = nullptr;
    }

    int CodeIndex(const char* name) const {
        for (uint32_t i = 0; i < m_vars.numCompiledFunctions; ++i)
            if (std::strcmp(m_vars.pCompiledFunctions[i].name, name) == 0) return static_cast<int>(i);
        ADD_FAILURE() << name << " is not in the code table";
        return -1;
    }

    // A code entry reference (entry + 1) as room records hold them.
    int32_t CodeRef(const char* name) { return Code_CreateEntry(CodeIndex(name), false) + 1; }

    // A type whose handlers all log; call BuildEventLists once all exist.
    int NewType(const std::vector<Handler>& handlers) {
        const int index = Object_Add();
        CObjectHox* type = Object_Data(index);
        for (const Handler& h : handlers) {
            auto* event = new CEvent();
            event->m_owner = index;
            m_codes.push_back(new CCode(CodeIndex("kez_Object_obj_rooms_Log_0"), false));
            event->m_code = m_codes.back();
            type->m_eventsMap->Insert(EventKey(h.type, h.number), event);
        }
        return index;
    }

    static void BuildEventLists() { Create_Object_Lists(); }

    static std::string Id(const CInstance* instance) { return std::to_string(instance->i_id); }
};

}  // namespace rooms
