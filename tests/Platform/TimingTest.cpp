#include <gtest/gtest.h>

#include <time.h>

#include <chrono>

#include "Platform/Timing.h"

namespace {

int64_t MicrosTaken(int64_t sleep, bool precise) {
    const auto start = std::chrono::steady_clock::now();
    Timing_Sleep(sleep, precise);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    return std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
}

int64_t ThreadCpuMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000000LL + t.tv_nsec / 1000;
}

class TimingTest : public ::testing::Test {
protected:
    void SetUp() override { g_SleepMargin = 10; }
    void TearDown() override { g_SleepMargin = 10; }
};

}  // namespace

TEST_F(TimingTest, ClockStartsNearZeroAndCountsMicroseconds) {
    Timing_Init();
    const int64_t wallNow = std::chrono::duration_cast<std::chrono::microseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count();
    const int64_t first = Timing_Time();
    EXPECT_GE(first, 0);
    EXPECT_LT(first, 100000);
    EXPECT_NEAR(static_cast<double>(g_TimingStart), static_cast<double>(wallNow), 1e6);

    Timing_Sleep(30000, false);
    const int64_t grown = Timing_Time() - first;
    EXPECT_GE(grown, 29500);
    EXPECT_LT(grown, 1000000);
}

TEST_F(TimingTest, ZeroAndNegativeSleepsReturnAtOnce) {
    for (int64_t t : {int64_t{0}, int64_t{-1}, int64_t{-5000000}}) {
        EXPECT_LT(MicrosTaken(t, false), 100000) << t;
        EXPECT_LT(MicrosTaken(t, true), 100000) << t;
    }
}

TEST_F(TimingTest, PreciseSleepHandsAllButTheMarginToThePlatform) {
    struct Case {
        int margin;
        int64_t sleep;
        int64_t slept;
    };
    for (const Case& c : {Case{10, 4000, 0}, Case{10, 10000, 0}, Case{10, 10001, 1},
                          Case{10, 25000, 15000}, Case{0, 25000, 25000}, Case{30, 25000, 0}}) {
        g_SleepMargin = c.margin;
        EXPECT_EQ(Timing_PreciseSleepPart(c.sleep), c.slept) << c.margin << " ms, " << c.sleep << " us";
    }
}

TEST_F(TimingTest, SleepsLastAtLeastTheirLength) {
    for (bool precise : {false, true}) {
        // The engine clock is the wall clock: allow for it being slewed.
        const int64_t taken = MicrosTaken(25000, precise);
        EXPECT_GE(taken, 24500) << precise;
        EXPECT_LT(taken, 500000) << precise;
    }
}

TEST_F(TimingTest, PreciseSleepWaitsOutItsMarginWithoutSpinning) {
    const int64_t cpuBefore = ThreadCpuMicros();
    const int64_t taken = MicrosTaken(40000, true);
    const int64_t cpu = ThreadCpuMicros() - cpuBefore;
    EXPECT_GE(taken, 39500);
    EXPECT_LT(cpu, 4000) << "the 10 ms margin was spun";
}
