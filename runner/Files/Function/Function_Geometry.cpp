// Point and rectangle tests against rectangles, triangles and circles: 1
// inside, 2 partly (rectangles), 0 outside; and a sphere against the view.
#include "Files/Function/Function_Motion.h"

#include <algorithm>
#include <cmath>

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/RValue_Set.h"
#include "Files/Graphics/Graphics_Device.h"
#include "Files/Sprite/Sprite_Class.h"

namespace {

using Args = RValue*;

struct Vec {
    float x, y;
};

bool Between(float v, float low, float high) { return low <= v && v <= high; }

void project_pts(const Vec* points, int count, const Vec& axis, float& lo, float& hi) {
    lo = hi = points[0].x * axis.x + points[0].y * axis.y;
    for (int i = 1; i < count; ++i) {
        const float p = points[i].x * axis.x + points[i].y * axis.y;
        lo = std::min(lo, p);
        hi = std::max(hi, p);
    }
}

Vec get_axis(const Vec& a, const Vec& b) { return {-(b.y - a.y), b.x - a.x}; }

int CornersIn(const double (&corners)[4][2], double x1, double y1, double x2, double y2, double x3, double y3) {
    int inside = 0;
    for (const auto& c : corners) inside += Point_In_Triangle(c[0], c[1], x1, y1, x2, y2, x3, y3) ? 1 : 0;
    return inside;
}

}  // namespace

bool Point_In_Triangle(double px, double py, double x1, double y1, double x2, double y2, double x3, double y3) {
    const double ax = x3 - x1, ay = y3 - y1, bx = x2 - x1, by = y2 - y1, wx = px - x1, wy = py - y1;
    const double d00 = ax * ax + ay * ay, d01 = ax * bx + ay * by, d11 = bx * bx + by * by;
    const double d02 = ax * wx + ay * wy, d12 = bx * wx + by * wy;
    const double denominator = d00 * d11 - d01 * d01;
    if (denominator == 0.0) return false;
    const double inv = 1.0 / denominator;
    const double u = (d11 * d02 - d01 * d12) * inv, v = (d00 * d12 - d01 * d02) * inv;
    return u >= 0.0 && v >= 0.0 && u + v < 1.0;
}

int RectangleInRectangle(float sx1, float sy1, float sx2, float sy2, float dx1, float dy1, float dx2, float dy2) {
    const float sL = std::min(sx1, sx2), sR = std::max(sx1, sx2), sT = std::min(sy1, sy2), sB = std::max(sy1, sy2);
    const float dL = std::min(dx1, dx2), dR = std::max(dx1, dx2), dT = std::min(dy1, dy2), dB = std::max(dy1, dy2);
    int inside = 0;
    for (const float x : {sL, sR})
        for (const float y : {sT, sB}) inside += Between(x, dL, dR) && Between(y, dT, dB) ? 1 : 0;
    if (inside == 4) return 1;
    if (inside > 0) return 2;
    const bool dRowInS = Between(dB, sT, sB) || Between(dT, sT, sB);
    const bool dColInS = Between(dL, sL, sR) || Between(dR, sL, sR);
    const bool sRowInD = Between(sB, dT, dB) || Between(sT, dT, dB);
    const bool sColInD = Between(sL, dL, dR) || Between(sR, dL, dR);
    return (dRowInS && dColInS) || (sRowInD && dColInS) || (dRowInS && sColInD) ? 2 : 0;
}

int RectangleInTriangle(double sx1, double sy1, double sx2, double sy2, double x1, double y1, double x2, double y2,
                        double x3, double y3) {
    const double corners[4][2] = {{sx1, sy1}, {sx2, sy1}, {sx2, sy2}, {sx1, sy2}};
    const int inside = CornersIn(corners, x1, y1, x2, y2, x3, y3);
    if (inside == 4) return 1;
    if (inside > 0) return 2;
    const Vec triangle[3] = {{float(x1), float(y1)}, {float(x2), float(y2)}, {float(x3), float(y3)}};
    const Vec rect[4] = {{float(sx1), float(sy1)}, {float(sx2), float(sy1)}, {float(sx2), float(sy2)},
                         {float(sx1), float(sy2)}};
    const Vec axes[5] = {{0, 1}, {1, 0}, get_axis(triangle[0], triangle[1]), get_axis(triangle[1], triangle[2]),
                         get_axis(triangle[2], triangle[0])};
    for (const Vec& axis : axes) {
        float tmin, tmax, rmin, rmax;
        project_pts(triangle, 3, axis, tmin, tmax);
        project_pts(rect, 4, axis, rmin, rmax);
        if (tmin >= rmax || rmin >= tmax) return 0;
    }
    return 2;
}

int RectangleInCircle(float sx1, float sy1, float sx2, float sy2, float cx, float cy, float r) {
    const float nx = std::min(sx2, std::max(sx1, cx)) - cx, ny = std::min(sy2, std::max(sy1, cy)) - cy;
    const float r2 = r * r;
    if (nx * nx + ny * ny > r2) return 0;
    const float corners[4][2] = {{sx1, sy1}, {sx2, sy1}, {sx2, sy2}, {sx1, sy2}};
    for (const auto& c : corners) {
        const float dx = c[0] - cx, dy = c[1] - cy;
        if (dx * dx + dy * dy > r2) return 2;
    }
    return 1;
}

void F_Point_In_Rectangle(RValue& result, CInstance*, CInstance*, int, Args args) {
    const float px = ZubGetFloat(args, 0), py = ZubGetFloat(args, 1);
    const bool inside = Between(px, ZubGetFloat(args, 2), ZubGetFloat(args, 4)) &&
                        Between(py, ZubGetFloat(args, 3), ZubGetFloat(args, 5));
    SetReal(result, inside ? 1.0 : 0.0);
}

void F_Point_In_Triangle(RValue& result, CInstance*, CInstance*, int, Args args) {
    double v[8];
    for (int i = 0; i < 8; ++i) v[i] = ZubGetReal(args, i);
    SetReal(result, Point_In_Triangle(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]) ? 1.0 : 0.0);
}

void F_Point_In_Circle(RValue& result, CInstance*, CInstance*, int, Args args) {
    const float dx = ZubGetFloat(args, 0) - ZubGetFloat(args, 2), dy = ZubGetFloat(args, 1) - ZubGetFloat(args, 3);
    SetReal(result, ZubGetFloat(args, 4) >= std::sqrt(dx * dx + dy * dy) ? 1.0 : 0.0);
}

void F_Rectangle_In_Rectangle(RValue& result, CInstance*, CInstance*, int, Args args) {
    float v[8];
    for (int i = 0; i < 8; ++i) v[i] = ZubGetFloat(args, i);
    SetReal(result, RectangleInRectangle(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]));
}

void F_Rectangle_In_Triangle(RValue& result, CInstance*, CInstance*, int, Args args) {
    double v[10];
    for (int i = 0; i < 10; ++i) v[i] = ZubGetReal(args, i);
    SetReal(result, RectangleInTriangle(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]));
}

void F_Rectangle_In_Circle(RValue& result, CInstance*, CInstance*, int, Args args) {
    float v[7];
    for (int i = 0; i < 7; ++i) v[i] = ZubGetFloat(args, i);
    SetReal(result, RectangleInCircle(v[0], v[1], v[2], v[3], v[4], v[5], v[6]));
}

void F_SphereIsVisible(RValue& result, CInstance*, CInstance*, int, Args args) {
    const bool visible = FrustumIntersectsSphere(*Graphics::GetViewFrustum(), ZubGetFloat(args, 0), ZubGetFloat(args, 1),
                                                 ZubGetFloat(args, 2), ZubGetFloat(args, 3));
    SetReal(result, visible ? 1.0 : 0.0);
}
