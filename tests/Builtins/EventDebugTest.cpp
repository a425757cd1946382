// Debug messages, overlay switches, debug commands, external calls and the
// event built-ins' error paths, run directly.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Files/Function/Function_Event.h"
#include "Files/Instance/ZubObject.h"
#include "Files/Object/Object_Main.h"
#include "StringFixture.h"

using testing::HasSubstr;

class EventDebug : public StringFixture {
protected:
    void SetUp() override {
        StringFixture::SetUp();
        g_DebugOverlayFlags = 0;
        g_DebugOverlayMinimised = 0;
        g_DebugOverlayScale = 1.0f;
        g_DebugOverlayAlpha = 1.0f;
        g_DebugOverlayGamepad = false;
        g_DebugOverlayGamepadIndex = 7;
    }

    std::string Message(std::vector<ZubRValue> args) {
        return Output([&] { Call(F_ShowDebugMessage, std::move(args)); });
    }

    static ZubRValue Undefined() {
        ZubRValue v;
        v.kind = VALUE_UNDEFINED;
        return v;
    }
};

TEST_F(EventDebug, MessageExpandsPlaceholdersOnlyWithArguments) {
    EXPECT_EQ(Message({S("{0}+{1}"), N(1), N(2)}), "1+2\n");
    EXPECT_EQ(Message({S("{0}")}), "{0}\n");
    EXPECT_EQ(Message({N(5)}), "5\n");
    EXPECT_EQ(Message({N(5), N(6)}), "5\n");
    EXPECT_EQ(Message({S("{{{0}}}"), S("x")}), "{x}\n");
}

TEST_F(EventDebug, LongMessagesAreWrittenInPiecesWithOneLineBreak) {
    const std::string exact(1024, 'a');
    EXPECT_EQ(Message({S(exact.c_str())}), exact + "\n");
    const std::string text = std::string(1023, 'a') + std::string(1023, 'b');
    EXPECT_EQ(Message({S(text.c_str())}), text + "\n");
    const std::string longer(5000, 'c');
    EXPECT_EQ(Message({S(longer.c_str())}), longer + "\n");
}

TEST_F(EventDebug, MessageExtExpandsArrayAndChecksArguments) {
    EXPECT_EQ(Output([&] { Call(F_ShowDebugMessageExt, {S("{1}-{0}"), Strings({"a", "b"})}); }), "b-a\n");
    EXPECT_THAT(ErrorOf([&] { Call(F_ShowDebugMessageExt, {N(1), Strings({})}); }),
                HasSubstr("show_debug_message_ext :: argument 0 is not a string"));
    EXPECT_THAT(ErrorOf([&] { Call(F_ShowDebugMessageExt, {S("x"), N(1)}); }),
                HasSubstr("show_debug_message_ext :: argument 1 is not an array"));
}

TEST_F(EventDebug, OverlayOpenLimitsScaleAndAlpha) {
    Call(F_ShowDebugOverlay, {ZubRValue(true), ZubRValue(false), N(10), N(NAN)});
    EXPECT_EQ(g_DebugOverlayFlags, OVERLAY_OPEN | OVERLAY_FPS);
    EXPECT_EQ(g_DebugOverlayMinimised, OVERLAY_OPEN);
    EXPECT_FLOAT_EQ(g_DebugOverlayScale, 4.0f);
    EXPECT_FLOAT_EQ(g_DebugOverlayAlpha, 0.0f);
    EXPECT_TRUE(g_DebugOverlayGamepad);
    EXPECT_EQ(g_DebugOverlayGamepadIndex, -1);
    EXPECT_TRUE(Call(F_IsDebugOverlayOpen, {}).val != 0.0);

    Call(F_ShowDebugOverlay, {ZubRValue(false), Undefined(), N(0.1), Undefined(), ZubRValue(false), N(2.7)});
    EXPECT_EQ(g_DebugOverlayFlags, OVERLAY_FPS);
    EXPECT_FLOAT_EQ(g_DebugOverlayScale, 0.5f);
    EXPECT_FALSE(g_DebugOverlayGamepad);
    EXPECT_EQ(g_DebugOverlayGamepadIndex, 2);
    EXPECT_FALSE(Call(F_IsDebugOverlayOpen, {}).val != 0.0);
}

TEST_F(EventDebug, DebugLogSetsAndClearsOpenAndLogBits) {
    Call(F_ShowDebugLog, {ZubRValue(true)});
    EXPECT_EQ(g_DebugOverlayFlags, OVERLAY_OPEN | OVERLAY_LOG);
    g_DebugOverlayFlags |= OVERLAY_FPS;
    Call(F_ShowDebugLog, {ZubRValue(false)});
    EXPECT_EQ(g_DebugOverlayFlags, OVERLAY_FPS);
}

TEST_F(EventDebug, DebugEventAnswersStructs) {
    const ZubRValue none = Call(F_DebugEvent, {S("NoSuchCommand")});
    ASSERT_EQ(none.Kind(), VALUE_OBJECT);
    EXPECT_EQ(none.pObj->FindValue("listCount"), nullptr);

    std::string written;
    ZubRValue counts;
    written = Output([&] { counts = Call(F_DebugEvent, {S("ResourceCounts"), ZubRValue(true)}); });
    EXPECT_EQ(written, "");
    ASSERT_EQ(counts.Kind(), VALUE_OBJECT);
    for (const char* name : {"listCount", "mapCount", "stackMaxIndex", "gridArrayAllocatedSize", "roomCount"})
        EXPECT_NE(counts.pObj->FindValue(name), nullptr) << name;

    written = Output([&] { Call(F_DebugEvent, {S("ResourceCounts")}); });
    EXPECT_THAT(written, HasSubstr("Resource Counts\nDS Lists: "));

    const ZubRValue used = Call(F_DebugEvent, {S("GetUsedMemNow")});
    const RValue* member = used.pObj->FindValue("usedMem");
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(REAL_RValue_Ex(member), -1.0);
}

TEST_F(EventDebug, ExternalDefineChecksArguments) {
    struct Case {
        std::vector<ZubRValue> args;
        const char* error;
    };
    const std::vector<Case> cases = {
        {{S("a.so"), S("f"), N(0), N(0)}, "Wrong number of arguments to external_define()"},
        {{S("a.so"), S("f"), N(0), N(0), N(1)}, "Wrong number of arguments to external_define()"},
        {{S("a.so"), S("f"), N(0), N(0), N(5), N(0), N(1), N(0), N(0), N(0)},
         "DLL functions with more than 4 arguments cannot have string arguments"},
        {{S("a.so"), S("f"), N(0), N(0), N(17), N(0), N(0), N(0), N(0), N(0), N(0), N(0), N(0), N(0), N(0), N(0),
          N(0), N(0), N(0), N(0), N(0), N(0)},
         "DLL functions can have at most 16 arguments"},
    };
    for (const Case& c : cases) EXPECT_THAT(ErrorOf([&] { Call(F_ExternalDefine, c.args); }), HasSubstr(c.error));
}

TEST_F(EventDebug, ExternalCallWithNegativeIdAnswersMinusOne) {
    EXPECT_EQ(Real(F_ExternalCall, {N(-1)}), -1.0);
}

TEST_F(EventDebug, InheritedWithoutRunningTypeIsAnError) {
    const int saved = Current_Object;
    Current_Object = -1;
    EXPECT_THAT(ErrorOf([&] { Call(F_EventInherited, {}); }),
                HasSubstr("Attempt to dispatch event on non-instance object"));
    Current_Object = saved;
}
