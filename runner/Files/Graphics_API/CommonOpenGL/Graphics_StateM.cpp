// Matrices, device state and clearing.
#include <epoxy/gl.h>

#include <cstring>

#include "Files/Graphics_API/CommonOpenGL/Graphics_FunctionsM.h"
#include "Files/Graphics_API/CommonOpenGL/RenderStateManager.h"
#include "Files/Graphics_API/CommonOpenGL/TexturesM.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBuilderM.h"

zubMatrix m_CurrentMatrix[eMatrix_MAX] = {};
int g_MatrixSetID = 0;
bool Graphics::m_ViewFrustumDirty = true;

bool g_ZEnable = false;
bool g_AlphaTestEnable = false;
uint32_t g_AlphaRef = 0;
bool g_FogState = false;
float g_FogCol[4] = {0.0f, 0.0f, 0.0f, 1.0f};
float g_FogStart = 0.0f;
float g_FogEnd = 1.0f;
bool g_LightingEnable = false;
uint32_t g_CullMode = 0;
uint32_t g_ColourWriteEnable = 15;
uint32_t g_SrcBlend = GL_SRC_ALPHA, g_DestBlend = GL_ONE_MINUS_SRC_ALPHA;
uint32_t g_SrcBlendAlpha = GL_SRC_ALPHA, g_DestBlendAlpha = GL_ONE_MINUS_SRC_ALPHA;
uint32_t g_BlendEquation = GL_FUNC_ADD, g_BlendEquationAlpha = GL_FUNC_ADD;
uint32_t g_StencilFunc = 8, g_StencilRef = 0, g_StencilMask = 0xFFFFFFFFu;
uint32_t g_StencilFail = 1, g_StencilZFail = 1, g_StencilPass = 1;
uint32_t g_LastColour = 0;
int g_col = 0;

uint32_t g_TextureFilterMag[8] = {};
uint32_t g_TextureFilterMin[8] = {};
uint32_t g_TextureWrapModeU[8] = {};
uint32_t g_TextureWrapModeV[8] = {};
uint32_t g_TextureFilterMip[8] = {};
float g_TextureMinMip[8] = {};
float g_TextureMaxMip[8] = {};
float g_TextureMipBias[8] = {};
uint32_t g_TextureMaxAniso[8] = {};
int g_TexParamUpdateID = 0;

namespace {

constexpr uint32_t ALL_BITS = 0xFFFFFFFFu;

GLenum BlendFactor(uint32_t code)
{
    static const GLenum factors[] = {GL_ONE, GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA,
                                     GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA,
                                     GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA_SATURATE};
    return code >= 2 && code <= 11 ? factors[code - 2] : GL_ZERO;
}

GLenum AlphaBlendFactor(uint32_t code)
{
    switch (GLenum factor = BlendFactor(code)) {
    case GL_SRC_COLOR: return GL_SRC_ALPHA;
    case GL_ONE_MINUS_SRC_COLOR: return GL_ONE_MINUS_SRC_ALPHA;
    case GL_DST_COLOR: return GL_DST_ALPHA;
    case GL_ONE_MINUS_DST_COLOR: return GL_ONE_MINUS_DST_ALPHA;
    default: return factor;
    }
}

GLenum Comparison(uint32_t code)
{
    return code >= 1 && code <= 7 ? GLenum(511 + code) : GL_ALWAYS;
}

GLenum StencilOp(uint32_t code)
{
    static const GLenum ops[] = {GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR, GL_DECR};
    return code >= 2 && code <= 8 ? ops[code - 2] : GL_KEEP;
}

GLenum BlendEquation(uint32_t code)
{
    static const GLenum equations[] = {GL_FUNC_REVERSE_SUBTRACT, GL_FUNC_SUBTRACT, GL_MIN, GL_MAX};
    return code >= 1 && code <= 4 ? equations[code - 1] : GL_FUNC_ADD;
}

void Enable(GLenum capability, bool on)
{
    if (on) glEnable(capability);
    else glDisable(capability);
}

float AsFloat(uint32_t bits)
{
    float value;
    memcpy(&value, &bits, sizeof value);
    return value;
}

void ApplyCullMode(uint32_t mode)
{
    g_CullMode = mode;
    if (mode != 1 && mode != 2) {
        glDisable(GL_CULL_FACE);
        return;
    }
    glEnable(GL_CULL_FACE);
    const bool window = g_RenderTargetActive == 1;
    glFrontFace((mode == 2) == window ? GL_CW : GL_CCW);
}

void ApplyBlendFunc()
{
    glBlendFuncSeparate(g_SrcBlend, g_DestBlend, g_SrcBlendAlpha, g_DestBlendAlpha);
}

void ApplyStencilOp()
{
    glStencilOp(StencilOp(g_StencilFail), StencilOp(g_StencilZFail), StencilOp(g_StencilPass));
}

void ApplyStencilFunc()
{
    glStencilFunc(Comparison(g_StencilFunc), GLint(g_StencilRef), g_StencilMask);
}

void SetBlendState(int state, uint32_t v)
{
    switch (state) {
    case 6: g_SrcBlend = BlendFactor(v); break;
    case 7: g_DestBlend = BlendFactor(v); break;
    case 34: g_SrcBlendAlpha = AlphaBlendFactor(v); break;
    case 35: g_DestBlendAlpha = AlphaBlendFactor(v); break;
    case 36:
        g_BlendEquation = BlendEquation(v);
        glBlendEquationSeparate(g_BlendEquation, g_BlendEquationAlpha);
        GLErrorCheck("glBlendEquationSeparate");
        return;
    case 37:
        g_BlendEquationAlpha = BlendEquation(v);
        glBlendEquationSeparate(g_BlendEquation, g_BlendEquationAlpha);
        return;
    }
    ApplyBlendFunc();
}

void SetStencilState(int state, uint32_t v)
{
    switch (state) {
    case 25: Enable(GL_STENCIL_TEST, v != 0); return;
    case 26: g_StencilFail = v; ApplyStencilOp(); return;
    case 27: g_StencilZFail = v; ApplyStencilOp(); return;
    case 28: g_StencilPass = v; ApplyStencilOp(); return;
    case 29: g_StencilFunc = v; ApplyStencilFunc(); return;
    case 30: g_StencilRef = v; ApplyStencilFunc(); return;
    case 31: g_StencilMask = v; ApplyStencilFunc(); return;
    case 32: glStencilMask(v); return;
    }
}

void ClearWithGL(uint32_t colour, float depth, int stencil, int flags)
{
    g_States.SaveStates();
    if (flags & 1) {
        g_LastColour = colour;
        glClearColor((colour & 0xFF) / 255.0f, (colour >> 8 & 0xFF) / 255.0f, (colour >> 16 & 0xFF) / 255.0f,
                     (colour >> 24) / 255.0f);
        g_States.SetRenderState(24, 15);
        g_States.SetRenderState(12, 0);
    } else {
        g_States.SetRenderState(24, 0);
    }
    if (flags & 2) {
        glClearDepth(depth);
        g_States.SetRenderState(4, 1);
    } else {
        g_States.SetRenderState(4, 0);
    }
    if (flags & 4) {
        glClearStencil(stencil);
        g_States.SetRenderState(32, ALL_BITS);
        g_States.SetRenderState(25, 1);
    } else {
        g_States.SetRenderState(25, 0);
    }
    g_States.Flush();
    const GLbitfield mask = ((flags & 1) ? GL_COLOR_BUFFER_BIT : 0) | ((flags & 2) ? GL_DEPTH_BUFFER_BIT : 0) |
                            ((flags & 4) ? GL_STENCIL_BUFFER_BIT : 0);
    const bool wholeTarget = old_view_port_x == 0 && old_view_port_y == 0 &&
                             (old_view_port_w == g_CurrFBOWidth || old_view_port_h == g_CurrFBOWidth) &&
                             (old_view_port_h == g_CurrFBOHeight || old_view_port_w == g_CurrFBOHeight);
    if (wholeTarget) glDisable(GL_SCISSOR_TEST);
    glClear(mask);
    if (wholeTarget) glEnable(GL_SCISSOR_TEST);
    g_States.RestoreStates(false);
}

void UpdateWorldViewProjection()
{
    m_CurrentMatrix[4].Multiply(m_CurrentMatrix[3], m_CurrentMatrix[eMatrix_Projection]);
}

void UpdateWorldView()
{
    m_CurrentMatrix[3].Multiply(m_CurrentMatrix[eMatrix_World], m_CurrentMatrix[eMatrix_View]);
    UpdateWorldViewProjection();
}

}  // namespace

void Graphics::GetMatrix(eMatrix which, float* out)
{
    memcpy(out, m_CurrentMatrix[which].m, sizeof(zubMatrix));
}

float* Graphics::GetMatrixPtr(eMatrix which)
{
    return m_CurrentMatrix[which].m;
}

void Graphics::SetMatrix(eMatrix which, const float* m)
{
    if (!g_GraphicsInitialised) return;
    Flush();
    memcpy(m_CurrentMatrix[which].m, m, sizeof(zubMatrix));
    if (which == eMatrix_Projection) {
        UpdateWorldViewProjection();
        SetRenderState(8, g_CullMode);
    } else {
        UpdateWorldView();
    }
    ++g_MatrixSetID;
    if (which != eMatrix_World) m_ViewFrustumDirty = true;
}

void Graphics::SetMatrices(const float* world, const float* view, const float* projection)
{
    if (!g_GraphicsInitialised) return;
    Flush();
    if (view) memcpy(m_CurrentMatrix[eMatrix_View].m, view, sizeof(zubMatrix));
    if (projection) memcpy(m_CurrentMatrix[eMatrix_Projection].m, projection, sizeof(zubMatrix));
    if (view || projection) m_ViewFrustumDirty = true;
    if (world) memcpy(m_CurrentMatrix[eMatrix_World].m, world, sizeof(zubMatrix));
    if (world || view) UpdateWorldView();
    else UpdateWorldViewProjection();
    if (projection) SetRenderState(8, g_CullMode);
    ++g_MatrixSetID;
}

// Nothing reaches OpenGL before the device is open: there may be no context.
void Graphics::SetRenderState(int state, uint32_t v)
{
    if (!g_GraphicsInitialised) return;
    switch (state) {
    case 1: g_ZEnable = v != 0; Enable(GL_DEPTH_TEST, g_ZEnable); return;
    case 4: glDepthMask(v != 0 ? GL_TRUE : GL_FALSE); return;
    case 5: g_AlphaTestEnable = v != 0; return;
    case 6: case 7: case 34: case 35: case 36: case 37: SetBlendState(state, v); return;
    case 8: ApplyCullMode(v); return;
    case 9: glDepthFunc(Comparison(v)); return;
    case 10: g_AlphaRef = v; return;
    case 12: Enable(GL_BLEND, v != 0); return;
    case 13: g_FogState = v != 0; return;
    case 15:
        g_FogCol[0] = (v & 0xFF) / 255.0f;
        g_FogCol[1] = (v >> 8 & 0xFF) / 255.0f;
        g_FogCol[2] = (v >> 16 & 0xFF) / 255.0f;
        g_FogCol[3] = 1.0f;
        return;
    case 17: g_FogStart = AsFloat(v); return;
    case 18: g_FogEnd = AsFloat(v); return;
    case 21: g_LightingEnable = v != 0; return;
    case 24:
        g_ColourWriteEnable = v;
        glColorMask((v & 1) != 0, (v & 2) != 0, (v & 4) != 0, (v & 8) != 0);
        return;
    default: SetStencilState(state, v); return;
    }
}

void Graphics::SetRenderStateEx(int state, uint32_t value)
{
    SetRenderState(state, value);
}

void Graphics::SetSamplerState(int stage, int state, uint32_t value)
{
    if (!g_GraphicsInitialised) return;
    if (stage >= 0 && stage < 8) {
        switch (state) {
        case 0: g_TextureFilterMag[stage] = value; break;
        case 1: g_TextureFilterMin[stage] = value; break;
        case 2: g_TextureWrapModeU[stage] = value; break;
        case 3: g_TextureWrapModeV[stage] = value; break;
        case 4: g_TextureFilterMip[stage] = value; break;
        case 5: g_TextureMinMip[stage] = AsFloat(value); break;
        case 6: g_TextureMaxMip[stage] = AsFloat(value); break;
        case 7: g_TextureMipBias[stage] = AsFloat(value); break;
        case 8: g_TextureMaxAniso[stage] = value; break;
        }
    }
    ++g_TexParamUpdateID;
    UpdateCurrentTextureSettings(stage);
}

void Graphics::Clear(uint32_t colour, float depth, int stencil, int flags)
{
    if (flags == 0 || !g_GraphicsInitialised) return;
    const float d = depth * 0.5f + 0.5f;
    Flush();
    ClearWithGL(colour, d, stencil, flags);
    ++g_col;
}
