#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "Files/Graphics/Graphics_Bitmap32.h"
#include "Files/Graphics/Graphics_Device.h"
#include "Files/Platform/TBitmap.h"

namespace {

constexpr uint32_t kMagenta = 0xFFFF00FFu;
constexpr uint32_t kRedPixel = 0xFFFF0000u;
constexpr uint32_t kWhitePixel = 0xFFFFFFFFu;

uint32_t PixelAt(const CBitmap32& b, int x, int y) { return b.GetData().pixels[y * b.GetWidth() + x]; }
void SetPixel(CBitmap32& b, int x, int y, uint32_t p) { b.GetData().pixels[y * b.GetWidth() + x] = p; }

// A 32-bit image of w x h words (bytes B, G, R, A), rows from the top.
std::unique_ptr<IBitmap> Image32(int w, int h, const std::vector<uint32_t>& words)
{
    std::unique_ptr<IBitmap> image(IBitmap::Create());
    image->SetPixelFormat(TPixelFormat_32);
    image->SetWidth(w);
    image->SetHeight(h);
    void* row = nullptr;
    int stride = 0;
    image->LockBits(0, &row, &stride);
    for (int y = 0; y < h; ++y) memcpy(static_cast<uint8_t*>(row) + y * stride, &words[size_t(y * w)], size_t(w) * 4);
    return image;
}

TEST(Bitmap32, BackgroundRemovalKeysTheBottomLeftColourAndBleedsNeighbours)
{
    const auto image = Image32(2, 2, {kRedPixel, kWhitePixel, kMagenta, kMagenta});
    for (bool keepAlpha : {false, true}) {
        CBitmap32 bitmap(image.get(), true, false, keepAlpha);
        ASSERT_TRUE(bitmap.IsValid());
        EXPECT_EQ(PixelAt(bitmap, 0, 0), kRedPixel);
        EXPECT_EQ(PixelAt(bitmap, 1, 0), kWhitePixel);
        EXPECT_EQ(PixelAt(bitmap, 0, 1), 0x00FF0000u) << "takes the red above it";
        EXPECT_EQ(PixelAt(bitmap, 1, 1), 0x00FFFFFFu) << "takes the white above it";
    }
    CBitmap32 kept(image.get(), false, true, false);
    EXPECT_EQ(PixelAt(kept, 0, 1), kMagenta) << "smoothing alone changes nothing";
}

TEST(Bitmap32, SmoothingTakesAlphaAroundTransparentPixels)
{
    const auto image = Image32(3, 1, {kMagenta, kWhitePixel, kRedPixel});
    CBitmap32 bitmap(image.get(), true, true, true);
    EXPECT_EQ(PixelAt(bitmap, 0, 0), 0x00FFFFFFu);
    EXPECT_EQ(PixelAt(bitmap, 1, 0), 0xDFFFFFFFu);
    EXPECT_EQ(PixelAt(bitmap, 2, 0), kRedPixel);
}

TEST(Bitmap32, OpaqueConversionIgnoresAlphaAndReadsRowsByStride)
{
    std::unique_ptr<IBitmap> image(IBitmap::Create());
    image->SetPixelFormat(TPixelFormat_24);
    image->SetWidth(1);
    image->SetHeight(2);
    void* row = nullptr;
    int stride = 0;
    image->LockBits(0, &row, &stride);
    const uint8_t rows[2][3] = {{1, 2, 3}, {4, 5, 6}};
    for (int y = 0; y < 2; ++y) memcpy(static_cast<uint8_t*>(row) + y * stride, rows[y], 3);
    CBitmap32 bitmap(image.get(), false, false);
    ASSERT_TRUE(bitmap.IsValid());
    EXPECT_EQ(PixelAt(bitmap, 0, 0), 0xFF030201u);
    EXPECT_EQ(PixelAt(bitmap, 0, 1), 0xFF060504u);
    CBitmap32 alpha(image.get(), false, false, 0);
    EXPECT_FALSE(alpha.IsValid()) << "only 32-bit images keep alpha";

    const auto translucent = Image32(1, 1, {0x10203040u});
    EXPECT_EQ(PixelAt(CBitmap32(translucent.get(), false, false), 0, 0), 0xFF203040u);
}

TEST(Bitmap32, FillCopyRectangleAndStretch)
{
    CBitmap32 fill(0, 5, 0x0000FF);
    EXPECT_EQ(fill.GetWidth(), 1);
    EXPECT_EQ(fill.GetHeight(), 5);
    EXPECT_EQ(PixelAt(fill, 0, 4), kRedPixel) << "engine red";

    CBitmap32 grid(4, 4, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) SetPixel(grid, x, y, uint32_t(y * 4 + x));
    CBitmap32 part(&grid, 1, 2, 3, 2);
    ASSERT_TRUE(part.IsValid());
    EXPECT_EQ(PixelAt(part, 0, 0), 9u);
    EXPECT_EQ(PixelAt(part, 2, 1), 15u);
    EXPECT_FALSE(CBitmap32(&grid, 2, 2, 3, 1).IsValid());
    EXPECT_FALSE(CBitmap32(&grid, -1, 0, 1, 1).IsValid());

    grid.Stretch(2, 2);
    EXPECT_EQ(grid.GetData().length, 16);
    EXPECT_EQ(PixelAt(grid, 0, 0), 0u);
    EXPECT_EQ(PixelAt(grid, 1, 0), 2u);
    EXPECT_EQ(PixelAt(grid, 0, 1), 8u);
    EXPECT_EQ(PixelAt(grid, 1, 1), 10u);
}

TEST(Bitmap32, BoundingBoxOfOpaquePixels)
{
    CBitmap32 bitmap(8, 6, 0);
    bitmap.SetAlpha(0);
    tagZubRECT box{1, 1, 1, 1};
    bitmap.BoundingBox(&box);
    EXPECT_EQ(box.left + box.top + box.right + box.bottom, 0.0f);
    SetPixel(bitmap, 5, 3, 0x01000000u);
    bitmap.BoundingBox(&box);
    EXPECT_EQ(box.left, 5.0f);
    EXPECT_EQ(box.top, 3.0f);
    EXPECT_EQ(box.right, 5.0f);
    EXPECT_EQ(box.bottom, 3.0f);
}

TEST(Bitmap32, AlphaFromAMaskTakesItsGreyLevel)
{
    CBitmap32 bitmap(2, 1, 0x336699);
    CBitmap32 black(1, 1, 0);
    CBitmap32 white(3, 3, 0xFFFFFF);
    bitmap.SetAlphaFromBitmap(&white);
    EXPECT_EQ(PixelAt(bitmap, 0, 0), 0xFF996633u);
    bitmap.SetAlphaFromBitmap(&black);
    EXPECT_EQ(PixelAt(bitmap, 0, 0), 0x00996633u);
    EXPECT_EQ(PixelAt(bitmap, 1, 0), 0xFF996633u) << "outside the mask";
}

TEST(Bitmap32, RoundTripThroughAnImage)
{
    CBitmap32 bitmap(3, 2, 0x123456);
    SetPixel(bitmap, 2, 1, 0x80ABCDEFu);
    std::unique_ptr<IBitmap> image(bitmap.CreateBitmap32());
    ASSERT_NE(image, nullptr);
    CBitmap32 back(image.get(), false, false, true);
    ASSERT_TRUE(back.IsValid());
    EXPECT_EQ(memcmp(back.GetData().pixels, bitmap.GetData().pixels, 24), 0);
    EXPECT_EQ(CBitmap32().CreateBitmap32(), nullptr);
}

}  // namespace
