#include "Files/IO/IO_VirtualKeys.h"
#include "KeyboardFixture.h"

class MouseTest : public KeyboardFixture {};

TEST_F(MouseTest, ControlClickIsTheRightButtonOnPressAndRelease) {
    Input_MouseButton(Button(SDL_BUTTON_LEFT, true), true);
    IO_Start_Step();
    EXPECT_EQ(g_DoMouseButton, 2);
    EXPECT_EQ(Call(F_MouseCheckButtonPressed, {2}), 1);
    EXPECT_EQ(Call(F_MouseCheckButton, {1}), 0);
    Input_MouseButton(Button(SDL_BUTTON_LEFT, false), true);
    IO_Start_Step();
    EXPECT_EQ(g_DoMouseButton, 0);
    EXPECT_EQ(Call(F_MouseCheckButtonReleased, {2}), 1);
}

TEST_F(MouseTest, ButtonArgumentsAndBounds) {
    EXPECT_EQ(Call(F_MouseCheckButton, {0}), 1);
    EXPECT_EQ(Call(F_MouseCheckButton, {-1}), 0);
    EXPECT_EQ(Call(F_MouseCheckButton, {6}), 0);
    Input_MouseButton(Button(SDL_BUTTON_LEFT, true), false);
    Input_MouseButton(Button(SDL_BUTTON_MIDDLE, true), false);
    IO_Start_Step();
    EXPECT_EQ(Call(F_MouseCheckButton, {0}), 0);
    EXPECT_EQ(Call(F_MouseCheckButton, {-1}), 1);
    EXPECT_EQ(Call(F_MouseCheckButton, {3}), 1);
    EXPECT_EQ(IO_Button_Current_Get(0), 3);
    EXPECT_EQ(IO_Button_Down(1, 10), 0);
    EXPECT_EQ(IO_Button_Down(0, 0), 0);
    IO_Button_Current_Set(6, 0);
    IO_Button_Current_Set(1, 10);
    EXPECT_EQ(IO_Button_Current_Get(0), 3);
    Call(F_MouseClear, {-1});
    EXPECT_EQ(Call(F_MouseCheckButton, {-1}), 0);
}

TEST_F(MouseTest, WheelUpWinsOverDownInOneStep) {
    Input_MouseWheel(Wheel(1.0f));
    Input_MouseWheel(Wheel(-2.0f));
    IO_Start_Step();
    EXPECT_EQ(Call(F_MouseWheelUp), 1);
    EXPECT_EQ(Call(F_MouseWheelDown), 0);
    EXPECT_FLOAT_EQ(IO_Wheel_Y(0), -2.0f);  // the last event's value
    IO_Start_Step();
    EXPECT_EQ(Call(F_MouseWheelUp), 0);
    Input_MouseWheel(Wheel(-1.0f));
    IO_Start_Step();
    EXPECT_EQ(Call(F_MouseWheelDown), 1);
}

TEST_F(MouseTest, EventRecordMarksEachNewButtonDown) {
    Input_MouseButton(Button(SDL_BUTTON_LEFT, true), false);
    UpdateMouseEvents();
    EXPECT_EQ(static_cast<uint32_t>(g_InputEvents[0].flags), 0x80000003u);
    UpdateMouseEvents();
    EXPECT_EQ(static_cast<uint32_t>(g_InputEvents[0].flags), 0x80000002u);
    Input_MouseButton(Button(SDL_BUTTON_RIGHT, true), false);
    UpdateMouseEvents();
    EXPECT_EQ(static_cast<uint32_t>(g_InputEvents[0].flags), 0x80000003u);
    Input_MouseButton(Button(SDL_BUTTON_LEFT, false), false);
    Input_MouseButton(Button(SDL_BUTTON_RIGHT, false), false);
    UpdateMouseEvents();
    EXPECT_EQ(g_InputEvents[0].flags, 0);
}

TEST_F(MouseTest, PositionReachesDeviceZeroWithItsDelta) {
    SDL_MouseMotionEvent motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.x = 40;
    motion.y = 30;
    Input_MouseMotion(motion);
    IO_Start_Step();
    motion.x = 45;
    motion.y = 20;
    Input_MouseMotion(motion);
    IO_Start_Step();
    EXPECT_EQ(g_MousePosX[0], 45);
    EXPECT_EQ(g_MousePosY[0], 20);
    EXPECT_EQ(g_MouseDeltaX, 5);
    EXPECT_EQ(g_MouseDeltaY, -10);
}
