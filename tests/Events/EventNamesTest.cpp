// Event, key and event-number names for error reports.
#include <gtest/gtest.h>

#include <string>

#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Event.h"
#include "Files/Run/Run_Event_Names.h"

namespace {

struct NameCase {
    int type;
    int number;
    const char* name;
};

class EventNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(EventNames, ReadAsTheEngineWritesThem) {
    EXPECT_EQ(std::string(Get_Event_Name(GetParam().type, GetParam().number)), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    ByType, EventNames,
    ::testing::Values(NameCase{EVENT_CREATE, 3, "Create Event"}, NameCase{EVENT_DESTROY, 0, "Destroy Event"},
                      NameCase{EVENT_ALARM, 11, "Alarm Event for alarm 11"},
                      NameCase{EVENT_STEP, 1, " Step Event1"},
                      NameCase{EVENT_KEYBOARD, 65, "Keyboard Event for A-key Key"},
                      NameCase{EVENT_MOUSE, 61, "Mouse Event for Mouse Wheel Down"},
                      NameCase{EVENT_OTHER, 4, "Other Event: Room Start"},
                      NameCase{EVENT_OTHER, 59, "Other Event: <unknown>"},
                      NameCase{EVENT_OTHER, 62, "Async Event: HTTP"},
                      NameCase{EVENT_OTHER, 80, "Async Event: Audio Playback Ended"},
                      NameCase{EVENT_OTHER, 81, "Async Event: <unknown>"},
                      NameCase{EVENT_DRAW, 64, "Draw Event"},
                      NameCase{EVENT_KEYPRESS, 13, "Key Press Event for <Enter> Key"},
                      NameCase{EVENT_KEYRELEASE, 123, "Key Release Event for F12 Key"},
                      NameCase{11, 0, "<Unknown Event>"}, NameCase{EVENT_CLEANUP, 0, "<Unknown Event>"},
                      NameCase{EVENT_GESTURE, 0, "<Unknown Event>"},
                      NameCase{EVENT_PRE_CREATE, 0, "PreCreate Event"}, NameCase{15, 0, "<Unknown Event>"},
                      NameCase{-1, 0, "<Unknown Event>"}));

TEST(EventNamesOfCollisions, NameTheOtherObjectAfterTheWordStep) {
    Object_Init();
    const int wall = Object_Add();
    Object_Data(wall)->SetName("obj_wall");
    EXPECT_STREQ(Get_Event_Name(EVENT_COLLISION, wall), " Step Eventobj_wall");
    EXPECT_STREQ(Get_Event_Name(EVENT_COLLISION, wall + 1), " Step Event<undefined>");
    FINALIZE_Object_Main();
}

struct KeyCase {
    int key;
    const char* name;
};

class KeyNames : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyNames, FollowTheKeyTable) { EXPECT_EQ(std::string(KeyToStr(GetParam().key)), GetParam().name); }

INSTANTIATE_TEST_SUITE_P(
    ByCode, KeyNames,
    ::testing::Values(KeyCase{0, "<no key>"}, KeyCase{1, "<any key>"}, KeyCase{8, "<Backspace>"},
                      KeyCase{32, "<Space>"}, KeyCase{46, "<Delete>"}, KeyCase{47, "<unknown>"},
                      KeyCase{48, "0-key"}, KeyCase{57, "9-key"}, KeyCase{58, "<unknown>"}, KeyCase{64, "<unknown>"},
                      KeyCase{65, "A-key"}, KeyCase{90, "Z-key"}, KeyCase{91, "<unknown>"},
                      KeyCase{96, "Keypad-0"}, KeyCase{100, "Keypad-4"}, KeyCase{105, "Keypad-9"},
                      KeyCase{106, "Keypad *"}, KeyCase{107, "Keypad +"}, KeyCase{108, "<unknown>"},
                      KeyCase{111, "Keypad /"}, KeyCase{112, "F1"}, KeyCase{123, "F12"}, KeyCase{124, "<unknown>"},
                      KeyCase{-1, "<unknown>"}, KeyCase{1000, "<unknown>"}));

TEST(EventNumberNames, FallBackToUnknownOutsideTheirTables) {
    EXPECT_STREQ(StepToStr(1), "Begin");
    EXPECT_STREQ(StepToStr(2), "End");
    EXPECT_STREQ(StepToStr(0), "");
    EXPECT_STREQ(MouseToStr(0), "Left Button");
    EXPECT_STREQ(MouseToStr(28), "Joystick 1 Button 8");
    EXPECT_STREQ(MouseToStr(59), "<unknown>");
    EXPECT_STREQ(MouseToStr(62), "<unknown>");
    EXPECT_STREQ(OtherToStr(25), "User Defined 15");
    EXPECT_STREQ(OtherToStr(58), "Animation Update");
    EXPECT_STREQ(OtherToStr(59), "<unknown>");
    EXPECT_STREQ(OtherToStr(-1), "<unknown>");
    EXPECT_STREQ(WebToStr(72), "Save-Load");
    EXPECT_STREQ(WebToStr(59), "<unknown>");
    EXPECT_STREQ(WebToStr(81), "<unknown>");
}

}  // namespace
