#include <gtest/gtest.h>

#include <chrono>

#include "Files/Run/Run_Main.h"
#include "Platform/Platform_View.h"

namespace {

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

}  // namespace
