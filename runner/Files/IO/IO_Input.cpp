#include "Files/IO/IO_Input.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "Files/Base/Utf8.h"
#include "Files/Function/Zarn_Functions.h"
#include "Files/IO/IO_GamepadSource.h"
#include "Files/IO/IO_Record.h"
#include "Files/IO/IO_VirtualKeys.h"
#include "Files/Runner/Runner_Main.h"

uint8_t IO_KeyDown[IO_KEY_COUNT];
uint8_t IO_KeyPressed[IO_KEY_COUNT];
uint8_t IO_KeyReleased[IO_KEY_COUNT];
int32_t IO_CurrentKey = 0;
int32_t IO_LastKey = 0;
uint32_t IO_LastChar = 0;
uint32_t IO_InputString[IO_STRING_MAX + 1];
int32_t g_IO_String_Curr = 0;
bool IO_AnySpecialKeysDown = false;
bool IO_AnySpecialKeysPressed = false;
bool IO_AnySpecialKeysReleased = false;
int32_t IO_LastButton[IO_MAX_DEVICES];
int32_t IO_CurrentButton[IO_MAX_DEVICES];
uint8_t IO_ButtonDown[IO_MAX_DEVICES * IO_MAX_BUTTONS];
uint8_t IO_ButtonPressed[IO_MAX_DEVICES * IO_MAX_BUTTONS];
uint8_t IO_ButtonReleased[IO_MAX_DEVICES * IO_MAX_BUTTONS];
uint8_t IO_WheelUp[IO_MAX_DEVICES];
uint8_t IO_WheelDown[IO_MAX_DEVICES];
float IO_WheelX[IO_MAX_DEVICES];
float IO_WheelY[IO_MAX_DEVICES];
int32_t IO_KeyMap[IO_KEY_COUNT];
int32_t g_IOFrameCount = 0;

uint8_t g_mac_keysDown[IO_KEY_COUNT];
uint8_t g_mac_keysDownEdge[IO_KEY_COUNT];
uint8_t g_mac_keysUpEdge[IO_KEY_COUNT];
int32_t g_mac_curkey = 0;
int32_t g_mac_lastkey = 0;
uint32_t g_mac_lastchar = 0;
uint32_t g_mac_IO_String[IO_STRING_MAX + 1];
int32_t g_DoMouseButton = 0;
int32_t g_DoMouseButton_Last = 0;
bool g_MouseWheelUp = false;
bool g_MouseWheelDown = false;
float g_MouseWheelX = 0.0f;
float g_MouseWheelY = 0.0f;
int32_t g_MouseX = 0;
int32_t g_MouseY = 0;

int32_t g_MouseDeltaX = 0;
int32_t g_MouseDeltaY = 0;
int32_t g_MouseLastX = 0;
int32_t g_MouseLastY = 0;

namespace {

// Each code point takes at most 4 bytes.
char s_stringUtf8[IO_STRING_MAX * 4 + 1];

bool IsKey(int key) { return key >= 0 && key < IO_KEY_COUNT; }
bool IsDevice(int device) { return device >= 0 && device < IO_MAX_DEVICES; }
bool IsButton(int button) { return button >= 1 && button <= IO_MAX_BUTTONS; }

// Index of a button in the button tables, -1 when out of range.
int ButtonSlot(int button, int device) {
    return IsButton(button) && IsDevice(device) ? device * IO_MAX_BUTTONS + button - 1 : -1;
}

int ReadButton(const uint8_t* table, int button, int device) {
    const int slot = ButtonSlot(button, device);
    return slot < 0 ? 0 : table[slot];
}

int ReadKey(const uint8_t* table, int key) { return IsKey(key) ? table[key] : 0; }

void CopyStringToPending() { std::memcpy(g_mac_IO_String, IO_InputString, sizeof(IO_InputString)); }

void ClearDeviceButtons(int device) {
    IO_LastButton[device] = 0;
    IO_CurrentButton[device] = 0;
    for (int b = 1; b <= IO_MAX_BUTTONS; ++b) IO_Button_Clear(b, device);
    IO_WheelUp[device] = 0;
    IO_WheelDown[device] = 0;
}

void ClearStepEdges() {
    std::fill(std::begin(IO_KeyPressed), std::end(IO_KeyPressed), 0);
    std::fill(std::begin(IO_KeyReleased), std::end(IO_KeyReleased), 0);
    std::fill(std::begin(IO_ButtonPressed), std::end(IO_ButtonPressed), 0);
    std::fill(std::begin(IO_ButtonReleased), std::end(IO_ButtonReleased), 0);
    std::fill(std::begin(IO_WheelUp), std::end(IO_WheelUp), 0);
    std::fill(std::begin(IO_WheelDown), std::end(IO_WheelDown), 0);
}

void UpdateButtons() {
    IO_LastButton[0] = IO_CurrentButton[0];
    int current = 0;
    for (int b = 1; b <= IO_MAX_BUTTONS; ++b) {
        const bool now = (g_DoMouseButton & (1 << (b - 1))) != 0;
        const bool before = (g_DoMouseButton_Last & (1 << (b - 1))) != 0;
        IO_ButtonDown[b - 1] = now;
        if (now && !before) IO_ButtonPressed[b - 1] = 1;
        if (before && !now) IO_ButtonReleased[b - 1] = 1;
        if (now) current = b;
    }
    IO_CurrentButton[0] = current;
}

void UpdateWheel() {
    IO_WheelUp[0] = g_MouseWheelUp;
    IO_WheelDown[0] = g_MouseWheelDown && !g_MouseWheelUp;
    IO_WheelX[0] = g_MouseWheelX;
    IO_WheelY[0] = g_MouseWheelY;
    g_MouseWheelUp = false;
    g_MouseWheelDown = false;
    g_MouseWheelX = 0.0f;
    g_MouseWheelY = 0.0f;
}

// Entry 255 is not copied.
void UpdateKeys() {
    constexpr size_t kCopied = IO_KEY_COUNT - 1;
    std::memcpy(IO_KeyDown, g_mac_keysDown, kCopied);
    std::memcpy(IO_KeyPressed, g_mac_keysDownEdge, kCopied);
    std::memcpy(IO_KeyReleased, g_mac_keysUpEdge, kCopied);
    std::fill(std::begin(g_mac_keysDownEdge), std::end(g_mac_keysDownEdge), 0);
    std::fill(std::begin(g_mac_keysUpEdge), std::end(g_mac_keysUpEdge), 0);
}

void UpdateMouseDelta() {
    g_MouseDeltaX = g_MouseX - g_MouseLastX;
    g_MouseDeltaY = g_MouseY - g_MouseLastY;
    g_MouseLastX = g_MouseX;
    g_MouseLastY = g_MouseY;
}

}  // namespace

void IO_Init() {
    IO_String_Clear();
    IO_Key_Clear_All();
    ClearDeviceButtons(0);
    IO_WheelX[0] = 0.0f;
    IO_WheelY[0] = 0.0f;
    IO_Keymap_Clear();
    VirtualKeys_Init();
    IO_Record_Open();
}

void IO_Quit() {
    GamepadQuitM();
    IO_Record_Close();
    DeleteAllVirtualKeys();
}

void IO_Start_Step() {
    ++g_IOFrameCount;
    ClearStepEdges();
    if (g_IO_Playback)
        IO_Playback_Step();
    else
        IO_Update();
    if (g_IO_Record) IO_Record();
}

void IO_Update() {
    IO_UpdateM();
    UpdateMouseDelta();
    GamepadUpdateM();
    ProcessVirtualKeys();
    g_pInputSink->Update();
}

void IO_UpdateM() {
    g_MousePosX[0] = g_MouseX;
    g_MousePosY[0] = g_MouseY;
    UpdateButtons();
    UpdateWheel();
    std::memcpy(IO_InputString, g_mac_IO_String, sizeof(IO_InputString));
    IO_LastChar = g_mac_lastchar;
    g_DoMouseButton_Last = g_DoMouseButton;
    IO_CurrentKey = g_mac_curkey;
    IO_LastKey = g_mac_lastkey;
    UpdateKeys();
}

int IO_Key_Down(int key) { return ReadKey(IO_KeyDown, key); }
int IO_Key_Pressed(int key) { return ReadKey(IO_KeyPressed, key); }
int IO_Key_Released(int key) { return ReadKey(IO_KeyReleased, key); }

void IO_Key_Clear(int key) {
    if (!IsKey(key)) return;
    IO_KeyDown[key] = 0;
    IO_KeyPressed[key] = 0;
    IO_KeyReleased[key] = 0;
}

void IO_Key_Clear_All() {
    IO_LastKey = 0;
    IO_CurrentKey = 0;
    IO_LastChar = 0;
    IO_AnySpecialKeysDown = false;
    IO_AnySpecialKeysPressed = false;
    IO_AnySpecialKeysReleased = false;
    g_mac_curkey = 0;
    g_mac_lastkey = 0;
    std::fill(std::begin(IO_KeyDown), std::end(IO_KeyDown), 0);
    std::fill(std::begin(IO_KeyPressed), std::end(IO_KeyPressed), 0);
    std::fill(std::begin(IO_KeyReleased), std::end(IO_KeyReleased), 0);
}

int IO_Key_Current_Get() { return IO_CurrentKey; }
int IO_Key_Last_Get() { return IO_LastKey; }

void IO_Key_Current_Set(int key) {
    if (IsKey(key)) IO_CurrentKey = key;
}

void IO_Key_Last_Set(int key) {
    IO_LastKey = key;
    g_mac_lastkey = key;
    g_mac_curkey = 0;
}

uint32_t IO_Char_Last_Get() { return IO_LastChar; }

void IO_Char_Last_Set(uint32_t code) {
    IO_LastChar = code;
    g_mac_lastchar = code;
}

const char* IO_String_Get() {
    char* cursor = s_stringUtf8;
    for (int i = 0; i < IO_STRING_MAX && IO_InputString[i] != 0; ++i) utf8_add_char(&cursor, IO_InputString[i]);
    *cursor = '\0';
    return s_stringUtf8;
}

void IO_String_Set(const char* text) {
    int count = 0;
    if (text != nullptr)
        while (count < IO_STRING_MAX && *text != '\0') IO_InputString[count++] = utf8_extract_char(&text);
    IO_InputString[count] = 0;
    g_IO_String_Curr = count;
    CopyStringToPending();
}

void IO_String_Clear() {
    std::fill(std::begin(IO_InputString), std::end(IO_InputString), 0);
    g_IO_String_Curr = 0;
    CopyStringToPending();
}

int IO_Button_Down(int button, int device) { return ReadButton(IO_ButtonDown, button, device); }
int IO_Button_Pressed(int button, int device) { return ReadButton(IO_ButtonPressed, button, device); }
int IO_Button_Released(int button, int device) { return ReadButton(IO_ButtonReleased, button, device); }

void IO_Button_Clear(int button, int device) {
    const int slot = ButtonSlot(button, device);
    if (slot < 0) return;
    IO_ButtonDown[slot] = 0;
    IO_ButtonPressed[slot] = 0;
    IO_ButtonReleased[slot] = 0;
}

void IO_Button_Clear_All(int device) {
    if (IsDevice(device)) ClearDeviceButtons(device);
}

int IO_Button_Current_Get(int device) { return IsDevice(device) ? IO_CurrentButton[device] : 0; }
int IO_Button_Last_Get(int device) { return IsDevice(device) ? IO_LastButton[device] : 0; }

void IO_Button_Current_Set(int button, int device) {
    if (ButtonSlot(button, device) >= 0) IO_CurrentButton[device] = button;
}

void IO_Button_Last_Set(int button, int device) {
    if (ButtonSlot(button, device) >= 0) IO_LastButton[device] = button;
}

int IO_Wheel_Up(int device) { return IsDevice(device) ? IO_WheelUp[device] : 0; }
int IO_Wheel_Down(int device) { return IsDevice(device) ? IO_WheelDown[device] : 0; }
float IO_Wheel_X(int device) { return IsDevice(device) ? IO_WheelX[device] : 0.0f; }
float IO_Wheel_Y(int device) { return IsDevice(device) ? IO_WheelY[device] : 0.0f; }

int IO_Keymap_Get(int key) { return IsKey(key) ? IO_KeyMap[key] : key; }
extern "C" int cIO_Keymap_Get(int key) { return IO_Keymap_Get(key); }

void IO_Keymap_Set(int key, int value) {
    if (IsKey(key)) IO_KeyMap[key] = value;
}

void IO_Keymap_Clear() {
    for (int k = 0; k < IO_KEY_COUNT; ++k) IO_KeyMap[k] = k;
}

void IO_Clear() {
    IO_String_Clear();
    IO_Key_Clear_All();
    ClearDeviceButtons(0);
}

namespace {

// The key map is the identity from the start, before IO_Init runs.
const struct KeymapIdentity {
    KeymapIdentity() { IO_Keymap_Clear(); }
} s_keymapIdentity;

}  // namespace
