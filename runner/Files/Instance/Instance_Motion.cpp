// Instance motion, image and path state.
#include <algorithm>
#include <cmath>

#include "Files/Animation/SkeletonAnimation_Class.h"
#include "Files/Code/Code_Error.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Path/Path_Class.h"
#include "Files/Run/Run_Handle_Collision.h"
#include "Files/Sprite/Sprite_Class.h"

namespace {

constexpr double DEG_TO_RAD = 3.14159265358979323846 / 180.0;
constexpr float SNAP_TOLERANCE = 0.0001f;

// The nearest integer (ties to even) when the value lies within the snap
// tolerance of it.
float Snap(float value) {
    const float nearest = std::nearbyint(value);
    return std::fabs(value - nearest) < SNAP_TOLERANCE ? nearest : value;
}

// The box is out of date and the collision tree must hear of it.
void MarkMoved(CInstance& instance) {
    instance.i_flags |= INSTANCE_BBOX_DIRTY;
    CollisionMarkDirty(&instance);
}

void UpdateUntransformed(CInstance& instance) {
    const bool untransformed = instance.i_imagescalex == 1.0f && instance.i_imagescaley == 1.0f &&
                               instance.i_imageangle == 0.0f && instance.i_imageblend == 0xFFFFFF &&
                               instance.i_imagealpha == 1.0f;
    if (untransformed)
        instance.i_flags |= INSTANCE_UNTRANSFORMED;
    else
        instance.i_flags &= ~INSTANCE_UNTRANSFORMED;
}

CPathAndTimeline& PathData(CInstance& instance) {
    if (instance.i_pathdata == nullptr) instance.i_pathdata = new CPathAndTimeline;
    return *instance.i_pathdata;
}

float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

// A value wrapped into [0, count).
float WrapFrame(float value, int count) {
    const double n = count;
    double wrapped = std::fmod(static_cast<double>(value), n);
    if (wrapped < 0.0) wrapped += n;
    return wrapped < n ? static_cast<float>(wrapped) : 0.0f;
}

// The path offset (dx, dy) scaled and turned by the path's orientation.
void TransformPathOffset(const CPathAndTimeline& path, float dx, float dy, float& ox, float& oy) {
    const double theta = path.pathOrientation * DEG_TO_RAD;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    ox = path.pathScale * static_cast<float>(dx * c + dy * s);
    oy = path.pathScale * static_cast<float>(dy * c - dx * s);
}

// Applies the path's end action at an end p of the path; p may change.
void ApplyPathEndAction(CPathAndTimeline& path, const CPath& asset, float& p) {
    const bool atStartGoingBack = p == 0.0f && path.pathSpeed < 0.0f;
    const bool atEndGoingOn = p == 1.0f && path.pathSpeed > 0.0f;
    switch (path.pathEndAction) {
        case 0:
            if (atStartGoingBack || atEndGoingOn) path.pathIndex = -1;
            break;
        case 1:
            if (atStartGoingBack) p = 1.0f;
            if (atEndGoingOn) p = 0.0f;
            break;
        case 2: {
            float dx, dy;
            TransformPathOffset(path, asset.XPosition(1.0f) - asset.XPosition(0.0f),
                                asset.YPosition(1.0f) - asset.YPosition(0.0f), dx, dy);
            if (p < 0.0f || atStartGoingBack) {
                path.pathXStart -= dx;
                path.pathYStart -= dy;
                p += 1.0f;
            }
            if (p > 1.0f || atEndGoingOn) {
                path.pathXStart += dx;
                path.pathYStart += dy;
                p -= 1.0f;
            }
            break;
        }
        case 3:
            if (atStartGoingBack) {
                p = -p;
                path.pathSpeed = std::fabs(path.pathSpeed);
            }
            if (atEndGoingOn) {
                p = 2.0f - p;
                path.pathSpeed = -path.pathSpeed;
            }
            break;
        default:
            path.pathIndex = -1;
            p = 1.0f;
            break;
    }
}

}  // namespace

// ---------------------------------------------------------------- motion

void CInstance::SetDirection(float direction) {
    direction = std::fmod(direction, 360.0f);
    if (direction < 0.0f) direction += 360.0f;
    i_direction = direction;
    Compute_Speed2();
    MarkMoved(*this);
}

void CInstance::SetSpeed(float speed) {
    if (speed == i_speed) return;
    i_speed = speed;
    Compute_Speed2();
    MarkMoved(*this);
}

void CInstance::SetHspeed(float hspeed) {
    if (hspeed == i_hspeed) return;
    i_hspeed = hspeed;
    Compute_Speed1();
    MarkMoved(*this);
}

void CInstance::SetVspeed(float vspeed) {
    if (vspeed == i_vspeed) return;
    i_vspeed = vspeed;
    Compute_Speed1();
    MarkMoved(*this);
}

void CInstance::Compute_Speed1() {
    float direction = i_direction;
    if (i_hspeed != 0.0f) {
        const float a = static_cast<float>(std::atan2(static_cast<double>(i_vspeed), i_hspeed) / DEG_TO_RAD);
        direction = a <= 0.0f ? -a : 360.0f - a;
    } else if (i_vspeed > 0.0f) {
        direction = 270.0f;
    } else if (i_vspeed < 0.0f) {
        direction = 90.0f;
    }
    i_direction = std::fmod(Snap(direction), 360.0f);
    const double h = i_hspeed, v = i_vspeed;
    i_speed = Snap(static_cast<float>(std::sqrt(h * h + v * v)));
}

void CInstance::Compute_Speed2() {
    const double radians = i_direction * DEG_TO_RAD;
    i_hspeed = Snap(static_cast<float>(i_speed * std::cos(radians)));
    i_vspeed = Snap(static_cast<float>(-i_speed * std::sin(radians)));
}

void CInstance::AddTo_Speed(float direction, float amount) {
    const double radians = direction * DEG_TO_RAD;
    i_hspeed += static_cast<float>(amount * std::cos(radians));
    i_vspeed -= static_cast<float>(amount * std::sin(radians));
    Compute_Speed1();
    MarkMoved(*this);
}

void CInstance::Adapt_Speed() {
    if (i_friction != 0.0f && i_speed != 0.0f) {
        const float speed = i_speed > 0.0f ? i_speed - i_friction : i_speed + i_friction;
        const bool flipped = (i_speed > 0.0f && speed < 0.0f) || (i_speed < 0.0f && speed > 0.0f);
        if (flipped) {
            i_speed = i_hspeed = i_vspeed = 0.0f;
            MarkMoved(*this);
        } else if (speed != i_speed) {
            i_speed = speed;
            Compute_Speed2();
            MarkMoved(*this);
        }
    }
    if (i_gravity != 0.0f) AddTo_Speed(i_gravitydir, i_gravity);
}

void CInstance::SetPosition(float x, float y) {
    if (m_pSkeletonAnimation == nullptr && x == i_x && y == i_y) return;
    i_x = x;
    i_y = y;
    MarkMoved(*this);
}

// ---------------------------------------------------------------- image

void CInstance::SetImageScaleX(float scale) {
    if (scale == i_imagescalex) return;
    i_imagescalex = scale;
    UpdateUntransformed(*this);
    MarkMoved(*this);
}

void CInstance::SetImageScaleY(float scale) {
    if (scale == i_imagescaley) return;
    i_imagescaley = scale;
    UpdateUntransformed(*this);
    MarkMoved(*this);
}

void CInstance::SetImageAngle(float angle) {
    if (angle == i_imageangle) return;
    if (std::isnan(angle)) ZubError("Attempting to set image angle to NaN");
    i_imageangle = angle;
    UpdateUntransformed(*this);
    MarkMoved(*this);
}

void CInstance::Set_MaskIndex(int32_t mask) {
    if (mask == i_maskindex) return;
    i_maskindex = mask;
    MarkMoved(*this);
}

void CInstance::SetSpriteIndex(int sprite) {
    if (sprite == i_spriteindex) return;
    i_lastframecount = -1.0f;
    i_spriteindex = sprite;
    delete m_pSkeletonAnimation;
    m_pSkeletonAnimation = nullptr;
    const CSprite* data = Sprite_Data(sprite);
    int frames = 0;
    if (data != nullptr) {
        if (data->type == SPRITE_TYPE_SKELETON) SkeletonAnimation();
        frames = data->numFrames;
    }
    if (frames <= static_cast<int>(i_imageindex)) {
        if (const CSequenceBaseTrack* track = data != nullptr ? data->FramesTrack() : nullptr)
            i_seqheadpos = track->m_keyframes.front().m_key;
        i_imageindex = 0.0f;
    }
    i_imageadvance = 0.0f;
    MarkMoved(*this);
}

void CInstance::SetImageIndexExt(float index) {
    i_imageindex = index;
    const CSprite* sprite = Sprite_Data(i_spriteindex);
    const CSequenceBaseTrack* track = sprite != nullptr ? sprite->FramesTrack() : nullptr;
    if (track == nullptr) return;
    const float f = WrapFrame(index, track->getKeyframeCount());
    const float whole = std::floor(f);
    const CSequenceKeyframe& key = track->m_keyframes[static_cast<size_t>(whole)];
    i_seqheadpos = key.m_key + (f - whole) * key.m_length;
}

// ---------------------------------------------------------------- path

void CInstance::SetPathIndex(int32_t path) { PathData(*this).pathIndex = path; }

void CInstance::SetPathPosition(float position) { PathData(*this).pathPosition = Clamp01(position); }

void CInstance::SetPathPositionPrevious(float position) { PathData(*this).pathPositionPrevious = Clamp01(position); }

void CInstance::Assign_Path(int32_t path, float speed, float scale, float orientation, bool relative,
                            int32_t endAction) {
    CPathAndTimeline& data = PathData(*this);
    data.pathIndex = path;
    if (path < 0) return;
    const CPath* asset = Path_Data(path);
    if (asset == nullptr || asset->GetPathLength() <= 0.0f) {
        data.pathIndex = -1;
        return;
    }
    data.pathSpeed = speed;
    const float start = speed < 0.0f ? 1.0f : 0.0f;
    data.pathPosition = data.pathPositionPrevious = start;
    data.pathScale = scale;
    if (scale < 0.0f) {
        data.pathIndex = -1;
        return;
    }
    data.pathOrientation = orientation;
    data.pathEndAction = endAction;
    if (relative) {
        data.pathXStart = i_x;
        data.pathYStart = i_y;
        return;
    }
    SetPosition(asset->XPosition(start), asset->YPosition(start));
    data.pathXStart = asset->XPosition(0.0f);
    data.pathYStart = asset->YPosition(0.0f);
}

bool CInstance::Adapt_Path() {
    if (i_pathdata == nullptr) return false;
    CPathAndTimeline& data = *i_pathdata;
    const CPath* asset = Path_Data(data.pathIndex);
    if (asset == nullptr || asset->GetPathLength() <= 0.0f) return false;

    float px, py, factor;
    asset->GetPosition(data.pathPosition, px, py, factor);
    float p =
        Clamp01(data.pathPosition + data.pathSpeed * (factor / (data.pathScale * 100.0f)) / asset->GetPathLength());
    bool reachedEnd = false;
    if (p >= 1.0f || p <= 0.0f) {
        reachedEnd = data.pathSpeed != 0.0f;
        ApplyPathEndAction(data, *asset, p);
    }
    data.pathPosition = p;

    float dx, dy;
    TransformPathOffset(data, asset->XPosition(p) - asset->XPosition(0.0f),
                        asset->YPosition(p) - asset->YPosition(0.0f), dx, dy);
    const float tx = data.pathXStart + dx;
    const float ty = data.pathYStart + dy;
    if (tx - i_x != i_hspeed) {
        i_hspeed = tx - i_x;
        Compute_Speed1();
        MarkMoved(*this);
    }
    if (ty - i_y != i_vspeed) {
        i_vspeed = ty - i_y;
        Compute_Speed1();
        MarkMoved(*this);
    }
    if (i_speed != 0.0f) {
        i_speed = i_hspeed = i_vspeed = 0.0f;
        MarkMoved(*this);
    }
    SetPosition(tx, ty);
    return reachedEnd;
}
