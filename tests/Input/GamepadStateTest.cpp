#include <gtest/gtest.h>

#include "GamepadFixture.h"

class GamepadStateTest : public GamepadFixture {};

TEST_F(GamepadStateTest, AnalogueButtonCrossesTheThresholdOnce) {
    HoxGamePad& pad = Pad(0);
    pad.connected = true;
    Step(pad, {21, 0.3f});
    EXPECT_FALSE(pad.ButtonDown(21));
    Step(pad, {21, 0.6f});
    EXPECT_TRUE(pad.ButtonPressed(21));
    EXPECT_TRUE(pad.ButtonDown(21));
    Step(pad, {21, 0.5f});
    EXPECT_FALSE(pad.ButtonPressed(21));
    EXPECT_TRUE(pad.ButtonDown(21));
    Step(pad, {21, 0.2f});
    EXPECT_TRUE(pad.ButtonReleased(21));
    Step(pad, {21, 0.2f});
    EXPECT_FALSE(pad.ButtonReleased(21));
}

TEST_F(GamepadStateTest, DeadZoneRescalesAxes) {
    struct Case {
        float deadzone;
        int code;
        float raw;
        float expected;
    };
    const Case cases[] = {
        {0.2f, 1, 0.1f, 0.0f},   {0.2f, 1, 0.6f, 0.5f},     {0.2f, 1, -1.0f, -1.0f},
        {1.0f, 1, 1.0f, 1.0f},   {1.0f, 1, 0.5f, 0.0f},     {0.0f, 1, 0.3f, 0.3f},
        {0.0f, 0x8000 | 1, 0.3f, -0.3f}, {0.0f, 7, 0.3f, 0.0f}, {0.0f, -1, 0.3f, 0.0f},
    };
    HoxGamePad& pad = Pad(0);
    for (const Case& c : cases) {
        pad.axisDeadzone = c.deadzone;
        Step(pad, {0, 0.0f}, {1, c.raw});
        EXPECT_FLOAT_EQ(pad.AxisValue(c.code), c.expected) << c.deadzone << " " << c.code << " " << c.raw;
    }
}

TEST_F(GamepadStateTest, AxisCodesReadAsButtons) {
    HoxGamePad& pad = Pad(0);
    Step(pad, {3, 0.8f}, {2, -0.7f});
    EXPECT_FLOAT_EQ(pad.ButtonValue(0x1000 | 0x2000 | 2), 0.7f);
    EXPECT_FLOAT_EQ(pad.ButtonValue(0x1000 | 2), 0.0f);
    EXPECT_FLOAT_EQ(pad.ButtonValue(0x1000 | 0x2000 | 0x4000 | 2), 0.0f);
    EXPECT_TRUE(pad.ButtonPressed(0x1000 | 0x2000 | 2));
    EXPECT_FLOAT_EQ(pad.AxisValue(0x1000 | 3), 0.8f);
    EXPECT_FLOAT_EQ(pad.ButtonValue(30), 0.0f);
    EXPECT_FALSE(pad.ButtonDown(-1));
}

TEST_F(GamepadStateTest, ConnectionPostsSystemEventsAndClearsOnLoss) {
    HoxGamePad& pad = Pad(2);
    pad.SetConnected(true);
    Step(pad, {0, 1.0f}, {0, 0.5f});
    pad.SetConnected(true);
    pad.SetConnected(false);
    EXPECT_FLOAT_EQ(pad.buttons[0], 0.0f);
    EXPECT_FLOAT_EQ(pad.axes[0], 0.0f);
    HoxGamePad stray(1, 1);
    stray.SetConnected(true);
    const std::vector<PostedEvent> events = TakePostedEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].number, 75);
    EXPECT_EQ(events[0].type, "gamepad discovered");
    EXPECT_EQ(events[0].padIndex, 2);
    EXPECT_EQ(events[1].type, "gamepad lost");
    EXPECT_EQ(events[1].padIndex, 2);
    EXPECT_EQ(events[2].padIndex, -1);
}

TEST_F(GamepadStateTest, RestartAnnouncesConnectedPadsInOrder) {
    Pad(3).connected = true;
    Pad(1).connected = true;
    GamePadRestart();
    const std::vector<PostedEvent> events = TakePostedEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].padIndex, 1);
    EXPECT_EQ(events[1].padIndex, 3);
}

TEST_F(GamepadStateTest, OptionsAreNamedSlots) {
    HoxGamePad pad(2, 2, 2);
    pad.InitOptionInt32("Rumble", 3);
    pad.InitOptionString("label", "pad");
    pad.InitOptionBool("full", true);
    ZubRValue value(7.5);
    EXPECT_TRUE(pad.SetOption("RUMBLE", &value));
    EXPECT_FALSE(pad.SetOption("full", &value));
    EXPECT_DOUBLE_EQ(pad.GetOption("rumble")->value.val, 7.5);
    EXPECT_STREQ(ZubGetString(&pad.GetOption("label")->value, 0), "pad");
    pad.Clear();
    EXPECT_EQ(pad.GetOption("label"), nullptr);
}
