// The per-domain collision trees, the dirty and test lists that keep them
// current, and the collision stage of the step.
#pragma once

#include <cstdint>

#include "Files/Instance/Instance_Class.h"
#include "Files/Run/RTree.h"

// Integer pixel boxes with inclusive right and bottom edges.
extern bool g_Collision_Compatibility_Mode;
// Keeps every instance with a shape in the tree.
extern bool g_fast_collision_add_all_objects;
// Instance flags that keep an instance out of the trees.
extern uint32_t g_CollisionTestFlags;

// The room, UI layers drawn with the view's camera, UI layers in GUI space;
// ANY only in OnCollisionDomain.
enum class CollisionDomain : int { ROOM = 0, VIEW = 1, GUI = 2, MAX = 2, ANY = 3 };

using CollisionTree = RTree<CInstance*, float, float, 6, 2>;
constexpr int COLLISION_TREE_BLOCK = 1024;

extern CollisionTree* g_collision_trees[static_cast<int>(CollisionDomain::MAX) + 1];
// Instances whose box must be re-entered, and those that look for
// collision events in the next stage.
using CollisionDirtyList = CInstanceList<&CInstance::i_dirtynode>;
using CollisionTestList = CInstanceList<&CInstance::i_testnode>;
extern CollisionDirtyList s_dirty_list;
extern CollisionTestList s_test_list;

// Pairs processed by the last stage (statistics).
extern int g_collisions;
extern int g_callbacks;

CollisionDomain GetInstanceCollisionDomain(const CInstance* instance);
// The domain's tree, made on first use.
CollisionTree* GetCollisionTreeForDomain(CollisionDomain domain);
// The object's domain when it is an instance, else the running code's self's,
// else the room.
CollisionDomain GetCollisionDomainForContext(ZubObjectBase* object);
bool OnCollisionDomain(ZubObjectBase* object, CollisionDomain domain);
// The rect of a box with min and max in order.
CollisionTree::Rect NormalisedRect(const CInstanceBBox& box);

// The instance's box must be re-entered before the next collision work.
void CollisionMarkDirty(CInstance* instance);
// The instance looks for collision events in the next stage.
void CollisionMarkTest(CInstance* instance);
// A new instance: its box, and the test list when it has collision events.
void CollisionInsert(CInstance* instance);
// Moves the instance's entry from the old box to its current one.
void CollisionUpdate(CInstance* instance, const CInstanceBBox& oldBox);
// Takes the instance out of the tree and its lists.
void CollisionRemove(CInstance* instance);
bool CollisionIsRemoved(CInstance* instance);
// Re-enters every instance of the dirty list.
void UpdateTree();
// New trees filled from the current room.
void RebuildTree(bool resetObjectFlags);
// New empty trees and lists (room and game end).
void CleanCollisions();
// Drops the trees; the next use makes them anew.
void DeleteCollisionTrees();
// Enters an instance's normalised box in its tree (queries adding a type).
void CollisionAddToTree(CInstance* instance);
void Runner_StartRollbackMultiplayerGame();
void Runner_EndRollbackMultiplayerGame();

// The collision stage: events for overlapping pairs, solids pushed back.
void HandleCollision();

// Sets a tree's busy byte for the scope: its entries must not move.
class CollisionTreeBusy {
public:
    explicit CollisionTreeBusy(CollisionTree* tree) : m_tree(tree) { m_tree->m_busy = 1; }
    ~CollisionTreeBusy() { m_tree->m_busy = 0; }
    CollisionTreeBusy(const CollisionTreeBusy&) = delete;
    CollisionTreeBusy& operator=(const CollisionTreeBusy&) = delete;

private:
    CollisionTree* m_tree;
};
