// The window's GL view: owns the context the renderer draws in, keeps the
// engine's drawable size current, opens and closes every frame and presents
// it. Beside it, the display link stand-in: the refresh rate from SDL and a
// vertical-blank count from a steady clock.
#pragma once

#include <cstdint>
#include <memory>

#include "Platform/Platform_GL.h"
#include "Platform/Platform_Splash.h"

// Drawable size the engine reads (pixels).
extern int g_ClientWidth;
extern int g_ClientHeight;
// Vertical blanks counted by the display link, and the count at the last wait.
extern int g_CurrVSync;
extern int g_LastVSync;

// A frame buffer with an RGBA8 colour texture and a depth-stencil buffer.
class GLRenderTarget {
public:
    GLRenderTarget(float width, float height);
    ~GLRenderTarget();
    GLRenderTarget(const GLRenderTarget&) = delete;
    GLRenderTarget& operator=(const GLRenderTarget&) = delete;

    bool isOk() const { return m_ok; }
    unsigned textureName() const { return m_texture; }
    unsigned depthTextureName() const { return m_depth; }
    unsigned renderBuffer() const { return m_framebuffer; }
    float width() const { return m_width; }
    float height() const { return m_height; }
    float aspectWbyH() const { return m_width / m_height; }
    void unbindRenderTarget() const;
    void bindTexture() const;
    void unbindTexture() const;
    // Writes the bound frame buffer's pixels (this target's size) to a PNG
    // file, top row first; false when it cannot be written.
    bool saveToPNGNamed(const char* path) const;

private:
    bool create();

    float m_width;
    float m_height;
    unsigned m_texture = 0;
    unsigned m_depth = 0;
    unsigned m_framebuffer = 0;
    bool m_ok = false;
};

struct ViewSize {
    int width = 0;
    int height = 0;
    bool operator==(const ViewSize&) const = default;
};

struct ViewRect {
    float x, y, w, h;
};

class ZubGLView {
public:
    ZubGLView() = default;
    ~ZubGLView();

    // Sizes the view to its frame (points) and creates the context
    // (initOpenGL). With useRetina, draws at the drawable's full resolution.
    void initWithFrame(int width, int height, bool useRetina);
    void initOpenGL(bool useRetina);
    // Creates the context (EGL offscreen under -headless, else the SDL
    // window) and loads the splash.
    void prepareGL(bool useRetina);

    ViewSize renderSize() const { return m_renderSize; }
    void setRenderSize(ViewSize size);
    void beginRender(bool drawSplash);
    void endRender(ViewSize size, bool flip, bool flush);

    // 1 waits for the vertical blank on present, 0 does not.
    void setWaitForVBlank(int interval);
    // Replace the splash image.
    void setSplashFile(const char* path);
    void setSplashData(const uint8_t* bytes, int length);
    // The view's frame changed size (points).
    void setFrameSize(ViewSize size);
    ViewSize frameSize() const { return m_frame; }
    void reshape() { m_requiresClear = true; }

    // Where the picture is shown inside the view's bounds.
    ViewRect getTrackingFillRect() const;
    bool bTrackWindowSize() const { return m_trackWindowSize; }
    void setBTrackWindowSize(bool on) { m_trackWindowSize = on; }

    PlatformGLContext* getContext() const { return m_context.get(); }
    bool bContextCreated() const { return m_contextCreated; }
    bool bRequiresClear() const { return m_requiresClear; }
    const GLRenderTarget* primaryRenderTarget() const { return m_primaryRenderTarget.get(); }
    const SplashTexture& splash() const { return m_splash; }

private:
    ViewSize BackingSize() const;
    void StoreDrawableSize();
    void PrepareFrameState();
    void ClearForPresent();

    std::unique_ptr<PlatformGLContext> m_context;
    bool m_trackWindowSize = false;
    bool m_requiresClear = false;
    bool m_supportRetina = false;
    bool m_contextCreated = false;
    ViewSize m_frame;
    ViewSize m_renderSize;
    std::unique_ptr<GLRenderTarget> m_primaryRenderTarget;
    SplashTexture m_splash;
};

// The application's view (null before it is made).
extern ZubGLView* g_pGLView;

void setWaitForVBlank(int interval);
PlatformGLContext* GetOglContext();
// The main display's refresh rate in Hz, 0 when it cannot be read.
float GetCurrentDisplayFrequency();
// Waits until interval blanks have passed since the last wait, giving
// spare time to the clean-up of dead objects; answers the count reached.
int WaitForVBlank(int interval);

// Display link: starts counting blanks at the display's refresh rate
// (g_DisplayRefresh when the display cannot tell).
void SetupDisplayLink();
// Brings g_CurrVSync up to the time now.
void DisplayLink_Update();
