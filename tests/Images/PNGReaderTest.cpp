#include <gtest/gtest.h>
#include <png.h>

#include "Files/Graphics_API/Image_PNG.h"
#include "Files/Graphics_API/Image_Resample.h"
#include "ImageEncoders.h"

namespace {

class ScopedTextureScale {
public:
    explicit ScopedTextureScale(int scale) : m_saved(g_TextureScale) { g_TextureScale = scale; }
    ~ScopedTextureScale() { g_TextureScale = m_saved; }

private:
    int m_saved;
};

struct ColourCase {
    const char* name;
    PngImage image;
    std::string expected;
};

TEST(PNGReader, DecodesEveryColourTypeToRGBA8) {
    const ColourCase cases[] = {
        {"grey", {2, 1, PNG_COLOR_TYPE_GRAY, 8, {0, 255}, {}, {}}, Rgba({0, 0, 0, 255, 255, 255, 255, 255})},
        {"grey 1-bit", {2, 1, PNG_COLOR_TYPE_GRAY, 1, {0x40}, {}, {}}, Rgba({0, 0, 0, 255, 255, 255, 255, 255})},
        {"grey alpha", {1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {9, 70}, {}, {}}, Rgba({9, 9, 9, 70})},
        {"rgb", {1, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3}, {}, {}}, Rgba({1, 2, 3, 255})},
        {"rgb 16-bit", {1, 1, PNG_COLOR_TYPE_RGB, 16, {0x12, 0, 0x34, 0, 0xFF, 0xFF}, {}, {}},
         Rgba({0x12, 0x34, 0xFF, 255})},
        {"palette", {2, 1, PNG_COLOR_TYPE_PALETTE, 8, {1, 0}, {10, 20, 30, 40, 50, 60}, {}},
         Rgba({40, 50, 60, 255, 10, 20, 30, 255})},
        {"palette tRNS", {2, 1, PNG_COLOR_TYPE_PALETTE, 8, {1, 0}, {10, 20, 30, 40, 50, 60}, {128}},
         Rgba({40, 50, 60, 255, 10, 20, 30, 128})},
        {"grey tRNS", {2, 1, PNG_COLOR_TYPE_GRAY, 8, {7, 200}, {}, {}, {7}}, Rgba({7, 7, 7, 0, 200, 200, 200, 255})},
        {"grey 1-bit tRNS", {2, 1, PNG_COLOR_TYPE_GRAY, 1, {0x40}, {}, {}, {1}},
         Rgba({0, 0, 0, 255, 255, 255, 255, 0})},
        {"rgb tRNS", {2, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6}, {}, {}, {4, 5, 6}},
         Rgba({1, 2, 3, 255, 4, 5, 6, 0})},
    };
    for (const ColourCase& c : cases) {
        const Bytes file = EncodePNG(c.image);
        int width = 0;
        int height = 0;
        void* pixels = ReadPNGFile(file.data(), int(file.size()), &width, &height, false);
        ASSERT_NE(pixels, nullptr) << c.name;
        EXPECT_EQ(width, c.image.width) << c.name;
        EXPECT_EQ(height, c.image.height) << c.name;
        EXPECT_EQ(Pixels(pixels, width * height), c.expected) << c.name;
        FreePNGFile(pixels);
    }
}

TEST(PNGReader, HalvesForTheTextureScaleOnlyWhenAsked) {
    struct Case {
        int scale, width, height;
        bool halve;
        int expectedWidth, expectedHeight;
    } cases[] = {
        {4, 256, 64, true, 64, 16}, {4, 256, 64, false, 256, 64}, {8, 256, 64, true, 32, 8},
        {2, 5, 5, true, 2, 2},      {4, 3, 1, true, 3, 1},        {1, 8, 8, true, 8, 8},
    };
    for (const Case& c : cases) {
        ScopedTextureScale scale(c.scale);
        const Bytes file = EncodeTestPNG(c.width, c.height);
        int width = 0;
        int height = 0;
        void* pixels = ReadPNGFile(file.data(), int(file.size()), &width, &height, c.halve);
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(width, c.expectedWidth) << c.scale << " " << c.width << "x" << c.height;
        EXPECT_EQ(height, c.expectedHeight) << c.scale << " " << c.width << "x" << c.height;
        FreePNGFile(pixels);
    }
}

TEST(PNGReader, FailuresReturnNullWithSizeMinusOneAndSayWhy) {
    Bytes truncated = EncodeTestPNG(16, 16);
    truncated.resize(truncated.size() / 2);
    const Bytes notPng = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0};
    struct Case {
        const char* name;
        const Bytes& data;
        const char* message;
    } cases[] = {
        {"not a png", notPng, "Not a PNG\n"},
        {"truncated", truncated, "ReadPNG :: a PNG error occured\n"},
    };
    for (const Case& c : cases) {
        int width = 0;
        int height = 0;
        testing::internal::CaptureStdout();
        void* pixels = ReadPNGFile(c.data.data(), int(c.data.size()), &width, &height, false);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message) << c.name;
        EXPECT_EQ(pixels, nullptr) << c.name;
        EXPECT_EQ(width, -1) << c.name;
        EXPECT_EQ(height, -1) << c.name;
    }
}

TEST(PNGReader, EachCallDecodesItsOwnData) {
    const Bytes first = EncodePNG({1, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3}, {}, {}});
    const Bytes second = EncodePNG({2, 1, PNG_COLOR_TYPE_RGB, 8, {4, 5, 6, 7, 8, 9}, {}, {}});
    int width1 = 0, height1 = 0, width2 = 0, height2 = 0;
    void* a = ReadPNGFile(first.data(), int(first.size()), &width1, &height1, false);
    void* b = ReadPNGFile(second.data(), int(second.size()), &width2, &height2, false);
    EXPECT_EQ(Pixels(a, 1), Rgba({1, 2, 3, 255}));
    EXPECT_EQ(width2, 2);
    EXPECT_EQ(Pixels(b, 2), Rgba({4, 5, 6, 255, 7, 8, 9, 255}));
    FreePNGFile(a);
    FreePNGFile(b);
    FreePNGFile(nullptr);
}

TEST(PNGReader, PreallocatedReadRefusesABufferTooSmall) {
    const Bytes file = EncodeTestPNG(4, 4);
    std::vector<uint32_t> buffer(16, 0xDEADBEEF);
    int width = 0;
    int height = 0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(ReadPNGFilePreallocated(file.data(), int(file.size()), &width, &height, buffer.data(), 60, false),
              nullptr);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(buffer[0], 0xDEADBEEF);
    EXPECT_EQ(ReadPNGFilePreallocated(file.data(), int(file.size()), &width, &height, buffer.data(), 64, false),
              buffer.data());
    EXPECT_EQ(Pixels(buffer.data(), 1), Rgba({0, 0, 0, 255}));
    EXPECT_EQ(Pixels(buffer.data() + 5, 1), Rgba({7, 3, 0, 254}));
}

TEST(PNGReader, HeaderAndCustomContextReadTheSize) {
    const Bytes file = EncodeTestPNG(12, 5);
    int width = 0;
    int height = 0;
    EXPECT_TRUE(ReadPNGFileHeader(file.data(), int(file.size()), &width, &height, false));
    EXPECT_EQ(width, 12);
    EXPECT_EQ(height, 5);

    zubPNGFile record;
    void* pixels = ReadPNGFileCustomContext(&record, file.data(), int(file.size()), &width, &height, false);
    EXPECT_EQ(pixels, record.pixels);
    EXPECT_EQ(Pixels(static_cast<uint32_t*>(pixels) + 12 + 1, 1), Rgba({7, 3, 0, 254}));
    FreePNG(&record, true);
    EXPECT_EQ(record.pixels, nullptr);
    EXPECT_EQ(ReadPNGFileCustomContext(nullptr, file.data(), int(file.size()), &width, &height, false), nullptr);
}

}  // namespace
