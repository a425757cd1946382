#include <gtest/gtest.h>

#include <string>

#include "../Renderer/RendererTestContext.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Room/Room_EffectsManager.h"
#include "Platform/Console.h"

namespace {

std::string g_console;
void Capture(const char* text) { g_console += text; }

class TempSurfacePoolTest : public RendererTest {
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        if (HasFatalFailure()) return;
        GR_Surface_FreeAll();
        g_currSurfID = 0;
        m_pool.m_frameCounter = 10;
    }
    void TearDown() override
    {
        m_pool.FreeTempSurfaces();
        GR_Surface_FreeAll();
    }

    EffectsManager m_pool;
};

TEST_F(TempSurfacePoolTest, SameSizedFiltersShareThePoolAcrossFrames)
{
    const int first = m_pool.AcquireTempSurface(64, 32);
    const int second = m_pool.AcquireTempSurface(64, 32);
    EXPECT_NE(first, second);
    EXPECT_FALSE(GR_Surface_Has_Depth(first));
    m_pool.ReleaseTempSurface(first);
    m_pool.ReleaseTempSurface(second);
    m_pool.CleanupOldTempSurfaces();
    ++m_pool.m_frameCounter;

    const int again = m_pool.AcquireTempSurface(64, 32);
    const int againToo = m_pool.AcquireTempSurface(64, 32);
    EXPECT_TRUE((again == first && againToo == second) || (again == second && againToo == first));
    EXPECT_EQ(m_pool.TempSurfaceCount(), 2);
    EXPECT_NE(m_pool.AcquireTempSurface(32, 32), first) << "another size makes another surface";
}

TEST_F(TempSurfacePoolTest, ReleasedSurfaceIsFreedTwoStepsLater)
{
    const int id = m_pool.AcquireTempSurface(16, 16);
    m_pool.ReleaseTempSurface(id);
    m_pool.m_frameCounter = 11;
    m_pool.CleanupOldTempSurfaces();
    EXPECT_TRUE(GR_Surface_Exists(id));
    m_pool.m_frameCounter = 12;
    m_pool.CleanupOldTempSurfaces();
    EXPECT_FALSE(GR_Surface_Exists(id));
    EXPECT_EQ(m_pool.TempSurfaceCount(), 0);
}

TEST_F(TempSurfacePoolTest, ReleasingASurfaceNotInUseIsReported)
{
    const int id = m_pool.AcquireTempSurface(8, 8);
    m_pool.ReleaseTempSurface(id);
    g_console.clear();
    g_pOutputFunc = Capture;
    m_pool.ReleaseTempSurface(id);
    g_pOutputFunc = nullptr;
    EXPECT_EQ(g_console, "Trying to release temp surface " + std::to_string(id) + " which isn't in use\n");
}

TEST(TimeModulation, ValueBecomesAPhaseOfItsPeriod)
{
    EXPECT_FLOAT_EQ(TimeModulatedValue(2, 10, 7), 0.4f);
    EXPECT_FLOAT_EQ(TimeModulatedValue(-2, 10, 7), -0.4f);
    EXPECT_FLOAT_EQ(TimeModulatedValue(2, 0, 7), 2.0f);
    EXPECT_FLOAT_EQ(TimeModulatedValue(0, 10, 7), 0.0f);
}

}  // namespace
