#include <gtest/gtest.h>

#include <cstdlib>

#include "Files/Graphics_API/JPEG_Main.h"
#include "ImageEncoders.h"

namespace {

void ExpectNear(const unsigned char* pixel, const Bytes& rgba) {
    for (int c = 0; c < 4; ++c) EXPECT_LE(std::abs(pixel[c] - rgba[size_t(c)]), 3) << "channel " << c;
}

TEST(JPEGReader, DecodesColourAndGreyToOpaqueRGBA) {
    struct Case {
        int components;
        Bytes colour;
        Bytes expected;
    } cases[] = {
        {3, {200, 100, 50}, {200, 100, 50, 255}},
        {1, {90}, {90, 90, 90, 255}},
    };
    for (const Case& c : cases) {
        const Bytes file = EncodeJPEG(24, 10, c.components, c.colour);
        int width = 0;
        int height = 0;
        auto* pixels = static_cast<unsigned char*>(ReadJPEGFile(file.data(), int(file.size()), &width, &height, false));
        ASSERT_NE(pixels, nullptr) << c.components;
        EXPECT_EQ(width, 24);
        EXPECT_EQ(height, 10);
        ExpectNear(pixels, c.expected);
        ExpectNear(pixels + (24 * 10 - 1) * 4, c.expected);
        FreeJPEGFile(pixels);
    }
}

TEST(JPEGReader, CmykIsConvertedToOpaqueRgb) {
    struct Case {
        const char* what;
        Bytes stored;  // inverted, as Adobe keeps them
        int grey;
    };
    const Case cases[] = {{"black", {255, 255, 255, 0}, 0}, {"white", {255, 255, 255, 255}, 255},
                          {"grey", {255, 255, 255, 128}, 128}, {"cyan ink half", {128, 255, 255, 255}, -1}};
    for (const Case& c : cases) {
        const Bytes file = EncodeJPEG(8, 8, 4, c.stored, 100);
        int width = 0, height = 0;
        auto* pixels = static_cast<unsigned char*>(ReadJPEGFile(file.data(), int(file.size()), &width, &height, false));
        ASSERT_NE(pixels, nullptr) << c.what;
        const int red = c.grey >= 0 ? c.grey : 128, other = c.grey >= 0 ? c.grey : 255;
        EXPECT_NEAR(pixels[0], red, 3) << c.what;
        EXPECT_NEAR(pixels[1], other, 3) << c.what;
        EXPECT_NEAR(pixels[2], other, 3) << c.what;
        EXPECT_EQ(pixels[3], 255) << c.what;
        FreeJPEGFile(pixels);
    }
}

TEST(JPEGReader, TruncatedOrForeignDataGivesNull) {
    const Bytes file = EncodeJPEG(64, 64, 3, {1, 2, 3});
    const Bytes cuts[] = {Bytes(file.begin(), file.begin() + long(file.size() / 2)),
                          Bytes(file.begin(), file.begin() + 20), Bytes{'n', 'o', 't', ' ', 'j', 'p', 'g'}, Bytes{}};
    for (const Bytes& data : cuts) {
        int width = -1;
        int height = -1;
        EXPECT_EQ(ReadJPEGFile(data.data(), int(data.size()), &width, &height, false), nullptr) << data.size();
    }
}

TEST(JPEGReader, HeaderReportsTheSize) {
    const Bytes file = EncodeJPEG(33, 7, 3, {1, 2, 3});
    int width = 0;
    int height = 0;
    EXPECT_TRUE(ReadJPEGFileHeader(file.data(), int(file.size()), &width, &height, false));
    EXPECT_EQ(width, 33);
    EXPECT_EQ(height, 7);
    EXPECT_FALSE(ReadJPEGFileHeader(file.data(), 10, &width, &height, false));
}

}  // namespace
