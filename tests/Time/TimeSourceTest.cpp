#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Method.h"
#include "Files/Function/Function_Time.h"

namespace {

RValue Real(double value) {
    RValue v{};
    v.val = value;
    v.kind = VALUE_REAL;
    return v;
}

RValue Handle(int id) {
    RValue v{};
    v.v64 = static_cast<int64_t>((static_cast<uint64_t>(REF_TIME_SOURCE) << 32) | static_cast<uint32_t>(id));
    v.kind = VALUE_REF;
    return v;
}

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class TimeSourceTest : public ::testing::Test {
protected:
    // What the recording callback saw, and what it does when called.
    static inline std::vector<int> s_firedAt;
    static inline std::vector<std::vector<double>> s_args;
    static inline int s_tick = 0;
    static inline int s_destroyInCallback = -1;
    static inline int s_cancelInCallback = -1;
    static inline int s_childrenDuringCallback = -1;

    RValue m_callback{};

    void SetUp() override {
        s_firedAt.clear();
        s_args.clear();
        s_tick = 0;
        s_destroyInCallback = -1;
        s_cancelInCallback = -1;
        s_childrenDuringCallback = -1;
        CTimeSource::idCtr = 0;
        INITIALIZE_Time_Main();
        FINALIZE_Code_Function();
        Function_Add("ts_record", Record, -1, false);
        int index = -1;
        ASSERT_TRUE(Code_Function_Find("ts_record", &index));
        m_callback = Real(index);
    }

    void TearDown() override {
        FINALIZE_Time_Main();
        FINALIZE_Code_Function();
    }

    static void Record(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
        s_firedAt.push_back(s_tick);
        std::vector<double> seen;
        for (int i = 0; i < argc; ++i) seen.push_back(args[i].val);
        s_args.push_back(seen);
        if (s_destroyInCallback >= 0) {
            TimeSource_Destroy(s_destroyInCallback);
            s_childrenDuringCallback = g_pGameTimeSource->GetNumChildren();
        }
        if (s_cancelInCallback >= 0) {
            CallCancel(s_cancelInCallback);
            s_childrenDuringCallback = g_pSDTimeSourceParent->GetNumChildren();
        }
        result = Real(0);
    }

    // One frame of the main loop: real time to the global and hidden roots,
    // the same as game time, then the checks.
    static void Frame(int64_t micros) {
        ++s_tick;
        g_pGlobalTimeSource->Tick(micros);
        g_pSDTimeSourceParent->Tick(micros);
        g_pGlobalTimeSource->TickChildren();
        g_pSDTimeSourceParent->TickChildren();
        g_pGameTimeSource->Tick(micros);
        g_pGameTimeSource->TickChildren();
        g_pGlobalTimeSource->CheckChildren();
        g_pSDTimeSourceParent->CheckChildren();
        g_pGameTimeSource->CheckChildren();
    }

    int Create(int parent, double period, int units, int64_t reps = 1, const RValue* args = nullptr) {
        TimeSourceConfig config;
        config.period = period;
        config.units = units;
        config.callback = &m_callback;
        config.arguments = args;
        config.repetitions = reps;
        return TimeSource_Create(parent, config);
    }

    static std::string Captured(void (*action)(int), int id) {
        testing::internal::CaptureStdout();
        action(id);
        fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }

    template <typename F>
    static std::string ErrorOf(F action) {
        try {
            action();
        } catch (const ZubErrorException& e) {
            return e.what();
        }
        return "";
    }
};

TEST_F(TimeSourceTest, FirstCreatedSourceIsId3AndRegistered) {
    const int id = Create(1, 1.0, TS_UNITS_SECONDS);
    EXPECT_EQ(id, 3);
    EXPECT_TRUE(TimeSource_Exists(id));
    EXPECT_EQ(TimeSource_GetParent(id), 1);
    EXPECT_EQ(TimeSource_GetState(id), TS_STATE_INITIAL);
    EXPECT_EQ(CountTimeSources(), 1);
}

TEST_F(TimeSourceTest, HalfSecondThreeRepsAt200msFiresAtTicks3_5_8ThenStops) {
    const int id = Create(1, 0.5, TS_UNITS_SECONDS, 3);
    TimeSource_Start(id);
    for (int i = 0; i < 12; ++i) Frame(200000);
    EXPECT_EQ(s_firedAt, (std::vector<int>{3, 5, 8}));
    EXPECT_EQ(TimeSource_GetState(id), TS_STATE_STOPPED);
    EXPECT_EQ(TimeSource_GetTimeRemaining(id), 0.0);
    EXPECT_EQ(TimeSource_GetRepsCompleted(id), 3);
    EXPECT_EQ(TimeSource_GetRepsRemaining(id), 0);

    TimeSource_Start(id);  // a finished source starts over
    EXPECT_EQ(TimeSource_GetRepsRemaining(id), 3);
    EXPECT_EQ(TimeSource_GetTimeRemaining(id), 0.5);
}

TEST_F(TimeSourceTest, FramePeriodIsTruncatedWithOneWarning) {
    testing::internal::CaptureStdout();
    const int id = Create(1, 2.7, TS_UNITS_FRAMES, -1);
    fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(Count(out, "Warning: Non-integral period for a frame-based time source will be converted to an integer.\n"), 1u);
    EXPECT_EQ(TimeSource_GetPeriod(id), 2.0);
    TimeSource_Start(id);
    for (int i = 0; i < 6; ++i) Frame(1);
    EXPECT_EQ(s_firedAt, (std::vector<int>{2, 4, 6}));
    EXPECT_EQ(TimeSource_GetRepsRemaining(id), -1);
}

TEST_F(TimeSourceTest, SeveralPeriodsInOneTickFireOnceAndKeepTheRemainder) {
    const int id = Create(1, 1.0, TS_UNITS_SECONDS, -1);
    TimeSource_Start(id);
    Frame(3250000);
    EXPECT_EQ(s_firedAt.size(), 1u);
    EXPECT_DOUBLE_EQ(TimeSource_GetTimeRemaining(id), 0.75);
}

TEST_F(TimeSourceTest, CallbackGetsItsOwnCopyOfTheArguments) {
    RValue args{};
    CreateArray(&args, 2, 7.0, 8.0);
    const int id = Create(1, 1.0, TS_UNITS_FRAMES, 1, &args);
    ARRAY_LVAL_RValue(&args, 0)->val = 99.0;
    FREE_RValue(&args);
    TimeSource_Start(id);
    Frame(1);
    ASSERT_EQ(s_args.size(), 1u);
    EXPECT_EQ(s_args[0], (std::vector<double>{7, 8}));
}

TEST_F(TimeSourceTest, MethodCallbacksAreCalledToo) {
    RValue method{};
    method.pObj = JS_SetupFunction(Record, -1, false);
    method.kind = VALUE_OBJECT;
    m_callback = method;
    const int id = Create(1, 1.0, TS_UNITS_FRAMES, 2);
    CallLater(TS_UNITS_FRAMES, method, false, 1.0);
    TimeSource_Start(id);
    Frame(1);
    Frame(1);
    EXPECT_EQ(s_firedAt, (std::vector<int>{1, 1, 2}));
}

TEST_F(TimeSourceTest, PausingAParentHoldsItsChildren) {
    const int parent = Create(1, 100.0, TS_UNITS_FRAMES);
    const int child = Create(parent, 2.0, TS_UNITS_FRAMES);
    TimeSource_Start(parent);
    TimeSource_Pause(parent);
    EXPECT_EQ(TimeSource_GetState(child), TS_STATE_PAUSED);
    for (int i = 0; i < 4; ++i) Frame(1);
    EXPECT_TRUE(s_firedAt.empty());
    TimeSource_Resume(parent);
    Frame(1);
    Frame(1);
    EXPECT_EQ(s_firedAt, (std::vector<int>{6}));
}

TEST_F(TimeSourceTest, DestroyingInsideItsOwnCallbackDeletesRightAfterTheCallback) {
    const int id = Create(1, 1.0, TS_UNITS_FRAMES, -1);
    TimeSource_Start(id);
    s_destroyInCallback = id;
    Frame(1);
    EXPECT_EQ(s_childrenDuringCallback, 1);
    EXPECT_FALSE(TimeSource_Exists(id));
    EXPECT_EQ(g_pGameTimeSource->GetNumChildren(), 0);
}

TEST_F(TimeSourceTest, CallLaterRunsOnceOrUntilCancelled) {
    const int once = CallLater(TS_UNITS_FRAMES, m_callback, false, 1.0);
    const int loop = CallLater(TS_UNITS_FRAMES, m_callback, true, 2.0);
    EXPECT_FALSE(TimeSource_Exists(once));
    Frame(1);
    EXPECT_EQ(g_pSDTimeSourceParent->GetNumChildren(), 1);
    for (int i = 0; i < 5; ++i) Frame(1);
    EXPECT_EQ(s_firedAt, (std::vector<int>{1, 2, 4, 6}));

    s_cancelInCallback = loop;
    Frame(1);
    Frame(1);
    EXPECT_EQ(s_childrenDuringCallback, 1);
    EXPECT_EQ(g_pSDTimeSourceParent->GetNumChildren(), 0);
    EXPECT_EQ(s_firedAt.size(), 5u);
}

TEST_F(TimeSourceTest, LookupsThatFindNothingPrintTheIndexMessage) {
    const int id = Create(1, 1.0, TS_UNITS_SECONDS);
    const int timer = CallLater(TS_UNITS_SECONDS, m_callback, false, 1.0);
    const std::string message = "Error: Index %d does not correspond to an existing time source\n";
    auto expected = [&](int n) {
        char text[128];
        snprintf(text, sizeof text, message.c_str(), n);
        return std::string(text);
    };
    EXPECT_EQ(Captured(CallCancel, id), expected(id));
    EXPECT_EQ(Captured(TimeSource_Pause, timer), expected(timer));
    EXPECT_TRUE(TimeSource_Exists(id));
}

TEST_F(TimeSourceTest, BuiltInSourcesRefuseDestructionAndStateChanges) {
    struct Case {
        void (*action)(int);
        int id;
        const char* output;
    };
    const Case cases[] = {
        {TimeSource_Destroy, 0, "Error: Cannot destroy a built-in time source\n"},
        {TimeSource_Destroy, 1, "Error: Cannot destroy a built-in time source\n"},
        {TimeSource_Start, 0, "Error: Cannot change the state of a stateless built-in time source\n"},
        {TimeSource_Stop, 1, "Error: Cannot stop a built-in time source\n"},
        {TimeSource_Reset, 0, "Error: Cannot reset a built-in time source\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(Captured(c.action, c.id), c.output) << c.id;
    EXPECT_TRUE(TimeSource_Exists(0));
    EXPECT_TRUE(TimeSource_Exists(1));
}

TEST_F(TimeSourceTest, DestroyNeedsAChildlessSourceUnlessTheWholeTreeGoes) {
    const int parent = Create(0, 1.0, TS_UNITS_SECONDS);
    const int child = Create(parent, 1.0, TS_UNITS_SECONDS);
    EXPECT_EQ(Captured(TimeSource_Destroy, parent),
              "Error: Cannot destroy the time source (index 3) until its children have been destroyed\n");
    EXPECT_TRUE(TimeSource_Exists(child));

    TimeSource_DestroyTree(0);
    EXPECT_FALSE(TimeSource_Exists(parent));
    EXPECT_FALSE(TimeSource_Exists(child));
    EXPECT_TRUE(TimeSource_Exists(0));
    EXPECT_EQ(Create(0, 1.0, TS_UNITS_SECONDS), 5);
}

TEST_F(TimeSourceTest, BpmConversions) {
    struct Case {
        double (*convert)(double);
        double in;
        double out;
    };
    const double inf = INFINITY;
    const Case cases[] = {{Time_BPMToSeconds, 120, 0.5}, {Time_SecondsToBPM, 0.5, 120}, {Time_BPMToSeconds, 0, inf},
                          {Time_SecondsToBPM, 0, inf},   {Time_SecondsToBPM, -1, inf}};
    for (const Case& c : cases) EXPECT_EQ(c.convert(c.in), c.out) << c.in;
}

TEST_F(TimeSourceTest, BadSettingsRaiseScriptErrors) {
    RValue result{};
    RValue args[7] = {Handle(1), Real(1.0), Real(2), m_callback, Real(0), Real(1), Real(1)};
    EXPECT_EQ(ErrorOf([&] { F_TimeSourceCreate(result, nullptr, nullptr, 3, args); }),
              "time_source_create: 4-7 arguments are required");
    EXPECT_EQ(ErrorOf([&] { F_TimeSourceCreate(result, nullptr, nullptr, 4, args); }), "Illegal time source unit type: 2");

    args[2] = Real(0);
    EXPECT_EQ(ErrorOf([&] { F_TimeSourceCreate(result, nullptr, nullptr, 5, args); }),
              "Time source callback arguments must be an array");
    args[4] = Real(0);
    args[3] = Real(-5);
    EXPECT_EQ(ErrorOf([&] { F_TimeSourceCreate(result, nullptr, nullptr, 4, args); }),
              "Time source callback must be a method or function");
    args[3] = m_callback;
    CreateArray(&args[4], 0);
    args[5] = Real(0);
    EXPECT_EQ(ErrorOf([&] { F_TimeSourceCreate(result, nullptr, nullptr, 6, args); }),
              "Illegal time source repetition value: 0");
    args[5] = Real(1);
    args[6] = Real(2);
    EXPECT_EQ(ErrorOf([&] { F_TimeSourceCreate(result, nullptr, nullptr, 7, args); }),
              "Illegal time source expiry type: 2");
    FREE_RValue(&args[4]);
    EXPECT_EQ(g_pGameTimeSource->GetNumChildren(), 0);
}

TEST_F(TimeSourceTest, BuiltInsAnswerHandlesAndUndefinedForEndlessSources) {
    RValue result{};
    RValue args[6] = {Handle(1), Real(1.0), Real(0), m_callback, Real(0), Real(-1)};
    args[4].kind = VALUE_UNDEFINED;
    CreateArray(&args[4], 0);
    F_TimeSourceCreate(result, nullptr, nullptr, 6, args);
    FREE_RValue(&args[4]);
    ASSERT_EQ(result.Kind(), VALUE_REF);
    EXPECT_EQ(result.v32, 3);

    RValue handle = result;
    F_TimeSourceGetRepsRemaining(result, nullptr, nullptr, 1, &handle);
    EXPECT_EQ(result.Kind(), VALUE_UNDEFINED);
    F_TimeSourceExists(result, nullptr, nullptr, 1, &handle);
    EXPECT_EQ(result.Kind(), VALUE_BOOL);
    EXPECT_EQ(result.val, 1.0);

    RValue parent = Handle(1);
    RValue children{};
    F_TimeSourceGetChildren(children, nullptr, nullptr, 1, &parent);
    EXPECT_EQ(ArrayGetLength(&children), 1);
    EXPECT_EQ(ARRAY_RVAL_RValue(&children, 0)->val, 3.0);
    FREE_RValue(&children);
}

}  // namespace
