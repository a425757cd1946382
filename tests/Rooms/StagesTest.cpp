// Event stages: new instances wait for the next stage, alarms, keys and
// async requests.
#include "RoomEventsFixture.h"

#include <algorithm>
#include <iterator>

#include "Files/Run/Run_Events.h"
#include "Files/Run/Run_Standins.h"
#include "Files/Support/DS_Core.h"
#include "Files/Support/DS_Map.h"
#include "Files/TimeLine/TimeLine_Main.h"

namespace rooms {
namespace {

constexpr int KEY_A = 65;

class Stages : public RoomEvents {
protected:
    CRoom m_room;
    int m_type = -1;

    void SetUp() override {
        RoomEvents::SetUp();
        m_type = NewType({{EVENT_STEP, 0},
                          {EVENT_STEP, 2},
                          {EVENT_ALARM, 0},
                          {EVENT_ALARM, 1},
                          {EVENT_KEYBOARD, 0},
                          {EVENT_KEYBOARD, 1},
                          {EVENT_KEYBOARD, KEY_A},
                          {EVENT_KEYPRESS, 0},
                          {EVENT_KEYPRESS, 1},
                          {EVENT_KEYPRESS, KEY_A},
                          {EVENT_KEYRELEASE, 0},
                          {EVENT_KEYRELEASE, 1},
                          {EVENT_KEYRELEASE, KEY_A},
                          {EVENT_OTHER, 62}});
        BuildEventLists();
        Run_Room = &m_room;
        ClearKeys();
    }

    void TearDown() override {
        ClearKeys();
        m_room.ClearInstances(false);
        Run_Room = nullptr;
        RoomEvents::TearDown();
    }

    static void ClearKeys() {
        std::fill(std::begin(IO_KeyDown), std::end(IO_KeyDown), 0);
        std::fill(std::begin(IO_KeyPressed), std::end(IO_KeyPressed), 0);
        std::fill(std::begin(IO_KeyReleased), std::end(IO_KeyReleased), 0);
    }

    CInstance* Add() {
        CInstance* instance = m_room.AddInstance(0.0f, 0.0f, m_type);
        instance->i_flags |= INSTANCE_CREATED;
        return instance;
    }
};

TEST_F(Stages, InstanceCreatedInAStepEventMissesThatStepButGetsTheNext) {
    CInstance* maker = Add();
    CInstance* made = nullptr;
    g_onEvent = [&](CInstance*, int type, int) {
        if (type == EVENT_STEP && made == nullptr) made = Add();
    };
    HandleStep(0);
    ASSERT_NE(made, nullptr);
    HandleStep(2);
    EXPECT_EQ(g_log, (std::vector<std::string>{"Step0 " + Id(maker), "Step2 " + Id(maker), "Step2 " + Id(made)}));
}

TEST_F(Stages, AlarmSetToOneFiresAtTheNextAlarmStageAndZeroNeverFires) {
    CInstance* instance = Add();
    instance->SetTimer(0, 1);
    instance->SetTimer(1, 0);
    HandleAlarm();
    HandleAlarm();
    EXPECT_EQ(g_log, std::vector<std::string>{"Alarm0 " + Id(instance)});
    EXPECT_EQ(instance->GetTimer(0), -1);
    EXPECT_EQ(instance->GetTimer(1), -1);
    instance->SetTimer(5, 1);  // no handler: no count-down
    HandleAlarm();
    EXPECT_EQ(instance->GetTimer(5), 1);
}

TEST_F(Stages, KeyPressedAndReleasedInOneStepRaisesAllThreeForItAndForAnyKey) {
    CInstance* instance = Add();
    const std::string id = " " + Id(instance);
    IO_KeyPressed[KEY_A] = 1;
    IO_KeyReleased[KEY_A] = 1;
    HandleKeyboard();
    EXPECT_EQ(g_log, (std::vector<std::string>{"Key65" + id, "KeyPress65" + id, "KeyRelease65" + id, "Key1" + id,
                                               "KeyPress1" + id, "KeyRelease1" + id}));
    g_log.clear();
    ClearKeys();
    HandleKeyboard();
    EXPECT_EQ(g_log, (std::vector<std::string>{"Key0" + id, "KeyPress0" + id, "KeyRelease0" + id}));
}

TEST_F(Stages, TimelineRunsOneMomentPerStepAndLoopsPastTheLast) {
    CInstance* instance = Add();
    TimeLine_Init();
    const int timeline = TimeLine_Add();
    for (int step : {0, 1}) {
        auto* moment = new CEvent();  // the timeline owns it
        moment->m_code = m_codes.front();
        TimeLine_Data(timeline)->AddMoment(step, reinterpret_cast<TimeLineEntry>(moment));
    }
    instance->i_pathdata = new CPathAndTimeline();
    instance->i_pathdata->timelineIndex = timeline;
    instance->i_flags |= INSTANCE_TIMELINE_RUNNING | INSTANCE_TIMELINE_LOOPS;
    for (int step = 0; step < 3; ++step) HandleTimeLine();
    const std::string id = " " + Id(instance);
    EXPECT_EQ(g_log, (std::vector<std::string>{"100000.0" + id, "100000.1" + id, "100000.0" + id}));
    TimeLine_Init();
}

struct RequestTrace {
    int processed = 0;
    int cleaned = 0;
};
RequestTrace g_trace;
int g_answer = 0;

int Process(HttpRequestRecord*, void*, int32_t* asyncLoad) {
    ++g_trace.processed;
    *asyncLoad = DS_MapCreate(new CDS_Map());
    return g_answer;
}

void Cleanup(HttpRequestRecord*) { ++g_trace.cleaned; }

TEST_F(Stages, CompleteRequestRunsItsCleanupWhateverItsCallbackAnswers) {
    CInstance* instance = Add();
    for (const int answer : {59, 62}) {
        g_trace = {};
        g_log.clear();
        g_answer = answer;
        auto* record = new HttpRequestRecord();
        record->m_pProcess = Process;
        record->m_pCleanup = Cleanup;
        record->m_status = HTTP_STATUS_COMPLETE;
        HttpRequest_Append(record);
        HandleAsyncEvents();
        EXPECT_EQ(g_trace.processed, 1) << answer;
        EXPECT_EQ(g_trace.cleaned, 1) << answer;
        EXPECT_EQ(g_pHttpHead, nullptr) << answer;
        EXPECT_EQ(g_HTTP_AsyncLoad, -1) << answer;
        int32_t last = 0, used = 0;
        EXPECT_EQ(themaps.CountEntries(&last, &used), 0) << answer << ": the callback's map is destroyed";
        const std::vector<std::string> raised =
            answer == 62 ? std::vector<std::string>{"7.62 " + Id(instance)} : std::vector<std::string>{};
        EXPECT_EQ(g_log, raised) << answer;
    }
}

}  // namespace
}  // namespace rooms
