#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Files/Graphics/Graphics_Device.h"
#include "Files/Graphics_API/CommonOpenGL/Graphics_FunctionsM.h"
#include "Files/Function/Zarn_Functions.h"
#include "Platform/MemoryManager.h"
#include "Platform/Platform_Main.h"
#include "Platform/Platform_SDL.h"
#include "Platform/Platform_Splash.h"
#include "Platform/Platform_View.h"
#include "Platform/Platform_Window.h"
#include "XvfbDisplay.h"

namespace {

constexpr int kFrameWidth = 320;
constexpr int kFrameHeight = 240;

using Pixel = std::array<uint8_t, 3>;

Pixel ReadPixel(GLenum buffer, int x, int y)
{
    uint8_t rgba[4] = {};
    glReadBuffer(buffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2]};
}

int s_refusals = 0;

SDL_GLContext RefuseEveryFormat(SDL_Window*, const GLPixelFormat&)
{
    ++s_refusals;
    return nullptr;
}

TEST(ViewWithoutContext, RefusedPixelFormatsLeaveTheFrameBracketInert) {
    REQUIRE_XVFB();
    s_refusals = 0;
    g_pCreateGLContext = RefuseEveryFormat;
    ZubGLView view;
    testing::internal::CaptureStdout();
    view.initWithFrame(kFrameWidth, kFrameHeight, false);
    view.setRenderSize({100, 100});
    const std::string output = testing::internal::GetCapturedStdout();
    g_pCreateGLContext = DefaultCreateGLContext;

    EXPECT_EQ(s_refusals, 2);
    EXPECT_NE(output.find("Nil context detected "), std::string::npos);
    EXPECT_EQ(view.getContext(), nullptr);
    EXPECT_EQ(g_pSDLWindow, nullptr);
    EXPECT_TRUE(view.bContextCreated());

    g_DeviceWidth = -7;
    view.beginRender(true);
    view.endRender({kFrameWidth, kFrameHeight}, true, true);
    EXPECT_EQ(g_DeviceWidth, -7);
}

// One real window for the program: GL objects of the engine live in its context.
class PresentedWindowTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (XvfbDisplayName() == nullptr) return;
        s_view = new ZubGLView;
        g_pGLView = s_view;
        testing::internal::CaptureStdout();
        s_view->initWithFrame(kFrameWidth, kFrameHeight, false);
        if (s_view->getContext() != nullptr) {
            GR_D3D_Init(nullptr, kFrameWidth, kFrameHeight, 0);
            initRenderBufferStack();
        }
        testing::internal::GetCapturedStdout();
    }
    static void TearDownTestSuite()
    {
        delete s_view;
        s_view = nullptr;
    }
    void SetUp() override
    {
        REQUIRE_XVFB();
        ASSERT_NE(s_view->getContext(), nullptr) << "no GL context in the Xvfb window";
        ASSERT_NE(g_pSDLWindow, nullptr);
    }

    static ZubGLView* s_view;
};

ZubGLView* PresentedWindowTest::s_view = nullptr;

TEST_F(PresentedWindowTest, WindowIsTitledAfterTheGameAndSized) {
    PropagateGameName("\"Demo\"");
    EXPECT_STREQ(SDL_GetWindowTitle(g_pSDLWindow), "Demo");
    EXPECT_EQ(g_ClientWidth, kFrameWidth);
    EXPECT_EQ(g_ClientHeight, kFrameHeight);
    EXPECT_EQ(g_DisplayWidth, 640);
    ASSERT_NE(s_view->primaryRenderTarget(), nullptr);
    EXPECT_TRUE(s_view->primaryRenderTarget()->isOk());
}

TEST_F(PresentedWindowTest, EngineClearReachesTheScreenAfterPresent) {
    s_view->beginRender(false);
    GR_D3D_Start_Frame();
    Graphics::Clear(0xFF00FF00u, 1.0f, 0, 3);
    GR_D3D_Finish_Frame(true);
    ASSERT_TRUE(g_fFlip);
    s_view->endRender({kFrameWidth, kFrameHeight}, g_fFlip, g_fFlip);
    int x = 0, y = 0;
    SDL_GetWindowPosition(g_pSDLWindow, &x, &y);
    EXPECT_EQ(ScreenshotPixel(x + kFrameWidth / 2, y + kFrameHeight / 2), (ScreenPixel{0, 255, 0}));
    EXPECT_EQ(ScreenshotPixel(x + 2, y + kFrameHeight - 2), (ScreenPixel{0, 255, 0}));
}

TEST_F(PresentedWindowTest, RenderTargetSavesTheBoundFrameAsPng) {
    s_view->beginRender(false);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, kFrameWidth, 1);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    const std::string path =
        (std::filesystem::temp_directory_path() / ("frame-" + std::to_string(getpid()) + ".png")).string();
    ASSERT_TRUE(s_view->primaryRenderTarget()->saveToPNGNamed(path.c_str()));
    s_view->endRender({kFrameWidth, kFrameHeight}, false, false);

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    std::filesystem::remove(path);
    ASSERT_EQ(image.width, unsigned(kFrameWidth));
    const size_t lastRow = size_t(kFrameHeight - 1) * kFrameWidth * 3;
    EXPECT_EQ((Pixel{pixels[lastRow], pixels[lastRow + 1], pixels[lastRow + 2]}), (Pixel{255, 0, 0}));
    EXPECT_EQ((Pixel{pixels[0], pixels[1], pixels[2]}), (Pixel{0, 0, 255}));
}

TEST_F(PresentedWindowTest, SquareSplashIsCentredBetweenBlackBars) {
    const std::array<uint8_t, 16> red = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    SplashTexture square;
    ZubOpenGLUtility::loadTextureData(red.data(), 2, 2, 4, square);
    glClearColor(0, 0, 0, 1);
    s_view->beginRender(false);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ZubOpenGLUtility::renderFullScreenProportional(square, kFrameWidth, kFrameHeight);
    EXPECT_EQ(ReadPixel(GL_BACK, kFrameWidth / 2, kFrameHeight / 2), (Pixel{255, 0, 0}));
    EXPECT_EQ(ReadPixel(GL_BACK, 10, kFrameHeight / 2), (Pixel{0, 0, 0}));
    EXPECT_EQ(ReadPixel(GL_BACK, kFrameWidth - 10, kFrameHeight / 2), (Pixel{0, 0, 0}));
    s_view->endRender({kFrameWidth, kFrameHeight}, false, true);
    FreeSplashTexture(square);
    EXPECT_EQ(square.tid, 0u);
}

TEST_F(PresentedWindowTest, SplashFileIsDecodedAsPng) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("splash-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string pngPath = (folder / "splash.png").string();
    const std::array<uint8_t, 24> pixels{};
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 3;
    image.height = 2;
    image.format = PNG_FORMAT_RGBA;
    ASSERT_TRUE(png_image_write_to_file(&image, pngPath.c_str(), 0, pixels.data(), 0, nullptr));
    const std::string textPath = (folder / "notes.png").string();
    std::ofstream(textPath) << "not an image";

    SplashTexture texture;
    EXPECT_TRUE(ZubOpenGLUtility::loadTextureFile(pngPath.c_str(), texture));
    EXPECT_EQ(texture.width, 3);
    EXPECT_EQ(texture.height, 2);
    EXPECT_NE(texture.tid, 0u);
    FreeSplashTexture(texture);

    testing::internal::CaptureStdout();
    EXPECT_FALSE(ZubOpenGLUtility::loadTextureFile(textPath.c_str(), texture));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(texture.tid, 0u);
    std::filesystem::remove_all(folder);
}

TEST_F(PresentedWindowTest, VisibleRectsOfTheScreen) {
    struct Case {
        double x1, y1, x2, y2;
        std::array<double, 8> expected;
    };
    const double nan = std::nan("");
    const Case cases[] = {
        {700, 0, 800, 100, {0, 0, 0, 0, 0, 0, 640, 480}},
        {100, 100, 1000, 200, {100, 100, 640, 200, 0, 0, 640, 480}},
        {nan, 50, 200, nan, {0, 50, 200, 480, 0, 0, 640, 480}},
    };
    for (const Case& c : cases) {
        double* values = nullptr;
        ASSERT_EQ(Display_Get_Visible_Rects(&values, c.x1, c.y1, c.x2, c.y2), 1);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(values[i], c.expected[i]) << c.x1 << " value " << i;
        MemoryManager::Free(values, false);
    }
}

TEST(SplashFit, ImageOfAnotherAspectGetsBars) {
    struct Case {
        int texW, texH, viewW, viewH;
        SplashRect rect;
        float sx, sy;
    };
    const Case cases[] = {
        {100, 100, 320, 180, {70, 0, 180, 180}, 0.5625f, 1.0f},
        {320, 90, 320, 180, {0, 45, 320, 90}, 1.0f, 0.5f},
        {16, 9, 320, 180, {0, 0, 320, 180}, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SplashTexture texture;
        texture.width = c.texW;
        texture.height = c.texH;
        const SplashRect rect = ZubOpenGLUtility::ProportionalViewRect(texture, c.viewW, c.viewH);
        EXPECT_FLOAT_EQ(rect.x, c.rect.x) << c.texW << "x" << c.texH;
        EXPECT_FLOAT_EQ(rect.y, c.rect.y) << c.texW << "x" << c.texH;
        EXPECT_FLOAT_EQ(rect.w, c.rect.w) << c.texW << "x" << c.texH;
        EXPECT_FLOAT_EQ(rect.h, c.rect.h) << c.texW << "x" << c.texH;
        float sx = 0, sy = 0;
        ZubOpenGLUtility::ProportionalClipExtents(texture, c.viewW, c.viewH, sx, sy);
        EXPECT_FLOAT_EQ(sx, c.sx);
        EXPECT_FLOAT_EQ(sy, c.sy);
    }
}

}  // namespace

namespace {

TEST_F(PresentedWindowTest, GameLargerThanTheScreenStartsShrunkAndCentred) {
    // The screen is 640x480: a 1920x1080 game keeps its aspect at 640x360.
    CreateDesktopWindow(1920, 1080);
    int width = 0, height = 0, x = 0, y = 0;
    SDL_GetWindowSize(g_pSDLWindow, &width, &height);
    SDL_GetWindowPosition(g_pSDLWindow, &x, &y);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 360);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 60);
    EXPECT_EQ(g_WindowWidth, 640);
    EXPECT_EQ(wind_regionwidth, 1920);
    SDL_SetWindowSize(g_pSDLWindow, kFrameWidth, kFrameHeight);
    s_view->setFrameSize({kFrameWidth, kFrameHeight});
}

TEST(WindowPlacement, CentredInTheUsableArea) {
    struct Case {
        int areaX, areaY, areaWidth, areaHeight, width, height, x, y;
    };
    const Case cases[] = {
        {0, 0, 1280, 720, 1280, 720, 0, 0},      // exactly the area
        {0, 0, 1280, 720, 640, 360, 320, 180},   // smaller
        {0, 32, 1280, 688, 1223, 688, 28, 32},   // below a top panel
        {1920, 0, 1280, 1024, 1280, 720, 1920, 152},  // on a second screen
    };
    for (const Case& c : cases) {
        const WindowPosition at = CentredPosition(c.areaX, c.areaY, c.areaWidth, c.areaHeight, c.width, c.height);
        EXPECT_EQ(at.x, c.x) << c.width << "x" << c.height;
        EXPECT_EQ(at.y, c.y) << c.width << "x" << c.height;
    }
}

}  // namespace
