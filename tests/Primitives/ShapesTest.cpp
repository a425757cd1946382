#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../Renderer/RendererTestContext.h"
#include "Files/Code/Code_Error.h"
#include "Files/Graphics/Graphics_Primitive.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Function/Function_Colour.h"
#include "Files/Option/Option_Main.h"
#include "Files/Path/Path_Class.h"

namespace {

struct Vertex24 {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

class ShapesTest : public RendererTest {
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        g_CoordFixScaleX = g_CoordFixScaleY = 0.0f;
        g_GLCoordFixScaleY = -1.0f;
        GR_Draw_Circle_Precision(24);
        ZubKez_draw_set_alpha(1.0f);
        ZubKez_draw_set_colour(0x0000FF);
    }

    void TearDown() override
    {
        Graphics::Flush();
        g_CoordFixScaleX = g_CoordFixScaleY = 1.0f;
        g_GLCoordFixScaleY = 1.0f;
    }

    // Vertices written into the open batch since the last flush.
    template <typename V>
    const V* Batch() const
    {
        return reinterpret_cast<const V*>(SrcVerts);
    }

    struct Extent {
        float left, top, right, bottom;
    };

    template <typename V = Vertex24>
    Extent BatchExtent() const
    {
        const auto* v = Batch<V>();
        Extent e{v[0].x, v[0].y, v[0].x, v[0].y};
        for (int i = 1; i < g_CurrentVertexCount; ++i)
            e = {std::min(e.left, v[i].x), std::min(e.top, v[i].y), std::max(e.right, v[i].x),
                 std::max(e.bottom, v[i].y)};
        return e;
    }
};

TEST_F(ShapesTest, CircleVertexCounts)
{
    GR_Draw_Circle(100, 100, 20, false);
    EXPECT_EQ(g_CurrentVertexCount, 72);
    Graphics::Flush();
    GR_Draw_Circle(100, 100, 20, true);
    EXPECT_EQ(g_CurrentVertexCount, 25);
    const auto* v = Batch<VertexPosCol>();
    EXPECT_FLOAT_EQ(v[0].x, 120.0f) << "the rim starts at the rightmost point";
    EXPECT_FLOAT_EQ(v[24].x, v[0].x);
    EXPECT_FLOAT_EQ(v[6].y, 120.0f) << "and turns toward increasing y";
}

TEST_F(ShapesTest, RoundRectRadiiAreLimitedToTheBox)
{
    GR_Draw_RoundRect(10, 10, 30, 20, 100, 100, true);
    EXPECT_EQ(g_CurrentVertexCount, 29);
    const Extent e = BatchExtent();
    EXPECT_NEAR(e.left, 10.0f, 1e-4);
    EXPECT_NEAR(e.right, 30.0f, 1e-4);
    Graphics::Flush();
    GR_Draw_RoundRect(10, 10, 30, 20, 100, 100, false);
    EXPECT_EQ(g_CurrentVertexCount, 84);
}

TEST_F(ShapesTest, RectangleCoordinateFixes)
{
    const struct {
        float fix, glFix;
        Extent expected;
    } cases[] = {
        {0.0f, -1.0f, {10, 9.99f, 20, 19.99f}},  // window
        {0.0f, 0.0f, {10, 10, 20, 20}},          // surface
        {1.0f, 0.0f, {10, 10, 21.01f, 21.01f}},  // legacy: whole right and bottom edges move
    };
    for (const auto& c : cases) {
        Graphics::Flush();
        g_CoordFixScaleX = g_CoordFixScaleY = c.fix;
        g_GLCoordFixScaleY = c.glFix;
        ZubKez_draw_rectangle(10, 10, 20, 20, false);
        ASSERT_EQ(g_CurrentVertexCount, 6);
        const Extent e = BatchExtent();
        EXPECT_FLOAT_EQ(e.left, c.expected.left) << c.fix << " " << c.glFix;
        EXPECT_FLOAT_EQ(e.top, c.expected.top) << c.fix << " " << c.glFix;
        EXPECT_FLOAT_EQ(e.right, c.expected.right) << c.fix << " " << c.glFix;
        EXPECT_FLOAT_EQ(e.bottom, c.expected.bottom) << c.fix << " " << c.glFix;
    }
}

TEST_F(ShapesTest, OutlineRectangleAddsItsCornersAsPoints)
{
    ZubKez_draw_rectangle(10, 10, 20, 20, true);
    Graphics::Flush();
    EXPECT_EQ(g_LastDrawArraysCount, 4);
    EXPECT_EQ(DrawsSinceSetUp(), 2) << "a line strip of 5, then the 4 corner points";
}

TEST_F(ShapesTest, ZeroLengthWideLineAndArrowDrawNothing)
{
    GR_Draw_Line_Width(5, 5, 5, 5, 3);
    GR_Draw_Arrow(5, 5, 5, 5, 10);
    EXPECT_EQ(g_CurrentVertexCount, 0);
    GR_Draw_Line_Width(0, 0, 10, 0, 4);
    EXPECT_EQ(g_CurrentVertexCount, 6);
    const Extent e = BatchExtent<VertexPosCol>();
    EXPECT_FLOAT_EQ(e.top, -2.01f);
    EXPECT_FLOAT_EQ(e.bottom, 1.99f);
}

TEST_F(ShapesTest, HealthbarColourIsBlendedFromMidToMax)
{
    ZubKez_draw_set_alpha(1.0f);
    GR_Draw_Healthbar(0, 0, 100, 10, 75, 0, 0x0000FF, 0x808080, 0x00FF00, 0, false, false);
    ASSERT_EQ(g_CurrentVertexCount, 6);
    EXPECT_EQ(Batch<Vertex24>()[0].colour, 0xFF40C040u);
    EXPECT_FLOAT_EQ(BatchExtent().right, 75.0f);
    Graphics::Flush();
    GR_Draw_Healthbar(0, 0, 100, 10, 0, 0, 0x0000FF, 0x808080, 0x00FF00, 0, true, true);
    Graphics::Flush();
    EXPECT_EQ(DrawsSinceSetUp(), 1 + 2 + 1) << "only the back and its border";
}

TEST_F(ShapesTest, PrimitiveHoldsAtMost1001Vertices)
{
    GR_Draw_Primitive_Begin(PT_POINTLIST, -1);
    for (int i = 0; i < 1005; ++i) GR_Draw_Vertex(float(i % 600), 5);
    GR_Draw_Primitive_End();
    EXPECT_EQ(g_CurrentVertexCount, 1001);
    Graphics::Flush();

    GR_Draw_Primitive_Begin(PT_TRIANGLELIST, -1);
    for (int i = 0; i < 5; ++i) GR_Draw_Vertex_Color(float(i), 0, 0x00FF00, 0.5f);
    GR_Draw_Primitive_End();
    EXPECT_EQ(g_CurrentVertexCount, 5) << "all vertices go with a partial triangle";
    EXPECT_EQ(Batch<Vertex24>()[4].colour, 0x7F00FF00u);
    Graphics::Flush();

    GR_Draw_Primitive_Begin(PT_TRIANGLELIST, -1);
    GR_Draw_Vertex(0, 0);
    GR_Draw_Vertex(1, 1);
    GR_Draw_Primitive_End();
    EXPECT_EQ(g_CurrentVertexCount, 0) << "no whole triangle";
}

TEST_F(ShapesTest, IllegalTextureIsAScriptError)
{
    for (const int64_t texture : {int64_t(-2), int64_t(16000), int64_t(0x7FFF0000)}) {
        try {
            GR_Draw_Primitive_Begin(PT_TRIANGLELIST, texture);
            ADD_FAILURE() << texture;
        } catch (const ZubErrorException& error) {
            EXPECT_STREQ(error.what(), "Illegal texture supplied.");
        }
    }
    EXPECT_NO_THROW(GR_Draw_Primitive_Begin(PT_TRIANGLELIST, -1));
}

TEST_F(ShapesTest, PageEntryMapsTextureCoordinatesIntoItsPage)
{
    const uint32_t pixels[16] = {};
    const int page = GR_Texture_Create_And_Fill(4, 4, reinterpret_cast<const uint8_t*>(pixels), 64,
                                                eTextureFormat_A8R8G8B8, 0);
    ASSERT_GE(page, 0);
    EXPECT_NO_THROW(GR_Draw_Primitive_Begin(PT_TRIANGLELIST, page));
    EXPECT_EQ(g_PrimTexture, page);

    ZubTPageEntry entry{};
    entry.x = 2, entry.y = 1, entry.crop_width = 2, entry.crop_height = 2, entry.texture = int16_t(page);
    TPageEntry_Register(&entry);
    GR_Draw_Primitive_Begin(PT_TRIANGLELIST, int64_t(reinterpret_cast<intptr_t>(&entry)));
    GR_Draw_Vertex_Texture(0, 0, 1, 0.5f);
    const RTexture* slot = GR_Texture_Get_NoLoad(page);
    EXPECT_FLOAT_EQ(prim_v[0].u, 4.0f / float(slot->textureWidth));
    EXPECT_FLOAT_EQ(prim_v[0].v, 2.0f / float(slot->textureHeight));
    TPageEntry_Unregister(&entry);
    GR_Texture_Free(page);
}

TEST_F(ShapesTest, DrawnPixels)
{
    g_GLCoordFixScaleY = 0.0f;
    ZubKez_draw_set_colour(0x00FF00);
    ZubKez_draw_rectangle(20, 30, 60, 50, false);
    ZubKez_draw_set_colour(0x0000FF);
    GR_Draw_Circle(200, 200, 30, false);
    Graphics::Flush();
    EXPECT_EQ(Pixel(20, 30), kGreen);
    EXPECT_EQ(Pixel(59, 49), kGreen);
    EXPECT_EQ(Pixel(19, 40), kBlack);
    EXPECT_EQ(Pixel(61, 40), kBlack);
    EXPECT_EQ(Pixel(40, 51), kBlack);
    EXPECT_EQ(Pixel(200, 200), kRed);
    EXPECT_EQ(Pixel(200, 226), kRed);
    EXPECT_EQ(Pixel(200, 232), kBlack);
}

TEST_F(ShapesTest, PathIsAStripOfOneSegmentPerFourUnits)
{
    const int index = Path_Add();
    CPath* path = Path_Data(index);
    path->AddPoint(2, 5, 100);
    path->AddPoint(12, 5, 100);
    const struct {
        bool closed;
        bool absolute;
        int vertices;
        float firstX, secondX;
    } cases[] = {
        {false, true, 2, 2, 7},        // 10 * 0.25 = 2.5 rounds to 2; the last vertex stops short
        {false, false, 2, 100, 105},   // moved so that it starts at x
        {true, true, 6, 2, 2 + 20.0f / 6},  // there and back: 20 long, 5 segments and the closing vertex
    };
    for (const auto& c : cases) {
        path->SetClosed(c.closed);
        Graphics::Flush();
        path->Draw(c.absolute ? 0.0f : 100.0f, c.absolute ? 0.0f : 50.0f, c.absolute);
        ASSERT_EQ(g_CurrentVertexCount, c.vertices);
        const auto* v = Batch<VertexPosCol>();
        EXPECT_FLOAT_EQ(v[0].x, c.firstX);
        EXPECT_FLOAT_EQ(v[1].x, c.secondX);
        EXPECT_FLOAT_EQ(v[0].y, c.absolute ? 5.0f : 50.0f);
        EXPECT_EQ(v[0].colour, Draw_Color);
    }
    Graphics::Flush();

    const int shortPath = Path_Add();
    Path_Data(shortPath)->AddPoint(0, 0, 100);
    Path_Data(shortPath)->AddPoint(2, 0, 100);
    Path_Data(shortPath)->SetClosed(false);
    Path_Data(shortPath)->Draw(0, 0, true);
    EXPECT_EQ(g_CurrentVertexCount, 0);
    Path_Delete(index);
    Path_Delete(shortPath);
}

TEST_F(ShapesTest, GetPixelReadsTheTargetWithAndWithoutAlpha)
{
    Graphics::Clear(0xFFFFFFFFu, 1.0f, 0, 1);
    RValue args[2] = {};
    args[0].kind = args[1].kind = VALUE_REAL;
    args[0].val = 3;
    args[1].val = 4;
    RValue result{};
    F_DrawGetPixelExt(result, nullptr, nullptr, 2, args);
    EXPECT_EQ(result.val, 4294967295.0);
    F_DrawGetPixel(result, nullptr, nullptr, 2, args);
    EXPECT_EQ(result.val, 16777215.0);
}

}  // namespace
