// Service built-ins: device, operating system, GUI layer, hashes, URLs,
// virtual keys, cloud saves, video, input recording and the registration
// table of the service area.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

#include "Files/Code/Code_Function.h"
#include "Files/Run/Run_Main.h"

// Registers the service built-ins, then the standard objects' built-ins.
void InitZarnFunctions();
// Registers the platform's constants.
void InitZarnFunctionConstants();
// Adds the read-only platform variables (os_type, os_device, os_version,
// os_browser, browser_width, browser_height).
void InitZarnBuiltInVariables();
// Once a frame: the platform hook, then the pause flags.
void UpdateZarnFunctions();
// The pause flags alone.
void UpdateOSEvents();
void QuitZarnFunctions();

// This platform's code for os_type and the engine's own users.
constexpr int ZARN_PLATFORM = 1;
int Zarn_GetPlatform_DoWork();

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
constexpr int MAX_VIRTUAL_KEYS = 128;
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

// Case-insensitive comparison of at most n characters.
int zub_strnicmp(const char* a, const char* b, size_t n);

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
void F_Zarn_CloudFileSave(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_Zarn_CloudStringSave(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_Zarn_CloudSynchronise(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_Zarn_LeaveRating(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_Zarn_GetConfig(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_Zarn_GetDPIX(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_Zarn_GetDPIY(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_Zarn_IsKeypadOpen(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_Zarn_MouseCheckButton(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_Zarn_MouseCheckButtonPressed(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_Zarn_MouseCheckButtonReleased(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_Zarn_MouseX(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_Zarn_MouseY(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_Zarn_GetTiltX(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_Zarn_GetTiltY(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_Zarn_GetTiltZ(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_Zarn_OSHasFocus(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_Zarn_PowersaveEnable(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_Zarn_LockOrientation(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_Zarn_SetLockOrientation(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_KezReleaseMode(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_KezApplicationSurfaceDrawEnable(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_KezApplicationSurfaceIsDrawEnabled(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ApplicationGetPos(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_AppSurfaceEnable(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_AppSurfaceIsEnabled(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_debug_input_record(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_debug_input_save(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_debug_input_playback(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_video_open(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_video_close(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_video_draw(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_video_setVolume(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_video_pause(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_video_resume(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_video_enable_loop(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_video_seek_to(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_video_get_duration(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_video_get_position(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_video_get_status(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_video_get_format(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_video_is_looping(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_video_get_volume(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Handlers of the names that belong to other platforms: 0, "" and -1.
void F_StubFuncReal(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_StubFuncString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_Platform_Function_Not_Supported(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Platform hooks.
int GetOrientation();
void RestrictOrientation(bool landscape, bool portrait, bool landscapeFlipped, bool portraitFlipped);
double GetBrowserWidthM();
double GetBrowserHeightM();
double GetDeviceM();
void LeaveRating(const char* a, const char* b, const char* c, const char* d);
int AdDisplayWidth(int slot);
int AdDisplayHeight(int slot);
// A copy of the device identifier (freed by the caller with ZubFree).
void ZubUDID(char** out);

// Services of the window, renderer, input, network, loader and video
// player that these built-ins reach; until those areas exist each answers
// as when the service is absent (Zarn_Platform.cpp).
extern int32_t g_HTTP_ID;
extern const char* g_pZarnConfig;
extern bool g_DefaultOrient_landscape;
extern bool g_DefaultOrient_portrait;
extern bool g_DefaultOrient_landscapeFlipped;
extern bool g_DefaultOrient_portraitFlipped;
extern bool g_fKeypadOpen;
extern float g_AccelX;
extern float g_AccelY;
extern float g_AccelZ;
extern int32_t g_OldApplicationWidth;
extern int32_t g_OldApplicationHeight;
extern bool g_AppSurfaceEnabled;
extern bool g_Application_Surface_Autodraw;

float GetDPIX();
float GetDPIY();
bool F_WindowHasFocus();
void ZubPowersaveEnable(bool on);
int32_t GetVersionM();
int GR_Window_Views_Mouse_Get_X(int device);
int GR_Window_Views_Mouse_Get_Y(int device);
void Get_FullScreenOffset(int* left, int* top, int* right, int* bottom);
void F_CheckMouseButton_Common(RValue& result, CInstance* self, CInstance* other, int button, int device);
void F_CheckMouseButtonPressed_Common(RValue& result, CInstance* self, CInstance* other, int button, int device);
void F_CheckMouseButtonReleased_Common(RValue& result, CInstance* self, CInstance* other, int button, int device);

// A finished HTTP request as the cloud completion reads it.
struct HTTP_REQ_CONTEXT {
    char* m_pDownloadBuffer;
    int32_t m_id;
    int32_t m_status;  // negative: failed, 0: done
    int32_t nDownloadBufferSize;
    int32_t nDownloadOffset;
};
// Completion of a cloud request: stores a new map's index through `map`
// and returns the async event number it is delivered under.
using TCloudCompletion = int (*)(HTTP_REQ_CONTEXT* context, void* user, int* map);
constexpr int ASYNC_EVENT_CLOUD = 67;
int CloudFuncAsync(HTTP_REQ_CONTEXT* context, void* user, int* map);
void Cloud_String_Save(const char* data, const char* description, TCloudCompletion completion);
void Cloud_Synchronise(TCloudCompletion completion);

// The video player; -2 ready means no video is open.
constexpr double VIDEO_NOT_OPEN = -2.0;
constexpr double VIDEO_PAUSED = 3.0;
void ZubVideoOpen(const char* path);
void ZubVideoClose();
void ZubVideoSetVolume(double volume);
void ZubVideoPause();
void ZubVideoResume();
void ZubVideoEnableLoop(double loop);
void ZubVideoSeekTo(double position);
double ZubVideoGetDuration();
double ZubVideoGetPosition();
double ZubVideoGetStatus();
double ZubVideoGetFormat();
double ZubVideoIsLooping();
double ZubVideoGetVolume();
double ZubVideoReady();

// A text builder on the C library's allocator.
struct ZubStrBuilderZub {
    char* data;
    int32_t capacity;  // bytes
    int32_t length;    // characters, without the terminating zero

    explicit ZubStrBuilderZub(const char* text);
    ~ZubStrBuilderZub();
    ZubStrBuilderZub(const ZubStrBuilderZub&) = delete;
    ZubStrBuilderZub& operator=(const ZubStrBuilderZub&) = delete;

    void AddFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void AddVarArgs(const char* format, va_list args);

private:
    void Resize(int32_t newCapacity);
};
