#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeFont.h"
#include "Files/Graphics/Graphics_Primitive.h"
#include "Files/Graphics/Graphics_Text.h"
#include "Platform/Console.h"

namespace {

using Lines = std::vector<std::string>;

class TextLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        GR_Text_ResetToDefault();
        Graphics_Text::deffont = &font;
        Graphics_Text::thefont = &font;
    }
    void TearDown() override
    {
        GR_Text_ResetToDefault();
        Graphics_Text::deffont = nullptr;
        Graphics_Text::thefont = nullptr;
        g_pOutputFunc = nullptr;
    }

    Lines Split(const char* text, int width)
    {
        TStringList lines;
        Split_TextBlock(text, width, &lines);
        return AllLines(lines);
    }

    FakeFont font;
};

struct SplitCase {
    const char* text;
    int width;
    Lines expected;
};

TEST_F(TextLayout, SplitsOnBreaksAndWraps)
{
    const SplitCase cases[] = {
        {"one\r\ntwo", -1, {"one", "two"}},
        {"one\n\rtwo", -1, {"one", "two"}},
        {"one\n\ntwo", -1, {"one", "", "two"}},
        {"one\n", -1, {"one"}},
        {"one\r\ntwo", 1000, {"one", "two"}},
        {"one\n\rtwo", 1000, {"one", "two"}},
        {"one\n\ntwo", 1000, {"one", "", "two"}},
        {"", 100, {}},
        // The space at the break goes; leading spaces stay.
        {"ab cd", 25, {"ab", "cd"}},
        {"ab   cd", 45, {"ab", "cd"}},
        {" ab", 100, {" ab"}},
        // An over-long word runs past the width to its end.
        {"abcdef gh", 25, {"abcdef", "gh"}},
        {"ab\u00a0cd ef", 45, {"ab\xA0" "cd", "ef"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Split(c.text, c.width), c.expected) << c.text << " / " << c.width;
}

std::string g_output;
void Capture(const char* text) { g_output += text; }

TEST_F(TextLayout, ZeroWidthCannotFit)
{
    g_output.clear();
    g_pOutputFunc = Capture;
    EXPECT_TRUE(Split("one", 0).empty());
    EXPECT_NE(g_output.find("string \"one\" with width 0 - unable to fit"), std::string::npos);
}

TEST_F(TextLayout, AlignmentsKeepOnlyKnownValues)
{
    const int cases[][2] = {{0, 0}, {1, 1}, {2, 2}, {5, 0}, {-1, 0}, {3, 0}};
    for (const auto& c : cases) {
        GR_Text_Set_HAlign(c[0]);
        GR_Text_Set_VAlign(c[0]);
        EXPECT_EQ(GR_Text_Get_HAlign(), c[1]);
        EXPECT_EQ(GR_Text_Get_VAlign(), c[1]);
    }
}

TEST_F(TextLayout, VerticalAlignmentMovesBlock)
{
    GR_Text_Set_VAlign(2);
    GR_Text_Draw(0, 100, "a\nb\nc", 30, -1);
    ASSERT_EQ(font.drawn.size(), 3u);
    EXPECT_FLOAT_EQ(font.drawn[0].y, 20.0f);
    EXPECT_FLOAT_EQ(font.drawn[2].y, 80.0f);
    font.drawn.clear();
    GR_Text_Draw_Color(0, 100, "a\nb\nc", 30, -1, 0, 0, 0, 0, 1.0f);
    ASSERT_EQ(font.drawn.size(), 3u);
    EXPECT_FLOAT_EQ(font.drawn[0].y, 10.0f);
}

TEST_F(TextLayout, NegativeSeparationAndHorizontalAlignment)
{
    GR_Text_Set_HAlign(1);
    GR_Text_Draw(100, 0, "abcd\n\nab", -1, -1);
    ASSERT_EQ(font.drawn.size(), 2u);
    EXPECT_FLOAT_EQ(font.drawn[0].x, 80.0f);
    EXPECT_FLOAT_EQ(font.drawn[1].x, 90.0f);
    EXPECT_FLOAT_EQ(font.drawn[1].y, 40.0f);
    EXPECT_EQ(GR_Text_Height("abcd\n\nab", -1, -1), 60);
    EXPECT_EQ(GR_Text_Width("abcd\n\nab", 0, -1, 0.0f), 40);
}

TEST_F(TextLayout, DropShadowDrawsShadowPassFirst)
{
    font.shadow = true;
    font.shadowX = 3;
    font.shadowY = 4;
    GR_Text_Draw(10, 10, "a", 0, -1);
    ASSERT_EQ(font.drawn.size(), 2u);
    EXPECT_TRUE(font.drawn[0].shadowPass);
    EXPECT_FLOAT_EQ(font.drawn[0].x, 13.0f);
    EXPECT_FLOAT_EQ(font.drawn[0].y, 14.0f);
    EXPECT_FALSE(font.drawn[1].shadowPass);
    EXPECT_FLOAT_EQ(font.drawn[1].x, 10.0f);
}

TEST_F(TextLayout, ResetRestoresDefaults)
{
    GR_Text_Set_HAlign(2);
    Draw_Alpha = 10;
    GR_Text_ResetToDefault();
    EXPECT_EQ(GR_Text_Get_HAlign(), 0);
    EXPECT_EQ(GR_Text_Get_Font(), -1);
    EXPECT_EQ(Draw_Alpha, 255);
    EXPECT_EQ(GR_Draw_Get_Color() & 0xFFFFFFu, 0xFFFFFFu);
}

}  // namespace
