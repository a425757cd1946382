#include <gtest/gtest.h>

#include <cstring>

#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics_API/CommonOpenGL/RenderStateManager.h"
#include "Platform/MemoryManager.h"
#include "TextureTestSupport.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;

class TextureObject : public GraphicsTest {
protected:
    void SetUp() override
    {
        GraphicsTest::SetUp();
        for (Texture*& t : _pLastTexture) t = nullptr;
    }
    void TearDown() override
    {
        for (int state = 0; state < 5; ++state) Graphics::SetSamplerState(0, state, 0);
        g_States.SetSamplerState(0, 9, eMipEnable_Off);
        g_States.Flush();
    }
};

TEST_F(TextureObject, BindingNullBindsTheSixteenSquareWhiteTexture)
{
    Graphics::SetTexture(0, nullptr);
    int bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    ASSERT_NE(g_pBlankTexture, nullptr);
    EXPECT_EQ(uint32_t(bound), g_pBlankTexture->texture);
    EXPECT_EQ(_pLastTexture[0], g_pBlankTexture);
    EXPECT_EQ(SizeOfLevel(g_pBlankTexture, 0), (LevelSize{16, 16}));
    for (uint32_t pixel : PixelsOfLevel(g_pBlankTexture, 0)) ASSERT_EQ(pixel, kWhite);
}

TEST_F(TextureObject, AnEmptySizeGivesAnObjectWithoutPixels)
{
    Texture* t = Graphics::CreateTexture(0, 10, 3, 0, eTextureFormat_A8R8G8B8, nullptr);
    EXPECT_EQ(t->width, 0);
    EXPECT_EQ(t->height, 0);
    EXPECT_EQ(t->levels, 0);
    EXPECT_EQ(t->pixels, nullptr);
    EXPECT_EQ(t->texture, 0u);
    EXPECT_TRUE(Graphics::CopySurface(t, 0, 4, 4, nullptr, 0, eTextureFormat_A8R8G8B8));
    Graphics::FreeTexture(t);
}

TEST_F(TextureObject, CopyingASmallerImageZeroesTheRestOfTheTexture)
{
    Texture* t = Graphics::CreateTexture(16, 16, 0, 0, eTextureFormat_A8R8G8B8, nullptr);
    memset(t->pixels, 0xAB, 16 * 16 * 4);
    std::vector<uint32_t> image(10 * 10, 0x80402010u);
    ASSERT_TRUE(Graphics::CopySurface(t, 0, 10, 10, image.data(), int(image.size() * 4), eTextureFormat_A8R8G8B8));
    ASSERT_NE(t->texture, GL_NAME_NONE);
    const std::vector<uint32_t> pixels = PixelsOfLevel(t, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(pixels[size_t(y * 16 + x)], x < 10 && y < 10 ? 0x80402010u : 0u) << x << "," << y;
    Graphics::FreeTexture(t);
}

TEST_F(TextureObject, CopyRefusesAnotherFormatOrTooFewBytes)
{
    Texture* t = Graphics::CreateTexture(4, 4, 0, 0, eTextureFormat_A8R8G8B8, nullptr);
    std::vector<uint8_t> bytes(4 * 4 * 4);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(Graphics::CopySurface(t, 0, 4, 4, bytes.data(), int(bytes.size()), eTextureFormat_R8));
    EXPECT_FALSE(Graphics::CopySurface(t, 0, 4, 4, bytes.data(), int(bytes.size()) - 1, eTextureFormat_A8R8G8B8));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Graphics::CopySurface - source buffer does not match format of destination texture\n"
              "Graphics::CopySurface - source buffer does not have enough data for specified width/height\n");
    Graphics::FreeTexture(t);
}

TEST_F(TextureObject, MinificationFiltersFollowTheStageAndTheMipmaps)
{
    std::vector<uint32_t> image(8 * 8, kWhite);
    Texture* t = Graphics::CreateTextureFromData(reinterpret_cast<unsigned char*>(image.data()), 8 * 8 * 4, 8, 8,
                                                 nullptr, eTextureFormat_A8R8G8B8, 0);
    Graphics::SetSamplerState(0, 1, 2);
    Graphics::SetTexture(0, t);
    EXPECT_EQ(TexParameter(t, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    Graphics::SetSamplerState(0, 1, 1);
    EXPECT_EQ(TexParameter(t, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    Graphics::SetSamplerState(0, 2, 1);
    EXPECT_EQ(TexParameter(t, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    g_States.SetSamplerState(0, 9, eMipEnable_On);
    g_States.Flush();
    Graphics::SetSamplerState(0, 4, 1);
    g_ForceTextureSet = true;
    Graphics::SetTexture(0, t);
    g_ForceTextureSet = false;
    ASSERT_TRUE(t->flags & eTextureFlag_HasMips);
    EXPECT_EQ(TexParameter(t, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    Graphics::FreeTexture(t);
}

TEST_F(TextureObject, FreeingABoundTextureMarksItsStageForRebinding)
{
    Texture* t = Graphics::CreateTexture(4, 4, 0, 0, eTextureFormat_A8R8G8B8, nullptr);
    Graphics::SetTexture(3, t);
    ASSERT_EQ(_pLastTexture[3], t);
    g_LastTextureDirty[3] = false;
    Graphics::FreeTexture(t);
    EXPECT_EQ(_pLastTexture[3], nullptr);
    EXPECT_TRUE(g_LastTextureDirty[3]);
    EXPECT_EQ(g_States.GetTexture(3), nullptr);
}

TEST_F(TextureObject, RenderTargetsKeepTheirObjectsUnlessFlushIsForced)
{
    Texture* t = Graphics::CreateTexture(8, 8, 0, eCreateFlag_RenderTarget, eTextureFormat_A8R8G8B8, nullptr);
    ASSERT_NE(t->framebuffer, GL_NAME_NONE);
    EXPECT_EQ(t->pixels, nullptr);
    EXPECT_EQ(SizeOfLevel(t, 0), (LevelSize{8, 8}));
    Graphics::FlushTexture(t);
    EXPECT_NE(t->texture, GL_NAME_NONE);
    g_bForceSurfaceFlush = true;
    Graphics::FlushTexture(t);
    g_bForceSurfaceFlush = false;
    EXPECT_EQ(t->texture, GL_NAME_NONE);
    EXPECT_EQ(t->framebuffer, GL_NAME_NONE);
    Graphics::SetTexture(0, t);
    EXPECT_NE(t->framebuffer, GL_NAME_NONE);
    EXPECT_EQ(SizeOfLevel(t, 0), (LevelSize{8, 8}));
    Graphics::FreeTexture(t);
}

}  // namespace
