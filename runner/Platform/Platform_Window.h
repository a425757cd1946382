// The main window: its size and position, full screen (the system's or a
// borderless window over the screen), the cursor, the title and the screens.
#pragma once

#include <cstdint>

extern int g_WindowWidth;
extern int g_WindowHeight;
extern bool wind_fullscreen;
extern bool wind_fullscreen_borderless;
extern int wind_regionwidth;
extern int wind_regionheight;
// Resize limits; -1 for none.
extern int g_WindowMinWidth;
extern int g_WindowMaxWidth;
extern int g_WindowMinHeight;
extern int g_WindowMaxHeight;
// The engine's cursor constant (-1 hides it).
extern int gMainWindowCursor;
extern bool g_CursorHidden;
extern bool g_FS_Flags_AllowDockAndMenuPopup;
extern bool PassedInitialSetup;
extern bool g_TransitioningToFullScreen;
extern bool g_NeedsResizeAfterFullScreen;
extern int g_LastWindowX, g_LastWindowY, g_LastWindowWidth, g_LastWindowHeight;

// Applies the game's window flags and shows the window, once.
void DisplayMainWindow();
void setWindowOptions();

bool isFullScreen();
void toggleFullScreen();
void safeToggleFullScreen();
// Makes the window's full-screen state follow wind_fullscreen.
void MacExitFullScreen();
void MacMinimiseWindow();
void MacRestoreWindow();
bool WindowHasFocus();

// System full-screen transitions.
void windowWillEnterFullScreen();
void windowDidEnterFullScreen();
void windowWillExitFullScreen();
void windowDidExitFullScreen();

struct WindowSize {
    float width;
    float height;
};
// The game's size shrunk, keeping its aspect ratio, to fit the visible area.
WindowSize FitContentSize(float width, float height, float visibleWidth, float visibleHeight);
struct WindowPosition {
    int x;
    int y;
};
// Where a window of the size sits centred in the area.
WindowPosition CentredPosition(int areaX, int areaY, int areaWidth, int areaHeight, int width, int height);
void setContentSize();
void updateRoomSize();
// The window's content area is now this size (points).
void mainWindowResized(int width, int height);
// The window frame size a resize may reach, within the game's limits.
WindowSize windowWillResize(WindowSize proposed, WindowSize decoration);

void SetWindowSize(int width, int height);
// Top-left origin; nothing in full screen.
void SetWindowPosition(int x, int y);
void Window_Center();
// The window's position on its screen (0 when there is no window).
int GetWindowX();
int GetWindowY();
void SetMousePosition(int x, int y);

void hideMouseCursor();
void showMouseCursor();
void HideMouseCursor();
void ShowMouseCursor();
void mouseEntered();
void mouseExited();

// Copies the text without a leading double quote and, when there was one,
// without its last character (at most 519 bytes are kept).
void RemoveBeginingAndEndQuotes(const char* source, char* destination);
void PropagateGameName(const char* text);
void PropagateCopyright(const char* text);
// The name the window is titled with (null before one is set).
const char* DisplayedGameName();
const char* DisplayedCopyright();

// Screens: out receives 8 doubles per screen (the caller frees them with
// MemoryManager::Free): the overlap with the rectangle, then the screen.
int Display_Get_Visible_Rects(double** out, double x1, double y1, double x2, double y2);
// "<count>" then ",(bits, dpi x, dpi y, width, height)" per screen; the
// caller frees the text.
char* GetMonitorInfo();
