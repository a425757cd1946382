// The OpenGL context the renderer draws with, and the offscreen back end:
// an EGL surfaceless pbuffer whose framebuffer 0 is the drawing target.
#pragma once

#include <epoxy/egl.h>

// A compatibility-profile GL context with a drawable of a given size.
class PlatformGLContext {
public:
    virtual ~PlatformGLContext() = default;
    // Creates the context and its drawable; false (and nothing kept) on failure.
    virtual bool Create(int width, int height) = 0;
    virtual bool MakeCurrent() = 0;
    // Shows the finished frame.
    virtual void Present() = 0;
    // Waits this many vertical blanks per present.
    virtual void SetSwapInterval(int interval) = 0;
    virtual void Destroy() = 0;
};

// Offscreen: present does nothing and there is no vertical blank to wait for.
class EGLPbufferContext final : public PlatformGLContext {
public:
    ~EGLPbufferContext() override { Destroy(); }
    bool Create(int width, int height) override;
    bool MakeCurrent() override;
    void Present() override {}
    void SetSwapInterval(int) override {}
    void Destroy() override;

private:
    bool OpenDisplay();
    bool CreateSurfaceAndContext(int width, int height);

    EGLDisplay m_display = EGL_NO_DISPLAY;
    EGLSurface m_surface = EGL_NO_SURFACE;
    EGLContext m_context = EGL_NO_CONTEXT;
};

// The context the engine draws with (null before one is made current).
extern PlatformGLContext* g_pGLContext;
// The GL name of the drawing target's own framebuffer.
extern unsigned g_defaultFramebuffer;

// The context exists before the renderer opens; nothing to do here.
void CreateOpenGLContext();
// Applies the wait for vertical blank (g_Sync) to the current context.
void GraphicsResetM();
