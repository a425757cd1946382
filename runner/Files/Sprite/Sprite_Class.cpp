#include "Files/Sprite/Sprite_Class.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Files/Code/ZubRValue.h"
#include "Files/Run/Run_Handle_Collision.h"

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

CSprite::~CSprite() {
    delete sequence;
    delete nineSlice;
}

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
    if (masks.empty()) return nullptr;
    const int count = static_cast<int>(masks.size());
    const int slot = ((frame % count) + count) % count;
    return masks[static_cast<size_t>(slot)].data();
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

void Sprite_Init() {
    for (CSprite* sprite : SpriteItems()) delete sprite;
    SpriteItems().clear();
    g_NumberOfSprites = 0;
}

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
    if (index < 0 || index >= g_NumberOfSprites) return nullptr;
    return SpriteItems()[static_cast<size_t>(index)];
}

int Sprite_Find(const char* name) {
    if (name == nullptr) return -1;
    for (int index = 0; index < g_NumberOfSprites; ++index) {
        const CSprite* sprite = Sprite_Data(index);
        if (sprite != nullptr && sprite->name != nullptr && std::strcmp(sprite->name, name) == 0) return index;
    }
    return -1;
}
