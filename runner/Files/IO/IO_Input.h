// Keyboard, mouse-button, wheel and typed-text input: the pending tables the
// platform view writes between steps, the step tables every reader sees, and
// the per-step move from one to the other.
#pragma once

#include <cstdint>

constexpr int IO_KEY_COUNT = 256;
constexpr int IO_MAX_DEVICES = 10;
constexpr int IO_MAX_BUTTONS = 5;
// Characters the typed text holds, without its terminator.
constexpr int IO_STRING_MAX = 1024;

// Step tables.
extern uint8_t IO_KeyDown[IO_KEY_COUNT];
extern uint8_t IO_KeyPressed[IO_KEY_COUNT];
extern uint8_t IO_KeyReleased[IO_KEY_COUNT];
extern int32_t IO_CurrentKey;
extern int32_t IO_LastKey;
extern uint32_t IO_LastChar;
extern uint32_t IO_InputString[IO_STRING_MAX + 1];
extern int32_t g_IO_String_Curr;
extern bool IO_AnySpecialKeysDown;
extern bool IO_AnySpecialKeysPressed;
extern bool IO_AnySpecialKeysReleased;
extern int32_t IO_LastButton[IO_MAX_DEVICES];
extern int32_t IO_CurrentButton[IO_MAX_DEVICES];
// Element [device * 5 + button - 1].
extern uint8_t IO_ButtonDown[IO_MAX_DEVICES * IO_MAX_BUTTONS];
extern uint8_t IO_ButtonPressed[IO_MAX_DEVICES * IO_MAX_BUTTONS];
extern uint8_t IO_ButtonReleased[IO_MAX_DEVICES * IO_MAX_BUTTONS];
extern uint8_t IO_WheelUp[IO_MAX_DEVICES];
extern uint8_t IO_WheelDown[IO_MAX_DEVICES];
extern float IO_WheelX[IO_MAX_DEVICES];
extern float IO_WheelY[IO_MAX_DEVICES];
extern int32_t IO_KeyMap[IO_KEY_COUNT];
extern int32_t g_IOFrameCount;

// Pending tables, written by the platform view.
extern uint8_t g_mac_keysDown[IO_KEY_COUNT];
extern uint8_t g_mac_keysDownEdge[IO_KEY_COUNT];
extern uint8_t g_mac_keysUpEdge[IO_KEY_COUNT];
extern int32_t g_mac_curkey;
extern int32_t g_mac_lastkey;
extern uint32_t g_mac_lastchar;
extern uint32_t g_mac_IO_String[IO_STRING_MAX + 1];
// Bit b-1 while mouse button b is held.
extern int32_t g_DoMouseButton;
extern int32_t g_DoMouseButton_Last;
extern bool g_MouseWheelUp;
extern bool g_MouseWheelDown;
extern float g_MouseWheelX;
extern float g_MouseWheelY;
extern int32_t g_MouseX;
extern int32_t g_MouseY;

// Movement of the pointer this step and its position at the previous one.
extern int32_t g_MouseDeltaX;
extern int32_t g_MouseDeltaY;
extern int32_t g_MouseLastX;
extern int32_t g_MouseLastY;

// Clears the typed text, keys, device 0's buttons and the virtual keys;
// identity key map.
void IO_Init();
// Shuts the gamepads down, closes the frame dump, frees the virtual keys.
void IO_Quit();
// Once per step, before any event runs: clears the edges, then moves the
// pending tables into the step tables (or reads them from the frame dump),
// polls the gamepads and runs the virtual keys and the input recorder.
void IO_Start_Step();
void IO_Update();
void IO_UpdateM();

int IO_Key_Down(int key);
int IO_Key_Pressed(int key);
int IO_Key_Released(int key);
void IO_Key_Clear(int key);
void IO_Key_Clear_All();
int IO_Key_Current_Get();
int IO_Key_Last_Get();
void IO_Key_Current_Set(int key);
void IO_Key_Last_Set(int key);
uint32_t IO_Char_Last_Get();
void IO_Char_Last_Set(uint32_t code);

// The typed text as UTF-8 in a buffer the next call overwrites.
const char* IO_String_Get();
// At most 1024 code points of the UTF-8 text; null gives the empty text.
void IO_String_Set(const char* text);
void IO_String_Clear();

int IO_Button_Down(int button, int device);
int IO_Button_Pressed(int button, int device);
int IO_Button_Released(int button, int device);
void IO_Button_Clear(int button, int device);
void IO_Button_Clear_All(int device);
int IO_Button_Current_Get(int device);
int IO_Button_Last_Get(int device);
void IO_Button_Current_Set(int button, int device);
void IO_Button_Last_Set(int button, int device);

int IO_Wheel_Up(int device);
int IO_Wheel_Down(int device);
float IO_Wheel_X(int device);
float IO_Wheel_Y(int device);

// A key outside 0-255 maps to itself.
int IO_Keymap_Get(int key);
extern "C" int cIO_Keymap_Get(int key);
void IO_Keymap_Set(int key, int value);
void IO_Keymap_Clear();

// Typed text, keys and device 0's buttons and wheel flags.
void IO_Clear();
