// The renderer's front door: the device, the frame, the view and the common
// render-state setters.
#pragma once

#include <cstdint>

#include "Files/Code/RValue.h"
#include "Files/Graphics_API/Texture.h"
#include "Files/Support/Support_Matrix.h"

struct tagZubRECT {
    float left, top, right, bottom;
};

// Six planes (a, b, c, d): left, right, top, bottom, near, far.
struct zubFrustum {
    float planes[6][4];

    // From a row-vector view-projection matrix; each plane is normalised by
    // the length of its normal.
    void FromViewProjMat(const zubMatrix& viewProjection);
};

namespace Graphics {
extern zubFrustum m_ViewFrustum;
// The frustum of the current view and projection.
zubFrustum* GetViewFrustum();
// Interface members that do nothing here, or answer a constant.
int FogType();
int64_t GetTimerFreq();
int64_t GetTimer();
void SetTextureBlending(bool on);
}

extern int region_width;
extern int region_height;
extern int g_ViewPortX, g_ViewPortY, g_ViewPortW, g_ViewPortH;
extern float g_ViewAreaX, g_ViewAreaY, g_ViewAreaW, g_ViewAreaH, g_ViewAreaA;
// The world rectangle the current view can see.
extern tagZubRECT g_roomExtents;
extern bool g_ProjIsOrtho;
extern float g_ProjNear;
extern float g_ProjFar;
extern int g_SolidWhiteTexture;
extern Texture* g_SolidWhiteTexturePtr;

// Device.
bool GR_D3D_Init(void* window, int width, int height, int flags);
void GR_D3D_Settings_Init();
bool GR_D3D_Reset();
void GR_D3D_PartialReset();
void GR_D3D_End();
void GR_D3D_Set_Region(int width, int height);
void GR_D3D_Get_Region(int& width, int& height);

// Frame.
bool GR_D3D_Start_Frame();
bool GR_D3D_Finish_Frame(bool present);
bool GR_D3D_Refresh();

// View.
void GR_D3D_Set_View_Port(int x, int y, int w, int h);
void GR_D3D_Set_View_Area(float x, float y, float w, float h, float angle);
void SetViewExtents(float x, float y, float w, float h, float angle);

// Render-state setters.
void GR_D3D_Set_Blend(int mode);
void GR_D3D_Set_Blend_Ext(int src, int dest);
void GR_D3D_Set_Culling(bool on);
void GR_D3D_Set_Lighting(bool on);
void GR_D3D_Set_Shading(bool smooth);
void GR_D3D_Set_Fog(bool enable, uint32_t colour, short start, short end);
bool GR_D3D_Get_Alpha_Test_Enable();
void GR_D3D_Set_Alpha_Test_Ref(int ref);
int GR_D3D_Get_Alpha_Test_Ref();
void GR_D3D_Set_Alpha_Test_Func(int func);
int GR_D3D_Get_Alpha_Test_Func();
void GR_D3D_Set_Texture_Interpolation(bool linear);
void GR_D3D_Set_Texture_Interpolation_Ext(int stage, bool linear);
bool GR_D3D_Get_Texture_Interpolation();
void GR_D3D_Set_Texture_Repeat(bool repeat);
void GR_D3D_Set_Texture_Repeat_Ext(int stage, bool repeat);
bool GR_D3D_Get_Texture_Repeat();
bool GR_D3D_Get_Texture_Repeat_Ext(int stage);
void GR_D3D_Set_Texture_Blending(bool on);

// One pixel of the current target; false (and the number 0) when it cannot be read.
bool GR_D3D_GetPixel(int x, int y, RValue& result);
