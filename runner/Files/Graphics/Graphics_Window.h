// The window as the renderer sees it.
#pragma once

#include <cstdint>

// The pointer is locked to the window and reports relative movement.
extern bool g_MouseLocked;
// Set when the lock changes, so that the next movement is discarded.
extern int32_t g_MouseDeltaSkip;
// The colour drawn outside the views (alpha always 0xFF).
extern uint32_t g_OutsideViewColour;

// The drawable width and height.
int GR_Window_Get_Width();
int GR_Window_Get_Height();

// Full screen is applied by the reset at the start of the next frame.
void GR_Window_Set_FullScreen(bool on);
bool GR_Window_Get_FullScreen();
void GR_Window_Enable_Borderless_Fullscreen(bool on);
bool GR_Window_Get_Borderless_Fullscreen();
void GR_Window_Set_Showborder(bool on);
bool GR_Window_Get_Showborder();

void GR_Window_Set_Min_WidthM(int width);
void GR_Window_Set_Max_WidthM(int width);
void GR_Window_Set_Min_HeightM(int height);
void GR_Window_Set_Max_HeightM(int height);
void GR_Window_Set_CaptionM(const char* text, bool force);

void GR_Window_Mouse_Set(int x, int y);
// Locking hides the cursor; unlocking leaves it as it is.
void GR_Window_Mouse_Set_Locked(bool lock);
bool GR_Window_Mouse_Get_Locked();
// Shows (any kind) or hides (−1) the pointer; hidden while the mouse is locked.
void GR_Window_Set_Cursor(int kind);
int GR_Window_Mouse_Get_Delta_X();
int GR_Window_Mouse_Get_Delta_Y();
int GR_Window_Get_Cursor();

void GR_Window_Center();
void GR_Window_Set_Position(int x, int y);
// Ignored unless both are above 0.
void GR_Window_Set_Size(int w, int h);
int GR_Window_Get_X();
int GR_Window_Get_Y();
// The parts of the rectangle visible on each display, 8 doubles a display
// (freed by the caller with MemoryManager::Free); answers the display count.
int GR_Display_Get_Visible_Rects(double x, double y, double w, double h, double** out);
void GR_Window_Minimise();
void GR_Window_Restore();

int GR_Window_Get_Region_Width();
int GR_Window_Get_Region_Height();
void GR_Window_Set_Min_Width(int width);
void GR_Window_Set_Max_Width(int width);
void GR_Window_Set_Min_Height(int height);
void GR_Window_Set_Max_Height(int height);
void GR_Window_Set_Rectangle(int x, int y, int w, int h);
void GR_Window_Set_Color(uint32_t colour);
uint32_t GR_Window_Get_Color();
void GR_Window_Set_Caption(const char* caption, bool force);
// The last caption set (null before the first).
const char* GR_Window_Get_Caption();

// The display that the window rectangle overlaps most, else (with nearest)
// the closest one, else -1. Each display is 8 doubles; elements 4 to 7 are
// its usable left, top, right and bottom.
int GetDisplayFromWindow(double x, double y, double w, double h, int count, const double* displays, bool nearest);
// Moves a window that lies off every display to the edge of the nearest one.
void EnsureWindowIsVisible();
