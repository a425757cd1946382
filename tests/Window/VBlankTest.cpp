#include <gtest/gtest.h>

#include <time.h>

#include <chrono>

#include "Files/Run/Run_Main.h"
#include "Platform/Platform_View.h"

namespace {

int64_t ThreadCpuMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000000LL + t.tv_nsec / 1000;
}

class VBlankTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_refresh = g_DisplayRefresh;
        SetupDisplayLink();
        g_DisplayRefresh = 1000.0f;
        WaitForVBlank(0);
    }
    void TearDown() override { g_DisplayRefresh = m_refresh; }

    float m_refresh = 0.0f;
};

TEST_F(VBlankTest, WaitLastsTheGivenNumberOfBlanks) {
    const int before = g_LastVSync;
    const auto start = std::chrono::steady_clock::now();
    const int reached = WaitForVBlank(5);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(reached, before + 5);
    EXPECT_EQ(g_LastVSync, reached);
    EXPECT_GE(waited, std::chrono::microseconds(4000));
}

TEST_F(VBlankTest, ZeroIntervalReturnsOnceTheCountHasPassed) {
    g_DisplayRefresh = 1.0f;
    const auto start = std::chrono::steady_clock::now();
    WaitForVBlank(0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
}

TEST_F(VBlankTest, WaitSleepsInsteadOfSpinning) {
    g_DisplayRefresh = 50.0f;
    WaitForVBlank(1);  // now just past a blank: the next is a whole period away
    const int before = g_LastVSync;
    const int64_t cpuBefore = ThreadCpuMicros();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_GE(WaitForVBlank(1), before + 1);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(15));
    EXPECT_LT(ThreadCpuMicros() - cpuBefore, 3000) << "the blank was waited for busily";
}

}  // namespace
