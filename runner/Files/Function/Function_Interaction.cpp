#include "Files/Function/Function_Interaction.h"

#include <iterator>

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/ZubRValue.h"
#include "Files/Function/Function_Dialog.h"
#include "Files/Function/Function_Misc.h"
#include "Files/IO/IO_Input.h"
#include "Files/Run/Run_Main.h"
#include "Files/Run/Run_Standins.h"
#include "Platform/Platform_Input.h"

char* g_pWindowCaption = nullptr;
bool g_fDoubleClickAsMbRight = false;

namespace {

constexpr int kNoKey = 0;
constexpr int kAnyKey = 1;
constexpr int kNoButton = 0;
constexpr int kAnyButton = -1;

using KeyRead = int (*)(int key);
using ButtonRead = int (*)(int button, int device);

bool AnyKey(KeyRead read) {
    for (int key = 0; key < IO_KEY_COUNT; ++key)
        if (read(key) != 0) return true;
    return false;
}

bool CheckKey(KeyRead read, int key) {
    if (key == kNoKey) return !AnyKey(read);
    if (key == kAnyKey) return AnyKey(read);
    return read(key) != 0;
}

bool AnyButton(ButtonRead read) {
    for (int b = 1; b <= IO_MAX_BUTTONS; ++b)
        if (read(b, 0) != 0) return true;
    return false;
}

bool CheckButton(ButtonRead read, int button) {
    if (button == kNoButton) return !AnyButton(read);
    if (button == kAnyButton) return AnyButton(read);
    return read(button, 0) != 0;
}

void SetReal(RValue& result, double value) {
    result.kind = VALUE_REAL;
    result.val = value;
}

void SetFlag(RValue& result, bool flag) { SetReal(result, flag ? 1.0 : 0.0); }

bool IsKeyCode(int key) { return key >= 0 && key < IO_KEY_COUNT; }

constexpr BuiltinRow kInteractionRows[] = {
    {"show_message", F_ShowMessage, 1, false},
    {"show_question", F_ShowQuestion, 1, false},
    {"show_message_async", F_ShowMessageAsync, 1, false},
    {"show_question_async", F_ShowQuestionAsync, 1, false},
    {"show_error", F_ShowError, 2, false},
    {"show_info", F_ShowInfo, 0, false},
    {"load_info", F_LoadInfo, 1, false},
    {"highscore_clear", F_HighscoreClear, 0, false},
    {"highscore_add", F_HighscoreAdd, 2, false},
    {"highscore_value", F_HighscoreValue, 1, false},
    {"highscore_name", F_HighscoreName, 1, false},
    {"draw_highscore", F_DrawHighscore, 4, false},
    {"get_integer", F_GetInteger, 2, false},
    {"get_integer_async", F_GetIntegerAsync, 2, false},
    {"get_string", F_GetString, 2, false},
    {"get_string_async", F_GetStringAsync, 2, false},
    {"get_login_async", F_GetLoginAsync, 2, false},
    {"get_open_filename", F_GetOpenFilename, 2, false},
    {"get_save_filename", F_GetSaveFilename, 2, false},
    {"get_open_filename_ext", F_GetOpenFilenameExt, 4, false},
    {"get_save_filename_ext", F_GetSaveFilenameExt, 4, false},
    {"keyboard_get_numlock", F_InteractionNoOp, 0, false},
    {"keyboard_set_numlock", F_InteractionNoOp, 1, false},
    {"keyboard_key_press", F_KeyboardKeyPress, 1, false},
    {"keyboard_key_release", F_KeyboardKeyRelease, 1, false},
    {"keyboard_set_map", F_KeyboardSetMap, 2, false},
    {"keyboard_get_map", F_KeyboardGetMap, 1, false},
    {"keyboard_unset_map", F_KeyboardUnsetMap, 0, false},
    {"keyboard_check", F_KeyboardCheck, 1, false},
    {"keyboard_check_pressed", F_KeyboardCheckPressed, 1, false},
    {"keyboard_check_released", F_KeyboardCheckReleased, 1, false},
    {"keyboard_check_direct", F_KeyboardCheckDirect, 1, false},
    {"mouse_check_button", F_MouseCheckButton, 1, false},
    {"mouse_check_button_pressed", F_MouseCheckButtonPressed, 1, false},
    {"mouse_check_button_released", F_MouseCheckButtonReleased, 1, false},
    {"mouse_wheel_up", F_MouseWheelUp, 0, false},
    {"mouse_wheel_down", F_MouseWheelDown, 0, false},
    {"keyboard_virtual_show", F_InteractionNoOp, 4, false},
    {"keyboard_virtual_hide", F_InteractionNoOp, 0, false},
    {"keyboard_virtual_status", F_InteractionNoOp, 0, false},
    {"keyboard_virtual_height", F_KeyboardVirtualHeight, 0, false},
    {"keyboard_virtual_set_position", F_InteractionNoOp, 2, false},
    {"keyboard_clear", F_KeyboardClear, 1, false},
    {"mouse_clear", F_MouseClear, 1, false},
    {"io_clear", F_IOClear, 0, false},
    {"device_mouse_dbclick_enable", F_DeviceMouseDbclickEnable, 0, false},
    {"browser_input_capture", F_InteractionNoOp, 1, false},
};

}  // namespace

void InitInteractionFunctions() {
    ZubStrFree(g_pWindowCaption);
    g_pWindowCaption = ZubStrDup(g_pGameDisplayName);
    RegisterBuiltins(kInteractionRows, std::size(kInteractionRows));
    AddGestureFunctions();
}

bool ZubKez_keyboard_check(int key) { return CheckKey(IO_Key_Down, key); }
bool ZubKez_keyboard_check_direct(int key) { return ZubKez_keyboard_check(key); }

void F_KeyboardCheck(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetFlag(result, CheckKey(IO_Key_Down, ZubGetInt32(args, 0)));
}

void F_KeyboardCheckPressed(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetFlag(result, CheckKey(IO_Key_Pressed, ZubGetInt32(args, 0)));
}

void F_KeyboardCheckReleased(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetFlag(result, CheckKey(IO_Key_Released, ZubGetInt32(args, 0)));
}

void F_KeyboardCheckDirect(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetFlag(result, CheckKey(IO_Key_Down, ZubGetInt32(args, 0)));
}

void F_KeyboardKeyPress(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const int key = ZubGetInt32(args, 0);
    if (IsKeyCode(key)) FakeKeyDown(key);
}

void F_KeyboardKeyRelease(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const int key = ZubGetInt32(args, 0);
    if (IsKeyCode(key)) FakeKeyUp(key);
}

void F_KeyboardSetMap(RValue&, CInstance*, CInstance*, int, RValue* args) {
    IO_Keymap_Set(ZubGetInt32(args, 0), ZubGetInt32(args, 1));
}

void F_KeyboardGetMap(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, IO_Keymap_Get(ZubGetInt32(args, 0)));
}

void F_KeyboardUnsetMap(RValue&, CInstance*, CInstance*, int, RValue*) { IO_Keymap_Clear(); }

void F_KeyboardClear(RValue&, CInstance*, CInstance*, int, RValue* args) {
    ProcessMessages();
    IO_Key_Clear(ZubGetInt32(args, 0));
}

void F_MouseCheckButton(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetFlag(result, CheckButton(IO_Button_Down, ZubGetInt32(args, 0)));
}

void F_MouseCheckButtonPressed(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetFlag(result, CheckButton(IO_Button_Pressed, ZubGetInt32(args, 0)));
}

void F_MouseCheckButtonReleased(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetFlag(result, CheckButton(IO_Button_Released, ZubGetInt32(args, 0)));
}

void F_MouseWheelUp(RValue& result, CInstance*, CInstance*, int, RValue*) { SetFlag(result, IO_Wheel_Up(0) != 0); }
void F_MouseWheelDown(RValue& result, CInstance*, CInstance*, int, RValue*) {
    SetFlag(result, IO_Wheel_Down(0) != 0);
}

void F_MouseClear(RValue&, CInstance*, CInstance*, int, RValue* args) {
    ProcessMessages();
    const int button = ZubGetInt32(args, 0);
    if (button != kAnyButton) {
        IO_Button_Clear(button, 0);
        return;
    }
    for (int b = 1; b <= IO_MAX_BUTTONS; ++b) IO_Button_Clear(b, 0);
}

void F_IOClear(RValue&, CInstance*, CInstance*, int, RValue*) {
    ProcessMessages();
    IO_Clear();
}

void F_DeviceMouseDbclickEnable(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    g_fDoubleClickAsMbRight = argc > 0 && ZubGetBool(args, 0);
}

void F_KeyboardVirtualHeight(RValue& result, CInstance*, CInstance*, int, RValue*) { SetReal(result, 0.0); }

void F_InteractionNoOp(RValue&, CInstance*, CInstance*, int, RValue*) {}
