#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "Files/Graphics_API/CommonOpenGL/Graphics_FunctionsM.h"
#include "Files/Graphics_API/CommonOpenGL/RenderStateManager.h"
#include "GraphicsTestContext.h"
#include "Platform/MemoryManager.h"

namespace {

std::array<GLint, 4> GLRect(GLenum query)
{
    std::array<GLint, 4> rect{};
    glGetIntegerv(query, rect.data());
    return rect;
}

void ClearGLRows(int bottomRow, int rows, float r, float g, float b)
{
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, bottomRow, kWindowWidth, rows);
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

using ViewTest = GraphicsTest;

TEST_F(ViewTest, ViewportIsFlippedAgainstTheWindowHeightOnlyForTheWindow) {
    Graphics::SetViewPort(10, 20, 100, 50);
    EXPECT_EQ(GLRect(GL_VIEWPORT), (std::array<GLint, 4>{10, 410, 100, 50}));
    EXPECT_EQ(GLRect(GL_SCISSOR_BOX), (std::array<GLint, 4>{10, 410, 100, 50}));
    EXPECT_EQ(g_scissorRect.y, 20);
    EXPECT_EQ(g_scissorRect.h, 50);

    g_RenderTargetActive = -1;
    Graphics::SetViewPort(10, 20, 100, 50);
    EXPECT_EQ(GLRect(GL_VIEWPORT), (std::array<GLint, 4>{10, 20, 100, 50}));
    Graphics::ScissorRect(1, 2, 3, 4);
    EXPECT_EQ(GLRect(GL_SCISSOR_BOX), (std::array<GLint, 4>{1, 2, 3, 4}));
    EXPECT_EQ(GLRect(GL_VIEWPORT), (std::array<GLint, 4>{10, 20, 100, 50}));
}

TEST_F(ViewTest, GrabbedRectangleStartsWithItsUpperRow) {
    ClearGLRows(0, kWindowHeight, 0, 0, 1);
    ClearGLRows(kWindowHeight - 1, 1, 1, 0, 0);
    int w = 2, h = 2;
    eTextureFormat format = eTextureFormat(0);
    uint8_t* pixels = Graphics::GrabScreenRect(0, 0, 0, 0, &w, &h, &format);
    ASSERT_NE(pixels, nullptr);
    const uint8_t red[4] = {255, 0, 0, 255};
    const uint8_t blue[4] = {0, 0, 255, 255};
    EXPECT_EQ(memcmp(pixels, red, 4), 0);
    EXPECT_EQ(memcmp(pixels + 4, red, 4), 0);
    EXPECT_EQ(memcmp(pixels + 8, blue, 4), 0);
    EXPECT_EQ(memcmp(pixels + 12, blue, 4), 0);
    EXPECT_EQ(format, eTextureFormat_A8R8G8B8);
    MemoryManager::Free(pixels, false);
}

TEST_F(ViewTest, TargetStackHoldsNinetyNineSavedBindings) {
    for (int i = 0; i < RENDER_STACK_SIZE - 1; ++i) ASSERT_TRUE(pushRenderBufferStack()) << i;
    EXPECT_FALSE(pushRenderBufferStack());
    EXPECT_EQ(countRenderBufferStack(), RENDER_STACK_SIZE - 1);
    clearRenderBufferStack();
    popRenderBufferStack();
    EXPECT_EQ(countRenderBufferStack(), 0);
    EXPECT_EQ(topRenderBufferStack().width, -1);
    EXPECT_EQ(topRenderBufferStack().height, -1);
}

TEST_F(ViewTest, RenderStatesReachOpenGL) {
    struct Case {
        int state;
        uint32_t value;
        GLenum query;
        GLint expected;
    };
    const Case cases[] = {
        {36, 9, GL_BLEND_EQUATION_RGB, GL_FUNC_ADD},
        {36, 1, GL_BLEND_EQUATION_RGB, GL_FUNC_REVERSE_SUBTRACT},
        {37, 4, GL_BLEND_EQUATION_ALPHA, GL_MAX},
        {6, 2, GL_BLEND_SRC_RGB, GL_ONE},
        {7, 12, GL_BLEND_DST_RGB, GL_ZERO},
        {34, 3, GL_BLEND_SRC_ALPHA, GL_SRC_ALPHA},
        {35, 10, GL_BLEND_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA},
        {9, 1, GL_DEPTH_FUNC, GL_NEVER},
        {9, 7, GL_DEPTH_FUNC, GL_GEQUAL},
        {9, 0, GL_DEPTH_FUNC, GL_ALWAYS},
        {26, 7, GL_STENCIL_FAIL, GL_INCR},
        {28, 6, GL_STENCIL_PASS_DEPTH_PASS, GL_INVERT},
        {28, 9, GL_STENCIL_PASS_DEPTH_PASS, GL_KEEP},
    };
    for (const Case& c : cases) {
        Graphics::SetRenderState(c.state, c.value);
        GLint value = -1;
        glGetIntegerv(c.query, &value);
        EXPECT_EQ(value, c.expected) << "state " << c.state << " value " << c.value;
    }
    g_States.Force();
}

TEST_F(ViewTest, NoStateReachesOpenGLBeforeTheDeviceOpens) {
    Graphics::SetRenderState(36, 0);
    g_GraphicsInitialised = false;
    Graphics::SetRenderState(36, 4);
    g_GraphicsInitialised = true;
    GLint equation = 0;
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &equation);
    EXPECT_EQ(equation, GL_FUNC_ADD);
}

TEST_F(ViewTest, CullingFrontFaceFollowsTheTarget) {
    GLint front = 0;
    Graphics::SetRenderState(8, 2);
    glGetIntegerv(GL_FRONT_FACE, &front);
    EXPECT_EQ(front, GL_CW);
    g_RenderTargetActive = -1;
    Graphics::SetRenderState(8, 2);
    glGetIntegerv(GL_FRONT_FACE, &front);
    EXPECT_EQ(front, GL_CCW);
    Graphics::SetRenderState(8, 0);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
}

}  // namespace
