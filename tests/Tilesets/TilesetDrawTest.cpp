#include <gtest/gtest.h>

#include <memory>

#include "../Renderer/RendererTestContext.h"
#include "Files/Background/Background_Class.h"
#include "Files/Graphics/Graphics_Bitmap32.h"
#include "Files/Graphics/Graphics_Device.h"
#include "Files/Graphics/Graphics_Primitive.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics_API/CommonOpenGL/TexturesM.h"
#include "Files/Platform/TBitmap.h"

namespace {

constexpr uint32_t kEngineRed = 0x0000FF;
constexpr uint32_t kEngineGreen = 0x00FF00;
constexpr uint32_t kWhiteTint = 0xFFFFFF;

class TilesetDraw : public RendererTest {
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        if (HasFatalFailure()) return;
        GR_Texture_Init();
        ZubKez_draw_set_alpha(1.0f);
        g_GLCoordFixScaleY = 0.0f;
    }
    void TearDown() override
    {
        Graphics::Flush();
        m_tileset.Clear();
        GR_Texture_End();
    }

    // 4 x 2 tiles of 2 x 2 pixels: red on the left, green on the right.
    void MakeTileset()
    {
        m_tileset.bitmap = new CBitmap32(8, 2, kEngineRed);
        CBitmap32 green(4, 2, kEngineGreen);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                m_tileset.bitmap->GetData().pixels[y * 8 + 4 + x] = green.GetData().pixels[y * 4 + x];
        m_tileset.InitTexture();
        m_tileset.InitLocalTPE();
    }

    // The batcher leaves binding to the caller here: stage 0 gets the texture.
    static void Bind(int id)
    {
        Texture* t = GR_Texture_Get_NoLoad(id)->gpuTexture;
        _CreateTextureIfInvalid(t);
        glBindTexture(GL_TEXTURE_2D, t->texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glViewport(0, 0, kWindowWidth, kWindowHeight);
        glScissor(0, 0, kWindowWidth, kWindowHeight);
    }

    CTileset m_tileset;
};

TEST_F(TilesetDraw, ATileOfARunTimeTilesetIsDrawnFromItsLocalEntry)
{
    MakeTileset();
    ASSERT_GE(m_tileset.texture, 0);
    ASSERT_TRUE(m_tileset.localEntry);
    EXPECT_EQ(m_tileset.texturePageEntry->texture, m_tileset.texture);
    EXPECT_EQ(m_tileset.texturePageEntry->original_width, 8);

    Bind(m_tileset.texture);
    m_tileset.DrawGeneral(4, 0, 2, 2, 20, 10, 4, 4, 0, kWhiteTint, kWhiteTint, kWhiteTint, kWhiteTint, 1.0f);
    m_tileset.DrawGeneral(0, 0, 2, 2, 40, 10, 4, 4, 0, kWhiteTint, kWhiteTint, kWhiteTint, kWhiteTint, 1.0f);
    Graphics::Flush();
    EXPECT_EQ(Pixel(20, 10), kGreen);
    EXPECT_EQ(Pixel(27, 17), kGreen);
    EXPECT_EQ(Pixel(28, 10), kBlack);
    EXPECT_EQ(Pixel(40, 10), kRed);
    EXPECT_EQ(Pixel(47, 17), kRed);
}

TEST_F(TilesetDraw, AnAngleInDegreesTurnsTheTile)
{
    MakeTileset();
    Bind(m_tileset.texture);
    m_tileset.DrawGeneral(4, 0, 2, 2, 100, 100, 8, 8, 90, kWhiteTint, kWhiteTint, kWhiteTint, kWhiteTint, 1.0f);
    Graphics::Flush();
    EXPECT_EQ(Pixel(104, 96), kGreen) << "a quarter turn counter-clockwise puts the tile above";
    EXPECT_EQ(Pixel(104, 104), kBlack);
}

TEST_F(TilesetDraw, ACopyOwnsItsBitmapAndTexture)
{
    MakeTileset();
    CTileset copy;
    copy.Assign(&m_tileset);
    ASSERT_NE(copy.bitmap, m_tileset.bitmap);
    EXPECT_NE(copy.texture, m_tileset.texture);
    EXPECT_TRUE(copy.localEntry);
    Bind(copy.texture);
    copy.DrawGeneral(0, 0, 2, 2, 60, 10, 1, 1, 0, kWhiteTint, kWhiteTint, kWhiteTint, kWhiteTint, 1.0f);
    Graphics::Flush();
    EXPECT_EQ(Pixel(60, 10), kRed);
}

TEST_F(TilesetDraw, TexturesFromBitmapsHoldRgbaBytes)
{
    EXPECT_EQ(GR_Texture_Create_Direct(nullptr), -1);
    EXPECT_EQ(GR_Texture_Create_Bitmap(nullptr, false, false), -1);
    CBitmap32 red(2, 1, kEngineRed);
    std::unique_ptr<IBitmap> image(red.CreateBitmap32());
    const int id = GR_Texture_Create_Bitmap(image.get(), true, false);
    ASSERT_GE(id, 0);
    const auto* pixels = reinterpret_cast<const uint32_t*>(GR_Texture_Get(id)->pixels);
    EXPECT_EQ(pixels[0], kRed & 0x00FFFFFFu) << "the background colour keyed out";

    CBitmap32 green(2, 1, kEngineGreen);
    TDWordArray words = green.GetData();
    ASSERT_TRUE(GR_Texture_Fill(id, &words, eTextureFormat_A8R8G8B8));
    EXPECT_EQ(pixels[1], green.GetData().pixels[1]) << "filled as given";
    EXPECT_FALSE(GR_Texture_Fill(id + 100, &words, eTextureFormat_A8R8G8B8));
    GR_Texture_Free(id);
}

}  // namespace
