// Textured quads written straight into the vertex batch.
#include "Files/Graphics/Graphics_TextureDraw.h"

#include <algorithm>
#include <cmath>

#include "Files/Graphics/Graphics_Device.h"
#include "Files/Graphics/Graphics_Primitive.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBuilderM.h"

namespace {

constexpr float kAngleThreshold = 0.001f;
constexpr float kFineAngleThreshold = 0.0001f;
constexpr uint32_t kWhite = 0xFFFFFF;

struct Vertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

struct Point {
    float x, y;
};

// Top-left, top-right, bottom-right, bottom-left.
struct Quad {
    Point corner[4];
};

struct Uvs {
    float left, top, right, bottom;
};

struct Colours {
    uint32_t c[4];
};

// No camera exists yet, so none is a 3D one.
bool ActiveCameraIs3D() { return false; }

Colours ColourArray(uint32_t colour, float alpha)
{
    const uint32_t* c = Graphics::GetColourArray(colour, alpha);
    return {{c[0], c[1], c[2], c[3]}};
}

Colours OneColour(uint32_t colour, uint32_t alphaByte)
{
    const uint32_t c = (colour & 0xFFFFFFu) | alphaByte << 24;
    return {{c, c, c, c}};
}

uint32_t TruncatedAlpha(float alpha) { return uint32_t(std::clamp(int(alpha * 255.0f), 0, 255)); }

uint32_t RoundedAlpha(float alpha) { return uint32_t(std::lround(std::clamp(alpha * 255.0f, 0.0f, 255.0f))); }

// Four corner colours sharing one alpha byte, with the corner marks when on.
Colours CornerColours(uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, uint32_t alphaByte)
{
    Colours out{{c1, c2, c3, c4}};
    for (uint32_t& c : out.c) c = (c & 0xFFFFFFu) | alphaByte << 24;
    if (g_MarkVerts) {
        out.c[0] &= ~0x10001u;
        out.c[1] = (out.c[1] & ~0x10000u) | 0x1u;
        out.c[2] = (out.c[2] & ~0x1u) | 0x10000u;
        out.c[3] |= 0x10001u;
    }
    return out;
}

Vertex At(Point p, uint32_t colour, float u, float v) { return {p.x, p.y, GR_Depth, colour, u, v}; }

void EmitQuad(void* texture, const Quad& q, const Uvs& uv, const Colours& c)
{
    auto* v = static_cast<Vertex*>(Graphics::AllocVerts(PT_TRIANGLELIST, texture, sizeof(Vertex), 6));
    const Vertex tl = At(q.corner[0], c.c[0], uv.left, uv.top);
    const Vertex tr = At(q.corner[1], c.c[1], uv.right, uv.top);
    const Vertex br = At(q.corner[2], c.c[2], uv.right, uv.bottom);
    const Vertex bl = At(q.corner[3], c.c[3], uv.left, uv.bottom);
    v[0] = tl;
    v[1] = tr;
    v[2] = br;
    v[3] = br;
    v[4] = bl;
    v[5] = tl;
}

// The local rectangle a..b placed at (x, y), turned by angle unless it is
// below the threshold.
Quad Place(Point a, Point b, float x, float y, float angle, float threshold)
{
    const Point local[4] = {{a.x, a.y}, {b.x, a.y}, {b.x, b.y}, {a.x, b.y}};
    Quad q{};
    const bool turned = std::fabs(angle) >= threshold;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    for (int i = 0; i < 4; ++i) {
        const Point p = local[i];
        q.corner[i] = turned ? Point{x + p.x * c + p.y * s, y - p.x * s + p.y * c} : Point{x + p.x, y + p.y};
    }
    return q;
}

Quad Axis(float left, float top, float right, float bottom)
{
    return {{{left, top}, {right, top}, {right, bottom}, {left, bottom}}};
}

Uvs WholeTexture(const RTexture* slot)
{
    return {0.0f, 0.0f, slot->width * slot->texelWidth, slot->height * slot->texelHeight};
}

Uvs SourceRect(const ZubTPageEntry* e, const RTexture* slot)
{
    return {e->x * slot->texelWidth, e->y * slot->texelHeight, (e->x + e->w) * slot->texelWidth,
            (e->y + e->h) * slot->texelHeight};
}

// The slot of a ready texture id, or null.
RTexture* IdSlot(int id)
{
    if (!GR_Texture_Exists(id, false, false, false, true)) return nullptr;
    return GR_Texture_Get(id, false, false, false, true);
}

// The slot of an entry's page, a lent fallback included, or null.
RTexture* EntrySlot(const ZubTPageEntry* entry)
{
    return entry ? GR_Texture_Get(entry->texture, false, false, false, true) : nullptr;
}

void RepairCrop(ZubTPageEntry* entry)
{
    if (entry->crop_width == 0) entry->crop_width = 1;
    if (entry->crop_height == 0) entry->crop_height = 1;
}

bool DrawIdPart(int id, float left, float top, float width, float height, float x, float y, float xscale,
                float yscale, float angle, const Colours& colours, float threshold)
{
    const RTexture* slot = IdSlot(id);
    if (!slot) return false;
    const Quad q = Place({0, 0}, {width * xscale, height * yscale}, x, y, angle, threshold);
    const Uvs uv{left * slot->texelWidth, top * slot->texelHeight, (left + width) * slot->texelWidth,
                 (top + height) * slot->texelHeight};
    EmitQuad(slot->gpuTexture, q, uv, colours);
    return true;
}

// The part (left, top, width, height) of the untrimmed image, clipped to the
// kept rectangle; the drawn position moves by what the trim cut away.
bool DrawEntryPart(ZubTPageEntry* e, float left, float top, float width, float height, float x, float y, float xscale,
                   float yscale, float angle, const Colours& colours)
{
    const RTexture* slot = EntrySlot(e);
    if (!slot) return false;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    float L = left - e->x_offset, W = width;
    if (e->x_offset > left) {
        const float d = e->x_offset - left;
        x += d * c * xscale;
        y -= d * s * yscale;
        W = width - d;
        L = 0;
    }
    float T = top - e->y_offset, H = height;
    if (e->y_offset > top) {
        const float d = e->y_offset - top;
        x += d * s * xscale;
        y += d * c * yscale;
        H = height - d;
        T = 0;
    }
    if (L + W > e->crop_width) W = e->crop_width - L;
    if (T + H > e->crop_height) H = e->crop_height - T;
    if (W <= 0 || H <= 0) return true;
    const Quad q = Place({0, 0}, {W * xscale, H * yscale}, x, y, angle, kFineAngleThreshold);
    const float rx = float(e->w) / float(e->crop_width);
    const float ry = float(e->h) / float(e->crop_height);
    const Uvs uv{(e->x + L * rx) * slot->texelWidth, (e->y + T * ry) * slot->texelHeight,
                 (e->x + (L + W) * rx) * slot->texelWidth, (e->y + (T + H) * ry) * slot->texelHeight};
    EmitQuad(slot->gpuTexture, q, uv, colours);
    return true;
}

// First tile position: at or left of the region start, on the grid through v.
int TileStart(float v, int step, float regionStart)
{
    int start = int(std::lround(v));
    const int r = start % step;
    start = r > 0 ? r - step : r;
    while (regionStart > float(start + step)) start += step;
    return start;
}

void EmitFan(void* texture, const Quad& q, const Uvs& uv, const Colours& c)
{
    auto* v = static_cast<Vertex*>(Graphics::AllocVerts(PT_TRIANGLEFAN, texture, sizeof(Vertex), 4));
    v[0] = At(q.corner[0], c.c[0], uv.left, uv.top);
    v[1] = At(q.corner[1], c.c[1], uv.right, uv.top);
    v[2] = At(q.corner[2], c.c[2], uv.right, uv.bottom);
    v[3] = At(q.corner[3], c.c[3], uv.left, uv.bottom);
}

// Tiles of an entry as vertex rows in the order TL, TR, BR, TL, BR, BL.
struct TileGrid {
    float left0, top0, tileW, tileH, width, height;
    int columns;
};

Vertex TileVertex(const TileGrid& g, int tile, int corner, const Uvs& uv, const Colours& c)
{
    static constexpr int kCornerOfVertex[6] = {0, 1, 2, 0, 2, 3};
    const int which = kCornerOfVertex[corner];
    const float left = g.left0 + float(tile % g.columns) * g.tileW;
    const float top = g.top0 + float(tile / g.columns) * g.tileH;
    const bool right = which == 1 || which == 2;
    const bool bottom = which == 2 || which == 3;
    return {right ? left + g.width : left, bottom ? top + g.height : top, GR_Depth, c.c[which],
            right ? uv.right : uv.left, bottom ? uv.bottom : uv.top};
}

void EmitTiles(void* texture, const TileGrid& g, int tiles, const Uvs& uv, const Colours& c)
{
    int remaining = tiles * 6;
    int written = 0;
    while (remaining > 0) {
        int batch = std::min(Graphics::GetMaxDynamicVertexCount(), remaining);
        if (batch >= 7) batch -= batch % 6;
        auto* v = static_cast<Vertex*>(Graphics::AllocVerts(PT_TRIANGLELIST, texture, sizeof(Vertex), batch));
        for (int i = 0; i < batch; ++i, ++written) v[i] = TileVertex(g, written / 6, written % 6, uv, c);
        remaining -= batch;
    }
}

// Span and first position of one tiled direction over the view extent.
void TiledSpan(bool tiled, float pos, float scale, float tile, float lo, float hi, float* span, float* start)
{
    if (!tiled) {
        *span = tile;
        *start = pos;
        return;
    }
    *span = ((tile - 1.0f + hi - lo) / tile + 2.0f) * tile;
    *start = std::fmod(pos - lo, tile) + lo - (scale >= 0.0f ? tile : 0.0f);
}

}  // namespace

bool GR_Texture_Draw_Simple(int id, float x, float y)
{
    const RTexture* slot = IdSlot(id);
    if (!slot) return false;
    EmitQuad(slot->gpuTexture, Axis(x, y, x + slot->width, y + slot->height), WholeTexture(slot),
             ColourArray(kWhite, GR_Draw_Get_Alpha()));
    return true;
}

bool GR_Texture_Draw_Simple(ZubTPageEntry* entry, float x, float y)
{
    const RTexture* slot = EntrySlot(entry);
    if (!slot) return false;
    RepairCrop(entry);
    const float left = x + entry->x_offset;
    const float top = y + entry->y_offset;
    EmitQuad(slot->gpuTexture, Axis(left, top, left + entry->crop_width, top + entry->crop_height),
             SourceRect(entry, slot), ColourArray(kWhite, GR_Draw_Get_Alpha()));
    return true;
}

bool GR_Texture_Draw_Pos(ZubTPageEntry* entry, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                         float y4, uint32_t colour, float alpha)
{
    const RTexture* slot = EntrySlot(entry);
    if (!slot) return false;
    const Quad q{{{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}}};
    EmitQuad(slot->gpuTexture, q, SourceRect(entry, slot), ColourArray(colour, alpha));
    return true;
}

bool GR_Texture_Draw_Stretched(int id, float x, float y, float w, float h, uint32_t colour, float alpha)
{
    const RTexture* slot = IdSlot(id);
    if (!slot) return false;
    EmitQuad(slot->gpuTexture, Axis(x, y, x + w, y + h), WholeTexture(slot), OneColour(colour, TruncatedAlpha(alpha)));
    return true;
}

bool GR_Texture_Draw(int id, float xorig, float yorig, float x, float y, float xscale, float yscale, float angle,
                     uint32_t colour, float alpha)
{
    RTexture* slot = IdSlot(id);
    if (!slot) return false;
    if (slot->width == 0 || slot->height == 0) {
        slot->width = slot->height = slot->textureWidth = slot->textureHeight = 8;
        slot->texelWidth = slot->texelHeight = 0.125f;
    }
    const Point a{-xorig * xscale, -yorig * yscale};
    const Point b{(slot->width - xorig) * xscale, (slot->height - yorig) * yscale};
    EmitQuad(slot->gpuTexture, Place(a, b, x, y, angle, kAngleThreshold), WholeTexture(slot),
             ColourArray(colour, alpha));
    return true;
}

bool GR_Texture_Draw(ZubTPageEntry* entry, float xorig, float yorig, float x, float y, float xscale, float yscale,
                     float angle, uint32_t colour, float alpha)
{
    const RTexture* slot = EntrySlot(entry);
    if (!slot) return false;
    RepairCrop(entry);
    const Point a{(entry->x_offset - xorig) * xscale, (entry->y_offset - yorig) * yscale};
    const Point b{(entry->x_offset - xorig + entry->crop_width) * xscale,
                  (entry->y_offset - yorig + entry->crop_height) * yscale};
    EmitQuad(slot->gpuTexture, Place(a, b, x, y, angle, kAngleThreshold), SourceRect(entry, slot),
             ColourArray(colour, alpha));
    return true;
}

bool GR_Texture_Draw_Part(int id, float left, float top, float width, float height, float x, float y, float xscale,
                          float yscale, float angle, uint32_t colour, float alpha)
{
    return DrawIdPart(id, left, top, width, height, x, y, xscale, yscale, angle, ColourArray(colour, alpha),
                      kAngleThreshold);
}

bool GR_Texture_Draw_Part(ZubTPageEntry* entry, float left, float top, float width, float height, float x, float y,
                          float xscale, float yscale, float angle, uint32_t colour, float alpha)
{
    return DrawEntryPart(entry, left, top, width, height, x, y, xscale, yscale, angle, ColourArray(colour, alpha));
}

bool GR_Texture_Draw_Part_Color(int id, float left, float top, float width, float height, float x, float y,
                                float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                                uint32_t c4, float alpha)
{
    return DrawIdPart(id, left, top, width, height, x, y, xscale, yscale, angle,
                      CornerColours(c1, c2, c3, c4, TruncatedAlpha(alpha)), kFineAngleThreshold);
}

bool GR_Texture_Draw_Part_Color(ZubTPageEntry* entry, float left, float top, float width, float height, float x,
                                float y, float xscale, float yscale, float angle, uint32_t c1, uint32_t c2,
                                uint32_t c3, uint32_t c4, float alpha)
{
    return DrawEntryPart(entry, left, top, width, height, x, y, xscale, yscale, angle,
                         CornerColours(c1, c2, c3, c4, RoundedAlpha(alpha)));
}

bool GR_Texture_Draw_Tiled(int id, float xorig, float yorig, float x, float y, float xscale, float yscale,
                           bool htiled, bool vtiled, float rx, float ry, float rw, float rh, uint32_t colour,
                           float alpha)
{
    const Colours colours = ColourArray(colour, alpha);
    const RTexture* slot = IdSlot(id);
    if (!slot) return false;
    const int tw = int(xscale * slot->width);
    const int th = int(yscale * slot->height);
    if (tw <= 0 || th <= 0) return false;
    const int startX = htiled ? TileStart(x, tw, rx) : int(std::lround(x));
    const int startY = vtiled ? TileStart(y, th, ry) : int(std::lround(y));
    const Uvs uv = WholeTexture(slot);
    for (int X = startX; float(X) < rx + rw; X += tw) {
        for (int Y = startY; float(Y) < ry + rh; Y += th) {
            const float left = float(X) - xscale * xorig;
            const float top = float(Y) - yscale * yorig;
            EmitFan(slot->gpuTexture, Axis(left, top, left + xscale * slot->width, top + yscale * slot->height), uv,
                    colours);
            if (!vtiled) break;
        }
        if (!htiled) break;
    }
    return true;
}

bool GR_Texture_Draw_Tiled(ZubTPageEntry* entry, float xorig, float yorig, float x, float y, float xscale,
                           float yscale, bool htiled, bool vtiled, float, float, float, float, uint32_t colour,
                           float alpha)
{
    if (!entry) return false;
    if (std::fabs(xscale) < kFineAngleThreshold || std::fabs(yscale) < kFineAngleThreshold) return true;
    const RTexture* slot = EntrySlot(entry);
    if (!slot) return false;
    if (ActiveCameraIs3D()) htiled = vtiled = false;
    if (!htiled && !vtiled) return GR_Texture_Draw(entry, xorig, yorig, x, y, xscale, yscale, 0.0f, colour, alpha);

    const float tileW = entry->original_width * std::fabs(xscale);
    const float tileH = entry->original_height * std::fabs(yscale);
    if (!(tileW > 0.0f) || !(tileH > 0.0f)) return true;
    float spanX, startX, spanY, startY;
    TiledSpan(htiled, x, xscale, tileW, g_roomExtents.left, g_roomExtents.right, &spanX, &startX);
    TiledSpan(vtiled, y, yscale, tileH, g_roomExtents.top, g_roomExtents.bottom, &spanY, &startY);
    const Colours colours = ColourArray(colour, alpha);
    const int rows = int(spanY / tileH);
    const int columns = int(spanX / tileW);
    if (rows <= 0 || columns <= 0) return true;
    const TileGrid grid{startX + entry->x_offset * std::fabs(xscale),
                        startY + entry->y_offset * std::fabs(yscale),
                        tileW,
                        tileH,
                        entry->crop_width * xscale,
                        entry->crop_height * yscale,
                        columns};
    EmitTiles(slot->gpuTexture, grid, rows * columns, SourceRect(entry, slot), colours);
    return true;
}

bool DrawIt_Color(void* gpuTexture, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                  float uLeft, float vTop, float uRight, float vBottom, uint32_t c1, uint32_t c2, uint32_t c3,
                  uint32_t c4)
{
    const Quad q{{{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}}};
    EmitQuad(gpuTexture, q, {uLeft, vTop, uRight, vBottom}, {{c1, c2, c3, c4}});
    return true;
}
