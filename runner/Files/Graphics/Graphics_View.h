// View slots: where each view of the room is drawn in the window and which
// camera it uses, and the conversions between window, application surface,
// view, room and GUI coordinates.
#pragma once

#include <cstdint>

struct CViewHox;

constexpr int MAX_VIEW_SLOTS = 32;

struct CViewSlot {
    bool m_defined;
    float m_viewX, m_viewY, m_viewW, m_viewH;
    // Where the view is drawn, in application-surface pixels.
    float m_portX, m_portY, m_portW, m_portH;
    float m_angle;
    int32_t m_surfaceId;  // -1: the application surface
    int32_t m_cameraId;
};

extern CViewSlot _views[MAX_VIEW_SLOTS];
extern int32_t _views_count;
// Application size over the size of the rectangle around the visible ports.
extern float g_DisplayScaleX;
extern float g_DisplayScaleY;
extern bool g_bUsingAppSurface;

void INITIALIZE_Graphics_Window();
void GR_View_Undefine_All();
void GR_Window_View_Define(int slot, float portX, float portY, float portW, float portH, float viewX, float viewY,
                           float viewW, float viewH, float angle, int surfaceId, int cameraId);
void GR_Window_View_UnDefine(int slot);

// Window to room through one slot; the outputs stay untouched for a slot that
// is out of range, undefined or has an empty port.
void GR_Window_View_Convert(int slot, int wx, int wy, int& x, int& y, bool useCamera);
// Room to window through one slot.
void GR_Window_View_Convert_World(int slot, float rx, float ry, int& x, int& y);
// Window to room through the highest eligible slot under the position.
void GR_Window_Views_Convert(int wx, int wy, int& x, int& y, bool useCamera);
// The eligible slot under a window position, or -1.
int GR_Window_Views_Get_ID(int wx, int wy);
// The current room's view under a window position, or null.
CViewHox* GetViewForMouse(int wx, int wy, int& x, int& y, bool useCamera);
// The application surface's rectangle in the window.
void Get_FullScreenOffset(int* left, int* top, int* right, int* bottom);
void GR_Window_GUI_Convert(int wx, int wy, int& gx, int& gy);

// Pointer 0's window position.
int GR_Window_Mouse_Get_X();
int GR_Window_Mouse_Get_Y();
// Pointer 0 through one slot (0 when the slot cannot convert).
int GR_Window_View_Mouse_Get_X(int slot);
int GR_Window_View_Mouse_Get_Y(int slot);
// A pointer 0 to 9 in room coordinates; 0 for any other pointer.
int GR_Window_Views_Mouse_Get_X(int pointer);
int GR_Window_Views_Mouse_Get_Y(int pointer);
void GR_Window_Views_Mouse_Get_XY(int& x, int& y, int pointer);
// Moves the pointer to a room position seen through a slot.
void GR_Window_View_Mouse_Set(int slot, int rx, int ry);
// The same through the lowest defined slot.
void GR_Window_Views_Mouse_Set(int rx, int ry);
