#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Files/Code/Code_String.h"
#include "Files/Function/Function_Display.h"
#include "Files/Graphics/Graphics_Window.h"
#include "Files/Run/Run_Global.h"
#include "Files/Run/Run_Main.h"
#include "Platform/Platform_Window.h"
#include "Platform/Timing.h"

namespace {

using Builtin = void (*)(RValue&, CInstance*, CInstance*, int, RValue*);

RValue Real(double value)
{
    RValue v{};
    v.kind = VALUE_REAL;
    v.val = value;
    return v;
}

RValue Call(Builtin function, std::vector<RValue> args = {})
{
    RValue result{};
    result.kind = VALUE_UNDEFINED;
    function(result, nullptr, nullptr, int(args.size()), args.data());
    return result;
}

// Without a window: the settings and queries the engine keeps itself.
TEST(DisplayBuiltins, TimingMethodAndSleepMargin)
{
    EXPECT_EQ(Call(F_DisplayGetTimingMethod).val, 1.0);
    Call(F_DisplaySetTimingMethod, {Real(3)});
    EXPECT_EQ(Call(F_DisplayGetTimingMethod).val, 1.0);
    Call(F_DisplaySetTimingMethod, {Real(2)});
    EXPECT_EQ(g_FrameTimingMethod, 2);
    Call(F_DisplaySetTimingMethod, {Real(1)});
    EXPECT_EQ(Call(F_DisplayGetSleepMargin).val, 10.0);
    Call(F_DisplaySetSleepMargin, {Real(4)});
    EXPECT_EQ(g_SleepMargin, 4);
    g_SleepMargin = 10;
}

TEST(DisplayBuiltins, ResetAndFullScreenAreRequestsForTheNextFrame)
{
    g_DoReset = 0;
    Call(F_DisplayReset, {Real(4), Real(1)});
    EXPECT_EQ(g_DoReset, 1);
    EXPECT_EQ(g_Sync, 1);
    g_DoReset = 0;
    Call(F_WindowSetFullscreen, {Real(1)});
    EXPECT_EQ(g_DoReset, 1);
    EXPECT_EQ(Call(F_WindowGetFullscreen).val, 1.0);
    Call(F_WindowSetFullscreen, {Real(0)});
    g_DoReset = 0;
    g_Sync = 0;
}

TEST(WindowBuiltins, FixedAnswersOfThisPlatform)
{
    const struct {
        Builtin function;
        double expected;
    } cases[] = {
        {F_WindowAnswerOne, 1}, {F_WindowAnswerZero, 0}, {F_DisplayGetOrientation, 0}, {F_DisplayNoEffect, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Call(c.function, {Real(1)}).val, c.expected);
}

TEST(WindowBuiltins, CaptionIsKeptAndTitledWithoutQuotes)
{
    RValue empty = Call(F_WindowGetCaption);
    ASSERT_EQ(empty.kind, VALUE_STRING);
    RValue caption{};
    ZubSetString(&caption, "\"abc");
    Call(F_WindowSetCaption, {caption});
    EXPECT_STREQ(DisplayedGameName(), "ab");
    RValue stored = Call(F_WindowGetCaption);
    EXPECT_STREQ(stored.pRefString->get(), "\"abc");
}

TEST(WindowBuiltins, ColourCursorAndMouseLock)
{
    EXPECT_EQ(Call(F_WindowGetColour).val, 0.0);
    Call(F_WindowSetColour, {Real(255)});
    EXPECT_EQ(Call(F_WindowGetColour).val, 255.0);
    EXPECT_EQ(g_OutsideViewColour, 0xFF0000FFu);
    Call(F_WindowSetColour, {Real(0)});

    Call(F_WindowMouseSetLocked, {Real(1)});
    EXPECT_EQ(Call(F_WindowGetCursor).val, -1.0);
    EXPECT_EQ(Call(F_WindowMouseGetLocked).kind, VALUE_BOOL);
    Call(F_WindowSetCursor, {Real(0)});
    EXPECT_EQ(Call(F_WindowGetCursor).val, -1.0);
    Call(F_WindowMouseSetLocked, {Real(0)});
    EXPECT_EQ(Call(F_WindowGetCursor).val, -1.0) << "unlocking leaves the cursor hidden";
    Call(F_WindowSetCursor, {Real(0)});
    EXPECT_EQ(Call(F_WindowGetCursor).val, 0.0);
}

TEST(WindowBuiltins, SizeNeedsBothDimensionsAboveZero)
{
    const int width = g_WindowWidth, height = g_WindowHeight;
    Call(F_WindowSetSize, {Real(0), Real(100)});
    Call(F_WindowSetSize, {Real(100), Real(-1)});
    EXPECT_EQ(g_WindowWidth, width);
    EXPECT_EQ(g_WindowHeight, height);
}

TEST(WindowBuiltins, LimitsAreStored)
{
    Call(F_WindowSetMinWidth, {Real(300)});
    Call(F_WindowSetMaxHeight, {Real(700)});
    EXPECT_EQ(g_WindowMinWidth, 300);
    EXPECT_EQ(g_WindowMaxHeight, 700);
    g_WindowMinWidth = g_WindowMaxHeight = -1;
}

}  // namespace
