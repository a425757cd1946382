#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeFont.h"
#include "Files/Graphics/Graphics_TextEditor.h"

namespace {

using Lines = std::vector<std::string>;

// Advance 10, line height E = 20.
class EditorLayout : public ::testing::Test {
protected:
    void SetUp() override { Graphics_Text::thefont = &font; }
    void TearDown() override { Graphics_Text::thefont = nullptr; }

    void Lay(const char* text, int width, bool wrap, int alignment = 0, int breakMode = 0, int box = 1000)
    {
        Split_TextBlock_IDEstyle(text, &lines, width, box, alignment, wrap, breakMode, 0.0f, 5.0f, 7.0f, &w, &h);
    }

    FakeFont font;
    TStringList lines;
    float w = -1.0f;
    float h = -1.0f;
};

TEST_F(EditorLayout, ParagraphSpacingOnlyWhenWrapping)
{
    Lay("ab\ncd", 1000, false);
    ASSERT_EQ(lines.Count(), 2);
    EXPECT_FLOAT_EQ(lines.nodes[1].y - lines.nodes[0].y, 25.0f);
    EXPECT_FLOAT_EQ(h, 45.0f);
    EXPECT_FLOAT_EQ(w, 20.0f);
    EXPECT_TRUE(lines.nodes[1].lastInParagraph);

    Lay("ab\ncd", 1000, true);
    ASSERT_EQ(lines.Count(), 2);
    EXPECT_FLOAT_EQ(lines.nodes[1].y - lines.nodes[0].y, 32.0f);
    EXPECT_FLOAT_EQ(h, 52.0f);

    Lay("ab\n\ncd", 1000, true);
    ASSERT_EQ(lines.Count(), 2);
    EXPECT_FLOAT_EQ(lines.nodes[1].y - lines.nodes[0].y, 64.0f);
}

TEST_F(EditorLayout, WrapsCollapsesSpacesAndBreaksWords)
{
    struct Case {
        const char* text;
        int width;
        int breakMode;
        Lines expected;
    };
    const Case cases[] = {
        {"  aa  bb", 1000, 0, {"aa bb"}},
        {"aa bb cc", 50, 0, {"aa bb", "cc"}},
        {"abcdefgh", 30, 1, {"abc", "def", "gh"}},
        {"aa abcdefgh", 30, 1, {"aa", "abc", "def", "gh"}},
        {"abcdefgh x", 30, 0, {"abcdefgh", "x"}},
        {"ab\nabcdefgh", 30, 1, {"ab", "abc", "def", "gh"}},
    };
    for (const auto& c : cases) {
        Lay(c.text, c.width, true, 0, c.breakMode);
        EXPECT_EQ(AllLines(lines), c.expected) << c.text;
    }
}

TEST_F(EditorLayout, JustifyLeavesLastAndSingleWordLines)
{
    Lay("aa bb cc\nabcde aa", 60, true, 3);
    ASSERT_EQ(AllLines(lines), (Lines{"aa bb", "cc", "abcde", "aa"}));
    EXPECT_FLOAT_EQ(lines.nodes[0].wordSpacing, 10.0f);
    EXPECT_FLOAT_EQ(lines.nodes[1].wordSpacing, 0.0f);
    EXPECT_FLOAT_EQ(lines.nodes[2].wordSpacing, 0.0f);
    EXPECT_FLOAT_EQ(lines.nodes[3].wordSpacing, 0.0f);
}

TEST_F(EditorLayout, AlignsInBox)
{
    Lay("ab", 60, true, 0x0202, 0, 100);
    ASSERT_EQ(lines.Count(), 1);
    EXPECT_FLOAT_EQ(lines.nodes[0].x, 40.0f);
    EXPECT_FLOAT_EQ(lines.nodes[0].y, 80.0f);
    Lay("ab\nabcd", 60, false, 0x0201, 0, 100);
    EXPECT_FLOAT_EQ(lines.nodes[0].x, 10.0f);
    EXPECT_FLOAT_EQ(lines.nodes[0].y, 0.0f);
}

}  // namespace
