// Platform built-ins and constants: device, operating system, GUI layer,
// hashes, URLs and virtual keys.
#pragma once

#include <cstdint>
#include <string>

#include "Files/Code/Code_Function.h"
#include "Files/Run/Run_Main.h"

// Registers the platform's constants.
void InitZarnFunctionConstants();

// GUI layer settings; a size of -1 follows the application surface or window.
constexpr float GUI_OFFSET_NOT_GIVEN = 2147483648.0f;
extern int32_t g_GUI_Width;
extern int32_t g_GUI_Height;
extern bool g_GUI_Maximise;
extern float g_GUI_Xoffset;
extern float g_GUI_Yoffset;
extern float g_GUI_X_Scale;
extern float g_GUI_Y_Scale;
extern bool g_InGUI_Zone;
extern float g_ScreenToGUITransform[16];

// Window size and the application surface (no renderer yet).
constexpr int32_t NO_SURFACE = static_cast<int32_t>(0xFEEEDEAD);
extern int32_t g_DeviceWidth;
extern int32_t g_DeviceHeight;
extern int32_t g_ApplicationWidth;
extern int32_t g_ApplicationHeight;

// Raw window position of mouse/touch devices 0..9.
constexpr int MAX_MOUSE_DEVICES = 10;
extern int32_t g_MousePosX[MAX_MOUSE_DEVICES];
extern int32_t g_MousePosY[MAX_MOUSE_DEVICES];
int32_t GetRawMouseX(int device);
int32_t GetRawMouseY(int device);
float mouse_x_to_gui(float x, float y);
float mouse_y_to_gui(float x, float y);

// On-screen keys; scripts address them by index + 1.
struct SVirtualKeyDef {
    uint16_t flags;  // 1 in use, 2 shown
    int16_t index;
    int32_t x, y, right, bottom, width, height;
    uint8_t state[8];
    int32_t key;
    int32_t state2;
};
constexpr int MAX_VIRTUAL_KEYS = 32;
extern SVirtualKeyDef g_pVirtualKeys[MAX_VIRTUAL_KEYS];
extern int g_NumSoftwareKeys;

// Pause flags, kept once a frame.
extern bool g_OSPauseEventRaised;
extern bool g_OSPauseEvent;
void RaiseOSPauseEvent();

// Text as 16-bit units: code points cut to 16 bits, a second unit for the
// bits above; written with a terminating zero unit.
int CountNum16BitChars(const char* text);
void ConvertZubWCharToUint16(const char* text, int unused, uint16_t* out);

// Lower-case hex digests.
std::string MD5Hex(const void* data, size_t length);
std::string SHA1Hex(const void* data, size_t length);

// The renderer's OpenGL strings; empty until a renderer exists.
const char* GetGLVendorString();
const char* GetGLRendererString();
const char* GetGLVersionString();
// No persistent device identifier is handed to scripts.
constexpr const char* UDID_NOT_SUPPORTED = "NOT YET SUPPORTED";
const char* GetUDID();

// Language and country of the user's locale (LC_ALL, LC_MESSAGES, LANG):
// "en" and "GB" for "en_GB.UTF-8"; "en" and "" when none is set.
std::string LocaleLanguage(const char* locale);
std::string LocaleRegion(const char* locale);

// Only http, https and mailto URLs may reach the system's opener, which is
// started without a shell.
bool IsOpenableURL(const char* url);
int OpenURL(const char* url);

void F_VirtualKeyAdd(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_VirtualKeyDelete(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_VirtualKeyShow(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_VirtualKeyHide(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_UrlOpen(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_UrlOpenExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_UrlGetDomain(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_OsRequestPermission(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_CodeIsCompiled(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DisplaySetGUISize(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DisplaySetGUIMaximise(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DisplayGetGUIWidth(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DisplayGetGUIHeight(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DeviceMouseRawX(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DeviceMouseRawY(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DeviceMouseXToGUI(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DeviceMouseYToGUI(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_OsIsPaused(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_Base64Encode(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_Base64Decode(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_MD5StringUTF8(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_MD5StringUnicode(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_MD5File(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_SHA1StringUTF8(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_SHA1StringUnicode(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_SHA1File(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_OsGetInfo(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GetTimer(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_OsGetLanguage(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_OsGetRegion(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_OsIsNetworkConnected(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
