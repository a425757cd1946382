#include "Files/Room/Event.h"

#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Main.h"
#include "Files/Code/ZubRValue.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Main.h"
#include "Files/Room/Wad.h"
#include "Files/Run/Run_Main.h"
#include "Files/Runner/Runner_Form.h"
#include "Files/Script/Script_Main.h"
#include "Files/TimeLine/TimeLine_Main.h"

namespace {

constexpr uint64_t EVENT_RECORD_SIZE = 8;      // action count, first action
constexpr uint64_t ACTION_CODE_INDEX_AT = 32;

// Instances on UI layers live in collision domain 1.
constexpr uint32_t INSTANCE_ON_UI_LAYER = INSTANCE_COLLISION_SPACE1;
constexpr uint32_t INSTANCE_NOT_LIVE = INSTANCE_MARKED | INSTANCE_DEACTIVATED | INSTANCE_PROVISIONALLY_DEAD;

// Event types persistent instances still receive while a room change is
// pending.
constexpr uint32_t EVENTS_KEPT_DURING_ROOM_CHANGE = (1u << EVENT_CREATE) | (1u << EVENT_DESTROY) |
                                                    (1u << EVENT_ALARM) | (1u << EVENT_OTHER) |
                                                    (1u << EVENT_PRE_CREATE);

int g_eventNesting = 0;

// Restores the nesting depth however the dispatch ends.
class NestingLevel {
public:
    NestingLevel() : m_depth(g_eventNesting++) {}
    ~NestingLevel() { --g_eventNesting; }
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;

    bool TooDeep() const { return m_depth >= MAX_EVENT_NESTING; }

private:
    int m_depth;
};

// Sets the dispatch context for a handler and restores it however the
// handler ends.
class DispatchContext {
public:
    DispatchContext(int object, int type, int number)
        : m_object(Current_Object), m_type(Current_Event_Type), m_number(Current_Event_Number) {
        Current_Object = object;
        Current_Event_Type = type;
        Current_Event_Number = number;
    }
    ~DispatchContext() {
        Current_Object = m_object;
        Current_Event_Type = m_type;
        Current_Event_Number = m_number;
    }
    DispatchContext(const DispatchContext&) = delete;
    DispatchContext& operator=(const DispatchContext&) = delete;

private:
    int m_object;
    int m_type;
    int m_number;
};

// Clears Argument_Relative for the time of a handler.
class ArgumentRelativeCleared {
public:
    ArgumentRelativeCleared() : m_saved(Code_Main_GET_Argument_Relative()) { Code_Main_SET_Argument_Relative(0); }
    ~ArgumentRelativeCleared() { Code_Main_SET_Argument_Relative(m_saved ? 1 : 0); }
    ArgumentRelativeCleared(const ArgumentRelativeCleared&) = delete;
    ArgumentRelativeCleared& operator=(const ArgumentRelativeCleared&) = delete;

private:
    bool m_saved;
};

bool RoomChangePending() { return New_Room != -1; }

bool OnUILayer(const CInstance& instance) { return (instance.i_flags & INSTANCE_ON_UI_LAYER) != 0; }

bool IsPersistent(const CInstance& instance) { return (instance.i_flags & INSTANCE_PERSISTENT) != 0; }

bool KeptDuringRoomChange(int type) {
    return type >= 0 && type <= MAX_EVENT_TYPE && ((EVENTS_KEPT_DURING_ROOM_CHANGE >> type) & 1) != 0;
}

bool CleanUpAllowed(const CInstance& instance) {
    return Code_Error_Occured == 0 && (instance.i_flags & INSTANCE_CREATED) != 0;
}

// False, after the script error, for a script object that is not an
// instance: its fields are not an instance's.
bool IsInstance(const CInstance& self) {
    if (self.m_kind == OBJECT_KIND_CINSTANCE) return true;
    ZubErrorC("Attempt to dispatch event on non-instance object");
    return false;
}

// The rules of a single dispatch.
bool MayReceive(const CInstance& self, int type, bool force) {
    if (Run_Room == nullptr) return false;
    if (type == EVENT_CLEANUP) return CleanUpAllowed(self);
    if (OnUILayer(self) || force || !RoomChangePending()) return true;
    return (IsPersistent(self) || Run_Room->m_persistent) && KeptDuringRoomChange(type);
}

// The rules of a dispatch to the whole room.
bool RoomInstanceReceives(const CInstance& instance, int type) {
    if (KeptDuringRoomChange(type))
        return OnUILayer(instance) || IsPersistent(instance) || !RoomChangePending() || Run_Room->m_persistent;
    if (type == EVENT_CLEANUP) return CleanUpAllowed(instance);
    return OnUILayer(instance) || !RoomChangePending();
}

void RunScriptMoment(CInstance* self, CInstance* other, TimeLineEntry entry) {
    int script = static_cast<int>(entry >> 1);
    if (script < CALLABLE_SCRIPT_BASE) script += CALLABLE_SCRIPT_BASE;
    ZubRValue result;
    Script_Perform(script, self, other, 0, &result, nullptr);
}

}  // namespace

bool CEvent::LoadFromChunk(const WadView& file, uint64_t offset) {
    if (!file.Holds(offset, EVENT_RECORD_SIZE)) return false;
    const uint32_t action = file.U32(offset + 4);
    if (action == 0) return true;
    if (!file.Holds(action + ACTION_CODE_INDEX_AT, 4)) return false;
    const int32_t codeIndex = file.I32(action + ACTION_CODE_INDEX_AT);
    if (codeIndex != -1 && (g_fCompiledToVM || g_fZubC)) m_code = new CCode(codeIndex, false);
    return true;
}

void CEvent::Execute(CInstance* self, CInstance* other) {
    if (m_code == nullptr) return;
    ArgumentRelativeCleared relative;
    ZubRValue result;
    Code_Execute(self, other, m_code, &result, true);
}

CEvent* Find_Event(int objectIndex, int type, int number, int& owner) {
    owner = objectIndex;
    const CObjectHox* object = Object_Data(objectIndex);
    if (object == nullptr) return nullptr;
    CEvent* event = object->GetEventRecursive(type, number);
    if (event != nullptr) owner = event->m_owner;
    return event;
}

void Perform_Event_Object_ASync(CInstance* self, CInstance* other, int objectIndex, int type, int number) {
    int owner;
    CEvent* event = Find_Event(objectIndex, type, number, owner);
    if (event == nullptr) return;
    NestingLevel nesting;
    if (nesting.TooDeep()) {
        ZubErrorC("PerformEvent recursion depth failure - check for infinite loops, check objects for parenting");
        return;
    }
    DispatchContext context(owner, type, number);
    event->Execute(self, other);
}

bool Perform_Event_Object(CInstance* self, CInstance* other, int objectIndex, int type, int number, bool force) {
    if (!IsInstance(*self) || !MayReceive(*self, type, force)) return false;
    Perform_Event_Object_ASync(self, other, objectIndex, type, number);
    return true;
}

bool Perform_Event(CInstance* self, CInstance* other, int type, int number) {
    if (self == nullptr) return false;
    try {
        return Perform_Event_Object(self, other, self->i_objindex, type, number, false);
    } catch (const ZubKezException& e) {
        ZubCatchKezException(e);
    }
}

void Perform_Event_All(int type, int number) {
    if (Run_Room == nullptr || RoomChangePending()) return;
    CInstance* instance = Run_Room->m_Active.m_pFirst;
    while (instance != nullptr && Run_Room != nullptr) {
        if ((instance->i_flags & INSTANCE_NOT_LIVE) == 0 && IsInstance(*instance) &&
            RoomInstanceReceives(*instance, type))
            Perform_Event_Object_ASync(instance, instance, instance->i_objindex, type, number);
        instance = instance->i_roomnext;
    }
}

void Perform_Event_TimeLine(CInstance* self, CInstance* other, int timeline, int moment) {
    if (RoomChangePending()) return;
    const CTimeLine* line = TimeLine_Data(timeline);
    const TimeLineEntry entry = line != nullptr ? line->GetEvent(moment) : 0;
    if (entry == 0) return;
    DispatchContext context(timeline, EVENT_TIMELINE, line->GetStep(moment));
    if ((entry & 1) != 0)
        RunScriptMoment(self, other, entry);
    else
        reinterpret_cast<CEvent*>(entry)->Execute(self, other);
}
