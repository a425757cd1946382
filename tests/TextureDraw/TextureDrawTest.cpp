#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "../Renderer/RendererTestContext.h"
#include "Files/Graphics/Graphics_Device.h"
#include "Files/Graphics/Graphics_Primitive.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Graphics_TextureDraw.h"
#include "Files/Graphics_API/CommonOpenGL/TexturesM.h"

namespace {

struct Vertex24 {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

constexpr uint32_t kBlue = 0xFFFF0000u;

class TextureDrawTest : public RendererTest {
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        if (HasFatalFailure()) return;
        GR_Texture_Init();
        ZubKez_draw_set_alpha(1.0f);
        // A 16 x 16 page: red everywhere, blue in the quarter x >= 8, y >= 8.
        std::vector<uint32_t> pixels(16 * 16, kRed);
        for (int y = 8; y < 16; ++y)
            for (int x = 8; x < 16; ++x) pixels[size_t(y) * 16 + size_t(x)] = kBlue;
        m_page = GR_Texture_Create_And_Fill(16, 16, reinterpret_cast<const uint8_t*>(pixels.data()), 16 * 16 * 4,
                                            eTextureFormat_A8R8G8B8, 0);
        ASSERT_GE(m_page, 0);
    }

    void TearDown() override
    {
        Graphics::Flush();
        GR_Texture_End();
        g_MarkVerts = false;
    }

    // The test binds textures itself: uploads the page and binds it, sampled
    // by nearest texel, over the whole window.
    void BindPage() const
    {
        Texture* t = GR_Texture_Get_NoLoad(m_page)->gpuTexture;
        _CreateTextureIfInvalid(t);
        glBindTexture(GL_TEXTURE_2D, t->texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glViewport(0, 0, kWindowWidth, kWindowHeight);
        glScissor(0, 0, kWindowWidth, kWindowHeight);
    }

    const Vertex24* Batch() const { return reinterpret_cast<const Vertex24*>(SrcVerts); }

    ZubTPageEntry Entry() const
    {
        ZubTPageEntry e{};
        e.x = 4, e.y = 4, e.w = 10, e.h = 12;
        e.x_offset = 2, e.y_offset = 3, e.crop_width = 10, e.crop_height = 12;
        e.original_width = 16, e.original_height = 20;
        e.texture = int16_t(m_page);
        return e;
    }

    int m_page = -1;
};

TEST_F(TextureDrawTest, PageEntryIsPlacedByItsTrimOffsets)
{
    ZubTPageEntry e = Entry();
    ASSERT_TRUE(GR_Texture_Draw_Simple(&e, 100, 50));
    ASSERT_EQ(g_CurrentVertexCount, 6);
    const Vertex24* v = Batch();
    EXPECT_FLOAT_EQ(v[0].x, 102);
    EXPECT_FLOAT_EQ(v[0].y, 53);
    EXPECT_FLOAT_EQ(v[2].x, 112);
    EXPECT_FLOAT_EQ(v[2].y, 65);
    EXPECT_FLOAT_EQ(v[0].u, 4.0f / 16);
    EXPECT_FLOAT_EQ(v[2].v, 16.0f / 16);
    EXPECT_EQ(v[0].colour, 0xFFFFFFFFu);

    Graphics::Flush();
    g_GLCoordFixScaleY = 0.0f;
    BindPage();
    ZubTPageEntry e2 = Entry();
    GR_Texture_Draw_Simple(&e2, 100, 50);
    Graphics::Flush();
    EXPECT_EQ(Pixel(102, 53), kRed) << "texel (4, 4)";
    EXPECT_EQ(Pixel(111, 64), kBlue) << "texel (13, 15)";
    EXPECT_EQ(Pixel(101, 53), kBlack);
    EXPECT_EQ(Pixel(112, 60), kBlack);
    EXPECT_EQ(Pixel(105, 65), kBlack);
}

TEST_F(TextureDrawTest, ZeroCropIsRepairedToOne)
{
    ZubTPageEntry e = Entry();
    e.crop_width = 0;
    GR_Texture_Draw(&e, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    EXPECT_EQ(e.crop_width, 1);
    EXPECT_FLOAT_EQ(Batch()[1].x - Batch()[0].x, 1.0f);
}

TEST_F(TextureDrawTest, RotationTurnsCounterClockwiseAboveTheThreshold)
{
    const int id = GR_Texture_Create_Empty(10, 10, false, false, eTextureFormat_A8R8G8B8);
    const struct {
        float angle;
        float corners[4][2];
    } cases[] = {
        {0.0005f, {{30, 40}, {40, 40}, {40, 50}, {30, 50}}},
        {std::numbers::pi_v<float> / 2, {{30, 40}, {30, 30}, {40, 30}, {40, 40}}},
    };
    for (const auto& c : cases) {
        Graphics::Flush();
        ASSERT_TRUE(GR_Texture_Draw(id, 0, 0, 30, 40, 1, 1, c.angle, 0xFFFFFF, 1));
        const Vertex24* v = Batch();
        const int vertexOfCorner[4] = {0, 1, 2, 4};
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(v[vertexOfCorner[k]].x, c.corners[k][0], 1e-4) << c.angle << " corner " << k;
            EXPECT_NEAR(v[vertexOfCorner[k]].y, c.corners[k][1], 1e-4) << c.angle << " corner " << k;
        }
    }
}

TEST_F(TextureDrawTest, StretchedAlphaIsTruncatedAndClamped)
{
    const struct {
        float alpha;
        uint32_t byte;
    } cases[] = {{1.5f, 255}, {-1.0f, 0}, {0.5f, 127}};
    g_MarkVerts = true;
    for (const auto& c : cases) {
        Graphics::Flush();
        ASSERT_TRUE(GR_Texture_Draw_Stretched(m_page, 0, 0, 32, 8, 0x123456, c.alpha));
        for (int i = 0; i < 6; ++i) EXPECT_EQ(Batch()[i].colour, c.byte << 24 | 0x123456u) << c.alpha;
    }
    EXPECT_FLOAT_EQ(Batch()[2].x, 32.0f);

    Graphics::Flush();
    g_MarkVerts = false;
    g_GLCoordFixScaleY = 0.0f;
    BindPage();
    GR_Texture_Draw_Stretched(m_page, 10, 10, 32, 32, 0xFFFFFF, 1.0f);
    Graphics::Flush();
    EXPECT_EQ(Pixel(10, 10), kRed);
    EXPECT_EQ(Pixel(41, 41), kBlue) << "each texel covers 2 x 2 pixels";
    EXPECT_EQ(Pixel(42, 41), kBlack);
}

TEST_F(TextureDrawTest, UnreadyIdDrawsNothing)
{
    const int placeholder = GR_Texture_Create(nullptr, 0, false, false);
    EXPECT_FALSE(GR_Texture_Draw_Simple(placeholder, 0, 0));
    EXPECT_FALSE(GR_Texture_Draw_Stretched(-1, 0, 0, 1, 1, 0, 1));
    EXPECT_FALSE(GR_Texture_Draw_Simple(static_cast<ZubTPageEntry*>(nullptr), 0, 0));
    EXPECT_EQ(g_CurrentVertexCount, 0);
}

TEST_F(TextureDrawTest, PartOfAnEntryIsClippedToTheKeptRectangle)
{
    ZubTPageEntry e = Entry();
    // Left edge inside the trimmed border: starts at the first kept column,
    // shifted right by the 2 trimmed pixels.
    ASSERT_TRUE(GR_Texture_Draw_Part(&e, 0, 3, 6, 4, 50, 60, 1, 1, 0, 0xFFFFFF, 1));
    ASSERT_EQ(g_CurrentVertexCount, 6);
    const Vertex24* v = Batch();
    EXPECT_FLOAT_EQ(v[0].x, 52);
    EXPECT_FLOAT_EQ(v[0].y, 60);
    EXPECT_FLOAT_EQ(v[2].x, 56);
    EXPECT_FLOAT_EQ(v[0].u, 4.0f / 16);
    EXPECT_FLOAT_EQ(v[2].u, 8.0f / 16);

    Graphics::Flush();
    EXPECT_TRUE(GR_Texture_Draw_Part(&e, 0, 0, 2, 20, 50, 60, 1, 1, 0, 0xFFFFFF, 1)) << "wholly in the border";
    EXPECT_EQ(g_CurrentVertexCount, 0);
}

TEST_F(TextureDrawTest, PartColourCornersAndMarks)
{
    g_MarkVerts = true;
    ASSERT_TRUE(GR_Texture_Draw_Part_Color(m_page, 0, 0, 4, 4, 0, 0, 1, 1, 0, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF,
                                           0.5f));
    const Vertex24* v = Batch();
    EXPECT_EQ(v[0].colour, 0x7F0000FEu);
    EXPECT_EQ(v[1].colour, 0x7F00FF01u);
    EXPECT_EQ(v[2].colour, 0x7FFF0000u | 0x10000u);
    EXPECT_EQ(v[4].colour, 0x7FFFFFFFu);

    Graphics::Flush();
    ZubTPageEntry e = Entry();
    ASSERT_TRUE(GR_Texture_Draw_Part_Color(&e, 2, 3, 4, 4, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0.5f));
    EXPECT_EQ(Batch()[1].colour >> 24, 128u) << "entries round the alpha";
}

TEST_F(TextureDrawTest, TiledIdCoversTheRegionFromTheGrid)
{
    const int id = GR_Texture_Create_Empty(2, 2, false, false, eTextureFormat_A8R8G8B8);
    EXPECT_FALSE(GR_Texture_Draw_Tiled(id, 0, 0, 0, 0, 0.4f, 1, true, true, 0, 0, 10, 10, 0xFFFFFF, 1));

    ASSERT_TRUE(GR_Texture_Draw_Tiled(m_page, 0, 0, 5, 3, 1, 1, true, true, 0, 0, 40, 20, 0xFFFFFF, 1));
    Graphics::Flush();
    // Columns at -11, 5, 21, 37; rows at -13, 3, 19: one fan each.
    EXPECT_EQ(DrawsSinceSetUp(), 12);
    EXPECT_EQ(g_LastDrawArraysCount, 4);
}

TEST_F(TextureDrawTest, TiledEntryFillsTheRoomExtents)
{
    const tagZubRECT saved = g_roomExtents;
    g_roomExtents = {0, 0, 64, 40};
    ZubTPageEntry e = Entry();
    ASSERT_TRUE(GR_Texture_Draw_Tiled(&e, 0, 0, 5, 7, 1, 1, true, true, 0, 0, 0, 0, 0xFFFFFF, 1));
    g_roomExtents = saved;
    // spanX = (79 / 16 + 2) * 16 gives 6 columns; spanY = (59 / 20 + 2) * 20 gives 4 rows.
    ASSERT_EQ(g_CurrentVertexCount, 6 * 4 * 6);
    const Vertex24* v = Batch();
    EXPECT_FLOAT_EQ(v[0].x, 5 - 16 + 2);
    EXPECT_FLOAT_EQ(v[0].y, 7 - 20 + 3);
    EXPECT_FLOAT_EQ(v[6].x, 5 + 2);
    EXPECT_FLOAT_EQ(v[5].x, v[0].x) << "TL, TR, BR, TL, BR, BL";
    EXPECT_FLOAT_EQ(v[5].y, v[0].y + 12);

    Graphics::Flush();
    EXPECT_TRUE(GR_Texture_Draw_Tiled(&e, 0, 0, 5, 7, 0.00001f, 1, true, true, 0, 0, 0, 0, 0xFFFFFF, 1));
    EXPECT_EQ(g_CurrentVertexCount, 0);
    EXPECT_TRUE(GR_Texture_Draw_Tiled(&e, 0, 0, 5, 7, 1, 1, false, false, 0, 0, 0, 0, 0xFFFFFF, 1));
    EXPECT_EQ(g_CurrentVertexCount, 6) << "untiled draws one copy";
}

}  // namespace
