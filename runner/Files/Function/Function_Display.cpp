#include "Files/Function/Function_Display.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_String.h"
#include "Files/Function/Function_Result.h"
#include "Files/Graphics/Graphics_Support.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Graphics/Graphics_View.h"
#include "Files/Graphics/Graphics_Window.h"
#include "Files/Graphics_API/CommonOpenGL/Graphics_FunctionsM.h"
#include "Files/IO/IO_Input.h"
#include "Files/Run/Run_Global.h"
#include "Files/Run/Run_Main.h"
#include "Platform/MemoryManager.h"
#include "Platform/Platform_View.h"
#include "Platform/Platform_Window.h"
#include "Platform/Timing.h"

namespace {

using Args = RValue*;

int I(const Args args, int i) { return ZubGetInt32(args, i); }
bool B(const Args args, int i) { return ZubGetBool(args, i); }

// Reads the rectangle of the current target and writes it as an opaque PNG.
void SaveScreenRect(const char* builtin, const char* name, int x, int y, int w, int h)
{
    int width = w, height = h;
    eTextureFormat format = eTextureFormat_A8R8G8B8;
    uint8_t* pixels = Graphics::GrabScreenRect(w, h, x, y, &width, &height, &format);
    if (pixels == nullptr) return;
    if (format != eTextureFormat_A8R8G8B8) {
        MemoryManager::Free(pixels, false);
        ZubError("%s trying to save screen from surface with unsupported format %s", builtin,
                 GetSurfaceFormatName(format));
        return;
    }
    for (int i = 0; i < w * h; ++i) pixels[4 * i + 3] = 255;
    WritePNG32(name, pixels, w, h, nullptr);
    MemoryManager::Free(pixels, false);
}

}  // namespace

void F_DisplayGetWidth(RValue& result, CInstance*, CInstance*, int, Args) { SetResultReal(result, g_DisplayWidth); }
void F_DisplayGetHeight(RValue& result, CInstance*, CInstance*, int, Args) { SetResultReal(result, g_DisplayHeight); }
void F_DisplayGetFrequency(RValue& result, CInstance*, CInstance*, int, Args)
{
    SetResultReal(result, GetCurrentDisplayFrequency());
}
void F_DisplayGetOrientation(RValue& result, CInstance*, CInstance*, int, Args) { SetResultReal(result, 0); }

void F_DisplayReset(RValue&, CInstance*, CInstance*, int, Args args)
{
    I(args, 0);  // the antialias level is read and ignored
    g_Sync = B(args, 1) ? 1 : 0;
    g_DoReset = 1;
}

void F_DisplayMouseGetX(RValue& result, CInstance*, CInstance*, int, Args) { SetResultReal(result, g_MouseX); }
void F_DisplayMouseGetY(RValue& result, CInstance*, CInstance*, int, Args) { SetResultReal(result, g_MouseY); }

void F_DisplayMouseSet(RValue&, CInstance*, CInstance*, int, Args args)
{
    const int x = I(args, 0), y = I(args, 1);
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_WarpMouseGlobal(x, y);
}

void F_DrawEnableDrawEvent(RValue&, CInstance*, CInstance*, int, Args args) { Draw_Automatic = B(args, 0); }
void F_DisplayNoEffect(RValue& result, CInstance*, CInstance*, int, Args) { SetResultReal(result, 0); }

void F_DisplaySetTimingMethod(RValue&, CInstance*, CInstance*, int, Args args)
{
    const int method = I(args, 0);
    if (method >= 0 && method <= 2) g_FrameTimingMethod = method;
}
void F_DisplayGetTimingMethod(RValue& result, CInstance*, CInstance*, int, Args)
{
    SetResultReal(result, g_FrameTimingMethod);
}
void F_DisplaySetSleepMargin(RValue&, CInstance*, CInstance*, int, Args args) { g_SleepMargin = I(args, 0); }
void F_DisplayGetSleepMargin(RValue& result, CInstance*, CInstance*, int, Args) { SetResultReal(result, g_SleepMargin); }

void F_WindowIgnore(RValue&, CInstance*, CInstance*, int, Args) {}
void F_WindowAnswerOne(RValue& result, CInstance*, CInstance*, int, Args) { SetResultReal(result, 1); }
void F_WindowAnswerZero(RValue& result, CInstance*, CInstance*, int, Args) { SetResultReal(result, 0); }

void F_WindowSetFullscreen(RValue&, CInstance*, CInstance*, int, Args args) { GR_Window_Set_FullScreen(B(args, 0)); }
void F_WindowGetFullscreen(RValue& result, CInstance*, CInstance*, int, Args)
{
    SetResultReal(result, GR_Window_Get_FullScreen() ? 1 : 0);
}

void ZubKez_window_set_caption(const char* text) { GR_Window_Set_Caption(text, false); }
void F_WindowSetCaption(RValue&, CInstance*, CInstance*, int, Args args)
{
    ZubKez_window_set_caption(ZubGetString(args, 0));
}
void F_WindowGetCaption(RValue& result, CInstance*, CInstance*, int, Args)
{
    const char* caption = GR_Window_Get_Caption();
    FREE_RValue(&result);
    ZubSetString(&result, caption != nullptr ? caption : "");
}

void F_WindowSetCursor(RValue&, CInstance*, CInstance*, int, Args args) { GR_Window_Set_Cursor(I(args, 0)); }
void F_WindowGetCursor(RValue& result, CInstance*, CInstance*, int, Args) { SetResultReal(result, GR_Window_Get_Cursor()); }
void F_WindowSetColour(RValue&, CInstance*, CInstance*, int, Args args) { GR_Window_Set_Color(uint32_t(I(args, 0))); }
void F_WindowGetColour(RValue& result, CInstance*, CInstance*, int, Args) { SetResultReal(result, GR_Window_Get_Color()); }
void F_WindowEnableBorderlessFullscreen(RValue&, CInstance*, CInstance*, int, Args args)
{
    GR_Window_Enable_Borderless_Fullscreen(B(args, 0));
}
void F_WindowGetBorderlessFullscreen(RValue& result, CInstance*, CInstance*, int, Args)
{
    SetResultReal(result, GR_Window_Get_Borderless_Fullscreen() ? 1 : 0);
}

void F_WindowSetMinWidth(RValue&, CInstance*, CInstance*, int, Args args) { GR_Window_Set_Min_Width(I(args, 0)); }
void F_WindowSetMaxWidth(RValue&, CInstance*, CInstance*, int, Args args) { GR_Window_Set_Max_Width(I(args, 0)); }
void F_WindowSetMinHeight(RValue&, CInstance*, CInstance*, int, Args args) { GR_Window_Set_Min_Height(I(args, 0)); }
void F_WindowSetMaxHeight(RValue&, CInstance*, CInstance*, int, Args args) { GR_Window_Set_Max_Height(I(args, 0)); }
void F_WindowSetPosition(RValue&, CInstance*, CInstance*, int, Args args)
{
    GR_Window_Set_Position(I(args, 0), I(args, 1));
}
void F_WindowSetSize(RValue&, CInstance*, CInstance*, int, Args args) { GR_Window_Set_Size(I(args, 0), I(args, 1)); }
void F_WindowSetRectangle(RValue&, CInstance*, CInstance*, int, Args args)
{
    GR_Window_Set_Rectangle(I(args, 0), I(args, 1), I(args, 2), I(args, 3));
}
void F_WindowCenter(RValue&, CInstance*, CInstance*, int, Args) { GR_Window_Center(); }
void F_WindowGetX(RValue& result, CInstance*, CInstance*, int, Args) { SetResultReal(result, GR_Window_Get_X()); }
void F_WindowGetY(RValue& result, CInstance*, CInstance*, int, Args) { SetResultReal(result, GR_Window_Get_Y()); }
void F_WindowGetWidth(RValue& result, CInstance*, CInstance*, int, Args) { SetResultReal(result, GR_Window_Get_Width()); }
void F_WindowGetHeight(RValue& result, CInstance*, CInstance*, int, Args) { SetResultReal(result, GR_Window_Get_Height()); }

void F_WindowGetVisibleRects(RValue& result, CInstance*, CInstance*, int, Args args)
{
    double* values = nullptr;
    const int count = Display_Get_Visible_Rects(&values, ZubGetReal(args, 0), ZubGetReal(args, 1),
                                                ZubGetReal(args, 2), ZubGetReal(args, 3));
    FREE_RValue(&result);
    CreateArray(&result, 0);
    for (int i = 0; i < 8 * std::max(count, 0) && values != nullptr; ++i) {
        RValue number{};
        number.kind = VALUE_REAL;
        number.val = values[i];
        AddRValueToArray(&result, &number);
    }
    if (values != nullptr) MemoryManager::Free(values, false);
}

void F_WindowMinimise(RValue&, CInstance*, CInstance*, int, Args) { GR_Window_Minimise(); }
void F_WindowRestore(RValue&, CInstance*, CInstance*, int, Args) { GR_Window_Restore(); }

void F_WindowMouseGetX(RValue& result, CInstance*, CInstance*, int, Args) { SetResultReal(result, GR_Window_Mouse_Get_X()); }
void F_WindowMouseGetY(RValue& result, CInstance*, CInstance*, int, Args) { SetResultReal(result, GR_Window_Mouse_Get_Y()); }

void F_WindowMouseSet(RValue&, CInstance*, CInstance*, int, Args args)
{
    const int x = I(args, 0), y = I(args, 1);
    if (!WindowHasFocus()) return;
    g_MouseX = x;
    g_MouseY = y;
    GR_Window_Mouse_Set(x, y);
}

void F_WindowMouseSetLocked(RValue&, CInstance*, CInstance*, int, Args args) { GR_Window_Mouse_Set_Locked(B(args, 0)); }
void F_WindowMouseGetLocked(RValue& result, CInstance*, CInstance*, int, Args)
{
    SetResultBool(result, GR_Window_Mouse_Get_Locked());
}
void F_WindowMouseGetDeltaX(RValue& result, CInstance*, CInstance*, int, Args)
{
    SetResultReal(result, GR_Window_Mouse_Get_Delta_X());
}
void F_WindowMouseGetDeltaY(RValue& result, CInstance*, CInstance*, int, Args)
{
    SetResultReal(result, GR_Window_Mouse_Get_Delta_Y());
}
void F_WindowViewMouseGetX(RValue& result, CInstance*, CInstance*, int, Args args)
{
    SetResultReal(result, GR_Window_View_Mouse_Get_X(I(args, 0)));
}
void F_WindowViewMouseGetY(RValue& result, CInstance*, CInstance*, int, Args args)
{
    SetResultReal(result, GR_Window_View_Mouse_Get_Y(I(args, 0)));
}
void F_WindowViewsMouseGetX(RValue& result, CInstance*, CInstance*, int, Args)
{
    SetResultReal(result, GR_Window_Views_Mouse_Get_X(0));
}
void F_WindowViewsMouseGetY(RValue& result, CInstance*, CInstance*, int, Args)
{
    SetResultReal(result, GR_Window_Views_Mouse_Get_Y(0));
}

void F_ScreenSave(RValue&, CInstance*, CInstance*, int, Args args)
{
    const char* name = ZubGetString(args, 0);
    int left = 0, top = 0, right = 0, bottom = 0;
    Get_FullScreenOffset(&left, &top, &right, &bottom);
    if (right - left <= 0 || bottom - top <= 0) return;
    SaveScreenRect("screen_save()", name, left, top, right - left, bottom - top);
}

void F_ScreenSavePart(RValue&, CInstance*, CInstance*, int, Args args)
{
    const char* name = ZubGetString(args, 0);
    int x = I(args, 1), y = I(args, 2), w = I(args, 3), h = I(args, 4);
    if (x < 0) w += x, x = 0;
    if (y < 0) h += y, y = 0;
    w = std::min(w, GR_Window_Get_Width() - x);
    h = std::min(h, GR_Window_Get_Height() - y);
    if (w <= 0 || h <= 0) return;
    SaveScreenRect("screen_save_part()", name, x, y, w, h);
}
