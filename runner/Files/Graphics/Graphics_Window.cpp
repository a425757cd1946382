#include "Files/Graphics/Graphics_Window.h"

#include <algorithm>
#include <cmath>

#include "Files/Code/Code_String.h"
#include "Files/Function/Function_Interaction.h"
#include "Files/Function/Zarn_Functions.h"
#include "Files/IO/IO_Input.h"
#include "Files/Run/Run_Main.h"
#include "Platform/Console.h"
#include "Platform/MemoryManager.h"
#include "Platform/Platform_View.h"
#include "Platform/Platform_Window.h"

bool g_MouseLocked = false;
int32_t g_MouseDeltaSkip = 0;
uint32_t g_OutsideViewColour = 0xFF000000u;

namespace {

constexpr int CURSOR_HIDDEN = -1;

struct Rect {
    double left, top, right, bottom;
};

Rect DisplayRect(const double* displays, int index)
{
    const double* d = displays + 8 * index;
    return {d[4], d[5], d[6], d[7]};
}

bool Overlaps(const Rect& a, const Rect& b)
{
    return !(a.right < b.left || b.right < a.left || a.bottom < b.top || b.bottom < a.top);
}

double OverlapArea(const Rect& a, const Rect& b)
{
    return (std::min(a.right, b.right) - std::max(a.left, b.left)) *
           (std::min(a.bottom, b.bottom) - std::max(a.top, b.top));
}

double Gap(double lowEnd, double highStart) { return std::max(0.0, highStart - lowEnd); }

double Distance(const Rect& a, const Rect& b)
{
    const double dx = std::max(Gap(a.right, b.left), Gap(b.right, a.left));
    const double dy = std::max(Gap(a.bottom, b.top), Gap(b.bottom, a.top));
    return std::sqrt(dx * dx + dy * dy);
}

// One axis of a window moved back onto a display.
double MoveOnto(double start, double size, double low, double high)
{
    if (start + size < low) return low;
    if (start > high) return high - size;
    return start;
}

}  // namespace

int GR_Window_Get_Width() { return int(GetBrowserWidthM()); }
int GR_Window_Get_Height() { return int(GetBrowserHeightM()); }

void GR_Window_Set_FullScreen(bool on)
{
    wind_fullscreen = on;
    g_DoReset = 1;
}

bool GR_Window_Get_FullScreen() { return wind_fullscreen; }
void GR_Window_Enable_Borderless_Fullscreen(bool on) { wind_fullscreen_borderless = on; }
bool GR_Window_Get_Borderless_Fullscreen() { return wind_fullscreen_borderless; }
void GR_Window_Set_Showborder(bool) {}
bool GR_Window_Get_Showborder() { return true; }

void GR_Window_Set_Min_WidthM(int) {}
void GR_Window_Set_Max_WidthM(int) {}
void GR_Window_Set_Min_HeightM(int) {}
void GR_Window_Set_Max_HeightM(int) {}
void GR_Window_Set_CaptionM(const char* text, bool) { PropagateGameName(text); }

void GR_Window_Mouse_Set(int x, int y) { SetMousePosition(x, y); }

void GR_Window_Mouse_Set_Locked(bool lock)
{
    if (lock == g_MouseLocked) return;
    g_MouseDeltaSkip = 1;
    g_MouseLocked = lock;
    if (lock && gMainWindowCursor != CURSOR_HIDDEN) {
        gMainWindowCursor = CURSOR_HIDDEN;
        HideMouseCursor();
    }
}

bool GR_Window_Mouse_Get_Locked() { return g_MouseLocked; }

// The kind is remembered; the platform has one standard pointer.
void GR_Window_Set_Cursor(int kind)
{
    if (g_MouseLocked) kind = CURSOR_HIDDEN;
    if (kind == gMainWindowCursor) return;
    gMainWindowCursor = kind;
    if (kind == CURSOR_HIDDEN)
        HideMouseCursor();
    else
        ShowMouseCursor();
}
int GR_Window_Mouse_Get_Delta_X() { return g_MouseDeltaX; }
int GR_Window_Mouse_Get_Delta_Y() { return g_MouseDeltaY; }
int GR_Window_Get_Cursor() { return gMainWindowCursor; }

void GR_Window_Center() { Window_Center(); }
void GR_Window_Set_Position(int x, int y) { SetWindowPosition(x, y); }

void GR_Window_Set_Size(int w, int h)
{
    if (w > 0 && h > 0) SetWindowSize(w, h);
}

int GR_Window_Get_X() { return GetWindowX(); }
int GR_Window_Get_Y() { return GetWindowY(); }

int GR_Display_Get_Visible_Rects(double x, double y, double w, double h, double** out)
{
    return Display_Get_Visible_Rects(out, x, y, x + w, y + h);
}

void GR_Window_Minimise()
{
    dbg_csol.Output("Minimising window\n");
    MacMinimiseWindow();
}

void GR_Window_Restore()
{
    dbg_csol.Output("Attempting to restore window\n");
    MacRestoreWindow();
}

int GR_Window_Get_Region_Width() { return wind_regionwidth; }
int GR_Window_Get_Region_Height() { return wind_regionheight; }

void GR_Window_Set_Min_Width(int width)
{
    g_WindowMinWidth = width;
    GR_Window_Set_Min_WidthM(width);
}

void GR_Window_Set_Max_Width(int width)
{
    g_WindowMaxWidth = width;
    GR_Window_Set_Max_WidthM(width);
}

void GR_Window_Set_Min_Height(int height)
{
    g_WindowMinHeight = height;
    GR_Window_Set_Min_HeightM(height);
}

void GR_Window_Set_Max_Height(int height)
{
    g_WindowMaxHeight = height;
    GR_Window_Set_Max_HeightM(height);
}

void GR_Window_Set_Rectangle(int x, int y, int w, int h)
{
    GR_Window_Set_Position(x, y);
    GR_Window_Set_Size(w, h);
}

void GR_Window_Set_Color(uint32_t colour) { g_OutsideViewColour = colour | 0xFF000000u; }
uint32_t GR_Window_Get_Color() { return g_OutsideViewColour & 0xFFFFFFu; }

void GR_Window_Set_Caption(const char* caption, bool force)
{
    const char* text = caption != nullptr ? caption : "";
    ZubStrFree(g_pWindowCaption);
    g_pWindowCaption = ZubStrDup(text);
    GR_Window_Set_CaptionM(text, force);
}

const char* GR_Window_Get_Caption() { return g_pWindowCaption; }

int GetDisplayFromWindow(double x, double y, double w, double h, int count, const double* displays, bool nearest)
{
    const Rect window{x, y, x + w, y + h};
    int largest = -1, closest = -1;
    double largestArea = 0.0, closestDistance = 0.0;
    for (int i = 0; i < count; ++i) {
        const Rect display = DisplayRect(displays, i);
        if (Overlaps(window, display)) {
            const double area = OverlapArea(window, display);
            if (largest < 0 || area > largestArea) largest = i, largestArea = area;
        } else {
            const double distance = Distance(window, display);
            if (closest < 0 || distance < closestDistance) closest = i, closestDistance = distance;
        }
    }
    if (largest >= 0) return largest;
    return nearest ? closest : -1;
}

void EnsureWindowIsVisible()
{
    const double x = GR_Window_Get_X(), y = GR_Window_Get_Y();
    const double w = g_ClientWidth, h = g_ClientHeight;
    double* displays = nullptr;
    const int count = GR_Display_Get_Visible_Rects(x, y, w, h, &displays);
    if (count < 1 || displays == nullptr) return;
    if (GetDisplayFromWindow(x, y, w, h, count, displays, false) < 0) {
        const Rect target = DisplayRect(displays, GetDisplayFromWindow(x, y, w, h, count, displays, true));
        GR_Window_Set_Position(int(MoveOnto(x, w, target.left, target.right)),
                               int(MoveOnto(y, h, target.top, target.bottom)));
        GR_Window_Set_Size(g_ClientWidth, g_ClientHeight);
    }
    MemoryManager::Free(displays, false);
}
