#include <gtest/gtest.h>

#include <cstring>

#include "Files/Graphics_API/Image_DDS.h"
#include "ImageEncoders.h"

namespace {

void PutWord(Bytes& file, int offset, uint32_t value) { memcpy(file.data() + offset, &value, 4); }

uint32_t FourCC(const char* text) {
    uint32_t value;
    memcpy(&value, text, 4);
    return value;
}

Bytes DdsFile(uint32_t fourCC, int payload, uint32_t dxgiFormat = 0) {
    const int header = fourCC == FourCC("DX10") ? 148 : 128;
    Bytes file(size_t(header + payload), 0);
    PutWord(file, 0, FourCC("DDS "));
    PutWord(file, 4, 124);
    PutWord(file, 12, 5);   // height
    PutWord(file, 16, 9);   // width
    PutWord(file, 28, 3);   // mip count
    PutWord(file, 32, 111);
    PutWord(file, 36, 222);
    PutWord(file, 76, 32);
    PutWord(file, 80, 4);
    PutWord(file, 84, fourCC);
    if (header == 148) PutWord(file, 128, dxgiFormat);
    for (int i = 0; i < payload; ++i) file[size_t(header + i)] = uint8_t(i + 1);
    return file;
}

TEST(DDSReader, SidesOutsideTheLargestTextureAreRefused) {
    for (uint32_t side : {0x7FFFFFFFu, 0x80000000u, 16385u, 0u}) {
        for (int field : {12, 16}) {
            Bytes file = DdsFile(FourCC("DXT5"), 16);
            PutWord(file, field, side);
            int width = 0, height = 0, mips = 0, extra1 = 0, extra2 = 0;
            eTextureFormat format{};
            EXPECT_FALSE(ReadDDSFileHeader(file.data(), int(file.size()), &width, &height, &mips, &format, false,
                                           &extra1, &extra2))
                << side << " at " << field;
            EXPECT_EQ(ReadDDSFile(file.data(), int(file.size()), &width, &height, false), nullptr) << side;
        }
    }
}

TEST(DDSReader, HeaderFormats) {
    constexpr auto kUnset = eTextureFormat(-7);
    Bytes badSize = DdsFile(FourCC("DXT5"), 16);
    PutWord(badSize, 4, 100);
    Bytes badPixelFormat = DdsFile(FourCC("DXT5"), 16);
    PutWord(badPixelFormat, 80, 0x40);
    Bytes shortDX10 = DdsFile(FourCC("DX10"), 0, 98);
    shortDX10.resize(140);
    struct Case {
        const char* name;
        Bytes file;
        bool ok;
        eTextureFormat format;
        int extra1;
    } cases[] = {
        {"dxt5", DdsFile(FourCC("DXT5"), 16), true, eTextureFormat_DXT5, 0},
        {"dx10 bc7", DdsFile(FourCC("DX10"), 16, 98), true, kDDSFormatBC7, 0},
        {"dx10 other", DdsFile(FourCC("DX10"), 16, 71), true, kUnset, 0},
        {"engine", DdsFile(0xFFFFFFFFu, 16), true, kDDSFormatEngine, 111},
        {"dxt1", DdsFile(FourCC("DXT1"), 16), false, kUnset, 0},
        {"header size", badSize, false, kUnset, 0},
        {"pixel format flags", badPixelFormat, false, kUnset, 0},
        {"short", Bytes(100, 0), false, kUnset, 0},
        {"short dx10", shortDX10, false, kUnset, 0},
    };
    for (const Case& c : cases) {
        int width = 0, height = 0, mips = 0, extra1 = 0, extra2 = 0;
        eTextureFormat format = kUnset;
        EXPECT_EQ(ReadDDSFileHeader(c.file.data(), int(c.file.size()), &width, &height, &mips, &format, false,
                                    &extra1, &extra2),
                  c.ok)
            << c.name;
        EXPECT_EQ(format, c.format) << c.name;
        EXPECT_EQ(extra1, c.extra1) << c.name;
        if (c.ok) {
            EXPECT_EQ(width, 9) << c.name;
            EXPECT_EQ(height, 5) << c.name;
            EXPECT_EQ(mips, 3) << c.name;
        }
    }
}

TEST(DDSReader, PayloadIsCopiedFromAfterTheHeader) {
    for (const Bytes& file : {DdsFile(FourCC("DXT5"), 16), DdsFile(FourCC("DX10"), 16, 98)}) {
        int width = 0, height = 0, length = 0;
        auto* payload =
            static_cast<unsigned char*>(ReadDDSFile(file.data(), int(file.size()), &width, &height, false, &length));
        ASSERT_NE(payload, nullptr);
        EXPECT_EQ(length, 16);
        EXPECT_EQ(payload[0], 1);
        EXPECT_EQ(payload[15], 16);
        FreeDDSFile(payload);
    }
    const Bytes empty = DdsFile(FourCC("DXT5"), 0);
    int width = 0, height = 0;
    EXPECT_EQ(ReadDDSFile(empty.data(), int(empty.size()), &width, &height, false), nullptr);
}

}  // namespace
