#include "Files/Sprite/Sprite_Class.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "Files/Animation/SkeletonAnimation_Class.h"
#include "Files/Code/ZubRValue.h"
#include "Files/Code/Code_Error.h"
#include "Files/Graphics/Graphics_Bitmap32.h"
#include "Files/Graphics/Graphics_Primitive.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Graphics_TextureDraw.h"
#include "Files/Graphics_API/CommonOpenGL/Graphics_FunctionsM.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Graphics/Graphics_PixelTransfer.h"
#include "Files/Graphics_API/Texture.h"
#include "Files/Room/Wad.h"
#include "Files/Run/Run_Handle_Collision.h"
#include "Platform/Console.h"
#include "Platform/MemoryManager.h"

int32_t g_NumberOfSprites = 0;

namespace {

std::vector<CSprite*>& SpriteItems() {
    static std::vector<CSprite*> items;
    return items;
}

constexpr float PI_F = 3.14159265358979f;

// Room-to-frame transform of one instance of a sprite.
struct FrameTransform {
    float x, y, xs, ys, ox, oy, s, c;
    bool rotated;

    FrameTransform(const CSprite& sprite, float px, float py, float xscale, float yscale, float angle, bool rot)
        : x(px),
          y(py),
          xs(xscale),
          ys(yscale),
          ox(static_cast<float>(sprite.xorigin)),
          oy(static_cast<float>(sprite.yorigin)),
          rotated(rot) {
        const float theta = -angle * PI_F / 180.0f;
        s = std::sin(theta);
        c = std::cos(theta);
    }

    void Map(float X, float Y, float& u, float& v) const {
        const float dx = X - x;
        const float dy = Y - y;
        if (rotated) {
            u = (c * dx + s * dy) / xs + ox;
            v = (c * dy - s * dx) / ys + oy;
        } else {
            u = dx / xs + ox;
            v = dy / ys + oy;
        }
    }
};

bool RotatedByEpsilon(float angle) {
    const double a = angle;
    return a < -g_KezMathEpsilon || a > g_KezMathEpsilon;
}

// Pixel centres shared by two boxes: from floor(low) + 0.5 while below ceil(high).
struct SampleRange {
    float start;
    float end;
};
SampleRange CentreRange(float low, float high) { return {std::floor(low) + 0.5f, std::ceil(high)}; }

bool InMaskBounds(const CSprite& sprite, float u, float v) {
    if (sprite.NineSliceEnabled())
        return u >= 0.0f && u < static_cast<float>(sprite.width) && v >= 0.0f && v < static_cast<float>(sprite.height);
    return u >= sprite.bbox.left && u < sprite.bbox.right + 1.0f && v >= sprite.bbox.top &&
           v < sprite.bbox.bottom + 1.0f;
}

bool UnitScaleUnrotated(float xs, float ys, float angle) {
    return xs == 1.0f && ys == 1.0f && std::fabs(angle) < 0.0001f;
}

// One axis of the nine-slice mapping of a box edge into the drawn size.
float NineSliceMap(float value, float low, float high, float size, float scale) {
    const float drawn = size * scale;
    const float lowDrawn = low <= drawn ? low : drawn;
    const float middle = low + high <= drawn ? drawn - (low + high) : 0.0f;
    float mapped;
    if (value <= low)
        mapped = value;
    else if (value >= size - high)
        mapped = (value - (size - high)) + middle + lowDrawn;
    else
        mapped = (value - low) / (size - low - high) * middle + lowDrawn;
    return std::min(mapped, drawn);
}

}  // namespace

bool CSprite::ms_ignoreCull = false;

CSprite::~CSprite() { Clear(); }

const CSequenceBaseTrack* CSprite::FramesTrack() const {
    if (sequence == nullptr || sequence->m_tracks.empty()) return nullptr;
    const CSequenceBaseTrack& track = sequence->m_tracks.front();
    if (track.m_type != SEQUENCE_TRACK_SPRITE_FRAMES || track.getKeyframeCount() < 1) return nullptr;
    return &track;
}

int32_t CSprite::MaskStride() const {
    return (static_cast<int32_t>(bbox.right) - static_cast<int32_t>(bbox.left) + 1 + 7) / 8;
}

int32_t CSprite::MaskRows() const { return static_cast<int32_t>(bbox.bottom) - static_cast<int32_t>(bbox.top) + 1; }

void CSprite::CreateEmptyMasks() {
    const size_t size = static_cast<size_t>(std::max(0, MaskStride() * MaskRows()));
    masks.assign(static_cast<size_t>(std::max(1, numFrames)), std::vector<uint8_t>(size, 0));
}

void CSprite::SetMaskPixel(int frame, int x, int y) {
    const int col = x - static_cast<int>(bbox.left);
    const int row = y - static_cast<int>(bbox.top);
    std::vector<uint8_t>& mask = masks.at(static_cast<size_t>(frame));
    const size_t at = static_cast<size_t>(row * MaskStride() + col / 8);
    if (col < 0 || row < 0 || at >= mask.size()) return;
    mask[at] |= static_cast<uint8_t>(0x80 >> (col & 7));
}

const uint8_t* CSprite::GetMaskData(int frame) const {
    if (!masks.empty()) {
        const int count = static_cast<int>(masks.size());
        const int slot = masksPerFrame ? ((frame % count) + count) % count : 0;
        return masks[static_cast<size_t>(slot)].data();
    }
    if (maskData == nullptr || numMasks <= 0 || numFrames <= 0 || !masksPerFrame) return maskData;
    const int64_t slot = ((static_cast<int64_t>(frame) % numMasks) + numMasks) % numMasks;
    return maskData + static_cast<size_t>(slot) * static_cast<size_t>(MaskRows()) * static_cast<size_t>(MaskStride());
}

tagZubRECT CSprite::GetScaledBoundingBox(float xscale, float yscale) const {
    const float a = std::fabs(xscale);
    const float b = std::fabs(yscale);
    const float c = g_Collision_Compatibility_Mode ? 1.0f : 0.0f;
    const float ox = static_cast<float>(xorigin);
    const float oy = static_cast<float>(yorigin);
    float x0 = bbox.left * a, y0 = bbox.top * b;
    float x1 = (bbox.right + 1.0f) * a, y1 = (bbox.bottom + 1.0f) * b;
    if (NineSliceEnabled()) {
        const float w = static_cast<float>(width), h = static_cast<float>(height);
        const bool whole = bbox.left == 0.0f && bbox.top == 0.0f &&
                           std::trunc(bbox.right + 1.0f) == std::trunc(w - 1.0f + c) &&
                           std::trunc(bbox.bottom + 1.0f) == std::trunc(h - 1.0f + c);
        if (!whole) {
            const float nl = static_cast<float>(nineSlice->left), nr = static_cast<float>(nineSlice->right);
            const float nt = static_cast<float>(nineSlice->top), nb = static_cast<float>(nineSlice->bottom);
            x0 = NineSliceMap(bbox.left, nl, nr, w, a);
            x1 = NineSliceMap(bbox.right + 1.0f, nl, nr, w, a);
            y0 = NineSliceMap(bbox.top, nt, nb, h, b);
            y1 = NineSliceMap(bbox.bottom + 1.0f, nt, nb, h, b);
        }
    }
    x0 -= ox * a, x1 -= ox * a, y0 -= oy * b, y1 -= oy * b;
    if (xscale < 0.0f) x0 = -x0, x1 = -x1;
    if (yscale < 0.0f) y0 = -y0, y1 = -y1;
    return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) - c, std::max(y0, y1) - c};
}

bool CSprite::ColMaskSet(float u, float v, const uint8_t* mask, bool floorIt) const {
    if (mask == nullptr) return true;
    if (floorIt) {
        u = std::floor(u);
        v = std::floor(v);
    }
    const int ix = static_cast<int>(u);
    const int iy = static_cast<int>(v);
    if (ix < static_cast<int>(bbox.left) || ix > static_cast<int>(bbox.right) || iy < static_cast<int>(bbox.top) ||
        iy > static_cast<int>(bbox.bottom))
        return false;
    const int col = ix - static_cast<int>(bbox.left);
    const int row = iy - static_cast<int>(bbox.top);
    return (mask[row * MaskStride() + col / 8] & (0x80 >> (col & 7))) != 0;
}

bool CSprite::PreciseCollision(int frame, const tagZubRECT& box, float x, float y, float xs, float ys, float angle,
                               const CSprite* other, int otherFrame, const tagZubRECT& otherBox, float ox, float oy,
                               float oxs, float oys, float oangle) const {
    if (xs == 0.0f || ys == 0.0f || other == nullptr || oxs == 0.0f || oys == 0.0f) return false;
    const SampleRange cols = CentreRange(std::max(box.left, otherBox.left), std::min(box.right, otherBox.right));
    const SampleRange rows = CentreRange(std::max(box.top, otherBox.top), std::min(box.bottom, otherBox.bottom));
    const FrameTransform self(*this, x, y, xs, ys, angle, RotatedByEpsilon(angle));
    const FrameTransform them(*other, ox, oy, oxs, oys, oangle, RotatedByEpsilon(oangle));
    const bool neitherRotated = !self.rotated && !them.rotated;
    const uint8_t* mask = GetMaskData(frame);
    const uint8_t* otherMask = other->GetMaskData(otherFrame);
    for (float X = cols.start; X < cols.end; X += 1.0f) {
        for (float Y = rows.start; Y < rows.end; Y += 1.0f) {
            float u, v;
            self.Map(X, Y, u, v);
            if (!InMaskBounds(*this, u, v) || !ColMaskSet(u, v, mask, false)) continue;
            them.Map(X, Y, u, v);
            if (neitherRotated) v = std::trunc(v);
            if (InMaskBounds(*other, u, v) && other->ColMaskSet(u, v, otherMask, false)) return true;
        }
    }
    return false;
}

bool CSprite::OrigPreciseCollision(int frame, const tagZubRECT& box, float x, float y, float xs, float ys, float angle,
                                   const CSprite* other, int otherFrame, const tagZubRECT& otherBox, float ox, float oy,
                                   float oxs, float oys, float oangle) const {
    if (other == nullptr || numFrames <= 0 || other->numFrames <= 0) return false;
    if (xs == 0.0f || ys == 0.0f || oxs == 0.0f || oys == 0.0f) return false;
    const int colStart = static_cast<int>(std::max(box.left, otherBox.left));
    const int colEnd = static_cast<int>(std::min(box.right, otherBox.right));
    const int rowStart = static_cast<int>(std::max(box.top, otherBox.top));
    const int rowEnd = static_cast<int>(std::min(box.bottom, otherBox.bottom));
    const bool rotated = RotatedByEpsilon(angle) || RotatedByEpsilon(oangle);
    const auto unit = [](float scale) {
        return scale >= static_cast<float>(1.0 - g_KezMathEpsilon) &&
               scale <= static_cast<float>(1.0 + g_KezMathEpsilon);
    };
    const bool unitScale = unit(xs) && unit(ys) && unit(oxs) && unit(oys) && !rotated;
    if (unitScale) {
        x = std::nearbyint(x), y = std::nearbyint(y), ox = std::nearbyint(ox), oy = std::nearbyint(oy);
        xs = ys = oxs = oys = 1.0f;
    } else {
        if (xs < 0.0f) x -= 1.0f;
        if (ys < 0.0f) y -= 1.0f;
        if (oxs < 0.0f) ox -= 1.0f;
        if (oys < 0.0f) oy -= 1.0f;
    }
    const FrameTransform self(*this, x, y, xs, ys, angle, rotated);
    const FrameTransform them(*other, ox, oy, oxs, oys, oangle, rotated);
    const auto inFrame = [rotated](const CSprite& sprite, float u, float v) {
        return !rotated || (u >= 0.0f && u < static_cast<float>(sprite.width) && v >= 0.0f &&
                            v < static_cast<float>(sprite.height));
    };
    const uint8_t* mask = GetMaskData(frame);
    const uint8_t* otherMask = other->GetMaskData(otherFrame);
    for (int X = colStart; X <= colEnd; ++X) {
        for (int Y = rowStart; Y <= rowEnd; ++Y) {
            float u, v;
            self.Map(static_cast<float>(X), static_cast<float>(Y), u, v);
            if (!inFrame(*this, u, v) || !ColMaskSet(u, v, mask, false)) continue;
            them.Map(static_cast<float>(X), static_cast<float>(Y), u, v);
            if (inFrame(*other, u, v) && other->ColMaskSet(u, v, otherMask, false)) return true;
        }
    }
    return false;
}

bool CSprite::PreciseCollisionPoint(int frame, const tagZubRECT&, int x, int y, float xs, float ys, float angle,
                                    float px, float py) const {
    if (numFrames <= 0) return false;
    const FrameTransform self(*this, static_cast<float>(x), static_cast<float>(y), xs, ys, angle,
                              std::fabs(angle) >= 0.0001f);
    float u, v;
    self.Map(px, py, u, v);
    return ColMaskSet(u, v, GetMaskData(frame), true);
}

bool CSprite::OrigPreciseCollisionPoint(int frame, const tagZubRECT&, int x, int y, float xs, float ys, float angle,
                                        int px, int py) const {
    if (numFrames <= 0) return false;
    const FrameTransform self(*this, static_cast<float>(x) - 0.5f, static_cast<float>(y) - 0.5f, xs, ys, angle,
                              std::fabs(angle) >= 0.0001f);
    float u, v;
    self.Map(static_cast<float>(px), static_cast<float>(py), u, v);
    return ColMaskSet(u, v, GetMaskData(frame), true);
}

bool CSprite::PreciseCollisionRectangle(int frame, const tagZubRECT& box, float x, float y, float xs, float ys,
                                        float angle, const tagZubRECT& rect) const {
    const uint8_t* mask = GetMaskData(frame);
    if (mask == nullptr) return true;
    if (numFrames <= 0) return false;
    const SampleRange cols = CentreRange(std::max(box.left, rect.left), std::min(box.right, rect.right));
    const SampleRange rows = CentreRange(std::max(box.top, rect.top), std::min(box.bottom, rect.bottom));
    const FrameTransform self(*this, x, y, xs, ys, angle, RotatedByEpsilon(angle));
    for (float X = cols.start; X < cols.end; X += 1.0f) {
        if (X < rect.left || X > rect.right) continue;
        for (float Y = rows.start; Y < rows.end; Y += 1.0f) {
            if (Y < rect.top || Y > rect.bottom) continue;
            float u, v;
            self.Map(X, Y, u, v);
            if (InMaskBounds(*this, u, v) && ColMaskSet(u, v, mask, false)) return true;
        }
    }
    return false;
}

bool CSprite::OrigPreciseCollisionRectangle(int frame, const tagZubRECT& box, int x, int y, float xs, float ys,
                                            float angle, const tagZubRECT& rect) const {
    const uint8_t* mask = GetMaskData(frame);
    if (mask == nullptr) return true;
    if (numFrames <= 0) return false;
    const bool plain = UnitScaleUnrotated(xs, ys, angle);
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    const FrameTransform self(*this, fx - 0.5f, fy - 0.5f, xs, ys, angle, !plain);
    for (int X = static_cast<int>(std::max(box.left, rect.left));
         X <= static_cast<int>(std::min(box.right, rect.right)); ++X) {
        for (int Y = static_cast<int>(std::max(box.top, rect.top));
             Y <= static_cast<int>(std::min(box.bottom, rect.bottom)); ++Y) {
            float u, v;
            self.Map(static_cast<float>(X), static_cast<float>(Y), u, v);
            if (ColMaskSet(u, v, mask, !plain)) return true;
        }
    }
    return false;
}

bool CSprite::PreciseCollisionEllipse(int frame, const tagZubRECT& box, int x, int y, float xs, float ys, float angle,
                                      const tagZubRECT& rect) const {
    const uint8_t* mask = GetMaskData(frame);
    if (mask == nullptr) return true;
    if (numFrames <= 0) return false;
    const float cx = (rect.left + rect.right) / 2.0f, cy = (rect.top + rect.bottom) / 2.0f;
    const float rx = (rect.right - rect.left) / 2.0f, ry = (rect.bottom - rect.top) / 2.0f;
    const bool plain = UnitScaleUnrotated(xs, ys, angle);
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    const FrameTransform self(*this, plain ? fx : fx - 0.5f, plain ? fy : fy - 0.5f, xs, ys, angle, !plain);
    for (int X = static_cast<int>(std::max(box.left, rect.left));
         X <= static_cast<int>(std::min(box.right, rect.right)); ++X) {
        for (int Y = static_cast<int>(std::max(box.top, rect.top));
             Y <= static_cast<int>(std::min(box.bottom, rect.bottom)); ++Y) {
            const float ex = (static_cast<float>(X) - cx) / rx, ey = (static_cast<float>(Y) - cy) / ry;
            if (ex * ex + ey * ey > 1.0f) continue;
            float u, v;
            self.Map(static_cast<float>(X), static_cast<float>(Y), u, v);
            if (ColMaskSet(u, v, mask, !plain)) return true;
        }
    }
    return false;
}

bool CSprite::PreciseCollisionLine(int frame, const tagZubRECT& box, float x, float y, float xs, float ys, float angle,
                                   float x1, float y1, float x2, float y2) const {
    const uint8_t* mask = GetMaskData(frame);
    if (mask == nullptr) return true;
    if (numFrames <= 0) return false;
    if (x1 == x2 && y1 == y2)
        return PreciseCollisionPoint(frame, box, static_cast<int>(x), static_cast<int>(y), xs, ys, angle, x1, y1);
    const FrameTransform self(*this, x, y, xs, ys, angle, true);
    const auto hit = [&](float X, float Y) {
        float u, v;
        self.Map(X, Y, u, v);
        return ColMaskSet(u, v, mask, true);
    };
    if (std::fabs(x2 - x1) >= std::fabs(y2 - y1)) {
        if (x1 > x2) std::swap(x1, x2), std::swap(y1, y2);
        const float slope = (y2 - y1) / (x2 - x1);
        for (float X = std::max(box.left, x1); X <= std::min(box.right, x2); X += 1.0f)
            if (hit(X, (X - x1) * slope + y1)) return true;
    } else {
        if (y1 > y2) std::swap(x1, x2), std::swap(y1, y2);
        const float slope = (x2 - x1) / (y2 - y1);
        for (float Y = std::max(box.top, y1); Y <= std::min(box.bottom, y2); Y += 1.0f)
            if (hit((Y - y1) * slope + x1, Y)) return true;
    }
    return false;
}

bool CSprite::OrigPreciseCollisionLine(int frame, const tagZubRECT& box, int x, int y, float xs, float ys, float angle,
                                       int x1, int y1, int x2, int y2) const {
    const uint8_t* mask = GetMaskData(frame);
    if (mask == nullptr) return true;
    if (numFrames <= 0) return false;
    if (x1 == x2 || y1 == y2) {
        const tagZubRECT rect{static_cast<float>(x1), static_cast<float>(std::min(y1, y2)), static_cast<float>(x2),
                              static_cast<float>(std::max(y1, y2))};
        return OrigPreciseCollisionRectangle(frame, box, x, y, xs, ys, angle, rect);
    }
    const FrameTransform self(*this, static_cast<float>(x) - 0.5f, static_cast<float>(y) - 0.5f, xs, ys, angle, true);
    const auto hit = [&](float X, float Y) {
        float u, v;
        self.Map(X, Y, u, v);
        return ColMaskSet(u, v, mask, true);
    };
    const float fx1 = static_cast<float>(x1), fy1 = static_cast<float>(y1);
    const float fx2 = static_cast<float>(x2), fy2 = static_cast<float>(y2);
    if (std::abs(x2 - x1) >= std::abs(y2 - y1)) {
        const float slope = (fy2 - fy1) / (fx2 - fx1);
        for (int X = static_cast<int>(std::max(box.left, fx1)); X <= static_cast<int>(std::min(box.right, fx2)); ++X)
            if (hit(static_cast<float>(X), (static_cast<float>(X) - fx1) * slope + fy1)) return true;
    } else {
        const bool down = y1 <= y2;
        const float sx = down ? fx1 : fx2, sy = down ? fy1 : fy2, ex = down ? fx2 : fx1, ey = down ? fy2 : fy1;
        const float slope = (ex - sx) / (ey - sy);
        for (int Y = static_cast<int>(std::max(box.top, sy)); Y <= static_cast<int>(std::min(box.bottom, ey)); ++Y)
            if (hit((static_cast<float>(Y) - sy) * slope + sx, static_cast<float>(Y))) return true;
    }
    return false;
}

namespace {

// Room point to tile image point within one cell, with the image bounds.
struct TileMapping {
    float x0, y0, cw, ch, right, bottom;
    ColVert t0, t1, t3;
    float minU, minV, maxU, maxV;

    TileMapping(const ColVertPos& pos, const ColVertTex& tex)
        : x0(pos.c[0].x),
          y0(pos.c[0].y),
          cw(pos.c[1].x - pos.c[0].x),
          ch(pos.c[3].y - pos.c[0].y),
          right(pos.c[2].x),
          bottom(pos.c[2].y),
          t0(tex.c[0]),
          t1(tex.c[1]),
          t3(tex.c[3]),
          minU(std::min({tex.c[0].x, tex.c[1].x, tex.c[2].x})),
          minV(std::min({tex.c[0].y, tex.c[1].y, tex.c[2].y})),
          maxU(std::max({tex.c[0].x, tex.c[1].x, tex.c[2].x})),
          maxV(std::max({tex.c[0].y, tex.c[1].y, tex.c[2].y})) {}

    void Map(float X, float Y, float& u, float& v) const {
        const float fx = (X - x0) / cw, fy = (Y - y0) / ch;
        u = t0.x + fx * (t1.x - t0.x) + fy * (t3.x - t0.x);
        v = t0.y + fx * (t1.y - t0.y) + fy * (t3.y - t0.y);
    }
    bool InHalfOpen(float u, float v) const { return u >= minU && u < maxU && v >= minV && v < maxV; }
    bool InClosed(float u, float v) const { return u >= minU && u <= maxU && v >= minV && v <= maxV; }
};

bool InsideEllipse(float X, float Y, float cx, float cy, float rx, float ry) {
    const float dx = (X - cx) / rx, dy = (Y - cy) / ry;
    return dx * dx + dy * dy <= 1.0f;
}

// Walks integer steps of the coordinate a from a0 to a1 (inclusive) along a
// segment, b following with the slope; true when a step's b lies in [low, high].
bool StepsMeetBand(float a0, float a1, float aStart, float bStart, float slope, float low, float high) {
    const int first = static_cast<int>(a0), last = static_cast<int>(a1);
    float b = (static_cast<float>(first) - aStart) * slope + bStart;
    for (int a = first; a <= last; ++a, b += slope)
        if (b >= low && b <= high) return true;
    return false;
}

}  // namespace

bool CSprite::PreciseCollisionTilemap(int frame, const tagZubRECT& box, float x, float y, float xs, float ys,
                                      float angle, const ColVertPos& pos, const ColVertTex& tex,
                                      const uint8_t* tileMask, const CSprite* tileSprite) const {
    if (xs == 0.0f || ys == 0.0f || tileSprite == nullptr) return false;
    const TileMapping tile(pos, tex);
    const SampleRange cols = CentreRange(std::max(box.left, tile.x0), std::min(box.right, tile.right));
    const SampleRange rows = CentreRange(std::max(box.top, tile.y0), std::min(box.bottom, tile.bottom));
    const FrameTransform self(*this, x, y, xs, ys, angle, RotatedByEpsilon(angle));
    const bool precise = collisionKind == COLLISION_KIND_PRECISE;
    const uint8_t* mask = GetMaskData(frame);
    for (float X = cols.start; X < cols.end; X += 1.0f) {
        for (float Y = rows.start; Y < rows.end; Y += 1.0f) {
            float u, v;
            self.Map(X, Y, u, v);
            if (!InMaskBounds(*this, u, v)) continue;
            if (precise && (u < 0.0f || v < 0.0f || u >= float(width) || v >= float(height))) continue;
            if (!ColMaskSet(u, v, mask, false)) continue;
            tile.Map(X, Y, u, v);
            if (tile.InHalfOpen(u, v) && tileSprite->ColMaskSet(u, v, tileMask, false)) return true;
        }
    }
    return false;
}

bool CSprite::PreciseCollisionTilemapRect(const uint8_t* tileMask, const ColVertPos& pos, const ColVertTex& tex,
                                          float left, float top, float right, float bottom) const {
    const TileMapping tile(pos, tex);
    const SampleRange cols = CentreRange(std::max(left, tile.x0), std::min(right, tile.right));
    const SampleRange rows = CentreRange(std::max(top, tile.y0), std::min(bottom, tile.bottom));
    for (float X = cols.start; X < cols.end; X += 1.0f) {
        for (float Y = rows.start; Y < rows.end; Y += 1.0f) {
            float u, v;
            tile.Map(X, Y, u, v);
            if (tile.InHalfOpen(u, v) && ColMaskSet(u, v, tileMask, false)) return true;
        }
    }
    return false;
}

bool CSprite::CollisionTilemapEllipse(const ColVertPos& pos, float left, float top, float right, float bottom) {
    const float cx = (left + right) / 2.0f, cy = (top + bottom) / 2.0f;
    const float rx = (right - left) / 2.0f, ry = (bottom - top) / 2.0f;
    const int x0 = static_cast<int>(std::floor(std::max(left, pos.c[0].x)) + 0.5f);
    const int x1 = static_cast<int>(std::ceil(std::min(right, pos.c[2].x)));
    const int y0 = static_cast<int>(std::floor(std::max(top, pos.c[0].y)) + 0.5f);
    const int y1 = static_cast<int>(std::ceil(std::min(bottom, pos.c[2].y)));
    for (int X = x0; X <= x1; ++X)
        for (int Y = y0; Y <= y1; ++Y)
            if (InsideEllipse(float(X), float(Y), cx, cy, rx, ry)) return true;
    return false;
}

bool CSprite::PreciseCollisionTilemapEllipse(const uint8_t* tileMask, const ColVertPos& pos, const ColVertTex& tex,
                                             float left, float top, float right, float bottom) const {
    const TileMapping tile(pos, tex);
    const float cx = (left + right) / 2.0f, cy = (top + bottom) / 2.0f;
    const float rx = (right - left) / 2.0f, ry = (bottom - top) / 2.0f;
    const SampleRange cols = CentreRange(std::max(left, tile.x0), std::min(right, tile.right));
    const SampleRange rows = CentreRange(std::max(top, tile.y0), std::min(bottom, tile.bottom));
    for (float X = cols.start; X <= cols.end; X += 1.0f) {
        for (float Y = rows.start; Y <= rows.end; Y += 1.0f) {
            if (!InsideEllipse(X, Y, cx, cy, rx, ry)) continue;
            float u, v;
            tile.Map(X, Y, u, v);
            if (tile.InHalfOpen(u, v) && ColMaskSet(u, v, tileMask, false)) return true;
        }
    }
    return false;
}

bool CSprite::CollisionTilemapLine(const ColVertPos& pos, float x1, float y1, float x2, float y2) {
    const float left = pos.c[0].x, top = pos.c[0].y, right = pos.c[2].x, bottom = pos.c[2].y;
    if (x1 == x2 && y1 == y2) return x1 >= left && x1 < right && y1 >= top && y1 < bottom;
    if (std::fabs(y2 - y1) <= std::fabs(x2 - x1)) {
        const float s = std::trunc(std::max(left, x1)), e = std::trunc(std::min(right, x2));
        if (s > e || s < left || s > right) return false;
        return StepsMeetBand(s, e, x1, y1, (y2 - y1) / (x2 - x1), top, bottom);
    }
    if (y1 > y2) std::swap(x1, x2), std::swap(y1, y2);
    const float s = std::trunc(std::max(top, y1)), e = std::trunc(std::min(bottom, y2));
    if (s > e || s < top || s > bottom) return false;
    return StepsMeetBand(s, e, y1, x1, (x2 - x1) / (y2 - y1), left, right);
}

bool CSprite::PreciseCollisionTilemapLine(const uint8_t* tileMask, const ColVertPos& pos, const ColVertTex& tex,
                                          float x1, float y1, float x2, float y2) const {
    const TileMapping tile(pos, tex);
    const auto hit = [&](float X, float Y) {
        float u, v;
        tile.Map(X, Y, u, v);
        if (!tile.InClosed(u, v)) return false;
        int iu = static_cast<int>(u), iv = static_cast<int>(v);
        if (iu == static_cast<int>(tile.maxU)) iu = static_cast<int>(tile.maxU - 1.0f);
        if (iv == static_cast<int>(tile.maxV)) iv = static_cast<int>(tile.maxV - 1.0f);
        return ColMaskSet(float(iu), float(iv), tileMask, false);
    };
    if (x1 == x2 && y1 == y2) return hit(x1, y1);
    if (std::fabs(x2 - x1) >= std::fabs(y2 - y1)) {
        const int last = static_cast<int>(std::min(pos.c[1].x, x2));
        for (int X = static_cast<int>(std::max(tile.x0, x1)); X <= last; ++X)
            if (hit(float(X), y1 + (float(X) - x1) * (y2 - y1) / (x2 - x1))) return true;
        return false;
    }
    if (y1 > y2) std::swap(x1, x2), std::swap(y1, y2);
    const float last = std::min(tile.bottom, y2);
    for (float Y = std::max(tile.y0, y1); Y <= last; Y += 1.0f)
        if (hit(x1 + (Y - y1) * (x2 - x1) / (y2 - y1), Y)) return true;
    return false;
}

std::vector<CSprite*>& Sprite_Slots() { return SpriteItems(); }

int Sprite_AddEmpty() {
    auto* sprite = new CSprite();
    sprite->index = g_NumberOfSprites;
    SpriteItems().push_back(sprite);
    return g_NumberOfSprites++;
}

bool Sprite_Delete(int index) {
    if (!Sprite_Exists(index)) return false;
    CSprite*& slot = SpriteItems()[static_cast<size_t>(index)];
    delete slot;
    slot = nullptr;
    return true;
}

bool Sprite_Exists(int index) { return Sprite_Data(index) != nullptr; }

CSprite* Sprite_Data(int index) {
    if (index < 0 || index >= g_NumberOfSprites || static_cast<size_t>(index) >= SpriteItems().size()) return nullptr;
    return SpriteItems()[static_cast<size_t>(index)];
}

namespace {

// Bytes of one stored mask of a box (left, top, right, bottom).
uint64_t StoredMaskBytes(const tagZubRECT& box) {
    const int64_t w = static_cast<int64_t>(box.right) - static_cast<int64_t>(box.left) + 1;
    const int64_t h = static_cast<int64_t>(box.bottom) - static_cast<int64_t>(box.top) + 1;
    if (w <= 0 || h <= 0) return 0;
    return static_cast<uint64_t>(h) * static_cast<uint64_t>((w + 7) / 8);
}

// Sizes and origins come from the file: the sums are taken in 64 bits and the
// distance is clamped to the int range.
int32_t CornerDistance(int64_t dx, int64_t dy) {
    const double fx = static_cast<double>(dx), fy = static_cast<double>(dy);
    return static_cast<int32_t>(std::min(std::ceil(std::sqrt(fx * fx + fy * fy)), 2147483647.0));
}

// count records of size bytes fit in the file from at: checked by division,
// so no product can wrap.
bool RecordsFit(const WadView& file, uint64_t at, int32_t count, uint64_t size) {
    if (count <= 0 || size == 0 || !file.Holds(at, 0)) return false;
    return size <= (file.length - at) / static_cast<uint64_t>(count);
}

}  // namespace

void CSprite::Clear() {
    delete skeleton;
    skeleton = nullptr;
    skeletonData = {};
    swfBlock = vectorBlock = {};
    swfVersion = vectorVersion = 0;
    for (CBitmap32*& bitmap : bitmaps) delete bitmap;
    bitmaps.clear();
    delete sequence;
    sequence = nullptr;
    delete nineSlice;
    nineSlice = nullptr;
    if (tpes != nullptr && tpesOwned) {
        for (int32_t i = 0; i < numLocalTpes; ++i) delete tpes[i];
        delete[] tpes;
    } else if (tpesArrayOwned) {
        delete[] tpes;
    }
    tpes = nullptr;
    tpesOwned = tpesArrayOwned = false;
    numFileTpes = 0;
    FreeTexture();
    textures.clear();
    numFrames = 0;
    bbox = {};
    width = height = 1;
    transparent = true;
    smooth = false;
    preload = true;
    bboxMode = 0;
    collisionKind = COLLISION_KIND_PRECISE;
    xorigin = yorigin = 0;
    masks.clear();
    name = nullptr;
    index = 0;
    type = SPRITE_TYPE_BITMAP;
}

bool CSprite::ReadPageList(const WadView& file, uint64_t listAt, int32_t count) {
    if (count < 0 || !file.Holds(listAt, static_cast<uint64_t>(count) * 4)) return false;
    tpes = new ZubTPageEntry*[static_cast<size_t>(count) + 1]();  // never a zero-length array
    for (int32_t i = 0; i < count; ++i) {
        tpes[i] = const_cast<ZubTPageEntry*>(FilePageEntry(file, file.U32(listAt + 4 * static_cast<uint64_t>(i))));
    }
    tpesArrayOwned = true;
    numFileTpes = count;
    return true;
}

bool CSprite::LoadBitmapBody(const WadView& file, uint64_t at, int32_t frames) {
    if (!ReadPageList(file, at, frames)) {
        dbg_csol.Output("Sprite frame list runs past the end of the file\n");
        return false;
    }
    numFrames = frames;
    const uint64_t masksAt = at + 4 * static_cast<uint64_t>(frames);
    const int32_t count = file.Holds(masksAt, 4) ? file.I32(masksAt) : 0;
    const uint64_t bytes = StoredMaskBytes(bbox);
    if (RecordsFit(file, masksAt + 4, count, bytes)) {
        numMasks = count;
        masksPerFrame = count == frames;
        maskData = file.base + masksAt + 4;
    } else {
        numMasks = 0;
        maskData = nullptr;
    }
    const int64_t w = width, h = height, ox = xorigin, oy = yorigin;
    const int64_t dx = std::max(ox, w - ox), dy = std::max(oy, h - oy);
    cullRadius = std::max({CornerDistance(ox, oy), CornerDistance(w - ox, oy), CornerDistance(ox, h - oy),
                           CornerDistance(dx, dy)});
    return true;
}

// The bytes from at to the end of the file; empty when at lies outside.
static SpriteFileBlock BlockAt(const WadView& file, uint64_t at) {
    if (!file.Holds(at, 0)) return {};
    return {file.base + at, file.length - at};
}

SpriteFileBlock CSprite::LoadBlockBody(const WadView& file, uint64_t at, bool listed) {
    if (!listed) return BlockAt(file, at + 4);
    const int32_t count = file.Holds(at + 4, 4) ? file.I32(at + 4) : 0;
    if (count > 0) ReadPageList(file, at + 8, count);
    return BlockAt(file, at + 8 + 4 * static_cast<uint64_t>(std::max(count, 0)));
}

namespace {

constexpr size_t SPINE_ERROR_BYTES = 1024;

// Reads the skeleton header at h into data; the error text when it cannot.
const char* ReadSkeletonHeader(const WadView& file, uint64_t h, SpriteSkeletonData& data) {
    if (!file.Holds(h, 16)) return "skeleton header lies outside the file";
    data.format = file.U32(h);
    const uint64_t json = file.U32(h + 8), atlas = file.U32(h + 12);
    if (data.format >= 4) return "unsupported skeleton format";
    const bool embedded = data.format < 2;
    const uint64_t dataAt = h + (embedded ? 28 : 20);
    if (!file.Holds(h, dataAt - h)) return "skeleton header lies outside the file";
    const uint64_t texture = embedded ? file.U32(h + 16) : 0;
    if (!file.Holds(dataAt, json + atlas + texture)) return "skeleton data runs past the end of the file";
    data.json = {file.base + dataAt, json};
    data.atlas = {file.base + dataAt + json, atlas};
    data.texture = {file.base + dataAt + json + atlas, texture};
    if (embedded) {
        data.textureWidth = file.U32(h + 20);
        data.textureHeight = file.U32(h + 24);
    } else {
        data.atlasTextures = file.U32(h + 16);
    }
    return nullptr;
}

void ReportSpineError(const char* spriteName, const char* error) {
    char message[SPINE_ERROR_BYTES];
    std::snprintf(message, sizeof message, "Spine Error Detected: %s - %s\n", spriteName, error);
    const std::string bar(77, '!');
    rel_csol.Output("%s\n%s\n%s%s\n%s\n", bar.c_str(), bar.c_str(), message, bar.c_str(), bar.c_str());
}

}  // namespace

void CSprite::LoadSkeletonBody(const WadView& file, uint64_t at, const char* spriteName) {
    const int32_t count = file.I32(at);
    numFrames = INT32_MAX;
    ReadPageList(file, at + 4, count);
    const uint64_t header = at + 4 + 4 * static_cast<uint64_t>(std::max(count, 0));
    const char* error = tpesArrayOwned ? ReadSkeletonHeader(file, header, skeletonData)
                                       : "skeleton page list runs past the end of the file";
    if (error == nullptr) {
        skeleton = new CSkeletonSprite();
        return;
    }
    ReportSpineError(spriteName != nullptr ? spriteName : "", error);
}

void CSprite::LoadTypedBody(const WadView& file, uint64_t at, const char* spriteName) {
    if (!file.Holds(at, 4)) return;
    switch (type) {
        case SPRITE_TYPE_BITMAP:
            LoadBitmapBody(file, at + 4, file.I32(at));
            break;
        case SPRITE_TYPE_SWF:
            swfVersion = file.I32(at);
            swfBlock = LoadBlockBody(file, at, swfVersion >= 8);
            break;
        case SPRITE_TYPE_SKELETON:
            LoadSkeletonBody(file, at, spriteName);
            break;
        case SPRITE_TYPE_VECTOR:
            vectorVersion = file.I32(at);
            vectorBlock = LoadBlockBody(file, at, vectorVersion > 0);
            break;
        default:
            break;
    }
}

void CSprite::LoadNineSlice(const WadView& file, uint32_t at) {
    if (at == 0) return;
    if (!file.Holds(at, 40)) {
        dbg_csol.Output("Nine-slice block of sprite runs past the end of the file\n");
        return;
    }
    auto* slice = new CNineSliceData();
    slice->left = file.I32(at);
    slice->top = file.I32(at + 4);
    slice->right = file.I32(at + 8);
    slice->bottom = file.I32(at + 12);
    slice->enabled = file.I32(at + 16) != 0;
    for (int i = 0; i < 5; ++i) slice->tileModes[i] = file.I32(at + 20 + 4 * static_cast<uint64_t>(i));
    slice->dirty = true;
    delete nineSlice;
    nineSlice = slice;
}

bool CSprite::LoadFromChunk(const uint8_t* entry, const uint8_t* fileStart) {
    Clear();
    const WadView file = WadView::From(fileStart);
    uint64_t e = 0;
    if (!file.OffsetOf(entry, SPRITE_HEADER_BYTES, e)) return true;
    width = file.I32(e + 4);
    height = file.I32(e + 8);
    bbox = {static_cast<float>(file.I32(e + 12)), static_cast<float>(file.I32(e + 24)),
            static_cast<float>(file.I32(e + 16)), static_cast<float>(file.I32(e + 20))};
    transparent = file.U32(e + 28) != 0;
    smooth = file.U32(e + 32) != 0;
    preload = file.U32(e + 36) != 0;
    bboxMode = file.I32(e + 40);
    collisionKind = file.I32(e + 44);
    xorigin = file.I32(e + 48);
    yorigin = file.I32(e + 52);
    fromDataFile = true;
    const int32_t word56 = file.I32(e + 56);
    if (word56 != -1) {
        if (word56 != 0) LoadBitmapBody(file, e + 60, word56);
        else if (file.Holds(e + 60, 4)) LoadBitmapBody(file, e + 64, file.I32(e + 60));
        return true;
    }
    if (!file.Holds(e + 60, 16)) return true;
    const int32_t version = file.I32(e + 60);
    type = file.I32(e + 64);
    playbackSpeed = file.F32(e + 68);
    playbackSpeedType = file.I32(e + 72);
    const uint64_t bodyAt = version <= 1 ? e + 76 : version == 2 ? e + 80 : e + 84;
    LoadTypedBody(file, bodyAt, file.Text(file.U32(e)));
    if (version >= 2) LoadOwnSequence(file, file.U32(e + 76));
    if (version >= 3 && file.Holds(e + 80, 4)) LoadNineSlice(file, file.U32(e + 80));
    return true;
}

void CSprite::LoadOwnSequence(const WadView& file, uint32_t at) {
    if (at == 0) return;
    auto* own = new CSequence();
    if (!LoadSequence(own, file.Resolve(static_cast<uint64_t>(at) + 4, SEQUENCE_HEADER_BYTES), file.base)) {
        dbg_csol.Output("Sequence of sprite runs past the end of the file\n");
        delete own;
        return;
    }
    xorigin = static_cast<int32_t>(own->m_xorigin);
    yorigin = static_cast<int32_t>(own->m_yorigin);
    delete sequence;
    sequence = own;
}

bool LoadSequence(CSequence* sequence, const uint8_t* record, const uint8_t* fileStart) {
    if (sequence == nullptr || record == nullptr || fileStart == nullptr) return false;
    const WadView file = WadView::From(fileStart);
    uint64_t r = 0;
    if (!file.OffsetOf(record, SEQUENCE_HEADER_BYTES, r)) return false;
    sequence->m_loopMode = file.I32(r + 4);
    sequence->m_playbackSpeed = file.F32(r + 8);
    sequence->m_playbackSpeedType = file.I32(r + 12);
    sequence->m_length = file.F32(r + 16);
    sequence->m_xorigin = static_cast<float>(file.I32(r + 20));
    sequence->m_yorigin = static_cast<float>(file.I32(r + 24));
    sequence->m_volume = file.F32(r + 28);
    sequence->m_width = file.F32(r + 32);
    sequence->m_height = file.F32(r + 36);
    return true;
}

namespace {

// A new texture holding the pixels of another; -1 when they cannot be read.
int CopyTexturePixels(int id) {
    const RTexture* slot = id >= 0 ? GR_Texture_Get(id, false, true, true, false) : nullptr;
    if (slot == nullptr || slot->borrowed || slot->gpuTexture == nullptr) return -1;
    const Texture* texture = slot->gpuTexture;
    void* pixels = Graphics::Texture_GrabRect(slot->gpuTexture, 0, 0, texture->width, texture->height);
    if (pixels == nullptr) return -1;
    const int bytes = texture->width * texture->height * BytesPerPixel(texture->format);
    const int copy = GR_Texture_Create_And_Fill(texture->width, texture->height, static_cast<uint8_t*>(pixels),
                                                bytes, texture->format, 0);
    MemoryManager::Free(pixels, false);
    return copy;
}

}  // namespace

void CSprite::CopyOwnTextures(const CSprite& source) {
    textures.clear();
    for (int32_t id : source.textures) textures.push_back(CopyTexturePixels(id));
    numLocalTpes = source.numLocalTpes;
    tpes = new ZubTPageEntry*[static_cast<size_t>(std::max(numLocalTpes, 0)) + 1]();
    for (int32_t i = 0; i < numLocalTpes; ++i) {
        if (source.tpes[i] == nullptr) continue;
        tpes[i] = new ZubTPageEntry(*source.tpes[i]);
        for (size_t j = 0; j < source.textures.size() && j < textures.size(); ++j) {
            if (static_cast<int16_t>(source.textures[j]) != source.tpes[i]->texture) continue;
            tpes[i]->texture = static_cast<int16_t>(textures[j]);
            break;
        }
    }
    tpesOwned = true;
}

// Entries of the game data file are shared through a copy of the pointer
// array, so the copy outlives the deletion of its source.
void CSprite::CopyBitmaps(const CSprite& source) {
    if (source.tpes != nullptr && !source.tpesOwned) {
        tpes = new ZubTPageEntry*[static_cast<size_t>(std::max(numFrames, 0)) + 1]();
        std::copy(source.tpes, source.tpes + std::max(numFrames, 0), tpes);
        tpesArrayOwned = true;
        numFileTpes = numFrames;
    }
    for (CBitmap32* bitmap : source.bitmaps) bitmaps.push_back(bitmap != nullptr ? new CBitmap32(bitmap) : nullptr);
    InitTexture(false, false);
    if (source.tpes == nullptr || source.tpesOwned) InitLocalTPE();
}

void CSprite::Assign(const CSprite* source) {
    if (source == nullptr || source == this || source->type != SPRITE_TYPE_BITMAP) return;
    Clear();
    width = source->width;
    height = source->height;
    bbox = source->bbox;
    transparent = source->transparent;
    smooth = source->smooth;
    preload = source->preload;
    bboxMode = source->bboxMode;
    collisionKind = source->collisionKind;
    xorigin = source->xorigin;
    yorigin = source->yorigin;
    numFrames = source->numFrames;
    cullRadius = source->cullRadius;
    if (source->tpesOwned && source->tpes != nullptr && source->bitmaps.empty()) CopyOwnTextures(*source);
    else CopyBitmaps(*source);
    if (source->nineSlice != nullptr) {
        nineSlice = new CNineSliceData(*source->nineSlice);
        nineSlice->dirty = true;
    }
}

void CSprite::FreeTexture() {
    for (int32_t& id : textures) {
        if (id >= 0) GR_Texture_Free(id);
        id = -1;
    }
}

void CSprite::InitTexture(bool compressed, bool streamed) {
    FreeTexture();
    if (tpes != nullptr && !tpesOwned) return;
    textures.clear();
    if (bitmaps.empty()) return;
    textures.assign(static_cast<size_t>(std::max(numFrames, 0)), -1);
    const size_t frames = std::min(textures.size(), bitmaps.size());
    for (size_t f = 0; f < frames; ++f) {
        CBitmap32* bitmap = bitmaps[f];
        if (bitmap == nullptr) continue;
        if (compressed) {
            const TDWordArray& data = bitmap->GetData();
            textures[f] = GR_Texture_Create_And_Fill(bitmap->GetWidth(), bitmap->GetHeight(),
                                                     reinterpret_cast<const uint8_t*>(data.pixels), data.length,
                                                     static_cast<eTextureFormat>(textureFormat),
                                                     128u | (streamed ? 256u : 0u));
        } else {
            textures[f] = GR_Texture_Create_Direct(bitmap);
        }
        if (preload && textures[f] >= 0) GR_Texture_Preload(textures[f]);
    }
}

void CSprite::InitLocalTPE() {
    if (tpes != nullptr && !tpesOwned) return;
    if (tpes != nullptr) {
        for (int32_t i = 0; i < numLocalTpes; ++i) delete tpes[i];
        delete[] tpes;
        tpes = nullptr;
    }
    tpesOwned = false;
    numLocalTpes = 0;
    const size_t count = bitmaps.size();
    if (count == 0) return;
    tpes = new ZubTPageEntry*[count + 1]();
    for (size_t i = 0; i < count; ++i) {
        const int16_t w = static_cast<int16_t>(bitmaps[i] != nullptr ? bitmaps[i]->GetWidth() : 0);
        const int16_t h = static_cast<int16_t>(bitmaps[i] != nullptr ? bitmaps[i]->GetHeight() : 0);
        const int32_t id = i < textures.size() ? textures[i] : -1;
        tpes[i] = new ZubTPageEntry{0, 0, w, h, 0, 0, w, h, w, h, static_cast<int16_t>(id & 0xFFFF)};
    }
    tpesOwned = true;
    numLocalTpes = static_cast<int32_t>(count);
}

ZubTPageEntry* CSprite::PageEntry(int64_t at) const {
    const int32_t entries = tpesOwned ? numLocalTpes : numFileTpes;
    return tpes != nullptr && at >= 0 && at < entries ? tpes[at] : nullptr;
}

intptr_t CSprite::GetTexture(int frame) const {
    if (type == SPRITE_TYPE_SWF || type == SPRITE_TYPE_VECTOR || numFrames <= 0) return -1;
    const int64_t f = ((static_cast<int64_t>(frame) % numFrames) + numFrames) % numFrames;
    if (tpes != nullptr) {
        const ZubTPageEntry* entry = PageEntry(f);
        return entry != nullptr ? reinterpret_cast<intptr_t>(entry) : -1;
    }
    return static_cast<uint64_t>(f) < textures.size() ? textures[static_cast<size_t>(f)] : -1;
}

IBitmap* CSprite::GetBitmap32(int frame) const {
    if (type != SPRITE_TYPE_BITMAP || frame < 0 || frame >= numFrames || static_cast<size_t>(frame) >= bitmaps.size())
        return nullptr;
    CBitmap32* bitmap = bitmaps[static_cast<size_t>(frame)];
    return bitmap != nullptr ? bitmap->CreateBitmap32() : nullptr;
}

float fwrap(float value, float divisor) {
    if (!std::isfinite(value)) return 0.0f;
    if (divisor <= 0.0f || (value >= 0.0f && value < divisor)) return value;
    const float result = std::fmod(std::fmod(value, divisor) + divisor, divisor);
    return result < divisor ? result : 0.0f;
}

int GetIndexFromImageIndex(float imageIndex, int count) {
    if (count <= 0) return 0;
    const double f = std::floor(static_cast<double>(imageIndex));
    if (!std::isfinite(f)) return 0;
    const int64_t r = static_cast<int64_t>(std::fmod(f, static_cast<double>(count)));
    return static_cast<int>((r + count) % count);
}

bool FrustumIntersectsSphere(const zubFrustum& frustum, float x, float y, float z, float radius) {
    for (const auto& p : frustum.planes)
        if (p[0] * x + p[1] * y + p[2] * z + p[3] < -radius) return false;
    return true;
}

namespace {

constexpr float DEG_TO_RAD = 3.1415927f / 180.0f;
const char* const NOT_LOADED = "Error: Texture page for %s is not loaded\n";

// Largest length of the first three columns of the upper-left 3 x 3 part.
float MatrixScale(const float* m) {
    float scale = 0.0f;
    for (int j = 0; j < 3; ++j) {
        const float length = std::sqrt(m[j] * m[j] + m[4 + j] * m[4 + j] + m[8 + j] * m[8 + j]);
        if (!std::isnan(length)) scale = std::max(scale, length);
    }
    return scale;
}

// Whether a sphere at (x, y, depth) in world space, radius given before the
// world matrix, meets the view.
bool SphereVisible(float x, float y, float radius) {
    float m[16];
    Graphics::GetMatrix(eMatrix_World, m);
    const float d = GR_Depth;
    const float cx = x * m[0] + y * m[4] + d * m[8] + m[12];
    const float cy = x * m[1] + y * m[5] + d * m[9] + m[13];
    const float cz = x * m[2] + y * m[6] + d * m[10] + m[14];
    return FrustumIntersectsSphere(*Graphics::GetViewFrustum(), cx, cy, cz, MatrixScale(m) * radius);
}

}  // namespace

bool CSprite::InView(float x, float y, float xscale, float yscale) const {
    if (ms_ignoreCull || type == SPRITE_TYPE_SKELETON) return true;
    const float radius = std::max(std::fabs(xscale * static_cast<float>(cullRadius)),
                                  std::fabs(yscale * static_cast<float>(cullRadius)));
    return SphereVisible(x, y, radius);
}

bool CSprite::Drawable(float frame) const { return numFrames > 0 && !(frame < 0.0f && sequence != nullptr); }

void CSprite::NineSliceError() const {
    ZubError("This function can't be used to draw sprites that have nine-slice drawing enabled");
}

template <typename DrawEntry, typename DrawId>
void CSprite::DrawBitmap(int frame, const char* failure, const char* ownFailure, DrawEntry drawEntry,
                         DrawId drawId) const {
    // Skeleton, SWF and vector entries list atlas pages or fills, not frames.
    if (type != SPRITE_TYPE_BITMAP) return;
    const char* label = name != nullptr ? name : "";
    if (tpes != nullptr) {
        ZubTPageEntry* entry = tpes[frame];
        if (entry == nullptr) dbg_csol.Output(NOT_LOADED, label);
        else if (!drawEntry(entry)) dbg_csol.Output(failure, label);
        return;
    }
    if (ownFailure == nullptr || static_cast<size_t>(frame) >= textures.size()) return;
    if (!drawId(textures[static_cast<size_t>(frame)])) dbg_csol.Output(ownFailure, label);
}

void CSprite::Draw(float frame, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                   float alpha) {
    if (!Drawable(frame)) return;
    const int f = GetIndexFromImageIndex(frame, numFrames);
    if (!InView(x, y, xscale, yscale) || NineSliceEnabled()) return;
    const float ox = static_cast<float>(xorigin), oy = static_cast<float>(yorigin), rad = angle * DEG_TO_RAD;
    const auto draw = [&](auto texture) { return GR_Texture_Draw(texture, ox, oy, x, y, xscale, yscale, rad, colour, alpha); };
    DrawBitmap(f, "Error attempting to draw sprite %s\n", "Error attempting to draw sprite %s\n", draw, draw);
}

void CSprite::Draw(CInstance* instance) {
    if (numFrames <= 0) return;
    const float x = instance->i_x, y = instance->i_y;
    const float xs = instance->i_imagescalex, ys = instance->i_imagescaley;
    const int f = GetIndexFromImageIndex(instance->i_imageindex, numFrames);
    if (!InView(x, y, xs, ys) || NineSliceEnabled()) return;
    const float ox = static_cast<float>(xorigin), oy = static_cast<float>(yorigin);
    const float rad = instance->i_imageangle * DEG_TO_RAD;
    const auto draw = [&](auto texture) {
        return GR_Texture_Draw(texture, ox, oy, x, y, xs, ys, rad, instance->i_imageblend, instance->i_imagealpha);
    };
    DrawBitmap(f, "Error attempting to draw sprite (3) %s\n", "Error attempting to draw sprite (4) %s\n", draw, draw);
}

void CSprite::DrawSimple(float frame, float x, float y) {
    if (!Drawable(frame)) return;
    const int f = GetIndexFromImageIndex(frame, numFrames);
    if (!InView(x, y, 1.0f, 1.0f) || NineSliceEnabled()) return;
    const float dx = x - static_cast<float>(xorigin), dy = y - static_cast<float>(yorigin);
    const auto draw = [&](auto texture) { return GR_Texture_Draw_Simple(texture, dx, dy); };
    DrawBitmap(f, "Error attempting to draw sprite (7) %s\n", "Error attempting to draw sprite (6) %s\n", draw, draw);
}

void CSprite::DrawSimple(CInstance* instance) {
    if (numFrames <= 0) return;
    const float x = instance->i_x, y = instance->i_y;
    const int f = GetIndexFromImageIndex(std::trunc(instance->i_imageindex), numFrames);
    if (!InView(x, y, 1.0f, 1.0f) || NineSliceEnabled()) return;
    const float dx = x - static_cast<float>(xorigin), dy = y - static_cast<float>(yorigin);
    const auto draw = [&](auto texture) { return GR_Texture_Draw_Simple(texture, dx, dy); };
    DrawBitmap(f, "Error attempting to draw sprite (9) %s\n", "Error attempting to draw sprite (8) %s\n", draw, draw);
}

void CSprite::DrawStretched(float frame, float x, float y, float w, float h, uint32_t colour, float alpha) {
    if (!Drawable(frame) || w <= 0.0f || h <= 0.0f || width <= 0 || height <= 0 || NineSliceEnabled()) return;
    const int f = GetIndexFromImageIndex(frame, numFrames);
    const float xs = w / static_cast<float>(width), ys = h / static_cast<float>(height);
    const auto draw = [&](auto texture) { return GR_Texture_Draw(texture, 0.0f, 0.0f, x, y, xs, ys, 0.0f, colour, alpha); };
    DrawBitmap(f, "Error attempting to draw sprite (10) %s\n", "Error attempting to draw sprite (11) %s\n", draw, draw);
}

void CSprite::DrawPart(float frame, float left, float top, float w, float h, float x, float y, float xscale,
                       float yscale, uint32_t colour, float alpha) {
    if (!Drawable(frame)) return;
    if (NineSliceEnabled() && type == SPRITE_TYPE_BITMAP) return NineSliceError();
    const int f = GetIndexFromImageIndex(frame, numFrames);
    const auto draw = [&](auto texture) {
        return GR_Texture_Draw_Part(texture, left, top, w, h, x, y, xscale, yscale, 0.0f, colour, alpha);
    };
    DrawBitmap(f, "Error attempting to draw sprite (12) %s\n", "Error attempting to draw sprite (13) %s\n", draw, draw);
}

void CSprite::DrawGeneral(float frame, float left, float top, float w, float h, float x, float y, float xscale,
                          float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                          float alpha) {
    if (!Drawable(frame) || type != SPRITE_TYPE_BITMAP) return;
    const int f = GetIndexFromImageIndex(frame, numFrames);
    if (!ms_ignoreCull) {
        const float W = w * xscale, H = h * yscale;
        const double a = static_cast<double>(angle) * 3.141592653589793 / 180.0;
        const float ca = static_cast<float>(std::cos(a)), sa = static_cast<float>(std::sin(a));
        const float cx = x + (W * ca + H * sa) / 2.0f, cy = y + (H * ca - W * sa) / 2.0f;
        if (!SphereVisible(cx, cy, std::sqrt(W * W + H * H) / 2.0f)) return;
    }
    if (NineSliceEnabled()) return NineSliceError();
    const float rad = angle * DEG_TO_RAD;
    const auto draw = [&](auto texture) {
        return GR_Texture_Draw_Part_Color(texture, left, top, w, h, x, y, xscale, yscale, rad, c1, c2, c3, c4, alpha);
    };
    DrawBitmap(f, "Error attempting to draw sprite (14) %s\n", "Error attempting to draw sprite (15) %s\n", draw, draw);
}

void CSprite::DrawPos(float frame, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                      uint32_t colour, float alpha) {
    if (!Drawable(frame)) return;
    if (NineSliceEnabled()) return NineSliceError();
    const int f = GetIndexFromImageIndex(frame, numFrames);
    const auto draw = [&](ZubTPageEntry* entry) {
        return GR_Texture_Draw_Pos(entry, x1, y1, x2, y2, x3, y3, x4, y4, colour, alpha);
    };
    DrawBitmap(f, "Error attempting to draw sprite (5) %s\n", nullptr, draw, [](int) { return true; });
}

void CSprite::DrawTiled(float frame, float x, float y, float xscale, float yscale, bool htiled, bool vtiled,
                        float left, float top, float w, float h, uint32_t colour, float alpha) {
    if (!Drawable(frame)) return;
    if (NineSliceEnabled()) return NineSliceError();
    const int f = GetIndexFromImageIndex(frame, numFrames);
    const float ox = static_cast<float>(xorigin), oy = static_cast<float>(yorigin);
    const auto draw = [&](auto texture) {
        return GR_Texture_Draw_Tiled(texture, ox, oy, x, y, xscale, yscale, htiled, vtiled, left, top, w, h, colour,
                                     alpha);
    };
    DrawBitmap(f, "Error attempting to draw sprite (16) %s\n", "Error attempting to draw sprite (17) %s\n", draw, draw);
}
