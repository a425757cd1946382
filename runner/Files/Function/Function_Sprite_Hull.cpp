// sprite_get_convex_hull: the convex outline of a frame's opaque pixels,
// optionally merged down to at most a number of corners.
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Function/Function_Sprite.h"
#include "Files/Function/Function_Sprite_Mask.h"
#include "Files/Graphics/Graphics_Bitmap32.h"
#include "Files/Sprite/Sprite_Class.h"

namespace {

constexpr float PIVOT_ANGLE = 8.0f;
constexpr float PIVOT_ROW_ANGLE = -6.2831855f;

float SquaredLength(const HullPt& a, const HullPt& b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    return dx * dx + dy * dy;
}

// The rightmost and leftmost opaque pixel of each row, bottom row first.
std::vector<HullPt> Candidates(const CSprite& sprite, const CBitmap32& bitmap) {
    std::vector<HullPt> points;
    const TDWordArray& data = bitmap.GetData();
    const int w = bitmap.GetWidth(), h = bitmap.GetHeight();
    const float ox = static_cast<float>(sprite.xorigin), oy = static_cast<float>(sprite.yorigin);
    for (int row = h - 1; row >= 0; --row) {
        int left = -1, right = -1;
        for (int x = 0; x < w; ++x) {
            if ((data.pixels[static_cast<size_t>(row) * static_cast<size_t>(w) + static_cast<size_t>(x)] >> 24) == 0)
                continue;
            if (left < 0) left = x;
            right = x;
        }
        if (left < 0) continue;
        if (right != left) points.push_back({right - ox, row - oy, 0.0f});
        points.push_back({left - ox, row - oy, 0.0f});
    }
    return points;
}

std::vector<HullPt> GrahamScan(std::vector<HullPt> points) {
    const HullPt pivot = points[0];
    points[0].angle = PIVOT_ANGLE;
    for (size_t i = 1; i < points.size(); ++i)
        points[i].angle = points[i].y != pivot.y ? std::atan2(points[i].y - pivot.y, points[i].x - pivot.x)
                                                 : PIVOT_ROW_ANGLE;
    // Equal angles: nearer the pivot first, so the farthest point of a
    // collinear run stays on the hull.
    std::sort(points.begin(), points.end(), [&](const HullPt& a, const HullPt& b) {
        if (a.angle != b.angle) return a.angle > b.angle;
        return SquaredLength(pivot, a) < SquaredLength(pivot, b);
    });
    std::vector<HullPt> hull;
    for (const HullPt& point : points) {
        while (hull.size() >= 2 && anglebetween(hull[hull.size() - 2], hull.back(), point) >= 0.0f) hull.pop_back();
        hull.push_back(point);
    }
    return hull;
}

// Merges the shortest edge into its midpoint until maxPoints remain.
void Reduce(std::vector<HullPt>& hull, int maxPoints) {
    const auto edge = [&](size_t i) { return SquaredLength(hull[i], hull[(i + 1) % hull.size()]); };
    std::vector<float> lengths(hull.size());
    for (size_t i = 0; i < hull.size(); ++i) lengths[i] = edge(i);
    while (static_cast<int>(hull.size()) > maxPoints) {
        const size_t i = static_cast<size_t>(find_min_dist(lengths));
        const size_t next = (i + 1) % hull.size();
        const HullPt mid{(hull[i].x + hull[next].x) * 0.5f, (hull[i].y + hull[next].y) * 0.5f, 0.0f};
        size_t merged = i;
        if (next == 0) {
            hull.back() = mid;
            hull.erase(hull.begin());
            lengths.erase(lengths.begin());
            merged = hull.size() - 1;
        } else {
            hull[i] = mid;
            hull.erase(hull.begin() + static_cast<std::ptrdiff_t>(next));
            lengths.erase(lengths.begin() + static_cast<std::ptrdiff_t>(i));
        }
        const size_t before = (merged + hull.size() - 1) % hull.size();
        lengths[before] = edge(before);
        lengths[merged] = edge(merged);
    }
}

}  // namespace

float anglebetween(const HullPt& a, const HullPt& b, const HullPt& c) {
    return (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
}

int find_min_dist(const std::vector<float>& lengths) {
    if (lengths.size() < 2) return 0;
    return static_cast<int>(std::min_element(lengths.begin(), lengths.end()) - lengths.begin());
}

std::vector<HullPt> GenConvHull(CSprite* sprite, int maxPoints, int frame) {
    if (sprite == nullptr || frame < 0 || frame >= static_cast<int>(sprite->bitmaps.size())) return {};
    const CBitmap32* bitmap = sprite->bitmaps[static_cast<size_t>(frame)];
    if (bitmap == nullptr) return {};
    std::vector<HullPt> points = Candidates(*sprite, *bitmap);
    if (points.empty()) return {};
    std::vector<HullPt> hull = GrahamScan(std::move(points));
    if (maxPoints > 0 && static_cast<int>(hull.size()) > maxPoints) Reduce(hull, maxPoints);
    return hull;
}

void F_SpriteGetConvexHull(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc < 1 || argc > 3) {
        ZubError("sprite_get_convex_hull takes 1,2 or 3 parameters, called with %d\n", argc);
        return;
    }
    const int32_t index = ZubGetRef(args, 0, REF_SPRITE, INT32_MAX, nullptr);
    const int maxPoints = argc >= 2 && args[1].Kind() != VALUE_UNDEFINED ? ZubGetInt32(args, 1) : -1;
    const int frame = argc >= 3 && args[2].Kind() != VALUE_UNDEFINED ? ZubGetInt32(args, 2) : 0;
    const std::vector<HullPt> hull = GenConvHull(Sprite_Data(index), maxPoints, frame);
    FREE_RValue(&result);
    CreateArray(&result, 0);
    for (const HullPt& point : hull)
        for (const float value : {point.x, point.y}) {
            RValue number{};
            number.kind = VALUE_REAL;
            number.val = value;
            AddRValueToArray(&result, &number);
        }
}
