// The desktop back end: an SDL2 window with a compatibility-profile
// OpenGL 2.1 context drawing into it.
#pragma once

#include "Platform/Platform_GL.h"

struct SDL_Window;
using SDL_GLContext = void*;

// A pixel format: the GL attributes a window and its context are made with.
struct GLPixelFormat {
    bool legacyProfile;
    int depthSize;
    int stencilSize;
};

// Makes the context for a window; null when the format is refused. Tests
// replace it to refuse every format.
using GLContextFactory = SDL_GLContext (*)(SDL_Window* window, const GLPixelFormat& format);
extern GLContextFactory g_pCreateGLContext;
SDL_GLContext DefaultCreateGLContext(SDL_Window* window, const GLPixelFormat& format);

// The window and its context. The window starts hidden; the full format
// (depth 24, stencil 8) is tried first, then colour and alpha only.
class SDLWindowContext final : public PlatformGLContext {
public:
    ~SDLWindowContext() override { Destroy(); }
    bool Create(int width, int height) override;
    bool MakeCurrent() override;
    // Swaps the window's buffers.
    void Present() override;
    void SetSwapInterval(int interval) override;
    void Destroy() override;

    // Asks for a drawable at the display's full resolution.
    void SetHighDPI(bool on) { m_highDPI = on; }
    SDL_Window* Window() const { return m_window; }

private:
    bool CreateWithFormat(int width, int height, const GLPixelFormat& format);

    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    bool m_highDPI = false;
};

// The main window (null without one, as under -headless).
extern SDL_Window* g_pSDLWindow;

// Starts SDL's video layer once; false when no display can be opened.
bool SDL_VideoStart();
// The window's drawable pixels per window point, 1 when it cannot tell.
double GetBackingScaleFactor(SDL_Window* window);
