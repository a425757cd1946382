// Collision-tree hooks and collision options. The tree itself is not built
// yet: the hooks count their calls and remember their last arguments.
#pragma once

#include "Files/Instance/Instance_Class.h"

// Integer pixel boxes with inclusive right and bottom edges.
extern bool g_Collision_Compatibility_Mode;
// Keeps every instance with a shape in the tree.
extern bool g_fast_collision_add_all_objects;

// Calls of one hook: how many, and the instance of the last one.
struct SCollisionHookCalls {
    int count = 0;
    CInstance* last = nullptr;
};
extern SCollisionHookCalls g_CollisionMarkDirtyCalls;
extern SCollisionHookCalls g_CollisionRemoveCalls;
extern SCollisionHookCalls g_CollisionUpdateCalls;
// The old box of the last CollisionUpdate.
extern CInstanceBBox g_CollisionUpdateOldBox;
// Forgets every recorded call.
void ResetCollisionHookCalls();

// The instance's box must be re-entered before the next collision work.
void CollisionMarkDirty(CInstance* instance);
// Takes the instance out of the tree and its lists.
void CollisionRemove(CInstance* instance);
// Moves the instance's entry from the old box to its current one.
void CollisionUpdate(CInstance* instance, const CInstanceBBox& oldBox);
