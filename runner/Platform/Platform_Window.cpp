#include "Platform/Platform_Window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "Files/Code/Code_String.h"
#include "Files/Graphics_API/CommonOpenGL/Graphics_FunctionsM.h"
#include "Files/Run/Run_Main.h"
#include "Files/Runner/Runner_Form.h"
#include "Platform/Console.h"
#include "Platform/MemoryManager.h"
#include "Platform/Platform_Paths.h"
#include "Platform/Platform_SDL.h"
#include "Platform/Platform_View.h"

int g_WindowWidth = 0;
int g_WindowHeight = 0;
bool wind_fullscreen = false;
bool wind_fullscreen_borderless = false;
int wind_regionwidth = 0;
int wind_regionheight = 0;
int g_WindowMinWidth = -1;
int g_WindowMaxWidth = -1;
int g_WindowMinHeight = -1;
int g_WindowMaxHeight = -1;
int gMainWindowCursor = 0;
bool g_CursorHidden = false;
bool g_FS_Flags_AllowDockAndMenuPopup = false;
bool PassedInitialSetup = false;
bool g_TransitioningToFullScreen = false;
bool g_NeedsResizeAfterFullScreen = false;
int g_LastWindowX = -1, g_LastWindowY = -1, g_LastWindowWidth = -1, g_LastWindowHeight = -1;

namespace {

constexpr int kNameBufferSize = 520;
constexpr uint32_t FLAG_VSYNC = 0x02;
constexpr uint32_t FLAG_INTERPOLATE = 0x08;
constexpr uint32_t FLAG_SHOW_CURSOR = 0x20;
constexpr uint32_t FLAG_RESIZABLE = 0x40;
constexpr uint32_t FLAG_DOCK_OVER_FULLSCREEN = 0x100;

std::string s_gameName;
std::string s_copyright;
bool s_hasGameName = false;
bool s_hasCopyright = false;

// The window frame kept while the borderless full screen covers the screen.
struct SavedFrame {
    bool set = false;
    SDL_Rect frame{};
};
SavedFrame s_savedFrame;
SDL_Cursor* s_cursor = nullptr;

bool InSystemFullScreen()
{
    return g_pSDLWindow != nullptr && (SDL_GetWindowFlags(g_pSDLWindow) & SDL_WINDOW_FULLSCREEN) != 0;
}

SDL_Rect WindowFrame()
{
    SDL_Rect frame{0, 0, 0, 0};
    if (g_pSDLWindow == nullptr) return frame;
    SDL_GetWindowPosition(g_pSDLWindow, &frame.x, &frame.y);
    SDL_GetWindowSize(g_pSDLWindow, &frame.w, &frame.h);
    return frame;
}

SDL_Rect ScreenFrame()
{
    SDL_Rect screen{0, 0, 0, 0};
    const int display = g_pSDLWindow != nullptr ? SDL_GetWindowDisplayIndex(g_pSDLWindow) : 0;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_GetDisplayBounds(std::max(display, 0), &screen);
    return screen;
}

void StoreWindowSize(int width, int height)
{
    g_InitialScreenSizeX = g_WindowWidth = wind_regionwidth = width;
    g_InitialScreenSizeY = g_WindowHeight = wind_regionheight = height;
}

void FocusWindow()
{
    if (g_pSDLWindow == nullptr) return;
    SDL_RaiseWindow(g_pSDLWindow);
}

void TakeWindowFrameSize()
{
    const SDL_Rect frame = WindowFrame();
    g_WindowWidth = wind_regionwidth = frame.w;
    g_WindowHeight = wind_regionheight = frame.h;
    FocusWindow();
}

void ApplyCursorState()
{
    if (g_CursorHidden || gMainWindowCursor == -1)
        hideMouseCursor();
    else
        showMouseCursor();
}

SDL_SystemCursor CursorShape(int cursor)
{
    switch (cursor) {
    case -21: case -12: return SDL_SYSTEM_CURSOR_HAND;
    case -9: return SDL_SYSTEM_CURSOR_SIZEWE;
    case -7: return SDL_SYSTEM_CURSOR_SIZENS;
    case -4: return SDL_SYSTEM_CURSOR_IBEAM;
    case -3: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    default: return SDL_SYSTEM_CURSOR_ARROW;
    }
}

void SetCursorShape(int cursor)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    SDL_Cursor* next = SDL_CreateSystemCursor(CursorShape(cursor));
    if (next == nullptr) return;
    SDL_SetCursor(next);
    if (s_cursor != nullptr) SDL_FreeCursor(s_cursor);
    s_cursor = next;
}

void LeaveBorderlessFullScreen()
{
    SDL_SetWindowBordered(g_pSDLWindow, SDL_TRUE);
    SDL_SetWindowResizable(g_pSDLWindow, (g_InitialScreenFlags & FLAG_RESIZABLE) ? SDL_TRUE : SDL_FALSE);
    if (s_savedFrame.set) {
        SDL_SetWindowSize(g_pSDLWindow, s_savedFrame.frame.w, s_savedFrame.frame.h);
        SDL_SetWindowPosition(g_pSDLWindow, s_savedFrame.frame.x, s_savedFrame.frame.y);
    } else {
        const SDL_Rect screen = ScreenFrame();
        SDL_SetWindowSize(g_pSDLWindow, g_InitialScreenSizeX, g_InitialScreenSizeY);
        SDL_SetWindowPosition(g_pSDLWindow, screen.x + screen.w / 2 - g_InitialScreenSizeX / 2,
                              screen.y + screen.h / 2 - g_InitialScreenSizeY / 2);
    }
    TakeWindowFrameSize();
}

void EnterBorderlessFullScreen()
{
    const SDL_Rect screen = ScreenFrame();
    SDL_SetWindowBordered(g_pSDLWindow, SDL_FALSE);
    SDL_SetWindowPosition(g_pSDLWindow, screen.x, screen.y);
    SDL_SetWindowSize(g_pSDLWindow, screen.w, screen.h);
    TakeWindowFrameSize();
}

// A bound that is not a number takes the screen's own edge.
double BoundOr(double bound, double screenEdge)
{
    return std::isnan(bound) ? screenEdge : bound;
}

void FillVisibleRect(double* values, const SDL_Rect& screen, double x1, double y1, double x2, double y2)
{
    const double left = screen.x, top = screen.y, right = left + screen.w, bottom = top + screen.h;
    std::fill(values, values + 8, 0.0);
    values[4] = left;
    values[5] = top;
    values[6] = right;
    values[7] = bottom;
    x1 = BoundOr(x1, left);
    y1 = BoundOr(y1, top);
    x2 = BoundOr(x2, right);
    y2 = BoundOr(y2, bottom);
    if (!(x2 > left && right > x1 && y2 > top && bottom > y1)) return;
    values[0] = std::max(left, x1);
    values[1] = std::max(top, y1);
    values[2] = std::min(right, x2);
    values[3] = std::min(bottom, y2);
}

}  // namespace

// ---- options and full screen --------------------------------------------------

void setWindowOptions()
{
    const uint32_t flags = g_InitialScreenFlags;
    if (flags & FLAG_DOCK_OVER_FULLSCREEN) g_FS_Flags_AllowDockAndMenuPopup = true;
    Window_Center();
    g_InterpolatePixels = (flags & FLAG_INTERPOLATE) != 0;
    if (!(flags & FLAG_SHOW_CURSOR)) hideMouseCursor();
    setWaitForVBlank((flags & FLAG_VSYNC) ? 1 : 0);
    g_Sync = (flags & FLAG_VSYNC) ? 1 : 0;
    if (g_pSDLWindow != nullptr) {
        SDL_SetWindowResizable(g_pSDLWindow, (flags & FLAG_RESIZABLE) ? SDL_TRUE : SDL_FALSE);
        SDL_ShowWindow(g_pSDLWindow);
    }
    PassedInitialSetup = true;
    FocusWindow();
}

void DisplayMainWindow() { setWindowOptions(); }

bool isFullScreen()
{
    if (g_pSDLWindow == nullptr) return false;
    const Uint32 flags = SDL_GetWindowFlags(g_pSDLWindow);
    return (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_BORDERLESS)) != 0;
}

void toggleFullScreen()
{
    if (g_pSDLWindow == nullptr) return;
    if (isFullScreen()) {
        if (InSystemFullScreen()) {
            windowWillExitFullScreen();
            SDL_SetWindowFullscreen(g_pSDLWindow, 0);
            windowDidExitFullScreen();
        } else {
            LeaveBorderlessFullScreen();
        }
        s_savedFrame.set = false;
        return;
    }
    s_savedFrame = {true, WindowFrame()};
    if (wind_fullscreen_borderless) {
        EnterBorderlessFullScreen();
        return;
    }
    windowWillEnterFullScreen();
    SDL_SetWindowFullscreen(g_pSDLWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
    windowDidEnterFullScreen();
}

void safeToggleFullScreen() { toggleFullScreen(); }

void MacExitFullScreen()
{
    if (isFullScreen() != wind_fullscreen) toggleFullScreen();
}

void MacMinimiseWindow()
{
    if (g_pSDLWindow != nullptr) SDL_MinimizeWindow(g_pSDLWindow);
}

void MacRestoreWindow()
{
    if (g_pSDLWindow != nullptr) SDL_RestoreWindow(g_pSDLWindow);
}

bool WindowHasFocus()
{
    return g_pSDLWindow != nullptr && (SDL_GetWindowFlags(g_pSDLWindow) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void windowWillEnterFullScreen()
{
    const SDL_Rect screen = ScreenFrame();
    if (g_pGLView != nullptr) g_pGLView->setFrameSize({screen.w, screen.h});
    dbg_csol.Output("window will enter setting glView frame to width %d height %d\n", screen.w, screen.h);
    g_TransitioningToFullScreen = true;
    ApplyCursorState();
    const SDL_Rect frame = WindowFrame();
    g_LastWindowX = frame.x;
    g_LastWindowY = frame.y;
    g_LastWindowWidth = frame.w;
    g_LastWindowHeight = frame.h;
}

void windowDidEnterFullScreen()
{
    g_TransitioningToFullScreen = false;
    wind_fullscreen = true;
    dbg_csol.Output("windowDidEnterFullScreen");
}

void windowWillExitFullScreen()
{
    setContentSize();
    g_TransitioningToFullScreen = true;
    if (g_LastWindowX == -1 || g_LastWindowY == -1 || g_LastWindowWidth == -1 || g_LastWindowHeight == -1) return;
    if (g_pSDLWindow == nullptr) return;
    SDL_SetWindowPosition(g_pSDLWindow, g_LastWindowX, g_LastWindowY);
    SDL_SetWindowSize(g_pSDLWindow, g_LastWindowWidth, g_LastWindowHeight);
}

void windowDidExitFullScreen()
{
    g_TransitioningToFullScreen = false;
    if (g_NeedsResizeAfterFullScreen) {
        dbg_csol.Output("Call to updateRoomSize as we exited full screen");
        updateRoomSize();
    }
    wind_fullscreen = false;
}

// ---- size and position ----------------------------------------------------------

WindowSize FitContentSize(float w, float h, float vw, float vh)
{
    const float ratio = vw < w ? w / vw : 1.0f;
    float width = std::min(vw, w);
    const float scaledHeight = h / ratio;
    if (vh < scaledHeight) width = width / (scaledHeight / vh);
    return {width, std::min(vh, scaledHeight)};
}

void setContentSize()
{
    if (g_pSDLWindow == nullptr) return;
    SDL_Rect visible{0, 0, 0, 0};
    SDL_GetDisplayUsableBounds(std::max(SDL_GetWindowDisplayIndex(g_pSDLWindow), 0), &visible);
    int minWidth = 0, minHeight = 0;
    SDL_GetWindowMinimumSize(g_pSDLWindow, &minWidth, &minHeight);
    const WindowSize size = FitContentSize(float(g_InitialScreenSizeX), float(g_InitialScreenSizeY),
                                           float(visible.w), float(visible.h - minHeight));
    dbg_csol.Output("Setting content size to %f %f\n", double(size.width), double(size.height));
    SDL_SetWindowSize(g_pSDLWindow, int(size.width), int(size.height));
    const SDL_Rect frame = WindowFrame();
    if (g_pGLView != nullptr && !InSystemFullScreen()) g_pGLView->setFrameSize({frame.w, frame.h});
}

void updateRoomSize()
{
    const ViewSize gameSize{g_InitialScreenSizeX, g_InitialScreenSizeY};
    setContentSize();
    ApplyCursorState();
    if (InSystemFullScreen()) {
        const SDL_Rect screen = ScreenFrame();
        dbg_csol.Output("updateRoomSize setting new style glView frame to width %d height %d", screen.w, screen.h);
        if (g_pGLView != nullptr) g_pGLView->setFrameSize({screen.w, screen.h});
    } else {
        dbg_csol.Output("Not updating glView as not fullscreen (1)\n");
    }
    if (g_pGLView != nullptr) g_pGLView->setRenderSize(gameSize);
}

void mainWindowResized(int width, int height)
{
    dbg_csol.Output("window width = %f, window height = %f", double(width), double(height));
    if (width > 0 && height > 0 && g_pGLView != nullptr) g_pGLView->setFrameSize({width, height});
}

WindowSize windowWillResize(WindowSize proposed, WindowSize decoration)
{
    auto clamp = [](float value, int minimum, int maximum, float extra) {
        float result = std::max(value, float(minimum) + extra);
        if (maximum > 0 && float(maximum) + extra < result) result = float(maximum) + extra;
        return result;
    };
    return {clamp(proposed.width, g_WindowMinWidth, g_WindowMaxWidth, decoration.width),
            clamp(proposed.height, g_WindowMinHeight, g_WindowMaxHeight, decoration.height)};
}

void SetWindowSize(int width, int height)
{
    if (width == g_WindowWidth && height == g_WindowHeight) return;
    StoreWindowSize(width, height);
    updateRoomSize();
    if (g_pSDLWindow != nullptr) {
        int contentWidth = 0, contentHeight = 0;
        SDL_GetWindowSize(g_pSDLWindow, &contentWidth, &contentHeight);
        StoreWindowSize(contentWidth, contentHeight);
    } else {
        // Offscreen there is no window to report its new size: the view takes it.
        mainWindowResized(width, height);
    }
    if (InSystemFullScreen()) {
        g_NeedsResizeAfterFullScreen = true;
        dbg_csol.Output("Setting needs resize flag in setwindowsize\n");
    }
}

void SetWindowPosition(int x, int y)
{
    if (wind_fullscreen || g_pSDLWindow == nullptr) return;
    SDL_SetWindowPosition(g_pSDLWindow, x, y);
}

WindowPosition CentredPosition(int areaX, int areaY, int areaWidth, int areaHeight, int width, int height)
{
    return {areaX + (areaWidth - width) / 2, areaY + (areaHeight - height) / 2};
}

void Window_Center()
{
    if (wind_fullscreen || g_pSDLWindow == nullptr) return;
    SDL_Rect usable{0, 0, 0, 0};
    SDL_GetDisplayUsableBounds(std::max(SDL_GetWindowDisplayIndex(g_pSDLWindow), 0), &usable);
    const SDL_Rect frame = WindowFrame();
    const WindowPosition at = CentredPosition(usable.x, usable.y, usable.w, usable.h, frame.w, frame.h);
    SDL_SetWindowPosition(g_pSDLWindow, at.x, at.y);
}

int GetWindowX() { return WindowFrame().x; }
int GetWindowY() { return WindowFrame().y; }

void SetMousePosition(int x, int y)
{
    if (g_pSDLWindow != nullptr && WindowHasFocus()) SDL_WarpMouseInWindow(g_pSDLWindow, x, y);
}

// ---- cursor -----------------------------------------------------------------------

void hideMouseCursor()
{
    if (g_CursorHidden) return;
    g_CursorHidden = true;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_ShowCursor(SDL_DISABLE);
}

void showMouseCursor()
{
    if (g_CursorHidden) {
        g_CursorHidden = false;
        if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_ShowCursor(SDL_ENABLE);
    }
    SetCursorShape(gMainWindowCursor);
}

void HideMouseCursor() { hideMouseCursor(); }
void ShowMouseCursor() { showMouseCursor(); }
void mouseEntered() { ApplyCursorState(); }
void mouseExited() { showMouseCursor(); }

// ---- title ------------------------------------------------------------------------

void RemoveBeginingAndEndQuotes(const char* source, char* destination)
{
    size_t length = strnlen(source, kNameBufferSize - 1);
    if (source[0] == '"') {
        ++source;
        length = length >= 2 ? length - 2 : 0;
    }
    memcpy(destination, source, length);
    destination[length] = '\0';
}

void PropagateGameName(const char* text)
{
    char name[kNameBufferSize];
    RemoveBeginingAndEndQuotes(text != nullptr ? text : "", name);
    s_gameName = name[0] != '\0' ? name : GetGameIdentifier();
    s_hasGameName = true;
    if (g_pSDLWindow != nullptr) SDL_SetWindowTitle(g_pSDLWindow, s_gameName.c_str());
}

void PropagateCopyright(const char* text)
{
    char copyright[kNameBufferSize];
    RemoveBeginingAndEndQuotes(text != nullptr ? text : "", copyright);
    s_copyright = copyright;
    s_hasCopyright = copyright[0] != '\0';
}

const char* DisplayedGameName() { return s_hasGameName ? s_gameName.c_str() : nullptr; }
const char* DisplayedCopyright() { return s_hasCopyright ? s_copyright.c_str() : nullptr; }

// ---- screens ----------------------------------------------------------------------

int Display_Get_Visible_Rects(double** out, double x1, double y1, double x2, double y2)
{
    const int count = SDL_WasInit(SDL_INIT_VIDEO) != 0 ? SDL_GetNumVideoDisplays() : 0;
    if (count < 1) return count;
    auto* values = static_cast<double*>(MemoryManager::Alloc(sizeof(double) * 8 * count, __FILE__, __LINE__, true));
    for (int i = 0; i < count; ++i) {
        SDL_Rect screen{0, 0, 0, 0};
        SDL_GetDisplayBounds(i, &screen);
        FillVisibleRect(values + 8 * i, screen, x1, y1, x2, y2);
    }
    *out = values;
    return count;
}

char* GetMonitorInfo()
{
    const int count = SDL_WasInit(SDL_INIT_VIDEO) != 0 ? std::max(SDL_GetNumVideoDisplays(), 0) : 0;
    std::string text = std::to_string(count);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        SDL_Rect screen{0, 0, 0, 0};
        float hdpi = 0.0f, vdpi = 0.0f;
        SDL_GetDisplayBounds(i, &screen);
        SDL_GetDisplayDPI(i, nullptr, &hdpi, &vdpi);
        const int bits = SDL_GetCurrentDisplayMode(i, &mode) == 0 ? int(SDL_BITSPERPIXEL(mode.format)) / 3 : 0;
        char entry[96];
        snprintf(entry, sizeof entry, ",(%d, %d, %d, %d, %d)", bits, int(hdpi), int(vdpi), screen.w, screen.h);
        text += entry;
    }
    return ZubStrDup(text.c_str());
}
