#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "Files/Graphics/Graphics_Window.h"
#include "Files/Run/Run_Main.h"
#include "Platform/Platform_SDL.h"
#include "Platform/Platform_Window.h"

namespace {

// A 400 x 300 window on SDL's dummy video driver as the main window.
class WindowBackEndTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        s_window = SDL_CreateWindow("views", 0, 0, 400, 300, SDL_WINDOW_HIDDEN);
    }
    static void TearDownTestSuite()
    {
        if (s_window != nullptr) SDL_DestroyWindow(s_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    void SetUp() override
    {
        ASSERT_NE(s_window, nullptr) << SDL_GetError();
        g_pSDLWindow = s_window;
        SDL_SetWindowSize(s_window, 400, 300);
        g_WindowWidth = 400;
        g_WindowHeight = 300;
        testing::internal::CaptureStdout();
    }
    void TearDown() override
    {
        testing::internal::GetCapturedStdout();
        g_pSDLWindow = nullptr;
        GR_Window_Mouse_Set_Locked(false);
        gMainWindowCursor = 0;
        ShowMouseCursor();
        g_MouseDeltaSkip = 0;
    }

    static SDL_Window* s_window;
};

SDL_Window* WindowBackEndTest::s_window = nullptr;

TEST_F(WindowBackEndTest, OnlyPositiveSizesResizeTheWindow) {
    struct Case {
        int w, h, expectedW, expectedH;
    };
    const Case cases[] = {{0, 480, 400, 300}, {640, -1, 400, 300}, {320, 200, 320, 200}};
    for (const Case& c : cases) {
        GR_Window_Set_Size(c.w, c.h);
        int w = 0, h = 0;
        SDL_GetWindowSize(s_window, &w, &h);
        EXPECT_EQ(w, c.expectedW) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.expectedH) << c.w << "x" << c.h;
        EXPECT_EQ(g_WindowWidth, c.expectedW);
    }
}

TEST_F(WindowBackEndTest, LockingTheMouseHidesTheCursorUntilItIsSetAgain) {
    GR_Window_Mouse_Set_Locked(true);
    EXPECT_TRUE(GR_Window_Mouse_Get_Locked());
    EXPECT_EQ(GR_Window_Get_Cursor(), -1);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_EQ(g_MouseDeltaSkip, 1);

    g_MouseDeltaSkip = 0;
    GR_Window_Mouse_Set_Locked(true);
    EXPECT_EQ(g_MouseDeltaSkip, 0);

    GR_Window_Mouse_Set_Locked(false);
    EXPECT_EQ(g_MouseDeltaSkip, 1);
    EXPECT_EQ(GR_Window_Get_Cursor(), -1);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
}

TEST_F(WindowBackEndTest, FullScreenWaitsForTheNextFrame) {
    g_DoReset = 0;
    GR_Window_Set_FullScreen(true);
    EXPECT_TRUE(GR_Window_Get_FullScreen());
    EXPECT_EQ(g_DoReset, 1);
    EXPECT_FALSE(SDL_GetWindowFlags(s_window) & SDL_WINDOW_FULLSCREEN);
    wind_fullscreen = false;
    g_DoReset = 0;
}

TEST(WindowSettings, OutsideColourAlwaysHasFullAlpha) {
    GR_Window_Set_Color(0x12345678);
    EXPECT_EQ(g_OutsideViewColour, 0xFF345678u);
    EXPECT_EQ(GR_Window_Get_Color(), 0x345678u);
}

TEST(WindowSettings, CaptionIsCopied) {
    char text[] = "Title";
    GR_Window_Set_Caption(text, false);
    text[0] = 'X';
    EXPECT_STREQ(GR_Window_Get_Caption(), "Title");
    GR_Window_Set_Caption(nullptr, true);
    EXPECT_STREQ(GR_Window_Get_Caption(), "");
}

TEST(WindowDisplays, TheLargestOverlapElseTheNearestDisplayIsChosen) {
    // Usable rectangles: 0..1000 and 1000..2000 wide, 0..800 high.
    const double displays[16] = {0, 0, 0, 0, 0, 0, 1000, 800, 0, 0, 0, 0, 1000, 0, 2000, 800};
    struct Case {
        double x, y;
        bool nearest;
        int expected;
    };
    const Case cases[] = {
        {100, 100, false, 0},   {900, 100, false, 1},  {700, 100, false, 0},
        {2500, 100, false, -1}, {2500, 100, true, 1},  {-500, 900, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetDisplayFromWindow(c.x, c.y, 300, 200, 2, displays, c.nearest), c.expected) << c.x;
    EXPECT_EQ(GetDisplayFromWindow(0, 0, 10, 10, 0, displays, true), -1);
}

}  // namespace
