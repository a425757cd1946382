// Motion, placement and geometry-test built-ins, with their fast paths.
#pragma once

#include "Files/Code/RValue.h"

struct CInstance;

// The gap between two instances' boxes; 1000000 when a is null, b itself or
// not active.
float FindDist(CInstance* a, CInstance* b);
void ZubKez_move_snap(CInstance* self, float hsnap, float vsnap);
void ZubKez_motion_set(CInstance* self, float direction, float speed);

// Inside when u, v >= 0 and u + v < 1: the edges through (x1, y1) count,
// the far edge does not.
bool Point_In_Triangle(double px, double py, double x1, double y1, double x2, double y2, double x3, double y3);
// 1 wholly inside, 2 partly, 0 apart.
int RectangleInRectangle(float sx1, float sy1, float sx2, float sy2, float dx1, float dy1, float dx2, float dy2);
int RectangleInTriangle(double sx1, double sy1, double sx2, double sy2, double x1, double y1, double x2, double y2,
                        double x3, double y3);
int RectangleInCircle(float sx1, float sy1, float sx2, float sy2, float cx, float cy, float r);

#define MOTION_BUILTIN(name) void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
MOTION_BUILTIN(F_MoveRandom);
MOTION_BUILTIN(F_PlaceSnapped);
MOTION_BUILTIN(F_MoveSnap);
MOTION_BUILTIN(F_MoveTowardsPoint);
MOTION_BUILTIN(F_MoveContactSolid);
MOTION_BUILTIN(F_MoveContactAll);
MOTION_BUILTIN(F_MoveOutsideSolid);
MOTION_BUILTIN(F_MoveOutsideAll);
MOTION_BUILTIN(F_MoveBounceSolid);
MOTION_BUILTIN(F_MoveBounceAll);
MOTION_BUILTIN(F_MoveWrap);
MOTION_BUILTIN(F_MotionSet);
MOTION_BUILTIN(F_MotionAdd);
MOTION_BUILTIN(F_DistanceToPoint);
MOTION_BUILTIN(F_DistanceToObject);
MOTION_BUILTIN(F_PathStart);
MOTION_BUILTIN(F_PathEnd);
MOTION_BUILTIN(F_Point_In_Rectangle);
MOTION_BUILTIN(F_Point_In_Triangle);
MOTION_BUILTIN(F_Point_In_Circle);
MOTION_BUILTIN(F_Rectangle_In_Rectangle);
MOTION_BUILTIN(F_Rectangle_In_Triangle);
MOTION_BUILTIN(F_Rectangle_In_Circle);
MOTION_BUILTIN(F_SphereIsVisible);
#undef MOTION_BUILTIN
