// Game built-ins of instances and collision queries, and their fast paths.
#pragma once

#include <cstdint>

#include "Files/Code/RValue.h"

struct CInstance;

// Instances provisionally dead under rollback, not yet removed.
extern int32_t g_ProvisionallyDeadCount;

// Destroys one instance (with or without its Destroy event); a rollback-
// managed instance in rollback play only becomes provisionally dead unless
// ignoreRollback.
void DoDestroy(CInstance* instance, bool performEvent, bool ignoreRollback);
void DoInstanceDestroy(CInstance* self, CInstance* other, int32_t selector, bool performEvent, bool ignoreRollback);

bool ZubKez_instance_exists(CInstance* self, CInstance* other, int32_t selector);
int ZubKez_instance_number(CInstance* self, CInstance* other, int32_t selector);
// The new instance's id, or -1.
int32_t ZubKez_instance_create(float x, float y, int32_t object);
void ZubKez_instance_destroy(CInstance* self, CInstance* other, int argc, RValue* args);
void ZubKez_instance_change(CInstance* self, int32_t object, bool performEvents);
// The first hit of self placed at (x, y) against the target: a reference
// payload (instance or tilemap), or -1.
int64_t PerformColTest(CInstance* self, float x, float y, const RValue& target);
bool ZubKez_place_free(CInstance* self, float x, float y);
bool ZubKez_position_meeting(CInstance* self, CInstance* other, int32_t target, float x, float y);

#define GAME_BUILTIN(name) void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
GAME_BUILTIN(F_InstanceFind);
GAME_BUILTIN(F_InstanceExists);
GAME_BUILTIN(F_InstanceNumber);
GAME_BUILTIN(F_InstanceNearest);
GAME_BUILTIN(F_InstanceFurthest);
GAME_BUILTIN(F_InstanceCreateDepth);
GAME_BUILTIN(F_InstanceCreateLayer);
GAME_BUILTIN(F_InstanceCopy);
GAME_BUILTIN(F_InstanceChange);
GAME_BUILTIN(F_InstanceDestroy);
GAME_BUILTIN(F_PositionDestroy);
GAME_BUILTIN(F_PositionChange);
GAME_BUILTIN(F_InstanceIdGet);
GAME_BUILTIN(F_PlaceFree);
GAME_BUILTIN(F_PlaceEmpty);
GAME_BUILTIN(F_PlaceMeeting);
GAME_BUILTIN(F_InstancePlace);
GAME_BUILTIN(F_InstancePlaceList);
GAME_BUILTIN(F_InstancePosition);
GAME_BUILTIN(F_InstancePositionList);
GAME_BUILTIN(F_PositionEmpty);
GAME_BUILTIN(F_PositionMeeting);
GAME_BUILTIN(F_CollisionPoint);
GAME_BUILTIN(F_CollisionPointList);
GAME_BUILTIN(F_CollisionRectangle);
GAME_BUILTIN(F_CollisionRectangleList);
GAME_BUILTIN(F_CollisionCircle);
GAME_BUILTIN(F_CollisionCircleList);
GAME_BUILTIN(F_CollisionEllipse);
GAME_BUILTIN(F_CollisionEllipseList);
GAME_BUILTIN(F_CollisionLine);
GAME_BUILTIN(F_CollisionLineList);
GAME_BUILTIN(F_MoveAndCollide);
#undef GAME_BUILTIN
