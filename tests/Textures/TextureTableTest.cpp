#include <gtest/gtest.h>

#include <cstring>

#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Room/Wad.h"
#include "Files/Runner/Runner_Form.h"
#include "IosWriter.h"
#include "TextureTestSupport.h"
#include "TextureWriter.h"

namespace {

class TextureTable : public GraphicsTest {
protected:
    void TearDown() override
    {
        for (int id : m_ids) GR_Texture_Free(id);
        g_pTexturePageChunk = nullptr;
        g_TexturePageChunkLength = 0;
        g_pFallbackTexture = nullptr;
        Wad_SetBounds(nullptr, 0);
    }
    int Keep(int id)
    {
        m_ids.push_back(id);
        return id;
    }
    int Empty() { return Keep(GR_Texture_Create_Empty(4, 4, false, false, eTextureFormat_A8R8G8B8)); }

    std::vector<int> m_ids;
};

TEST_F(TextureTable, AFreedRunTimeSlotIsTheNextOneHandedOut)
{
    int ids[5];
    for (int& id : ids) id = Empty();
    GR_Texture_Free(ids[3]);
    EXPECT_EQ(GR_Texture_Get_NoLoad(ids[3]), nullptr);
    EXPECT_EQ(Empty(), ids[3]);
    EXPECT_EQ(tex_textures[ids[3]]->gpuTexture->textureTableIndex, ids[3]);
}

TEST_F(TextureTable, WidthAndHeightFractionsOfIdsAndEntries)
{
    const int id = Keep(GR_Texture_Add(nullptr, 100, 64));
    tex_textures[id]->texelWidth = 1.0f / 128;
    EXPECT_FLOAT_EQ(GR_Texture_Get_Width(id), 0.78125f);
    EXPECT_FLOAT_EQ(GR_Texture_Get_Height(id), 1.0f);
    EXPECT_FLOAT_EQ(GR_Texture_Get_Width(-1), 1.0f);

    alignas(4) uint8_t chunk[4 + sizeof(ZubTPageEntry)] = {1};
    ZubTPageEntry entry{};
    entry.texture = int16_t(id);
    memcpy(chunk + 4, &entry, sizeof entry);
    g_pTexturePageChunk = chunk;
    g_TexturePageChunkLength = sizeof chunk;
    EXPECT_FLOAT_EQ(GR_Texture_Get_Width(int64_t(uintptr_t(chunk + 4))), 0.78125f);

    ZubTPageEntry runtime = entry;
    EXPECT_FLOAT_EQ(GR_Texture_Get_Width(int64_t(uintptr_t(&runtime))), 1.0f);
    TPageEntry_Register(&runtime);
    EXPECT_FLOAT_EQ(GR_Texture_Get_Width(int64_t(uintptr_t(&runtime))), 0.78125f);
    TPageEntry_Unregister(&runtime);
}

TEST_F(TextureTable, NumbersThatAreNoKnownEntryAreNeverRead)
{
    alignas(4) uint8_t chunk[4 + sizeof(ZubTPageEntry)] = {1};
    g_pTexturePageChunk = chunk;
    g_TexturePageChunkLength = sizeof chunk;
    for (int64_t hostile : {int64_t(0x7FFF12345678), int64_t(uintptr_t(chunk + 6)), int64_t(uintptr_t(chunk)),
                            int64_t(tex_numb), int64_t(-5)}) {
        EXPECT_EQ(TPageEntry_FromValue(hostile), nullptr) << hostile;
        EXPECT_FLOAT_EQ(GR_Texture_Get_Width(hostile), 1.0f) << hostile;
    }
}

// A file with one page entry on `page` and an EMBI chunk naming it.
struct EmbeddedFile {
    std::vector<uint8_t> bytes;
    uint32_t payload = 0;
    uint32_t entry = 0;
};

EmbeddedFile WriteEmbedded(int page, int32_t version)
{
    iosbuild::IosWriter writer;
    EmbeddedFile file;
    file.entry = iosbuild::WritePages(writer, {{.w = 8, .h = 8, .texture = uint16_t(page)}})[0];
    file.payload = iosbuild::WriteEmbeddedImages(writer, {{"spark"}, {"__fallbacktexture__", file.entry}}, version);
    file.bytes = writer.Finish();
    return file;
}

TEST_F(TextureTable, EmbeddedImagesGiveTheFallbackThatPlaceholdersBorrow)
{
    const int page = Empty();
    const int placeholder = Keep(GR_Texture_Create(nullptr, 0, false, false));
    EXPECT_EQ(GR_Texture_Get(placeholder, false, false, false, true), nullptr);

    EmbeddedFile file = WriteEmbedded(page, 2);
    Wad_SetBounds(file.bytes.data(), file.bytes.size());
    const uint8_t* payload = file.bytes.data() + file.payload;
    const int before = g_NumEmbeddedImages;
    EXPECT_FALSE(EmbeddedImages_Load(payload, 8 + 16, file.bytes.data()));
    EXPECT_EQ(g_NumEmbeddedImages, before);

    file = WriteEmbedded(page, 1);
    Wad_SetBounds(file.bytes.data(), file.bytes.size());
    payload = file.bytes.data() + file.payload;
    ASSERT_TRUE(EmbeddedImages_Load(payload, 8 + 16, file.bytes.data()));
    EXPECT_EQ(g_NumEmbeddedImages, 2);
    EXPECT_EQ(EmbeddedImage_Find("spark", false), nullptr);
    EXPECT_EQ(EmbeddedImage_Find("fallbacktexture", false), nullptr);
    SetupFallbackTexture();
    ASSERT_NE(g_pFallbackTexture, nullptr);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(g_pFallbackTexture), file.bytes.data() + file.entry);

    const RTexture* slot = GR_Texture_Get(placeholder, false, false, false, true);
    ASSERT_NE(slot, nullptr);
    EXPECT_TRUE(slot->borrowed);
    EXPECT_EQ(slot->gpuTexture, tex_textures[page]->gpuTexture);
    GR_Texture_Free(placeholder);
    EXPECT_NE(tex_textures[page]->gpuTexture, nullptr);
}

TEST_F(TextureTable, TextureRecordsBecomeSlotsOrPlaceholders)
{
    const std::vector<uint8_t> raw = {'R', 'A', 'W', ' ', 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 9, 9, 9, 255};
    iosbuild::IosWriter writer;
    const uint32_t entry = iosbuild::WritePages(writer, {{.texture = 1}})[0];
    iosbuild::WriteTextures(writer, {{.width = 1, .height = 1, .data = raw},
                                     {.mips = 2, .width = 300, .height = 40, .groupIndex = 7, .data = {}}});
    std::vector<uint8_t> bytes = writer.Finish();
    Wad_SetBounds(bytes.data(), bytes.size());
    uint64_t offset = 8;
    WadChunk chunk;
    while (Wad_NextChunk(WadView::Loaded(), offset, chunk) == WadStep::Chunk) {
        if (strcmp(chunk.tag, "TPAG") == 0) {
            ASSERT_TRUE(TPAG_Load(chunk.payload, chunk.length, bytes.data()));
        } else if (strcmp(chunk.tag, "TXTR") == 0) {
            ASSERT_TRUE(Texture_Load(chunk.payload, chunk.length, bytes.data()));
        }
    }
    ASSERT_EQ(g_NumZubTextures, 2);
    const RTexture* loaded = tex_textures[Keep(g_ZubTextures[0])];
    const RTexture* placeholder = tex_textures[Keep(g_ZubTextures[1])];
    ASSERT_NE(loaded->gpuTexture, nullptr);
    EXPECT_EQ(loaded->pageIndex, 0);
    EXPECT_EQ(loaded->width, 1);
    EXPECT_EQ(placeholder->gpuTexture, nullptr);
    EXPECT_EQ(placeholder->pageIndex, 1);
    EXPECT_EQ(placeholder->groupFileIndex, 7);
    EXPECT_EQ(placeholder->mipLevels, 2);
    EXPECT_EQ(placeholder->width, 300);
    EXPECT_FLOAT_EQ(placeholder->texelHeight, 1.0f / 40);
    int16_t texture;
    memcpy(&texture, bytes.data() + entry + 20, 2);
    EXPECT_EQ(texture, g_ZubTextures[1]);
    GR_Texture_Free(g_ZubTextures[0]);
    EXPECT_NE(GR_Texture_Get_NoLoad(g_ZubTextures[0]), nullptr);
}

TEST_F(TextureTable, AlphaBytesBecomeWhitePixels)
{
    const uint8_t alpha[6] = {0, 1, 2, 3, 4, 255};
    const int id = Keep(GR_Texture_Create_Bytes(3, 2, alpha));
    ASSERT_GE(id, 0);
    const std::vector<uint32_t> pixels = PixelsOfLevel(tex_textures[id]->gpuTexture, 0);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(pixels[i], 0x00FFFFFFu | uint32_t(alpha[i]) << 24);
}

}  // namespace

namespace {

TEST(FilePageEntryTest, ReadInPlaceOnlyWhenInsideAndAligned) {
    alignas(8) uint8_t bytes[64] = {};
    const WadView file{bytes, sizeof bytes};
    const struct {
        uint64_t offset;
        bool found;
    } cases[] = {{8, true}, {42, true}, {9, false}, {43, false}, {44, false}, {64, false}, {0x7FFFFFFF, false}};
    for (const auto& c : cases) {
        const ZubTPageEntry* entry = FilePageEntry(file, c.offset);
        EXPECT_EQ(entry != nullptr, c.found) << c.offset;
        if (entry != nullptr) {
            EXPECT_EQ(reinterpret_cast<const uint8_t*>(entry), bytes + c.offset);
        }
    }
}

}  // namespace
