#include <gtest/gtest.h>

#include "Files/Graphics_API/Image_GIF.h"
#include "ImageEncoders.h"

namespace {

// Index 5 transparent in the middle of a 3x3 image.
const std::vector<uint8_t> kColours = {0,  0,  0,  10, 20, 30, 40, 50, 60, 70, 80, 90,
                                       11, 22, 33, 99, 99, 99, 0,  0,  0,  0,  0,  0};
const GifFrame kFrame = {0, 0, 3, 3, {1, 2, 3, 1, 5, 3, 1, 2, 3}, {}, 5};

std::string Decode(const Bytes& file, bool bleed, int* width, int* height) {
    void* pixels = ReadGIFFile(file.data(), int(file.size()), width, height, false, bleed);
    if (pixels == nullptr) return "null";
    std::string out = Pixels(pixels, *width * *height);
    FreeGIFFile(pixels);
    return out;
}

TEST(GIFReader, TransparentIndexAndBleed) {
    const Bytes file = EncodeGIF(3, 3, kColours, kFrame);
    int width = 0;
    int height = 0;
    const std::string plain = Decode(file, false, &width, &height);
    ASSERT_EQ(plain.size(), 36u);
    EXPECT_EQ(plain.substr(0, 4), Rgba({10, 20, 30, 255}));
    EXPECT_EQ(plain.substr(16, 4), Rgba({99, 99, 99, 0}));

    const std::string bled = Decode(file, true, &width, &height);
    // Neighbours: three of colour 1, two of 2, three of 3.
    const int r = (3 * 10 + 2 * 40 + 3 * 70) / 8, g = (3 * 20 + 2 * 50 + 3 * 80) / 8, b = (3 * 30 + 2 * 60 + 3 * 90) / 8;
    EXPECT_EQ(bled.substr(16, 4), Rgba({r, g, b, 0}));
    EXPECT_EQ(bled.substr(0, 4), Rgba({10, 20, 30, 255}));
}

TEST(GIFReader, FrameSmallerThanTheScreenIsPlacedAndClipped) {
    const GifFrame frame = {1, 2, 2, 2, {1, 2, 3, 4}, {}, -1};
    const Bytes file = EncodeGIF(4, 3, kColours, frame);
    int width = 0;
    int height = 0;
    const std::string pixels = Decode(file, false, &width, &height);
    ASSERT_EQ(width, 4);
    ASSERT_EQ(height, 3);
    const std::string empty = Rgba({0, 0, 0, 0});
    const std::string expected = empty + empty + empty + empty +  //
                                 empty + empty + empty + empty +  //
                                 empty + Rgba({10, 20, 30, 255, 40, 50, 60, 255}) + empty;
    EXPECT_EQ(pixels, expected);
}

TEST(GIFReader, FrameColourTableWinsOverTheScreens) {
    // The screen's map has two colours; the frame indexes its own map.
    const GifFrame frame = {0, 0, 2, 1, {1, 4}, kColours, -1};
    const Bytes file = EncodeGIF(2, 1, {1, 2, 3, 4, 5, 6}, frame);
    int width = 0;
    int height = 0;
    EXPECT_EQ(Decode(file, false, &width, &height), Rgba({10, 20, 30, 255, 11, 22, 33, 255}));
}

TEST(GIFReader, IndexBeyondTheColourMapIsBlack) {
    const GifFrame frame = {0, 0, 2, 1, {1, 6}, {}, -1};
    const Bytes file = EncodeGIF(2, 1, {1, 2, 3, 4, 5, 6}, frame);
    int width = 0;
    int height = 0;
    EXPECT_EQ(Decode(file, false, &width, &height), Rgba({4, 5, 6, 255, 0, 0, 0, 255}));
}

TEST(GIFReader, HeaderGivesTheScreenAndBadDataGivesNull) {
    const Bytes file = EncodeGIF(7, 5, kColours, {2, 1, 2, 1, {1, 2}, {}, -1});
    int width = 0;
    int height = 0;
    EXPECT_TRUE(ReadGIFFileHeader(file.data(), int(file.size()), &width, &height, false));
    EXPECT_EQ(width, 7);
    EXPECT_EQ(height, 5);
    const Bytes truncated(file.begin(), file.end() - 3);
    testing::internal::CaptureStdout();
    EXPECT_EQ(Decode(truncated, false, &width, &height), "null");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ReadGIF :: a GIF error occured\n");
    EXPECT_EQ(Decode(Bytes{'x', 'y'}, false, &width, &height), "null");
}

}  // namespace
