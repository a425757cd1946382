#include <gtest/gtest.h>

#include "Files/Graphics_API/Image_QOI.h"
#include "ImageEncoders.h"

namespace {

std::string Decode(const Bytes& file, int* width = nullptr, int* height = nullptr) {
    int w = 0;
    int h = 0;
    void* pixels = ReadQOIFFile(file.data(), int(file.size()), &w, &h, false);
    if (pixels == nullptr) return "null";
    std::string out = Pixels(pixels, w * h);
    FreeQOIFFile(pixels);
    if (width != nullptr) *width = w;
    if (height != nullptr) *height = h;
    return out;
}

std::string Repeat(const std::string& pixel, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += pixel;
    return out;
}

const std::string kBlack = Rgba({0, 0, 0, 255});
const std::string kZero = Rgba({0, 0, 0, 0});

TEST(QOIReader, Opcodes) {
    struct Case {
        const char* name;
        int pixels;
        Bytes stream;
        std::string expected;
    } cases[] = {
        {"short run", 3, {0x42}, Repeat(kBlack, 3)},
        {"run stops at the last pixel", 2, {0x5F}, Repeat(kBlack, 2)},
        {"long run", 40, {0x60, 0x07}, Repeat(kBlack, 40)},
        {"full pixel r and a", 1, {0xF9, 0x10, 0x80}, Rgba({0x10, 0, 0, 0x80})},
        {"full pixel all", 1, {0xFF, 1, 2, 3, 4}, Rgba({1, 2, 3, 4})},
        {"small diff", 1, {0x80 | 0x30 | 0x04 | 0x01}, Rgba({255, 1, 1, 255})},
        {"medium diff", 1, {0xC0 | 0x0F, 0x8F}, Rgba({15, 248, 255, 255})},
        {"large diff", 1, {0xE0 | 0x0F, 0x80 | 0x3C, 0x20 | 0x10}, Rgba({255, 15, 1, 239})},
        {"index", 3, {0xF8, 9, 0x40, (9 ^ 255) & 63}, Rgba({9, 0, 0, 255, 9, 0, 0, 255, 9, 0, 0, 255})},
        {"data ends early", 3, {0xF8, 7}, Rgba({7, 0, 0, 255}) + kZero + kZero},
        {"operand missing", 2, {0x40, 0xE0, 0x00}, kBlack + kZero},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Decode(QoiFile(c.pixels, 1, c.stream)), c.expected) << c.name;
    }
}

TEST(QOIReader, CompressedFileDecodesItsInnerFile) {
    const Bytes inner = QoiFile(2, 2, {0xFF, 1, 2, 3, 4, 0x42});
    int width = 0;
    int height = 0;
    EXPECT_EQ(Decode(PackedQoiFile(2, 2, inner), &width, &height), Repeat(Rgba({1, 2, 3, 4}), 4));
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 2);
}

TEST(QOIReader, RejectsBadFiles) {
    const Bytes inner = QoiFile(64, 64, {0x42});
    Bytes hugeSize = PackedQoiFile(2, 2, QoiFile(2, 2, {0x42}));
    hugeSize[11] = 0x7F;
    Bytes badMagic = QoiFile(1, 1, {0x40});
    badMagic[0] = 'x';
    struct Case {
        const char* name;
        Bytes file;
    } cases[] = {
        {"inner larger than outer", PackedQoiFile(2, 2, inner)},
        {"inner smaller than outer", PackedQoiFile(128, 128, inner)},
        {"inner not fioq", PackedQoiFile(2, 2, PackedQoiFile(2, 2, QoiFile(2, 2, {0x42})))},
        {"stated size far beyond the image", hugeSize},
        {"corrupt stream", Bytes{'2', 'z', 'o', 'q', 1, 0, 1, 0, 20, 0, 0, 0, 'B', 'Z', 'h', '9'}},
        {"bad magic", badMagic},
        {"empty size", QoiFile(0, 5, {0x40})},
        {"short", Bytes{'f', 'i', 'o', 'q', 1, 0, 1, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(Decode(c.file), "null") << c.name;
}

TEST(QOIReader, HeaderAndPreallocatedForms) {
    const Bytes file = QoiFile(300, 2, {});
    int width = 0;
    int height = 0;
    EXPECT_TRUE(ReadQOIFFileHeader(file.data(), int(file.size()), &width, &height, false));
    EXPECT_EQ(width, 300);
    EXPECT_EQ(height, 2);
    unsigned buffer[600];
    EXPECT_EQ(ReadQOIFFilePreallocated(file.data(), int(file.size()), &width, &height, buffer, false), nullptr);
}

}  // namespace
