#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "Files/Graphics/Graphics_Device.h"
#include "Files/Graphics_API/CommonOpenGL/Graphics_FunctionsM.h"
#include "Files/Graphics_API/CommonOpenGL/RenderStateManager.h"
#include "GraphicsTestContext.h"

namespace {

constexpr uint32_t kOpaqueRed = 0xFF0000FFu;   // bytes R, G, B, A = 255, 0, 0, 255
constexpr uint32_t kOpaqueBlue = 0xFFFF0000u;

double PixelAt(int x, int y)
{
    RValue result{};
    EXPECT_TRUE(GR_D3D_GetPixel(x, y, result));
    EXPECT_EQ(result.Kind(), VALUE_REAL);
    return result.val;
}

// A colour texture with its own framebuffer, as a surface has.
class RenderTarget {
public:
    RenderTarget(int width, int height)
    {
        glGenTextures(1, &m_texture.texture);
        glBindTexture(GL_TEXTURE_2D, m_texture.texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenFramebuffers(1, &m_texture.framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_texture.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_texture.texture, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        m_texture.format = eTextureFormat_A8R8G8B8;
        m_texture.width = width;
        m_texture.height = height;
        m_texture.depthRenderbuffer = GL_NAME_NONE;
        m_texture.stencilRenderbuffer = GL_NAME_NONE;
    }
    ~RenderTarget()
    {
        glDeleteFramebuffers(1, &m_texture.framebuffer);
        glDeleteTextures(1, &m_texture.texture);
    }
    Texture* Get() { return &m_texture; }

private:
    Texture m_texture{};
};

using DeviceTest = GraphicsTest;

TEST_F(DeviceTest, BlendModesSetBothFactorPairs) {
    struct Case {
        int mode;
        uint32_t src, dest;
    };
    const Case cases[] = {{1, 5, 2}, {2, 5, 4}, {3, 1, 4}, {0, 5, 6}, {7, 5, 6}};
    for (const Case& c : cases) {
        GR_D3D_Set_Blend(c.mode);
        EXPECT_EQ(g_States.GetRenderState(6), c.src) << c.mode;
        EXPECT_EQ(g_States.GetRenderState(7), c.dest) << c.mode;
        EXPECT_EQ(g_States.GetRenderState(34), c.src) << c.mode;
        EXPECT_EQ(g_States.GetRenderState(35), c.dest) << c.mode;
    }
    g_States.Flush();
    GLint src = 0, dest = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &src);
    glGetIntegerv(GL_BLEND_DST_RGB, &dest);
    EXPECT_EQ(src, GL_SRC_ALPHA);
    EXPECT_EQ(dest, GL_ONE_MINUS_SRC_ALPHA);
}

TEST_F(DeviceTest, RegionIsClampedToTheDisplay) {
    GR_D3D_Set_Region(100, 50);
    GR_D3D_Set_Region(5000, 4000);
    int w = 0, h = 0;
    GR_D3D_Get_Region(w, h);
    EXPECT_EQ(w, kWindowWidth);
    EXPECT_EQ(h, kWindowHeight);
    EXPECT_EQ(g_ViewPortW, kWindowWidth);
    EXPECT_EQ(g_roomExtents.right, kWindowWidth + 0.999f);
}

TEST_F(DeviceTest, ViewAreaExtentsWidenOrBoundTheRotatedView) {
    GR_D3D_Set_View_Area(10, 20, 200, 100, 0.0005f);
    EXPECT_FLOAT_EQ(g_roomExtents.left, 9.001f);
    EXPECT_FLOAT_EQ(g_roomExtents.bottom, 120.999f);
    GR_D3D_Set_View_Area(10, 20, 200, 100, 90);
    EXPECT_NEAR(g_roomExtents.left, 60, 1e-3);
    EXPECT_NEAR(g_roomExtents.top, -30, 1e-3);
    EXPECT_NEAR(g_roomExtents.right, 160, 1e-3);
    EXPECT_NEAR(g_roomExtents.bottom, 170, 1e-3);

    // The left plane of the unrotated view keeps x >= 10.
    GR_D3D_Set_View_Area(10, 20, 200, 100, 0);
    const float* left = Graphics::GetViewFrustum()->planes[0];
    EXPECT_NEAR(left[0] * 10 + left[3], 0, 1e-4);
    EXPECT_GT(left[0], 0);
    GR_D3D_Set_View_Area(0, 0, kWindowWidth, kWindowHeight, 0);
}

TEST_F(DeviceTest, FrameBeginsAndEndsOnce) {
    const int scenes = g_SceneBegin;
    EXPECT_TRUE(GR_D3D_Start_Frame());
    EXPECT_TRUE(GR_D3D_Start_Frame());
    EXPECT_EQ(g_SceneBegin, scenes + 1);
    EXPECT_TRUE(begin_end);
    EXPECT_FALSE(g_fFlip);
    EXPECT_TRUE(GR_D3D_Finish_Frame(true));
    EXPECT_FALSE(begin_end);
    EXPECT_TRUE(g_fFlip);
}

TEST_F(DeviceTest, DepthOnlyClearKeepsTheColourMask) {
    Graphics::Clear(kOpaqueRed, 1.0f, 0, 1);
    Graphics::Clear(kOpaqueBlue, 0.0f, 0, 2);
    EXPECT_EQ(PixelAt(3, 3), kOpaqueRed);
    g_States.Flush();
    GLboolean mask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_TRUE(mask[0] && mask[1] && mask[2] && mask[3]);
}

TEST_F(DeviceTest, ClearToRedReadsBackRed) {
    Graphics::Clear(kOpaqueRed, 1.0f, 0, 7);
    EXPECT_EQ(PixelAt(0, 0), kOpaqueRed);
    EXPECT_EQ(PixelAt(kWindowWidth - 1, kWindowHeight - 1), kOpaqueRed);
}

TEST_F(DeviceTest, FailedGrabGivesFalseAndZero) {
    g_GraphicsInitialised = false;
    RValue result{};
    result.kind = VALUE_UNDEFINED;
    EXPECT_FALSE(GR_D3D_GetPixel(0, 0, result));
    g_GraphicsInitialised = true;
    EXPECT_EQ(result.Kind(), VALUE_REAL);
    EXPECT_EQ(result.val, 0.0);
}

TEST_F(DeviceTest, PixelOfASurfaceShorterThanTheWindowComesFromItsOwnRows) {
    RenderTarget target(32, 64);
    ASSERT_TRUE(Graphics::SaveRenderTarget());
    ASSERT_TRUE(Graphics::SetRenderTarget(0, target.Get(), nullptr));
    EXPECT_EQ(g_RenderTargetActive, -1);

    // The 2D view of a surface maps the top of the view to its first GL row.
    GR_D3D_Set_View_Area(0, 0, 32, 64, 0);
    const float* m = Graphics::GetMatrixPtr(eMatrix(4));
    EXPECT_FLOAT_EQ(m[13] / m[15], -1.0f);

    Graphics::SetViewPort(0, 0, 32, 64);
    Graphics::Clear(kOpaqueBlue, 1.0f, 0, 1);
    Graphics::ScissorRect(0, 0, 32, 1);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(PixelAt(5, 0), kOpaqueRed);
    EXPECT_EQ(PixelAt(5, 1), kOpaqueBlue);
    EXPECT_EQ(PixelAt(31, 63), kOpaqueBlue);

    EXPECT_TRUE(Graphics::RestoreRenderTarget());
    EXPECT_EQ(g_RenderTargetActive, 1);
    EXPECT_EQ(g_CurrentFrameBuffer, 0u);
    EXPECT_EQ(g_CurrFBOHeight, kWindowHeight);
    GR_D3D_Set_View_Area(0, 0, kWindowWidth, kWindowHeight, 0);
    Graphics::SetViewPort(0, 0, kWindowWidth, kWindowHeight);
}

}  // namespace
