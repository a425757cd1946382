// The device, the frame, the viewport and reading pixels back.
#include "Files/Graphics_API/CommonOpenGL/Graphics_FunctionsM.h"

#include <epoxy/gl.h>

#include <cstring>

#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Graphics_Window.h"
#include "Files/Graphics_API/CommonOpenGL/ShaderManagerM.h"
#include "Files/Graphics_API/CommonOpenGL/TexturesM.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBuilderM.h"
#include "Files/Run/Run_Main.h"
#include "Platform/Console.h"
#include "Platform/Platform_GL.h"
#include "Platform/MemoryManager.h"
#include "Platform/Platform_GL.h"

bool g_GraphicsInitialised = false;
bool begin_end = false;
int g_SceneBegin = 0;
bool g_fFlip = false;
int g_DisplayWidth = 1024;
int g_DisplayHeight = 768;
bool g_InterpolatePixels = false;
bool g_KeepAspectRatio = false;
int old_view_port_x = 0, old_view_port_y = 0, old_view_port_w = 0, old_view_port_h = 0;
tagZubIRECT g_scissorRect = {0, 0, 0, 0};

namespace {

constexpr int FLAG_INTERPOLATE = 1 << 3;
constexpr int FLAG_KEEP_ASPECT = 1 << 4;

void OpenWithChecks()
{
    GLErrorCheck("GLError  #1");
    glDepthRange(0.0, 1.0);
    GLErrorCheck("GLError  #2");
    glEnable(GL_SCISSOR_TEST);
    GLErrorCheck("GLError  #3");
    glDisable(GL_BLEND);
    GLErrorCheck("GLError  #4");
    glDisable(GL_CULL_FACE);
    GLErrorCheck("GLError  #5");
    glDisable(GL_STENCIL_TEST);
    GLErrorCheck("GLError  #6");
    glDisable(GL_DITHER);
    GLErrorCheck("GLError  #7");
    glDepthFunc(GL_LEQUAL);
    GLErrorCheck("GLError  #13");
    GetOpenGLInfo();
    GLErrorCheck("GLError  #14");
}

// The GL row of a rectangle's bottom edge: the window's origin is at its
// bottom left, a surface's at its top left.
int TargetRowY(int y, int h)
{
    return g_RenderTargetActive == 1 ? GR_Window_Get_Height() - h - y : y;
}

}  // namespace

void GLErrorCheck(const char* label)
{
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) dbg_csol.Output("OpenGL Error Check: %s: 0x%04X\n", label, error);
}

void GLError(const char* label)
{
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) dbg_csol.Output("OpenGL Error: %s  -  0x%04X\n", label, error);
}

bool Graphics::OpenWindow(void*, int, int, int flags)
{
    // The platform makes the context current before graphics start.
    if (g_pGLContext == nullptr) return false;
    g_GraphicsInitialised = true;
    CreateOpenGLContext();
    OpenWithChecks();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    g_InterpolatePixels = (flags & FLAG_INTERPOLATE) != 0;
    g_KeepAspectRatio = (flags & FLAG_KEEP_ASPECT) != 0;
    InitOGLResources();
    return true;
}

void Graphics::EndInit() {}
void Graphics::UpdateWindowSize() {}
void Graphics::Quit() {}
void Graphics::SetMultiSample(int) {}
void DisplayReset() {}
void ExitFullScreen() {}

bool Graphics::GraphicsReset()
{
    GraphicsResetM();
    return true;
}

bool Graphics::PickResolution(int, int) { return false; }
bool Graphics::CheckDoFrameFirst() { return false; }
void Graphics::SetVSync(bool sync) { g_Sync = sync ? 1 : 0; }
bool Graphics::ShadersSupported() { return g_UsingGL2; }
int Graphics_DisplayWidth() { return g_DisplayWidth; }
int Graphics_DisplayHeight() { return g_DisplayHeight; }

void InitOGLResources()
{
    InitTextureResources();
    InitShaderManagerResources();
    InitVertexBuilderResources();
}

void InvalidateOGLResources()
{
    FreeVertexBuilderResources();
    FreeShaderManagerResources();
    FreeTextureResources();
    g_bForceSurfaceFlush = true;
    Graphics::TextureFlush(true);
    g_bForceSurfaceFlush = false;
}

void DeleteOGLResources()
{
    DeleteVertexBuilderResources();
    DeleteShaderManagerResources();
}

void FINALIZE_Graphics_Display()
{
    InvalidateOGLResources();
    DeleteOGLResources();
}

void Graphics::SceneBegin()
{
    if (begin_end || !g_GraphicsInitialised) return;
    ++g_SceneBegin;
    begin_end = true;
    g_fFlip = false;
    _InvalidateTextureState();
}

void Graphics::SceneEnd()
{
    if (!begin_end) return;
    if (!g_GraphicsInitialised) return;
    Flush();
    ResetVBuffers();
    glActiveTexture(GL_TEXTURE0);
    g_CurrActiveTexture = 0;
    begin_end = false;
}

bool Graphics::Flip()
{
    g_fFlip = true;
    return true;
}

void Graphics::SetViewPort(int x, int y, int w, int h)
{
    old_view_port_x = x;
    old_view_port_y = y;
    old_view_port_w = w;
    old_view_port_h = h;
    const int glY = TargetRowY(y, h);
    glEnable(GL_SCISSOR_TEST);
    glViewport(x, glY, w, h);
    g_scissorRect = {x, y, w, h};
    glScissor(x, glY, w, h);
}

void Graphics::ScissorRect(int x, int y, int w, int h)
{
    const int glY = TargetRowY(y, h);
    glEnable(GL_SCISSOR_TEST);
    g_scissorRect = {x, y, w, h};
    glScissor(x, glY, w, h);
}

int BytesPerPixel(eTextureFormat format)
{
    switch (static_cast<int>(format)) {
    case 6: case 8: case 10: return 4;
    case 9: case 11: case 13: return 2;
    case 14: return 8;
    case 15: return 16;
    default: return 1;
    }
}

// A surface is read in its own rows: GL delivers its top row first. The
// window is read against its height and its rows are turned over.
uint8_t* Graphics::GrabScreenRect(int, int, int x, int y, int* width, int* height, eTextureFormat* format)
{
    if (!g_GraphicsInitialised) return nullptr;
    Flush();
    const int w = *width;
    const int h = *height;
    const eTextureFormat f = topRenderBufferStackFormat();
    int internalFormat = 0, glFormat = 0, glType = 0;
    ConvertTexFormat(f, &internalFormat, &glFormat, &glType);
    const size_t rowBytes = size_t(w) * size_t(BytesPerPixel(f));
    const size_t bytes = rowBytes * size_t(h);
    auto* result = static_cast<uint8_t*>(MemoryManager::Alloc(bytes, __FILE__, __LINE__, false));
    auto* scratch = static_cast<uint8_t*>(MemoryManager::Alloc(bytes, __FILE__, __LINE__, false));
    GLErrorCheck("GrabScreenRect");
    glReadPixels(x, TargetRowY(y, h), w, h, GLenum(glFormat), GLenum(glType), scratch);
    const bool read = glGetError() == GL_NO_ERROR;
    const bool flip = g_RenderTargetActive == 1;
    for (int i = 0; read && i < h; ++i)
        memcpy(result + size_t(i) * rowBytes, scratch + size_t(flip ? h - 1 - i : i) * rowBytes, rowBytes);
    MemoryManager::Free(scratch, false);
    if (!read) {
        MemoryManager::Free(result, false);
        return nullptr;
    }
    if (format) *format = f;
    return result;
}
