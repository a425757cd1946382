#include <gtest/gtest.h>

#include <vector>

#include "Files/Graphics_API/Image_Resample.h"
#include "ImageEncoders.h"

namespace {

TEST(HalfTexture, RGBAAveragesEachTwoByTwoBlockInPlace) {
    std::vector<unsigned> pixels = {0x04040404, 0x08080808, 0x10101010, 0x20202020,
                                    0x0C0C0C0C, 0x00000000, 0x30303030, 0x10101010};
    HalfTextureRGBA(2, 1, pixels.data(), 4, 2, pixels.data());
    EXPECT_EQ(pixels[0], 0x06060606u);
    EXPECT_EQ(pixels[1], 0x1C1C1C1Cu);
}

TEST(HalfTexture, SinglePixelWideSourceStaysInside) {
    // 1x2 to 1x1: the second column is the first one again.
    std::vector<unsigned> pixels = {0x08, 0x10, 0xFFFFFFFF};
    HalfTextureRGBA(1, 1, pixels.data(), 1, 2, pixels.data());
    EXPECT_EQ(pixels[0], 0x0Cu);
    EXPECT_EQ(pixels[2], 0xFFFFFFFFu);
}

TEST(HalfTexture, NonPositiveSizeDoesNothing) {
    std::vector<unsigned> pixels = {1, 2, 3, 4};
    HalfTextureRGBA(0, 1, pixels.data(), 2, 2, pixels.data());
    EXPECT_EQ(pixels, (std::vector<unsigned>{1, 2, 3, 4}));
}

TEST(HalfTexture, RGBAveragesThreeBytePixels) {
    std::vector<unsigned char> pixels = {0, 10, 20, 4, 14, 24, 8, 18, 28, 12, 22, 32};
    testing::internal::CaptureStdout();
    HalfTextureRGB(1, 1, pixels.data(), 2, 2, pixels.data());
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("HalfTextureRGB( 1, 1, 0x", 0), 0u);
    EXPECT_EQ(pixels[0], 6);
    EXPECT_EQ(pixels[1], 16);
    EXPECT_EQ(pixels[2], 26);
}

}  // namespace
