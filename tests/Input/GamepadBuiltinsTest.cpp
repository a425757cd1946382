#include <gtest/gtest.h>

#include <string>

#include "../Builtins/StringFixture.h"
#include "Files/Code/Code_Error.h"
#include "Files/Function/Function_Gamepad.h"
#include "Files/IO/IO_GamepadSource.h"
#include "GamepadFixture.h"

class GamepadBuiltinsTest : public StringFixture {
protected:
    void SetUp() override {
        StringFixture::SetUp();
        FillPadTable();
    }

    void TearDown() override {
        ResetGamepads();
        StringFixture::TearDown();
    }

    std::string ErrorOf(TRoutine routine, std::vector<ZubRValue> args) {
        try {
            Call(routine, std::move(args));
        } catch (const ZubErrorException& e) {
            return e.what();
        }
        return "";
    }
};

TEST_F(GamepadBuiltinsTest, BadDevicesAnswerQuietly) {
    EXPECT_EQ(Real(F_GamepadGetDeviceCount, {}), 4);
    EXPECT_EQ(Real(F_GamepadButtonCheck, {N(7), N(gp_face1)}), 0);
    EXPECT_EQ(Real(F_GamepadButtonCheck, {N(-1), N(0)}), 0);
    EXPECT_EQ(Real(F_GamepadIsConnected, {N(4)}), 0);
    EXPECT_EQ(Text(F_GamepadGetDescription, {N(9)}), "");
    EXPECT_EQ(Text(F_GamepadGetMapping, {N(4)}), "device index out of range");
    EXPECT_EQ(Text(F_GamepadGetGuid, {N(-2)}), "device index out of range");
    EXPECT_EQ(Text(F_GamepadGetMapping, {N(0)}), "no mapping");
    EXPECT_EQ(Text(F_GamepadGetGuid, {N(0)}), "none");
    EXPECT_EQ(Call(F_GamepadSetOption, {N(8), S("x"), N(1)}).Kind(), VALUE_BOOL);
}

TEST_F(GamepadBuiltinsTest, RangesAreChecked) {
    Real(F_GamepadSetAxisDeadzone, {N(0), N(0.25)});
    EXPECT_EQ(ErrorOf(F_GamepadSetAxisDeadzone, {N(0), N(1.5)}), "Axis dead zone is outside the accepted range");
    EXPECT_DOUBLE_EQ(Real(F_GamepadGetAxisDeadzone, {N(0)}), 0.25);
    Real(F_GamepadSetAxisDeadzone, {N(0), N(1.0)});
    EXPECT_DOUBLE_EQ(Real(F_GamepadGetAxisDeadzone, {N(0)}), 1.0);
    EXPECT_EQ(ErrorOf(F_GamepadSetButtonThreshold, {N(1), N(-0.1)}), "Button threshold is outside the accepted range");
    EXPECT_DOUBLE_EQ(Real(F_GamepadGetButtonThreshold, {N(1)}), 0.5);
}

TEST_F(GamepadBuiltinsTest, RawCodesReadThePad) {
    HoxGamePad& pad = *HoxGamePad::ms_ppGamePads[1];
    pad.SetConnected(true);
    std::vector<float> buttons(26, 0.0f);
    buttons[3] = 1.0f;
    const float axes[] = {0.0f, 0.75f, 0.0f, 0.0f};
    pad.Update(buttons.data(), axes);
    EXPECT_EQ(Real(F_GamepadButtonCheckPressed, {N(1), N(3)}), 1);
    EXPECT_DOUBLE_EQ(Real(F_GamepadAxisValue, {N(1), N(1)}), 0.75);
    EXPECT_EQ(Real(F_GamepadButtonCount, {N(1)}), 26);
    EXPECT_EQ(Real(F_GamepadButtonCount, {N(2)}), 0);
}

TEST_F(GamepadBuiltinsTest, MappingsThroughBuiltins) {
    Call(F_GamepadTestMapping, {N(0), S("abc,Pad,a:b3")});
    EXPECT_EQ(Text(F_GamepadGetMapping, {N(0)}), "abc,Pad,platform:linux,a:b3,");
    Call(F_GamepadRemoveMapping, {N(0)});
    EXPECT_EQ(Text(F_GamepadGetMapping, {N(0)}), "no mapping");
    Call(F_GamepadAddHardwareMappingFromString, {S("def,Other,b:b1,platform:Mac OS X")});
    Call(F_GamepadAddHardwareMappingFromString, {S("only,one")});
    EXPECT_EQ(Text(F_GamepadGetHardwareMappings, {}), "def,Other,platform:Mac OS X,b:b1,\n");
}

TEST_F(GamepadBuiltinsTest, OptionsThroughBuiltins) {
    HoxGamePad::ms_ppGamePads[0]->UpdateOptionCount(1);
    HoxGamePad::ms_ppGamePads[0]->InitOptionDouble("speed", 1.0);
    const ZubRValue set = Call(F_GamepadSetOption, {N(0), S("Speed"), N(4)});
    EXPECT_EQ(set.Kind(), VALUE_BOOL);
    EXPECT_EQ(set.val, 1.0);
    EXPECT_EQ(Real(F_GamepadGetOption, {N(0), S("speed")}), 4);
    EXPECT_EQ(Call(F_GamepadSetOption, {N(0), N(3), N(4)}).val, 0.0);
    EXPECT_EQ(Call(F_GamepadGetOption, {N(0), S("none")}).Kind(), VALUE_UNDEFINED);
}
