#include "Platform/Platform_View.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <png.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "Files/Function/Zarn_Functions.h"
#include "Files/Graphics_API/CommonOpenGL/Graphics_FunctionsM.h"
#include "Files/Run/Run_Main.h"
#include "Files/Runner/Runner_Main.h"
#include "Platform/Console.h"
#include "Platform/Platform_SDL.h"
#include "Platform/Platform_Window.h"
#include "Platform/Timing.h"

int g_ClientWidth = 0;
int g_ClientHeight = 0;
int g_CurrVSync = 0;
int g_LastVSync = 0;
ZubGLView* g_pGLView = nullptr;

namespace {

constexpr float kFallbackRefresh = 60.0f;
constexpr int64_t kVBlankMarginMicros = 2000;
constexpr int64_t kVBlankTimeoutMicros = 100000000;

using Clock = std::chrono::steady_clock;

// The display link: blanks are counted from an anchor at a fixed rate; a new
// rate starts a new anchor so the count never runs backwards.
struct DisplayLinkClock {
    Clock::time_point anchor = Clock::now();
    int anchorCount = 0;
    float rate = 0.0f;
};

DisplayLinkClock s_displayLink;

float CountingRate()
{
    return g_DisplayRefresh > 0.0f ? g_DisplayRefresh : kFallbackRefresh;
}

int64_t MicrosSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
}

// The main screen's size in points; the frame when there is no screen.
ViewSize MainScreenSize(ViewSize frame)
{
    SDL_Rect bounds;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_GetDisplayBounds(0, &bounds) != 0) return frame;
    return {bounds.w, bounds.h};
}

std::unique_ptr<PlatformGLContext> CreateContext(ViewSize frame, bool useRetina)
{
    if (g_fHeadless) {
        auto context = std::make_unique<EGLPbufferContext>();
        if (context->Create(frame.width, frame.height)) return context;
        return nullptr;
    }
    auto context = std::make_unique<SDLWindowContext>();
    context->SetHighDPI(useRetina);
    if (context->Create(frame.width, frame.height)) return context;
    return nullptr;
}

}  // namespace

// ---- GLRenderTarget -----------------------------------------------------------

GLRenderTarget::GLRenderTarget(float width, float height) : m_width(width), m_height(height)
{
    create();
}

GLRenderTarget::~GLRenderTarget()
{
    if (m_framebuffer != 0) glDeleteFramebuffers(1, &m_framebuffer);
    if (m_depth != 0) glDeleteRenderbuffers(1, &m_depth);
    if (m_texture != 0) glDeleteTextures(1, &m_texture);
    m_ok = false;
}

bool GLRenderTarget::create()
{
    const int w = int(m_width), h = int(m_height);
    glGenTextures(1, &m_texture);
    glBindTexture(GL_TEXTURE_2D, m_texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &m_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &m_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_texture, 0);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        dbg_csol.Output("Frame buffer error prior to depth generation 0x%04x (%d)\n", status, status);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depth);
    status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        dbg_csol.Output("Ooops frame buffer Kaput 0x%04x (%d)\n", status, status);
    m_ok = status == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, g_defaultFramebuffer);
    return m_ok;
}

void GLRenderTarget::unbindRenderTarget() const
{
    if (m_ok) bindFBO(0, -1, -1);
}

void GLRenderTarget::bindTexture() const
{
    if (m_ok) glBindTexture(GL_TEXTURE_2D, m_texture);
}

void GLRenderTarget::unbindTexture() const
{
    if (m_ok) glBindTexture(GL_TEXTURE_2D, 0);
}

bool GLRenderTarget::saveToPNGNamed(const char* path) const
{
    const int w = int(m_width), h = int(m_height);
    if (w < 1 || h < 1) return false;
    std::vector<uint8_t> pixels(size_t(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = unsigned(w);
    image.height = unsigned(h);
    image.format = PNG_FORMAT_RGBA;
    // A negative stride writes GL's bottom row last.
    return png_image_write_to_file(&image, path, 0, pixels.data(), -w * 4, nullptr) != 0;
}

// ---- ZubGLView ------------------------------------------------------------------

ZubGLView::~ZubGLView()
{
    if (m_context && m_context->MakeCurrent()) {
        m_primaryRenderTarget.reset();
        FreeSplashTexture(m_splash);
    }
    if (g_pGLView == this) g_pGLView = nullptr;
}

void ZubGLView::initWithFrame(int width, int height, bool useRetina)
{
    m_frame = {width, height};
    setRenderSize(m_frame);
    g_WindowWidth = g_ClientWidth = width;
    g_WindowHeight = g_ClientHeight = height;
    m_requiresClear = true;
    m_contextCreated = false;
    initOpenGL(useRetina);
}

void ZubGLView::initOpenGL(bool useRetina)
{
    m_supportRetina = false;
    prepareGL(useRetina);
    setRenderSize(m_frame);
    m_contextCreated = true;
    g_WindowWidth = g_ClientWidth = m_frame.width;
    g_WindowHeight = g_ClientHeight = m_frame.height;
    if (!m_context) return;
    if (g_pSDLWindow != nullptr) SDL_ShowWindow(g_pSDLWindow);
    const ViewSize backing = BackingSize();
    glViewport(0, 0, backing.width, backing.height);
    ZubOpenGLUtility::renderFullScreen(m_splash, m_frame.width, m_frame.height);
    glFinish();
}

void ZubGLView::prepareGL(bool useRetina)
{
    m_context = CreateContext(m_frame, useRetina);
    m_supportRetina = useRetina && m_context != nullptr;
    if (!m_context) return;
    ZubOpenGLUtility::loadTextureFile("splash.png", m_splash);
    m_requiresClear = true;
}

ViewSize ZubGLView::BackingSize() const
{
    if (!m_supportRetina) return m_frame;
    const double scale = GetBackingScaleFactor(g_pSDLWindow);
    return {int(m_frame.width * scale), int(m_frame.height * scale)};
}

void ZubGLView::StoreDrawableSize()
{
    const ViewSize drawable = BackingSize();
    g_ClientWidth = g_DeviceWidth = drawable.width;
    g_ClientHeight = g_DeviceHeight = drawable.height;
}

void ZubGLView::setRenderSize(ViewSize size)
{
    if (!m_context) {
        dbg_csol.Output("Nil context detected \n");
        return;
    }
    if (size == m_renderSize) return;
    m_requiresClear = true;
    m_context->MakeCurrent();
    m_primaryRenderTarget.reset();
    m_renderSize = size;
    ViewSize target = size;
    if (m_supportRetina) {
        const double scale = GetBackingScaleFactor(g_pSDLWindow);
        target = {int(size.width * scale), int(size.height * scale)};
    }
    StoreDrawableSize();
    const ViewSize screen = MainScreenSize(m_frame);
    g_DisplayWidth = screen.width;
    g_DisplayHeight = screen.height;
    dbg_csol.Output("!!!!########  rendersize=(%f,%f) - displayWidthHeight(%d,%d)\n", double(target.width),
                    double(target.height), g_DeviceWidth, g_DeviceHeight);
    m_primaryRenderTarget = std::make_unique<GLRenderTarget>(float(target.width), float(target.height));
}

void ZubGLView::PrepareFrameState()
{
    const ViewSize backing = BackingSize();
    glViewport(0, 0, backing.width, backing.height);
    glScissor(0, 0, backing.width, backing.height);
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    glClearColor(clear[0], clear[1], clear[2], 1.0f);
    glClearDepth(1.0);
}

void ZubGLView::beginRender(bool drawSplash)
{
    if (!m_context) return;
    m_context->MakeCurrent();
    StoreDrawableSize();
    GLErrorCheck("beginRender 1");
    pushRenderBufferStack();
    GLErrorCheck("beginRender 2");
    PrepareFrameState();
    GLboolean mask[4];
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (m_requiresClear) {
        m_requiresClear = false;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    if (drawSplash) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        ZubOpenGLUtility::renderFullScreenProportional(m_splash, g_DeviceWidth, g_DeviceHeight);
    }
    glColorMask(mask[0], mask[1], mask[2], mask[3]);
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

void ZubGLView::ClearForPresent()
{
    GLboolean mask[4];
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const ViewSize backing = BackingSize();
    glViewport(0, 0, backing.width, backing.height);
    glScissor(0, 0, backing.width, backing.height);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepth(1.0);
    glColorMask(mask[0], mask[1], mask[2], mask[3]);
}

void ZubGLView::endRender(ViewSize, bool flip, bool flush)
{
    if (!m_context) return;
    popRenderBufferStack();
    GLErrorCheck("endRender 1");
    bindFBO(0, -1, -1);
    GLErrorCheck("endRender 2");
    if (flip) ClearForPresent();
    glFinish();
    if (g_FrameTimingMethod == 1) WaitForVBlank(g_SyncInterval);
    if (flush) m_context->Present();
}

void ZubGLView::setWaitForVBlank(int interval)
{
    if (m_context) m_context->SetSwapInterval(interval);
}

void ZubGLView::setSplashFile(const char* path)
{
    if (!m_context) return;
    FreeSplashTexture(m_splash);
    ZubOpenGLUtility::loadTextureFile(path, m_splash);
}

void ZubGLView::setSplashData(const uint8_t* bytes, int length)
{
    if (!m_context) return;
    FreeSplashTexture(m_splash);
    ZubOpenGLUtility::loadTextureBytes(bytes, length, m_splash);
}

void ZubGLView::setFrameSize(ViewSize size)
{
    m_frame = size;
    m_requiresClear = true;
}

ViewRect ZubGLView::getTrackingFillRect() const
{
    const float boundsW = float(m_frame.width), boundsH = float(m_frame.height);
    if (m_trackWindowSize || !m_primaryRenderTarget || boundsH <= 0.0f) return {0.0f, 0.0f, boundsW, boundsH};
    const float pictureAspect = m_primaryRenderTarget->aspectWbyH();
    if (boundsW / boundsH > pictureAspect) {
        const float pictureW = boundsH * pictureAspect;
        return {(boundsW - pictureW) * 0.5f, 0.0f, pictureW, boundsH};
    }
    const float pictureH = boundsW / pictureAspect;
    return {0.0f, (boundsH - pictureH) * 0.5f, boundsW, pictureH};
}

// ---- plain functions ------------------------------------------------------------

void setWaitForVBlank(int interval)
{
    if (g_pGLView != nullptr) g_pGLView->setWaitForVBlank(interval);
}

PlatformGLContext* GetOglContext()
{
    return g_pGLView != nullptr ? g_pGLView->getContext() : nullptr;
}

float GetCurrentDisplayFrequency()
{
    SDL_DisplayMode mode;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_GetCurrentDisplayMode(0, &mode) != 0) return 0.0f;
    return float(mode.refresh_rate);
}

float Display_GetRefreshRate()
{
    const float rate = GetCurrentDisplayFrequency();
    return rate > 0.0f ? rate : g_DisplayRefresh;
}

void SetupDisplayLink()
{
    const float rate = GetCurrentDisplayFrequency();
    if (rate > 0.0f) g_DisplayRefresh = rate;
    s_displayLink = {Clock::now(), g_CurrVSync, CountingRate()};
}

namespace {

// Microseconds from now until the display link counts blank number target.
int64_t MicrosToBlank(int target)
{
    const double fromAnchor = double(target - s_displayLink.anchorCount) * 1e6 / double(s_displayLink.rate);
    return int64_t(std::ceil(fromAnchor)) - MicrosSince(s_displayLink.anchor);
}

}  // namespace

void DisplayLink_Update()
{
    const float rate = CountingRate();
    const double blanks = double(MicrosSince(s_displayLink.anchor)) * s_displayLink.rate / 1e6;
    const int count = s_displayLink.anchorCount + int(blanks);
    if (rate != s_displayLink.rate) s_displayLink = {Clock::now(), count, rate};
    g_CurrVSync = count;
}

int WaitForVBlank(int interval)
{
    const auto start = Clock::now();
    DisplayLink_Update();
    const int target = g_LastVSync + interval;
    if (target - g_CurrVSync >= 2) {
        const int64_t period = g_DisplayRefresh > 0.0f ? int64_t(1000000.0f / g_DisplayRefresh) : 0;
        const int64_t budget = (target - g_CurrVSync - 1) * period - kVBlankMarginMicros;
        const int64_t left = CleanUpStructs(budget);
        if (left > 0) Timing_Sleep(left, false);
    }
    while (g_CurrVSync < target && MicrosSince(start) < kVBlankTimeoutMicros) {
        Timing_Sleep(std::max<int64_t>(MicrosToBlank(target), 1), true);
        DisplayLink_Update();
    }
    g_LastVSync = g_CurrVSync;
    return g_LastVSync;
}
