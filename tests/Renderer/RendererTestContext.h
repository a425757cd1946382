// Drawing through the batcher on the offscreen context: an orthographic
// projection in window pixels (origin at the top left) and textures that are
// bound on stage 0 by the test itself.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <optional>

#include "../Graphics/GraphicsTestContext.h"
#include "Files/Graphics_API/CommonOpenGL/RenderStateManager.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBuilderM.h"

// One GL texture of a single colour (bytes R, G, B, A).
class SolidTexture {
public:
    explicit SolidTexture(uint32_t rgba)
    {
        glGenTextures(1, &m_texture.texture);
        glBindTexture(GL_TEXTURE_2D, m_texture.texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &rgba);
        m_texture.width = m_texture.height = 1;
    }
    ~SolidTexture() { glDeleteTextures(1, &m_texture.texture); }
    Texture* Get() { return &m_texture; }
    void Bind() const { glBindTexture(GL_TEXTURE_2D, m_texture.texture); }

private:
    Texture m_texture{};
};

struct VertexPosCol {
    float x, y, z;
    uint32_t colour;
};

class RendererTest : public GraphicsTest {
protected:
    static constexpr uint32_t kBlack = 0xFF000000u;
    static constexpr uint32_t kRed = 0xFF0000FFu;
    static constexpr uint32_t kGreen = 0xFF00FF00u;
    static constexpr uint32_t kWhite = 0xFFFFFFFFu;

    void SetUp() override
    {
        GraphicsTest::SetUp();
        if (HasFatalFailure()) return;
        Graphics::Flush();
        SetPixelProjection();
        glActiveTexture(GL_TEXTURE0);
        m_white.emplace(kWhite);
        m_white->Bind();
        Graphics::Clear(kBlack, 1.0f, 0, 1);
        g_States.Flush();
        m_draws = g_DrawArraysCalls;
    }

    void SetPixelProjection()
    {
        float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        float projection[16] = {2.0f / kWindowWidth, 0, 0, 0, 0, -2.0f / kWindowHeight, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
        Graphics::SetMatrices(identity, identity, projection);
    }

    int DrawsSinceSetUp() const { return g_DrawArraysCalls - m_draws; }

    // The pixel at window x, y as bytes R, G, B, A in a word.
    static uint32_t Pixel(int x, int y)
    {
        uint32_t rgba = 0;
        glReadPixels(x, kWindowHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &rgba);
        return rgba;
    }

    // A filled rectangle of the 16-byte layout as a 4-vertex strip.
    static void Strip(void* texture, float left, float top, float right, float bottom, uint32_t colour)
    {
        auto* v = static_cast<VertexPosCol*>(Graphics::AllocVerts(PT_TRIANGLESTRIP, texture, 16, 4));
        v[0] = {left, top, 0, colour};
        v[1] = {right, top, 0, colour};
        v[2] = {left, bottom, 0, colour};
        v[3] = {right, bottom, 0, colour};
    }

    // Made once the context exists.
    std::optional<SolidTexture> m_white;
    int m_draws = 0;
};
