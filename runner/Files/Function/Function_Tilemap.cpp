#include "Files/Function/Function_Tilemap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Files/Background/Background_Class.h"
#include "Files/Background/Background_Main.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Function/Function_Layer.h"
#include "Files/Function/Function_Sprite.h"
#include "Files/Graphics/Graphics_Device.h"
#include "Files/Graphics/Graphics_Primitive.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Room/Room_DrawElements.h"
#include "Files/Room/Room_Layers.h"
#include "Files/Room/Room_LayersBuild.h"
#include "Files/Room/Wad.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Platform/MemoryManager.h"

namespace {

using Args = RValue*;

constexpr float kMinDepth = -16000.0f;
constexpr float kMaxDepth = 16000.0f;

// ---- elements ----

// Cells still run-coded in the game data become owned, decoded cells.
void OwnCells(CLayerTilemapElement* element)
{
    const auto* coded = reinterpret_cast<const uint8_t*>(element->m_pTiles);
    if (coded == nullptr || !MemoryInWad(coded)) return;
    const int64_t cells = int64_t(element->m_mapWidth) * element->m_mapHeight;
    element->m_pTiles = nullptr;
    if (cells <= 0 || cells > INT32_MAX) return;
    auto* decoded = static_cast<TileData*>(zub_calloc(size_t(cells), sizeof(TileData)));
    if (decoded == nullptr) return;
    DecodeTileRuns(coded, uint64_t(g_pWADEndAddress - coded), decoded, int(cells));
    element->m_pTiles = decoded;
}

CLayerTilemapElement* AsTilemap(CLayerElementBase* element)
{
    if (element == nullptr || element->Kind() != eLayerElementType_Tilemap) return nullptr;
    auto* tilemap = static_cast<CLayerTilemapElement*>(element);
    OwnCells(tilemap);
    return tilemap;
}

// The tilemap element of the target room with the id, or null.
CLayerTilemapElement* TilemapById(int32_t id)
{
    CRoom* room = Layer_TargetRoom();
    if (room == nullptr) return nullptr;
    return AsTilemap(CLayerManager::GetElementFromID(room, id));
}

// The tilemap element of the target room that the argument names, or null.
CLayerTilemapElement* TilemapArg(const Args args, int index)
{
    CRoom* room = Layer_TargetRoom();
    if (room == nullptr) return nullptr;
    return AsTilemap(Layer_GetElementArg(room, args, index, eLayerElementType_Tilemap));
}

// As TilemapArg, with the built-in's warning when there is none.
CLayerTilemapElement* FoundTilemap(const Args args, int index, const char* name)
{
    CLayerTilemapElement* tilemap = TilemapArg(args, index);
    if (tilemap == nullptr) ZubWarning("%s() - couldn't find specified tilemap\n", name);
    return tilemap;
}

// A tilemap on a layer with cells, or null.
CLayerTilemapElement* PlacedTilemap(CLayerTilemapElement* tilemap)
{
    return tilemap != nullptr && tilemap->m_pLayer != nullptr && tilemap->m_pTiles != nullptr ? tilemap : nullptr;
}

CLayerElementBase* NamedTilemapOrLast(CLayer* layer)
{
    if (layer->m_pName != nullptr) {
        CLayerElementBase* named = CLayerManager::GetElementFromName(layer, layer->m_pName);
        if (named != nullptr && named->Kind() == eLayerElementType_Tilemap) return named;
    }
    return CLayerManager::GetFirstElementOfType(layer, eLayerElementType_Tilemap);
}

// ---- cells ----

bool InMap(const CLayerTilemapElement* tilemap, int column, int row)
{
    return column >= 0 && column < tilemap->m_mapWidth && row >= 0 && row < tilemap->m_mapHeight;
}

TileData& Cell(CLayerTilemapElement* tilemap, int column, int row)
{
    return tilemap->m_pTiles[column + row * tilemap->m_mapWidth];
}

// The write test: the masked tile index must lie inside the tileset.
bool IndexFits(const CLayerTilemapElement* tilemap, const CTileset* tileset, uint32_t word)
{
    const uint32_t index = CLayerManager::m_TiledataMask & tilemap->m_tiledataMask & word & TILE_INDEX_MASK;
    return int64_t(index) < tileset->tile_count;
}

uint32_t WordArg(const Args args, int index) { return static_cast<uint32_t>(ZubGetInt32(args, index)); }

// A room position resolved to a cell of a tilemap.
struct PixelCell {
    CLayerTilemapElement* tilemap = nullptr;
    CTileset* tileset = nullptr;
    bool inside = false;
    int column = 0;
    int row = 0;
};

// One pixel coordinate to a cell coordinate; false outside the span.
bool CellAt(float position, float origin, int tileSize, int cells, int& cell)
{
    const float offset = position - origin;
    const auto span = static_cast<int32_t>(int64_t(tileSize) * cells);  // wraps as a 32-bit product
    if (!(offset >= 0.0f && offset < float(span))) return false;
    cell = int(std::floor(offset * (1.0f / float(tileSize))));
    return true;
}

// Finds the tilemap and its tileset, raising the built-in's messages (the
// corruption and tileset texts end with suffix), and places the position
// given by the arguments at xIndex and the one after.
PixelCell LocatePixel(const Args args, int xIndex, const char* name, const char* suffix)
{
    PixelCell hit;
    CLayerTilemapElement* tilemap = TilemapArg(args, 0);
    if (tilemap == nullptr || tilemap->m_pLayer == nullptr) {
        ZubWarning("%s() - couldn't find specified tilemap\n", name);
        return hit;
    }
    if (tilemap->m_pTiles == nullptr) {
        ZubError("%s() - tilemap element corrupted%s", name, suffix);
        return hit;
    }
    CTileset* tileset = Tileset_Data(tilemap->m_backgroundIndex);
    if (tileset == nullptr) {
        ZubError("%s() - could not find tileset for this map%s", name, suffix);
        return hit;
    }
    const float originX = tilemap->m_x + tilemap->m_pLayer->m_xoffset;
    const float originY = tilemap->m_y + tilemap->m_pLayer->m_yoffset;
    const float x = ZubGetFloat(args, xIndex);
    const float y = ZubGetFloat(args, xIndex + 1);
    hit.tilemap = tilemap;
    hit.tileset = tileset;
    hit.inside = CellAt(x, originX, tileset->tile_width, tilemap->m_mapWidth, hit.column) &&
                 CellAt(y, originY, tileset->tile_height, tilemap->m_mapHeight, hit.row);
    return hit;
}

// The cell under a located position, clamped into the map.
TileData& CellUnder(const PixelCell& hit)
{
    const int column = std::clamp(hit.column, 0, hit.tilemap->m_mapWidth - 1);
    const int row = std::clamp(hit.row, 0, hit.tilemap->m_mapHeight - 1);
    return Cell(hit.tilemap, column, row);
}

// ---- small shared bodies ----

template <typename Store>
void SetField(int argc, Args args, const char* name, Store store)
{
    if (!Layer_CheckArgCount(argc, 2, name)) return;
    if (CLayerTilemapElement* tilemap = TilemapArg(args, 0)) store(tilemap, args);
}

template <typename Read>
void GetField(RValue& result, int argc, Args args, const char* name, Read read)
{
    Layer_SetReal(result, -1.0);
    if (!Layer_CheckArgCount(argc, 1, name)) return;
    if (const CLayerTilemapElement* tilemap = TilemapArg(args, 0)) Layer_SetReal(result, read(tilemap));
}

void GetTileSize(RValue& result, int argc, Args args, const char* name, bool width)
{
    Layer_SetReal(result, -1.0);
    if (!Layer_CheckArgCount(argc, 1, name)) return;
    const CLayerTilemapElement* tilemap = TilemapArg(args, 0);
    if (tilemap == nullptr) return;
    const CTileset* tileset = Tileset_Data(tilemap->m_backgroundIndex);
    if (tileset == nullptr) return ZubError("%s() - could not find tileset for this map", name);
    Layer_SetReal(result, width ? tileset->tile_width : tileset->tile_height);
}

void CellAtPixel(RValue& result, int argc, Args args, const char* name, bool column)
{
    Layer_SetReal(result, -1.0);
    if (!Layer_CheckArgCount(argc, 3, name)) return;
    const PixelCell hit = LocatePixel(args, 1, name, "");
    if (hit.inside) Layer_SetReal(result, column ? hit.column : hit.row);
}

// The forced depth when forcing is on, else the depth clamped.
float DrawDepth(float depth)
{
    return CLayerManager::m_ForceDepth ? CLayerManager::m_ForcedDepth : std::clamp(depth, kMinDepth, kMaxDepth);
}

bool IsInstance(const CInstance* self) { return self != nullptr && self->m_kind == OBJECT_KIND_CINSTANCE; }

// Zeroed cells for a new tilemap; null for none. False when the
// allocation failed (its error already raised).
bool NewCells(int width, int height, TileData** cells)
{
    const int64_t count = int64_t(width) * height;
    *cells = nullptr;
    if (count == 0) return true;
    *cells = static_cast<TileData*>(zub_calloc(count > 0 ? size_t(count) : SIZE_MAX, sizeof(TileData)));
    return *cells != nullptr;
}

int32_t SpriteArg(const Args args, int index)
{
    std::vector<CSprite*>& slots = Sprite_Slots();
    const int32_t bound = std::min<int32_t>(g_NumberOfSprites, int32_t(slots.size()));
    return ZubGetRef(args, index, REF_SPRITE, bound, reinterpret_cast<void* const*>(slots.data()));
}

}  // namespace

void Tilemap_Resize(CLayerTilemapElement* element, int width, int height)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    TileData* cells = nullptr;
    if (!NewCells(width, height, &cells)) return;
    const int oldWidth = element->m_mapWidth;
    const int copied = std::max(std::min(width, oldWidth), 0);
    if (element->m_pTiles != nullptr && copied > 0) {
        for (int row = 0; row < std::min(height, element->m_mapHeight); ++row)
            std::memcpy(cells + size_t(row) * size_t(width), element->m_pTiles + size_t(row) * size_t(oldWidth),
                        size_t(copied) * sizeof(TileData));
    }
    FreeOwnedLayerText(reinterpret_cast<const char*>(element->m_pTiles));
    element->m_pTiles = cells;
    element->m_mapWidth = width;
    element->m_mapHeight = height;
}

// ---- finding, creating and destroying ----

void F_LayerTilemapGetId(RValue& result, CInstance*, CInstance*, int argc, Args args)
{
    Layer_SetRef(result, REF_TILEMAP, -1);
    if (!Layer_CheckArgCount(argc, 1, "layer_tilemap_get_id")) return;
    CLayer* layer = Layer_GetLayerArg(Layer_TargetRoom(), args, 0);
    if (layer == nullptr) return ZubWarning("layer_tilemap_get_id() - specified tilemap not found\n");
    if (CLayerTilemapElement* tilemap = AsTilemap(NamedTilemapOrLast(layer)))
        Layer_SetRef(result, REF_TILEMAP, tilemap->m_id);
}

void F_LayerTilemapExists(RValue& result, CInstance*, CInstance*, int argc, Args args)
{
    Layer_SetReal(result, 0.0);
    if (!Layer_CheckArgCount(argc, 2, "layer_tilemap_exists")) return;
    CLayer* layer = Layer_GetLayerArg(Layer_TargetRoom(), args, 0);
    if (layer == nullptr) return ZubWarning("layer_tilemap_exists() - specified tilemap not found\n");
    const CLayerElementBase* element = CLayerManager::GetElementFromID(layer, ZubGetInt32(args, 1));
    if (element != nullptr && element->Kind() == eLayerElementType_Tilemap) Layer_SetReal(result, 1.0);
}

void F_LayerTilemapCreate(RValue& result, CInstance*, CInstance*, int argc, Args args)
{
    Layer_SetRef(result, REF_TILEMAP, -1);
    if (!Layer_CheckArgCount(argc, 6, "layer_tilemap_create")) return;
    CRoom* room = Layer_TargetRoom();
    CLayer* layer = Layer_GetLayerArg(room, args, 0);
    if (layer == nullptr) return ZubError("layer_tilemap_create() - could not find specified layer in current room\n");
    const int32_t tileset = ZubGetInt32(args, 3);
    const float x = ZubGetFloat(args, 1);
    const float y = ZubGetFloat(args, 2);
    const int32_t width = ZubGetInt32(args, 4);
    const int32_t height = ZubGetInt32(args, 5);
    TileData* cells = nullptr;
    if (!NewCells(width, height, &cells)) return;
    CLayerTilemapElement* tilemap = CLayerManager::GetNewTilemapElement();
    tilemap->m_backgroundIndex = tileset;
    tilemap->m_x = x;
    tilemap->m_y = y;
    tilemap->m_mapWidth = width;
    tilemap->m_mapHeight = height;
    tilemap->m_pTiles = cells;
    Layer_SetRef(result, REF_TILEMAP, Layer_AddNewElement(room, layer, tilemap));
}

void F_LayerTilemapDestroy(RValue& result, CInstance*, CInstance*, int argc, Args args)
{
    Layer_SetReal(result, -1.0);
    if (!Layer_CheckArgCount(argc, 1, "layer_tilemap_destroy")) return;
    CRoom* room = Layer_TargetRoom();
    if (room != nullptr) Layer_DestroyElement(room, ZubGetInt32(args, 0));
}

// ---- collision mask ----

void F_LayerTilemapGetColmask(RValue& result, CInstance*, CInstance*, int argc, Args args)
{
    Layer_SetRef(result, REF_SPRITE, -1);
    if (argc < 1) return;
    const CLayerTilemapElement* tilemap = PlacedTilemap(TilemapArg(args, 0));
    if (tilemap == nullptr) return;
    if (tilemap->m_collisionMaskIndex >= 0) return Layer_SetRef(result, REF_SPRITE, tilemap->m_collisionMaskIndex);
    if (const CTileset* tileset = Tileset_Data(tilemap->m_backgroundIndex))
        Layer_SetRef(result, REF_SPRITE, tileset->sprite_index);
}

void F_LayerTilemapSetColmask(RValue& result, CInstance*, CInstance*, int argc, Args args)
{
    Layer_SetReal(result, -1.0);
    if (argc < 2 || Layer_TargetRoom() == nullptr) return;
    CLayerTilemapElement* tilemap = PlacedTilemap(TilemapById(int32_t(ZubGetInt64(args, 0))));
    if (tilemap == nullptr) return;
    const int32_t index = SpriteArg(args, 1);
    const CSprite* sprite = Sprite_Data(index);
    const CTileset* tileset = Tileset_Data(tilemap->m_backgroundIndex);
    const CSprite* own = tileset != nullptr ? Sprite_Data(tileset->sprite_index) : nullptr;
    if (sprite == nullptr || own == nullptr) return;
    if (sprite->width != own->width || sprite->height != own->height)
        return ZubError("layer_tilemap_set_colmask size mismatch, expecting %d by %d and received %d by %d\n",
                        own->width, own->height, sprite->width, sprite->height);
    tilemap->m_collisionMaskIndex = index;
    Layer_SetReal(result, 0.0);
}

// ---- fields ----

void F_TilemapTileset(RValue& result, CInstance*, CInstance*, int argc, Args args)
{
    Layer_SetReal(result, -1.0);
    SetField(argc, args, "tilemap_tileset",
             [](CLayerTilemapElement* t, const Args a) { t->m_backgroundIndex = ZubGetInt32(a, 1); });
}

void F_TilemapX(RValue& result, CInstance*, CInstance*, int argc, Args args)
{
    Layer_SetReal(result, -1.0);
    SetField(argc, args, "tilemap_x", [](CLayerTilemapElement* t, const Args a) { t->m_x = ZubGetFloat(a, 1); });
}

void F_TilemapY(RValue& result, CInstance*, CInstance*, int argc, Args args)
{
    Layer_SetReal(result, -1.0);
    SetField(argc, args, "tilemap_y", [](CLayerTilemapElement* t, const Args a) { t->m_y = ZubGetFloat(a, 1); });
}

void F_TilemapGetX(RValue& result, CInstance*, CInstance*, int argc, Args args)
{
    GetField(result, argc, args, "tilemap_get_x", [](const CLayerTilemapElement* t) { return double(t->m_x); });
}

void F_TilemapGetY(RValue& result, CInstance*, CInstance*, int argc, Args args)
{
    GetField(result, argc, args, "tilemap_get_y", [](const CLayerTilemapElement* t) { return double(t->m_y); });
}

void F_TilemapGetWidth(RValue& result, CInstance*, CInstance*, int argc, Args args)
{
    GetField(result, argc, args, "tilemap_get_width",
             [](const CLayerTilemapElement* t) { return double(t->m_mapWidth); });
}

void F_TilemapGetHeight(RValue& result, CInstance*, CInstance*, int argc, Args args)
{
    GetField(result, argc, args, "tilemap_get_height",
             [](const CLayerTilemapElement* t) { return double(t->m_mapHeight); });
}

void F_TilemapSetWidth(RValue& result, CInstance*, CInstance*, int argc, Args args)
{
    Layer_SetReal(result, -1.0);
    SetField(argc, args, "tilemap_set_width", [](CLayerTilemapElement* t, const Args a) {
        const int32_t width = ZubGetInt32(a, 1);
        if (width != t->m_mapWidth) Tilemap_Resize(t, width, t->m_mapHeight);
    });
}

void F_TilemapSetHeight(RValue& result, CInstance*, CInstance*, int argc, Args args)
{
    Layer_SetReal(result, -1.0);
    SetField(argc, args, "tilemap_set_height", [](CLayerTilemapElement* t, const Args a) {
        const int32_t height = ZubGetInt32(a, 1);
        if (height != t->m_mapHeight) Tilemap_Resize(t, t->m_mapWidth, height);
    });
}

void F_TilemapGetTileset(RValue& result, CInstance*, CInstance*, int argc, Args args)
{
    Layer_SetReal(result, -1.0);
    if (!Layer_CheckArgCount(argc, 1, "tilemap_get_tileset")) return;
    Layer_SetRef(result, REF_TILESET, -1);
    if (const CLayerTilemapElement* tilemap = TilemapArg(args, 0))
        Layer_SetRef(result, REF_TILESET, tilemap->m_backgroundIndex);
}

void F_TilemapGetTileWidth(RValue& result, CInstance*, CInstance*, int argc, Args args)
{
    GetTileSize(result, argc, args, "tilemap_get_tile_width", true);
}

void F_TilemapGetTileHeight(RValue& result, CInstance*, CInstance*, int argc, Args args)
{
    GetTileSize(result, argc, args, "tilemap_get_tile_height", false);
}

// ---- cells ----

void F_TilemapSet(RValue& result, CInstance*, CInstance*, int argc, Args args)
{
    Layer_SetBool(result, false);
    if (argc != 4) return ZubError("tilemap_set() - wrong number of arguments\n");
    CLayerTilemapElement* tilemap = FoundTilemap(args, 0, "tilemap_set");
    if (tilemap == nullptr) return;
    if (tilemap->m_pTiles == nullptr) return ZubWarning("tilemap_set() - tilemap is 0 by 0, not setting anything\n");
    const int32_t column = ZubGetInt32(args, 2);
    const int32_t row = ZubGetInt32(args, 3);
    if (!InMap(tilemap, column, row)) return;
    const uint32_t word = WordArg(args, 1);
    const CTileset* tileset = Tileset_Data(tilemap->m_backgroundIndex);
    if (tileset != nullptr && !IndexFits(tilemap, tileset, word))
        return ZubWarning("tilemap_set() - tile index outside tile set size\n");
    Cell(tilemap, column, row) = word;
    Layer_SetBool(result, true);
}

void F_TilemapSetAtPixel(RValue& result, CInstance*, CInstance*, int argc, Args args)
{
    Layer_SetBool(result, false);
    if (!Layer_CheckArgCount(argc, 4, "tilemap_set_at_pixel")) return;
    const PixelCell hit = LocatePixel(args, 2, "tilemap_set_at_pixel", "\n");
    if (!hit.inside) return;
    const uint32_t word = WordArg(args, 1);
    if (!IndexFits(hit.tilemap, hit.tileset, word))
        return ZubWarning("tilemap_set_at_pixel() - tile index outside tile set count\n");
    CellUnder(hit) = word;
    Layer_SetBool(result, true);
}

void F_TilemapGet(RValue& result, CInstance*, CInstance*, int argc, Args args)
{
    Layer_SetReal(result, -1.0);
    if (!Layer_CheckArgCount(argc, 3, "tilemap_get")) return;
    CLayerTilemapElement* tilemap = FoundTilemap(args, 0, "tilemap_get");
    if (tilemap == nullptr) return;
    if (tilemap->m_pTiles == nullptr) return ZubError("tilemap_get() - tilemap element corrupted");
    const int32_t column = ZubGetInt32(args, 1);
    const int32_t row = ZubGetInt32(args, 2);
    if (InMap(tilemap, column, row)) Layer_SetReal(result, Cell(tilemap, column, row));
}

void F_TilemapGetAtPixel(RValue& result, CInstance*, CInstance*, int argc, Args args)
{
    Layer_SetReal(result, -1.0);
    if (!Layer_CheckArgCount(argc, 3, "tilemap_get_at_pixel")) return;
    const PixelCell hit = LocatePixel(args, 1, "tilemap_get_at_pixel", "");
    if (hit.inside) Layer_SetReal(result, CellUnder(hit));
}

void F_TilemapGetCellXAtPixel(RValue& result, CInstance*, CInstance*, int argc, Args args)
{
    CellAtPixel(result, argc, args, "tilemap_get_cell_x_at_pixel", true);
}

void F_TilemapGetCellYAtPixel(RValue& result, CInstance*, CInstance*, int argc, Args args)
{
    CellAtPixel(result, argc, args, "tilemap_get_cell_y_at_pixel", false);
}

void F_TilemapClear(RValue& result, CInstance*, CInstance*, int argc, Args args)
{
    Layer_SetReal(result, -1.0);
    if (!Layer_CheckArgCount(argc, 2, "tilemap_clear")) return;
    CLayerTilemapElement* tilemap = TilemapArg(args, 0);
    if (tilemap == nullptr || tilemap->m_pLayer == nullptr) return;
    if (tilemap->m_pTiles == nullptr) return ZubError("tilemap_clear() - tilemap element corrupted");
    const int64_t cells = int64_t(tilemap->m_mapWidth) * tilemap->m_mapHeight;
    std::fill(tilemap->m_pTiles, tilemap->m_pTiles + std::max<int64_t>(cells, 0), WordArg(args, 1));
}

// ---- masks ----

void F_TilemapSetMask(RValue& result, CInstance*, CInstance*, int argc, Args args)
{
    Layer_SetReal(result, -1.0);
    if (!Layer_CheckArgCount(argc, 2, "tilemap_set_mask")) return;
    if (CLayerTilemapElement* tilemap = FoundTilemap(args, 0, "tilemap_set_mask"))
        tilemap->m_tiledataMask = ZubGetUint32(args, 1);
}

void F_TilemapSetGlobalMask(RValue& result, CInstance*, CInstance*, int argc, Args args)
{
    Layer_SetReal(result, -1.0);
    if (Layer_CheckArgCount(argc, 1, "tilemap_set_global_mask")) CLayerManager::m_TiledataMask = ZubGetUint32(args, 0);
}

void F_TilemapGetGlobalMask(RValue& result, CInstance*, CInstance*, int, Args)
{
    Layer_SetReal(result, CLayerManager::m_TiledataMask);
}

// ---- drawing ----

void F_DrawTilemap(RValue& result, CInstance*, CInstance*, int argc, Args args)
{
    Layer_SetReal(result, -1.0);
    if (!Layer_CheckArgCount(argc, 3, "draw_tilemap")) return;
    CLayerTilemapElement* tilemap = FoundTilemap(args, 0, "draw_tilemap");
    if (tilemap == nullptr) return;
    if (tilemap->m_pTiles == nullptr) return ZubError("draw_tilemap() - tilemap element corrupted");
    const float x = ZubGetFloat(args, 1);
    const float y = ZubGetFloat(args, 2);
    DrawLayerTilemapElement(&g_roomExtents, nullptr, tilemap, x, y, DrawDepth(GR_Depth));
}

void F_DrawTile(RValue& result, CInstance* self, CInstance*, int argc, Args args)
{
    Layer_SetReal(result, -1.0);
    if (!Layer_CheckArgCount(argc, 5, "draw_tile")) return;
    CTileset* tileset = Tileset_Data(ZubGetInt32(args, 0));
    if (tileset == nullptr) return ZubWarning("draw_tile() - couldn't find specified tilemap\n");
    const uint32_t word = WordArg(args, 1);
    if (int64_t(word & TILE_INDEX_MASK) >= tileset->tile_count)
        return ZubWarning("draw_tile() - tile index outside tile set count\n");
    const int32_t frame = ZubGetInt32(args, 2);
    const float x = ZubGetFloat(args, 3);
    const float y = ZubGetFloat(args, 4);
    const float depth = DrawDepth(IsInstance(self) ? self->i_depth : 0.0f);
    DrawTile(&g_roomExtents, tileset, word, frame, x, y, depth);
}
