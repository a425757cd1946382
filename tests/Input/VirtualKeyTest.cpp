#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

#include "Files/Buffer/IBuffer.h"
#include "Files/Function/Zarn_Functions.h"
#include "Files/IO/IO_Input.h"
#include "Files/IO/IO_VirtualKeys.h"

namespace {

std::vector<SVirtualKeyVertex> s_drawn;
int s_drawCalls = 0;

void CaptureOverlay(const SVirtualKeyVertex* vertices, int count) {
    ++s_drawCalls;
    s_drawn.assign(vertices, vertices + count);
}

class VirtualKeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        VirtualKeys_Init();
        ClearKeys();
        std::fill(std::begin(g_ScreenToGUITransform), std::end(g_ScreenToGUITransform), 0.0f);
        for (int i : {0, 5, 10, 15}) g_ScreenToGUITransform[i] = 1.0f;
        s_drawn.clear();
        s_drawCalls = 0;
        g_pVirtualKeyOverlayDraw = CaptureOverlay;
    }

    void TearDown() override {
        VirtualKeys_Init();
        ClearKeys();
        g_pVirtualKeyOverlayDraw = nullptr;
        g_GUI_Width = g_GUI_Height = -1;
        g_DeviceWidth = g_DeviceHeight = 0;
    }

    static void ClearKeys() {
        std::fill(std::begin(IO_KeyDown), std::end(IO_KeyDown), 0);
        std::fill(std::begin(IO_KeyPressed), std::end(IO_KeyPressed), 0);
        std::fill(std::begin(IO_KeyReleased), std::end(IO_KeyReleased), 0);
    }

    static double Add(int x, int y, int w, int h, int key) {
        RValue args[5] = {};
        const int values[5] = {x, y, w, h, key};
        for (int i = 0; i < 5; ++i) {
            args[i].kind = VALUE_REAL;
            args[i].val = values[i];
        }
        RValue result{};
        F_VirtualKeyAdd(result, nullptr, nullptr, 5, args);
        return result.val;
    }

    // One step: edges cleared, then the given window contacts processed.
    static void Step(std::initializer_list<std::pair<int, int>> contacts) {
        std::fill(std::begin(IO_KeyPressed), std::end(IO_KeyPressed), 0);
        std::fill(std::begin(IO_KeyReleased), std::end(IO_KeyReleased), 0);
        int i = 0;
        for (auto [x, y] : contacts) g_InputEvents[i++] = {static_cast<int32_t>(0x80000002u), x, y, {0, 0}};
        ProcessVirtualKeys();
    }

    static std::array<int, 3> State(int key) { return {IO_KeyDown[key], IO_KeyPressed[key], IO_KeyReleased[key]}; }
};

TEST_F(VirtualKeyTest, ContactHoldsKeyAcrossStepsWithOneEdgeEach) {
    ASSERT_EQ(Add(0, 0, 100, 100, 65), 1.0);
    Step({{50, 50}});
    EXPECT_EQ(State(65), (std::array{1, 1, 0}));
    EXPECT_EQ(g_InputEvents[0].flags, 0);
    Step({{50, 50}});
    EXPECT_EQ(State(65), (std::array{1, 0, 0}));
    Step({});
    EXPECT_EQ(State(65), (std::array{0, 0, 1}));
    IO_KeyDown[65] = 1;  // a physical key is left alone once the contact is gone
    Step({});
    EXPECT_EQ(State(65), (std::array{1, 0, 0}));
}

TEST_F(VirtualKeyTest, HitTestUsesGuiTransformAndExclusiveEdges) {
    Add(0, 0, 100, 100, 65);
    g_ScreenToGUITransform[0] = g_ScreenToGUITransform[5] = 0.5f;
    Step({{199, 199}});
    EXPECT_EQ(IO_KeyDown[65], 1);
    Step({{200, 100}});  // GUI x 100 is the key's exclusive right edge
    EXPECT_EQ(State(65), (std::array{0, 0, 1}));
}

TEST_F(VirtualKeyTest, OnlyFirstThirtyTwoSlotsRegisterHits) {
    for (int i = 0; i < 40; ++i) Add(1000, 1000, 1, 1, 1);
    ASSERT_EQ(Add(0, 0, 10, 10, 66), 41.0);
    Step({{5, 5}});
    EXPECT_EQ(IO_KeyDown[66], 0);
    EXPECT_EQ(g_InputEvents[0].flags, 0);
}

TEST_F(VirtualKeyTest, TableHoldsOneHundredTwentyEightKeys) {
    for (int i = 1; i <= 128; ++i) ASSERT_EQ(Add(0, 0, 1, 1, 65), i);
    EXPECT_EQ(Add(0, 0, 1, 1, 65), -1.0);
    FreeVirtualKey(9);
    FreeVirtualKey(500);
    EXPECT_EQ(Add(0, 0, 1, 1, 65), 10.0);
}

TEST_F(VirtualKeyTest, SaveStateRoundTripsAndRejectsWrongMagic) {
    Add(3, 4, 5, 6, 70);
    Buffer_Standard saved(16, buffer_grow, 1);
    VirtualKeys_Serialise(&saved);
    EXPECT_EQ(saved.m_UsedSize, 8 + 128 * 44);
    DeleteAllVirtualKeys();
    saved.Seek(buffer_seek_start, 0);
    ASSERT_TRUE(VirtualKeys_DeSerialise(&saved));
    EXPECT_EQ(g_pVirtualKeys[0].flags, 1);
    EXPECT_EQ(g_pVirtualKeys[0].bottom, 10);
    EXPECT_EQ(g_pVirtualKeys[0].key, 70);

    RValue magic{};
    magic.kind = VALUE_REAL;
    magic.val = 853;
    Buffer_Standard wrong(64, buffer_fixed, 1);
    wrong.Write(buffer_s32, &magic);
    wrong.Seek(buffer_seek_start, 0);
    EXPECT_FALSE(VirtualKeys_DeSerialise(&wrong));
    EXPECT_EQ(wrong.m_Tell, 4);

    saved.Resize(100);  // cut short: the table stays as it was
    saved.Seek(buffer_seek_start, 0);
    g_pVirtualKeys[0].key = 71;
    EXPECT_FALSE(VirtualKeys_DeSerialise(&saved));
    EXPECT_EQ(g_pVirtualKeys[0].key, 71);
}

TEST_F(VirtualKeyTest, OverlayDrawsShownKeysScaledToTheWindow) {
    Add(10, 20, 30, 40, 65);
    Add(0, 0, 5, 5, 66);
    IO_Render();
    EXPECT_EQ(s_drawCalls, 0);

    RValue handle{};
    handle.kind = VALUE_REAL;
    handle.val = 1;
    RValue result{};
    F_VirtualKeyShow(result, nullptr, nullptr, 1, &handle);
    g_GUI_Width = 100;
    g_GUI_Height = -1;
    g_DeviceWidth = 200;
    g_DeviceHeight = 300;
    IO_Render();
    ASSERT_EQ(s_drawCalls, 1);
    ASSERT_EQ(s_drawn.size(), 6u);
    const float expected[6][2] = {{20, 20}, {80, 20}, {80, 60}, {80, 60}, {20, 60}, {20, 20}};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(s_drawn[i].x, expected[i][0]);
        EXPECT_FLOAT_EQ(s_drawn[i].y, expected[i][1]);
        EXPECT_FLOAT_EQ(s_drawn[i].z, 0.5f);
        EXPECT_EQ(s_drawn[i].colour, 0xFFFFFFFFu);
    }
}

TEST(VirtualKeyCodes, OverlayKeyNumbers) {
    const std::pair<int, int> table[] = {{8, 523}, {13, 525}, {27, 526}, {37, 513}, {40, 516}, {46, 522}, {65, 0}, {-1, 0}};
    for (auto [key, expected] : table) EXPECT_EQ(IO_KeycodeToImGuiKeycode(key), expected) << key;
}

}  // namespace
