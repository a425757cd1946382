#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "../IO/SandboxFixture.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Graphics/Graphics_Primitive.h"
#include "Files/Graphics/Graphics_Support.h"
#include "Files/Graphics_API/Image_PNG.h"
#include "Files/Option/Option_Main.h"
#include "Platform/MemoryManager.h"

namespace {

TEST(DrawColourTest, AlphaThenColourPacksBytesRGBA)
{
    ZubKez_draw_set_alpha(0.5f);
    ZubKez_draw_set_colour(255);
    uint8_t bytes[4];
    memcpy(bytes, &Draw_Color, 4);
    EXPECT_EQ(bytes[0], 255);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[2], 0);
    EXPECT_EQ(bytes[3], 127);
    EXPECT_FLOAT_EQ(GR_Draw_Get_Alpha(), 127.0f / 255.0f);

    ZubKez_draw_set_alpha(1.5f);
    EXPECT_EQ(Draw_Color >> 24, 255u);
    ZubKez_draw_set_alpha(-1.0f);
    EXPECT_EQ(Draw_Color >> 24, 0u);
    EXPECT_EQ(Draw_Color & 0xFFFFFFu, 255u) << "the colour survives alpha changes";
    ZubKez_draw_set_alpha(1.0f);
}

TEST(DrawColourTest, ConversionsAndMerge)
{
    EXPECT_EQ(ConvertAlpha(1.5f), 255);
    EXPECT_EQ(ConvertAlpha(-0.2f), 0);
    EXPECT_EQ(ConvertAlpha(0.5f), 127);
    EXPECT_EQ(GR_Color_To_D3DColor(0x7F123456u, 128), 0x80123456u);
    EXPECT_EQ(GR_RGBA_To_D3DColor(0x1AB, 0x2CD, 0x3EF, 0x40), 0x40ABCDEFu);
    EXPECT_EQ(GR_Color_Merge(0x0000FF, 0xFF0000, 0.5f), 0x800080u) << "127.5 goes to the even 128";
    EXPECT_EQ(GR_Color_Merge(0x123456, 0xABCDEF, 0.0f), 0x123456u);
    EXPECT_EQ(GR_Color_Merge(0x123456, 0xABCDEF, 1.0f), 0xABCDEFu);
    EXPECT_EQ(GR_Color_Merge(0xFF000000u, 0xFF000000u, 0.5f), 0u) << "no alpha byte";
}

TEST(DrawColourTest, CirclePrecisionIsClampedToMultiplesOfFour)
{
    const struct {
        int given, expected;
    } cases[] = {{3, 4}, {5, 4}, {26, 24}, {30, 28}, {64, 64}, {100, 64}, {-7, 4}};
    for (const auto& c : cases) {
        GR_Draw_Circle_Precision(c.given);
        EXPECT_EQ(GR_Draw_Get_Circle_Precision(), c.expected) << c.given;
    }
    GR_Draw_Circle_Precision(24);
}

uint32_t U32(const uint8_t* at)
{
    uint32_t v;
    memcpy(&v, at, 4);
    return v;
}

TEST(BitmapTest, ThreeByTwoIsSeventyEightBytesBottomUpAndPadded)
{
    const uint32_t pixels[6] = {0x01020304, 0x05060708, 0x090A0B0C, 0x11121314, 0x15161718, 0x191A1B1C};
    int size = 0;
    auto* bmp = static_cast<uint8_t*>(CreateBMP(pixels, 3, 2, &size, 4));
    ASSERT_EQ(size, 78);
    EXPECT_EQ(memcmp(bmp, "BM", 2), 0);
    EXPECT_EQ(U32(bmp + 2), 78u);
    EXPECT_EQ(U32(bmp + 10), 54u);
    EXPECT_EQ(U32(bmp + 18), 3u);
    EXPECT_EQ(U32(bmp + 22), 2u);
    EXPECT_EQ(bmp[28], 24);
    EXPECT_EQ(U32(bmp + 34), 24u);
    const uint8_t firstRow[12] = {0x14, 0x13, 0x12, 0x18, 0x17, 0x16, 0x1C, 0x1B, 0x1A, 0, 0, 0};
    EXPECT_EQ(memcmp(bmp + 54, firstRow, 12), 0) << "source row 1 is stored first";
    EXPECT_EQ(bmp[66], 0x04);
    MemoryManager::Free(bmp, false);

    bmp = static_cast<uint8_t*>(CreateBMP(pixels, 0, 2, &size, 4));
    EXPECT_EQ(size, 54);
    MemoryManager::Free(bmp, false);
}

TEST(RotateRectTest, QuarterTurnAndNoTurn)
{
    const tagZubRECT turned = RotateRectAroundOrigin({0, 0, 10, 20}, 5, 10, 90);
    EXPECT_NEAR(turned.left, -5, 1e-4);
    EXPECT_NEAR(turned.top, 5, 1e-4);
    EXPECT_NEAR(turned.right, 15, 1e-4);
    EXPECT_NEAR(turned.bottom, 15, 1e-4);
    const tagZubRECT same = RotateRectAroundOrigin({1, 2, 10, 20}, 5, 10, 0);
    EXPECT_EQ(same.left, 1);
    EXPECT_EQ(same.bottom, 20);
}

class PngWriteTest : public SandboxFixture {
protected:
    static std::vector<uint32_t> Pattern(int w, int h)
    {
        std::vector<uint32_t> pixels(size_t(w) * size_t(h));
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint32_t(i * 0x01030507u) | (i % 3 ? 0xFF000000u : 0);
        return pixels;
    }

    static void ExpectDecodesTo(const void* data, int length, const std::vector<uint32_t>& pixels, int w, int h)
    {
        int width = 0, height = 0;
        void* decoded = ReadPNGFile(data, length, &width, &height, false);
        ASSERT_NE(decoded, nullptr);
        EXPECT_EQ(width, w);
        EXPECT_EQ(height, h);
        EXPECT_EQ(memcmp(decoded, pixels.data(), pixels.size() * 4), 0);
        FreePNGFile(decoded);
    }
};

TEST_F(PngWriteTest, WritesIntoANewFolderAndReadsBackTheSamePixels)
{
    const auto pixels = Pattern(7, 5);
    ASSERT_FALSE(std::filesystem::exists(SaveName("shots")));
    ASSERT_TRUE(WritePNG32("shots/deeper/one.png", pixels.data(), 7, 5, nullptr));
    EXPECT_TRUE(std::filesystem::is_directory(SaveName("shots/deeper")));

    int length = 0;
    void* file = LoadSave::ReadSaveFile("shots/deeper/one.png", &length);
    ASSERT_NE(file, nullptr);
    ExpectDecodesTo(file, length, pixels, 7, 5);
    MemoryManager::Free(file, false);
}

TEST_F(PngWriteTest, WithoutANameTheStreamGoesToTheBuffer)
{
    const auto pixels = Pattern(3, 4);
    Buffer_Standard buffer(16, buffer_grow, 1);
    ASSERT_TRUE(WritePNG32(nullptr, pixels.data(), 3, 4, &buffer));
    ExpectDecodesTo(buffer.m_pData, buffer.m_UsedSize, pixels, 3, 4);
}

TEST_F(PngWriteTest, NamesOutsideTheSaveAreaAreRefused)
{
    const auto pixels = Pattern(2, 2);
    const std::string outside = m_outside + "escape.png";
    EXPECT_FALSE(WritePNG32(outside.c_str(), pixels.data(), 2, 2, nullptr));
    EXPECT_FALSE(std::filesystem::exists(outside));
}

}  // namespace
