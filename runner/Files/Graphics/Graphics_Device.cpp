#include "Files/Graphics/Graphics_Device.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Files/Buffer/Buffer_Vertex.h"
#include "Files/Graphics/Graphics_Support.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics_API/CommonOpenGL/Graphics_FunctionsM.h"
#include "Files/Graphics_API/CommonOpenGL/RenderStateManager.h"
#include "Files/Graphics_API/CommonOpenGL/TexturesM.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBuilderM.h"
#include "Files/Run/Run_Main.h"
#include "Platform/MemoryManager.h"
#include "Platform/Timing.h"

int region_width = 0;
int region_height = 0;
int g_ViewPortX = 0, g_ViewPortY = 0, g_ViewPortW = 0, g_ViewPortH = 0;
float g_ViewAreaX = 0, g_ViewAreaY = 0, g_ViewAreaW = 0, g_ViewAreaH = 0, g_ViewAreaA = 0;
tagZubRECT g_roomExtents = {0, 0, 0, 0};
bool g_ProjIsOrtho = true;
float g_ProjNear = 1.0f;
float g_ProjFar = 32000.0f;
zubFrustum Graphics::m_ViewFrustum = {{{0, 0, 1, 0}, {0, 0, 1, 0}, {0, 0, 1, 0}, {0, 0, 1, 0}, {0, 0, 1, 0}, {0, 0, 1, 0}}};
int g_SolidWhiteTexture = -1;
Texture* g_SolidWhiteTexturePtr = nullptr;

namespace {

constexpr float DEG_TO_RAD = 0.017453292f;
constexpr float EXTENT_MARGIN = 0.999f;
constexpr float VIEW_EYE_Z = -16000.0f;
constexpr float VIEW_NEAR = 1.0f;
constexpr float VIEW_FAR = 32000.0f;
constexpr int CLEAR_ALL = 7;

enum : int {
    RS_SHADEMODE = 3, RS_SRCBLEND = 6, RS_DESTBLEND = 7, RS_CULLMODE = 8, RS_ALPHAREF = 10, RS_ALPHAFUNC = 11,
    RS_ALPHATESTENABLE = 5, RS_ALPHABLENDENABLE = 12, RS_FOGENABLE = 13, RS_FOGCOLOR = 15, RS_FOGTABLEMODE = 16,
    RS_FOGSTART = 17, RS_FOGEND = 18, RS_LIGHTING = 21, RS_SRCBLENDALPHA = 34, RS_DESTBLENDALPHA = 35,
};
enum : int { SS_MAGFILTER = 0, SS_MINFILTER = 1, SS_ADDRESSU = 2, SS_ADDRESSV = 3 };

uint32_t FloatBits(float value)
{
    uint32_t bits;
    memcpy(&bits, &value, sizeof bits);
    return bits;
}

void SetProjectionFlags()
{
    g_ProjIsOrtho = true;
    g_ProjNear = VIEW_NEAR;
    g_ProjFar = VIEW_FAR;
}

// View and projection of a 2D view; the projection's height is mirrored
// while a surface is the target so that the image comes out upright.
void SetViewMatrices(float x, float y, float w, float h, float angle)
{
    const float cx = x + w / 2.0f;
    const float cy = y + h / 2.0f;
    const float a = -angle * DEG_TO_RAD;
    zubMatrix view, projection;
    zubMatrix::LookAtLH(view, {cx, cy, VIEW_EYE_Z}, {cx, cy, 0.0f}, {sinf(a), cosf(a), 0.0f});
    zubMatrix::OrthoLH(projection, w, float(g_RenderTargetActive) * -h, VIEW_NEAR, VIEW_FAR);
    SetProjectionFlags();
    Graphics::SetMatrices(nullptr, view.m, projection.m);
}

void SetDefaultView(int w, int h)
{
    GR_D3D_Set_View_Area(0.0f, 0.0f, float(w), float(h), 0.0f);
}

void SetIdentityWorld()
{
    zubMatrix identity = {};
    identity.m[0] = identity.m[5] = identity.m[10] = identity.m[15] = 1.0f;
    Graphics::SetMatrix(eMatrix_World, identity.m);
}

void CreateWhiteTexture()
{
    if (g_SolidWhiteTexture >= 0) return;
    const uint8_t white[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    g_SolidWhiteTexture = GR_Texture_Create_And_Fill(1, 1, white, 4, eTextureFormat_A8R8G8B8, 0);
    g_SolidWhiteTexturePtr = GR_Texture_Get(g_SolidWhiteTexture);
}

void FreeWhiteTexture()
{
    if (g_SolidWhiteTexture >= 0) GR_Texture_Free(g_SolidWhiteTexture);
    g_SolidWhiteTexture = -1;
    g_SolidWhiteTexturePtr = nullptr;
}

void SetSamplerOnAllStages(int state, uint32_t value)
{
    for (int stage = 0; stage < MAX_TEXTURE_STAGES; ++stage) g_States.SetSamplerState(stage, state, value);
}

// A zero normal makes every value infinite.
void NormalisePlane(float (&plane)[4])
{
    const float length = sqrtf(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
    const float scale = length == 0.0f ? INFINITY : 1.0f / length;
    for (float& value : plane) value *= scale;
}

void InitGraphicsFrame()
{
    g_CurrFBOWidth = g_DisplayWidth;
    g_CurrFBOHeight = g_DisplayHeight;
}

}  // namespace

void zubFrustum::FromViewProjMat(const zubMatrix& m)
{
    for (int row = 0; row < 4; ++row) {
        const float c1 = m.m[4 * row], c2 = m.m[4 * row + 1], c3 = m.m[4 * row + 2], c4 = m.m[4 * row + 3];
        const float values[6] = {c4 + c1, c4 - c1, c4 - c2, c4 + c2, c3, c4 - c3};
        for (int p = 0; p < 6; ++p) planes[p][row] = values[p];
    }
    for (auto& plane : planes) NormalisePlane(plane);
}

zubFrustum* Graphics::GetViewFrustum()
{
    if (m_ViewFrustumDirty) {
        zubMatrix viewProjection;
        viewProjection.Multiply(m_CurrentMatrix[eMatrix_View], m_CurrentMatrix[eMatrix_Projection]);
        m_ViewFrustum.FromViewProjMat(viewProjection);
        m_ViewFrustumDirty = false;
    }
    return &m_ViewFrustum;
}

int Graphics::FogType() { return 1; }
int64_t Graphics::GetTimerFreq() { return 0; }
int64_t Graphics::GetTimer() { return 0; }
void Graphics::SetTextureBlending(bool) {}

bool GR_D3D_Init(void* window, int width, int height, int flags)
{
    region_width = std::min(width, Graphics_DisplayWidth());
    region_height = std::min(height, Graphics_DisplayHeight());
    if (!Graphics::OpenWindow(window, region_width, region_height, flags)) return false;
    SetIdentityWorld();
    GR_Texture_Init();
    g_States.Reset();
    GR_D3D_Settings_Init();
    Graphics::Clear(0, 1.0f, 0, CLEAR_ALL);
    if (g_GraphicsInitialised) GR_D3D_Set_View_Port(0, 0, g_DisplayWidth, g_DisplayHeight);
    SetDefaultView(g_DisplayWidth, g_DisplayHeight);
    InitGraphicsFrame();
    CreateWhiteTexture();
    return true;
}

void GR_D3D_Settings_Init()
{
    if (!g_GraphicsInitialised) return;
    g_CurrActiveTexture = 0;
    g_States.SetRenderState(RS_ALPHABLENDENABLE, 1);
    Graphics::SetTexture(0, nullptr);
    GR_D3D_Set_Texture_Interpolation(g_InterpolatePixels);
    Graphics::Flush();
    g_States.Force();
}

bool GR_D3D_Reset()
{
    GR_Surface_FreeAll();
    if (!Graphics::GraphicsReset()) return false;
    Graphics::Clear(0, 1.0f, 0, CLEAR_ALL);
    g_States.Force();
    return true;
}

void GR_D3D_PartialReset()
{
    Graphics::UpdateWindowSize();
}

void GR_D3D_End()
{
    FreeWhiteTexture();
    GR_Surface_FreeAll();
    InvalidateFrozenVBs();
    Graphics::Quit();
}

void GR_D3D_Set_Region(int width, int height)
{
    width = std::min(width, Graphics_DisplayWidth());
    height = std::min(height, Graphics_DisplayHeight());
    if (width == region_width && height == region_height) return;
    region_width = width;
    region_height = height;
    if (g_GraphicsInitialised) GR_D3D_Set_View_Port(0, 0, width, height);
    SetDefaultView(width, height);
}

void GR_D3D_Get_Region(int& width, int& height)
{
    width = region_width;
    height = region_height;
}

bool GR_D3D_Start_Frame()
{
    if (g_GraphicsInitialised) Graphics::SceneBegin();
    return g_GraphicsInitialised;
}

bool GR_D3D_Finish_Frame(bool present)
{
    if (!g_GraphicsInitialised) return false;
    Graphics::SceneEnd();
    g_preFlipTime = Timing_Time();
    if (present) Graphics::Flip();
    return true;
}

bool GR_D3D_Refresh()
{
    Graphics::SceneBegin();
    Graphics::SceneEnd();
    Graphics::Flip();
    return true;
}

void GR_D3D_Set_View_Port(int x, int y, int w, int h)
{
    if (!g_GraphicsInitialised) return;
    Graphics::Flush();
    g_ViewPortX = x;
    g_ViewPortY = y;
    g_ViewPortW = w;
    g_ViewPortH = h;
    Graphics::SetViewPort(x, y, w, h);
}

void SetViewExtents(float x, float y, float w, float h, float angle)
{
    if (fabsf(angle) < 0.001f) {
        g_roomExtents = {x - EXTENT_MARGIN, y - EXTENT_MARGIN, x + w + EXTENT_MARGIN, y + h + EXTENT_MARGIN};
        return;
    }
    const float c = fabsf(cosf(angle * DEG_TO_RAD));
    const float s = fabsf(sinf(angle * DEG_TO_RAD));
    const float rotatedW = w * c + h * s;
    const float rotatedH = w * s + h * c;
    g_roomExtents = {x + (w - rotatedW) / 2.0f, y + (h - rotatedH) / 2.0f, x + (w + rotatedW) / 2.0f,
                     y + (h + rotatedH) / 2.0f};
}

void GR_D3D_Set_View_Area(float x, float y, float w, float h, float angle)
{
    g_ViewAreaX = x;
    g_ViewAreaY = y;
    g_ViewAreaW = w;
    g_ViewAreaH = h;
    g_ViewAreaA = angle;
    SetViewExtents(x, y, w, h, angle);
    SetViewMatrices(x, y, w, h, angle);
}

void GR_D3D_Set_Blend(int mode)
{
    switch (mode) {
    case 1: GR_D3D_Set_Blend_Ext(5, 2); return;
    case 2: GR_D3D_Set_Blend_Ext(5, 4); return;
    case 3: GR_D3D_Set_Blend_Ext(1, 4); return;
    default: GR_D3D_Set_Blend_Ext(5, 6); return;
    }
}

void GR_D3D_Set_Blend_Ext(int src, int dest)
{
    g_States.SetRenderState(RS_SRCBLEND, uint32_t(src));
    g_States.SetRenderState(RS_DESTBLEND, uint32_t(dest));
    g_States.SetRenderState(RS_SRCBLENDALPHA, uint32_t(src));
    g_States.SetRenderState(RS_DESTBLENDALPHA, uint32_t(dest));
}

void GR_D3D_Set_Culling(bool on)
{
    g_States.SetRenderState(RS_CULLMODE, on ? 2 : 0);
}

void GR_D3D_Set_Lighting(bool on)
{
    g_States.SetRenderState(RS_LIGHTING, on ? 1 : 0);
}

void GR_D3D_Set_Shading(bool smooth)
{
    g_States.SetRenderState(RS_SHADEMODE, smooth ? 2 : 1);
}

void GR_D3D_Set_Fog(bool enable, uint32_t colour, short start, short end)
{
    if (!enable) {
        g_States.SetRenderState(RS_FOGENABLE, 0);
        return;
    }
    g_States.SetRenderState(RS_FOGENABLE, 1);
    g_States.SetRenderState(RS_FOGTABLEMODE, 3);
    g_States.SetRenderState(RS_FOGCOLOR, GR_Color_To_D3DColor(colour, 255));
    g_States.SetRenderState(RS_FOGSTART, FloatBits(float(start)));
    g_States.SetRenderState(RS_FOGEND, FloatBits(float(end)));
}

bool GR_D3D_Get_Alpha_Test_Enable() { return g_States.GetRenderState(RS_ALPHATESTENABLE) != 0; }
void GR_D3D_Set_Alpha_Test_Ref(int ref) { g_States.SetRenderState(RS_ALPHAREF, uint32_t(ref)); }
int GR_D3D_Get_Alpha_Test_Ref() { return int(g_States.GetRenderState(RS_ALPHAREF)); }
void GR_D3D_Set_Alpha_Test_Func(int func) { g_States.SetRenderState(RS_ALPHAFUNC, uint32_t(func)); }
int GR_D3D_Get_Alpha_Test_Func() { return int(g_States.GetRenderState(RS_ALPHAFUNC)); }

void GR_D3D_Set_Texture_Interpolation(bool linear)
{
    SetSamplerOnAllStages(SS_MAGFILTER, linear ? 1 : 0);
    SetSamplerOnAllStages(SS_MINFILTER, linear ? 1 : 0);
}

void GR_D3D_Set_Texture_Interpolation_Ext(int stage, bool linear)
{
    if (stage < 0 || stage >= MAX_TEXTURE_STAGES) return;
    g_States.SetSamplerState(stage, SS_MAGFILTER, linear ? 1 : 0);
    g_States.SetSamplerState(stage, SS_MINFILTER, linear ? 1 : 0);
}

bool GR_D3D_Get_Texture_Interpolation()
{
    return g_States.GetSamplerState(0, SS_MAGFILTER) == 1;
}

void GR_D3D_Set_Texture_Repeat(bool repeat)
{
    SetSamplerOnAllStages(SS_ADDRESSU, repeat ? 0 : 1);
    SetSamplerOnAllStages(SS_ADDRESSV, repeat ? 0 : 1);
}

void GR_D3D_Set_Texture_Repeat_Ext(int stage, bool repeat)
{
    g_States.SetSamplerState(stage, SS_ADDRESSU, repeat ? 0 : 1);
    g_States.SetSamplerState(stage, SS_ADDRESSV, repeat ? 0 : 1);
}

bool GR_D3D_Get_Texture_Repeat()
{
    return GR_D3D_Get_Texture_Repeat_Ext(0);
}

bool GR_D3D_Get_Texture_Repeat_Ext(int stage)
{
    if (stage < 0 || stage >= MAX_TEXTURE_STAGES) return false;
    return g_States.GetSamplerState(stage, SS_ADDRESSU) == 0;
}

void GR_D3D_Set_Texture_Blending(bool on)
{
    Graphics::Flush();
    Graphics::SetTextureBlending(on);
}

bool GR_D3D_GetPixel(int x, int y, RValue& result)
{
    int w = 1, h = 1;
    eTextureFormat format = eTextureFormat_A8R8G8B8;
    uint8_t* pixel = Graphics::GrabScreenRect(region_width, region_height, x, y, &w, &h, &format);
    if (!pixel) {
        result.kind = VALUE_REAL;
        result.val = 0.0;
        return false;
    }
    ConvertSurfColToRValue(result, pixel, format);
    if (result.Kind() == VALUE_REAL) result.val = double(uint32_t(int64_t(result.val)));
    MemoryManager::Free(pixel, false);
    return true;
}
