#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "../Renderer/RendererTestContext.h"
#include "Files/Camera/Camera_Manager.h"
#include "Files/Code/Code_Error.h"
#include "Files/Graphics/Graphics_PixelTransfer.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBuilderM.h"
#include "Files/Platform/TBitmap.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Platform/MemoryManager.h"

namespace {

class SurfaceTest : public RendererTest {
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        if (HasFatalFailure()) return;
        GR_Surface_FreeAll();
        g_currSurfID = 0;
    }
    void TearDown() override
    {
        while (StackSP > 0) ZubKez_surface_reset_target();
        GR_Surface_FreeAll();
    }

    static Texture* ColourOf(int id) { return GR_Texture_Get_Surface(GR_Surface_Get_Texture(id)); }

    // Reads a surface rectangle as RGBA words.
    static std::vector<uint32_t> Grab(int id, int x, int y, int w, int h)
    {
        auto* pixels = static_cast<uint32_t*>(Graphics::Surface_GrabRect(ColourOf(id), x, y, w, h));
        std::vector<uint32_t> out(pixels, pixels + w * h);
        MemoryManager::Free(pixels, false);
        return out;
    }

    static void Fill(int id, uint32_t rgba)
    {
        const int w = GR_Surface_Get_Width(id), h = GR_Surface_Get_Height(id);
        std::vector<uint32_t> pixels(size_t(w * h), rgba);
        Graphics::Surface_SetRect(pixels.data(), ColourOf(id), 0, 0, w, h);
    }
};

std::string ErrorOf(bool (*call)())
{
    try {
        call();
    } catch (const ZubErrorException& e) {
        return e.what();
    }
    return "";
}

TEST_F(SurfaceTest, NewIdsOnlyMoveUpwards)
{
    EXPECT_EQ(GR_Surface_Create(8, 8, -1, eTextureFormat_A8R8G8B8), 0);
    EXPECT_EQ(GR_Surface_Create(8, 8, -1, eTextureFormat_A8R8G8B8), 1);
    GR_Surface_Free(0, false);
    EXPECT_FALSE(GR_Surface_Exists(0));
    EXPECT_EQ(GR_Surface_Create(8, 8, -1, eTextureFormat_A8R8G8B8), 2);
    EXPECT_EQ(GR_Surface_Create(8, 8, 7, eTextureFormat_A8R8G8B8), -1);
    EXPECT_FALSE(GR_Surface_Exists(7));
    EXPECT_TRUE(GR_Surface_Has_Depth(2));
    EXPECT_EQ(GR_Texture_Get_Surface(GR_Surface_Get_Texture_Depth(2))->format, eTextureFormat(8));
}

TEST_F(SurfaceTest, StackHoldsSeventeenTargets)
{
    const int id = GR_Surface_Create(4, 4, -1, eTextureFormat_A8R8G8B8);
    for (int i = 0; i < SURFACE_STACK_USABLE; ++i) ASSERT_TRUE(ZubKez_surface_set_target_ext(0, id, -1));
    try {
        ZubKez_surface_set_target_ext(0, id, -1);
        ADD_FAILURE() << "no error";
    } catch (const ZubErrorException& e) {
        EXPECT_STREQ(e.what(),
                     "Surface stack is full - ensure surface_reset_target() is called for each surface_set_target().");
    }
    for (int i = 0; i < SURFACE_STACK_USABLE; ++i) ASSERT_TRUE(ZubKez_surface_reset_target());
    EXPECT_EQ(g_CurrentFrameBuffer, 0u);
    EXPECT_EQ(ErrorOf(ZubKez_surface_reset_target),
              "Unbalanced surface stack. you are trying to pop a surface that has not been set.");
}

TEST_F(SurfaceTest, DrawingGoesToTargetAndResetRestoresWindow)
{
    const int a = GR_Surface_Create(4, 4, -1, eTextureFormat_A8R8G8B8);
    const int b = GR_Surface_Create(2, 2, -1, eTextureFormat_A8R8G8B8);
    Graphics::Clear(0xFF000000u, 1.0f, 0, 1);
    ASSERT_TRUE(ZubKez_surface_set_target_ext(0, a, -1));
    EXPECT_EQ(g_ViewPortW, 4);
    ASSERT_TRUE(ZubKez_surface_set_target_ext(0, b, -1));
    Graphics::Clear(0xFF0000FFu, 1.0f, 0, 1);
    ASSERT_TRUE(ZubKez_surface_reset_target());
    EXPECT_EQ(ZubKez_surface_get_target(), a);
    EXPECT_EQ(g_ViewPortW, 4);
    Graphics::Clear(0xFF00FF00u, 1.0f, 0, 1);
    ASSERT_TRUE(ZubKez_surface_reset_target());
    EXPECT_EQ(ZubKez_surface_get_target(), -1);
    EXPECT_EQ(g_ViewPortW, kWindowWidth);

    EXPECT_EQ(Grab(b, 0, 0, 2, 2), std::vector<uint32_t>(4, 0xFF0000FFu));
    EXPECT_EQ(Grab(a, 0, 0, 4, 4), std::vector<uint32_t>(16, 0xFF00FF00u));
    uint32_t window = 0;
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &window);
    EXPECT_EQ(window, 0xFF000000u);
}

// A target points the active camera at the whole surface; resetting it puts
// back the sprite cull switch of the time it was set.
TEST_F(SurfaceTest, TargetCoversTheSurfaceAndResetRestoresTheCullSwitch)
{
    const int surface = GR_Surface_Create(6, 4, -1, eTextureFormat_A8R8G8B8);
    CSprite::ms_ignoreCull = false;
    ASSERT_TRUE(ZubKez_surface_set_target_ext(0, surface, -1));
    const CCamera* camera = g_CM.GetActiveCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetViewWidth(), 6.0f);
    EXPECT_EQ(camera->GetViewHeight(), 4.0f);
    CSprite::ms_ignoreCull = true;
    ASSERT_TRUE(ZubKez_surface_reset_target());
    EXPECT_FALSE(CSprite::ms_ignoreCull);
}

TEST_F(SurfaceTest, ExtraStageDoesNotGrowTheStack)
{
    const int id = GR_Surface_Create(4, 4, -1, eTextureFormat_A8R8G8B8);
    const int extra = GR_Surface_Create(4, 4, -1, eTextureFormat_A8R8G8B8);
    ASSERT_TRUE(ZubKez_surface_set_target_ext(0, id, -1));
    ZubKez_surface_set_target_ext(2, extra, -1);
    EXPECT_EQ(ZubKez_surface_get_target_ext(2), extra);
    EXPECT_EQ(StackSP, 1);
    EXPECT_FALSE(ZubKez_surface_set_target_ext(4, extra, -1));
    ASSERT_TRUE(ZubKez_surface_reset_target());
    EXPECT_EQ(ZubKez_surface_get_target_ext(2), -1);
}

TEST_F(SurfaceTest, FreeingBoundSurfacePopsAndResizingItFails)
{
    const int id = GR_Surface_Create(4, 4, -1, eTextureFormat_A8R8G8B8);
    ASSERT_TRUE(ZubKez_surface_set_target_ext(0, id, -1));
    EXPECT_THROW(GR_Surface_Resize(id, 8, 8), ZubErrorException);
    GR_Surface_Free(id, false);
    EXPECT_EQ(StackSP, 0);
    EXPECT_EQ(ZubKez_surface_get_target(), -1);

    const int other = GR_Surface_Create(4, 4, -1, eTextureFormat_A8R8G8B8);
    ASSERT_TRUE(GR_Surface_Resize(other, 8, 6));
    EXPECT_EQ(GR_Surface_Get_Width(other), 8);
    EXPECT_EQ(ColourOf(other)->height, 6);
}

TEST_F(SurfaceTest, DrawnSurfaceLandsOnWindow)
{
    const int id = GR_Surface_Create(4, 4, -1, eTextureFormat_A8R8G8B8);
    Fill(id, kRed);
    GR_Surface_DrawStretched(id, 10, 20, 8, 8, 0xFFFFFF, 1.0f);
    GR_Surface_DrawSimple(id + 1, 0, 0);
    Graphics::Flush();
    EXPECT_EQ(Pixel(13, 23), kRed);
    EXPECT_EQ(Pixel(17, 27), kRed);
    EXPECT_EQ(Pixel(19, 23), kBlack);
    EXPECT_THROW(ZubKez_draw_surface_part_ext(id + 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 1), ZubErrorException);
}

TEST_F(SurfaceTest, SurfaceCopyDrawsSourceRectangle)
{
    const int source = GR_Surface_Create(4, 4, -1, eTextureFormat_A8R8G8B8);
    const int dest = GR_Surface_Create(8, 8, -1, eTextureFormat_A8R8G8B8);
    Fill(source, kRed);
    Fill(dest, kBlack);
    Graphics::SurfaceCopy(ColourOf(dest), 2, 3, ColourOf(source), 1, 1, 2, 2);
    const std::vector<uint32_t> got = Grab(dest, 0, 0, 8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(got[size_t(y * 8 + x)], x >= 2 && x < 4 && y >= 3 && y < 5 ? kRed : kBlack) << x << "," << y;
    EXPECT_EQ(g_ViewPortW, kWindowWidth);
}

TEST_F(SurfaceTest, ScreenshotPartOutsideLeavesZeros)
{
    const int id = GR_Surface_Create(2, 4, -1, eTextureFormat_A8R8G8B8);
    Fill(id, 0xFF3366CCu);
    std::unique_ptr<IBitmap> bitmap(GR_Surface_Screenshot_Part(id, -2, 0, 4, 4));
    ASSERT_TRUE(bitmap);
    ASSERT_EQ(bitmap->GetWidth(), 4);
    ASSERT_EQ(bitmap->GetHeight(), 4);
    void* row = nullptr;
    int stride = 0;
    auto* bits = static_cast<uint8_t*>(bitmap->LockBits(0, &row, &stride));
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            uint32_t pixel = 0;
            memcpy(&pixel, bits + y * stride + x * 4, 4);
            EXPECT_EQ(pixel, x >= 2 ? 0xFF3366CCu : 0u) << x << "," << y;
        }
    }
    bitmap->UnlockBits(bits);
}

struct SetRectCase {
    int x, y;
    int firstRow, firstColumn;  // of the block, landing at max(x,0), max(y,0)
    int rows, columns;
};

class SetRectTest : public SurfaceTest, public testing::WithParamInterface<SetRectCase> {};

TEST_P(SetRectTest, ClipsBlockToSurface)
{
    const SetRectCase c = GetParam();
    const int id = GR_Surface_Create(100, 100, -1, eTextureFormat_A8R8G8B8);
    Fill(id, 0);
    std::vector<uint32_t> block(100);
    for (int i = 0; i < 100; ++i) block[size_t(i)] = 0xFF000000u | uint32_t((i / 10) << 8) | uint32_t(i % 10);
    Graphics::Surface_SetRect(block.data(), ColourOf(id), c.x, c.y, 10, 10);
    const std::vector<uint32_t> all = Grab(id, 0, 0, 100, 100);
    int written = 0;
    for (uint32_t pixel : all) written += pixel != 0;
    EXPECT_EQ(written, c.rows * c.columns);
    if (written == 0) return;
    const int x0 = c.x < 0 ? 0 : c.x, y0 = c.y < 0 ? 0 : c.y;
    EXPECT_EQ(all[size_t(y0 * 100 + x0)], block[size_t(c.firstRow * 10 + c.firstColumn)]);
    EXPECT_EQ(all[size_t((y0 + c.rows - 1) * 100 + x0 + c.columns - 1)],
              block[size_t((c.firstRow + c.rows - 1) * 10 + c.firstColumn + c.columns - 1)]);
}

INSTANTIATE_TEST_SUITE_P(Cases, SetRectTest,
                         testing::Values(SetRectCase{-3, -2, 2, 3, 8, 7}, SetRectCase{95, 95, 0, 0, 5, 5},
                                         SetRectCase{100, 0, 0, 0, 0, 0}, SetRectCase{4, 6, 0, 0, 10, 10}));

TEST_F(SurfaceTest, DepthRoundTripsThroughMinusOneToOne)
{
    const int id = GR_Surface_Create(3, 2, -1, eTextureFormat_A8R8G8B8);
    ASSERT_TRUE(ZubKez_surface_set_target_ext(0, id, -1));
    Texture* depth = GR_Texture_Get_Surface(GR_Surface_Get_Texture_Depth(id));
    const float values[6] = {-1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f};
    ASSERT_TRUE(Graphics::Surface_SetDepth(const_cast<float*>(values), depth));
    float* back = Graphics::Surface_GrabDepth(depth);
    ASSERT_NE(back, nullptr);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(back[i], values[i], 1e-4) << i;
    MemoryManager::Free(back, false);
}

TEST(TextureGrabRect, CpuCopyStaysInsideImage)
{
    uint32_t image[4] = {1, 2, 3, 4};  // 2 x 2
    Texture texture{};
    texture.format = eTextureFormat_A8R8G8B8;
    texture.width = texture.height = 2;
    texture.texture = texture.framebuffer = GL_NAME_NONE;
    texture.pixels = reinterpret_cast<uint8_t*>(image);
    auto* out = static_cast<uint32_t*>(Graphics::Texture_GrabRect(&texture, 1, -1, 3, 3));
    ASSERT_NE(out, nullptr);
    const std::vector<uint32_t> got(out, out + 9);
    EXPECT_EQ(got, (std::vector<uint32_t>{0, 0, 0, 2, 0, 0, 4, 0, 0}));
    MemoryManager::Free(out, false);
}

}  // namespace
