#include "Files/Run/Run_Handle_Collision.h"

#include <algorithm>
#include <vector>

#include "Files/Code/Kez.h"
#include "Files/Code/Variable_Access.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Lists.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Event.h"
#include "Files/Room/Room_Main.h"
#include "Files/Sprite/Sprite_Class.h"

bool g_Collision_Compatibility_Mode = false;
bool g_fast_collision_add_all_objects = false;
uint32_t g_CollisionTestFlags =
    INSTANCE_MARKED | INSTANCE_DEACTIVATED | INSTANCE_IN_COLLISION_TREE | INSTANCE_PROVISIONALLY_DEAD;

CollisionTree* g_collision_trees[static_cast<int>(CollisionDomain::MAX) + 1] = {};
CollisionDirtyList s_dirty_list;
CollisionTestList s_test_list;
int g_collisions = 0;
int g_callbacks = 0;

namespace {

// Set on every type at load: the type's instances may enter the trees.
constexpr uint32_t OBJECT_FLAG_TAKES_PART_IN_COLLISIONS = OBJECT_FLAG_DEFAULT;
constexpr uint32_t OBJECT_COLLISION_RELEVANT = OBJECT_FLAG_COLLISION_EVENTS | OBJECT_FLAG_IN_COLLISION;
constexpr uint32_t INSTANCE_EXCLUDED = INSTANCE_MARKED | INSTANCE_DEACTIVATED | INSTANCE_PROVISIONALLY_DEAD;

struct SCollision {
    CInstance* tester;
    CInstance* found;
};

std::vector<SCollision> s_pairs;
int32_t s_generation = 0;

bool CollisionRelevant(const CObjectHox* type) { return (type->m_flags & OBJECT_COLLISION_RELEVANT) != 0; }
bool HasCollisionEvents(const CInstance* instance) {
    return instance->i_object != nullptr && (instance->i_object->m_flags & OBJECT_FLAG_COLLISION_EVENTS) != 0;
}
bool Excluded(const CInstance* instance) { return (instance->i_flags & INSTANCE_EXCLUDED) != 0; }
bool Solid(const CInstance* instance) { return (instance->i_flags & INSTANCE_SOLID) != 0; }

// Front of the list; an instance already listed moves there.
template <CInstanceNode CInstance::*Node>
void PushFront(CInstanceList<Node>& list, CInstance* instance) {
    list.Remove(instance);
    list.Prepend(instance);
}

void NewTrees() {
    for (CollisionTree*& tree : g_collision_trees) {
        delete tree;
        tree = new CollisionTree(COLLISION_TREE_BLOCK);
    }
}

// Removes the entry through the whole tree's cover; false when not found.
bool RemoveByCover(CollisionTree* tree, CInstance* instance) {
    if (tree == nullptr || tree->m_root->m_count == 0) return false;
    const CollisionTree::Rect cover = CollisionTree::NodeCover(tree->m_root);
    return !tree->RemoveRect(&cover, instance, &tree->m_root);
}

// Removes the instance's entry found through the rect, else through the
// whole tree; an instance whose domain changed since it was entered is
// looked for in the other trees, so no tree keeps a stale entry.
void RemoveEntry(CollisionTree* tree, CInstance* instance, const CollisionTree::Rect& rect) {
    if (!tree->RemoveRect(&rect, instance, &tree->m_root) || RemoveByCover(tree, instance)) return;
    for (CollisionTree* other : g_collision_trees)
        if (other != tree && RemoveByCover(other, instance)) return;
}

void InsertEntry(CollisionTree* tree, CInstance* instance) {
    tree->InsertRect({NormalisedRect(instance->i_bbox), nullptr, instance}, &tree->m_root, 0);
    instance->i_flags |= INSTANCE_IN_COLLISION_TREE;
}

// Back to the previous position, with the path position.
void PushBack(CInstance* instance) {
    instance->SetPosition(instance->i_xprevious, instance->i_yprevious);
    if (instance->i_pathdata != nullptr) instance->SetPathPosition(instance->i_pathdata->pathPositionPrevious);
}

// Each one a step further by its speed; both back when they still collide.
void CompatibilityPushBack(CInstance* a, CInstance* b, bool recompute) {
    if (!g_Collision_Compatibility_Mode || !(Solid(a) || Solid(b))) return;
    for (CInstance* instance : {a, b}) {
        instance->Adapt_Path();
        instance->SetPosition(instance->i_x + instance->i_hspeed, instance->i_y + instance->i_vspeed);
    }
    if (!a->Collision_Instance(b, recompute)) return;
    PushBack(a);
    PushBack(b);
}

bool HasEventFor(const CInstance* self, const CInstance* other) {
    return self->i_object != nullptr && self->i_object->GetEventRecursive(EVENT_COLLISION, other->i_objindex) != nullptr;
}

bool collisionResult(CInstance* found, void* context) {
    auto* tester = static_cast<CInstance*>(context);
    ++g_callbacks;
    if (found == tester || found->i_collisionstamp == s_generation) return true;
    if (!HasEventFor(tester, found) && !HasEventFor(found, tester)) return true;
    s_pairs.push_back({tester, found});
    return true;
}

void processCollision(const SCollision& pair) {
    CInstance* a = pair.tester;
    CInstance* b = pair.found;
    if (!a->Collision_Instance(b, false)) return;
    if ((a->i_flags & INSTANCE_DEACTIVATED) != 0 || (b->i_flags & INSTANCE_DEACTIVATED) != 0) return;
    ++g_collisions;
    if (HasCollisionEvents(b)) PushFront(s_test_list, b);
    if (Solid(a) || Solid(b)) {
        PushBack(a);
        PushBack(b);
    }
    Perform_Event(a, b, EVENT_COLLISION, b->i_objindex);
    Perform_Event(b, a, EVENT_COLLISION, a->i_objindex);
    CompatibilityPushBack(a, b, false);
}

bool AnimatedPreciseMask(const CInstance* instance) {
    if ((instance->i_flags & INSTANCE_PRECISE_BBOX) == 0) return false;
    const CSprite* sprite = Sprite_Data(instance->i_maskindex >= 0 ? instance->i_maskindex : instance->i_spriteindex);
    return sprite != nullptr && sprite->numFrames > 1;
}

// Every listed instance searches its tree once; pairs are recorded.
void SearchTestList(CollisionTestList& retest) {
    for (CInstance* instance = s_test_list.m_pFirst; instance != nullptr;) {
        CInstance* next = CollisionTestList::Next(instance);
        s_test_list.Remove(instance);
        if (!Excluded(instance)) {
            CollisionTree* tree = GetCollisionTreeForDomain(GetInstanceCollisionDomain(instance));
            const CollisionTree::Rect rect = NormalisedRect(instance->i_bbox);
            int found = 0;
            {
                CollisionTreeBusy busy(tree);
                tree->Search(tree->m_root, &rect, found, collisionResult, instance);
            }
            if (AnimatedPreciseMask(instance)) retest.Append(instance);
            instance->i_collisionstamp = s_generation;
        }
        instance = next;
    }
}

bool Live(const CInstance* instance) { return !Excluded(instance); }

// Types the rollback layer manages stay out of the trees: their pairs are
// tested one by one.
void ManagedPass() {
    for (const uint64_t key : g_col_pairs) {
        CObjectHox* first = Object_Data(static_cast<int>(key & 0xFFFFFFFFu));
        CObjectHox* second = Object_Data(static_cast<int>(key >> 32));
        if (first == nullptr || second == nullptr) continue;
        if (((first->m_flags | second->m_flags) & OBJECT_FLAG_MANAGED) == 0) continue;
        for (auto* na = first->m_instances.m_pFirst; na != nullptr; na = na->m_pNext) {
            CInstance* a = na->m_pObj;
            if (!Live(a)) continue;
            for (auto* nb = second->m_instances.m_pFirst; nb != nullptr; nb = nb->m_pNext) {
                CInstance* b = nb->m_pObj;
                if (!Live(b) || !Live(a) || !a->Collision_Instance(b, true)) continue;
                if (Solid(a) || Solid(b)) {
                    PushBack(a);
                    PushBack(b);
                }
                Perform_Event(a, b, EVENT_COLLISION, b->i_objindex);
                Perform_Event(b, a, EVENT_COLLISION, a->i_objindex);
                CompatibilityPushBack(a, b, true);
            }
        }
    }
}

// Takes one type's instance into the tree when it can have a box.
void ReenterForRebuild(CInstance* instance) {
    instance->i_flags &= ~INSTANCE_IN_COLLISION_TREE;
    instance->i_flags |= INSTANCE_BBOX_DIRTY;
    CollisionMarkDirty(instance);
    if ((instance->i_flags & g_CollisionTestFlags) != 0 || instance->i_object == nullptr) return;
    if ((instance->i_object->m_flags & OBJECT_FLAG_TAKES_PART_IN_COLLISIONS) == 0) return;
    instance->Compute_BoundingBox(true);
}

}  // namespace

CollisionDomain GetInstanceCollisionDomain(const CInstance* instance) {
    if ((instance->i_flags & INSTANCE_COLLISION_SPACE2) != 0) return CollisionDomain::GUI;
    if ((instance->i_flags & INSTANCE_COLLISION_SPACE1) != 0) return CollisionDomain::VIEW;
    return CollisionDomain::ROOM;
}

CollisionTree* GetCollisionTreeForDomain(CollisionDomain domain) {
    RTREE_ASSERT((int)(domain) >= 0);
    RTREE_ASSERT((int)(domain) <= (int)(CollisionDomain::MAX));
    CollisionTree*& tree = g_collision_trees[static_cast<int>(domain)];
    if (tree == nullptr) tree = new CollisionTree(COLLISION_TREE_BLOCK);
    return tree;
}

CollisionDomain GetCollisionDomainForContext(ZubObjectBase* object) {
    if (object != nullptr && object->m_kind == OBJECT_KIND_CINSTANCE)
        return GetInstanceCollisionDomain(static_cast<CInstance*>(object));
    if (CInstance* self = kez::CurrentSelf(); self != nullptr && self->m_kind == OBJECT_KIND_CINSTANCE)
        return GetInstanceCollisionDomain(self);
    return CollisionDomain::ROOM;
}

bool OnCollisionDomain(ZubObjectBase* object, CollisionDomain domain) {
    return domain == CollisionDomain::ANY || GetCollisionDomainForContext(object) == domain;
}

CollisionTree::Rect NormalisedRect(const CInstanceBBox& box) {
    return {std::min(box.left, box.right), std::min(box.top, box.bottom), std::max(box.left, box.right),
            std::max(box.top, box.bottom)};
}

void CollisionMarkDirty(CInstance* instance) {
    const CObjectHox* type = instance->i_object;
    if (type == nullptr || (!CollisionRelevant(type) && !Solid(instance))) return;
    PushFront(s_dirty_list, instance);
    if ((type->m_flags & OBJECT_FLAG_COLLISION_EVENTS) != 0) PushFront(s_test_list, instance);
}

void CollisionMarkTest(CInstance* instance) {
    if (HasCollisionEvents(instance)) PushFront(s_test_list, instance);
}

void CollisionInsert(CInstance* instance) {
    instance->Compute_BoundingBox(true);
    CollisionMarkTest(instance);
}

void CollisionUpdate(CInstance* instance, const CInstanceBBox& oldBox) {
    const CObjectHox* type = instance->i_object;
    if (type == nullptr) return;
    const bool inTree = (instance->i_flags & INSTANCE_IN_COLLISION_TREE) != 0;
    if (!inTree && Excluded(instance)) return;
    CollisionTree* tree = GetCollisionTreeForDomain(GetInstanceCollisionDomain(instance));
    if (tree->m_busy != 0) return;
    if ((type->m_flags & OBJECT_FLAG_TAKES_PART_IN_COLLISIONS) == 0) return;
    if (!g_fast_collision_add_all_objects && !CollisionRelevant(type) && !Solid(instance)) return;
    if (g_enableManagedObjects && (instance->i_flags & INSTANCE_MANAGED) != 0) return;
    if (inTree) RemoveEntry(tree, instance, NormalisedRect(oldBox));
    InsertEntry(tree, instance);
}

void CollisionRemove(CInstance* instance) {
    CollisionTree* tree = GetCollisionTreeForDomain(GetInstanceCollisionDomain(instance));
    if ((instance->i_flags & INSTANCE_IN_COLLISION_TREE) != 0) {
        RemoveEntry(tree, instance, NormalisedRect(instance->i_bbox));
        instance->i_flags &= ~INSTANCE_IN_COLLISION_TREE;
    }
    s_dirty_list.Remove(instance);
    s_test_list.Remove(instance);
}

bool CollisionIsRemoved(CInstance*) { return false; }

void CollisionAddToTree(CInstance* instance) {
    InsertEntry(GetCollisionTreeForDomain(GetInstanceCollisionDomain(instance)), instance);
}

void UpdateTree() {
    while (CInstance* instance = s_dirty_list.m_pFirst) {
        s_dirty_list.Remove(instance);
        if (!Excluded(instance)) instance->Compute_BoundingBox(true);
    }
}

void RebuildTree(bool resetObjectFlags) {
    NewTrees();
    if (Run_Room == nullptr) return;
    if (resetObjectFlags)
        for (int index = 0; index < g_ObjectNumber; ++index)
            if (CObjectHox* type = Object_Data(index)) type->m_flags &= ~OBJECT_FLAG_IN_COLLISION;
    for (CInstance* instance = Run_Room->m_Active.m_pFirst; instance != nullptr;) {
        CInstance* next = instance->i_roomnext;
        ReenterForRebuild(instance);
        instance = next;
    }
    for (CInstance* instance = Run_Room->m_Deactive.m_pFirst; instance != nullptr; instance = instance->i_roomnext)
        instance->i_flags &= ~INSTANCE_IN_COLLISION_TREE;
}

void CleanCollisions() {
    NewTrees();
    s_dirty_list.Clear();
    s_test_list.Clear();
}

void DeleteCollisionTrees() {
    for (CollisionTree*& tree : g_collision_trees) {
        delete tree;
        tree = nullptr;
    }
}

void Runner_StartRollbackMultiplayerGame() {
    g_CollisionTestFlags |= INSTANCE_MANAGED;
    RebuildTree(true);
}

void Runner_EndRollbackMultiplayerGame() {
    g_CollisionTestFlags &= ~INSTANCE_MANAGED;
    RebuildTree(true);
}

void HandleCollision() {
    s_pairs.clear();
    CollisionTestList retest;
    UpdateTree();
    SearchTestList(retest);
    ++s_generation;
    g_callbacks = 0;
    g_collisions = 0;
    s_test_list.Clear();
    while (CInstance* instance = retest.m_pFirst) {
        retest.Remove(instance);
        s_test_list.Append(instance);
    }
    for (const SCollision& pair : s_pairs) processCollision(pair);
    if (g_enableManagedObjects) ManagedPass();
}
