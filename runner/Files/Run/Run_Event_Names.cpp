#include "Files/Run/Run_Event_Names.h"

#include <cstdio>
#include <iterator>

#include "Files/Object/Object_Main.h"
#include "Files/Room/Event.h"

namespace {

constexpr const char* UNKNOWN = "<unknown>";
constexpr int FIRST_ASYNC_EVENT = 60;

constexpr const char* MOUSE_NAMES[] = {
    "Left Button", "Right Button", "Middle Button", "No Button", "Left Pressed", "Right Pressed",
    "Middle Pressed", "Left Released", "Right Released", "Middle Released", "Mouse Enter", "Mouse Leave",
    UNKNOWN, UNKNOWN, UNKNOWN, UNKNOWN,
    "Joystick 1 Left", "Joystick 1 Right", "Joystick 1 Up", "Joystick 1 Down", UNKNOWN,
    "Joystick 1 Button 1", "Joystick 1 Button 2", "Joystick 1 Button 3", "Joystick 1 Button 4",
    "Joystick 1 Button 5", "Joystick 1 Button 6", "Joystick 1 Button 7", "Joystick 1 Button 8",
    UNKNOWN, UNKNOWN,
    "Joystick 2 Left", "Joystick 2 Right", "Joystick 2 Up", "Joystick 2 Down", UNKNOWN,
    "Joystick 2 Button 1", "Joystick 2 Button 2", "Joystick 2 Button 3", "Joystick 2 Button 4",
    "Joystick 2 Button 5", "Joystick 2 Button 6", "Joystick 2 Button 7", "Joystick 2 Button 8",
    UNKNOWN, UNKNOWN, UNKNOWN, UNKNOWN, UNKNOWN, UNKNOWN,
    "Glob Left Button", "Glob Right Button", "Glob Middle Button", "Glob Left Pressed", "Glob Right Pressed",
    "Glob Middle Pressed", "Glob Left Released", "Glob Right Released", "Glob Middle Released", UNKNOWN,
    "Mouse Wheel Up", "Mouse Wheel Down",
};
static_assert(std::size(MOUSE_NAMES) == 62);

constexpr const char* OTHER_NAMES[] = {
    "Outside Room", "Intersect Boundary", "Game Start", "Game End", "Room Start", "Room End",
    "No More Lives", "Animation End", "End Of Path", "No More Health",
    "User Defined 0", "User Defined 1", "User Defined 2", "User Defined 3", "User Defined 4",
    "User Defined 5", "User Defined 6", "User Defined 7", "User Defined 8", "User Defined 9",
    "User Defined 10", "User Defined 11", "User Defined 12", "User Defined 13", "User Defined 14",
    "User Defined 15",
    UNKNOWN, UNKNOWN, UNKNOWN, UNKNOWN, "Close Button",
    UNKNOWN, UNKNOWN, UNKNOWN, UNKNOWN, UNKNOWN, UNKNOWN, UNKNOWN, UNKNOWN, UNKNOWN,
    "Outside View 0", "Outside View 1", "Outside View 2", "Outside View 3",
    "Outside View 4", "Outside View 5", "Outside View 6", "Outside View 7",
    UNKNOWN, UNKNOWN,
    "Boundary View 0", "Boundary View 1", "Boundary View 2", "Boundary View 3",
    "Boundary View 4", "Boundary View 5", "Boundary View 6", "Boundary View 7",
    "Animation Update",
};
static_assert(std::size(OTHER_NAMES) == 59);

constexpr const char* ASYNC_NAMES[] = {
    "Image Loaded", "Sound Loaded", "HTTP", "Dialog", UNKNOWN, UNKNOWN, "IAP", "Cloud", "Networking",
    "Steam", "Social", "Push", "Save-Load", "Audio Recording", "Audio Playback", "System Event",
    UNKNOWN, UNKNOWN, UNKNOWN, UNKNOWN, "Audio Playback Ended",
};
static_assert(std::size(ASYNC_NAMES) == 21);

template <size_t N>
const char* Entry(const char* const (&table)[N], int index) {
    return index >= 0 && index < static_cast<int>(N) ? table[index] : UNKNOWN;
}

const char* NamedKey(int key) {
    switch (key) {
    case 0: return "<no key>";
    case 1: return "<any key>";
    case 8: return "<Backspace>";
    case 9: return "<Tab>";
    case 13: return "<Enter>";
    case 16: return "<Shift>";
    case 17: return "<Ctrl>";
    case 18: return "<Alt>";
    case 27: return "<Escape>";
    case 32: return "<Space>";
    case 33: return "<Page Up>";
    case 34: return "<Page Down>";
    case 35: return "<End>";
    case 36: return "<Home>";
    case 37: return "<Left>";
    case 38: return "<Up>";
    case 39: return "<Right>";
    case 40: return "<Down>";
    case 45: return "<Insert>";
    case 46: return "<Delete>";
    case 106: return "Keypad *";
    case 107: return "Keypad +";
    case 109: return "Keypad -";
    case 110: return "Keypad .";
    case 111: return "Keypad /";
    default: return nullptr;
    }
}

constexpr int KEY_KEYPAD_0 = 96;
constexpr int KEY_F1 = 112;

}  // namespace

const char* StepToStr(int number) {
    switch (number) {
    case 1: return "Begin";
    case 2: return "End";
    default: return "";
    }
}

const char* KeyToStr(int key) {
    static char text[64];
    if (const char* name = NamedKey(key)) return name;
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) {
        snprintf(text, sizeof text, "%c-key", key);
    } else if (key >= KEY_KEYPAD_0 && key <= KEY_KEYPAD_0 + 9) {
        snprintf(text, sizeof text, "Keypad-%d", key - KEY_KEYPAD_0);
    } else if (key >= KEY_F1 && key <= KEY_F1 + 11) {
        snprintf(text, sizeof text, "F%d", key - (KEY_F1 - 1));
    } else {
        return UNKNOWN;
    }
    return text;
}

const char* MouseToStr(int number) { return Entry(MOUSE_NAMES, number); }

const char* OtherToStr(int number) { return Entry(OTHER_NAMES, number); }

const char* WebToStr(int number) { return Entry(ASYNC_NAMES, number - FIRST_ASYNC_EVENT); }

const char* Get_Event_Name(int type, int number) {
    static char text[512];
    switch (type) {
    case EVENT_CREATE: return "Create Event";
    case EVENT_DESTROY: return "Destroy Event";
    case EVENT_ALARM: snprintf(text, sizeof text, "Alarm Event for alarm %d", number); break;
    case EVENT_STEP: snprintf(text, sizeof text, " Step Event%d", number); break;
    case EVENT_COLLISION: snprintf(text, sizeof text, " Step Event%s", Object_Name(number)); break;
    case EVENT_KEYBOARD: snprintf(text, sizeof text, "Keyboard Event for %s Key", KeyToStr(number)); break;
    case EVENT_MOUSE: snprintf(text, sizeof text, "Mouse Event for %s", MouseToStr(number)); break;
    case EVENT_OTHER:
        if (number >= FIRST_ASYNC_EVENT)
            snprintf(text, sizeof text, "Async Event: %s", WebToStr(number));
        else
            snprintf(text, sizeof text, "Other Event: %s", OtherToStr(number));
        break;
    case EVENT_DRAW: return "Draw Event";
    case EVENT_KEYPRESS: snprintf(text, sizeof text, "Key Press Event for %s Key", KeyToStr(number)); break;
    case EVENT_KEYRELEASE: snprintf(text, sizeof text, "Key Release Event for %s Key", KeyToStr(number)); break;
    case EVENT_PRE_CREATE: return "PreCreate Event";
    default: return "<Unknown Event>";
    }
    return text;
}
