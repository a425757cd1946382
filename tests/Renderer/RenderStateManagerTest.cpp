#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Files/Graphics_API/CommonOpenGL/RenderStateManager.h"
#include "Files/Graphics_API/CommonOpenGL/TexturesM.h"
#include "RendererTestContext.h"

namespace {

struct Sent {
    int stage;  // -1 for a render state
    int state;
    uint32_t value;
    bool operator==(const Sent&) const = default;
};

std::vector<Sent> g_sent;

void RecordRenderState(int state, uint32_t value)
{
    g_sent.push_back({-1, state, value});
}

void RecordSamplerState(int stage, int state, uint32_t value)
{
    g_sent.push_back({stage, state, value});
}

// A manager of its own whose flushes are recorded instead of reaching GL.
class RenderStateManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_states.SetSink({RecordRenderState, RecordSamplerState});
        m_states.Flush();
        g_sent.clear();
    }

    std::string Captured(void (*action)(RenderStateManager&))
    {
        testing::internal::CaptureStdout();
        action(m_states);
        return testing::internal::GetCapturedStdout();
    }

    RenderStateManager m_states;
};

TEST_F(RenderStateManagerTest, ReturningToTheAppliedValueLeavesNothingDirty) {
    m_states.SetRenderState(6, 2);
    EXPECT_TRUE(m_states.Pending());
    EXPECT_TRUE(m_states.IsRenderStateDirty(6));
    m_states.SetRenderState(6, 5);
    EXPECT_FALSE(m_states.Pending());
    EXPECT_FALSE(m_states.IsRenderStateDirty(6));
    m_states.Flush();
    EXPECT_TRUE(g_sent.empty());
}

TEST_F(RenderStateManagerTest, FirstFlushAfterResetSendsEverythingInAscendingOrder) {
    m_states.SetRenderState(36, 3);
    m_states.Flush();
    g_sent.clear();
    m_states.Reset();
    m_states.Flush();
    ASSERT_EQ(g_sent.size(), 38u + 80u);
    for (int n = 0; n < 38; ++n) EXPECT_EQ(g_sent[n], (Sent{-1, n, m_states.GetRenderState(n)}));
    for (int i = 0; i < 80; ++i) EXPECT_EQ(g_sent[38 + i], (Sent{i / 10, i % 10, m_states.GetSamplerState(i / 10, i % 10)}));
    EXPECT_EQ(g_sent[36].value, 3u) << "the blend equation keeps its value across Reset";
    EXPECT_EQ(g_sent[18].value, 0x3F800000u);
    g_sent.clear();
    m_states.Flush();
    EXPECT_TRUE(g_sent.empty());
}

TEST_F(RenderStateManagerTest, OnlyChangedStatesAreSentAndForceSendsAll) {
    m_states.SetSamplerState(4, 0, 0);
    m_states.SetRenderState(12, 0);
    EXPECT_TRUE(m_states.IsSamplerStateDirty(4, 0));
    EXPECT_FALSE(m_states.IsSamplerStateDirty(0, 8)) << "index 40 shares no bit with index 8";
    m_states.SetSamplerState(4, 0, 1);
    EXPECT_FALSE(m_states.IsSamplerStateDirty(4, 0));
    m_states.SetSamplerState(7, 9, 0);
    m_states.Flush();
    EXPECT_EQ(g_sent, (std::vector<Sent>{{-1, 12, 0}, {7, 9, 0}}));
    EXPECT_EQ(m_states.GetCurrentSamplerState(7, 9), 0u);
    g_sent.clear();
    m_states.Force();
    EXPECT_EQ(g_sent.size(), 118u);
}

TEST_F(RenderStateManagerTest, OutOfRangeStatesChangeNothing) {
    for (int state : {-1, 38, 40, 63, 64, 1000}) {
        m_states.SetRenderState(state, 7);
        EXPECT_EQ(m_states.GetRenderState(state), 0u) << state;
    }
    m_states.SetSamplerState(8, 0, 0);
    m_states.SetSamplerState(0, 10, 0);
    m_states.SetSamplerState(-1, 0, 0);
    EXPECT_EQ(m_states.GetSamplerState(8, 0), 0u);
    EXPECT_FALSE(m_states.Pending());
    m_states.Flush();
    EXPECT_TRUE(g_sent.empty());
}

TEST_F(RenderStateManagerTest, StackHolds31SnapshotsAndReportsOverflow) {
    for (uint32_t save = 1; save <= 31; ++save) {
        m_states.SetRenderState(10, save);
        EXPECT_EQ(Captured([](RenderStateManager& s) { s.SaveStates(); }), "") << save;
    }
    m_states.SetRenderState(10, 32);
    EXPECT_EQ(Captured([](RenderStateManager& s) { s.SaveStates(); }), "GPU state stack has run out of space\n");
    EXPECT_EQ(m_states.Depth(), 31);
    EXPECT_EQ(m_states.PeekPrevState(10), 31u);
    m_states.RestoreStates(false);
    EXPECT_EQ(m_states.GetRenderState(10), 31u);
    m_states.RestoreStates(false);
    EXPECT_EQ(m_states.GetRenderState(10), 30u);
}

TEST_F(RenderStateManagerTest, RestoringAnEmptyStackReportsAndReappliesTheFirstEntry) {
    m_states.SetRenderState(10, 9);
    m_states.SaveStates();
    m_states.RestoreStates(false);
    m_states.SetRenderState(10, 50);
    EXPECT_EQ(Captured([](RenderStateManager& s) { s.RestoreStates(false); }),
              "Attempting to drop below bottom of GPU state stack\n");
    EXPECT_EQ(m_states.GetRenderState(10), 9u);
    EXPECT_EQ(m_states.Depth(), 0);
    EXPECT_EQ(Captured([](RenderStateManager& s) { s.PeekPrevState(10); }),
              "RenderStateManager::PeekPrevState() - state stack is empty so nothing to read\n");
}

TEST_F(RenderStateManagerTest, FreedTextureIsForgottenInCurrentSlots) {
    Texture texture{}, other{};
    m_states.SetTexture(2, &texture);
    m_states.SetTexture(3, &other);
    m_states.ClearTexture(&texture);
    m_states.ClearTexture(nullptr);
    EXPECT_EQ(m_states.GetTexture(2), nullptr);
    EXPECT_EQ(m_states.GetTexture(3), &other);
    EXPECT_EQ(m_states.GetTexture(8), nullptr);
}

using RenderStateRebindTest = RendererTest;

TEST_F(RenderStateRebindTest, RestoreRebindsSavedTexturesButNotFreedOnes) {
    SolidTexture freed(kRed), kept(kGreen);
    g_States.SetTexture(2, freed.Get());
    g_States.SetTexture(3, kept.Get());
    g_States.SaveStates();
    g_States.ClearTexture(freed.Get());
    g_States.SetTexture(2, kept.Get());
    g_States.RestoreStates(true);
    EXPECT_EQ(g_States.GetTexture(2), nullptr);
    EXPECT_EQ(g_States.GetTexture(3), kept.Get());
    EXPECT_EQ(_pLastTexture[3], kept.Get());
    Graphics::SetTexture(3, nullptr);
    glActiveTexture(GL_TEXTURE0);
}

}  // namespace
