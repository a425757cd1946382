// The tilemap built-ins over a live room with one tile layer and a tileset
// of 16 x 16 pixel tiles.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Files/Background/Background_Class.h"
#include "Files/Background/Background_Main.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/ZubRValue.h"
#include "Files/Function/Function_Tilemap.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Layers.h"
#include "Files/Room/Room_Main.h"
#include "Files/Room/Wad.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Files/Sprite/Sprite_Main.h"
#include "Platform/MemoryManager.h"

namespace tilemap_builtins {

using testing::HasSubstr;
using Builtin = void (*)(RValue&, CInstance*, CInstance*, int, RValue*);

constexpr uint32_t kRefSprite = 0x1000001;
constexpr uint32_t kRefTilemap = 0x100000C;
constexpr uint32_t kRefTileset = 0x100000D;

ZubRValue Num(double value) { return ZubRValue(value); }

ZubRValue Text(const char* text)
{
    ZubRValue value;
    ZubCreateString(&value, text);
    return value;
}

ZubRValue Ref(uint32_t code, int32_t index)
{
    ZubRValue value;
    value.kind = VALUE_REF;
    value.v64 = static_cast<int64_t>((uint64_t(code) << 32) | uint32_t(index));
    return value;
}

uint32_t RefCode(const RValue& value) { return uint32_t(uint64_t(value.v64) >> 32); }

// The message of the script error the action raises, or "".
std::string ErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const ZubErrorException& e) {
        return e.what();
    }
    return "";
}

std::string StdoutOf(const std::function<void()>& action)
{
    testing::internal::CaptureStdout();
    action();
    return testing::internal::GetCapturedStdout();
}

class TilemapBuiltins : public testing::Test {
protected:
    CRoom m_room;
    CLayer* m_layer = nullptr;
    CTileset m_tileset;
    ZubRValue m_map;  // 10 x 5 at (100, 0) on the layer at x 20

    void SetUp() override
    {
        CLayerManager::Init();
        CLayerManager::m_nTargetRoom = -1;
        CLayerManager::m_ForceDepth = false;
        Run_Room = &m_room;
        g_fSuppressErrors = 0;
        m_tileset.tile_width = 16;
        m_tileset.tile_height = 16;
        m_tileset.tile_count = 256;
        Tileset_Main::tilesets = {&m_tileset};
        Tileset_Main::number = 1;
        m_layer = CLayerManager::AddLayer(&m_room, 100, "Tiles");
        m_layer->m_xoffset = 20.0f;
        m_map = Call(F_LayerTilemapCreate, {Text("tiles"), Num(100), Num(0), Num(0), Num(10), Num(5)});
    }

    void TearDown() override
    {
        CLayerManager::CleanRoomLayers(&m_room);
        Run_Room = nullptr;
        Tileset_Main::tilesets.clear();
        Tileset_Main::number = 0;
        Sprite_Init();
        g_fSuppressErrors = 0;
        Code_Error_Occured = 0;
    }

    static ZubRValue Call(Builtin builtin, std::vector<ZubRValue> args)
    {
        ZubRValue result;
        result.kind = VALUE_UNDEFINED;
        builtin(result, nullptr, nullptr, int(args.size()), args.data());
        return result;
    }

    static double Real(Builtin builtin, std::vector<ZubRValue> args)
    {
        const ZubRValue result = Call(builtin, std::move(args));
        EXPECT_EQ(result.Kind(), VALUE_REAL);
        return result.val;
    }

    CLayerTilemapElement* Element(const RValue& reference) const
    {
        CLayerElementBase* element = CLayerManager::GetElementFromID(Run_Room, reference.v32);
        return element != nullptr && element->Kind() == eLayerElementType_Tilemap
                   ? static_cast<CLayerTilemapElement*>(element)
                   : nullptr;
    }

    CLayerTilemapElement* Map() const { return Element(m_map); }

    // Cell (c, r) holds c + 100 r + 1.
    void Number()
    {
        CLayerTilemapElement* map = Map();
        for (int r = 0; r < map->m_mapHeight; ++r)
            for (int c = 0; c < map->m_mapWidth; ++c) map->m_pTiles[c + r * map->m_mapWidth] = c + 100 * r + 1;
    }
};

// ---------------------------------------------------------------- creation

TEST_F(TilemapBuiltins, CreateMakesAnEmptyMapOnTheLayer)
{
    ASSERT_EQ(m_map.Kind(), VALUE_REF);
    EXPECT_EQ(RefCode(m_map), kRefTilemap);
    const CLayerTilemapElement* map = Map();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->m_pLayer, m_layer);
    EXPECT_EQ(map->m_tiledataMask, 0x7FFFFFFFu);
    EXPECT_EQ(map->m_collisionMaskIndex, -1);
    EXPECT_TRUE(map->m_bRuntimeDataInitialised);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(map->m_pTiles[i], 0u) << i;
    EXPECT_EQ(Real(F_TilemapGetWidth, {m_map}), 10);
    EXPECT_EQ(Real(F_TilemapGetHeight, {m_map}), 5);
    EXPECT_EQ(Real(F_TilemapGetX, {m_map}), 100);
    EXPECT_EQ(Real(F_TilemapGetTileWidth, {m_map}), 16);
    const ZubRValue tileset = Call(F_TilemapGetTileset, {m_map});
    EXPECT_EQ(RefCode(tileset), kRefTileset);
    EXPECT_EQ(tileset.v32, 0);
}

TEST_F(TilemapBuiltins, LayerLookupFindsTheNamedTilemapElseTheLastOne)
{
    const ZubRValue second = Call(F_LayerTilemapCreate, {Text("Tiles"), Num(0), Num(0), Num(0), Num(2), Num(2)});
    ASSERT_EQ(m_layer->m_elements.m_pLast, Map());
    EXPECT_EQ(Call(F_LayerTilemapGetId, {Text("TILES")}).v32, m_map.v32);
    Element(second)->m_pName = "tiles";
    EXPECT_EQ(Call(F_LayerTilemapGetId, {Ref(0x8000006, m_layer->m_id)}).v32, second.v32);
    Element(second)->m_pName = nullptr;

    EXPECT_EQ(Real(F_LayerTilemapExists, {Text("Tiles"), m_map}), 1);
    EXPECT_EQ(Real(F_LayerTilemapExists, {Text("Tiles"), Num(m_map.v32 + 100)}), 0);

    ZubRValue missing;
    const std::string out = StdoutOf([&] { missing = Call(F_LayerTilemapGetId, {Text("nowhere")}); });
    EXPECT_THAT(out, HasSubstr("layer_tilemap_get_id() - specified tilemap not found\n"));
    EXPECT_EQ(RefCode(missing), kRefTilemap);
    EXPECT_EQ(missing.v32, -1);
    EXPECT_EQ(ErrorOf([] { Call(F_LayerTilemapCreate, {Text("nowhere"), Num(0), Num(0), Num(0), Num(1), Num(1)}); }),
              "layer_tilemap_create() - could not find specified layer in current room\n");
}

// In the running room a destroyed tilemap stays, marked, until the stage ends.
TEST_F(TilemapBuiltins, DestroyMarksInTheCurrentRoom)
{
    EXPECT_EQ(Real(F_LayerTilemapDestroy, {m_map}), -1);
    ASSERT_NE(Map(), nullptr);
    EXPECT_EQ(g_LayerElementDeletedList.count(Map()), 1u);
    CLayerManager::ProcessLayerElementDeletedList();
    EXPECT_EQ(Map(), nullptr);
}

// ---------------------------------------------------------------- cells

TEST_F(TilemapBuiltins, PixelToCell)
{
    struct Case {
        Builtin builtin;
        float x, y;
        double expected;
    };
    const Case cases[] = {
        {F_TilemapGetCellXAtPixel, 120.0f, 8.0f, 0},    {F_TilemapGetCellXAtPixel, 279.9f, 8.0f, 9},
        {F_TilemapGetCellXAtPixel, 280.0f, 8.0f, -1},   {F_TilemapGetCellXAtPixel, 119.9f, 8.0f, -1},
        {F_TilemapGetCellXAtPixel, 130.0f, 80.0f, -1},  {F_TilemapGetCellYAtPixel, 130.0f, 0.0f, 0},
        {F_TilemapGetCellYAtPixel, 130.0f, 79.9f, 4},   {F_TilemapGetCellYAtPixel, 130.0f, -0.1f, -1},
        {F_TilemapGetCellYAtPixel, 280.0f, 40.0f, -1},  {F_TilemapGetAtPixel, 279.9f, 79.9f, 410},
        {F_TilemapGetAtPixel, 136.0f, 17.0f, 102},      {F_TilemapGetAtPixel, 100.0f, 17.0f, -1},
    };
    Number();
    for (const Case& c : cases)
        EXPECT_EQ(Real(c.builtin, {m_map, Num(c.x), Num(c.y)}), c.expected) << c.x << ", " << c.y;
}

TEST_F(TilemapBuiltins, WritingCells)
{
    struct Case {
        const char* what;
        Builtin builtin;
        double word, a, b;  // column and row, or room x and y
        uint32_t globalMask, mapMask;
        bool written;
        int cell;
        const char* warning;
    };
    constexpr uint32_t all = 0x7FFFFFFF;
    const Case cases[] = {
        {"last cell", F_TilemapSet, 7, 9, 4, all, all, true, 49, nullptr},
        {"column past the end", F_TilemapSet, 7, 10, 0, all, all, false, -1, nullptr},
        {"row past the end", F_TilemapSet, 7, 0, 5, all, all, false, -1, nullptr},
        {"negative column", F_TilemapSet, 7, -1, 0, all, all, false, -1, nullptr},
        {"index beyond the set", F_TilemapSet, 300, 1, 1, all, all, false, -1,
         "tilemap_set() - tile index outside tile set size\n"},
        {"index equal to the count", F_TilemapSet, 256, 1, 1, all, all, false, -1,
         "tilemap_set() - tile index outside tile set size\n"},
        {"global mask tests 44, stores 300", F_TilemapSet, 300, 1, 1, 255, all, true, 11, nullptr},
        {"map mask tests 44, stores 300", F_TilemapSet, 300, 1, 1, all, 255, true, 11, nullptr},
        {"flags kept", F_TilemapSet, double(0x70000005u), 2, 0, all, all, true, 2, nullptr},
        {"at pixel", F_TilemapSetAtPixel, 9, 279.9, 79.9, all, all, true, 49, nullptr},
        {"at pixel outside", F_TilemapSetAtPixel, 9, 280, 8, all, all, false, -1, nullptr},
        {"at pixel beyond the set", F_TilemapSetAtPixel, 300, 130, 8, all, all, false, -1,
         "tilemap_set_at_pixel() - tile index outside tile set count\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CLayerTilemapElement* map = Map();
        std::memset(map->m_pTiles, 0, 50 * sizeof(TileData));
        CLayerManager::m_TiledataMask = c.globalMask;
        Call(F_TilemapSetMask, {m_map, Num(c.mapMask)});
        ZubRValue result;
        const std::string out = StdoutOf([&] { result = Call(c.builtin, {m_map, Num(c.word), Num(c.a), Num(c.b)}); });
        EXPECT_EQ(result.Kind(), VALUE_BOOL);
        EXPECT_EQ(result.val != 0.0, c.written);
        if (c.warning != nullptr) {
            EXPECT_THAT(out, HasSubstr(c.warning));
        } else {
            EXPECT_EQ(out, "");
        }
        for (int i = 0; i < 50; ++i) EXPECT_EQ(map->m_pTiles[i], i == c.cell ? uint32_t(c.word) : 0u) << i;
    }
}

TEST_F(TilemapBuiltins, ReadingKeepsTheTopBitUnsigned)
{
    const double word = 2147483649.0;  // bits 31 and 0
    ASSERT_TRUE(Call(F_TilemapSet, {m_map, Num(word), Num(3), Num(2)}).val != 0.0);
    EXPECT_EQ(Map()->m_pTiles[23], 0x80000001u);
    EXPECT_EQ(Real(F_TilemapGet, {m_map, Num(3), Num(2)}), word);
    EXPECT_EQ(Real(F_TilemapGetAtPixel, {m_map, Num(120 + 3 * 16), Num(2 * 16)}), word);
    EXPECT_EQ(Real(F_TilemapGet, {m_map, Num(10), Num(0)}), -1);
    EXPECT_EQ(Real(F_TilemapGet, {m_map, Num(0), Num(-1)}), -1);
}

TEST_F(TilemapBuiltins, ClearWritesTheWholeWordEverywhere)
{
    Number();
    Call(F_TilemapClear, {m_map, Num(double(0x40000303u))});
    for (int i = 0; i < 50; ++i) EXPECT_EQ(Map()->m_pTiles[i], 0x40000303u) << i;
}

// Cells of a room record stay run-coded in the game data until used.
TEST_F(TilemapBuiltins, CodedCellsAreDecodedIntoOwnedCells)
{
    const uint32_t a = 5, b = 0x10000007;
    std::vector<uint8_t> file(64, 0);
    file[8] = 0x82;  // a run of three a
    std::memcpy(&file[9], &a, 4);
    file[13] = 0x03;  // three literal words
    for (int i = 0; i < 3; ++i) std::memcpy(&file[14 + 4 * i], &b, 4);
    Wad_SetBounds(file.data(), file.size());
    const ZubRValue coded = Call(F_LayerTilemapCreate, {Text("Tiles"), Num(0), Num(0), Num(0), Num(3), Num(2)});
    CLayerTilemapElement* map = Element(coded);
    zub_free(map->m_pTiles);
    map->m_pTiles = reinterpret_cast<TileData*>(&file[8]);

    EXPECT_EQ(Real(F_TilemapGet, {coded, Num(2), Num(0)}), a);
    EXPECT_EQ(Real(F_TilemapGet, {coded, Num(0), Num(1)}), b);
    EXPECT_FALSE(MemoryInWad(map->m_pTiles));
    EXPECT_EQ(file[8], 0x82);
    Wad_SetBounds(nullptr, 0);
}

// ---------------------------------------------------------------- size

TEST_F(TilemapBuiltins, ResizingKeepsTheCellsThatStillFit)
{
    struct Case {
        Builtin builtin;
        double size;
        int width, height;
    };
    const Case cases[] = {
        {F_TilemapSetWidth, 0, 1, 5},  {F_TilemapSetWidth, 10, 10, 5}, {F_TilemapSetHeight, -3, 10, 1},
        {F_TilemapSetWidth, 12, 12, 5}, {F_TilemapSetHeight, 7, 10, 7}, {F_TilemapSetWidth, 4, 4, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        Tilemap_Resize(Map(), 10, 5);
        Number();
        const TileData* before = Map()->m_pTiles;
        EXPECT_EQ(Real(c.builtin, {m_map, Num(c.size)}), -1);
        const CLayerTilemapElement* map = Map();
        ASSERT_EQ(map->m_mapWidth, c.width);
        ASSERT_EQ(map->m_mapHeight, c.height);
        if (c.width == 10 && c.height == 5) {
            EXPECT_EQ(map->m_pTiles, before);
        }
        for (int r = 0; r < c.height; ++r)
            for (int col = 0; col < c.width; ++col)
                EXPECT_EQ(map->m_pTiles[col + r * c.width], col < 10 && r < 5 ? uint32_t(col + 100 * r + 1) : 0u)
                    << col << ", " << r;
    }
}

// ---------------------------------------------------------------- masks

TEST_F(TilemapBuiltins, GlobalMask)
{
    EXPECT_EQ(Real(F_TilemapGetGlobalMask, {}), 2147483647.0);
    Call(F_TilemapSetGlobalMask, {Num(4294967295.0)});
    EXPECT_EQ(Real(F_TilemapGetGlobalMask, {}), 4294967295.0);
    CLayerManager::Init();
    EXPECT_EQ(Real(F_TilemapGetGlobalMask, {}), 2147483647.0);
}

TEST_F(TilemapBuiltins, CollisionMaskSprite)
{
    Sprite_Init();
    const int own = Sprite_AddEmpty();
    const int same = Sprite_AddEmpty();
    const int bigger = Sprite_AddEmpty();
    for (int s : {own, same}) Sprite_Data(s)->width = Sprite_Data(s)->height = 32;
    Sprite_Data(bigger)->width = 64;
    Sprite_Data(bigger)->height = 32;
    m_tileset.sprite_index = own;

    EXPECT_EQ(Call(F_LayerTilemapGetColmask, {m_map}).v32, own);
    EXPECT_EQ(Real(F_LayerTilemapSetColmask, {m_map, Ref(kRefSprite, same)}), 0);
    const ZubRValue mask = Call(F_LayerTilemapGetColmask, {m_map});
    EXPECT_EQ(RefCode(mask), kRefSprite);
    EXPECT_EQ(mask.v32, same);
    EXPECT_EQ(ErrorOf([&] { Call(F_LayerTilemapSetColmask, {m_map, Num(bigger)}); }),
              "layer_tilemap_set_colmask size mismatch, expecting 32 by 32 and received 64 by 32\n");
    EXPECT_EQ(Map()->m_collisionMaskIndex, same);

    const ZubRValue empty = Call(F_LayerTilemapCreate, {Text("Tiles"), Num(0), Num(0), Num(0), Num(0), Num(3)});
    const ZubRValue none = Call(F_LayerTilemapGetColmask, {empty});
    EXPECT_EQ(RefCode(none), kRefSprite);
    EXPECT_EQ(none.v32, -1);
    EXPECT_EQ(Real(F_LayerTilemapSetColmask, {m_map}), -1);
}

// ---------------------------------------------------------------- failures

TEST_F(TilemapBuiltins, Errors)
{
    const ZubRValue empty = Call(F_LayerTilemapCreate, {Text("Tiles"), Num(0), Num(0), Num(0), Num(0), Num(3)});
    struct Case {
        std::function<void()> call;
        const char* error;
    };
    const Case cases[] = {
        {[&] { Call(F_TilemapSet, {m_map, Num(1), Num(0)}); }, "tilemap_set() - wrong number of arguments\n"},
        {[&] { Call(F_TilemapSetWidth, {m_map}); }, "tilemap_set_width() - wrong number of arguments"},
        {[&] { Call(F_TilemapGet, {m_map, Num(0)}); }, "tilemap_get() - wrong number of arguments"},
        {[&] { Call(F_TilemapGet, {empty, Num(0), Num(0)}); }, "tilemap_get() - tilemap element corrupted"},
        {[&] { Call(F_TilemapClear, {empty, Num(0)}); }, "tilemap_clear() - tilemap element corrupted"},
        {[&] { Call(F_TilemapSetAtPixel, {empty, Num(1), Num(0), Num(0)}); },
         "tilemap_set_at_pixel() - tilemap element corrupted\n"},
        {[&] { Call(F_DrawTilemap, {empty, Num(0), Num(0)}); }, "draw_tilemap() - tilemap element corrupted"},
        {[&] {
             Call(F_TilemapTileset, {m_map, Num(9)});
             Call(F_TilemapGetCellXAtPixel, {m_map, Num(130), Num(0)});
         },
         "tilemap_get_cell_x_at_pixel() - could not find tileset for this map"},
        {[&] { Call(F_TilemapSetAtPixel, {m_map, Num(1), Num(130), Num(0)}); },
         "tilemap_set_at_pixel() - could not find tileset for this map\n"},
        {[&] { Call(F_TilemapGetTileHeight, {m_map}); },
         "tilemap_get_tile_height() - could not find tileset for this map"},
    };
    for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.call), c.error);
}

TEST_F(TilemapBuiltins, Warnings)
{
    const ZubRValue empty = Call(F_LayerTilemapCreate, {Text("Tiles"), Num(0), Num(0), Num(0), Num(0), Num(3)});
    const ZubRValue gone = Num(9999);
    struct Case {
        std::function<void()> call;
        const char* warning;
    };
    const Case cases[] = {
        {[&] { Call(F_TilemapSet, {empty, Num(1), Num(0), Num(0)}); },
         "tilemap_set() - tilemap is 0 by 0, not setting anything\n"},
        {[&] { Call(F_TilemapSet, {gone, Num(1), Num(0), Num(0)}); },
         "tilemap_set() - couldn't find specified tilemap\n"},
        {[&] { Call(F_TilemapGetCellYAtPixel, {gone, Num(0), Num(0)}); },
         "tilemap_get_cell_y_at_pixel() - couldn't find specified tilemap\n"},
        {[&] { Call(F_TilemapSetMask, {gone, Num(1)}); }, "tilemap_set_mask() - couldn't find specified tilemap\n"},
        {[&] { Call(F_DrawTilemap, {gone, Num(0), Num(0)}); }, "draw_tilemap() - couldn't find specified tilemap\n"},
        {[&] { Call(F_DrawTile, {Num(4), Num(1), Num(0), Num(0), Num(0)}); },
         "draw_tile() - couldn't find specified tilemap\n"},
        {[&] { Call(F_DrawTile, {Num(0), Num(256), Num(0), Num(0), Num(0)}); },
         "draw_tile() - tile index outside tile set count\n"},
    };
    for (const Case& c : cases) EXPECT_THAT(StdoutOf(c.call), HasSubstr(c.warning));

    // Getters and setters of a missing tilemap stay silent.
    EXPECT_EQ(StdoutOf([&] {
                  EXPECT_EQ(Real(F_TilemapGetWidth, {gone}), -1);
                  EXPECT_EQ(Real(F_TilemapSetWidth, {gone, Num(3)}), -1);
                  EXPECT_EQ(Real(F_TilemapClear, {gone, Num(3)}), -1);
              }),
              "");
}

// Before the first room starts there is nothing to act on.
TEST_F(TilemapBuiltins, WithoutARoomOnlyWarnings)
{
    Run_Room = nullptr;
    ZubRValue set, id;
    const std::string out = StdoutOf([&] {
        set = Call(F_TilemapSet, {m_map, Num(1), Num(0), Num(0)});
        id = Call(F_LayerTilemapGetId, {Text("Tiles")});
        EXPECT_EQ(Real(F_TilemapGetWidth, {m_map}), -1);
    });
    Run_Room = &m_room;
    EXPECT_EQ(set.Kind(), VALUE_BOOL);
    EXPECT_EQ(set.val, 0.0);
    EXPECT_EQ(id.v32, -1);
    EXPECT_THAT(out, HasSubstr("tilemap_set() - couldn't find specified tilemap\n"));
    EXPECT_THAT(out, HasSubstr("layer_tilemap_get_id() - specified tilemap not found\n"));
}

}  // namespace tilemap_builtins
