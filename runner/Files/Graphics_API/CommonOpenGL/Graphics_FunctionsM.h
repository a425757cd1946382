// The OpenGL back end: device, capabilities, frame, viewport, read-back,
// matrices, device state and render targets.
#pragma once

#include <cstdint>

#include "Files/Graphics_API/Texture.h"
#include "Files/Support/Support_Matrix.h"

class CDS_Map;

// Capabilities found when the device opens.
extern int g_GLVersionMajor;
extern int g_GLVersionMinor;
extern char* g_GLSLVersionString;
extern int MAX_TEXTURE_SIZE;
extern bool g_SupportVBOs;
extern bool g_SupportNPOT;
extern bool g_Support24bitDepth;
extern bool g_SupportDepthTexture;
extern bool g_SupportMinMaxLOD;
extern bool g_SupportLODBias;
extern float g_MaxLODBias;
extern bool g_SupportMinMaxBlending;
extern bool g_SupportDepthStencilAttachment;
extern bool g_SupportPackedDepthStencil;
extern bool g_SupportSeparate8bitStencil;
extern bool g_SupportAniso;
extern int g_MaxAniso;
extern bool g_SupportHalfFloatSurfs;
extern bool g_SupportSubFourChannelHalfFloatSurfs;
extern bool g_SupportFloatSurfs;
extern bool g_SupportSubFourChannelFloatSurfs;
extern bool g_SupportSubFourChannelIntSurfs;
extern bool g_HalfFloatSurfsUseSizedFormats;
extern bool g_FloatSurfsUseSizedFormats;
extern bool g_IntSurfsUseSizedFormats;
extern bool g_UsingGL2;

// Frame and window.
extern bool g_GraphicsInitialised;
extern bool begin_end;
extern int g_SceneBegin;
extern bool g_fFlip;
extern int g_DisplayWidth;
extern int g_DisplayHeight;
extern bool g_InterpolatePixels;
extern bool g_KeepAspectRatio;
extern int old_view_port_x, old_view_port_y, old_view_port_w, old_view_port_h;
struct tagZubIRECT {
    int x, y, w, h;
};
extern tagZubIRECT g_scissorRect;
// 1 while the window is the target, -1 while a surface is.
extern int g_RenderTargetActive;

// Device state mirrors read by the built-in shaders.
extern bool g_ZEnable;
extern bool g_AlphaTestEnable;
extern uint32_t g_AlphaRef;
extern bool g_FogState;
extern float g_FogCol[4];
extern float g_FogStart;
extern float g_FogEnd;
extern bool g_LightingEnable;
extern uint32_t g_CullMode;
extern uint32_t g_ColourWriteEnable;
extern uint32_t g_SrcBlend, g_DestBlend, g_SrcBlendAlpha, g_DestBlendAlpha;
extern uint32_t g_BlendEquation, g_BlendEquationAlpha;
extern uint32_t g_StencilFunc, g_StencilRef, g_StencilMask;
extern uint32_t g_StencilFail, g_StencilZFail, g_StencilPass;
extern uint32_t g_LastColour;
extern int g_col;

// Per-stage sampler settings.
extern uint32_t g_TextureFilterMag[8];
extern uint32_t g_TextureFilterMin[8];
extern uint32_t g_TextureWrapModeU[8];
extern uint32_t g_TextureWrapModeV[8];
extern uint32_t g_TextureFilterMip[8];
extern float g_TextureMinMip[8];
extern float g_TextureMaxMip[8];
extern float g_TextureMipBias[8];
extern uint32_t g_TextureMaxAniso[8];
extern int g_TexParamUpdateID;

// Matrices: 0 view, 1 projection, 2 world, 3 world-view, 4 world-view-projection.
enum eMatrix { eMatrix_View = 0, eMatrix_Projection = 1, eMatrix_World = 2, eMatrix_MAX = 5 };
extern zubMatrix m_CurrentMatrix[eMatrix_MAX];
extern int g_MatrixSetID;

// The live render target.
extern uint32_t g_CurrentFrameBuffer;
extern eTextureFormat g_CurrentFrameBufferFormat;
extern int g_CurrFBOWidth;
extern int g_CurrFBOHeight;
extern uint32_t g_CurrentDepthTexture;
extern int g_maxColAttachments;
extern int g_defaultDrawBuffer;
extern bool g_RenderBufferStackInitialised;

constexpr int RENDER_STACK_SIZE = 100;
constexpr int MAX_COLOUR_ATTACHMENTS = 4;
struct RenderBufferStackEntry {
    uint32_t framebuffer;  // 0 = the window's
    uint32_t colour[MAX_COLOUR_ATTACHMENTS];
    eTextureFormat format[MAX_COLOUR_ATTACHMENTS];
    int32_t width;
    int32_t height;
};

namespace Graphics {
// Set when the view or projection changes.
extern bool m_ViewFrustumDirty;

// Device.
bool OpenWindow(void* window, int width, int height, int flags);
void EndInit();
void UpdateWindowSize();
void Quit();
void SetMultiSample(int samples);
bool GraphicsReset();
bool PickResolution(int width, int height);
bool CheckDoFrameFirst();
void SetVSync(bool sync);
bool ShadersSupported();
bool IsTextureFormatSupported(eTextureFormat format);
void Init();

// Frame.
void SceneBegin();
void SceneEnd();
bool Flip();

// View, with the origin at the top left of the target.
void SetViewPort(int x, int y, int w, int h);
void ScissorRect(int x, int y, int w, int h);

// Reads a rectangle of the current target, top row first; the caller frees
// it with MemoryManager::Free.
uint8_t* GrabScreenRect(int, int, int x, int y, int* width, int* height, eTextureFormat* format);

// Matrices.
void GetMatrix(eMatrix which, float* out);
float* GetMatrixPtr(eMatrix which);
void SetMatrix(eMatrix which, const float* m);
void SetMatrices(const float* world, const float* view, const float* projection);

// Device state, sent by the render state manager.
void SetRenderState(int state, uint32_t value);
void SetRenderStateEx(int state, uint32_t value);
void SetSamplerState(int stage, int state, uint32_t value);

// Colour bit 0, depth bit 1, stencil bit 2.
void Clear(uint32_t colour, float depth, int stencil, int flags);

// Render targets.
bool SaveRenderTarget();
bool RestoreRenderTarget();
bool SetRenderTarget(int attachment, Texture* colour, Texture* depth);
}

int Graphics_DisplayWidth();
int Graphics_DisplayHeight();

void InitOGLResources();
void InvalidateOGLResources();
void DeleteOGLResources();
void FINALIZE_Graphics_Display();
void DisplayReset();
void ExitFullScreen();

// Capabilities.
void GetOpenGLInfo();
bool ParseVersionString(const char* text);
bool CheckGLVersion(int major, int minor);
bool HasExtension(const char* list, const char* name);
void AddGraphicsInfo(CDS_Map* map);
// Reports a pending GL error with its label.
void GLError(const char* label);
// Reports a pending GL error as an error check with its label.
void GLErrorCheck(const char* label);

// The render-target stack.
void initRenderBufferStack();
void clearRenderBufferStack();
int countRenderBufferStack();
bool pushRenderBufferStack();
void popRenderBufferStack();
RenderBufferStackEntry topRenderBufferStack();
eTextureFormat topRenderBufferStackFormat();
void bindFBO(uint32_t framebuffer, int width, int height, eTextureFormat format = eTextureFormat_A8R8G8B8);
void _UpdateActiveDrawBuffers();
bool isTextureBoundAsRenderTarget(const Texture* texture);
bool isSurfaceBoundAsTexture(uint32_t framebuffer);
void DBG_BIND_FRAMEBUFFER(uint32_t framebuffer);
void SetLastTextureDirty(int stage);
void SetLastTextureDirty();

// Bytes per pixel of a surface format.
int BytesPerPixel(eTextureFormat format);
