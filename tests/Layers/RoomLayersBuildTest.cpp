// Room layers built from ROOM records, copied into the live room, and the UI
// layers carried from one room to the next.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../Object/ObjtFixture.h"
#include "../Rooms/RoomEventsFixture.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/ZubRValue.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Layers.h"
#include "Files/Room/Room_LayersBuild.h"
#include "Files/Room/Room_Main.h"
#include "Files/Room/Wad.h"
#include "Platform/Console.h"
#include "RoomWriter.h"

namespace {

using namespace iosbuild;

std::string g_console;
void Capture(const char* text) { g_console += text; }

std::vector<uint8_t> Word(uint32_t w) { return {uint8_t(w), uint8_t(w >> 8), uint8_t(w >> 16), uint8_t(w >> 24)}; }

std::vector<uint8_t> Bytes(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

IosLayer Layer(int32_t id, int32_t type, int32_t depth, const char* name = nullptr) {
    IosLayer layer;
    if (name != nullptr) layer.name = name;
    layer.id = id;
    layer.type = type;
    layer.depth = depth;
    return layer;
}

struct WrittenRoom {
    std::vector<uint8_t> bytes;
    RoomsLayout layout;
};

WrittenRoom Write(const std::vector<IosLayer>& layers) {
    IosRoom room;
    room.name = "rm_layers";
    room.layers = layers;
    IosWriter writer;
    RoomsLayout layout = WriteRooms(writer, {room});
    return {writer.Finish(), layout};
}

std::vector<CLayerElementBase*> Elements(const CLayer* layer) {
    std::vector<CLayerElementBase*> out;
    for (CLayerElementBase* e = layer->m_elements.m_pFirst; e != nullptr; e = e->m_pNext) out.push_back(e);
    return out;
}

std::vector<int32_t> InstanceIds(const CLayer* layer) {
    std::vector<int32_t> ids;
    for (const CLayerElementBase* e : Elements(layer))
        ids.push_back(static_cast<const CLayerInstanceElement*>(e)->m_instanceID);
    return ids;
}

void DrainTransitioningLayers() {
    while (CLayer* layer = g_TransitioningUILayers.m_pFirst) {
        ListUnlink(g_TransitioningUILayers, layer);
        while (CLayerElementBase* element = layer->m_elements.m_pFirst) {
            ListUnlink(layer->m_elements, element);
            CLayerManager::ReturnElementToPool(element);
        }
        CLayerManager::ReturnLayerToPool(layer);
    }
}

// A definition room built from the written layers and its live copy.
class RoomLayersBuild : public ::testing::Test {
protected:
    void SetUp() override {
        CLayerManager::Init();
        g_console.clear();
        g_pOutputFunc = Capture;
    }

    void TearDown() override {
        g_pOutputFunc = nullptr;
        m_live.reset();
        m_definition.reset();
        DrainTransitioningLayers();
        g_pWADBaseAddress = g_pWADEndAddress = nullptr;
    }

    void Build(const std::vector<IosLayer>& layers) {
        const WrittenRoom written = Write(layers);
        m_image = std::make_unique<objt::GuardedImage>(written.bytes);
        Wad_SetBounds(m_image->base(), written.bytes.size());
        m_definition = std::make_unique<CRoom>();
        m_live = std::make_unique<CRoom>();
        BuildRoomLayersFromFile(m_definition.get(), WadView::Loaded(), written.layout.rooms[0].layers);
        CLayerManager::DuplicateRoomLayers(m_live.get(), m_definition.get());
    }

    CLayer* Definition(int id) { return CLayerManager::GetLayerFromID(m_definition.get(), id); }
    CLayer* Live(int id) { return CLayerManager::GetLayerFromID(m_live.get(), id); }

    std::unique_ptr<objt::GuardedImage> m_image;
    std::unique_ptr<CRoom> m_definition;
    std::unique_ptr<CRoom> m_live;
};

TEST_F(RoomLayersBuild, TileRunsDecodeIntoTheLiveCopy) {
    const uint32_t w = 0x10000005, a = 7, b = 0x7FFFF;
    const struct {
        std::vector<uint8_t> coded;
        int32_t width, height;
        std::vector<uint32_t> cells;
        std::string message;
    } cases[] = {
        {Bytes({{0x85}, Word(w)}), 3, 2, std::vector<uint32_t>(6, w), ""},
        {Bytes({{0x02}, Word(a), Word(b)}), 2, 1, {a, b}, ""},
        {Bytes({{0x00}, {0x81}, Word(w)}), 2, 1, {w, w}, ""},
        {Bytes({{0x01}, Word(a), {0x88}, Word(w)}), 2, 2, {a, w, w, w}, "size mismatch got 10 expected 4 - sz=-6\n"},
    };
    std::vector<IosLayer> layers;
    for (size_t i = 0; i < std::size(cases); ++i) {
        IosLayer layer = Layer(static_cast<int32_t>(i + 1), LAYER_TILEMAP, 0, "Tiles");
        layer.tilemap = {4, cases[i].width, cases[i].height, {}, cases[i].coded};
        layers.push_back(layer);
    }
    Build(layers);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto* map = static_cast<const CLayerTilemapElement*>(Live(static_cast<int>(i + 1))->m_elements.m_pFirst);
        ASSERT_NE(map, nullptr) << i;
        EXPECT_EQ(map->m_backgroundIndex, 4);
        EXPECT_STREQ(map->m_pName, "Tiles");
        EXPECT_FALSE(MemoryInWad(map->m_pTiles));
        EXPECT_EQ(std::vector<uint32_t>(map->m_pTiles, map->m_pTiles + cases[i].cells.size()), cases[i].cells) << i;
    }
    EXPECT_NE(g_console.find(cases[3].message), std::string::npos) << g_console;
}

TEST_F(RoomLayersBuild, InstancesAreReversedInTheDefinitionAndInRecordOrderLive) {
    IosLayer instances = Layer(3, LAYER_INSTANCES, 100, "Instances");
    instances.instances = {100001, 100002, 100003};
    Build({instances});
    EXPECT_EQ(InstanceIds(Definition(3)), (std::vector<int32_t>{100003, 100002, 100001}));
    EXPECT_EQ(InstanceIds(Live(3)), (std::vector<int32_t>{100001, 100002, 100003}));
    const std::vector<CLayerElementBase*> definition = Elements(Definition(3));
    const std::vector<CLayerElementBase*> live = Elements(Live(3));
    EXPECT_EQ(live.front()->m_id, definition.back()->m_id) << "copies keep their element ids";
    EXPECT_EQ(CLayerManager::GetElementFromID(m_live.get(), live.front()->m_id), live.front());
}

TEST_F(RoomLayersBuild, EffectParametersGroupByNameAndSkipImages) {
    IosLayer effect = Layer(2, LAYER_EFFECT, -50, "Blur");
    effect.effectType = "_filter_tint";
    effect.effectParams = {{0, "A", "1.5"}, {0, "A", "2.0"}, {1, "B", "#FF000080"}, {2, "C", "noise.png"}};
    IosLayer plain = effect;
    plain.id = 4;
    plain.type = LAYER_PLAIN;
    Build({effect, plain});

    for (CLayer* layer : {Definition(2), Live(2)}) {
        const CLayerEffectInfo* info = layer->m_pEffectInfo;
        ASSERT_NE(info, nullptr);
        EXPECT_STREQ(info->m_pEffectType, "_filter_tint");
        EXPECT_FALSE(info->m_bAffectsSingleLayerOnly) << "an effect layer";
        ASSERT_EQ(info->m_numParams, 2);
        const auto& a = info->m_pParams[0];
        const auto& b = info->m_pParams[1];
        EXPECT_STREQ(a.m_pName, "A");
        ASSERT_EQ(a.m_count, 2);
        EXPECT_EQ(std::vector<float>(static_cast<float*>(a.m_pValues), static_cast<float*>(a.m_pValues) + 2),
                  (std::vector<float>{1.5f, 2.0f}));
        EXPECT_STREQ(b.m_pName, "B");
        ASSERT_EQ(b.m_count, 4);
        EXPECT_EQ(std::vector<float>(static_cast<float*>(b.m_pValues), static_cast<float*>(b.m_pValues) + 4),
                  (std::vector<float>{128.0f / 255.0f, 0.0f, 0.0f, 1.0f}));
    }
    EXPECT_TRUE(Definition(4)->m_pEffectInfo->m_bAffectsSingleLayerOnly);
}

TEST_F(RoomLayersBuild, LayerFieldsAndTypesWithoutElements) {
    IosLayer plain = Layer(10, LAYER_PLAIN, 7, "Plain");
    plain.x = 2.5f;
    plain.vspeed = -1.0f;
    plain.visible = false;
    plain.effectEnabled = false;
    IosLayer unknown = Layer(11, 9, 8);
    IosLayer noTileset = Layer(12, LAYER_TILEMAP, 9);
    noTileset.tilemap = {-1, 4, 4, std::vector<uint32_t>(16, 1), std::nullopt};
    Build({plain, unknown, noTileset});
    for (int id : {10, 11, 12}) {
        ASSERT_NE(Live(id), nullptr) << id;
        EXPECT_EQ(Live(id)->m_elements.m_Count, 0) << id;
    }
    const CLayer* layer = Live(10);
    EXPECT_STREQ(layer->m_pName, "Plain");
    EXPECT_EQ(layer->m_depth, 7);
    EXPECT_EQ(layer->m_xoffset, 2.5f);
    EXPECT_EQ(layer->m_vspeed, -1.0f);
    EXPECT_FALSE(layer->m_visible);
    EXPECT_FALSE(layer->m_effectEnabled);
    EXPECT_FALSE(layer->m_effectToBeEnabled);
    EXPECT_FALSE(layer->m_dynamic);
    EXPECT_GE(CLayerManager::m_LayerIDWatermark, 12);
    EXPECT_EQ(Live(11)->m_pName, nullptr);
}

TEST_F(RoomLayersBuild, AssetsAndBackgroundCarryTheirRecords) {
    IosLayer assets = Layer(5, LAYER_ASSETS, 0, "Assets");
    IosSpriteElement first;
    first.name = "tree";
    first.sprite = 3;
    first.x = 16;
    first.colour = 0x80FF0000;
    first.imageIndex = 2.0f;
    IosSpriteElement second = first;
    second.name = "bush";
    IosTextElement text;
    text.name = "label";
    text.text = "Hello";
    text.alignV = 2;
    assets.assets.sprites = {first, second};
    assets.assets.texts = {text};
    assets.assets.tiles = {IosLegacyTile{}};
    IosLayer back = Layer(6, LAYER_BACKGROUND, 1000, "Sky");
    back.background.sprite = 9;
    back.background.colour = 0xFF00FF00;
    Build({assets, back});

    std::vector<std::string> names;
    for (const CLayerElementBase* e : Elements(Live(5))) names.push_back(e->m_pName != nullptr ? e->m_pName : "-");
    EXPECT_EQ(names, (std::vector<std::string>{"-", "tree", "bush", "label"}));
    const auto* tree = static_cast<const CLayerSpriteElement*>(Elements(Live(5))[1]);
    EXPECT_EQ(tree->m_spriteIndex, 3);
    EXPECT_EQ(tree->m_x, 16.0f);
    EXPECT_EQ(tree->m_imageBlend, 0xFF0000u);
    EXPECT_FLOAT_EQ(tree->m_imageAlpha, 128.0f / 255.0f);
    EXPECT_EQ(tree->m_sequencePos, 2.0f);
    const auto* label = static_cast<const CLayerTextElement*>(Elements(Live(5))[3]);
    EXPECT_STREQ(label->m_pText, "Hello");
    EXPECT_EQ(label->m_alignV, 2);
    EXPECT_EQ(label->m_frameW, -1.0f);

    const auto* sky = static_cast<const CLayerBackgroundElement*>(Live(6)->m_elements.m_pFirst);
    ASSERT_NE(sky, nullptr);
    EXPECT_STREQ(sky->m_pName, "Sky");
    EXPECT_EQ(sky->m_pBackground->index, 9);
    EXPECT_EQ(sky->m_pBackground->blend, 0x00FF00u);
    EXPECT_EQ(sky->m_pBackground->xscale, 1.0f);
    EXPECT_NE(sky->m_pBackground,
              static_cast<const CLayerBackgroundElement*>(Definition(6)->m_elements.m_pFirst)->m_pBackground);
}

TEST_F(RoomLayersBuild, BeginScriptRejectsAString) {
    Build({Layer(1, LAYER_PLAIN, 0)});
    ZubRValue text;
    ZubCreateString(&text, "scr_not_a_reference");
    std::string error;
    try {
        Live(1)->SetBeginScript(text);
    } catch (const ZubErrorException& e) {
        error = e.what();
    }
    EXPECT_NE(error.find("layer_script_begin :: invalid script reference"), std::string::npos) << error;
}

TEST_F(RoomLayersBuild, OneStepMovesLayersAndAdvancesBackgrounds) {
    IosLayer back = Layer(1, LAYER_BACKGROUND, 0);
    back.x = 2.5f;
    back.hspeed = 1.5f;
    back.vspeed = -2.0f;
    back.background.imageSpeed = 0.5f;
    back.background.speedType = 1;
    back.background.sprite = -1;
    Build({back});
    Room_UpdateLayers(m_live.get());
    Room_UpdateLayers(m_live.get());
    EXPECT_EQ(Live(1)->m_xoffset, 5.5f);
    EXPECT_EQ(Live(1)->m_yoffset, -4.0f);
    EXPECT_EQ(static_cast<const CLayerBackgroundElement*>(Live(1)->m_elements.m_pFirst)->m_pBackground->imageIndex,
              1.0f);
    EXPECT_EQ(Definition(1)->m_xoffset, 2.5f) << "the definition stays";
}

TEST(RoomLayersLoad, LayerListIsReadFromLevelTwoOn) {
    IosRoom room;
    room.name = "rm";
    room.layers = {Layer(1, LAYER_PLAIN, 0), Layer(2, LAYER_PLAIN, 10)};
    IosWriter writer;
    const RoomsLayout layout = WriteRooms(writer, {room});
    std::vector<uint8_t> bytes = writer.Finish();
    for (uint32_t level : {1u, 2u}) {
        PokeU32(bytes, layout.rooms[0].record + 36, (level << 16) | 0x2u);
        objt::GuardedImage image(bytes);
        Wad_SetBounds(image.base(), bytes.size());
        ASSERT_TRUE(Room_Load(image.base() + layout.payload, layout.size, image.base()));
        EXPECT_EQ(CLayerManager::GetNumLayersInRoom(Room_Data(0)), level == 2 ? 2 : 0) << level;
        Room_Free();
        Wad_SetBounds(nullptr, 0);
    }
}

// Rooms entered through the room code: the room data places its instances,
// and a UI layer goes on to the next room.
class RoomLayerChange : public rooms::RoomEvents {
protected:
    void SetUp() override {
        RoomEvents::SetUp();
        const int type = NewType({{EVENT_CREATE, 0}});
        BuildEventLists();
        ASSERT_EQ(Room_Add(), 0);
        ASSERT_EQ(Room_Add(), 1);
        g_RoomOrder = {0, 1};
        for (int i = 0; i < 3; ++i) m_ids.push_back(Room_Data(0)->AddInstanceToStorage(0.0f, 0.0f, type));
        IosLayer instances = Layer(40, LAYER_INSTANCES, 100, "Instances");
        instances.instances = m_ids;
        const WrittenRoom written = Write({instances, Layer(41, LAYER_PLAIN, 200, "Back")});
        m_image = std::make_unique<objt::GuardedImage>(written.bytes);
        Wad_SetBounds(m_image->base(), written.bytes.size());
        BuildRoomLayersFromFile(Room_Data(0), WadView::Loaded(), written.layout.rooms[0].layers);
    }

    void TearDown() override {
        g_RoomOrder.clear();
        RoomEvents::TearDown();
        DrainTransitioningLayers();
        Wad_SetBounds(nullptr, 0);
    }

    std::vector<int32_t> m_ids;
    std::unique_ptr<objt::GuardedImage> m_image;
};

TEST_F(RoomLayerChange, RoomDataPlacesInstancesAndUILayersTravel) {
    StartGame(false);
    CLayer* placed = CLayerManager::GetLayerFromName(Run_Room, "INSTANCES");
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(InstanceIds(placed), m_ids);
    for (int32_t id : m_ids) {
        const CInstance* instance = CInstance::Find(id);
        ASSERT_NE(instance, nullptr);
        EXPECT_EQ(instance->i_layer, placed->m_id);
        EXPECT_EQ(static_cast<const CLayerInstanceElement*>(Elements(placed)[0])->m_pInstance,
                  CInstance::Find(m_ids[0]));
    }
    EXPECT_EQ(CLayerManager::GetNumLayersInRoom(Run_Room), 2) << "no depth layers for placed instances";

    CLayer* hud = CLayerManager::AddLayer(Run_Room, 5, "HUD", LAYER_KIND_UI_VIEW);
    CLayerSpriteElement* badge = CLayerManager::GetNewSpriteElement();
    const int badgeId = CLayerManager::AddNewElement(Run_Room, hud, badge, false);
    New_Room = 1;
    EXPECT_FALSE(DoAStep_CheckRoomChange());

    EXPECT_EQ(Current_Room, 1);
    EXPECT_EQ(CLayerManager::GetLayerFromName(Run_Room, "HUD"), hud);
    EXPECT_EQ(CLayerManager::GetLayerFromName(Run_Room, "Instances"), nullptr);
    EXPECT_EQ(CLayerManager::GetElementFromID(Run_Room, badgeId), badge);
    EXPECT_EQ(CInstance::Find(m_ids[0]), nullptr) << "left behind with its room";
}

}  // namespace
