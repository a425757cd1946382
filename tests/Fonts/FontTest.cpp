// Game fonts from the FONT chunk, metrics, sprite fonts, effect settings and
// the font table.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

#include "FontWriter.h"
#include "Files/Code/Javascript_Objects.h"
#include "Files/Font/Font_Class.h"
#include "Files/Font/Font_Main.h"
#include "Files/Instance/ZubObject.h"
#include "Files/Room/Wad.h"
#include "Files/Runner/Runner_Form.h"
#include "Files/Sprite/Sprite_Class.h"

using namespace iosbuild;

namespace {

constexpr uint16_t kBox = 0x25AF;

IosFont TestFont()
{
    IosFont font;
    font.name = "fnt_test";
    font.family = "Test Sans";
    font.size = -12.0f;
    font.glyphs = {
        {'B', 10, 0, 6, 9, 6, 0, 0, {{'Z', 1}, {'A', -3}, {'0', 4}, {'B', 2}}},  // written sorted
        {'A', 0, 0, 8, 11, 10, 0, 0, {}},
        {kBox, 20, 0, 5, 7, 5, 0, 0, {}},
    };
    return font;
}

class FontChunkTest : public testing::Test {
protected:
    void SetUp() override { m_version = g_wadVersion; }
    void TearDown() override
    {
        Font_Init();
        g_wadVersion = m_version;
    }

    // Loads the fonts as the chunk walk does; the file stays alive.
    bool Load(const std::vector<std::optional<IosFont>>& fonts, int version = 17,
              void (*damage)(std::vector<uint8_t>&, const FontLayout&) = nullptr)
    {
        IosWriter writer;
        const FontLayout layout = WriteFonts(writer, fonts, version);
        m_file = writer.Finish();
        if (damage != nullptr) damage(m_file, layout);
        Wad_SetBounds(m_file.data(), m_file.size());
        g_wadVersion = version;
        return Font_Load(m_file.data() + layout.payload, layout.size, m_file.data());
    }

    std::vector<uint8_t> m_file;
    int m_version = 0;
};

// Zero-terminated code points.
std::vector<uint32_t> Text(const char* text)
{
    auto codes = Font_DecodeUTF8(text);
    codes.push_back(0);
    return codes;
}

TEST_F(FontChunkTest, WidthAddsSpacingAndKerningTruncatingAfterEachCharacter)
{
    ASSERT_TRUE(Load({TestFont()}));
    CFontHox* font = Font_Data(0);
    ASSERT_NE(font, nullptr);
    EXPECT_STREQ(Font_Name(0), "fnt_test");
    EXPECT_EQ(font->TextWidth(Text("AB").data(), 2.0f), 10 + 2 + 6 - 3);
    EXPECT_EQ(font->GetShiftWithKerning('A', 'B'), 3);
    EXPECT_EQ(font->GetShiftWithKerning('Z', 'B'), 7);
    font->scaleX = 1.25f;  // 12.5 -> 12, + 2, + 3.75 -> 17 (not 18)
    EXPECT_EQ(font->TextWidth(Text("AB").data(), 2.0f), 17);
    EXPECT_FLOAT_EQ(font->TextWidthN(Text("AB").data(), 2, 2.0f), 18.25f);
    // Exactly two code points, no terminator: nothing past them is read, and
    // the first two of a longer text measure the same.
    const std::vector<uint32_t> exact = {'A', 'B'};
    EXPECT_FLOAT_EQ(font->TextWidthN(exact.data(), 2, 2.0f), 18.25f);
    EXPECT_FLOAT_EQ(font->TextWidthN(Text("ABA").data(), 2, 2.0f), 18.25f);
    EXPECT_EQ(font->TextHeight(Text("").data()), 11);
}

TEST_F(FontChunkTest, MissingCharacterUsesTheBoxGlyph)
{
    ASSERT_TRUE(Load({TestFont()}));
    CFontHox* font = Font_Data(0);
    EXPECT_EQ(font->GetGlyph('Q', false)->ch, kBox);
    EXPECT_EQ(font->TextWidth(Text("Q").data(), 0.0f), 5);
    IosFont noBox = TestFont();
    noBox.glyphs.pop_back();
    ASSERT_TRUE(Load({noBox}));
    EXPECT_EQ(Font_Data(0)->GetGlyph('Q', false), nullptr);
    EXPECT_EQ(Font_Data(0)->TextWidth(Text("QA").data(), 0.0f), 10);
}

TEST_F(FontChunkTest, RecordLayoutsOfBothVersions)
{
    IosFont older = TestFont();
    older.size = 12.0f;
    ASSERT_TRUE(Load({older, std::nullopt}, 16));
    EXPECT_FLOAT_EQ(Font_Data(0)->GetSize(), 12.0f);
    EXPECT_EQ(Font_Data(0)->lineHeight, 11);
    EXPECT_FALSE(Font_Exists(1));
    EXPECT_EQ(Font_Number(), 2);

    IosFont later = TestFont();
    later.sdfSpread = 6;
    later.antialias = 2;
    ASSERT_TRUE(Load({later}));
    const CFontHox* font = Font_Data(0);
    EXPECT_FLOAT_EQ(font->GetSize(), 12.0f);
    EXPECT_EQ(font->lineHeight, 11);
    EXPECT_TRUE(font->IsSDFRenderingEnabled());
    EXPECT_EQ(font->antialias, 2);
    EXPECT_STREQ(font->GetName(), "Test Sans");
}

TEST_F(FontChunkTest, CorruptCountsAreRejected)
{
    using Damage = void (*)(std::vector<uint8_t>&, const FontLayout&);
    const Damage cases[] = {
        [](auto& f, const auto& l) { PokeU32(f, l.payload, 0x40000000); },                   // font count
        [](auto& f, const auto& l) { PokeU32(f, l.records[0] + 56, 0x7FFFFFF0); },           // glyph count
        [](auto& f, const auto& l) { PokeU32(f, l.records[0] + 56, 0xFFFFFFFF); },           // negative count
        [](auto& f, const auto& l) { PokeU32(f, l.records[0] + 60, l.payload + l.size); },   // glyph past chunk
        [](auto& f, const auto& l) { PokeU32(f, l.records[0] + 60, 8); },                    // glyph before chunk
        [](auto& f, const auto& l) {                                                          // kerning count
            const uint32_t last = l.glyphs[0].back();
            f[last + 16] = 0xFF;
            f[last + 17] = 0x7F;
        },
    };
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_FALSE(Load({TestFont()}, 17, cases[i])) << i;
}

class SpriteFontTest : public testing::Test {
protected:
    void SetUp() override
    {
        Sprite_Init();
        m_sprite = Sprite_AddEmpty();
        CSprite* sprite = Sprite_Data(m_sprite);
        sprite->numFrames = 5;
        sprite->width = 8;
        sprite->height = 12;
        sprite->bbox = {1, 0, 6, 11};
    }
    void TearDown() override
    {
        Font_Init();
        Sprite_Init();
    }
    int m_sprite = -1;
};

TEST_F(SpriteFontTest, SpaceIsAppendedWithTheWidestAdvance)
{
    CFontHox font(m_sprite, "ABC", false, 2);
    ASSERT_TRUE(font.loaded);
    ASSERT_EQ(font.glyphCount, 4);
    const ZubGlyph2* space = font.GetGlyph(' ', false);
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->shift, 10);
    EXPECT_EQ(font.GetGlyph('C', false)->w, 2);  // frame index
    EXPECT_EQ(font.GetFirst(), ' ');
    EXPECT_EQ(font.lineHeight, 12);

    Sprite_Data(m_sprite)->numFrames = 2;
    CFontHox spaced(m_sprite, "A B", true, 1);
    ASSERT_EQ(spaced.glyphCount, 2);
    EXPECT_EQ(spaced.GetGlyph('A', false)->shift, 7);
    EXPECT_EQ(spaced.GetGlyph('A', false)->offset, -1);
}

TEST_F(SpriteFontTest, TableAddsReplacesAndDeletes)
{
    Font_Init();
    Sprite_Data(m_sprite)->numFrames = 3;
    const int font = Font_AddSprite(m_sprite, 65, false, 0);
    ASSERT_EQ(font, 0);
    EXPECT_EQ(Font_Data(font)->glyphCount, 4);
    EXPECT_EQ(Font_Find("__newfont0"), 0);

    const int empty = Sprite_AddEmpty();
    EXPECT_FALSE(Font_ReplaceSpriteExt(font, empty, "X", false, 0));
    EXPECT_EQ(Font_Data(font)->glyphCount, 4);
    EXPECT_TRUE(Font_ReplaceSpriteExt(font, m_sprite, "XY", false, 0));
    EXPECT_STREQ(Font_Name(font), "__newfont0");
    EXPECT_EQ(Font_Data(font)->glyphCount, 3);
    EXPECT_EQ(Font_AddSpriteExt(empty, "X", false, 0), -1);
    EXPECT_EQ(Font_Number(), 1);

    EXPECT_TRUE(Font_Delete(font));
    EXPECT_FALSE(Font_Delete(font));
    EXPECT_EQ(Font_Find("__newfont0"), -1);
    EXPECT_EQ(Font_AddSpriteExt(m_sprite, "AB", false, 0), 1);
    EXPECT_FALSE(Font_Exists(0));
    EXPECT_STREQ(Font_Name(0), "<undefined>");
    std::vector<int> list;
    EXPECT_EQ(Font_List(list), 2);
    EXPECT_EQ(list, std::vector<int>{1});
}

TEST(FontEffectsTest, ValuesAreClampedAndColorSpellingsAccepted)
{
    ZubObjectBase* settings = ZubObjectBase::Alloc(0, VALUE_UNSET, OBJECT_KIND_ZUBOBJECTBASE);
    JS_GenericObjectConstructor(settings);
    settings->Add("thickness", 100.0, 0);
    settings->Add("glowColor", 0x123456LL, 0);
    settings->Add("coreAlpha", -2.0, 0);
    settings->Add("outlineEnable", true, 0);
    CFontHox font;
    font.SetEffectParams(settings);
    font.SetEffectParams(nullptr);
    EXPECT_FLOAT_EQ(font.effectParams.thickness, 32.0f);
    EXPECT_EQ(font.effectParams.glowColour, 0x123456u);
    EXPECT_FLOAT_EQ(font.effectParams.coreAlpha, 0.0f);
    EXPECT_TRUE(font.effectParams.outlineEnable);
    EXPECT_FLOAT_EQ(font.effectParams.glowEnd, 32.0f);  // absent: unchanged
}

}  // namespace
