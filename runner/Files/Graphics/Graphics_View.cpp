#include "Files/Graphics/Graphics_View.h"

#include <cmath>

#include "Files/Camera/Camera_Manager.h"
#include "Files/Function/Zarn_Functions.h"
#include "Files/Graphics/Graphics_Window.h"
#include "Files/Graphics_API/CommonOpenGL/Graphics_FunctionsM.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Main.h"
#include "Platform/Platform_View.h"

CViewSlot _views[MAX_VIEW_SLOTS];
int32_t _views_count = 0;
float g_DisplayScaleX = 1.0f;
float g_DisplayScaleY = 1.0f;
bool g_bUsingAppSurface = true;

namespace {

struct Offsets {
    int x = 0;
    int y = 0;
};

struct AppPoint {
    int x;
    int y;
};

int Nearest(float v) { return int(std::lrint(v)); }

bool ValidSlot(int slot) { return slot >= 0 && slot < MAX_VIEW_SLOTS; }

bool LetterboxApplies()
{
    return g_KeepAspectRatio && g_bUsingAppSurface && g_ApplicationWidth > 0 && g_ApplicationHeight > 0;
}

float ApplicationAspect() { return float(g_ApplicationWidth) / float(g_ApplicationHeight); }

bool DeviceIsTaller() { return float(g_DeviceHeight) > float(g_DeviceWidth) / ApplicationAspect(); }

// The application height scaled to the device width.
float ScaledHeight() { return float(g_ApplicationHeight) / float(g_ApplicationWidth) * float(g_DeviceWidth); }

// The application width scaled to the device height.
float ScaledWidth() { return ApplicationAspect() * float(g_DeviceHeight); }

Offsets LetterboxOffsets()
{
    if (!LetterboxApplies()) return {};
    if (DeviceIsTaller()) return {0, Nearest((float(g_DeviceHeight) - ScaledHeight()) * 0.5f)};
    return {Nearest((float(g_DeviceWidth) - ScaledWidth()) * 0.5f), 0};
}

AppPoint WindowToApplication(int wx, int wy)
{
    const Offsets off = LetterboxOffsets();
    const float ax = float(g_ApplicationWidth) / float(g_ClientWidth - 2 * off.x) / g_DisplayScaleX * float(wx - off.x);
    const float ay = float(g_ApplicationHeight) / float(g_ClientHeight - 2 * off.y) / g_DisplayScaleY * float(wy - off.y);
    return {int(ax), int(ay)};
}

bool PortContains(const CViewSlot& view, AppPoint p)
{
    const float x = float(p.x), y = float(p.y);
    return view.m_portX <= x && x < view.m_portX + view.m_portW && view.m_portY <= y && y < view.m_portY + view.m_portH;
}

CViewHox* RoomView(int slot)
{
    if (Run_Room == nullptr || slot >= ROOM_VIEW_COUNT) return nullptr;
    return Run_Room->m_Views[slot];
}

bool Eligible(int slot)
{
    const CViewHox* roomView = RoomView(slot);
    return _views[slot].m_defined && roomView != nullptr && roomView->m_visible && _views[slot].m_surfaceId == -1;
}

bool AnyEligible()
{
    for (int slot = 0; slot < MAX_VIEW_SLOTS; ++slot)
        if (Eligible(slot)) return true;
    return false;
}

// The highest eligible slot whose port holds the position, converting
// through each slot tried; -1 when none holds it.
int FindSlot(int wx, int wy, int& x, int& y, bool useCamera)
{
    const AppPoint p = WindowToApplication(wx, wy);
    for (int slot = MAX_VIEW_SLOTS - 1; slot >= 0; --slot) {
        if (!Eligible(slot)) continue;
        GR_Window_View_Convert(slot, wx, wy, x, y, useCamera);
        if (PortContains(_views[slot], p)) return slot;
    }
    return -1;
}

CCamera* ReadyCamera(int cameraId)
{
    CCamera* camera = g_CM.GetCamera(cameraId);
    if (camera != nullptr && camera->IsViewDirty()) camera->BuildView();
    return camera;
}

void PortToRoom(const CViewSlot& view, CCamera* camera, int& x, int& y)
{
    const float nx = float(x) / view.m_portW * 2.0f - 1.0f;
    const float ny = float(y) / view.m_portH * 2.0f - 1.0f;
    const zubMatrix inverse = camera->GetInvViewProjMat();
    const float* m = inverse.m;
    x = int(m[0] * nx + m[4] * ny + m[12] + 0.5f);
    y = int(m[1] * nx + m[5] * ny + m[13] + 0.5f);
}

void RoomToPort(const CViewSlot& view, CCamera* camera, float rx, float ry, int& x, int& y)
{
    const zubMatrix viewProj = camera->GetViewProjMat();
    const float* v = viewProj.m;
    const float cx = rx * v[0] + ry * v[4] + v[12];
    const float cy = rx * v[1] + ry * v[5] + v[13];
    const float cw = rx * v[3] + ry * v[7] + v[15];
    x = int((cx / cw * 0.5f + 0.5f) * view.m_portW + view.m_portX);
    y = int((cy / cw * 0.5f + 0.5f) * view.m_portH + view.m_portY);
}

void ScaleToRoom(int wx, int wy, const Offsets& off, int& x, int& y)
{
    x = int(float(wx - off.x) * (float(Run_Room->m_width) / float(g_ClientWidth - 2 * off.x)));
    y = int(float(wy - off.y) * (float(Run_Room->m_height) / float(g_ClientHeight - 2 * off.y)));
}

bool ValidPointer(int pointer) { return pointer >= 0 && pointer < MAX_MOUSE_DEVICES; }

}  // namespace

void INITIALIZE_Graphics_Window()
{
    g_AppSurfaceEnabled = true;
    g_bUsingAppSurface = true;
    GR_View_Undefine_All();
}

void GR_View_Undefine_All()
{
    for (CViewSlot& view : _views) view.m_defined = false;
    _views_count = 0;
}

void GR_Window_View_Define(int slot, float portX, float portY, float portW, float portH, float viewX, float viewY,
                           float viewW, float viewH, float angle, int surfaceId, int cameraId)
{
    if (!ValidSlot(slot)) return;
    if (!_views[slot].m_defined) ++_views_count;
    _views[slot] = {true, viewX, viewY, viewW, viewH, portX, portY, portW, portH, angle, surfaceId, cameraId};
}

void GR_Window_View_UnDefine(int slot)
{
    if (!ValidSlot(slot) || !_views[slot].m_defined) return;
    --_views_count;
    _views[slot].m_defined = false;
}

void GR_Window_View_Convert(int slot, int wx, int wy, int& x, int& y, bool useCamera)
{
    if (!ValidSlot(slot)) return;
    const CViewSlot& view = _views[slot];
    if (!view.m_defined || view.m_portW == 0.0f || view.m_portH == 0.0f) return;
    const AppPoint p = WindowToApplication(wx, wy);
    x = p.x - int(view.m_portX);
    y = p.y - int(view.m_portY);
    CCamera* camera = useCamera ? ReadyCamera(view.m_cameraId) : nullptr;
    if (camera != nullptr) PortToRoom(view, camera, x, y);
}

void GR_Window_View_Convert_World(int slot, float rx, float ry, int& x, int& y)
{
    x = Nearest(rx);
    y = Nearest(ry);
    if (!ValidSlot(slot)) return;
    const CViewSlot& view = _views[slot];
    if (!view.m_defined || view.m_viewW == 0.0f || view.m_viewH == 0.0f) return;
    CCamera* camera = g_CM.GetCamera(view.m_cameraId);
    if (camera != nullptr) RoomToPort(view, camera, rx, ry, x, y);
}

void GR_Window_Views_Convert(int wx, int wy, int& x, int& y, bool useCamera)
{
    const Offsets off = LetterboxOffsets();
    if (Run_Room == nullptr) {
        x = wx - off.x;
        y = wy - off.y;
    } else if (AnyEligible()) {
        FindSlot(wx, wy, x, y, useCamera);
    } else {
        ScaleToRoom(wx, wy, off, x, y);
    }
}

int GR_Window_Views_Get_ID(int wx, int wy)
{
    if (Run_Room == nullptr) return -1;
    int x = 0, y = 0;
    return FindSlot(wx, wy, x, y, true);
}

CViewHox* GetViewForMouse(int wx, int wy, int& x, int& y, bool useCamera)
{
    if (Run_Room == nullptr) return nullptr;
    const int slot = FindSlot(wx, wy, x, y, useCamera);
    return slot < 0 ? nullptr : RoomView(slot);
}

void Get_FullScreenOffset(int* left, int* top, int* right, int* bottom)
{
    *left = 0;
    *top = 0;
    if (!LetterboxApplies()) {
        *right = g_DeviceWidth;
        *bottom = g_DeviceHeight;
    } else if (DeviceIsTaller()) {
        const float scaled = ScaledHeight();
        *top = Nearest((float(g_DeviceHeight) - scaled) * 0.5f);
        *right = g_DeviceWidth;
        *bottom = Nearest(float(*top) + scaled);
    } else {
        const float scaled = ScaledWidth();
        *left = Nearest((float(g_DeviceWidth) - scaled) * 0.5f);
        *right = Nearest(float(*left) + scaled);
        *bottom = g_DeviceHeight;
    }
}

void GR_Window_GUI_Convert(int wx, int wy, int& gx, int& gy)
{
    if (g_DeviceWidth <= 0 || g_DeviceHeight <= 0) return;
    const int guiWidth = g_GUI_Width < 0 ? g_DeviceWidth : g_GUI_Width;
    const int guiHeight = g_GUI_Height < 0 ? g_DeviceHeight : g_GUI_Height;
    gx = guiWidth * wx / g_DeviceWidth;
    gy = guiHeight * wy / g_DeviceHeight;
}

int GR_Window_Mouse_Get_X() { return g_MousePosX[0]; }
int GR_Window_Mouse_Get_Y() { return g_MousePosY[0]; }

int GR_Window_View_Mouse_Get_X(int slot)
{
    int x = 0, y = 0;
    GR_Window_View_Convert(slot, g_MousePosX[0], g_MousePosY[0], x, y, true);
    return x;
}

int GR_Window_View_Mouse_Get_Y(int slot)
{
    int x = 0, y = 0;
    GR_Window_View_Convert(slot, g_MousePosX[0], g_MousePosY[0], x, y, true);
    return y;
}

void GR_Window_Views_Mouse_Get_XY(int& x, int& y, int pointer)
{
    x = y = 0;
    if (!ValidPointer(pointer)) return;
    x = g_MousePosX[pointer];
    y = g_MousePosY[pointer];
    if (Run_Room != nullptr) GR_Window_Views_Convert(x, y, x, y, true);
}

int GR_Window_Views_Mouse_Get_X(int pointer)
{
    int x = 0, y = 0;
    GR_Window_Views_Mouse_Get_XY(x, y, pointer);
    return x;
}

int GR_Window_Views_Mouse_Get_Y(int pointer)
{
    int x = 0, y = 0;
    GR_Window_Views_Mouse_Get_XY(x, y, pointer);
    return y;
}

void GR_Window_View_Mouse_Set(int slot, int rx, int ry)
{
    if (!ValidSlot(slot)) return;
    const CViewSlot& view = _views[slot];
    if (!view.m_defined || view.m_viewW == 0.0f || view.m_viewH == 0.0f) return;
    int x = 0, y = 0;
    GR_Window_View_Convert_World(slot, float(rx), float(ry), x, y);
    GR_Window_Mouse_Set(x, y);
}

void GR_Window_Views_Mouse_Set(int rx, int ry)
{
    for (int slot = 0; slot < MAX_VIEW_SLOTS; ++slot) {
        if (!_views[slot].m_defined) continue;
        GR_Window_View_Mouse_Set(slot, rx, ry);
        return;
    }
}
