#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Platform/MemoryManager.h"
#include "TextureTestSupport.h"

namespace {

std::vector<uint8_t> Words(std::initializer_list<uint32_t> words)
{
    std::vector<uint8_t> bytes(words.size() * 4);
    size_t at = 0;
    for (uint32_t word : words) {
        memcpy(bytes.data() + at, &word, 4);
        at += 4;
    }
    return bytes;
}

// A "RAW " image of RGBA8 pixels, each pixel's red byte its index.
std::vector<uint8_t> RawImage(int width, int height)
{
    std::vector<uint8_t> bytes = Words({0x20574152, uint32_t(width), uint32_t(height), 0});
    for (int i = 0; i < width * height; ++i) bytes.insert(bytes.end(), {uint8_t(i), 0, 0, 255});
    return bytes;
}

// A DXT5 DDS file with the given levels and enough blocks for all of them.
std::vector<uint8_t> DDSImage(int width, int height, int levels, int payload)
{
    std::vector<uint8_t> bytes(128 + size_t(payload), 0x55);
    auto put = [&](int at, uint32_t value) { memcpy(bytes.data() + at, &value, 4); };
    memcpy(bytes.data(), "DDS ", 4);
    put(4, 124);
    put(12, uint32_t(height));
    put(16, uint32_t(width));
    put(28, uint32_t(levels));
    put(76, 32);
    put(80, 4);
    memcpy(bytes.data() + 84, "DXT5", 4);
    return bytes;
}

class TextureUpload : public GraphicsTest {
protected:
    Texture* FromFile(const std::vector<uint8_t>& bytes)
    {
        m_texture = Graphics::CreateTextureFromFile(OwnedCopy(bytes), unsigned(bytes.size()), nullptr,
                                                    eTextureFormat_A8R8G8B8, false);
        return m_texture;
    }
    Texture* FromPixels(const std::vector<uint32_t>& pixels, int width, int height)
    {
        m_texture = Graphics::CreateTextureFromData(
            reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(pixels.data())), unsigned(pixels.size() * 4),
            width, height, nullptr, eTextureFormat_A8R8G8B8, 0);
        return m_texture;
    }
    void TearDown() override { Graphics::FreeTexture(m_texture); }

    Texture* m_texture = nullptr;
};

TEST_F(TextureUpload, RawImageWithMipmapsGetsEveryLevelDownToOne)
{
    Texture* t = FromFile(RawImage(64, 64));
    EXPECT_EQ(t->width, 64);
    _CreateTextureIfInvalid(t, false, eMipEnable_On);
    EXPECT_EQ(t->format, eTextureFormat_A8R8G8B8);
    EXPECT_TRUE(t->flags & eTextureFlag_HasMips);
    for (int level = 1, side = 32; level <= 6; ++level, side /= 2)
        EXPECT_EQ(SizeOfLevel(t, level), (LevelSize{side, side})) << level;
    EXPECT_EQ(SizeOfLevel(t, 7), (LevelSize{0, 0}));
}

TEST_F(TextureUpload, MipLevelsAverageTruncatedPairsAndBlocks)
{
    Texture* t = FromPixels({0x0A000001, 0x0B000004, 0x10FF00FF, 0x12FF00FE}, 4, 1);
    _CreateTextureIfInvalid(t, false, eMipEnable_On);
    EXPECT_EQ(PixelsOfLevel(t, 1), (std::vector<uint32_t>{0x0A000002, 0x11FF00FE}));
    EXPECT_EQ(PixelsOfLevel(t, 2), (std::vector<uint32_t>{0x0D7F0080}));
    Graphics::FreeTexture(t);

    std::vector<uint32_t> image(3 * 5);
    for (size_t i = 0; i < image.size(); ++i) image[i] = uint32_t(i * 8);
    t = FromPixels(image, 3, 5);
    _CreateTextureIfInvalid(t, false, eMipEnable_On);
    EXPECT_EQ(SizeOfLevel(t, 1), (LevelSize{1, 2}));
    EXPECT_EQ(SizeOfLevel(t, 2), (LevelSize{1, 1}));
    EXPECT_EQ(PixelsOfLevel(t, 1), (std::vector<uint32_t>{(0 + 8 + 24 + 32) / 4, (48 + 56 + 72 + 80) / 4}));
}

TEST_F(TextureUpload, MipEnableDecidesWhetherTheTextureIsStale)
{
    Texture* t = FromPixels(std::vector<uint32_t>(16, 0xFFFFFFFF), 4, 4);
    const uint32_t first = t->texture;
    _CreateTextureIfInvalid(t, false, eMipEnable_Marked);
    EXPECT_EQ(t->texture, first);
    t->flags |= eTextureFlag_MarkedForMips;
    _CreateTextureIfInvalid(t, false, eMipEnable_Marked);
    EXPECT_TRUE(t->flags & eTextureFlag_HasMips);
    _CreateTextureIfInvalid(t, false, eMipEnable_Off);
    EXPECT_FALSE(t->flags & eTextureFlag_HasMips);
    EXPECT_EQ(SizeOfLevel(t, 1), (LevelSize{0, 0}));
}

TEST_F(TextureUpload, DDSLevelsUploadTheirOwnBlocks)
{
    if (!epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc")) GTEST_SKIP() << "no S3TC";
    Texture* t = FromFile(DDSImage(5, 5, 3, 64 + 16 + 16));
    EXPECT_EQ(t->levels, 3);
    EXPECT_TRUE(t->flags & eTextureFlag_OwnMips);
    _CreateTextureIfInvalid(t, false, eMipEnable_On);
    const LevelSize sizes[3] = {{5, 5}, {3, 3}, {2, 2}};
    const int blockBytes[3] = {64, 16, 16};
    for (int level = 0; level < 3; ++level) {
        EXPECT_EQ(SizeOfLevel(t, level), sizes[level]);
        int bytes = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_COMPRESSED_IMAGE_SIZE, &bytes);
        EXPECT_EQ(bytes, blockBytes[level]);
    }
}

TEST_F(TextureUpload, DDSLevelsBeyondThePayloadAreNotRead)
{
    if (!epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc")) GTEST_SKIP() << "no S3TC";
    Texture* t = FromFile(DDSImage(5, 5, 3, 64 + 8));
    _CreateTextureIfInvalid(t, false, eMipEnable_On);
    EXPECT_EQ(SizeOfLevel(t, 0), (LevelSize{5, 5}));
    EXPECT_EQ(SizeOfLevel(t, 1), (LevelSize{0, 0}));
}

TEST_F(TextureUpload, ASTCMakesNoGLTextureAndSaysNothing)
{
    std::vector<uint8_t> astc = {0x13, 0xAB, 0xA1, 0x5C, 4, 4, 1, 40, 0, 0, 20, 0, 0, 1, 0, 0, 0};
    Texture* t = FromFile(astc);
    EXPECT_EQ(t->width, 40);
    EXPECT_EQ(t->height, 20);
    testing::internal::CaptureStdout();
    _CreateTextureIfInvalid(t, false, eMipEnable_Off);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(t->texture, GL_NAME_NONE);
}

TEST_F(TextureUpload, AFailingPNGIsReportedOnceAndNotDecodedAgain)
{
    const std::string broken = "\x89PNG\r\n\x1A\x0B broken";
    Texture* t = FromFile(std::vector<uint8_t>(broken.begin(), broken.end()));
    const std::string report = "Not a PNG\nLoadTextureFromPNG :: a PNG error occured";
    for (int bind = 0; bind < 3; ++bind) {
        testing::internal::CaptureStdout();
        Graphics::SetTexture(1, t);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), bind == 0 ? report : "") << bind;
        EXPECT_EQ(t->texture, GL_NAME_NONE);
    }
    Graphics::SetTexture(1, nullptr);
}

TEST_F(TextureUpload, ARawImageShorterThanItsHeaderSaysIsNotUploaded)
{
    std::vector<uint8_t> raw = RawImage(8, 8);
    raw.resize(raw.size() - 4);
    Texture* t = FromFile(raw);
    _CreateTextureIfInvalid(t, false, eMipEnable_Off);
    EXPECT_EQ(t->texture, GL_NAME_NONE);
}

}  // namespace
