// Dispatch of object events to instances: inherited handlers, nesting,
// the rules while a room change is pending, and timeline moments.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Link.h"
#include "Files/Code/Code_Main.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/Kez.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Event.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Main.h"
#include "Files/Script/Script_Main.h"
#include "Files/TimeLine/TimeLine_Main.h"

int InitLLVM(SLLVMVars* vars) { return kez::InitLinkRecord(vars); }

namespace {

// What a handler saw when it ran.
struct Ran {
    std::string handler;
    CInstance* self;
    int object;
    int type;
    int number;

    bool operator==(const Ran&) const = default;
};

std::vector<Ran> g_ran;
int g_nestedRuns = 0;

void Record(const char* handler, CInstance* self) {
    g_ran.push_back({handler, self, Current_Object, Current_Event_Type, Current_Event_Number});
}

}  // namespace

KEZ_EVENT(obj_grand, Step, 0) { Record("grand step", self); }
KEZ_EVENT(obj_grand, Create, 0) { Record("grand create", self); }
KEZ_EVENT(obj_grand, Destroy, 0) { Record("grand destroy", self); }
KEZ_EVENT(obj_grand, CleanUp, 0) { Record("grand clean up", self); }
KEZ_EVENT(obj_parent, Create, 0) { Record("parent create", self); }

// Dispatches itself again on self, one level deeper each time.
KEZ_EVENT(obj_grand, Other, 10) {
    ++g_nestedRuns;
    Perform_Event_Object(self, self, self.p->i_objindex, EVENT_OTHER, 10, false);
}

// Asks for a room change, which stops the rest of a room-wide Step.
KEZ_EVENT(obj_parent, Step, 0) {
    Record("parent step", self);
    New_Room = 3;
}

KEZ_SCRIPT(scr_moment_five) {
    Record("script 100005", self);
    return kez::undefined;
}

KEZ_SCRIPT(scr_moment_seven) {
    Record("script 100007", self);
    return kez::undefined;
}

namespace {

int CodeIndex(const SLLVMVars& vars, const char* name) {
    for (uint32_t i = 0; i < vars.numCompiledFunctions; ++i)
        if (std::strcmp(vars.pCompiledFunctions[i].name, name) == 0) return static_cast<int>(i);
    ADD_FAILURE() << name << " is not in the code table";
    return -1;
}

class Dispatch : public ::testing::Test {
protected:
    CRoom m_room;
    SLLVMVars m_vars{};
    int m_grand = -1;   // Create, Destroy, Step, Clean Up, Other 10
    int m_parent = -1;  // Create, Step of its own
    int m_child = -1;   // nothing of its own

    void SetUp() override {
        Object_Init();
        InitLLVM(&m_vars);
        ASSERT_TRUE(Code_Link_Join(&m_vars));
        Code_Variable_CreateGlobal(m_vars.numGlobalVariables);
        Current_Object = -1;
        Current_Event_Type = 0;
        Current_Event_Number = 0;
        Run_Room = &m_room;
        New_Room = -1;
        Code_Error_Occured = 0;
        g_fSuppressErrors = 0;
        g_ran.clear();
        g_nestedRuns = 0;
        m_grand = NewType("obj_grand", -1,
                          {{EVENT_CREATE, 0, "Create_0"},
                           {EVENT_DESTROY, 0, "Destroy_0"},
                           {EVENT_STEP, 0, "Step_0"},
                           {EVENT_CLEANUP, 0, "CleanUp_0"},
                           {EVENT_OTHER, 10, "Other_10"}});
        m_parent = NewType("obj_parent", m_grand, {{EVENT_CREATE, 0, "Create_0"}, {EVENT_STEP, 0, "Step_0"}});
        m_child = NewType("obj_child", m_parent, {});
    }

    void TearDown() override {
        Run_Room = &m_room;
        for (auto it = m_instances.rbegin(); it != m_instances.rend(); ++it) delete *it;
        FINALIZE_Object_Main();
        for (CCode* code : m_codes) delete code;
        TimeLine_Init();
        Script_Free();
        Run_Room = nullptr;
        New_Room = -1;
        g_pLLVMVars = nullptr;
    }

    struct Handler {
        int type;
        int number;
        const char* suffix;  // of the compiled name: kez_Object_<type name>_<suffix>
    };

    // A type with its own handlers, inheriting those of its ancestors.
    int NewType(const char* name, int parent, const std::vector<Handler>& handlers) {
        const int index = Object_Add();
        CObjectHox* type = Object_Data(index);
        type->SetName(name);
        type->m_parentObjectIndex = parent;
        type->m_pParent = Object_Data(parent);
        for (const Handler& h : handlers) {
            auto* event = new CEvent();
            event->m_owner = index;
            event->m_code = NewCode(("kez_Object_" + std::string(name) + "_" + h.suffix).c_str());
            type->m_eventsMap->Insert(EventKey(h.type, h.number), event);
        }
        type->CopyParentEvents();
        return index;
    }

    CCode* NewCode(const char* compiledName) {
        m_codes.push_back(new CCode(CodeIndex(m_vars, compiledName), false));
        return m_codes.back();
    }

    CInstance* Create(int type, uint32_t flags = INSTANCE_CREATED) {
        const int id = 100001 + static_cast<int>(m_instances.size());
        CInstance* instance = CInstance::Alloc(0.0f, 0.0f, id, type, true);
        instance->SetID(id, true);
        instance->i_flags |= flags;
        m_room.m_Active.Append(instance);
        m_instances.push_back(instance);
        return instance;
    }

    static std::string ErrorOf(const std::function<void()>& action) {
        try {
            action();
        } catch (const ZubErrorException& e) {
            return e.what();
        }
        return "";
    }

    static std::vector<std::string> Handlers() {
        std::vector<std::string> names;
        for (const Ran& ran : g_ran) names.push_back(ran.handler);
        return names;
    }

    std::vector<CInstance*> m_instances;
    std::vector<CCode*> m_codes;
};

TEST_F(Dispatch, InheritedHandlerRunsAsItsOwnerAndTheContextIsRestored) {
    CInstance* child = Create(m_child);
    Current_Object = 7;
    Current_Event_Type = 8;
    Current_Event_Number = 9;

    EXPECT_TRUE(Perform_Event(child, child, EVENT_DESTROY, 0));
    EXPECT_TRUE(Perform_Event(child, child, EVENT_CREATE, 0));

    EXPECT_EQ(g_ran, (std::vector<Ran>{{"grand destroy", child, m_grand, EVENT_DESTROY, 0},
                                       {"parent create", child, m_parent, EVENT_CREATE, 0}}));
    EXPECT_EQ(Current_Object, 7);
    EXPECT_EQ(Current_Event_Type, 8);
    EXPECT_EQ(Current_Event_Number, 9);
}

TEST_F(Dispatch, FindEventNamesTheOwnerOfAnInheritedHandler) {
    int owner = -9;
    EXPECT_NE(Find_Event(m_child, EVENT_DESTROY, 0, owner), nullptr);
    EXPECT_EQ(owner, m_grand);
    EXPECT_EQ(Find_Event(m_child, EVENT_DRAW, 0, owner), nullptr);
    EXPECT_EQ(owner, m_child);
    EXPECT_EQ(Find_Event(m_child + 10, EVENT_CREATE, 0, owner), nullptr);
    EXPECT_EQ(owner, m_child + 10);
}

TEST(EventKeys, KeepTypeAndNumberApartForNegativeNumbers) {
    static_assert(EventKey(EVENT_STEP, -1) != EventKey(EVENT_OTHER, -1));
    static_assert(EventKeyType(EventKey(EVENT_OTHER, -1)) == EVENT_OTHER);
    static_assert(EventKeyNumber(EventKey(EVENT_OTHER, -1)) == -1);
    static_assert(EventKey(EVENT_COLLISION, 5) == 0x0000000400000005);
}

TEST_F(Dispatch, WithoutAHandlerNothingRunsButTheEventCountsAsDispatched) {
    CInstance* grand = Create(m_grand);
    EXPECT_TRUE(Perform_Event(grand, grand, EVENT_DRAW, 0));
    EXPECT_FALSE(Perform_Event(nullptr, nullptr, EVENT_CREATE, 0));
    Run_Room = nullptr;
    EXPECT_FALSE(Perform_Event(grand, grand, EVENT_CREATE, 0));
    EXPECT_TRUE(g_ran.empty());
}

TEST_F(Dispatch, ThirtySecondNestedDispatchRunsAndTheThirtyThirdFails) {
    CInstance* grand = Create(m_grand);
    for (int attempt = 0; attempt < 2; ++attempt) {
        g_nestedRuns = 0;
        EXPECT_EQ(ErrorOf([&] { Perform_Event_Object(grand, grand, m_grand, EVENT_OTHER, 10, false); }),
                  "PerformEvent recursion depth failure - check for infinite loops, check objects for parenting");
        EXPECT_EQ(g_nestedRuns, MAX_EVENT_NESTING) << "attempt " << attempt << ": the depth is restored after a failure";
    }
    EXPECT_EQ(Current_Object, -1);
}

TEST_F(Dispatch, PendingRoomChangeKeepsOnlyLifecycleEventsOfPersistentInstances) {
    CInstance* plain = Create(m_grand);
    CInstance* persistent = Create(m_grand, INSTANCE_CREATED | INSTANCE_PERSISTENT);
    CInstance* onUiLayer = Create(m_grand, INSTANCE_CREATED | INSTANCE_COLLISION_SPACE1);
    New_Room = 2;

    EXPECT_FALSE(Perform_Event(persistent, persistent, EVENT_STEP, 0));
    EXPECT_TRUE(Perform_Event(persistent, persistent, EVENT_DESTROY, 0));
    EXPECT_FALSE(Perform_Event(plain, plain, EVENT_DESTROY, 0));
    EXPECT_TRUE(Perform_Event(onUiLayer, onUiLayer, EVENT_STEP, 0));
    EXPECT_TRUE(Perform_Event_Object(plain, plain, m_grand, EVENT_STEP, 0, true)) << "forced";

    EXPECT_EQ(g_ran, (std::vector<Ran>{{"grand destroy", persistent, m_grand, EVENT_DESTROY, 0},
                                       {"grand step", onUiLayer, m_grand, EVENT_STEP, 0},
                                       {"grand step", plain, m_grand, EVENT_STEP, 0}}));
}

TEST_F(Dispatch, PersistentRoomKeepsLifecycleEventsOfEveryInstance) {
    CInstance* plain = Create(m_grand);
    m_room.m_persistent = true;
    New_Room = 2;
    EXPECT_TRUE(Perform_Event(plain, plain, EVENT_CREATE, 0));
    EXPECT_FALSE(Perform_Event(plain, plain, EVENT_STEP, 0));
    EXPECT_FALSE(Perform_Event(plain, plain, 15, 0)) << "types above Pre-Create";
    EXPECT_EQ(Handlers(), std::vector<std::string>{"grand create"});
}

TEST_F(Dispatch, CleanUpWaitsForTheCreatedBitAndStopsAfterAFatalError) {
    CInstance* creating = Create(m_grand, 0);
    EXPECT_FALSE(Perform_Event(creating, creating, EVENT_CLEANUP, 0));
    creating->i_flags |= INSTANCE_CREATED;
    New_Room = 2;
    EXPECT_TRUE(Perform_Event(creating, creating, EVENT_CLEANUP, 0)) << "also while the room changes";
    Code_Error_Occured = 1;
    EXPECT_FALSE(Perform_Event(creating, creating, EVENT_CLEANUP, 0));
    EXPECT_EQ(Handlers(), std::vector<std::string>{"grand clean up"});
}

TEST_F(Dispatch, NonInstanceIsRefused) {
    CInstance* grand = Create(m_grand);
    grand->m_kind = OBJECT_KIND_ZUBOBJECTBASE;
    EXPECT_EQ(ErrorOf([&] { Perform_Event_Object(grand, grand, m_grand, EVENT_CREATE, 0, false); }),
              "Attempt to dispatch event on non-instance object");
    g_fSuppressErrors = 1;
    EXPECT_FALSE(Perform_Event_Object(grand, grand, m_grand, EVENT_CREATE, 0, false));
    g_fSuppressErrors = 0;
    grand->m_kind = OBJECT_KIND_CINSTANCE;
    EXPECT_TRUE(g_ran.empty());
}

TEST_F(Dispatch, RoomWideEventSkipsDeadInstancesAndStopsAtARoomChange) {
    CInstance* first = Create(m_grand);
    Create(m_grand, INSTANCE_CREATED | INSTANCE_MARKED);
    Create(m_grand, INSTANCE_CREATED | INSTANCE_DEACTIVATED);
    Create(m_grand, INSTANCE_CREATED | INSTANCE_PROVISIONALLY_DEAD);
    CInstance* changer = Create(m_parent);
    Create(m_grand);
    CInstance* persistent = Create(m_grand, INSTANCE_CREATED | INSTANCE_PERSISTENT);

    Perform_Event_All(EVENT_STEP, 0);
    Perform_Event_All(EVENT_STEP, 0);

    EXPECT_EQ(g_ran, (std::vector<Ran>{{"grand step", first, m_grand, EVENT_STEP, 0},
                                       {"parent step", changer, m_parent, EVENT_STEP, 0}}));
    g_ran.clear();
    New_Room = -1;
    Perform_Event_All(EVENT_DESTROY, 0);
    EXPECT_EQ(g_ran.size(), 4u);
    EXPECT_EQ(g_ran.back().self, persistent);
}

class TimeLineDispatch : public Dispatch {
protected:
    int m_timeline = -1;

    void SetUp() override {
        Dispatch::SetUp();
        const int fifth = CodeIndex(m_vars, "kez_Script_scr_moment_five");
        const int seventh = CodeIndex(m_vars, "kez_Script_scr_moment_seven");
        for (int i = 0; i < 8; ++i) {
            CompiledFunctionEntry* compiled = nullptr;
            if (i == 5) compiled = &m_vars.pCompiledFunctions[fifth];
            if (i == 7) compiled = &m_vars.pCompiledFunctions[seventh];
            Script_Add("scr_filler", compiled);
        }
        m_timeline = TimeLine_Add();
        CTimeLine* timeline = TimeLine_Data(m_timeline);
        auto* event = new CEvent();
        event->m_code = NewCode("kez_Object_obj_grand_Create_0");
        timeline->AddMoment(4, TimeLine_ScriptEntry(5));
        timeline->AddMoment(10, TimeLine_ScriptEntry(100007));
        timeline->AddMoment(12, reinterpret_cast<TimeLineEntry>(event));
        timeline->AddMoment(20, 0);
    }
};

TEST_F(TimeLineDispatch, MomentsRunScriptsOrCodeWithTheTimelineAsContext) {
    CInstance* grand = Create(m_grand);
    for (int moment = 0; moment < 5; ++moment) Perform_Event_TimeLine(grand, grand, m_timeline, moment);
    Perform_Event_TimeLine(grand, grand, m_timeline + 1, 0);

    EXPECT_EQ(g_ran, (std::vector<Ran>{{"script 100005", grand, m_timeline, EVENT_TIMELINE, 4},
                                       {"script 100007", grand, m_timeline, EVENT_TIMELINE, 10},
                                       {"grand create", grand, m_timeline, EVENT_TIMELINE, 12}}));
    EXPECT_EQ(Current_Event_Type, 0);
}

TEST_F(TimeLineDispatch, NothingRunsWhileARoomChangeIsPending) {
    CInstance* grand = Create(m_grand, INSTANCE_CREATED | INSTANCE_PERSISTENT);
    New_Room = 1;
    Perform_Event_TimeLine(grand, grand, m_timeline, 0);
    EXPECT_TRUE(g_ran.empty());
}

}  // namespace
