// The services of other areas that the platform built-ins reach, answering
// as when the service is absent: no video, no cloud, buttons up,
// the window focused at 96 dots per inch.
#include <sys/utsname.h>

#include <cstdio>

#include "Files/Function/Zarn_Functions.h"

int32_t g_HTTP_ID = 0;
const char* g_pZarnConfig = "Default";
bool g_DefaultOrient_landscape = true;
bool g_DefaultOrient_portrait = true;
bool g_DefaultOrient_landscapeFlipped = true;
bool g_DefaultOrient_portraitFlipped = true;
bool g_fKeypadOpen = false;
float g_AccelX = 0.0f;
float g_AccelY = 0.0f;
float g_AccelZ = 0.0f;
int32_t g_OldApplicationWidth = 0;
int32_t g_OldApplicationHeight = 0;
bool g_AppSurfaceEnabled = true;
bool g_Application_Surface_Autodraw = true;

namespace {

constexpr float DEFAULT_DPI = 96.0f;

void SetButton(RValue& result) {
    result.kind = VALUE_REAL;
    result.val = 0.0;
}

}  // namespace

float GetDPIX() { return DEFAULT_DPI; }
float GetDPIY() { return DEFAULT_DPI; }
bool F_WindowHasFocus() { return true; }
void ZubPowersaveEnable(bool) {}

// "major.minor.fix" of the kernel release.
int32_t GetVersionM() {
    utsname name{};
    int major = 0, minor = 0, fix = 0;
    if (uname(&name) == 0) std::sscanf(name.release, "%d.%d.%d", &major, &minor, &fix);
    return (major << 24) | ((minor << 12) & 0xFFF000) | (fix & 0xFFF);
}

void F_CheckMouseButton_Common(RValue& result, CInstance*, CInstance*, int, int) { SetButton(result); }
void F_CheckMouseButtonPressed_Common(RValue& result, CInstance*, CInstance*, int, int) { SetButton(result); }
void F_CheckMouseButtonReleased_Common(RValue& result, CInstance*, CInstance*, int, int) { SetButton(result); }

void Cloud_String_Save(const char*, const char*, TCloudCompletion) {}
void Cloud_Synchronise(TCloudCompletion) {}

void ZubVideoOpen(const char*) {}
void ZubVideoClose() {}
void ZubVideoSetVolume(double) {}
void ZubVideoPause() {}
void ZubVideoResume() {}
void ZubVideoEnableLoop(double) {}
void ZubVideoSeekTo(double) {}
double ZubVideoGetDuration() { return 0.0; }
double ZubVideoGetPosition() { return 0.0; }
double ZubVideoGetStatus() { return 0.0; }
double ZubVideoGetFormat() { return 0.0; }
double ZubVideoIsLooping() { return 0.0; }
double ZubVideoGetVolume() { return 0.0; }
double ZubVideoReady() { return VIDEO_NOT_OPEN; }
