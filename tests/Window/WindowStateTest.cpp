#include <gtest/gtest.h>

#include <cstring>

#include "Files/Runner/Runner_Form.h"
#include "Platform/Platform_Window.h"

namespace {

TEST(WindowTitle, QuotesAreDroppedWithTheLastCharacter) {
    struct Case {
        const char* text;
        const char* title;
    };
    const Case cases[] = {
        {"\"Demo\"", "Demo"},
        {"\"Demo", "Dem"},
        {"Demo", "Demo"},
        {"\"", ""},
    };
    for (const Case& c : cases) {
        char out[520];
        RemoveBeginingAndEndQuotes(c.text, out);
        EXPECT_STREQ(out, c.title) << c.text;
    }
    PropagateGameName("\"Demo\"");
    EXPECT_STREQ(DisplayedGameName(), "Demo");
}

TEST(WindowTitle, OverlongNameIsCutToTheBuffer) {
    const std::string text(2000, 'x');
    char out[520];
    RemoveBeginingAndEndQuotes(text.c_str(), out);
    EXPECT_EQ(strlen(out), 519u);
}

TEST(WindowResize, LimitsClampTheProposedFrame) {
    struct Case {
        int minWidth, maxWidth;
        float proposed, decoration, expected;
    };
    const Case cases[] = {
        {-1, 800, 1000, 0, 800},
        {-1, 800, 1000, 20, 820},
        {-1, -1, 5000, 0, 5000},
        {300, -1, 100, 10, 310},
    };
    for (const Case& c : cases) {
        g_WindowMinWidth = c.minWidth;
        g_WindowMaxWidth = c.maxWidth;
        const WindowSize size = windowWillResize({c.proposed, 100}, {c.decoration, 0});
        EXPECT_EQ(size.width, c.expected) << c.proposed << " max " << c.maxWidth;
    }
    g_WindowMinWidth = g_WindowMaxWidth = -1;
}

TEST(WindowSize, TheCurrentSizeChangesNothing) {
    g_WindowWidth = 640;
    g_WindowHeight = 480;
    g_InitialScreenSizeX = 1;
    wind_regionwidth = 2;
    SetWindowSize(640, 480);
    EXPECT_EQ(g_InitialScreenSizeX, 1);
    EXPECT_EQ(wind_regionwidth, 2);

    SetWindowSize(800, 600);
    EXPECT_EQ(g_InitialScreenSizeX, 800);
    EXPECT_EQ(g_WindowWidth, 800);
    EXPECT_EQ(wind_regionheight, 600);
}

TEST(WindowSize, GameLargerThanTheScreenIsShrunkKeepingItsAspect) {
    const WindowSize big = FitContentSize(2000, 1000, 1000, 800);
    EXPECT_FLOAT_EQ(big.width, 1000);
    EXPECT_FLOAT_EQ(big.height, 500);
    const WindowSize tall = FitContentSize(800, 1600, 1000, 800);
    EXPECT_FLOAT_EQ(tall.width, 400);
    EXPECT_FLOAT_EQ(tall.height, 800);
    const WindowSize fits = FitContentSize(640, 480, 1000, 800);
    EXPECT_FLOAT_EQ(fits.width, 640);
    EXPECT_FLOAT_EQ(fits.height, 480);
}

}  // namespace
