// Real text drawn on llvmpipe with a FreeType font.
#include <gtest/gtest.h>

#include "../Renderer/RendererTestContext.h"
#include "Files/Font/Font_Class.h"
#include "Files/Font/Font_Draw.h"
#include "Files/Font/Font_Main.h"
#include "Files/Graphics/Graphics_Primitive.h"
#include "Files/Graphics/Graphics_Text.h"
#include "Files/IO/LoadSave.h"
#include "Files/Option/Option_Main.h"
#include "Files/Run/Run_Main.h"

namespace {

constexpr const char* kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

TEST(FontAlphaByteTest, ClampsToByte)
{
    const float cases[][2] = {{1.5f, 255}, {-0.2f, 0}, {0.5f, 127}, {1.0f, 255}, {0.0f, 0}};
    for (const auto& c : cases) EXPECT_EQ(Font_AlphaByte(c[0]), uint32_t(c[1])) << c[0];
}

class TextDrawTest : public RendererTest {
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        if (HasFatalFailure()) return;
        g_CoordFixScaleX = g_CoordFixScaleY = 0.0f;
        g_GLCoordFixScaleY = 0.0f;
        if (!RectangleShows()) GTEST_SKIP() << "drawn pixels are not readable here";
        option_disablesandbox = true;
        Font_Init();
        Font_Draw_Install();
        GR_Text_ResetToDefault();
        font = Font_Add(kSans, 24, false, false, 32, 127);
        ASSERT_GE(font, 0);
        GR_Text_Set_Font(font);
    }
    void TearDown() override
    {
        Graphics::Flush();
        g_CoordFixScaleX = g_CoordFixScaleY = 1.0f;
        g_GLCoordFixScaleY = 1.0f;
        GR_Text_ResetToDefault();
        Font_Init();
        option_disablesandbox = false;
    }

    static bool RectangleShows()
    {
        ZubKez_draw_set_colour(0xFFFFFF);
        ZubKez_draw_rectangle(0, 0, 4, 4, false);
        Graphics::Flush();
        const bool shows = (Pixel(1, 1) & 0xFFFFFF) != 0;
        Graphics::Clear(kBlack, 1.0f, 0, 1);
        return shows;
    }

    // Lit pixels inside the box and outside it (grown by a pixel).
    static void CountInk(int left, int top, int right, int bottom, int& inside, int& outside)
    {
        inside = outside = 0;
        for (int y = top - 30; y < bottom + 30; ++y)
            for (int x = left - 30; x < right + 30; ++x) {
                if ((Pixel(x, y) & 0xFFFFFF) == 0) continue;
                const bool in = x >= left - 1 && x <= right + 1 && y >= top - 1 && y <= bottom + 1;
                (in ? inside : outside)++;
            }
    }

    int font = -1;
};

TEST_F(TextDrawTest, GlyphsLandInsideTheirBox)
{
    GR_Text_Draw(100, 100, "HIH", -1, -1);
    Graphics::Flush();
    const int width = GR_Text_Width("HIH", -1, -1, 0.0f);
    const int height = GR_Text_Height("HIH", -1, -1);
    ASSERT_GT(width, 20);
    int inside = 0, outside = 0;
    CountInk(100, 100, 100 + width, 100 + height, inside, outside);
    EXPECT_GT(inside, 50);
    EXPECT_EQ(outside, 0);
}

TEST_F(TextDrawTest, RightBottomAlignmentPutsTextBeforeThePoint)
{
    GR_Text_Set_HAlign(2);
    GR_Text_Set_VAlign(2);
    GR_Text_Draw(300, 300, "HIH", -1, -1);
    Graphics::Flush();
    const int width = GR_Text_Width("HIH", -1, -1, 0.0f);
    const int height = GR_Text_Height("HIH", -1, -1);
    int inside = 0, outside = 0;
    CountInk(300 - width, 300 - height, 300, 300, inside, outside);
    EXPECT_GT(inside, 50);
    EXPECT_EQ(outside, 0);
}

}  // namespace
