#include "Platform/Platform_GL.h"

#include "Files/Run/Run_Main.h"

PlatformGLContext* g_pGLContext = nullptr;
unsigned g_defaultFramebuffer = 0;

bool EGLPbufferContext::OpenDisplay()
{
    m_display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (m_display == EGL_NO_DISPLAY) return false;
    if (!eglInitialize(m_display, nullptr, nullptr)) {
        m_display = EGL_NO_DISPLAY;
        return false;
    }
    return eglBindAPI(EGL_OPENGL_API) == EGL_TRUE;
}

bool EGLPbufferContext::CreateSurfaceAndContext(int width, int height)
{
    const EGLint configAttribs[] = {
        EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
        EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
        EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, 8, EGL_NONE};
    EGLConfig config;
    EGLint count = 0;
    if (!eglChooseConfig(m_display, configAttribs, &config, 1, &count) || count < 1) return false;

    const EGLint surfaceAttribs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    m_surface = eglCreatePbufferSurface(m_display, config, surfaceAttribs);
    if (m_surface == EGL_NO_SURFACE) return false;

    const EGLint contextAttribs[] = {
        EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
    m_context = eglCreateContext(m_display, config, EGL_NO_CONTEXT, contextAttribs);
    return m_context != EGL_NO_CONTEXT;
}

bool EGLPbufferContext::Create(int width, int height)
{
    Destroy();
    if (width < 1 || height < 1) return false;
    if (OpenDisplay() && CreateSurfaceAndContext(width, height) && MakeCurrent()) return true;
    Destroy();
    return false;
}

bool EGLPbufferContext::MakeCurrent()
{
    if (m_context == EGL_NO_CONTEXT) return false;
    if (!eglMakeCurrent(m_display, m_surface, m_surface, m_context)) return false;
    g_pGLContext = this;
    return true;
}

void EGLPbufferContext::Destroy()
{
    if (m_display == EGL_NO_DISPLAY) return;
    eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (m_context != EGL_NO_CONTEXT) eglDestroyContext(m_display, m_context);
    if (m_surface != EGL_NO_SURFACE) eglDestroySurface(m_display, m_surface);
    eglTerminate(m_display);
    m_display = EGL_NO_DISPLAY;
    m_surface = EGL_NO_SURFACE;
    m_context = EGL_NO_CONTEXT;
    if (g_pGLContext == this) g_pGLContext = nullptr;
}

void CreateOpenGLContext() {}

void GraphicsResetM()
{
    if (g_pGLContext) g_pGLContext->SetSwapInterval(g_Sync);
}
