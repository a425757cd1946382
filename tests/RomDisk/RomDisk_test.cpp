#include "Files/IO/RomDisk.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <vector>

namespace {

class RomDiskTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(RomDisk::Init(g_RomDisk), 17); }
    void TearDown() override { RomDisk::Init(g_RomDisk); }
};

uint32_t ReadU32(const unsigned char* at)
{
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

TEST_F(RomDiskTest, InitSumsTheFileSizes)
{
    EXPECT_EQ(RomDisk::ms_pRomDiskBase, g_RomDisk);
    EXPECT_EQ(RomDisk::ms_nRomDiskSize, 380106);
}

TEST_F(RomDiskTest, RawFilesHaveTheirSizesHeadersAndAlignedOffsets)
{
    struct Raw { int first, last, width, height, size; };
    const Raw raws[] = {{0, 14, 64, 64, 16400}, {15, 15, 256, 128, 131088}};
    for (const Raw& raw : raws) {
        for (int i = raw.first; i <= raw.last; ++i) {
            SCOPED_TRACE(i);
            const unsigned char* file = RomDisk::Load(i);
            ASSERT_NE(file, nullptr);
            EXPECT_EQ(RomDisk::Size(i), raw.size);
            EXPECT_EQ((file - g_RomDisk) % 128, 0);
            EXPECT_EQ(std::memcmp(file, "RAW ", 4), 0);
            EXPECT_EQ(ReadU32(file + 4), uint32_t(raw.width));
            EXPECT_EQ(ReadU32(file + 8), uint32_t(raw.height));
            EXPECT_EQ(ReadU32(file + 12), 0u);
        }
    }
    EXPECT_EQ(RomDisk::Load(0) - g_RomDisk, 256);
}

TEST_F(RomDiskTest, CursorIsA64By64Png)
{
    ASSERT_EQ(RomDisk::Size(16), 3018);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, RomDisk::Load(16), 3018)) << image.message;
    EXPECT_EQ(image.width, 64u);
    EXPECT_EQ(image.height, 64u);
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) << image.message;
    EXPECT_EQ(pixels[(10 * 64 + 3) * 4 + 3], 255) << "the arrow near its tip is opaque";
    EXPECT_EQ(pixels.back(), 0) << "the far corner is transparent";
}

TEST_F(RomDiskTest, IndexesOutsideTheDirectoryGiveNothing)
{
    for (int index : {17, 1000, -1}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(RomDisk::Load(index), nullptr);
        EXPECT_EQ(RomDisk::Size(index), 0);
    }
}

TEST_F(RomDiskTest, MemoryInRomDiskCoversTheSummedSize)
{
    const unsigned char other = 0;
    EXPECT_TRUE(RomDisk::MemoryInRomDisk(g_RomDisk));
    EXPECT_TRUE(RomDisk::MemoryInRomDisk(g_RomDisk + 380105));
    EXPECT_FALSE(RomDisk::MemoryInRomDisk(g_RomDisk + 380106));
    EXPECT_FALSE(RomDisk::MemoryInRomDisk(&other));
    EXPECT_FALSE(RomDisk::MemoryInRomDisk(nullptr));
}

TEST_F(RomDiskTest, EmptyOrNegativeCountLeavesNoFiles)
{
    for (int32_t count : {0, -3}) {
        SCOPED_TRACE(count);
        alignas(4) unsigned char image[16] = {};
        std::memcpy(image, &count, sizeof count);
        EXPECT_EQ(RomDisk::Init(image), count);
        EXPECT_EQ(RomDisk::ms_nRomDiskSize, 0);
        EXPECT_EQ(RomDisk::Load(0), nullptr);
        EXPECT_EQ(RomDisk::Size(0), 0);
        EXPECT_FALSE(RomDisk::MemoryInRomDisk(image));
    }
}

}  // namespace
