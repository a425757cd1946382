// Shapes and placed instances against a 4 x 2 tilemap of 32-pixel tiles
// whose mask sprite holds three tile images: 0 blank, 1 solid in its left
// half, 2 solid.
#include <vector>

#include "CollisionStageFixture.h"
#include "Files/Background/Background_Class.h"
#include "Files/Background/Background_Main.h"
#include "Files/Function/Function_Layer.h"
#include "Files/Function/Function_TilemapCollision.h"
#include "Files/Room/Room_Layers.h"
#include "Files/Support/DS_List.h"

namespace collision {
namespace {

constexpr uint32_t kHalf = 1, kBlank = 2, kSolid = 3;  // tile indexes

class TilemapCollision : public CollisionStage {
protected:
    CTileset m_tileset;
    std::vector<uint32_t> m_table{0, 1, 0, 2};  // tile index -> image
    CLayerTilemapElement* m_map = nullptr;
    int m_mask = -1;

    void SetUp() override {
        CollisionStage::SetUp();
        CLayerManager::Init();
        CLayerManager::m_nTargetRoom = -1;
        m_mask = Sprite_AddEmpty();
        CSprite* mask = Sprite_Data(m_mask);
        mask->width = 96;
        mask->height = 32;
        mask->bbox = {0.0f, 0.0f, 95.0f, 31.0f};
        mask->numFrames = 1;
        mask->collisionKind = COLLISION_KIND_PRECISE;
        mask->CreateEmptyMasks();
        for (int y = 0; y < 32; ++y) {
            for (int x = 32; x < 48; ++x) mask->SetMaskPixel(0, x, y);
            for (int x = 64; x < 96; ++x) mask->SetMaskPixel(0, x, y);
        }
        m_tileset.tile_width = m_tileset.tile_height = 32;
        m_tileset.frame_count = 1;
        m_tileset.tile_count = 4;
        m_tileset.tiles = reinterpret_cast<const uint8_t*>(m_table.data());
        m_tileset.sprite_index = m_mask;
        Tileset_Main::tilesets = {&m_tileset};
        Tileset_Main::number = 1;
        CLayer* layer = CLayerManager::AddLayer(&m_room, 100, "Tiles");
        layer->m_xoffset = 0.0f;
        m_map = CLayerManager::GetNewTilemapElement();
        m_map->m_backgroundIndex = 0;
        m_map->m_mapWidth = 4;
        m_map->m_mapHeight = 2;
        m_map->m_pTiles = static_cast<TileData*>(MemoryManager::Alloc(8 * sizeof(TileData), __FILE__, __LINE__, true));
        // Row 0: solid, half, half mirrored, blank; row 1 empty.
        const TileData row[4] = {kSolid, kHalf, kHalf | TILE_MIRROR, kBlank};
        for (int c = 0; c < 4; ++c) m_map->m_pTiles[c] = row[c];
        CLayerManager::AddNewElement(&m_room, layer, m_map, false);
    }

    void TearDown() override {
        CLayerManager::CleanRoomLayers(&m_room);
        Tileset_Main::tilesets.clear();
        Tileset_Main::number = 0;
        CollisionStage::TearDown();
    }

    int Id() const { return m_map->m_id; }
    void Boxed() { Sprite_Data(m_mask)->collisionKind = COLLISION_KIND_BOX; }
};

TEST_F(TilemapCollision, PointsMeetCellsOrTheMirroredMask) {
    struct Case {
        float x, y;
        bool box, precise;
    } cases[] = {
        {5, 5, true, true},      {40, 5, true, true},     {60, 5, true, false},   {70, 5, true, false},
        {90, 5, true, true},     {100, 5, false, false},  {128, 5, false, false}, {-1, 5, false, false},
        {5, 40, false, false},   {5, -0.5f, false, false},
    };
    for (const Case& c : cases) {
        Boxed();
        EXPECT_EQ(Tilemap_PointPlace(c.x, c.y, Id(), nullptr), c.box) << c.x << "," << c.y;
        Sprite_Data(m_mask)->collisionKind = COLLISION_KIND_PRECISE;
        EXPECT_EQ(Tilemap_PointPlace(c.x, c.y, Id(), nullptr), c.precise) << c.x << "," << c.y;
    }
}

TEST_F(TilemapCollision, ShapesTestMasksOnlyWhenPrecise) {
    const int id = Id();
    EXPECT_TRUE(Tilemap_CollisionRect(52, 4, 60, 12, id, false, nullptr)) << "any tile under the box";
    EXPECT_FALSE(Tilemap_CollisionRect(52, 4, 60, 12, id, true, nullptr)) << "the clear half";
    EXPECT_TRUE(Tilemap_CollisionRect(60, 12, 44, 4, id, true, nullptr)) << "corners exchanged";
    EXPECT_FALSE(Tilemap_CollisionRect(100, 4, 120, 12, id, false, nullptr)) << "a blank tile";
    EXPECT_FALSE(Tilemap_CollisionEllipse(52, 4, 62, 14, id, true, nullptr));
    EXPECT_TRUE(Tilemap_CollisionEllipse(52, 4, 62, 14, id, false, nullptr));
    EXPECT_FALSE(Tilemap_CollisionEllipse(66, 4, 76, 14, id, true, nullptr)) << "mirrored: clear on the left";
    EXPECT_TRUE(Tilemap_CollisionEllipse(82, 4, 92, 14, id, true, nullptr));
    EXPECT_FALSE(Tilemap_CollisionLine(60, 2, 52, 30, id, true, nullptr));
    EXPECT_TRUE(Tilemap_CollisionLine(60, 2, 52, 30, id, false, nullptr));
    EXPECT_TRUE(Tilemap_CollisionLine(40, 40, 40, 2, id, true, nullptr)) << "vertical, whole";
    EXPECT_FALSE(Tilemap_CollisionLine(56, 40, 56, 2, id, true, nullptr));
    EXPECT_TRUE(Tilemap_CollisionLine(20, 20, 110, 20, id, true, nullptr));
}

TEST_F(TilemapCollision, PlacedInstanceNeedsHalfAPixelAndIsPutBack) {
    const int type = BoxType({});
    BuildEventLists();
    CInstance* a = Place(type, 0, 40);
    a->Maybe_Compute_BoundingBox(true);
    const CInstanceBBox before = a->i_bbox;
    CDS_List hits;
    EXPECT_FALSE(Tilemap_InstancePlace(a, -31.6f, 0, Id(), &hits, true)) << "less than half a pixel";
    EXPECT_TRUE(Tilemap_InstancePlace(a, -31.4f, 0, Id(), &hits, true));
    ASSERT_EQ(hits.Size(), 1);
    EXPECT_EQ(hits.GetValue(0)->v64, static_cast<int64_t>((uint64_t(REF_TILEMAP) << 32) | uint32_t(Id())));
    EXPECT_EQ(a->i_x, 0.0f);
    EXPECT_EQ(a->i_y, 40.0f);
    EXPECT_EQ(a->i_bbox.left, before.left);
    EXPECT_EQ(a->i_bbox.top, before.top);
    EXPECT_FALSE(Tilemap_InstancePlace(a, 100, 0, Id(), nullptr, true)) << "blank tile";
    EXPECT_FALSE(Tilemap_InstancePlace(a, 0, 80, Id(), nullptr, true)) << "below the map";
    EXPECT_TRUE(Tilemap_InstancePlace(a, 38, 0, Id(), nullptr, true)) << "precise: the half tile's solid side";
}

TEST_F(TilemapCollision, MissingTilesetIsAScriptErrorAndOtherGapsAreQuiet) {
    m_map->m_backgroundIndex = 7;
    EXPECT_EQ(ErrorOf([&] { Tilemap_PointPlace(5, 5, Id(), nullptr); }),
              "Tilemap_PointPlace() - could not find tileset for this map");
    EXPECT_EQ(ErrorOf([&] { Tilemap_CollisionRect(0, 0, 5, 5, Id(), false, nullptr); }),
              "Tilemap_CollisionRect() - could not find tileset for this map");
    g_fSuppressErrors = 1;
    EXPECT_FALSE(Tilemap_CollisionLine(0, 0, 5, 5, Id(), false, nullptr));
    g_fSuppressErrors = 0;
    m_map->m_backgroundIndex = 0;
    EXPECT_FALSE(Tilemap_PointPlace(5, 5, Id() + 50, nullptr)) << "no such element";
    m_tileset.sprite_index = -1;
    EXPECT_FALSE(Tilemap_PointPlace(5, 5, Id(), nullptr)) << "no mask sprite";
}

}  // namespace
}  // namespace collision
