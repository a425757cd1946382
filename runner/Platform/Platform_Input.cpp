#include "Platform/Platform_Input.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "Files/Base/Utf8.h"
#include "Files/Function/Zarn_Functions.h"
#include "Files/IO/IO_Input.h"
#include "Files/IO/IO_VirtualKeys.h"

namespace {

constexpr uint32_t kDeleteChar = 127;
constexpr uint32_t kFirstPrintable = 32;
// Typed characters after which the text starts again.
constexpr int kStringRestart = IO_STRING_MAX - 1;

constexpr int kBitLeft = 1;
constexpr int kBitRight = 2;
constexpr int kBitMiddle = 4;
constexpr int kBitX1 = 8;
constexpr int kBitX2 = 16;

bool s_newMouseDown = false;
// The last key down repeated a held key: its text is not typed again.
bool s_repeatedKey = false;

struct KeyPair {
    SDL_Scancode scancode;
    int key;
};

// Physical keys other than letters and modifiers.
constexpr KeyPair kKeyPairs[] = {
    {SDL_SCANCODE_0, 48}, {SDL_SCANCODE_1, 49}, {SDL_SCANCODE_2, 50}, {SDL_SCANCODE_3, 51},
    {SDL_SCANCODE_4, 52}, {SDL_SCANCODE_5, 53}, {SDL_SCANCODE_6, 54}, {SDL_SCANCODE_7, 55},
    {SDL_SCANCODE_8, 56}, {SDL_SCANCODE_9, 57},
    {SDL_SCANCODE_RETURN, 13}, {SDL_SCANCODE_ESCAPE, 27}, {SDL_SCANCODE_BACKSPACE, 8},
    {SDL_SCANCODE_TAB, 9}, {SDL_SCANCODE_SPACE, 32},
    {SDL_SCANCODE_MINUS, 109}, {SDL_SCANCODE_EQUALS, 24}, {SDL_SCANCODE_LEFTBRACKET, 219},
    {SDL_SCANCODE_RIGHTBRACKET, 221}, {SDL_SCANCODE_BACKSLASH, 220}, {SDL_SCANCODE_NONUSHASH, 220},
    {SDL_SCANCODE_SEMICOLON, 186}, {SDL_SCANCODE_APOSTROPHE, 222}, {SDL_SCANCODE_GRAVE, 223},
    {SDL_SCANCODE_COMMA, 188}, {SDL_SCANCODE_PERIOD, 190}, {SDL_SCANCODE_SLASH, 191},
    {SDL_SCANCODE_NONUSBACKSLASH, 10},
    {SDL_SCANCODE_F1, 112}, {SDL_SCANCODE_F2, 113}, {SDL_SCANCODE_F3, 114}, {SDL_SCANCODE_F4, 115},
    {SDL_SCANCODE_F5, 116}, {SDL_SCANCODE_F6, 117}, {SDL_SCANCODE_F7, 118}, {SDL_SCANCODE_F8, 119},
    {SDL_SCANCODE_F9, 120}, {SDL_SCANCODE_F10, 121}, {SDL_SCANCODE_F11, 122}, {SDL_SCANCODE_F12, 123},
    {SDL_SCANCODE_PRINTSCREEN, 44}, {SDL_SCANCODE_SCROLLLOCK, 145}, {SDL_SCANCODE_PAUSE, 19},
    {SDL_SCANCODE_INSERT, 45}, {SDL_SCANCODE_HOME, 36}, {SDL_SCANCODE_PAGEUP, 33},
    {SDL_SCANCODE_DELETE, 46}, {SDL_SCANCODE_END, 35}, {SDL_SCANCODE_PAGEDOWN, 34},
    {SDL_SCANCODE_RIGHT, 39}, {SDL_SCANCODE_LEFT, 37}, {SDL_SCANCODE_DOWN, 40}, {SDL_SCANCODE_UP, 38},
    {SDL_SCANCODE_NUMLOCKCLEAR, 144},
    {SDL_SCANCODE_KP_DIVIDE, 111}, {SDL_SCANCODE_KP_MULTIPLY, 106}, {SDL_SCANCODE_KP_MINUS, 109},
    {SDL_SCANCODE_KP_PLUS, 107}, {SDL_SCANCODE_KP_ENTER, 13}, {SDL_SCANCODE_KP_PERIOD, 110},
    {SDL_SCANCODE_KP_0, 96}, {SDL_SCANCODE_KP_1, 97}, {SDL_SCANCODE_KP_2, 98}, {SDL_SCANCODE_KP_3, 99},
    {SDL_SCANCODE_KP_4, 100}, {SDL_SCANCODE_KP_5, 101}, {SDL_SCANCODE_KP_6, 102}, {SDL_SCANCODE_KP_7, 103},
    {SDL_SCANCODE_KP_8, 104}, {SDL_SCANCODE_KP_9, 105},
    {SDL_SCANCODE_APPLICATION, 93},
    {SDL_SCANCODE_LSHIFT, 160}, {SDL_SCANCODE_RSHIFT, 161}, {SDL_SCANCODE_LCTRL, 162},
    {SDL_SCANCODE_RCTRL, 163}, {SDL_SCANCODE_LALT, 164}, {SDL_SCANCODE_RALT, 165},
    {SDL_SCANCODE_LGUI, 91}, {SDL_SCANCODE_RGUI, 92},
};

std::array<int, SDL_NUM_SCANCODES> BuildKeyTable() {
    std::array<int, SDL_NUM_SCANCODES> table{};
    for (int i = 0; i < 26; ++i) table[SDL_SCANCODE_A + i] = 'A' + i;
    for (const KeyPair& pair : kKeyPairs) table[pair.scancode] = pair.key;
    return table;
}

const std::array<int, SDL_NUM_SCANCODES>& KeyTable() {
    static const std::array<int, SDL_NUM_SCANCODES> table = BuildKeyTable();
    return table;
}

// Generic code of a modifier's side-specific code (Command has none), 0
// for any other key.
int GenericModifier(int key) {
    switch (key) {
        case 160:
        case 161:
            return 16;
        case 162:
        case 163:
            return 17;
        case 164:
        case 165:
            return 18;
        default:
            return 0;
    }
}

bool IsModifier(int key) { return GenericModifier(key) != 0 || key == 91 || key == 92; }

// The other side's code of a side-specific modifier.
int OtherSide(int key) { return (key % 2 == 0) ? key + 1 : key - 1; }

bool IsKeyCode(int key) { return key >= 0 && key < IO_KEY_COUNT; }

void PressKey(int key) {
    if (!IsKeyCode(key)) return;
    g_mac_lastkey = g_mac_curkey = key;
    if (g_mac_keysDown[key] == 0) g_mac_keysDownEdge[key] = 1;
    g_mac_keysDown[key] = 1;
}

void ReleaseKey(int key) {
    if (!IsKeyCode(key)) return;
    g_mac_keysUpEdge[key] = 1;
    g_mac_keysDown[key] = 0;
    if (g_mac_curkey == key) g_mac_curkey = 0;
}

void PressModifier(int key) {
    const int generic = GenericModifier(key);
    if (generic != 0) PressKey(generic);
    PressKey(key);
}

void ReleaseModifier(int key) {
    ReleaseKey(key);
    const int generic = GenericModifier(key);
    if (generic != 0 && g_mac_keysDown[OtherSide(key)] == 0) ReleaseKey(generic);
}

int ScaleToDrawable(int position, int drawable, int bounds) {
    if (drawable <= 0 || bounds <= 0) return position;
    return static_cast<int>(static_cast<float>(position) * static_cast<float>(drawable) / static_cast<float>(bounds));
}

// Position in window points into drawable pixels.
void UpdateMousePos(uint32_t windowID, int x, int y) {
    int width = 0;
    int height = 0;
    if (SDL_Window* window = SDL_GetWindowFromID(windowID)) SDL_GetWindowSize(window, &width, &height);
    g_MouseX = ScaleToDrawable(x, g_DeviceWidth, width);
    g_MouseY = ScaleToDrawable(y, g_DeviceHeight, height);
}

int ButtonBit(uint8_t button, bool control) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return control ? kBitRight : kBitLeft;
        case SDL_BUTTON_RIGHT:
            return kBitRight;
        case SDL_BUTTON_MIDDLE:
            return kBitMiddle;
        case SDL_BUTTON_X1:
            return kBitX1;
        case SDL_BUTTON_X2:
            return kBitX2;
        default:
            return 0;
    }
}

}  // namespace

int EngineKeyFromScancode(SDL_Scancode scancode) {
    return scancode >= 0 && scancode < SDL_NUM_SCANCODES ? KeyTable()[scancode] : 0;
}

int GetVirtualKeyEquivalent(const SDL_Keysym& keysym) {
    if (keysym.sym >= 'a' && keysym.sym <= 'z') return keysym.sym - ('a' - 'A');
    return EngineKeyFromScancode(keysym.scancode);
}

void Input_KeyDown(const SDL_Keysym& keysym) {
    const int raw = GetVirtualKeyEquivalent(keysym);
    if (raw == 0) return;
    if (IsModifier(raw)) {
        PressModifier(raw);
        return;
    }
    const int key = cIO_Keymap_Get(raw);
    if (!IsKeyCode(key)) return;
    const bool held = g_mac_keysDown[key] != 0;
    s_repeatedKey = held;
    PressKey(key);
    if (!held && keysym.scancode == SDL_SCANCODE_BACKSPACE) AppendToIOString(kDeleteChar);
}

void Input_KeyUp(const SDL_Keysym& keysym) {
    const int raw = GetVirtualKeyEquivalent(keysym);
    if (raw == 0) return;
    if (IsModifier(raw))
        ReleaseModifier(raw);
    else
        ReleaseKey(cIO_Keymap_Get(raw));
    s_repeatedKey = false;
}

void Input_TextInput(const char* text) {
    if (s_repeatedKey) return;
    while (*text != '\0') AppendToIOString(utf8_extract_char(&text));
}

void Input_MouseButton(const SDL_MouseButtonEvent& event, bool control) {
    UpdateMousePos(event.windowID, event.x, event.y);
    const int bit = ButtonBit(event.button, control);
    const bool down = event.state == SDL_PRESSED;
    if (down)
        g_DoMouseButton |= bit;
    else
        g_DoMouseButton &= ~bit;
    s_newMouseDown = down;
}

void Input_MouseMotion(const SDL_MouseMotionEvent& event) { UpdateMousePos(event.windowID, event.x, event.y); }

void Input_MouseWheel(const SDL_MouseWheelEvent& event) {
    const float sign = event.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
    g_MouseWheelX = sign * event.preciseX;
    g_MouseWheelY = sign * event.preciseY;
    if (g_MouseWheelY > 0.0f)
        g_MouseWheelUp = true;
    else if (g_MouseWheelY < 0.0f)
        g_MouseWheelDown = true;
}

bool Input_HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
            Input_KeyDown(event.key.keysym);
            return true;
        case SDL_KEYUP:
            Input_KeyUp(event.key.keysym);
            return true;
        case SDL_TEXTINPUT:
            Input_TextInput(event.text.text);
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            Input_MouseButton(event.button, (SDL_GetModState() & KMOD_CTRL) != 0);
            return true;
        case SDL_MOUSEMOTION:
            Input_MouseMotion(event.motion);
            return true;
        case SDL_MOUSEWHEEL:
            Input_MouseWheel(event.wheel);
            return true;
        default:
            return false;
    }
}

void AppendToIOString(uint32_t code) {
    if (g_IO_String_Curr >= kStringRestart) {
        const uint32_t last = g_mac_IO_String[g_IO_String_Curr - 1];
        std::fill(std::begin(g_mac_IO_String), std::end(g_mac_IO_String), 0);
        g_mac_IO_String[0] = last;
        g_IO_String_Curr = 1;
    }
    if (code == kDeleteChar) {
        if (g_IO_String_Curr > 0) --g_IO_String_Curr;
    } else if (code >= kFirstPrintable) {
        g_mac_IO_String[g_IO_String_Curr++] = code;
        g_mac_lastchar = code;
    }
    g_mac_IO_String[g_IO_String_Curr] = 0;
}

void FakeKeyDown(int code) { PressKey(cIO_Keymap_Get(code)); }

void FakeKeyUp(int code) {
    const int key = cIO_Keymap_Get(code);
    if (!IsKeyCode(key)) return;
    g_mac_keysUpEdge[key] = 1;
    g_mac_keysDown[key] = 0;
}

void ClearKeys() {
    s_repeatedKey = false;
    std::fill(std::begin(g_mac_keysDown), std::end(g_mac_keysDown), 0);
    std::fill(std::begin(g_mac_keysDownEdge), std::end(g_mac_keysDownEdge), 0);
    std::fill(std::begin(g_mac_keysUpEdge), std::end(g_mac_keysUpEdge), 0);
}

void ClearKey(int code) {
    if (!IsKeyCode(code)) return;
    if (g_mac_keysDown[code] != 0) g_mac_keysUpEdge[code] = 1;
    g_mac_keysDown[code] = 0;
    if (g_mac_curkey == code) g_mac_curkey = 0;
}

void UpdateMouseEvents() {
    constexpr uint32_t kHeld = 0x80000002u;
    const uint32_t state = g_DoMouseButton == 0 ? 0 : kHeld | (s_newMouseDown ? 1u : 0u);
    g_InputEvents[0].flags = static_cast<int32_t>(state);
    g_InputEvents[0].x = g_MouseX;
    g_InputEvents[0].y = g_MouseY;
    s_newMouseDown = false;
}
