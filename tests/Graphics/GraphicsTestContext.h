// One offscreen GL context on Mesa's software rasteriser, shared by the
// tests of this program, with the device opened on a 640 x 480 window.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "Files/Function/Zarn_Functions.h"
#include "Files/Graphics/Graphics_Device.h"
#include "Files/Graphics_API/CommonOpenGL/Graphics_FunctionsM.h"
#include "Platform/Platform_GL.h"

constexpr int kWindowWidth = 640;
constexpr int kWindowHeight = 480;

inline bool OpenTestDevice()
{
    static EGLPbufferContext context;
    static const bool opened = [] {
        setenv("EGL_PLATFORM", "surfaceless", 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        setenv("GALLIUM_DRIVER", "llvmpipe", 1);
        if (!context.Create(kWindowWidth, kWindowHeight)) return false;
        g_DisplayWidth = kWindowWidth;
        g_DisplayHeight = kWindowHeight;
        g_DeviceWidth = kWindowWidth;
        g_DeviceHeight = kWindowHeight;
        testing::internal::CaptureStdout();
        GR_D3D_Init(nullptr, kWindowWidth, kWindowHeight, 0);
        testing::internal::GetCapturedStdout();
        return true;
    }();
    return opened;
}

class GraphicsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenTestDevice()) << "no EGL surfaceless context";
        g_RenderTargetActive = 1;
        initRenderBufferStack();
        bindFBO(0, kWindowWidth, kWindowHeight);
    }
};
