#include "Files/Room/Room_DrawElements.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "Files/Animation/SkeletonAnimation_Class.h"
#include "Files/Background/Background_Class.h"
#include "Files/Background/Background_Main.h"
#include "Files/Code/Code_Error.h"
#include "Files/Graphics/Graphics_Primitive.h"
#include "Files/Graphics/Graphics_Text.h"
#include "Files/Graphics/Graphics_TextEditor.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics_API/CommonOpenGL/Graphics_FunctionsM.h"
#include "Files/Graphics_API/CommonOpenGL/RenderStateManager.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBuilderM.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Object/Object_Class.h"
#include "Files/Room/Event.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Layers.h"
#include "Files/Room/Room_Main.h"
#include "Files/Shader/Shader_Main.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Files/Support/Support_Matrix.h"

ClippingMaskStack* g_clippingMaskStack = nullptr;
ClippingMaskState* g_globalClippingMaskState = nullptr;

namespace {

// Render states touched here.
enum : int {
    RS_DEPTH_WRITE = 4,
    RS_ALPHA_TEST = 5,
    RS_CULL_MODE = 8,
    RS_ALPHA_REF = 10,
    RS_ALPHA_FUNC = 11,
    RS_FOG = 13,
    RS_COLOUR_WRITE = 24,
    RS_STENCIL_ENABLE = 25,
    RS_STENCIL_PASS = 28,
    RS_STENCIL_FUNC = 29,
    RS_STENCIL_REF = 30,
};
enum : uint32_t { CMP_LESS_EQUAL = 4, CMP_GREATER = 5 };
enum : uint32_t { STENCIL_ZERO = 2, STENCIL_REPLACE = 3, STENCIL_INCR = 7 };
constexpr uint32_t CULL_NONE = 0;

// An instance drawn by its sequence carries both bits.
constexpr uint32_t INSTANCE_SEQUENCE_DRAW_MASK = 0x800000 | INSTANCE_DRAWN_BY_SEQUENCE;
constexpr uint32_t INSTANCE_NOT_DRAWN_MASK = INSTANCE_MARKED | INSTANCE_DEACTIVATED | INSTANCE_PROVISIONALLY_DEAD;

struct TexturedVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(TexturedVertex) == 24);

struct ColourVertex {
    float x, y, z;
    uint32_t colour;
};
static_assert(sizeof(ColourVertex) == 16);

struct TilemapParams {
    Texture* texture = nullptr;
    float uStart = 0, vStart = 0, uSize = 0, vSize = 0, uStep = 0, vStep = 0;
    float scaleX = 1, scaleY = 1;
    bool fast = false;
};

// Corner colours as top left, top right, bottom right, bottom left.
struct CornerColours {
    uint32_t c[4];
};

CornerColours ColoursOf(uint32_t colour, float alpha)
{
    CornerColours out;
    std::memcpy(out.c, Graphics::GetColourArray(colour, alpha), sizeof out.c);
    return out;
}

// The image cell a tile word shows, 0 for nothing.
int64_t ImageCell(const CTileset* tileset, uint32_t word, int frame)
{
    const int tile = int(TileIndex(word));
    if (tile == 0) return 0;
    const int64_t cell = tileset->TileAt(tile, frame);
    return cell > 0 ? cell : 0;
}

int WrapFrame(int frame, int count)
{
    if (count <= 0) return 0;
    const int f = frame % count;
    return f < 0 ? f + count : f;
}

// Texture corners of an image cell after mirror, flip and rotate, in the
// order top left, top right, bottom left, bottom right.
struct CellUVs {
    float u[4];
    float v[4];
};

CellUVs CellUVsOf(const TilemapParams& p, int columns, int64_t cell, uint32_t word)
{
    float left = p.uStart + float(cell % columns) * p.uStep;
    float right = left + p.uSize;
    float top = p.vStart + float(cell / columns) * p.vStep;
    float bottom = top + p.vSize;
    if (word & TILE_MIRROR) std::swap(left, right);
    if (word & TILE_FLIP) std::swap(top, bottom);
    if (word & TILE_ROTATE) return {{left, left, right, right}, {bottom, top, bottom, top}};
    return {{left, right, left, right}, {top, top, bottom, bottom}};
}

// Two triangles: top left, top right, bottom left, bottom left, top right, bottom right.
void WriteTileQuad(TexturedVertex* out, float x, float y, float w, float h, float z, const CellUVs& uv,
                   const CornerColours& colours)
{
    const float xs[4] = {x, x + w, x, x + w};
    const float ys[4] = {y, y, y + h, y + h};
    const uint32_t cs[4] = {colours.c[0], colours.c[1], colours.c[3], colours.c[2]};
    static constexpr int order[6] = {0, 1, 2, 2, 1, 3};
    for (int i = 0; i < 6; ++i) {
        const int k = order[i];
        out[i] = {xs[k], ys[k], z, cs[k], uv.u[k], uv.v[k]};
    }
}

// One tile of a trimmed tileset image, through the tileset's own drawing.
// The page entry maps image pixels onto the page, scaled or trimmed, so the
// source rectangle is given in image pixels.
void DrawTileSlow(CTileset* tileset, int64_t cell, uint32_t word, float x, float y, uint32_t colour, float alpha)
{
    const float tw = float(tileset->tile_width), th = float(tileset->tile_height);
    const float bx = float(tileset->tile_border_x), by = float(tileset->tile_border_y);
    const int columns = tileset->tile_columns;
    const float left = float(cell % columns) * (2 * bx + tw) + bx;
    const float top = float(cell / columns) * (2 * by + th) + by;
    const bool mirror = (word & TILE_MIRROR) != 0, flip = (word & TILE_FLIP) != 0, rotate = (word & TILE_ROTATE) != 0;
    float ox = mirror ? tw : 0.0f, oy = flip ? th : 0.0f;
    if (rotate) {
        ox = flip ? 0.0f : th;
        oy = mirror ? tw : 0.0f;
    }
    tileset->DrawGeneral(left, top, tw, th, x + ox, y + oy, mirror ? -1.0f : 1.0f, flip ? -1.0f : 1.0f,
                         rotate ? -90.0f : 0.0f, colour, colour, colour, colour, alpha);
}

struct CellRange {
    int firstCol, firstRow, endCol, endRow;
};

CellRange VisibleCells(const tagZubRECT& rect, float x, float y, int tw, int th, int width, int height)
{
    if (CSprite::ms_ignoreCull) return {0, 0, width, height};
    const float px = float(int(x)), py = float(int(y));
    return {std::max(0, int((rect.left - px) / float(tw))), std::max(0, int((rect.top - py) / float(th))),
            std::min(width, int((rect.right - px + float(tw)) / float(tw))),
            std::min(height, int((rect.bottom - py + float(th)) / float(th)))};
}

// Hands out room for tile quads, reserving up to a batch of them at a time.
class TileBatch {
public:
    TileBatch(Texture* texture, int cellsToVisit)
        : m_texture(texture), m_cellsLeft(cellsToVisit),
          m_perBatch(std::max(1, Graphics::GetMaxDynamicVertexCount() / 6))
    {
    }
    TileBatch(const TileBatch&) = delete;
    TileBatch& operator=(const TileBatch&) = delete;
    ~TileBatch()
    {
        if (m_room > 0) Graphics::FreeVerts(m_room * 6);
    }

    // Call once per cell visited, before Next for that cell.
    void Visit() { --m_cellsLeft; }
    TexturedVertex* Next()
    {
        if (m_room == 0) {
            m_room = std::min(m_cellsLeft + 1, m_perBatch);
            m_next = static_cast<TexturedVertex*>(
                Graphics::AllocVerts(PT_TRIANGLELIST, m_texture, sizeof(TexturedVertex), m_room * 6));
        }
        --m_room;
        TexturedVertex* out = m_next;
        m_next += 6;
        return out;
    }

private:
    Texture* m_texture;
    int m_cellsLeft;
    int m_perBatch;
    int m_room = 0;
    TexturedVertex* m_next = nullptr;
};

void DrawTilemapFast(const tagZubRECT& rect, CLayerTilemapElement* map, CTileset* tileset, const TilemapParams& p,
                     float x, float y, float z, uint32_t mask)
{
    const int tw = tileset->tile_width, th = tileset->tile_height;
    const CellRange r = VisibleCells(rect, x, y, tw, th, map->m_mapWidth, map->m_mapHeight);
    if (r.endCol <= r.firstCol || r.endRow <= r.firstRow) return;
    const CornerColours white = ColoursOf(0xFFFFFF, 1.0f);
    const int frame = WrapFrame(int(map->m_animationFrame), tileset->frame_count);
    TileBatch batch(p.texture, (r.endCol - r.firstCol) * (r.endRow - r.firstRow));
    for (int row = r.firstRow; row < r.endRow; ++row) {
        const TileData* words = map->m_pTiles + int64_t(row) * map->m_mapWidth;
        for (int col = r.firstCol; col < r.endCol; ++col) {
            batch.Visit();
            const uint32_t word = words[col] & mask;
            const int64_t cell = ImageCell(tileset, word, frame);
            if (cell == 0) continue;
            WriteTileQuad(batch.Next(), x + float(col * tw), y + float(row * th), float(tw), float(th), z,
                          CellUVsOf(p, tileset->tile_columns, cell, word), white);
        }
    }
}

void DrawTilemapSlow(CLayerTilemapElement* map, CTileset* tileset, float x, float y, uint32_t mask)
{
    const int tw = tileset->tile_width, th = tileset->tile_height;
    const int frame = WrapFrame(int(map->m_animationFrame), tileset->frame_count);
    for (int row = 0; row < map->m_mapHeight; ++row)
        for (int col = 0; col < map->m_mapWidth; ++col) {
            const uint32_t word = map->m_pTiles[int64_t(row) * map->m_mapWidth + col] & mask;
            const int64_t cell = ImageCell(tileset, word, frame);
            if (cell == 0) continue;
            DrawTileSlow(tileset, cell, word, x + float(col * tw), y + float(row * th), 0xFFFFFF, 1.0f);
        }
}

float LayerX(const CLayer* layer) { return layer != nullptr ? layer->m_xoffset : 0.0f; }
float LayerY(const CLayer* layer) { return layer != nullptr ? layer->m_yoffset : 0.0f; }

// Whether the tile's box, whose scales may be negative, meets the rectangle.
bool TileOverlaps(const tagZubRECT& rect, float x, float y, float w, float h)
{
    const float x2 = x + w, y2 = y + h;
    return rect.right >= std::min(x, x2) && rect.bottom >= std::min(y, y2) && std::max(x, x2) >= rect.left &&
           std::max(y, y2) >= rect.top;
}

void DrawTilePart(const tagZubRECT& rect, const CLayer* layer, int sprite, float x, float y, int left, int top,
                  int w, int h, float xscale, float yscale, uint32_t blend, float alpha)
{
    if (!TileOverlaps(rect, x, y, float(w) * xscale, float(h) * yscale)) return;
    CSprite* s = Sprite_Data(sprite);
    if (s == nullptr) return;
    s->DrawPart(0.0f, float(left), float(top), float(w), float(h), x + LayerX(layer), y + LayerY(layer), xscale,
                yscale, blend, alpha);
}

bool InstanceDrawable(const CInstance* inst)
{
    if ((inst->i_flags & INSTANCE_VISIBLE) == 0) return false;
    if ((inst->i_flags & INSTANCE_NOT_DRAWN_MASK) != 0) return false;
    return (inst->i_flags & INSTANCE_SEQUENCE_DRAW_MASK) != INSTANCE_SEQUENCE_DRAW_MASK;
}

// Restores a sprite's origin when it leaves scope, errors included.
class OriginAtZero {
public:
    explicit OriginAtZero(CSprite* sprite) : m_sprite(sprite), m_x(sprite->xorigin), m_y(sprite->yorigin)
    {
        sprite->xorigin = 0;
        sprite->yorigin = 0;
    }
    OriginAtZero(const OriginAtZero&) = delete;
    OriginAtZero& operator=(const OriginAtZero&) = delete;
    ~OriginAtZero()
    {
        m_sprite->xorigin = m_x;
        m_sprite->yorigin = m_y;
    }

private:
    CSprite* m_sprite;
    int32_t m_x, m_y;
};

void DrawBackgroundSprite(const tagZubRECT& rect, const CLayer* layer, const CBackHox2& bg, CSprite* sprite)
{
    float xscale = bg.xscale, yscale = bg.yscale;
    if (bg.stretch && Run_Room != nullptr) {
        xscale = float(Run_Room->m_width) / float(sprite->width);
        yscale = float(Run_Room->m_height) / float(sprite->height);
    }
    OriginAtZero origin(sprite);
    if (sprite->NineSliceEnabled()) ZubError("Background can't draw sprites that have nine-slice drawing enabled\n");
    sprite->DrawTiled(float(int(bg.imageIndex)), LayerX(layer), LayerY(layer), xscale, yscale, bg.htiled, bg.vtiled,
                      rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, bg.blend, bg.alpha);
}

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

void FillClipSpace(uint32_t colour)
{
    static constexpr float corners[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    if (g_ActiveUserShader != nullptr && g_SolidWhiteTexturePtr != nullptr) {
        static constexpr float uvs[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
        auto* v = static_cast<TexturedVertex*>(
            Graphics::AllocVerts(PT_TRIANGLESTRIP, g_SolidWhiteTexturePtr, sizeof(TexturedVertex), 4));
        for (int i = 0; i < 4; ++i) v[i] = {corners[i][0], corners[i][1], 1.0f, colour, uvs[i][0], uvs[i][1]};
        return;
    }
    auto* v = static_cast<ColourVertex*>(Graphics::AllocVerts(PT_TRIANGLESTRIP, nullptr, sizeof(ColourVertex), 4));
    for (int i = 0; i < 4; ++i) v[i] = {corners[i][0], corners[i][1], 1.0f, colour};
}

void DrawBackgroundColour(const CBackHox2& bg)
{
    float world[16], view[16], projection[16];
    Graphics::GetMatrix(eMatrix_World, world);
    Graphics::GetMatrix(eMatrix_View, view);
    Graphics::GetMatrix(eMatrix_Projection, projection);
    Graphics::SetMatrices(kIdentity, kIdentity, kIdentity);
    g_States.SaveStates();
    g_States.SetRenderState(RS_CULL_MODE, CULL_NONE);
    g_States.SetRenderState(RS_FOG, 0);
    const uint32_t alpha = uint32_t(std::clamp(int(bg.alpha * 255.0f), 0, 255));
    FillClipSpace(alpha << 24 | (bg.blend & 0xFFFFFF));
    Graphics::Flush();
    Graphics::SetMatrices(world, view, projection);
    g_States.RestoreStates(false);
}

// Untrimmed: the region shows the whole image.
bool Untrimmed(const ZubTPageEntry* e)
{
    return e->x_offset == 0 && e->y_offset == 0 && e->crop_width == e->original_width &&
           e->crop_height == e->original_height;
}

void PageRegionParams(const CTileset* ts, const ZubTPageEntry* e, const RTexture* page, TilemapParams& p)
{
    if (!Untrimmed(e)) {
        p.scaleX = float(e->w) / float(e->original_width);
        p.scaleY = float(e->h) / float(e->original_height);
        p.fast = false;
        return;
    }
    p.scaleX = float(e->w) / float(e->crop_width);
    p.scaleY = float(e->h) / float(e->crop_height);
    const float tx = page->texelWidth, ty = page->texelHeight;
    p.uSize = float(ts->tile_width) * tx * p.scaleX;
    p.vSize = float(ts->tile_height) * ty * p.scaleY;
    p.uStart = float(e->x) * tx + float(ts->tile_border_x) * tx * p.scaleX;
    p.vStart = float(e->y) * ty + float(ts->tile_border_y) * ty * p.scaleY;
    p.uStep = 2.0f * float(ts->tile_border_x) * tx * p.scaleX + p.uSize;
    p.vStep = 2.0f * float(ts->tile_border_y) * ty * p.scaleY + p.vSize;
    p.fast = true;
}

void WholeTextureParams(const CTileset* ts, const RTexture* slot, TilemapParams& p)
{
    const float w = float(slot->width), h = float(slot->height);
    p.uStart = float(ts->tile_border_x) / w;
    p.vStart = float(ts->tile_border_y) / h;
    p.uSize = float(ts->tile_width) / w;
    p.vSize = float(ts->tile_height) / h;
    p.uStep = 2.0f * p.uStart + p.uSize;
    p.vStep = 2.0f * p.vStart + p.vSize;
    p.scaleX = p.scaleY = 1.0f;
    p.fast = true;
}

TilemapParams ComputeTilemapParams(CTileset* ts)
{
    TilemapParams p;
    if (ts == nullptr) return p;
    if (const ZubTPageEntry* e = ts->texturePageEntry) {
        RTexture* page = GR_Texture_Get(e->texture, false, false, false, true);
        if (page == nullptr || page->gpuTexture == nullptr) return p;
        p.texture = page->gpuTexture;
        PageRegionParams(ts, e, page, p);
        return p;
    }
    if (!GR_Texture_Exists(ts->texture, false, false, false, true)) return p;
    RTexture* slot = GR_Texture_Get(ts->texture, false, false, false, true);
    if (slot == nullptr || slot->gpuTexture == nullptr) return p;
    p.texture = slot->gpuTexture;
    WholeTextureParams(ts, slot, p);
    return p;
}

// Text: the anchor moves the origin by halves of the block's size.
void ApplyAnchor(const CLayerTextElement* t, float& ox, float& oy)
{
    if (t->m_originMode == 0) return;
    float w = t->m_frameW, h = t->m_frameH;
    if (!t->m_wrap)
        GR_Text_Measure_IDEStyle(t->m_pText, t->m_fontIndex, t->m_charSpacing, t->m_lineSpacing,
                                 t->m_paragraphSpacing, &w, &h);
    ox += float(t->m_originMode % 3) * w * 0.5f;
    oy += float(t->m_originMode / 3) * h * 0.5f;
}

zubMatrix Translation(float x, float y)
{
    zubMatrix m;
    std::memcpy(m.m, kIdentity, sizeof m.m);
    m.m[12] = x;
    m.m[13] = y;
    return m;
}

zubMatrix Scaling(float x, float y)
{
    zubMatrix m;
    std::memcpy(m.m, kIdentity, sizeof m.m);
    m.m[0] = x;
    m.m[5] = y;
    return m;
}

// The element's transform, applied before the world matrix; false when every part is neutral.
bool TextTransform(const CLayerTextElement* t, float ox, float oy, zubMatrix& out)
{
    bool any = false;
    std::memcpy(out.m, kIdentity, sizeof out.m);
    const auto then = [&](const zubMatrix& part) {
        out.Multiply(out, part);
        any = true;
    };
    if (ox != 0.0f || oy != 0.0f) then(Translation(-ox, -oy));
    if (t->m_imageScaleX != 1.0f || t->m_imageScaleY != 1.0f) then(Scaling(t->m_imageScaleX, t->m_imageScaleY));
    if (t->m_imageAngle != 0.0f) {
        zubMatrix r;
        zubMatrix::SetZRotation(r, t->m_imageAngle);
        then(r);
    }
    if (t->m_x != 0.0f || t->m_y != 0.0f) then(Translation(t->m_x, t->m_y));
    return any;
}

void DrawTextElementItem(const CLayerTextElement* t)
{
    DrawTextItem(t->m_pText, t->m_fontIndex, t->m_imageBlend, t->m_imageAlpha, t->m_frameW, t->m_frameH,
                 int(t->m_alignH) | int(t->m_alignV) << 8, t->m_wrap, t->m_wrapMode, t->m_charSpacing,
                 t->m_lineSpacing, t->m_paragraphSpacing, nullptr, false);
}

// The stencil clip of a text block to its frame.
void DrawMaskQuad(float w, float h)
{
    const float x[4] = {0, 0, w + 1, w + 1};
    const float y[4] = {0, h + 1, 0, h + 1};
    auto* v = static_cast<ColourVertex*>(Graphics::AllocVerts(PT_TRIANGLESTRIP, nullptr, sizeof(ColourVertex), 4));
    for (int i = 0; i < 4; ++i) v[i] = {x[i], y[i], GR_Depth, 0xFFFFFFFFu};
    Graphics::Flush();
}

bool BaseAlphaTestOff() { return g_globalClippingMaskState->alphaTest == 0; }

void AlphaTestTransparentOut()
{
    g_States.SetRenderState(RS_ALPHA_TEST, 1);
    g_States.SetRenderState(RS_ALPHA_REF, 0);
    g_States.SetRenderState(RS_ALPHA_FUNC, CMP_GREATER);
}

void PushClipMask(float w, float h)
{
    if (g_clippingMaskStack == nullptr) g_clippingMaskStack = new ClippingMaskStack;
    if (g_globalClippingMaskState == nullptr) g_globalClippingMaskState = new ClippingMaskState;
    ClippingMaskState* base = g_globalClippingMaskState;
    base->Capture();
    g_States.SetRenderState(RS_STENCIL_ENABLE, 1);
    auto* mask = new ClippingMaskState;
    mask->stencilRef = 1;
    mask->stencilFunc = CMP_GREATER;
    mask->stencilPass = STENCIL_REPLACE;
    mask->colourWriteMask = 0;
    mask->depthWrite = 0;
    mask->Apply();
    g_clippingMaskStack->head = g_clippingMaskStack->tail = mask;
    g_clippingMaskStack->count = 1;
    if (BaseAlphaTestOff()) AlphaTestTransparentOut();
    DrawMaskQuad(w, h);
    g_States.SetRenderState(RS_STENCIL_PASS, STENCIL_INCR);
    g_States.SetRenderState(RS_STENCIL_FUNC, CMP_LESS_EQUAL);
    g_States.SetRenderState(RS_COLOUR_WRITE, base->colourWriteMask);
    g_States.SetRenderState(RS_DEPTH_WRITE, base->depthWrite);
    if (BaseAlphaTestOff()) {
        g_States.SetRenderState(RS_ALPHA_TEST, 0);
        g_States.SetRenderState(RS_ALPHA_REF, base->alphaRef);
        g_States.SetRenderState(RS_ALPHA_FUNC, base->alphaFunc);
    }
}

void PopClipMask(float w, float h)
{
    if (BaseAlphaTestOff()) AlphaTestTransparentOut();
    // Less-or-equal, not equal: the text drawn inside the mask raised its
    // pixels to 2, and they must be cleared too or a later clip would pass there.
    g_States.SetRenderState(RS_STENCIL_PASS, STENCIL_ZERO);
    g_States.SetRenderState(RS_STENCIL_FUNC, CMP_LESS_EQUAL);
    g_States.SetRenderState(RS_COLOUR_WRITE, 0);
    g_States.SetRenderState(RS_DEPTH_WRITE, 0);
    DrawMaskQuad(w, h);
    ClippingMaskState* mask = g_clippingMaskStack->tail;
    g_clippingMaskStack->head = g_clippingMaskStack->tail = nullptr;
    g_clippingMaskStack->count = 0;
    mask->Apply();
    delete mask;
    g_globalClippingMaskState->Apply();
}

// The draw state a text item replaces while it draws.
class TextStateScope {
public:
    TextStateScope() : m_font(GR_Text_Get_Font()), m_colour(GR_Draw_Get_Color()), m_alpha(GR_Draw_Get_Alpha()) {}
    TextStateScope(const TextStateScope&) = delete;
    TextStateScope& operator=(const TextStateScope&) = delete;
    ~TextStateScope()
    {
        GR_Text_Set_Font(m_font);
        ZubKez_draw_set_colour(int(m_colour));
        ZubKez_draw_set_alpha(m_alpha);
    }

private:
    int m_font;
    uint32_t m_colour;
    float m_alpha;
};

}  // namespace

void ClippingMaskState::Apply() const
{
    const std::pair<int, uint32_t> states[] = {
        {RS_STENCIL_REF, stencilRef},   {RS_STENCIL_ENABLE, stencilEnable}, {RS_STENCIL_FUNC, stencilFunc},
        {RS_STENCIL_PASS, stencilPass}, {RS_COLOUR_WRITE, colourWriteMask}, {RS_DEPTH_WRITE, depthWrite},
        {RS_ALPHA_TEST, alphaTest},     {RS_ALPHA_REF, alphaRef},           {RS_ALPHA_FUNC, alphaFunc},
    };
    for (const auto& [state, value] : states)
        if (value != CLIP_STATE_KEEP) g_States.SetRenderState(state, value);
}

void ClippingMaskState::Capture()
{
    stencilRef = g_States.GetRenderState(RS_STENCIL_REF);
    stencilEnable = g_States.GetRenderState(RS_STENCIL_ENABLE);
    stencilFunc = g_States.GetRenderState(RS_STENCIL_FUNC);
    stencilPass = g_States.GetRenderState(RS_STENCIL_PASS);
    colourWriteMask = g_States.GetRenderState(RS_COLOUR_WRITE);
    depthWrite = g_States.GetRenderState(RS_DEPTH_WRITE);
    alphaTest = g_States.GetRenderState(RS_ALPHA_TEST);
    alphaRef = g_States.GetRenderState(RS_ALPHA_REF);
    alphaFunc = g_States.GetRenderState(RS_ALPHA_FUNC);
}

void DrawLayerInstanceElement(tagZubRECT*, CLayer*, CLayerElementBase* element)
{
    CInstance* inst = static_cast<CLayerInstanceElement*>(element)->m_pInstance;
    if (inst == nullptr || !InstanceDrawable(inst)) return;
    if (inst->i_object != nullptr && inst->i_object->HasEventRecursive(EVENT_DRAW, 0)) {
        CSkeletonSprite::ms_drawInstance = inst;
        Perform_Event(inst, inst, EVENT_DRAW, 0);
        CSkeletonSprite::ms_drawInstance = nullptr;
        return;
    }
    CSprite* sprite = Sprite_Data(inst->i_spriteindex);
    if (sprite == nullptr) return;
    if (inst->i_flags & INSTANCE_UNTRANSFORMED)
        sprite->DrawSimple(inst);
    else
        sprite->Draw(inst);
}

void DrawLayerBackgroundElement(tagZubRECT* rect, CLayer* layer, CLayerElementBase* element)
{
    const CBackHox2* bg = static_cast<CLayerBackgroundElement*>(element)->m_pBackground;
    if (bg == nullptr || !bg->visible) return;
    if (CSprite* sprite = Sprite_Data(bg->index))
        DrawBackgroundSprite(*rect, layer, *bg, sprite);
    else
        DrawBackgroundColour(*bg);
}

void DrawLayerOldTilemapElement(tagZubRECT* rect, CLayer* layer, CLayerElementBase* element)
{
    auto* tiles = static_cast<CLayerOldTilemapElement*>(element);
    for (CTileSlab* slab = tiles->m_Tiles.m_pFirst; slab != nullptr; slab = slab->m_pNext)
        for (int i = 0; i < slab->m_count; ++i) {
            const CTile& t = slab->m_tiles[i];
            if (!t.visible) continue;
            DrawTilePart(*rect, layer, t.index, t.x, t.y, t.xo, t.yo, t.w, t.h, t.xscale, t.yscale, t.blend,
                         t.alpha);
        }
}

void DrawLayerSpriteElement(tagZubRECT*, CLayer* layer, CLayerElementBase* element)
{
    auto* s = static_cast<CLayerSpriteElement*>(element);
    CSprite* sprite = Sprite_Data(s->m_spriteIndex);
    if (sprite == nullptr) return;
    const float x = s->m_x + LayerX(layer), y = s->m_y + LayerY(layer);
    if (s->m_htiled || s->m_vtiled) {
        // The tiling rectangle holds left, top, width and height.
        sprite->DrawTiled(s->m_imageIndex, x, y, s->m_imageScaleX, s->m_imageScaleY, s->m_htiled != 0,
                          s->m_vtiled != 0, s->m_tileRect.left, s->m_tileRect.top, s->m_tileRect.right,
                          s->m_tileRect.bottom, s->m_imageBlend, s->m_imageAlpha);
        return;
    }
    sprite->Draw(s->m_imageIndex, x, y, s->m_imageScaleX, s->m_imageScaleY, s->m_imageAngle, s->m_imageBlend,
                 s->m_imageAlpha);
}

void DrawLayerTileElement(tagZubRECT* rect, CLayer* layer, CLayerElementBase* element)
{
    auto* t = static_cast<CLayerTileElement*>(element);
    if (t->m_tileVisible != 1) return;
    DrawTilePart(*rect, layer, t->m_index, t->m_x, t->m_y, t->m_xo, t->m_yo, t->m_w, t->m_h, t->m_imageScaleX,
                 t->m_imageScaleY, t->m_imageBlend, t->m_imageAlpha);
}

// Particle systems are not part of the runner yet: no id finds a system.
void DrawLayerParticleElement(tagZubRECT*, CLayer*, CLayerElementBase*) {}

void DrawLayerTextElement(tagZubRECT*, CLayer*, CLayerElementBase* element)
{
    auto* t = static_cast<CLayerTextElement*>(element);
    if (t == nullptr || t->m_pText == nullptr) return;
    float ox = t->m_xOrigin, oy = t->m_yOrigin;
    ApplyAnchor(t, ox, oy);
    zubMatrix transform;
    if (!TextTransform(t, ox, oy, transform)) return DrawTextElementItem(t);
    float world[16];
    Graphics::GetMatrix(eMatrix_World, world);
    zubMatrix w;
    std::memcpy(w.m, world, sizeof w.m);
    transform.Multiply(transform, w);
    Graphics::SetMatrix(eMatrix_World, transform.m);
    DrawTextElementItem(t);
    Graphics::SetMatrix(eMatrix_World, world);
}

void DrawLayerTilemapElement(tagZubRECT* rect, CLayer* layer, CLayerElementBase* element, float x, float y, float z)
{
    auto* map = static_cast<CLayerTilemapElement*>(element);
    CTileset* tileset = Tileset_Data(map->m_backgroundIndex);
    const TilemapParams p = ComputeTilemapParams(tileset);
    if (p.texture == nullptr || map->m_pTiles == nullptr || tileset->tile_columns <= 0) return;
    if (layer != nullptr) {
        x = map->m_x + layer->m_xoffset;
        y = map->m_y + layer->m_yoffset;
        z = GR_Depth;
    }
    const uint32_t mask = map->m_tiledataMask & CLayerManager::m_TiledataMask;
    if (p.fast)
        DrawTilemapFast(*rect, map, tileset, p, x, y, z, mask);
    else
        DrawTilemapSlow(map, tileset, x, y, mask);
}

void DrawTile(tagZubRECT* rect, CTileset* tileset, uint32_t tileWord, int frame, float x, float y, float z)
{
    if (rect == nullptr || tileset == nullptr || tileset->tile_columns <= 0) return;
    const TilemapParams p = ComputeTilemapParams(tileset);
    if (p.texture == nullptr) return;
    const uint32_t word = tileWord & CLayerManager::m_TiledataMask;
    const int64_t cell = ImageCell(tileset, word, WrapFrame(frame, tileset->frame_count));
    if (cell == 0) return;
    const uint32_t colour = GR_Draw_Get_Color();
    const float alpha = GR_Draw_Get_Alpha();
    if (!p.fast) return DrawTileSlow(tileset, cell, word, x, y, colour, alpha);
    auto* v = static_cast<TexturedVertex*>(
        Graphics::AllocVerts(PT_TRIANGLELIST, p.texture, sizeof(TexturedVertex), 6));
    WriteTileQuad(v, x, y, float(tileset->tile_width), float(tileset->tile_height), z,
                  CellUVsOf(p, tileset->tile_columns, cell, word), ColoursOf(colour, alpha));
}

void CalcLayerTilemapParams(CTileset* tileset, Texture** texture, float* uStart, float* vStart, float* uSize,
                            float* vSize, float* uStep, float* vStep, float* scaleX, float* scaleY, bool* fast)
{
    const TilemapParams p = ComputeTilemapParams(tileset);
    *texture = p.texture;
    *uStart = p.uStart;
    *vStart = p.vStart;
    *uSize = p.uSize;
    *vSize = p.vSize;
    *uStep = p.uStep;
    *vStep = p.vStep;
    *scaleX = p.scaleX;
    *scaleY = p.scaleY;
    *fast = p.fast;
}

void DrawTextItem(const char* text, int font, uint32_t colour, float alpha, float frameWidth, float frameHeight,
                  int alignment, bool wrap, int wrapMode, float charSpacing, float lineSpacing,
                  float paragraphSpacing, RValue*, bool)
{
    TextStateScope saved;
    GR_Text_Set_Font(font);
    ZubKez_draw_set_colour(int(colour));
    ZubKez_draw_set_alpha(alpha);
    SetFont();
    const int fw = int(frameWidth), fh = int(frameHeight);
    TStringList lines;
    float width = 0.0f, height = 0.0f;
    Split_TextBlock_IDEstyle(text, &lines, fw, fh, alignment, wrap, wrapMode, charSpacing, lineSpacing,
                             paragraphSpacing, &width, &height);
    const bool clip = wrap && (width > float(fw + 2) || height > float(fh + 2));
    if (clip) PushClipMask(float(fw), float(fh));
    GR_StringList_Draw_IDEstyle(0.0f, 0.0f, &lines, charSpacing, false);
    if (clip) PopClipMask(float(fw), float(fh));
}
