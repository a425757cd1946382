// Fonts rasterised by FreeType into the least-recently-used glyph cache.
#include <gtest/gtest.h>

#include <string>

#include "../Renderer/RendererTestContext.h"
#include "Files/Font/Font_Class.h"
#include "Files/Font/Font_Main.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/IO/LoadSave.h"
#include "Files/Run/Run_Main.h"

namespace {

constexpr const char* kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class FreeTypeFontTest : public RendererTest {
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        option_disablesandbox = true;
        Font_Init();
    }
    void TearDown() override
    {
        Font_Init();
        option_disablesandbox = false;
        g_nFontTextureSize = 1024;
        g_GlyphCacheFrame = 0;
    }

    // True when the glyph's cell holds some coverage.
    static bool CellHasInk(const CFontHox& font, const ZubGlyph2* glyph)
    {
        const Texture* texture = font.glyphCache.textureRecord->gpuTexture;
        for (int y = glyph->y; y < glyph->y + glyph->h; ++y)
            for (int x = glyph->x; x < glyph->x + glyph->w; ++x)
                if (texture->pixels[(size_t(y) * size_t(texture->width) + size_t(x)) * 4 + 3] != 0) return true;
        return false;
    }
};

TEST(GlyphCacheSizeTest, PageIsHalvedWhileItHoldsMoreThanFourCellsPerCharacter)
{
    EXPECT_EQ(GlyphCache_TextureSize(1024, 20 * 20, 100), 256);
    EXPECT_EQ(GlyphCache_TextureSize(1024, 20 * 20, 700), 1024);
}

TEST_F(FreeTypeFontTest, MissingFileFailsAndLeavesTheTable)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(Font_Add("no_such_font.ttf", 12, false, false, 32, 127), -1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("FreeType :: unable to find font file no_such_font.ttf\n"), std::string::npos);
    EXPECT_EQ(Font_Number(), 0);
}

TEST_F(FreeTypeFontTest, GlyphsBecomeResidentWhenDrawn)
{
    const int index = Font_Add(kSans, 12, false, false, 32, 127);
    ASSERT_EQ(index, 0);
    CFontHox& font = *Font_Data(index);
    EXPECT_TRUE(font.IsUsingFreetype());
    EXPECT_GT(font.GetLast(), 0x2000);
    EXPECT_GT(font.lineHeight, 12);
    const ZubGlyph2* measured = font.GetGlyph('A', false);
    EXPECT_EQ(measured->x, -1);
    const ZubGlyph2* drawn = font.GetGlyph('A', true);
    ASSERT_NE(drawn->x, -1);
    EXPECT_TRUE(CellHasInk(font, drawn));
    const ZubGlyph2* space = font.GetGlyph(' ', true);
    EXPECT_EQ(space->w, 0);
    EXPECT_EQ(space->x, -1);

    font.EnableSDFRendering(true);
    EXPECT_EQ(drawn->x, -1);
    EXPECT_TRUE(font.IsSDFRenderingEnabled());
    EXPECT_NE(font.GetGlyph('A', true)->x, -1);
}

TEST_F(FreeTypeFontTest, ReusingACellOfTheSameFrameFlushesFirst)
{
    g_nFontTextureSize = 64;
    const int index = Font_Add(kSans, 12, false, false, 32, 127);
    ASSERT_EQ(index, 0);
    CFontHox& font = *Font_Data(index);
    Texture* texture = font.glyphCache.textureRecord->gpuTexture;
    const std::string text = "ABCDEFGHIJKL";
    int flushes = 0;
    auto drawAll = [&] {
        for (char c : text) {
            const int before = g_DrawArraysCalls;
            const ZubGlyph2* glyph = font.GetGlyph(c, true);
            flushes += g_DrawArraysCalls - before;
            ASSERT_NE(glyph->x, -1) << c;
            EXPECT_TRUE(CellHasInk(font, glyph)) << c;
            Strip(texture, glyph->x, glyph->y, glyph->x + glyph->w, glyph->y + glyph->h, kWhite);
        }
    };
    g_GlyphCacheFrame = 1;
    drawAll();  // cells reach their final size
    Graphics::Flush();
    const int slots = font.glyphCache.slotCount;
    ASSERT_LT(slots, int(text.size()));
    g_GlyphCacheFrame = 2;
    flushes = 0;
    drawAll();  // every lookup misses; the first cells were used last frame
    Graphics::Flush();
    EXPECT_EQ(flushes, int(text.size()) - slots);
}

TEST_F(FreeTypeFontTest, BuiltInFontIsAMonospacedAtlas)
{
    CFontHox font(&Font_builtin);
    ASSERT_TRUE(font.loaded);
    EXPECT_EQ(font.glyphCount, 96);
    EXPECT_EQ(font.lineHeight, 21);
    EXPECT_EQ(font.GetShift('A'), 9);
    EXPECT_EQ(font.GetShift('~'), 9);
    EXPECT_EQ(font.GetFirst(), 32);
    EXPECT_EQ(font.antialias, 2);
    const auto* entry = reinterpret_cast<const ZubTPageEntry*>(font.GetTexture());
    EXPECT_EQ(entry->w, 256);
    EXPECT_EQ(entry->h, 128);
    const uint8_t* atlas = Font_builtin.png;
    const ZubGlyph2* a = font.GetGlyph('A', true);
    int ink = 0;
    for (int y = a->y; y < a->y + a->h; ++y)
        for (int x = a->x; x < a->x + a->w; ++x) ink += atlas[(y * 256 + x) * 4 + 3] != 0;
    EXPECT_GT(ink, 20);
}

}  // namespace
