// Sprite bounding-box, origin, collision-mask and convex-hull built-ins.
#pragma once

#include <vector>

#include "Files/Code/RValue.h"

struct CInstance;
struct CSprite;

// A hull point relative to the sprite origin, with its sort key.
struct HullPt {
    float x, y, angle;
};
// Cross product of the turn a -> b -> c (>= 0: not a left turn on screen).
float anglebetween(const HullPt& a, const HullPt& b, const HullPt& c);
// The first smallest entry; 0 for fewer than two.
int find_min_dist(const std::vector<float>& lengths);
// The convex hull of a frame's opaque pixels, reduced to maxPoints when
// that is above 0; empty without a frame bitmap.
std::vector<HullPt> GenConvHull(CSprite* sprite, int maxPoints, int frame);
void F_SpriteGetConvexHull(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

void F_SpriteGetBboxMode(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_SpriteGetBboxLeft(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_SpriteGetBboxRight(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_SpriteGetBboxTop(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_SpriteGetBboxBottom(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_SpriteSetOffset(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_SpriteSetBboxMode(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_SpriteSetBbox(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_SpriteCollisionMask(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
