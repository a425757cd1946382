// Collision of points, placed instances, rectangles, ellipses and lines with
// the tiles of a tilemap element: only the cells under the shape's box are
// visited; tiles whose mask sprite is precise are tested by their mask.
#include "Files/Function/Function_TilemapCollision.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Files/Background/Background_Class.h"
#include "Files/Background/Background_Main.h"
#include "Files/Code/Code_Error.h"
#include "Files/Function/Function_Layer.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Room/Room_Layers.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Files/Support/DS_List.h"

namespace {

// One tilemap element opened for testing.
struct TileGrid {
    const CLayerTilemapElement* element = nullptr;
    const CTileset* tileset = nullptr;
    const CSprite* sprite = nullptr;
    const uint8_t* mask = nullptr;
    int perRow = 0;
    float ox = 0.0f, oy = 0.0f, tw = 0.0f, th = 0.0f;

    bool Precise() const { return sprite->collisionKind == COLLISION_KIND_PRECISE; }

    // The image number of the cell's tile; 0 for an empty cell.
    int64_t Image(int c, int r, uint32_t& word) const {
        word = element->m_pTiles[c + r * element->m_mapWidth] & element->m_tiledataMask &
               CLayerManager::m_TiledataMask;
        const int index = static_cast<int>(TileIndex(word));
        if (index == 0) return 0;
        const int64_t image = tileset->TileAt(index, static_cast<int>(element->m_animationFrame));
        return image > 0 ? image : 0;
    }

    ColVertPos Pos(int c, int r) const {
        const float left = ox + float(c) * tw, top = oy + float(r) * th;
        return {{{left, top}, {left + tw, top}, {left + tw, top + th}, {left, top + th}}};
    }

    ColVertTex Tex(int64_t image, uint32_t word) const {
        const int row = static_cast<int>(image / perRow), column = static_cast<int>(image % perRow);
        const int w = tileset->tile_width, h = tileset->tile_height;
        const float x0 = float(column * (w + tileset->tile_horizontal_separator));
        const float y0 = float(row * (h + tileset->tile_vertical_separator));
        ColVertTex t{{{x0, y0}, {x0 + float(w), y0}, {x0 + float(w), y0 + float(h)}, {x0, y0 + float(h)}}};
        if ((word & TILE_MIRROR) != 0) std::swap(t.c[0], t.c[1]), std::swap(t.c[2], t.c[3]);
        if ((word & TILE_FLIP) != 0) t = {{t.c[3], t.c[2], t.c[1], t.c[0]}};
        if ((word & TILE_ROTATE) != 0) t = {{t.c[3], t.c[0], t.c[1], t.c[2]}};
        return t;
    }
};

enum class Opened { Ok, Quiet, NoTileset };

Opened Open(int32_t id, TileGrid& grid) {
    CLayer* layer = nullptr;
    CLayerElementBase* base = CLayerManager::GetElementFromID(CLayerManager::GetTargetRoomObj(), id, &layer);
    if (base == nullptr || base->Kind() != eLayerElementType_Tilemap || layer == nullptr) return Opened::Quiet;
    const auto* element = static_cast<const CLayerTilemapElement*>(base);
    if (element->m_pTiles == nullptr || element->m_mapWidth <= 0 || element->m_mapHeight <= 0) return Opened::Quiet;
    const CTileset* tileset = Tileset_Data(element->m_backgroundIndex);
    if (tileset == nullptr) return Opened::NoTileset;
    const CSprite* sprite =
        Sprite_Data(element->m_collisionMaskIndex != -1 ? element->m_collisionMaskIndex : tileset->sprite_index);
    if (sprite == nullptr || sprite->numFrames == 0) return Opened::Quiet;
    const int pitch = tileset->tile_width + tileset->tile_horizontal_separator;
    if (tileset->tile_width <= 0 || tileset->tile_height <= 0 || pitch <= 0) return Opened::Quiet;
    grid = {element, tileset, sprite, sprite->GetMaskData(0), sprite->width / pitch,
            element->m_x + layer->m_xoffset, element->m_y + layer->m_yoffset,
            float(tileset->tile_width), float(tileset->tile_height)};
    return grid.perRow > 0 ? Opened::Ok : Opened::Quiet;
}

bool Opening(int32_t id, TileGrid& grid, const char* query) {
    const Opened opened = Open(id, grid);
    if (opened == Opened::NoTileset) ZubError("%s() - could not find tileset for this map", query);
    return opened == Opened::Ok;
}

// Cells under a box: columns first..last, rows likewise; empty when reversed.
struct CellRange {
    int c0, r0;
    float c1, r1;
    bool Empty() const { return c1 < float(c0) || r1 < float(r0); }
};

float FirstCell(float low, int count) { return std::min(std::max(low, 0.0f), float(count)); }
float LastCell(float high, int count) { return high < float(count - 1) ? high : float(count - 1); }

CellRange RangeOf(const TileGrid& g, float x1, float y1, float x2, float y2) {
    const float ca = (x1 - g.ox) / g.tw, cb = (x2 - g.ox) / g.tw;
    const float ra = (y1 - g.oy) / g.th, rb = (y2 - g.oy) / g.th;
    const int w = g.element->m_mapWidth, h = g.element->m_mapHeight;
    return {static_cast<int>(FirstCell(std::min(ca, cb), w)), static_cast<int>(FirstCell(std::min(ra, rb), h)),
            LastCell(std::max(ca, cb), w), LastCell(std::max(ra, rb), h)};
}

// Calls test(c, r, image, word) for each non-empty cell until one answers true.
template <class Test>
bool AnyCell(const TileGrid& g, const CellRange& range, Test test) {
    if (range.Empty()) return false;
    for (int c = range.c0; float(c) <= range.c1; ++c) {
        for (int r = range.r0; float(r) <= range.r1; ++r) {
            uint32_t word = 0;
            const int64_t image = g.Image(c, r, word);
            if (image != 0 && test(c, r, image, word)) return true;
        }
    }
    return false;
}

bool Hit(int32_t id, CDS_List* list) {
    if (list != nullptr) {
        RValue value{};
        value.kind = VALUE_REF;
        value.v64 = static_cast<int64_t>((uint64_t(REF_TILEMAP) << 32) | uint32_t(id));
        list->Add(&value);
    }
    return true;
}

// A precise cell the box cannot reach.
bool OutsideBox(const ColVertPos& p, float minY, float maxX, float maxY) {
    return p.c[0].x > maxX || p.c[2].y <= minY || p.c[0].y > maxY;
}

const CSprite* MaskSpriteOf(const CInstance* instance) {
    const CSprite* sprite = Sprite_Data(instance->i_maskindex >= 0 ? instance->i_maskindex : instance->i_spriteindex);
    return sprite != nullptr && sprite->numFrames > 0 ? sprite : nullptr;
}

// The instance moved to a place for the test and put back afterwards.
class PlacedInstance {
public:
    PlacedInstance(CInstance* instance, float x, float y)
        : m_instance(instance), m_x(instance->i_x), m_y(instance->i_y) {
        instance->Maybe_Compute_BoundingBox(true);
        m_box = instance->i_bbox;
        instance->SetPosition(x, y);
        instance->Maybe_Compute_BoundingBox(true);
    }
    ~PlacedInstance() {
        m_instance->SetPosition(m_x, m_y);
        m_instance->i_bbox = m_box;
        m_instance->i_flags &= ~INSTANCE_BBOX_DIRTY;
    }
    PlacedInstance(const PlacedInstance&) = delete;
    PlacedInstance& operator=(const PlacedInstance&) = delete;

private:
    CInstance* m_instance;
    float m_x, m_y;
    CInstanceBBox m_box{};
};

}  // namespace

bool ValidBBoxOverlap(float left1, float right1, float top1, float bottom1, float left2, float right2, float top2,
                      float bottom2) {
    constexpr float kAlmostHalf = 0.49999f;
    const bool x = std::floor(std::max(left1, left2) + kAlmostHalf) != std::floor(std::min(right1, right2) + 0.5f);
    const bool y = std::floor(std::max(top1, top2) + kAlmostHalf) != std::floor(std::min(bottom1, bottom2) + 0.5f);
    return x && y;
}

bool Tilemap_PointPlace(float x, float y, int32_t tilemap, CDS_List* list) {
    TileGrid g;
    if (!Opening(tilemap, g, "Tilemap_PointPlace")) return false;
    const float cx = (x - g.ox) / g.tw, cy = (y - g.oy) / g.th;
    if (!(cx >= 0.0f && cy >= 0.0f && cx < float(g.element->m_mapWidth) && cy < float(g.element->m_mapHeight)))
        return false;
    const int c = static_cast<int>(cx), r = static_cast<int>(cy);
    uint32_t word = 0;
    const int64_t image = g.Image(c, r, word);
    if (image == 0) return false;
    if (!g.Precise()) return Hit(tilemap, list);
    const ColVertTex t = g.Tex(image, word);
    const float fx = (x - (g.ox + float(c) * g.tw)) / g.tw, fy = (y - (g.oy + float(r) * g.th)) / g.th;
    float u = std::nearbyint(t.c[0].x + fx * (t.c[1].x - t.c[0].x) + fy * (t.c[3].x - t.c[0].x));
    float v = std::nearbyint(t.c[0].y + fx * (t.c[1].y - t.c[0].y) + fy * (t.c[3].y - t.c[0].y));
    // Kept inside the tile's own image (its corners span it in any turn).
    const float u0 = std::min(t.c[0].x, t.c[2].x), u1 = std::max(t.c[0].x, t.c[2].x);
    const float v0 = std::min(t.c[0].y, t.c[2].y), v1 = std::max(t.c[0].y, t.c[2].y);
    u = u < u0 ? u0 : (u >= u1 ? u1 - 1.0f : u);
    v = v < v0 ? v0 : (v >= v1 ? v1 - 1.0f : v);
    return g.sprite->ColMaskSet(u, v, g.mask, false) && Hit(tilemap, list);
}

bool Tilemap_InstancePlace(CInstance* self, float x, float y, int32_t tilemap, CDS_List* list, bool precise) {
    if (self == nullptr) return false;
    PlacedInstance placed(self, x, y);
    const CSprite* own = MaskSpriteOf(self);
    if (own == nullptr) return false;
    TileGrid g;
    if (!Opening(tilemap, g, "Tilemap_InstancePlace")) return false;
    const CInstanceBBox& b = self->i_bbox;
    const float mapRight = g.ox + float(g.element->m_mapWidth) * g.tw;
    const float mapBottom = g.oy + float(g.element->m_mapHeight) * g.th;
    const CellRange range = RangeOf(g, std::max(b.left, g.ox), std::max(b.top, g.oy), std::min(b.right, mapRight),
                                    std::min(b.bottom, mapBottom));
    const bool anyPrecise = precise && (g.Precise() || own->collisionKind == COLLISION_KIND_PRECISE);
    const tagZubRECT box{b.left, b.top, b.right, b.bottom};
    const bool hit = AnyCell(g, range, [&](int c, int r, int64_t image, uint32_t word) {
        const ColVertPos pos = g.Pos(c, r);
        if (anyPrecise)
            return own->PreciseCollisionTilemap(static_cast<int>(self->i_imageindex), box, self->i_x, self->i_y,
                                                self->i_imagescalex, self->i_imagescaley, self->i_imageangle, pos,
                                                g.Tex(image, word), g.mask, g.sprite);
        return ValidBBoxOverlap(b.left, b.right, b.top, b.bottom, pos.c[0].x, pos.c[2].x, pos.c[0].y, pos.c[2].y);
    });
    return hit && Hit(tilemap, list);
}

bool Tilemap_CollisionRect(float x1, float y1, float x2, float y2, int32_t tilemap, bool precise, CDS_List* list) {
    TileGrid g;
    if (!Opening(tilemap, g, "Tilemap_CollisionRect")) return false;
    const float minX = std::min(x1, x2), minY = std::min(y1, y2), maxX = std::max(x1, x2), maxY = std::max(y1, y2);
    const bool hit = AnyCell(g, RangeOf(g, x1, y1, x2, y2), [&](int c, int r, int64_t image, uint32_t word) {
        if (!precise || !g.Precise()) return true;
        const ColVertPos pos = g.Pos(c, r);
        if (OutsideBox(pos, minY, maxX, maxY)) return false;
        return g.sprite->PreciseCollisionTilemapRect(g.mask, pos, g.Tex(image, word), minX, minY, maxX, maxY);
    });
    return hit && Hit(tilemap, list);
}

bool Tilemap_CollisionEllipse(float x1, float y1, float x2, float y2, int32_t tilemap, bool precise,
                              CDS_List* list) {
    TileGrid g;
    if (!Opening(tilemap, g, "Tilemap_CollisionEllipse")) return false;
    const float minX = std::min(x1, x2), minY = std::min(y1, y2), maxX = std::max(x1, x2), maxY = std::max(y1, y2);
    const bool hit = AnyCell(g, RangeOf(g, x1, y1, x2, y2), [&](int c, int r, int64_t image, uint32_t word) {
        const ColVertPos pos = g.Pos(c, r);
        if (!precise || !g.Precise()) return CSprite::CollisionTilemapEllipse(pos, x1, y1, x2, y2);
        if (OutsideBox(pos, minY, maxX, maxY)) return false;
        return g.sprite->PreciseCollisionTilemapEllipse(g.mask, pos, g.Tex(image, word), minX, minY, maxX, maxY);
    });
    return hit && Hit(tilemap, list);
}

bool Tilemap_CollisionLine(float x1, float y1, float x2, float y2, int32_t tilemap, bool precise, CDS_List* list) {
    TileGrid g;
    if (!Opening(tilemap, g, "Tilemap_CollisionLine")) return false;
    if (x1 > x2) std::swap(x1, x2), std::swap(y1, y2);
    const float minY = std::min(y1, y2), maxY = std::max(y1, y2);
    const bool hit = AnyCell(g, RangeOf(g, x1, y1, x2, y2), [&](int c, int r, int64_t image, uint32_t word) {
        const ColVertPos pos = g.Pos(c, r);
        if (!precise || !g.Precise()) return CSprite::CollisionTilemapLine(pos, x1, y1, x2, y2);
        if (OutsideBox(pos, minY, x2, maxY)) return false;
        float ax = x1, ay = y1, bx = x2, by = y2;
        if (x1 != x2) {
            const float slope = (y2 - y1) / (x2 - x1);
            if (pos.c[0].x > x1) ax = pos.c[0].x, ay = y1 + (ax - x1) * slope;
            if (pos.c[2].x < x2) bx = pos.c[2].x, by = y1 + (bx - x1) * slope;
            if ((ay < pos.c[0].y && by < pos.c[0].y) || (ay >= pos.c[2].y && by >= pos.c[2].y)) return false;
        }
        return g.sprite->PreciseCollisionTilemapLine(g.mask, pos, g.Tex(image, word), ax, ay, bx, by);
    });
    return hit && Hit(tilemap, list);
}
