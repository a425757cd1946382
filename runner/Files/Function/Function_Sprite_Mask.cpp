// Built-ins that read and change a sprite's bounding box, origin and
// collision mask. Every change that can move an instance's box flags the
// instances using the sprite.
#include "Files/Function/Function_Sprite_Mask.h"

#include <utility>

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Function/Function_Sprite.h"
#include "Files/Sprite/Sprite_Class.h"

namespace {

using Args = RValue*;

void SetNumber(RValue& result, double value) {
    FREE_RValue(&result);
    result.kind = VALUE_REAL;
    result.val = value;
}

int32_t SpriteIndex(const Args args) { return ZubGetRef(args, 0, REF_SPRITE, g_NumberOfSprites, nullptr); }

template <class Read>
void ReadSprite(RValue& result, const Args args, Read read) {
    const CSprite* sprite = Sprite_Data(SpriteIndex(args));
    SetNumber(result, sprite != nullptr ? read(*sprite) : -1.0);
}

}  // namespace

void F_SpriteGetBboxMode(RValue& result, CInstance*, CInstance*, int, Args args) {
    ReadSprite(result, args, [](const CSprite& s) { return s.bboxMode; });
}
void F_SpriteGetBboxLeft(RValue& result, CInstance*, CInstance*, int, Args args) {
    ReadSprite(result, args, [](const CSprite& s) { return s.bbox.left; });
}
void F_SpriteGetBboxRight(RValue& result, CInstance*, CInstance*, int, Args args) {
    ReadSprite(result, args, [](const CSprite& s) { return s.bbox.right; });
}
void F_SpriteGetBboxTop(RValue& result, CInstance*, CInstance*, int, Args args) {
    ReadSprite(result, args, [](const CSprite& s) { return s.bbox.top; });
}
void F_SpriteGetBboxBottom(RValue& result, CInstance*, CInstance*, int, Args args) {
    ReadSprite(result, args, [](const CSprite& s) { return s.bbox.bottom; });
}

void F_SpriteSetOffset(RValue&, CInstance*, CInstance*, int, Args args) {
    const int32_t index = SpriteIndex(args);
    CSprite* sprite = Sprite_Data(index);
    if (sprite == nullptr) return;
    sprite->xorigin = ZubGetInt32(args, 1);
    sprite->yorigin = ZubGetInt32(args, 2);
    sprite->ComputeCullRadius();
    MarkInstancesAsDirty(index);
}

void F_SpriteSetBboxMode(RValue&, CInstance*, CInstance*, int, Args args) {
    const int32_t index = SpriteIndex(args);
    CSprite* sprite = Sprite_Data(index);
    const int32_t mode = ZubGetInt32(args, 1);
    if (sprite == nullptr) return;
    if (sprite->type == SPRITE_TYPE_SKELETON && mode == BBOX_MODE_AUTOMATIC) {
        ZubError("sprite_set_bbox_mode: bboxmode_automatic cannot be set on Spine sprites (except via the IDE)");
        return;
    }
    sprite->SetBoundingBoxMode(mode);
    MarkInstancesAsDirty(index);
}

void F_SpriteSetBbox(RValue&, CInstance*, CInstance*, int, Args args) {
    const int32_t index = SpriteIndex(args);
    CSprite* sprite = Sprite_Data(index);
    if (sprite == nullptr) return;
    sprite->SetBoundingBox({ZubGetFloat(args, 1), ZubGetFloat(args, 2), ZubGetFloat(args, 3), ZubGetFloat(args, 4)});
    MarkInstancesAsDirty(index);
}

namespace {

// A skeleton sprite takes only full-image or manual boxes and rectangle or
// skeleton-mesh kinds; false when the call ends.
bool SkeletonMask(CSprite& sprite, int32_t mode, const tagZubRECT& rect, int32_t kind) {
    if (mode != BBOX_MODE_FULL_IMAGE && mode != BBOX_MODE_MANUAL) {
        ZubError("sprite_collision_mask: bboxmode must be bboxmode_fullimage or bboxmode_manual for Spine sprites");
        return false;
    }
    if (kind != BBOX_KIND_RECTANGULAR && kind != BBOX_KIND_SPINE) {
        ZubError("sprite_collision_mask: kind must be bboxkind_rectangular or bboxkind_spine for Spine sprites");
        return false;
    }
    sprite.SetBoundingBoxMode(mode);
    sprite.SetBoundingBox(rect);
    sprite.ComputeBoundingBox();
    sprite.collisionKind = kind == BBOX_KIND_SPINE ? COLLISION_KIND_SKELETON : COLLISION_KIND_BOX;
    return true;
}

}  // namespace

void F_SpriteCollisionMask(RValue&, CInstance*, CInstance*, int, Args args) {
    const int32_t index = SpriteIndex(args);
    const bool separate = ZubGetInt32(args, 1) > 0;
    const int32_t mode = ZubGetInt32(args, 2);
    tagZubRECT rect{ZubGetFloat(args, 3), ZubGetFloat(args, 4), ZubGetFloat(args, 5), ZubGetFloat(args, 6)};
    const int32_t kind = ZubGetInt32(args, 7);
    const uint32_t tolerance = static_cast<uint32_t>(ZubGetInt32(args, 8)) << 24;
    if (rect.left > rect.right) std::swap(rect.left, rect.right);
    if (rect.top > rect.bottom) std::swap(rect.top, rect.bottom);
    CSprite* sprite = Sprite_Data(index);
    if (sprite == nullptr || sprite->numFrames <= 0) return;
    if (sprite->type == SPRITE_TYPE_SKELETON) {
        if (!SkeletonMask(*sprite, mode, rect, kind)) return;
    } else if (sprite->type != SPRITE_TYPE_BITMAP) {
        ZubError("sprite_collision_mask: not supported for this sprite type");
        return;
    } else {
        if (kind == BBOX_KIND_SPINE) ZubError("sprite_collision_mask: kind cannot be bboxkind_spine for bitmap sprites");
        sprite->collisionKind = kind == BBOX_KIND_RECTANGULAR ? COLLISION_KIND_BOX : COLLISION_KIND_PRECISE;
        sprite->ComputeMask(separate, mode, rect, kind, tolerance);
    }
    MarkInstancesAsDirty(index);
}
