// Layer element drawing on llvmpipe, read back pixel by pixel: backgrounds,
// tiles, tilemaps and text elements.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../Common/ChunkLoading.h"
#include "../Renderer/RendererTestContext.h"
#include "Files/Background/Background_Class.h"
#include "Files/Background/Background_Main.h"
#include "Files/Code/Code_Error.h"
#include "Files/Graphics/Graphics_Bitmap32.h"
#include "Files/Graphics/Graphics_Primitive.h"
#include "Files/Graphics/Graphics_Text.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_DrawElements.h"
#include "Files/Room/Room_Layers.h"
#include "Files/Room/Room_Main.h"
#include "Files/Room/Wad.h"
#include "Files/Runner/Runner_Form.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Files/Sprite/Sprite_Main.h"
#include "SpriteWriter.h"
#include "TextureWriter.h"

namespace {

// Colours as read back, red in the low byte.
constexpr uint32_t kNone = 0x000000;
constexpr uint32_t kR = 0x0000FF;
constexpr uint32_t kG = 0x00FF00;
constexpr uint32_t kB = 0xFF0000;
constexpr uint32_t kW = 0xFFFFFF;
constexpr uint32_t kY = 0x00FFFF;

struct Probe {
    int x, y;
    uint32_t rgb;
};

// 8 x 4 quarters: red top left, green top right, blue bottom left, white bottom right.
uint32_t Quarter(int x, int y, int w, int h)
{
    if (y < h / 2) return x < w / 2 ? kR : kG;
    return x < w / 2 ? kB : kW;
}

// The bitmap word of an engine colour.
uint32_t BitmapWord(uint32_t colour)
{
    CBitmap32 one(1, 1, colour);
    return one.GetData().pixels[0];
}

class ElementDrawTest : public RendererTest {
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        if (HasFatalFailure()) return;
        ZubKez_draw_set_alpha(1.0f);
        ZubKez_draw_set_colour(0xFFFFFF);
        g_GLCoordFixScaleY = 0.0f;
        GR_Depth = 0.0f;
        CLayerManager::m_TiledataMask = TILE_DEFAULT_MASK;
    }

    void TearDown() override
    {
        Graphics::Flush();
        Run_Room = nullptr;
        CSprite::ms_ignoreCull = false;
        CLayerManager::m_TiledataMask = TILE_DEFAULT_MASK;
        ZubKez_draw_set_alpha(1.0f);
        Graphics_Text::pFontLookup = nullptr;
        GR_Text_Set_Font(-1);
        Tileset_Main::tilesets.clear();
        Tileset_Main::number = 0;
        m_tileset.reset();
        Sprite_Init();
        for (int i = 0; i < g_NumZubTextures; ++i) GR_Texture_Free(g_ZubTextures[i]);
        FINALIZE_Runner_Form();
    }

    static uint32_t Rgb(int x, int y) { return Pixel(x, y) & 0xFFFFFF; }

    // Each channel within one step: blending rounds either way.
    static bool Near(uint32_t a, uint32_t b)
    {
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 1) return false;
        return true;
    }

    static void ExpectProbes(const std::vector<Probe>& probes)
    {
        for (const Probe& p : probes)
            EXPECT_PRED2(Near, Rgb(p.x, p.y), p.rgb) << "pixel " << p.x << ", " << p.y;
    }

    // Sprite 0: 8 x 4 quarters with the origin at (2, 1), from a written game file.
    void LoadSprite()
    {
        const uint32_t header[4] = {0x20574152, 8, 4, 0};
        std::vector<uint8_t> raw(sizeof header);
        std::memcpy(raw.data(), header, sizeof header);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x) {
                const uint32_t rgb = Quarter(x, y, 8, 4);
                raw.insert(raw.end(), {uint8_t(rgb), uint8_t(rgb >> 8), uint8_t(rgb >> 16), 255});
            }
        iosbuild::IosPageEntry entry;
        entry.w = entry.cropWidth = entry.originalWidth = 8;
        entry.h = entry.cropHeight = entry.originalHeight = 4;
        iosbuild::IosWriter writer;
        iosbuild::IosSprite sprite;
        sprite.name = "spr_quarters";
        sprite.width = 8;
        sprite.height = 4;
        sprite.right = 7;
        sprite.bottom = 3;
        sprite.xorigin = 2;
        sprite.yorigin = 1;
        sprite.frames = iosbuild::WritePages(writer, {entry});
        iosbuild::WriteTextures(writer, {{.width = 8, .height = 4, .data = raw}});
        iosbuild::WriteSprites(writer, {sprite});
        m_file = writer.Finish();
        ASSERT_TRUE(LoadChunks(m_file, {{"TPAG", TPAG_Load}, {"TXTR", Texture_Load}, {"SPRT", Sprite_Load}}));
        ASSERT_NE(Sprite_Data(0), nullptr);
    }

    enum TilesetKind { kWholeTexture, kPageEntry, kTrimmedEntry };

    // Tileset 0 of 4 x 4 tiles; tile 1 shows image cell 1, tile 2 cell 0.
    // Whole or as a page entry, the 8 x 4 image holds yellow (cell 0), then
    // the quarters (cell 1). Trimmed, the image is 12 x 4 with a blank cell
    // 0 cut away: the texture holds the quarters (cell 1), then yellow.
    void MakeTileset(TilesetKind kind)
    {
        m_tileset = std::make_unique<CTileset>();
        CTileset& ts = *m_tileset;
        ts.bitmap = new CBitmap32(8, 4, kY);
        const int quartersAt = kind == kTrimmedEntry ? 0 : 4;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                ts.bitmap->GetData().pixels[y * 8 + quartersAt + x] = BitmapWord(Quarter(x, y, 4, 4));
        ts.width = kind == kTrimmedEntry ? 12 : 8;
        ts.height = 4;
        ts.tile_width = ts.tile_height = 4;
        ts.tile_columns = kind == kTrimmedEntry ? 3 : 2;
        ts.tile_count = 3;
        ts.frame_count = 1;
        ts.tiles = reinterpret_cast<const uint8_t*>(kFrameTable);
        ts.InitTexture();
        ASSERT_GE(ts.texture, 0);
        if (kind != kWholeTexture) ts.InitLocalTPE();
        if (kind == kTrimmedEntry) {
            ts.texturePageEntry->x_offset = 4;
            ts.texturePageEntry->original_width = 12;
        }
        Tileset_Main::tilesets = {m_tileset.get()};
        Tileset_Main::number = 1;
    }

    static constexpr uint32_t kFrameTable[3] = {0, 1, 0};
    std::unique_ptr<CTileset> m_tileset;
    std::vector<uint8_t> m_file;
};

constexpr tagZubRECT kWholeWindow{0, 0, float(kWindowWidth), float(kWindowHeight)};

TEST_F(ElementDrawTest, ASolidBackgroundFillsTheTargetWithItsClampedAlpha)
{
    const struct {
        float alpha;
        uint32_t rgba;
    } cases[] = {{1.5f, 0xFF408020u}, {-0.2f, 0x00000000u}, {1.0f, 0xFF408020u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alpha);
        Graphics::Clear(0x00000000u, 1.0f, 0, 1);
        g_States.SetRenderState(12, 1);
        float worldBefore[16];
        Graphics::GetMatrix(eMatrix_World, worldBefore);
        CLayerBackgroundElement element;
        element.m_pBackground = new CBackHox2;
        element.m_pBackground->index = -1;
        element.m_pBackground->blend = 0x408020;  // 0xBBGGRR
        element.m_pBackground->alpha = c.alpha;
        tagZubRECT rect = kWholeWindow;
        DrawLayerBackgroundElement(&rect, nullptr, &element);
        Graphics::Flush();
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{320, 240}, std::pair{639, 479}})
            EXPECT_EQ(Pixel(x, y), c.rgba) << x << ", " << y;
        float worldAfter[16];
        Graphics::GetMatrix(eMatrix_World, worldAfter);
        EXPECT_EQ(std::memcmp(worldBefore, worldAfter, sizeof worldBefore), 0);
    }
}

TEST_F(ElementDrawTest, AnInvisibleBackgroundDrawsNothing)
{
    CLayerBackgroundElement element;
    element.m_pBackground = new CBackHox2;
    element.m_pBackground->index = -1;
    element.m_pBackground->visible = false;
    tagZubRECT rect = kWholeWindow;
    DrawLayerBackgroundElement(&rect, nullptr, &element);
    Graphics::Flush();
    EXPECT_EQ(Rgb(320, 240), kNone);
}

TEST_F(ElementDrawTest, ABackgroundSpriteTilesFromTheLayerOffsetIgnoringTheOrigin)
{
    LoadSprite();
    CRoom room;
    room.m_width = 16;
    room.m_height = 8;
    const struct {
        const char* what;
        bool htiled, vtiled, stretch;
        std::vector<Probe> probes;
    } cases[] = {
        {"tiled both ways",
         true,
         true,
         false,
         {{3, 2, kR}, {7, 2, kG}, {3, 4, kB}, {10, 5, kW}, {11, 6, kR}, {2, 2, kG}, {3, 1, kB}, {0, 0, kW},
          {19, 11, kR}}},
        {"tiled across only", true, false, false, {{3, 2, kR}, {11, 2, kR}, {0, 2, kG}, {3, 1, kNone}, {3, 6, kNone}}},
        {"stretched over the room",
         false,
         false,
         true,
         {{3, 2, kR}, {10, 5, kR}, {11, 2, kG}, {3, 6, kB}, {18, 9, kW}, {19, 10, kNone}, {2, 2, kNone}}},
    };
    CLayer layer;
    layer.m_xoffset = 3;
    layer.m_yoffset = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Graphics::Clear(kBlack, 1.0f, 0, 1);
        Run_Room = &room;
        CLayerBackgroundElement element;
        element.m_pBackground = new CBackHox2;
        element.m_pBackground->index = 0;
        element.m_pBackground->htiled = c.htiled;
        element.m_pBackground->vtiled = c.vtiled;
        element.m_pBackground->stretch = c.stretch;
        element.m_pBackground->imageIndex = 0.7f;
        tagZubRECT rect{0, 0, 20, 12};
        DrawLayerBackgroundElement(&rect, &layer, &element);
        Graphics::Flush();
        ExpectProbes(c.probes);
        EXPECT_EQ(Sprite_Data(0)->xorigin, 2);
        EXPECT_EQ(Sprite_Data(0)->yorigin, 1);
    }
}

TEST_F(ElementDrawTest, ANineSliceBackgroundSpriteRaisesItsErrorAndKeepsItsOrigin)
{
    LoadSprite();
    CSprite* sprite = Sprite_Data(0);
    sprite->nineSlice = new CNineSliceData;
    sprite->nineSlice->enabled = true;
    CLayerBackgroundElement element;
    element.m_pBackground = new CBackHox2;
    element.m_pBackground->index = 0;
    tagZubRECT rect{0, 0, 20, 12};
    std::string message;
    try {
        DrawLayerBackgroundElement(&rect, nullptr, &element);
    } catch (const ZubErrorException& e) {
        message = e.what();
    }
    EXPECT_NE(message.find("Background can't draw sprites that have nine-slice drawing enabled\n"), std::string::npos)
        << message;
    EXPECT_EQ(sprite->xorigin, 2);
    EXPECT_EQ(sprite->yorigin, 1);
}

TEST_F(ElementDrawTest, ASpriteElementDrawsAtItsPositionPlusTheLayerOffset)
{
    LoadSprite();
    CSprite::ms_ignoreCull = true;
    const struct {
        const char* what;
        int sprite;
        uint8_t htiled;
        std::vector<Probe> probes;
    } cases[] = {
        {"one frame about the origin", 0, 0, {{98, 99, kR}, {105, 102, kW}, {97, 99, kNone}, {106, 99, kNone}}},
        // Tiled across the rectangle (0, 0, 20, 12) on the row through the point.
        {"tiled across its rectangle", 0, 1, {{100, 100, kR}, {92, 100, kR}, {99, 100, kG}, {100, 99, kNone}}},
        {"a missing sprite draws nothing", 5, 0, {{98, 99, kNone}}},
    };
    CLayer layer;
    layer.m_xoffset = 90;
    layer.m_yoffset = 80;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Graphics::Clear(kBlack, 1.0f, 0, 1);
        CLayerSpriteElement element;
        element.m_spriteIndex = c.sprite;
        element.m_x = 10;
        element.m_y = 20;
        element.m_imageBlend = 0xFFFFFF;
        element.m_htiled = c.htiled;
        element.m_tileRect = {90, 0, 20, 480};
        tagZubRECT rect = kWholeWindow;
        DrawLayerSpriteElement(&rect, &layer, &element);
        Graphics::Flush();
        ExpectProbes(c.probes);
    }
}

TEST_F(ElementDrawTest, AnInstanceWithoutADrawEventDrawsItsSpriteWhenDrawable)
{
    LoadSprite();
    CSprite::ms_ignoreCull = true;
    // Sprite 0 at (100, 100) with scale 2: red at (100, 99), green at (110, 99)
    // unless the simple draw ignores the scale.
    constexpr uint32_t kShown = INSTANCE_VISIBLE | INSTANCE_CREATED;
    const struct {
        const char* what;
        uint32_t flags;
        uint32_t at100, at110;
    } cases[] = {
        {"visible", kShown, kR, kG},
        {"invisible", INSTANCE_CREATED, kNone, kNone},
        {"destroyed", kShown | INSTANCE_MARKED, kNone, kNone},
        {"deactivated", kShown | INSTANCE_DEACTIVATED, kNone, kNone},
        {"provisionally dead", kShown | INSTANCE_PROVISIONALLY_DEAD, kNone, kNone},
        {"drawn by its sequence", kShown | 0x800000 | INSTANCE_DRAWN_BY_SEQUENCE, kNone, kNone},
        {"the sequence flag alone", kShown | INSTANCE_DRAWN_BY_SEQUENCE, kR, kG},
        {"simple draw ignores the scale", kShown | INSTANCE_UNTRANSFORMED, kR, kNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Graphics::Clear(kBlack, 1.0f, 0, 1);
        auto instance = std::make_unique<CInstance>(100900);
        instance->i_flags = c.flags;
        instance->i_spriteindex = 0;
        instance->i_x = instance->i_y = 100;
        instance->i_imagescalex = instance->i_imagescaley = 2;
        CLayerInstanceElement element;
        element.m_pInstance = instance.get();
        tagZubRECT rect = kWholeWindow;
        DrawLayerInstanceElement(&rect, nullptr, &element);
        Graphics::Flush();
        ExpectProbes({{100, 99, c.at100}, {110, 99, c.at110}});
    }
}

TEST_F(ElementDrawTest, TilesAreCulledByTheirScaledBoxAgainstTheVisibleRect)
{
    LoadSprite();
    // The part (4, 0, 4, 4) is green above white; drawn at x 50 with the
    // scale, it covers 50..54 or, mirrored, 46..50.
    const struct {
        const char* what;
        float xscale;
        tagZubRECT rect;
        bool legacy;
        std::vector<Probe> probes;
    } cases[] = {
        {"plain, in view", 1, {0, 0, 52, 480}, false, {{51, 20, kG}, {53, 23, kW}}},
        {"plain, right of the view", 1, {0, 0, 49, 480}, false, {{51, 20, kNone}}},
        {"mirrored tile left of its x overlaps the view", -1, {0, 0, 47, 480}, false, {{48, 20, kG}, {46, 23, kW}}},
        {"mirrored tile wholly right of the view", -1, {0, 0, 45, 480}, false, {{48, 20, kNone}}},
        {"legacy mirrored tile overlaps", -1, {0, 0, 47, 480}, true, {{48, 20, kG}}},
        {"legacy tile below the view", 1, {0, 0, 640, 19}, true, {{51, 20, kNone}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Graphics::Clear(kBlack, 1.0f, 0, 1);
        tagZubRECT rect = c.rect;
        if (c.legacy) {
            CLayerOldTilemapElement element;
            CTileSlab slab;
            slab.m_count = 2;
            slab.m_tiles[0] = {.x = 50, .y = 20, .index = 0, .xo = 4, .yo = 0, .w = 4, .h = 4, .xscale = c.xscale};
            slab.m_tiles[1] = slab.m_tiles[0];
            slab.m_tiles[1].y = 200;
            slab.m_tiles[1].visible = 0;
            element.m_Tiles.m_pFirst = element.m_Tiles.m_pLast = &slab;
            DrawLayerOldTilemapElement(&rect, nullptr, &element);
            element.m_Tiles.m_pFirst = element.m_Tiles.m_pLast = nullptr;
        } else {
            CLayerTileElement element;
            element.m_tileVisible = 1;
            element.m_index = 0;
            element.m_x = 50;
            element.m_y = 20;
            element.m_w = element.m_h = 4;
            element.m_xo = 4;
            element.m_imageScaleX = c.xscale;
            DrawLayerTileElement(&rect, nullptr, &element);
        }
        Graphics::Flush();
        ExpectProbes(c.probes);
        EXPECT_EQ(Rgb(50, 200), kNone);
    }
}

// A map of one row, its words given; cell c starts at x + 4c.
struct MapCase {
    const char* what;
    std::vector<uint32_t> words;
    uint32_t elementMask;
    uint32_t globalMask;
    std::vector<Probe> probes;
};

class TilemapDrawTest : public ElementDrawTest, public testing::WithParamInterface<int> {
protected:
    void Draw(CLayerTilemapElement& map, tagZubRECT rect, CLayer* layer)
    {
        DrawLayerTilemapElement(&rect, layer, &map, 0, 0, 0);
        Graphics::Flush();
    }
};

TEST_P(TilemapDrawTest, WordsShowTheirTileMirroredFlippedAndTurned)
{
    MakeTileset(TilesetKind(GetParam()));
    // Screen quarters of a cell at (100, 40): top left (100, 40), top right
    // (103, 40), bottom left (100, 43), bottom right (103, 43).
    const auto quad = [](uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br) {
        return std::vector<Probe>{{100, 40, tl}, {103, 40, tr}, {100, 43, bl}, {103, 43, br}};
    };
    const MapCase cases[] = {
        {"plain", {1}, TILE_DEFAULT_MASK, TILE_DEFAULT_MASK, quad(kR, kG, kB, kW)},
        {"mirror", {1 | TILE_MIRROR}, TILE_DEFAULT_MASK, TILE_DEFAULT_MASK, quad(kG, kR, kW, kB)},
        {"flip", {1 | TILE_FLIP}, TILE_DEFAULT_MASK, TILE_DEFAULT_MASK, quad(kB, kW, kR, kG)},
        {"rotate turns clockwise", {1 | TILE_ROTATE}, TILE_DEFAULT_MASK, TILE_DEFAULT_MASK, quad(kB, kR, kW, kG)},
        {"all three turn anticlockwise",
         {1 | TILE_MIRROR | TILE_FLIP | TILE_ROTATE},
         TILE_DEFAULT_MASK,
         TILE_DEFAULT_MASK,
         quad(kG, kW, kR, kB)},
        {"the element mask drops the mirror", {1 | TILE_MIRROR}, ~TILE_MIRROR, TILE_DEFAULT_MASK, quad(kR, kG, kB, kW)},
        {"the global mask drops the flip", {1 | TILE_FLIP}, TILE_DEFAULT_MASK, ~TILE_FLIP, quad(kR, kG, kB, kW)},
        {"a mask clearing the index empties the cell", {1}, ~1u, TILE_DEFAULT_MASK, quad(kNone, kNone, kNone, kNone)},
        {"tile 0 is empty", {0}, TILE_DEFAULT_MASK, TILE_DEFAULT_MASK, quad(kNone, kNone, kNone, kNone)},
        {"a tile showing image cell 0 is empty", {2}, TILE_DEFAULT_MASK, TILE_DEFAULT_MASK,
         quad(kNone, kNone, kNone, kNone)},
    };
    CLayer layer;
    layer.m_xoffset = 90;
    layer.m_yoffset = 30;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Graphics::Clear(kBlack, 1.0f, 0, 1);
        std::vector<uint32_t> words = c.words;
        CLayerTilemapElement map;
        map.m_backgroundIndex = 0;
        map.m_x = 10;
        map.m_y = 10;
        map.m_mapWidth = 1;
        map.m_mapHeight = 1;
        map.m_pTiles = words.data();
        map.m_tiledataMask = c.elementMask;
        CLayerManager::m_TiledataMask = c.globalMask;
        Draw(map, kWholeWindow, &layer);
        map.m_pTiles = nullptr;
        ExpectProbes(c.probes);
        EXPECT_EQ(Rgb(104, 40), kNone);
        EXPECT_EQ(Rgb(99, 40), kNone);
    }
}

// Trimmed tilesets draw tile by tile, every cell.
using TilemapCullTest = TilemapDrawTest;

TEST_P(TilemapCullTest, CellsOutsideTheVisibleRectAreSkipped)
{
    MakeTileset(TilesetKind(GetParam()));
    // Ten cells of tile 1 in a row at x, y 20.
    const struct {
        const char* what;
        float x;
        tagZubRECT rect;
        bool ignoreCull;
        std::vector<Probe> probes;
    } cases[] = {
        {"columns up to the one the right edge reaches",
         0,
         {0, 0, 20, 480},
         false,
         {{0, 20, kR}, {20, 20, kR}, {23, 20, kG}, {24, 20, kNone}, {39, 20, kNone}}},
        {"rows below the rect are skipped", 0, {0, 0, 640, 15}, false, {{0, 20, kNone}}},
        {"culling off draws the whole map", 0, {0, 0, 20, 15}, true, {{0, 20, kR}, {39, 23, kW}}},
        // Truncating -5.25 gives -5: the first column is 3, starting at 6.75.
        {"the first column follows the truncated position",
         -5.25f,
         {10, 0, 20, 480},
         false,
         {{7, 20, kR}, {10, 20, kG}, {6, 20, kNone}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Graphics::Clear(kBlack, 1.0f, 0, 1);
        CSprite::ms_ignoreCull = c.ignoreCull;
        std::vector<uint32_t> words(10, 1);
        CLayerTilemapElement map;
        map.m_backgroundIndex = 0;
        map.m_mapWidth = 10;
        map.m_mapHeight = 1;
        map.m_pTiles = words.data();
        tagZubRECT rect = c.rect;
        DrawLayerTilemapElement(&rect, nullptr, &map, c.x, 20, 0);
        Graphics::Flush();
        map.m_pTiles = nullptr;
        ExpectProbes(c.probes);
    }
}

TEST_P(TilemapDrawTest, AMapLargerThanOneBatchIsDrawnWhole)
{
    MakeTileset(TilesetKind(GetParam()));
    // 100 x 100 cells, every other one empty: several batches, the last one
    // partly returned.
    constexpr int kSide = 100;
    std::vector<uint32_t> words(kSide * kSide);
    for (int i = 0; i < kSide * kSide; ++i) words[size_t(i)] = (i % 2 == 0) ? 1 : 0;
    CLayerTilemapElement map;
    map.m_backgroundIndex = 0;
    map.m_mapWidth = kSide;
    map.m_mapHeight = kSide;
    map.m_pTiles = words.data();
    tagZubRECT rect = kWholeWindow;
    DrawLayerTilemapElement(&rect, nullptr, &map, 0, 0, 0);
    Graphics::Flush();
    map.m_pTiles = nullptr;
    ExpectProbes({{0, 0, kR}, {4, 0, kNone}, {8, 4, kR}, {392, 396, kR}, {395, 399, kW}, {399, 399, kNone},
                  {400, 400, kNone}});
}

TEST_P(TilemapDrawTest, DrawTileTakesTheDrawColourAndItsFrame)
{
    MakeTileset(TilesetKind(GetParam()));
    tagZubRECT rect = kWholeWindow;
    ZubKez_draw_set_colour(0x00FF00);
    DrawTile(&rect, m_tileset.get(), 1 | TILE_MIRROR, 5, 60, 30, 0);
    ZubKez_draw_set_colour(0xFFFFFF);
    DrawTile(&rect, m_tileset.get(), 0, 0, 80, 30, 0);
    DrawTile(nullptr, m_tileset.get(), 1, 0, 90, 30, 0);
    Graphics::Flush();
    ExpectProbes({{60, 30, kG}, {63, 30, kNone}, {63, 33, kNone}, {60, 33, kG}, {80, 30, kNone}, {90, 30, kNone}});
}

INSTANTIATE_TEST_SUITE_P(AllTilesets, TilemapDrawTest, testing::Values(0, 1, 2));
INSTANTIATE_TEST_SUITE_P(FastTilesets, TilemapCullTest, testing::Values(0, 1));

TEST_F(ElementDrawTest, TilemapParamsOfAPageRegionScaleTheBorders)
{
    MakeTileset(kPageEntry);
    ZubTPageEntry* entry = m_tileset->texturePageEntry;
    const ZubTPageEntry saved = *entry;
    RTexture* page = GR_Texture_Get_NoLoad(entry->texture);
    const float tx = page->texelWidth, ty = page->texelHeight;
    m_tileset->tile_border_x = m_tileset->tile_border_y = 1;
    Texture* texture = nullptr;
    float u0, v0, uw, vh, ustep, vstep, sx, sy;
    bool fast = false;
    // A region half the size of the untrimmed image: every length halves.
    entry->x = 2;
    entry->y = 1;
    entry->w = 4;
    entry->h = 2;
    CalcLayerTilemapParams(m_tileset.get(), &texture, &u0, &v0, &uw, &vh, &ustep, &vstep, &sx, &sy, &fast);
    EXPECT_EQ(texture, page->gpuTexture);
    EXPECT_TRUE(fast);
    EXPECT_FLOAT_EQ(sx, 0.5f);
    EXPECT_FLOAT_EQ(sy, 0.5f);
    EXPECT_FLOAT_EQ(u0, 2 * tx + 0.5f * tx);
    EXPECT_FLOAT_EQ(v0, 1 * ty + 0.5f * ty);
    EXPECT_FLOAT_EQ(uw, 2 * tx);
    EXPECT_FLOAT_EQ(ustep, tx + 2 * tx);
    // Trimmed: only the scales, and the slow path.
    entry->x_offset = 1;
    CalcLayerTilemapParams(m_tileset.get(), &texture, &u0, &v0, &uw, &vh, &ustep, &vstep, &sx, &sy, &fast);
    EXPECT_FALSE(fast);
    EXPECT_FLOAT_EQ(sx, 0.5f);
    *entry = saved;
    CalcLayerTilemapParams(nullptr, &texture, &u0, &v0, &uw, &vh, &ustep, &vstep, &sx, &sy, &fast);
    EXPECT_EQ(texture, nullptr);
}

// A font whose every character is a filled 10 x 20 box, drawn through the
// batcher so the world matrix applies.
class BoxFont : public TextFont {
public:
    int GetShift(int) const override { return 10; }
    int GetShiftWithKerning(int, int) const override { return 10; }
    int TextWidth(const uint32_t* text, float spacing) const override
    {
        return int(TextWidthN(text, 1 << 30, spacing));
    }
    float TextWidthN(const uint32_t* text, int n, float) const override
    {
        int count = 0;
        while (count < n && text[count] != 0) ++count;
        return float(count * 10);
    }
    int TextHeight() const override { return 20; }
    int LineHeight() const override { return 20; }
    float ScaleX() const override { return 1.0f; }
    float ScaleY() const override { return 1.0f; }
    void DrawString(float, float, const uint32_t*, uint32_t, float) override {}
    void DrawStringColor(float, float, const uint32_t*, uint32_t, uint32_t, uint32_t, uint32_t, float) override {}
    void DrawStringTransformed(float, float, const uint32_t*, float, float, float, uint32_t, float) override {}
    void DrawStringTransformedColor(float, float, const uint32_t*, float, float, float, uint32_t, uint32_t, uint32_t,
                                    uint32_t, float) override
    {
    }
    void DrawStringIDEstyle(float x, float y, const uint32_t* text, uint32_t colour, float alpha, float, float,
                            bool) override
    {
        const float w = TextWidthN(text, 1 << 30, 0);
        const uint32_t c = uint32_t(alpha * 255.0f) << 24 | (colour & 0xFFFFFF);
        auto* v = static_cast<VertexPosCol*>(Graphics::AllocVerts(PT_TRIANGLESTRIP, nullptr, 16, 4));
        v[0] = {x, y, 0, c};
        v[1] = {x + w, y, 0, c};
        v[2] = {x, y + 20, 0, c};
        v[3] = {x + w, y + 20, 0, c};
        Graphics::Flush();
    }
};

BoxFont g_boxFont;

TEST_F(ElementDrawTest, TextElementsArePlacedByAnchorAlignmentAndTransform)
{
    Graphics_Text::pFontLookup = [](int font) -> TextFont* { return font == 3 ? &g_boxFont : nullptr; };
    // "ab" is a 20 x 20 block.
    const struct {
        const char* what;
        std::function<void(CLayerTextElement&)> set;
        int left, top, right, bottom;  // the drawn box, exclusive right and bottom
    } cases[] = {
        {"top left on the position", [](CLayerTextElement&) {}, 100, 50, 120, 70},
        {"middle centre on the measured size", [](CLayerTextElement& t) { t.m_originMode = 4; }, 90, 40, 110, 60},
        {"middle right with wrap on the frame size",
         [](CLayerTextElement& t) {
             t.m_originMode = 5;
             t.m_wrap = true;
             t.m_frameW = 60;
             t.m_frameH = 40;
         },
         40, 30, 60, 50},
        {"right aligned in the frame",
         [](CLayerTextElement& t) {
             t.m_wrap = true;
             t.m_frameW = 60;
             t.m_frameH = 40;
             t.m_alignH = 2;
         },
         140, 50, 160, 70},
        {"scaled about the origin",
         [](CLayerTextElement& t) {
             t.m_xOrigin = 10;
             t.m_imageScaleX = 2;
             t.m_imageScaleY = 2;
         },
         80, 50, 120, 90},
        {"a layer offset does not move text", [](CLayerTextElement&) {}, 100, 50, 120, 70},
    };
    CLayer layer;
    layer.m_xoffset = 200;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Graphics::Clear(kBlack, 1.0f, 0, 1);
        CLayerTextElement t;
        t.m_x = 100;
        t.m_y = 50;
        t.m_fontIndex = 3;
        t.m_pText = "ab";
        c.set(t);
        tagZubRECT rect = kWholeWindow;
        DrawLayerTextElement(&rect, &layer, &t);
        Graphics::Flush();
        t.m_pText = nullptr;
        ExpectProbes({{c.left, c.top, kW}, {c.right - 1, c.bottom - 1, kW}, {c.left - 1, c.top, kNone},
                      {c.right, c.bottom - 1, kNone}, {c.left, c.top - 1, kNone}, {c.left, c.bottom, kNone}});
    }
}

TEST_F(ElementDrawTest, WrappedTextOverflowingItsFrameIsClippedByTheStencil)
{
    Graphics_Text::pFontLookup = [](int font) -> TextFont* { return font == 3 ? &g_boxFont : nullptr; };
    Graphics::Clear(kBlack, 1.0f, 0, 5);
    ZubKez_draw_set_colour(0x123456);
    ZubKez_draw_set_alpha(0.25f);
    const uint32_t colourBefore = GR_Draw_Get_Color();
    const uint32_t stencilBefore = g_States.GetRenderState(25);
    // A 40-wide word in a frame of 15 x 30: the mask covers 0..16 by 0..31.
    DrawTextItem("abcd", 3, 0xFFFFFF, 1.0f, 15, 30, 0, true, 0, 0, 0, 0, nullptr, false);
    Graphics::Flush();
    ExpectProbes({{0, 0, kW}, {15, 19, kW}, {17, 0, kNone}, {39, 19, kNone}});
    EXPECT_EQ(g_States.GetRenderState(25), stencilBefore);
    ASSERT_NE(g_clippingMaskStack, nullptr);
    EXPECT_EQ(g_clippingMaskStack->count, 0);
    // The mask is cleared again, under the text as well as beside it, so a
    // later clip cannot pass where this text was drawn.
    for (const auto& [x, y] : {std::pair{10, 25}, std::pair{0, 0}, std::pair{15, 19}}) {
        uint8_t stencil = 0xFF;
        glReadPixels(x, kWindowHeight - 1 - y, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &stencil);
        EXPECT_EQ(stencil, 0) << x << "," << y;
    }
    // The same text unwrapped draws whole.
    Graphics::Clear(kBlack, 1.0f, 0, 1);
    DrawTextItem("abcd", 3, 0x00FF00, 1.0f, 15, 30, 0, false, 0, 0, 0, 0, nullptr, false);
    Graphics::Flush();
    ExpectProbes({{0, 0, kG}, {39, 19, kG}, {40, 0, kNone}});
    EXPECT_EQ(GR_Draw_Get_Color(), colourBefore);
    EXPECT_NEAR(GR_Draw_Get_Alpha(), 0.25f, 1.0f / 255);
}

}  // namespace
