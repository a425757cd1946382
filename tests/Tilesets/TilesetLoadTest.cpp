#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "Files/Background/Background_Class.h"
#include "Files/Background/Background_Main.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Room/Wad.h"
#include "IosWriter.h"
#include "TextureWriter.h"
#include "TilesetWriter.h"

namespace {

using iosbuild::IosTileset;

// A file with one page entry (64 x 32 untrimmed) and the tilesets
// "tiles" (2 frames a tile, 4 tiles), an empty slot and "old" (version 1).
struct TilesetFile {
    TilesetFile()
    {
        iosbuild::IosWriter writer;
        entry = iosbuild::WritePages(writer, {{.w = 64, .h = 32, .originalWidth = 64, .originalHeight = 32}})[0];
        IosTileset tiles{.name = "tiles", .transparent = true, .entry = entry, .tileWidth = 16, .tileHeight = 8,
                         .borderX = 2, .columns = 4, .framesPerTile = 2, .tileCount = 4, .spriteIndex = 3,
                         .frameLengthMicroseconds = 33333, .tiles = {}};
        for (uint32_t i = 0; i < 8; ++i) tiles.tiles.push_back(100 + i);
        IosTileset old{.name = "old", .preload = true, .entry = entry, .version = 1, .tiles = {}};
        chunk = iosbuild::WriteTilesets(writer, {tiles, std::nullopt, old});
        bytes = writer.Finish();
    }
    bool Load()
    {
        Wad_SetBounds(bytes.data(), bytes.size());
        return Tileset_Load(bytes.data() + chunk.payload, chunk.length, bytes.data());
    }

    std::vector<uint8_t> bytes;
    uint32_t entry = 0;
    iosbuild::IosTilesetChunk chunk;
};

class Tilesets : public testing::Test {
protected:
    void TearDown() override
    {
        Tileset_Init();
        Wad_SetBounds(nullptr, 0);
    }
};

TEST_F(Tilesets, RecordsGiveTheirTileLayoutAndFrames)
{
    TilesetFile file;
    ASSERT_TRUE(file.Load());
    EXPECT_EQ(Tileset_Number(), 3);
    EXPECT_EQ(Tileset_Original_Number(), 3);
    EXPECT_STREQ(Tileset_Name(1), "<undefined>");
    EXPECT_EQ(Tileset_Find("old"), 2);
    EXPECT_EQ(Tileset_Find("nothing"), -1);
    std::vector<int> list;
    Tileset_List(list);
    EXPECT_EQ(list, (std::vector<int>{0, 2}));

    const CTileset* tiles = Tileset_Data(0);
    ASSERT_NE(tiles, nullptr);
    EXPECT_EQ(tiles->GetWidth(), 64);
    EXPECT_EQ(tiles->GetHeight(), 32);
    EXPECT_TRUE(tiles->GetTransparent());
    EXPECT_EQ(tiles->tile_width, 16);
    EXPECT_EQ(tiles->tile_border_x, 2);
    EXPECT_EQ(tiles->sprite_index, 3);
    EXPECT_EQ(tiles->TileAt(3, 1), 107) << "frame 1 of tile 3 is entry 7";
    EXPECT_EQ(tiles->TileAt(4, 0), -1);
    EXPECT_EQ(tiles->TileAt(0, 2), -1);
    EXPECT_DOUBLE_EQ(tiles->FrameLengthMs(), 33.333);

    const CTileset* old = Tileset_Data(2);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->tile_width + old->tile_height + old->tile_columns + old->frame_count + old->tile_count, 0);
    EXPECT_EQ(old->sprite_index, -1);
    EXPECT_EQ(old->TileAt(0, 0), -1);
}

TEST_F(Tilesets, LoadedTilesetsKeepTheirPageEntryAndMakeNoTexture)
{
    TilesetFile file;
    ASSERT_TRUE(file.Load());
    Tileset_InitTextures();
    const CTileset* tiles = Tileset_Data(0);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(tiles->texturePageEntry), file.bytes.data() + file.entry);
    EXPECT_FALSE(tiles->localEntry);
    EXPECT_EQ(tiles->texture, -1);
    EXPECT_EQ(tiles->GetTexture(), int64_t(reinterpret_cast<intptr_t>(tiles->texturePageEntry)));
}

TEST_F(Tilesets, DeletingAndResettingSlots)
{
    TilesetFile file;
    ASSERT_TRUE(file.Load());
    EXPECT_TRUE(Tileset_Delete(2));
    EXPECT_FALSE(Tileset_Delete(2));
    EXPECT_EQ(Tileset_Find("old"), -1);
    EXPECT_STREQ(Tileset_Name(2), "<undefined>");
    Tileset_Reset_to_Original(2);
    EXPECT_EQ(Tileset_Data(2), nullptr) << "a deleted loaded tileset never comes back freed";

    auto* replacement = new CTileset();
    Tileset_Main::tilesets[0] = replacement;
    Tileset_Reset_to_Original(0);
    EXPECT_EQ(Tileset_Data(0)->tile_width, 16);
    delete replacement;
}

// Damages the written file; the load must refuse it.
struct Corruption {
    const char* what;
    std::function<void(TilesetFile&)> damage;
};

uint32_t RecordField(const TilesetFile& f, int slot, uint32_t field) { return f.chunk.records[size_t(slot)] + field; }

TEST_F(Tilesets, CountsAndOffsetsAreCheckedAgainstTheChunk)
{
    using iosbuild::PokeU32;
    const Corruption cases[] = {
        {"count beyond the offset table", [](TilesetFile& f) { PokeU32(f.bytes, f.chunk.payload, 0x40000000); }},
        {"record past the chunk",
         [](TilesetFile& f) { PokeU32(f.bytes, f.chunk.payload + 4, f.chunk.payload + f.chunk.length); }},
        {"record before the chunk", [](TilesetFile& f) { PokeU32(f.bytes, f.chunk.payload + 4, 8); }},
        {"version 2 record cut by the chunk end", [](TilesetFile& f) { PokeU32(f.bytes, RecordField(f, 2, 20), 2); }},
        {"tile table past the chunk", [](TilesetFile& f) { PokeU32(f.bytes, RecordField(f, 0, 56), 1000); }},
        {"huge frame count", [](TilesetFile& f) { PokeU32(f.bytes, RecordField(f, 0, 52), 0x7FFFFFFF); }},
        {"negative tile count", [](TilesetFile& f) { PokeU32(f.bytes, RecordField(f, 0, 56), uint32_t(-4)); }},
        {"page entry past the file",
         [](TilesetFile& f) { PokeU32(f.bytes, RecordField(f, 2, 16), uint32_t(f.bytes.size() - 4)); }},
        {"name past the file", [](TilesetFile& f) { PokeU32(f.bytes, RecordField(f, 2, 0), 0xFFFFFF00u); }},
    };
    for (const Corruption& c : cases) {
        TilesetFile file;
        c.damage(file);
        EXPECT_FALSE(file.Load()) << c.what;
        Tileset_Init();
    }
    TilesetFile shortChunk;
    Wad_SetBounds(shortChunk.bytes.data(), shortChunk.bytes.size());
    EXPECT_FALSE(Tileset_Load(shortChunk.bytes.data() + shortChunk.chunk.payload, 2, shortChunk.bytes.data()));
}

TEST(TilesetWriter, RefusesATileTableOfTheWrongSize)
{
    iosbuild::IosWriter writer;
    IosTileset bad{.name = "bad", .framesPerTile = 2, .tileCount = 2, .tiles = {1, 2, 3}};
    EXPECT_THROW(iosbuild::WriteTilesets(writer, {bad}), std::invalid_argument);
}

}  // namespace
