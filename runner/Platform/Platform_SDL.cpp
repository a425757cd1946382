#include "Platform/Platform_SDL.h"

#include <SDL2/SDL.h>

SDL_Window* g_pSDLWindow = nullptr;
GLContextFactory g_pCreateGLContext = DefaultCreateGLContext;

namespace {

constexpr GLPixelFormat kPixelFormats[] = {
    {true, 24, 8},
    {false, 0, 0},
};

void SetFormatAttributes(const GLPixelFormat& format)
{
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, format.depthSize);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, format.stencilSize);
    if (!format.legacyProfile) return;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
}

}  // namespace

SDL_GLContext DefaultCreateGLContext(SDL_Window* window, const GLPixelFormat&)
{
    return SDL_GL_CreateContext(window);
}

bool SDL_VideoStart()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return true;
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

double GetBackingScaleFactor(SDL_Window* window)
{
    if (window == nullptr) return 1.0;
    int points = 0, pixels = 0, height = 0;
    SDL_GetWindowSize(window, &points, &height);
    SDL_GL_GetDrawableSize(window, &pixels, &height);
    return points > 0 && pixels > 0 ? double(pixels) / points : 1.0;
}

bool SDLWindowContext::CreateWithFormat(int width, int height, const GLPixelFormat& format)
{
    SetFormatAttributes(format);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (m_highDPI) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    m_window = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (m_window == nullptr) return false;
    m_context = g_pCreateGLContext(m_window, format);
    if (m_context != nullptr) return true;
    SDL_DestroyWindow(m_window);
    m_window = nullptr;
    return false;
}

bool SDLWindowContext::Create(int width, int height)
{
    Destroy();
    if (width < 1 || height < 1 || !SDL_VideoStart()) return false;
    for (const GLPixelFormat& format : kPixelFormats) {
        if (!CreateWithFormat(width, height, format)) continue;
        if (MakeCurrent()) {
            g_pSDLWindow = m_window;
            return true;
        }
        Destroy();
    }
    return false;
}

bool SDLWindowContext::MakeCurrent()
{
    if (m_context == nullptr) return false;
    if (SDL_GL_MakeCurrent(m_window, m_context) != 0) return false;
    g_pGLContext = this;
    return true;
}

void SDLWindowContext::Present()
{
    if (m_window != nullptr) SDL_GL_SwapWindow(m_window);
}

void SDLWindowContext::SetSwapInterval(int interval)
{
    if (m_context != nullptr) SDL_GL_SetSwapInterval(interval);
}

void SDLWindowContext::Destroy()
{
    if (m_context != nullptr) {
        SDL_GL_MakeCurrent(m_window, nullptr);
        SDL_GL_DeleteContext(m_context);
        m_context = nullptr;
    }
    if (m_window != nullptr) {
        if (g_pSDLWindow == m_window) g_pSDLWindow = nullptr;
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
    }
    if (g_pGLContext == this) g_pGLContext = nullptr;
}
