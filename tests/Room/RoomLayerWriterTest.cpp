// The layer lists that iosbuild writes into ROOM records, read back by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "RoomWriter.h"

namespace {

using namespace iosbuild;

std::vector<uint8_t> Word(uint32_t w) { return {uint8_t(w), uint8_t(w >> 8), uint8_t(w >> 16), uint8_t(w >> 24)}; }

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

struct Written {
    std::vector<uint8_t> bytes;
    RoomsLayout layout;

    uint32_t U32(uint32_t at) const {
        uint32_t value = 0;
        std::memcpy(&value, bytes.data() + at, 4);
        return value;
    }
    int32_t I32(uint32_t at) const { return static_cast<int32_t>(U32(at)); }
    float F32(uint32_t at) const {
        float value = 0;
        std::memcpy(&value, bytes.data() + at, 4);
        return value;
    }
    std::string Text(uint32_t at) const { return reinterpret_cast<const char*>(bytes.data() + U32(at)); }
};

Written Write(const IosRoom& room) {
    IosWriter writer;
    RoomsLayout layout = WriteRooms(writer, {room});
    return {writer.Finish(), layout};
}

constexpr uint32_t ROOM_FLAGS = 36;
constexpr uint32_t ROOM_LAYERS = 92;

TEST(RoomLayerWriter, TileRunCoding) {
    const uint32_t w = 0x10000007;
    std::vector<uint32_t> distinct(200);
    for (uint32_t i = 0; i < distinct.size(); ++i) distinct[i] = i + 1;
    std::vector<uint8_t> distinctCoded{127};
    for (uint32_t i = 0; i < 127; ++i) distinctCoded = Concat({distinctCoded, Word(i + 1)});
    distinctCoded.push_back(73);
    for (uint32_t i = 127; i < 200; ++i) distinctCoded = Concat({distinctCoded, Word(i + 1)});

    const struct {
        std::vector<uint32_t> cells;
        std::vector<uint8_t> coded;
    } cases[] = {
        {{}, {}},
        {std::vector<uint32_t>(6, w), Concat({{0x85}, Word(w)})},
        {{1, 2}, Concat({{0x02}, Word(1), Word(2)})},
        {{1, 2, 2, 2, 3}, Concat({{0x01}, Word(1), {0x82}, Word(2), {0x01}, Word(3)})},
        {std::vector<uint32_t>(130, w), Concat({{0xFF}, Word(w), {0x81}, Word(w)})},
        {distinct, distinctCoded},
    };
    for (const auto& c : cases) EXPECT_EQ(EncodeTileRuns(c.cells), c.coded) << c.cells.size() << " cells";
}

TEST(RoomLayerWriter, LayersRaiseTheRoomLevel) {
    for (uint16_t level : {0, 1, 2, 4}) {
        IosRoom room;
        room.level = level;
        room.layers.emplace_back();
        const Written file = Write(room);
        const uint32_t record = file.layout.rooms[0].record;
        EXPECT_GE(file.U32(record + ROOM_FLAGS), 0x20000u) << level;
        EXPECT_EQ(file.U32(record + ROOM_FLAGS) >> 16, std::max<uint16_t>(level, 2)) << level;
        EXPECT_EQ(file.U32(record + ROOM_LAYERS), file.layout.rooms[0].layers);
    }
    IosRoom plain;
    plain.level = 1;
    EXPECT_EQ(Write(plain).U32(Write(plain).layout.rooms[0].record + ROOM_FLAGS) >> 16, 1u);
}

TEST(RoomLayerWriter, LayerRecordWithEffectAndInstances) {
    IosRoom room;
    IosLayer layer;
    layer.name = "Instances";
    layer.id = 7;
    layer.type = LAYER_INSTANCES;
    layer.depth = -300;
    layer.x = 1.5f;
    layer.vspeed = -2.0f;
    layer.visible = false;
    layer.effectEnabled = false;
    layer.effectType = "_filter_tintfilter";
    layer.effectParams = {{0, "g_Strength", "1.5"}, {1, "g_Tint", "#FF000080"}};
    layer.instances = {100001, 100002};
    IosLayer plain;
    room.layers = {layer, plain};
    const Written file = Write(room);

    const std::vector<uint32_t>& records = file.layout.rooms[0].layerRecords;
    ASSERT_EQ(records.size(), 2u);
    const uint32_t list = file.layout.rooms[0].layers;
    EXPECT_EQ(file.I32(list), 2);
    EXPECT_EQ(file.U32(list + 4), records[0]);
    EXPECT_EQ(file.U32(list + 8), records[1]);

    const uint32_t at = records[0];
    EXPECT_EQ(file.Text(at), "Instances");
    EXPECT_EQ(file.I32(at + 4), 7);
    EXPECT_EQ(file.I32(at + 8), 2);
    EXPECT_EQ(file.I32(at + 12), -300);
    EXPECT_EQ(file.F32(at + 16), 1.5f);
    EXPECT_EQ(file.F32(at + 28), -2.0f);
    EXPECT_EQ(file.I32(at + 32), 0);
    EXPECT_EQ(file.I32(at + 36), 0);
    EXPECT_EQ(file.Text(at + 40), "_filter_tintfilter");
    EXPECT_EQ(file.I32(at + 44), 2);
    EXPECT_EQ(file.I32(at + 60), 1);
    EXPECT_EQ(file.Text(at + 64), "g_Tint");
    EXPECT_EQ(file.Text(at + 68), "#FF000080");
    EXPECT_EQ(file.I32(at + 72), 2);
    EXPECT_EQ(file.I32(at + 76), 100001);
    EXPECT_EQ(file.I32(at + 80), 100002);

    EXPECT_EQ(file.U32(records[1]), 0u);       // no name
    EXPECT_EQ(file.U32(records[1] + 40), 0u);  // no effect
}

TEST(RoomLayerWriter, AssetListsAndRecords) {
    IosRoom room;
    IosLayer layer;
    layer.type = LAYER_ASSETS;
    IosSpriteElement sprite;
    sprite.name = "tree";
    sprite.sprite = 3;
    sprite.x = -4;
    sprite.colour = 0x80FF0000;
    sprite.imageIndex = 2.0f;
    sprite.angle = 90.0f;
    IosTextElement text;
    text.text = "Hello";
    text.alignH = 1;
    text.alignV = 2;
    text.wrap = true;
    text.originMode = 3;
    layer.assets.sprites = {sprite};
    layer.assets.texts = {text};
    room.layers = {layer};
    const Written file = Write(room);

    const uint32_t assets = file.layout.rooms[0].layerRecords[0] + 48;
    EXPECT_EQ(file.U32(assets), 0u);       // no legacy tiles
    EXPECT_EQ(file.U32(assets + 8), 0u);   // no sequences
    EXPECT_EQ(file.U32(assets + 12), 0u);  // no particle systems
    const uint32_t sprites = file.U32(assets + 4);
    ASSERT_EQ(file.I32(sprites), 1);
    const uint32_t s = file.U32(sprites + 4);
    EXPECT_EQ(file.Text(s), "tree");
    EXPECT_EQ(file.I32(s + 4), 3);
    EXPECT_EQ(file.I32(s + 8), -4);
    EXPECT_EQ(file.U32(s + 24), 0x80FF0000u);
    EXPECT_EQ(file.F32(s + 36), 2.0f);
    EXPECT_EQ(file.F32(s + 40), 90.0f);

    const uint32_t texts = file.U32(assets + 16);
    ASSERT_EQ(file.I32(texts), 1);
    const uint32_t t = file.U32(texts + 4);
    EXPECT_EQ(file.U32(t), 0u);
    EXPECT_EQ(file.I32(t + 12), -1);
    EXPECT_EQ(file.Text(t + 40), "Hello");
    EXPECT_EQ(file.U32(t + 44), 0x0201u);
    EXPECT_EQ(file.F32(t + 60), -1.0f);
    EXPECT_EQ(file.I32(t + 68), 1);
    EXPECT_EQ(file.I32(t + 76), 3);
}

TEST(RoomLayerWriter, TilemapAndBackgroundTypeData) {
    IosRoom room;
    IosLayer tiles;
    tiles.type = LAYER_TILEMAP;
    tiles.tilemap = {2, 3, 2, {5, 5, 5, 5, 5, 5}, std::nullopt};
    IosLayer back;
    back.type = LAYER_BACKGROUND;
    back.background.sprite = 9;
    back.background.tileH = true;
    back.background.speedType = 1;
    room.layers = {tiles, back};
    const Written file = Write(room);

    const uint32_t map = file.layout.rooms[0].layerRecords[0] + 48;
    EXPECT_EQ(file.I32(map), 2);
    EXPECT_EQ(file.I32(map + 4), 3);
    EXPECT_EQ(file.I32(map + 8), 2);
    EXPECT_EQ(file.bytes[map + 12], 0x85);
    EXPECT_EQ(file.U32(map + 13), 5u);

    const uint32_t b = file.layout.rooms[0].layerRecords[1] + 48;
    EXPECT_EQ(file.I32(b), 1);
    EXPECT_EQ(file.I32(b + 8), 9);
    EXPECT_EQ(file.I32(b + 12), 1);
    EXPECT_EQ(file.I32(b + 16), 0);
    EXPECT_EQ(file.I32(b + 36), 1);
}

}  // namespace
