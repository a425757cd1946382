// tileset_get_name and tileset_get_info over a loaded tile set.
#include "AssetFixture.h"
#include "Files/Background/Background_Main.h"
#include "Files/Function/Function_Tileset.h"
#include "Files/Instance/ZubObject.h"
#include "TilesetWriter.h"

namespace {

class TilesetInfo : public testing::Test {
protected:
    void SetUp() override {
        iosbuild::IosWriter writer;
        iosbuild::IosTileset set;
        set.name = "ts_walls";
        set.tileWidth = set.tileHeight = 16;
        set.columns = 2;
        set.framesPerTile = 3;
        set.tileCount = 4;
        set.frameLengthMicroseconds = 33333;
        set.tiles = {0, 0, 0, /**/ 1, 1, 0, /**/ 2, 5, 0, /**/ 3, 3, 7};
        const auto chunk = iosbuild::WriteTilesets(writer, {set});
        m_file = writer.Finish();
        Wad_SetBounds(m_file.data(), m_file.size());
        ASSERT_TRUE(Tileset_Load(m_file.data() + chunk.payload, chunk.length, m_file.data()));
    }
    void TearDown() override {
        Tileset_Free();
        Wad_SetBounds(nullptr, 0);
    }
    std::vector<uint8_t> m_file;
};

TEST_F(TilesetInfo, ListsOnlyTilesThatAnimate) {
    RValue args[1] = {Num(0)};
    Outcome info;
    F_TilesetGetInfo(info.result, nullptr, nullptr, 1, args);
    ASSERT_EQ(info.result.Kind(), VALUE_OBJECT);
    EXPECT_EQ(info.result.pObj->FindValue("tile_count")->val, 4.0);
    EXPECT_DOUBLE_EQ(info.result.pObj->FindValue("frame_length_ms")->val, 33.333);
    const ZubObjectBase* frames = info.result.pObj->FindValue("frames")->pObj;
    EXPECT_EQ(frames->FindValue("0"), nullptr);  // first entry 0
    EXPECT_EQ(frames->FindValue("1"), nullptr);  // only itself
    const RValue* two = frames->FindValue("2");
    ASSERT_NE(two, nullptr);
    ASSERT_EQ(two->pArray->length, 2);  // up to the first 0
    EXPECT_EQ(two->pArray->m_Array[1].val, 5.0);
    ASSERT_NE(frames->FindValue("3"), nullptr);
    EXPECT_EQ(frames->FindValue("3")->pArray->length, 3);

    Outcome name, missing;
    F_TilesetGetName(name.result, nullptr, nullptr, 1, args);
    EXPECT_EQ(name.Text(), "ts_walls");
    RValue none[1] = {Num(9)};
    missing.result.kind = VALUE_UNDEFINED;
    F_TilesetGetInfo(missing.result, nullptr, nullptr, 1, none);
    EXPECT_EQ(missing.result.Kind(), VALUE_UNDEFINED);
}

}  // namespace
