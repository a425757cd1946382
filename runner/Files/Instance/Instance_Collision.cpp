// Instance bounding boxes and collision tests.
#include "Files/Instance/Instance_Collision.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Files/Animation/SkeletonAnimation_Class.h"
#include "Files/Code/Code_Error.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Object/Object_Main.h"
#include "Files/Run/Run_Handle_Collision.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Platform/Console.h"

#define ZUB_ASSERT(cond) ((cond) ? (void)0 : AssertionFailed(#cond, __FILE__, __LINE__))

namespace {

[[noreturn]] void AssertionFailed(const char* expression, const char* file, int line) {
    dbg_csol.Output("Assertion failed: %s (%s:%d)\n", expression, file, line);
    std::abort();
}

constexpr double DEG_TO_RAD = 3.14159265358979323846 / 180.0;
// Tolerance of the ellipse, line and skeleton box tests in normal mode.
constexpr float NORMAL_TOLERANCE = -0.00001f;

float Nearest(float value) { return std::nearbyint(value); }
int NearestInt(float value) { return static_cast<int>(std::nearbyint(value)); }

float Tolerance() { return g_Collision_Compatibility_Mode ? 1.0f : NORMAL_TOLERANCE; }
float InclusiveEdge() { return g_Collision_Compatibility_Mode ? 1.0f : 0.0f; }

tagZubRECT ToRect(const CInstanceBBox& box) { return {box.left, box.top, box.right, box.bottom}; }

bool IsDead(const CInstance& instance) { return (instance.i_flags & INSTANCE_DEAD_MASK) != 0; }

// The mask sprite when there is a mask, else the sprite; null when missing.
const CSprite* CollisionSprite(const CInstance& instance) {
    return Sprite_Data(instance.i_maskindex >= 0 ? instance.i_maskindex : instance.i_spriteindex);
}

// A collision sprite with at least one frame, else null.
const CSprite* SpriteWithFrames(const CInstance& instance) {
    const CSprite* sprite = CollisionSprite(instance);
    return sprite != nullptr && sprite->numFrames > 0 ? sprite : nullptr;
}

int FrameOf(const CInstance& instance) { return static_cast<int>(instance.i_imageindex); }

// The sprite box relative to the origin, scaled: L, T, R, B.
tagZubRECT LocalBox(const CSprite& sprite, float sx, float sy) {
    if (sprite.NineSliceEnabled()) return sprite.GetScaledBoundingBox(sx, sy);
    const float ox = static_cast<float>(sprite.xorigin), oy = static_cast<float>(sprite.yorigin);
    const tagZubRECT& b = sprite.bbox;
    return {(std::min(b.left, b.right) - ox) * sx, (std::min(b.top, b.bottom) - oy) * sy,
            (std::max(b.left, b.right) - ox + 1.0f) * sx, (std::max(b.top, b.bottom) - oy + 1.0f) * sy};
}

// Restores the skeleton draw context when it goes out of scope.
class DrawInstanceScope {
public:
    explicit DrawInstanceScope(CInstance* instance) : m_saved(CSkeletonSprite::ms_drawInstance) {
        CSkeletonSprite::ms_drawInstance = instance;
    }
    ~DrawInstanceScope() { CSkeletonSprite::ms_drawInstance = m_saved; }
    DrawInstanceScope(const DrawInstanceScope&) = delete;
    DrawInstanceScope& operator=(const DrawInstanceScope&) = delete;

private:
    CInstance* m_saved;
};

// Box of an unrotated sprite: edges from the sprite box, scale and position.
void AxisAlignedSpriteBox(CInstance& instance, const CSprite& sprite) {
    CInstanceBBox& box = instance.i_bbox;
    if (sprite.NineSliceEnabled()) {
        const tagZubRECT r = sprite.GetScaledBoundingBox(instance.i_imagescalex, instance.i_imagescaley);
        box = {r.left + instance.i_x, r.top + instance.i_y, r.right + instance.i_x, r.bottom + instance.i_y};
        return;
    }
    const bool compat = g_Collision_Compatibility_Mode;
    const auto axis = [compat](float low, float high, float origin, float scale, float position, float& from,
                               float& to) {
        from = (low - origin) * scale + position;
        to = (high - low + 1.0f) * scale + from;
        if (compat) from = Nearest(from), to = Nearest(to);
        if (from > to) std::swap(from, to);
        if (compat) to -= 1.0f;
    };
    const tagZubRECT& b = sprite.bbox;
    axis(b.left, b.right, static_cast<float>(sprite.xorigin), instance.i_imagescalex, instance.i_x, box.left,
         box.right);
    axis(b.top, b.bottom, static_cast<float>(sprite.yorigin), instance.i_imagescaley, instance.i_y, box.top,
         box.bottom);
}

// Box of a rotated sprite: the bounds of its turned rectangle.
void RotatedSpriteBox(CInstance& instance, const CSprite& sprite) {
    tagZubRECT local = LocalBox(sprite, instance.i_imagescalex, instance.i_imagescaley);
    if (sprite.NineSliceEnabled() && g_Collision_Compatibility_Mode) local.right += 1.0f, local.bottom += 1.0f;
    const double theta = instance.i_imageangle * DEG_TO_RAD;
    const float c = static_cast<float>(std::cos(theta));
    const float s = static_cast<float>(std::sin(theta));
    const float lc = local.left * c, rc = local.right * c, ts = local.top * s, bs = local.bottom * s;
    const float tc = local.top * c, bc = local.bottom * c, ls = local.left * s, rs = local.right * s;
    CInstanceBBox& box = instance.i_bbox;
    box.left = instance.i_x + std::min(lc, rc) + std::min(ts, bs);
    box.right = instance.i_x + std::max(lc, rc) + std::max(ts, bs);
    box.top = instance.i_y + std::min(tc, bc) - std::max(ls, rs);
    box.bottom = instance.i_y + std::max(tc, bc) - std::min(ls, rs);
    if (g_Collision_Compatibility_Mode) {
        box = {Nearest(box.left), Nearest(box.top), Nearest(box.right) - 1.0f, Nearest(box.bottom) - 1.0f};
    }
}

void SetPreciseBox(CInstance& instance, bool precise) {
    if (precise)
        instance.i_flags |= INSTANCE_PRECISE_BBOX;
    else
        instance.i_flags &= ~INSTANCE_PRECISE_BBOX;
}

// The point box at the position, not precise.
void PointBox(CInstance& instance) {
    instance.i_bbox = {instance.i_x, instance.i_y, instance.i_x, instance.i_y};
    SetPreciseBox(instance, false);
}

// Asks the skeleton for the box; false (with the point box) when it has none.
bool SkeletonBox(CInstance& instance, CSkeletonInstance& skeleton, float frame) {
    tagZubRECT r{};
    if (!skeleton.ComputeBoundingBox(r, frame, instance.i_x, instance.i_y, instance.i_imagescalex,
                                     instance.i_imagescaley, instance.i_imageangle)) {
        PointBox(instance);
        return false;
    }
    instance.i_bbox = {r.left, r.top, r.right, r.bottom};
    SetPreciseBox(instance, true);
    return true;
}

bool BoxIsFinite(const CInstanceBBox& box) {
    return std::isfinite(box.left) && std::isfinite(box.top) && std::isfinite(box.right) && std::isfinite(box.bottom);
}

void ReportInvalidBox(const CInstance& instance) {
    const CInstanceBBox& b = instance.i_bbox;
    if (instance.i_object != nullptr)
        ZubError(
            "Attempting to set Instance id %d with Object Index %d (%s) with invalid bound top %f bottom %f "
            "left %f right %f\n",
            instance.i_id, instance.i_objindex, Object_Name(instance.i_objindex), b.top, b.bottom, b.left, b.right);
    else
        ZubError(
            "Attempting to set Instance id %d with Object Index %d with invalid bound top %f bottom %f left %f "
            "right %f\n",
            instance.i_id, instance.i_objindex, b.top, b.bottom, b.left, b.right);
}

// ---------------------------------------------------------------- separating axes

struct SAInterval {
    float min;
    float max;
};

// The unit normals of the edges p0->p1 and p1->p2.
void sa_getAxes(const SAPoint (&points)[4], SAPoint (&axes)[2]) {
    for (int i = 0; i < 2; ++i) {
        const float dx = points[i + 1].x - points[i].x;
        const float dy = points[i + 1].y - points[i].y;
        const float length = std::sqrt(dx * dx + dy * dy);
        axes[i] = {-dy / length, dx / length};
    }
}

float Dot(const SAPoint& p, const SAPoint& axis) { return p.x * axis.x + p.y * axis.y; }

SAInterval sa_getProjection(const SAPoint (&points)[4], const SAPoint& axis) {
    const float a = Dot(points[0], axis), b = Dot(points[1], axis);
    SAInterval interval{std::min(a, b), std::max(a, b)};
    for (int i = 2; i < 4; ++i) {
        const float p = Dot(points[i], axis);
        interval.min = std::min(interval.min, p);
        interval.max = std::max(interval.max, p);
    }
    return interval;
}

// The unit normal of a segment.
SAPoint sa_getAxisLine(float x1, float y1, float x2, float y2) {
    const float dx = x2 - x1, dy = y2 - y1;
    const float length = std::sqrt(dx * dx + dy * dy);
    return {-dy / length, dx / length};
}

SAInterval sa_getProjectionLine(float x1, float y1, float x2, float y2, const SAPoint& axis) {
    const float a = Dot({x1, y1}, axis), b = Dot({x2, y2}, axis);
    return {std::min(a, b), std::max(a, b)};
}

bool Overlap(const SAInterval& a, const SAInterval& b) { return !(a.min > b.max || b.min > a.max); }

bool sa_checkCollision(const SAPoint (&a)[4], const SAPoint (&b)[4]) {
    SAPoint axes[2];
    for (const auto* shape : {&a, &b}) {
        sa_getAxes(*shape, axes);
        for (const SAPoint& axis : axes)
            if (!Overlap(sa_getProjection(a, axis), sa_getProjection(b, axis))) return false;
    }
    return true;
}

bool sa_checkCollisionPoint(const SAPoint (&rect)[4], float x, float y) {
    SAPoint axes[2];
    sa_getAxes(rect, axes);
    for (const SAPoint& axis : axes) {
        const SAInterval interval = sa_getProjection(rect, axis);
        const float p = Dot({x, y}, axis);
        if (p < interval.min || p > interval.max) return false;
    }
    return true;
}

bool sa_checkCollisionEllipse(const SAPoint (&rect)[4], const SAPoint& centre, float radius) {
    SAPoint axes[2];
    sa_getAxes(rect, axes);
    for (const SAPoint& axis : axes) {
        const float c = Dot(centre, axis);
        if (!Overlap(sa_getProjection(rect, axis), {c - radius, c + radius})) return false;
    }
    return true;
}

bool sa_checkCollisionLine(const SAPoint (&rect)[4], float x1, float y1, float x2, float y2) {
    SAPoint axes[2];
    sa_getAxes(rect, axes);
    for (const SAPoint& axis : axes)
        if (!Overlap(sa_getProjection(rect, axis), sa_getProjectionLine(x1, y1, x2, y2, axis))) return false;
    const SAPoint normal = sa_getAxisLine(x1, y1, x2, y2);
    return Overlap(sa_getProjection(rect, normal), sa_getProjectionLine(x1, y1, x2, y2, normal));
}

}  // namespace

// ---------------------------------------------------------------- separating-axis tests

void getPoints(const CInstance* instance, SAPoint (&points)[4]) {
    const CSprite* sprite = CollisionSprite(*instance);
    const tagZubRECT local =
        sprite != nullptr ? LocalBox(*sprite, instance->i_imagescalex, instance->i_imagescaley) : tagZubRECT{};
    const double phi = instance->i_imageangle * -DEG_TO_RAD;
    const float c = static_cast<float>(std::cos(phi));
    const float s = static_cast<float>(std::sin(phi));
    const auto place = [&](float u, float v) -> SAPoint {
        return {instance->i_x + u * c - v * s, instance->i_y + u * s + v * c};
    };
    points[0] = place(local.left, local.top);
    points[1] = place(local.right, local.top);
    points[2] = place(local.right, local.bottom);
    points[3] = place(local.left, local.bottom);
}

bool SeparatingAxisCollision(const CInstance* a, const CInstance* b) {
    SAPoint pa[4], pb[4];
    getPoints(a, pa);
    getPoints(b, pb);
    return sa_checkCollision(pa, pb);
}

bool SeparatingAxisCollisionPoint(const CInstance* instance, float x, float y) {
    SAPoint points[4];
    getPoints(instance, points);
    return sa_checkCollisionPoint(points, x, y);
}

bool SeparatingAxisCollisionBox(const CInstance* instance, float x1, float y1, float x2, float y2) {
    SAPoint points[4];
    getPoints(instance, points);
    const SAPoint box[4] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
    return sa_checkCollision(points, box);
}

bool SeparatingAxisCollisionEllipse(const CInstance* instance, float x1, float y1, float x2, float y2) {
    SAPoint points[4];
    getPoints(instance, points);
    const float rx = std::fabs(x1 - x2) * 0.5f;
    const float ry = std::fabs(y2 - y1) * 0.5f;
    const float squash = std::fabs(ry / rx);
    for (SAPoint& p : points) p.x *= squash;
    const SAPoint centre{(x1 + x2) * 0.5f * squash, (y1 + y2) * 0.5f};
    return sa_checkCollisionEllipse(points, centre, ry);
}

bool SeparatingAxisCollisionLine(const CInstance* instance, float x1, float y1, float x2, float y2) {
    SAPoint points[4];
    getPoints(instance, points);
    return sa_checkCollisionLine(points, x1, y1, x2, y2);
}

bool InEll(const tagZubRECT& rect, float x, float y) {
    const float cx = (rect.left + rect.right) * 0.5f, rx = (rect.right - rect.left) * 0.5f;
    const float cy = (rect.top + rect.bottom) * 0.5f, ry = (rect.bottom - rect.top) * 0.5f;
    const double dx = (static_cast<double>(x) - cx) / rx;
    const double dy = (static_cast<double>(y) - cy) / ry;
    return dx * dx + dy * dy <= 1.0;
}

// ---------------------------------------------------------------- bounding box

void CInstance::Compute_BoundingBox(bool update) {
    const CInstanceBBox old = i_bbox;
    bool tellTree = update;
    CSkeletonInstance* collision_skel = GetCollisionSkeleton();
    if (collision_skel != nullptr && i_maskindex >= 0) {
        DrawInstanceScope scope(nullptr);
        tellTree &= SkeletonBox(*this, *collision_skel, CollisionImageIndex(false));
    } else if (collision_skel != nullptr) {
        ZUB_ASSERT(collision_skel == m_pSkeletonAnimation);
        DrawInstanceScope scope(this);
        tellTree &= SkeletonBox(*this, *collision_skel, CollisionImageIndex(true));
    } else if (const CSprite* sprite = CollisionSprite(*this)) {
        if (i_imageangle == 0.0f)
            AxisAlignedSpriteBox(*this, *sprite);
        else
            RotatedSpriteBox(*this, *sprite);
        SetPreciseBox(*this, sprite->collisionKind == COLLISION_KIND_PRECISE);
    } else {
        PointBox(*this);
        tellTree = false;
    }
    i_flags &= ~INSTANCE_BBOX_DIRTY;
    if (!BoxIsFinite(i_bbox))
        ReportInvalidBox(*this);
    else if (tellTree)
        CollisionUpdate(this, old);
}

void CInstance::Maybe_Compute_BoundingBox(bool update) {
    CSkeletonInstance* maskSkeleton = MaskCollisionSkeleton();
    if ((i_flags & INSTANCE_BBOX_DIRTY) == 0) {
        CSkeletonInstance* skeleton =
            i_maskindex >= 0 ? maskSkeleton : (UseSkeletonCollision() ? m_pSkeletonAnimation : nullptr);
        if (skeleton == nullptr) return;
        DrawInstanceScope scope(maskSkeleton != nullptr ? nullptr : this);
        const float frame = CollisionImageIndex(maskSkeleton == nullptr);
        if (!skeleton->SetAnimationTransform(frame, i_imagescalex, i_imagescaley, i_imageangle, nullptr,
                                             CollisionSprite(*this)))
            return;
    }
    Compute_BoundingBox(update);
}

// ---------------------------------------------------------------- collision tests

bool CInstance::Collision_Point(float x, float y, bool precise) {
    Maybe_Compute_BoundingBox(true);
    const float e = InclusiveEdge();
    if (x >= i_bbox.right + e || x < i_bbox.left || y >= i_bbox.bottom + e || y < i_bbox.top) return false;
    if (IsDead(*this)) return false;
    const CSprite* sprite = SpriteWithFrames(*this);
    if (sprite == nullptr) return false;
    if (sprite->collisionKind == COLLISION_KIND_ROTATED_RECT) {
        const bool hit = SeparatingAxisCollisionPoint(this, x, y);
        if (!precise || !hit) return hit;
    } else if (!precise) {
        return true;
    }
    if (CSkeletonInstance* skeleton = GetCollisionSkeleton()) {
        const int frame = static_cast<int>(CollisionImageIndex(true));
        return skeleton->PointCollision(frame, i_x, i_y, i_imagescalex, i_imagescaley, i_imageangle, x, y);
    }
    if (sprite->collisionKind != COLLISION_KIND_PRECISE) return true;
    const tagZubRECT box = ToRect(i_bbox);
    if (g_Collision_Compatibility_Mode)
        return sprite->OrigPreciseCollisionPoint(FrameOf(*this), box, NearestInt(i_x), NearestInt(i_y), i_imagescalex,
                                                 i_imagescaley, i_imageangle, NearestInt(x), NearestInt(y));
    return sprite->PreciseCollisionPoint(FrameOf(*this), box, static_cast<int>(i_x), static_cast<int>(i_y),
                                         i_imagescalex, i_imagescaley, i_imageangle, x, y);
}

bool CInstance::Collision_Rectangle(float x1, float y1, float x2, float y2, bool precise) {
    Maybe_Compute_BoundingBox(true);
    const float e = InclusiveEdge();
    tagZubRECT rect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    if (rect.left >= i_bbox.right + e || i_bbox.left > rect.right || rect.top >= i_bbox.bottom + e ||
        i_bbox.top > rect.bottom || IsDead(*this))
        return false;
    const CSprite* sprite = SpriteWithFrames(*this);
    if (sprite == nullptr) return false;
    if (sprite->collisionKind == COLLISION_KIND_ROTATED_RECT && !SeparatingAxisCollisionBox(this, x1, y1, x2, y2))
        return false;
    if (precise && (i_flags & INSTANCE_PRECISE_BBOX) != 0) {
        if (g_Collision_Compatibility_Mode)
            rect = {Nearest(rect.left), Nearest(rect.top), Nearest(rect.right), Nearest(rect.bottom)};
        if (CSkeletonInstance* skeleton = GetCollisionSkeleton()) {
            const int frame = static_cast<int>(CollisionImageIndex(true));
            return skeleton->RectangleCollision(frame, i_x, i_y, i_imagescalex, i_imagescaley, i_imageangle, x1, y1, x2,
                                                y2);
        }
        const tagZubRECT box = ToRect(i_bbox);
        if (g_Collision_Compatibility_Mode)
            return sprite->OrigPreciseCollisionRectangle(FrameOf(*this), box, NearestInt(i_x), NearestInt(i_y),
                                                         i_imagescalex, i_imagescaley, i_imageangle, rect);
        return sprite->PreciseCollisionRectangle(FrameOf(*this), box, i_x, i_y, i_imagescalex, i_imagescaley,
                                                 i_imageangle, rect);
    }
    if (g_Collision_Compatibility_Mode) return true;
    // The overlap must hold a pixel centre on both axes.
    if (std::floor(std::max(rect.left, i_bbox.left) + 0.5f) == std::floor(std::min(rect.right, i_bbox.right) + 0.5f))
        return false;
    return std::floor(std::max(rect.top, i_bbox.top) + 0.5f) != std::floor(std::min(rect.bottom, i_bbox.bottom) + 0.5f);
}

bool CInstance::Collision_Ellipse(float x1, float y1, float x2, float y2, bool precise) {
    Maybe_Compute_BoundingBox(true);
    const float t = Tolerance();
    tagZubRECT ellipse{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    if (ellipse.left >= i_bbox.right + t || i_bbox.left > ellipse.right || ellipse.top >= i_bbox.bottom + t ||
        i_bbox.top > ellipse.bottom || IsDead(*this))
        return false;
    if (Nearest(x1) == Nearest(x2) || Nearest(y1) == Nearest(y2)) return Collision_Rectangle(x1, y1, x2, y2, precise);
    if (g_Collision_Compatibility_Mode)
        ellipse = {Nearest(ellipse.left), Nearest(ellipse.top), Nearest(ellipse.right), Nearest(ellipse.bottom)};
    const float cx = (ellipse.left + ellipse.right) * 0.5f, cy = (ellipse.top + ellipse.bottom) * 0.5f;
    const bool outsideX = !(i_bbox.left <= cx && cx <= i_bbox.right);
    const bool outsideY = !(i_bbox.top <= cy && cy <= i_bbox.bottom);
    if (outsideX && outsideY && !InEll(ellipse, i_bbox.left, i_bbox.top) && !InEll(ellipse, i_bbox.right, i_bbox.top) &&
        !InEll(ellipse, i_bbox.left, i_bbox.bottom) && !InEll(ellipse, i_bbox.right, i_bbox.bottom))
        return false;
    const CSprite* sprite = SpriteWithFrames(*this);
    if (sprite == nullptr) return false;
    if (sprite->collisionKind == COLLISION_KIND_ROTATED_RECT) {
        const bool hit = SeparatingAxisCollisionEllipse(this, ellipse.left, ellipse.top, ellipse.right, ellipse.bottom);
        if (!precise || !hit) return hit;
    } else if (!precise) {
        return true;
    }
    if ((i_flags & INSTANCE_PRECISE_BBOX) == 0) return true;
    const tagZubRECT rect{Nearest(ellipse.left), Nearest(ellipse.top), Nearest(ellipse.right), Nearest(ellipse.bottom)};
    const float x = Nearest(i_x), y = Nearest(i_y);
    if (CSkeletonInstance* skeleton = GetCollisionSkeleton()) {
        const int frame = static_cast<int>(CollisionImageIndex(true));
        return skeleton->EllipseCollision(frame, x, y, i_imagescalex, i_imagescaley, i_imageangle, rect.left, rect.top,
                                          rect.right, rect.bottom);
    }
    return sprite->PreciseCollisionEllipse(FrameOf(*this), ToRect(i_bbox), static_cast<int>(x), static_cast<int>(y),
                                           i_imagescalex, i_imagescaley, i_imageangle, rect);
}

bool CInstance::Collision_Line(float x1, float y1, float x2, float y2, bool precise) {
    Maybe_Compute_BoundingBox(true);
    const bool compat = g_Collision_Compatibility_Mode;
    const float e = InclusiveEdge();
    if (std::min(x1, x2) >= i_bbox.right + e || i_bbox.left > std::max(x1, x2) ||
        std::min(y1, y2) >= i_bbox.bottom + e || i_bbox.top > std::max(y1, y2) || IsDead(*this))
        return false;
    if (x1 > x2) std::swap(x1, x2), std::swap(y1, y2);
    if (i_bbox.left > x1) {
        y1 += (y2 - y1) * (i_bbox.left - x1) / (x2 - x1);
        x1 = i_bbox.left;
    }
    // The right end is cut only when the segment crosses the clip edge; a
    // segment that lies wholly within the tolerance strip (a vertical one
    // among them) stays as it is.
    const float clipRight = i_bbox.right + Tolerance();
    if (x2 > clipRight && x1 < clipRight) {
        y2 += (y2 - y1) * (clipRight - x2) / (x2 - x1);
        x2 = clipRight;
    }
    if (y1 < i_bbox.top && y2 < i_bbox.top) return false;
    const auto below = [&](float y) { return compat ? y >= i_bbox.bottom + 1.0f : y > i_bbox.bottom; };
    if (below(y1) && below(y2)) return false;
    const CSprite* sprite = SpriteWithFrames(*this);
    if (sprite == nullptr) return false;
    if (sprite->collisionKind == COLLISION_KIND_ROTATED_RECT) {
        const bool hit = SeparatingAxisCollisionLine(this, x1, y1, x2, y2);
        if (!precise || !hit) return hit;
    } else if (!precise) {
        return true;
    }
    if ((i_flags & INSTANCE_PRECISE_BBOX) == 0) return true;
    if (CSkeletonInstance* skeleton = GetCollisionSkeleton()) {
        const int frame = static_cast<int>(CollisionImageIndex(true));
        return skeleton->LineCollision(frame, i_x, i_y, i_imagescalex, i_imagescaley, i_imageangle, x1, y1, x2, y2);
    }
    const tagZubRECT box = ToRect(i_bbox);
    if (compat)
        return sprite->OrigPreciseCollisionLine(FrameOf(*this), box, NearestInt(i_x), NearestInt(i_y), i_imagescalex,
                                                i_imagescaley, i_imageangle, NearestInt(x1), NearestInt(y1),
                                                NearestInt(x2), NearestInt(y2));
    return sprite->PreciseCollisionLine(FrameOf(*this), box, i_x, i_y, i_imagescalex, i_imagescaley, i_imageangle, x1,
                                        y1, x2, y2);
}

bool CInstance::Collision_Instance(CInstance* other, bool update) {
    if (other == this || IsDead(*this) || IsDead(*other)) return false;
    if (UseSkeletonCollision()) return Collision_Skeleton(other, true);
    if (other->UseSkeletonCollision()) return other->Collision_Skeleton(this, true);
    if (update) {
        if ((other->i_flags & INSTANCE_BBOX_DIRTY) != 0) other->Compute_BoundingBox(true);
        if ((i_flags & INSTANCE_BBOX_DIRTY) != 0) Compute_BoundingBox(true);
    }
    const float e = InclusiveEdge();
    const CInstanceBBox& a = i_bbox;
    const CInstanceBBox& b = other->i_bbox;
    if (b.left >= a.right + e || a.left >= b.right + e || b.top >= a.bottom + e || a.top >= b.bottom + e) return false;
    const CSprite* sprite = SpriteWithFrames(*this);
    const CSprite* otherSprite = SpriteWithFrames(*other);
    if (sprite == nullptr || otherSprite == nullptr) return false;
    const bool rotatedRect = sprite->collisionKind == COLLISION_KIND_ROTATED_RECT ||
                             otherSprite->collisionKind == COLLISION_KIND_ROTATED_RECT;
    const bool precise =
        sprite->collisionKind == COLLISION_KIND_PRECISE || otherSprite->collisionKind == COLLISION_KIND_PRECISE;
    const bool rotated = i_imageangle != 0.0f || other->i_imageangle != 0.0f;
    if ((rotatedRect || (precise && rotated)) && !SeparatingAxisCollision(this, other)) return false;
    if (precise) {
        const auto test = g_Collision_Compatibility_Mode ? &CSprite::OrigPreciseCollision : &CSprite::PreciseCollision;
        return (sprite->*test)(FrameOf(*this), ToRect(a), i_x, i_y, i_imagescalex, i_imagescaley, i_imageangle,
                               otherSprite, FrameOf(*other), ToRect(b), other->i_x, other->i_y, other->i_imagescalex,
                               other->i_imagescaley, other->i_imageangle);
    }
    if (g_Collision_Compatibility_Mode) return true;
    // The shared area must hold a pixel centre on both axes.
    if (std::floor(std::max(a.left, b.left) + 0.49999f) == std::floor(std::min(a.right, b.right) + 0.5f)) return false;
    return std::floor(std::max(a.top, b.top) + 0.49999f) != std::floor(std::min(a.bottom, b.bottom) + 0.5f);
}

bool CInstance::Collision_Skeleton(CInstance* other, bool precise) {
    ZUB_ASSERT(this->GetCollisionSkeleton() != NULL);
    CSkeletonInstance* skeleton = GetCollisionSkeleton();
    Maybe_Compute_BoundingBox(true);
    other->Maybe_Compute_BoundingBox(true);
    const float t = Tolerance();
    const CInstanceBBox& a = i_bbox;
    const CInstanceBBox& b = other->i_bbox;
    if (b.left >= a.right + t || a.left >= b.right + 1.0f || b.top >= a.bottom + t || a.top >= b.bottom + 1.0f)
        return false;
    const CSprite* otherSprite = CollisionSprite(*other);
    if (otherSprite == nullptr) return false;
    if (!precise || otherSprite->numFrames <= 0) return otherSprite->numFrames > 0;
    const int frame = static_cast<int>(CollisionImageIndex(true));
    if (CSkeletonInstance* otherSkeleton = other->GetCollisionSkeleton()) {
        const int otherFrame = static_cast<int>(other->CollisionImageIndex(true));
        return skeleton->SkeletonCollision(frame, i_x, i_y, i_imagescalex, i_imagescaley, i_imageangle, otherSkeleton,
                                           otherFrame, other->i_x, other->i_y, other->i_imagescalex,
                                           other->i_imagescaley, other->i_imageangle);
    }
    if (otherSprite->collisionKind != COLLISION_KIND_PRECISE) return true;
    return skeleton->SpriteCollision(frame, i_x, i_y, i_imagescalex, i_imagescaley, i_imageangle, otherSprite,
                                     FrameOf(*other), ToRect(b), other->i_x, other->i_y, other->i_imagescalex,
                                     other->i_imagescaley, other->i_imageangle);
}
