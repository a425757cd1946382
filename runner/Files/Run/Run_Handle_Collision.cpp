#include "Files/Run/Run_Handle_Collision.h"

bool g_Collision_Compatibility_Mode = false;
bool g_fast_collision_add_all_objects = false;

SCollisionHookCalls g_CollisionMarkDirtyCalls;
SCollisionHookCalls g_CollisionRemoveCalls;
SCollisionHookCalls g_CollisionUpdateCalls;
CInstanceBBox g_CollisionUpdateOldBox{};

namespace {

void Record(SCollisionHookCalls& calls, CInstance* instance) {
    ++calls.count;
    calls.last = instance;
}

}  // namespace

void ResetCollisionHookCalls() {
    g_CollisionMarkDirtyCalls = {};
    g_CollisionRemoveCalls = {};
    g_CollisionUpdateCalls = {};
    g_CollisionUpdateOldBox = {};
}

void CollisionMarkDirty(CInstance* instance) { Record(g_CollisionMarkDirtyCalls, instance); }

void CollisionRemove(CInstance* instance) { Record(g_CollisionRemoveCalls, instance); }

void CollisionUpdate(CInstance* instance, const CInstanceBBox& oldBox) {
    Record(g_CollisionUpdateCalls, instance);
    g_CollisionUpdateOldBox = oldBox;
}
