#include <gtest/gtest.h>

#include <vector>

#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_Time.h"
#include "Files/Instance/ZubObject.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Frame.h"
#include "Files/Run/Run_Main.h"
#include "Platform/Timing.h"

namespace {

TEST(FramePacing, SwapIntervalPacesWhenTheDisplayIsAWholeMultipleOfTheRoomSpeed) {
    struct Case {
        float refresh;
        int expectedInterval;  // with g_Sync 1
        int64_t expectedBudget;
    };
    const Case cases[] = {
        {60.0f, 1, 0},       // ratio 1
        {120.0f, 2, 0},      // ratio 2
        {59.95f, 1, 0},      // ratio 0.999 counts as 1
        {300.0f, 1, 5000},   // ratio 5: too many blanks, sleep instead
        {75.0f, 1, 5000},    // ratio 1.25: sleep
    };
    g_FrameTimingMethod = 1;
    g_ForceSleepTiming = false;
    g_Sync = 1;
    for (const Case& c : cases) {
        g_DisplayRefresh = c.refresh;
        g_SyncInterval = -1;
        EXPECT_EQ(Frame_SwapIntervalPacing(5000, 60, true), c.expectedBudget) << c.refresh;
        EXPECT_EQ(g_SyncInterval, c.expectedInterval) << c.refresh;
    }
    g_Sync = 3;
    g_DisplayRefresh = 120.0f;
    Frame_SwapIntervalPacing(5000, 60, true);
    EXPECT_EQ(g_SyncInterval, 3);
    g_Sync = 1;
    g_DisplayRefresh = 60.0f;
}

TEST(FramePacing, SleepingMethodsLeaveTheSwapIntervalAlone) {
    g_DisplayRefresh = 60.0f;
    g_SyncInterval = 7;
    g_FrameTimingMethod = 0;
    EXPECT_EQ(Frame_SwapIntervalPacing(5000, 60, true), 5000);
    g_FrameTimingMethod = 1;
    g_ForceSleepTiming = true;
    EXPECT_EQ(Frame_SwapIntervalPacing(5000, 60, true), 5000);
    EXPECT_EQ(g_SyncInterval, 7);
    g_ForceSleepTiming = false;
}

TEST(FramePacing, SleepBudgetIsTheRestOfTheFramePeriod) {
    g_lasttime = 1000;
    g_curtime = 1000 + 4000;
    EXPECT_EQ(Frame_SleepBudget(true, 100), 6000);
    EXPECT_EQ(Frame_SleepBudget(false, 100), 0);
    g_curtime = 1000 + 20000;
    EXPECT_EQ(Frame_SleepBudget(true, 100), 0);
    g_curtime = g_lasttime;
    EXPECT_EQ(Frame_SleepBudget(true, 0), 1000000);  // no room speed: the cap, not a fault
}

TEST(GameTimer, FixedStepAdvancesOnePeriodWhateverTheClockDid) {
    CTimingSource timer;
    timer.m_fixedStep = true;
    timer.SetFrameRate(50.0);
    const int64_t start = timer.m_lastTime;
    timer.Update();
    timer.Update();
    EXPECT_EQ(timer.m_lastTime - start, 40000);
    EXPECT_EQ(timer.m_elapsed, 40000);
    EXPECT_EQ(timer.GetFPS(), 50.0);

    timer.m_fixedStep = false;
    timer.m_lastDelta = 25000;
    EXPECT_EQ(timer.GetFPS(), 40.0);
    timer.m_lastDelta = 0;
    EXPECT_EQ(timer.GetFPS(), 30.0);
}

// A pooled object that counts its releases.
struct CountedObject : ZubObjectBase {
    static inline int s_released = 0;
    static inline int64_t s_sleepMicros = 0;
    CountedObject() : ZubObjectBase(0, 0) {}
    ~CountedObject() override {
        ++s_released;
        if (s_sleepMicros > 0) Timing_Sleep(s_sleepMicros, false);
    }
};

class FreeListTest : public ::testing::Test {
protected:
    static constexpr int KIND = 1;
    std::vector<ZubObjectBase*> m_objects;

    void SetUp() override {
        ASSERT_EQ(ZubObjectBase::ms_pFreeList[KIND], nullptr);
        CountedObject::s_released = 0;
        for (int i = 0; i < 20; ++i) m_objects.push_back(new CountedObject());
        for (int i = 0; i < 20; ++i) {
            m_objects[i]->m_pNext = i + 1 < 20 ? m_objects[i + 1] : nullptr;
            m_objects[i]->m_pPrev = i > 0 ? m_objects[i - 1] : nullptr;
        }
        ZubObjectBase::ms_pFreeList[KIND] = m_objects[0];
    }

    void TearDown() override {
        CountedObject::s_sleepMicros = 0;
        CleanUpStructs(1000000);
        ASSERT_EQ(ZubObjectBase::ms_pFreeList[KIND], nullptr);
    }
};

TEST_F(FreeListTest, BudgetSpentAtTheEighthReleaseKeepsTheRestForTheNextFrame) {
    CountedObject::s_sleepMicros = 200;  // eight releases take at least 1600 us
    EXPECT_EQ(CleanUpStructs(500), 0);
    EXPECT_EQ(CountedObject::s_released, 8);
    EXPECT_EQ(ZubObjectBase::ms_pFreeList[KIND], m_objects[8]);
    EXPECT_EQ(m_objects[8]->m_pPrev, nullptr);
}

TEST_F(FreeListTest, AmpleBudgetEmptiesTheListAndNoBudgetFreesNothing) {
    EXPECT_EQ(CleanUpStructs(0), 0);
    EXPECT_EQ(CountedObject::s_released, 0);
    EXPECT_GT(CleanUpStructs(1000000), 0);
    EXPECT_EQ(CountedObject::s_released, 20);
    EXPECT_EQ(ZubObjectBase::ms_pFreeList[KIND], nullptr);
}

// Frames run unpaced (timing method 2) with no room.
class FrameTest : public ::testing::Test {
protected:
    static inline int s_fired = 0;
    RValue m_callback{};

    static void Fired(RValue&, CInstance*, CInstance*, int, RValue*) { ++s_fired; }

    void SetUp() override {
        s_fired = 0;
        INITIALIZE_Time_Main();
        FINALIZE_Code_Function();
        Function_Add("frame_fired", Fired, -1, false);
        int index = -1;
        ASSERT_TRUE(Code_Function_Find("frame_fired", &index));
        m_callback.val = index;
        m_callback.kind = VALUE_REAL;
        g_FrameTimingMethod = 2;
        g_GameTimer.m_fixedStep = false;
        g_GameTimer.SetFrameRate(1.0);
        New_Room = ROOM_NO_CHANGE;
        Run_Running = true;
        Run_Paused = false;
        MainLoop_Init();
    }

    void TearDown() override {
        g_FrameTimingMethod = 1;
        g_GameTimer.m_fixedStep = true;
        g_GameTimer.SetFrameRate(0.0);
        New_Room = ROOM_NO_CHANGE;
        Run_Running = false;
        FINALIZE_Time_Main();
        FINALIZE_Code_Function();
    }
};

TEST_F(FrameTest, UnpacedFrameNeitherSleepsNorUsesTheTimerRate) {
    g_SyncInterval = 5;
    const int64_t start = Timing_Time();
    MainLoop_Process();
    MainLoop_Process();
    EXPECT_LT(Timing_Time() - start, 500000);  // a paced frame at 1 fps would sleep up to 1 s
    EXPECT_EQ(g_RoomSpeed, 60);
    EXPECT_EQ(g_SyncInterval, 5);
    EXPECT_GT(g_Kez_DeltaTime, 0);
    EXPECT_EQ(g_DeltaTime, g_Kez_DeltaTime);
}

TEST_F(FrameTest, StepTicksCallLaterTimersAndGameEndStopsTheRun) {
    CallLater(TS_UNITS_FRAMES, m_callback, false, 1.0);
    MainLoop_Process();
    EXPECT_EQ(s_fired, 1);

    CallLater(TS_UNITS_FRAMES, m_callback, true, 1.0);
    New_Room = ROOM_GAME_END;
    EXPECT_EQ(MainLoop_Process(), 60);
    EXPECT_FALSE(Run_Running);
    EXPECT_EQ(s_fired, 1);  // the step stopped before the time sources
}

TEST_F(FrameTest, RestartDeletesCallLaterTimers) {
    CallLater(TS_UNITS_FRAMES, m_callback, true, 5.0);
    ASSERT_EQ(g_pSDTimeSourceParent->GetNumChildren(), 1);
    New_Room = ROOM_GAME_RESTART;
    MainLoop_Process();
    EXPECT_EQ(g_pSDTimeSourceParent->GetNumChildren(), 0);
    EXPECT_TRUE(Run_Running);
    EXPECT_EQ(New_Room, ROOM_NO_CHANGE);
}

TEST_F(FrameTest, PausedFrameRunsNoStep) {
    CallLater(TS_UNITS_FRAMES, m_callback, false, 1.0);
    Run_Pause();
    const int frame = g_GlobalGameFrame;
    MainLoop_Process();
    EXPECT_EQ(s_fired, 0);
    EXPECT_EQ(g_GlobalGameFrame, frame + 1);
    Run_Paused = false;
}

}  // namespace
