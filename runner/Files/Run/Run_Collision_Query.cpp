#include "Files/Run/Run_Collision_Query.h"

#include <algorithm>
#include <limits>

#include "Files/Code/Code_Error.h"
#include "Files/Code/Variable_Access.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Main.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Files/Support/DS_List.h"

namespace {

constexpr uint32_t EXCLUDED = INSTANCE_MARKED | INSTANCE_DEACTIVATED | INSTANCE_PROVISIONALLY_DEAD;
constexpr uint32_t RELEVANT = OBJECT_FLAG_COLLISION_EVENTS | OBJECT_FLAG_IN_COLLISION;

bool Excluded(const CInstance* instance) { return (instance->i_flags & EXCLUDED) != 0; }

CInstance* AsInstance(ZubObjectBase* object) {
    return object != nullptr && object->m_kind == OBJECT_KIND_CINSTANCE ? static_cast<CInstance*>(object) : nullptr;
}

// Self for place, meeting, empty and free; reported when not an instance.
CInstance* PlaceSelf(ZubObjectBase* self) {
    CInstance* instance = AsInstance(self);
    if (instance == nullptr) ZubError("current self is not an instance");
    return instance;
}

bool MatchesTarget(const CInstance* instance, int target) {
    if (target == TARGET_ALL) return true;
    if (target >= TARGET_FIRST_ID) return instance->i_id == target;
    if (target < 0) return false;
    return instance->i_objindex == target ||
           (instance->i_object != nullptr && instance->i_object->IsDecendentOf(target));
}

void AddToList(CDS_List* list, CInstance* instance) {
    RValue value{};
    value.ptr = instance;
    value.kind = VALUE_PTR;
    list->Add(&value);
}

bool HasCollisionSprite(const CInstance* instance) {
    return Sprite_Exists(instance->i_maskindex >= 0 ? instance->i_maskindex : instance->i_spriteindex);
}

void EnterTree(CInstance* instance) {
    if ((instance->i_flags & INSTANCE_BBOX_DIRTY) != 0) instance->Compute_BoundingBox(false);
    CollisionAddToTree(instance);
}

void AddAllObjectsToTrees() {
    g_fast_collision_add_all_objects = true;
    for (int index = 0; index < g_ObjectNumber; ++index) {
        CObjectHox* type = Object_Data(index);
        if (type == nullptr || (type->m_flags & RELEVANT) != 0) continue;
        type->m_flags |= OBJECT_FLAG_IN_COLLISION;
        for (auto* node = type->m_instances.m_pFirst; node != nullptr; node = node->m_pNext)
            if ((node->m_pObj->i_flags & g_CollisionTestFlags) == 0 && HasCollisionSprite(node->m_pObj))
                EnterTree(node->m_pObj);
    }
}

// Calls visit for each candidate of the target in list order until it
// answers false.
template <class Visit>
void ForEachCandidate(int target, Visit visit) {
    if (Run_Room == nullptr) return;
    if (target == TARGET_ALL) {
        for (CInstance* instance = Run_Room->m_Active.m_pFirst; instance != nullptr;) {
            CInstance* next = instance->i_roomnext;
            if (!visit(instance)) return;
            instance = next;
        }
    } else if (target >= TARGET_FIRST_ID) {
        if (CInstance* instance = CInstance::Find(target)) visit(instance);
    } else if (CObjectHox* type = target >= 0 ? Object_Data(target) : nullptr) {
        for (auto* node = type->m_instancesRecursive.m_pFirst; node != nullptr;) {
            auto* next = node->m_pNext;
            if (!visit(node->m_pObj)) return;
            node = next;
        }
    }
}

// Scans the candidates; answers the first that passes, or appends them all.
template <class Test>
CInstance* Scan(int target, CDS_List* list, Test test) {
    CInstance* first = nullptr;
    ForEachCandidate(target, [&](CInstance* instance) {
        if (Excluded(instance) || !test(instance)) return true;
        if (list == nullptr) {
            first = instance;
            return false;
        }
        if (first == nullptr) first = instance;
        AddToList(list, instance);
        return true;
    });
    return first;
}

// A tree query in progress: the target, the list, the first match and the
// shape test of the command.
struct TreeQuery {
    int target;
    CDS_List* list;
    CInstance* found;
    bool (*test)(const TreeQuery& query, CInstance* candidate);
    CInstance* self;
    bool notme;
    bool precise;
    float x1, y1, x2, y2;
};

bool TreeCallback(CInstance* candidate, void* context) {
    auto& query = *static_cast<TreeQuery*>(context);
    if (Excluded(candidate) || candidate->m_kind != OBJECT_KIND_CINSTANCE) return true;
    if (!MatchesTarget(candidate, query.target) || !query.test(query, candidate)) return true;
    if (query.found == nullptr) query.found = candidate;
    if (query.list == nullptr) return false;
    AddToList(query.list, candidate);
    return true;
}

template <class Walk>
CInstance* SearchTree(CollisionDomain domain, TreeQuery& query, Walk walk) {
    CollisionTree* tree = GetCollisionTreeForDomain(domain);
    int count = 0;
    CollisionTreeBusy busy(tree);
    walk(tree, count);
    return query.found;
}

CInstance* SearchRect(CollisionDomain domain, TreeQuery& query, const CollisionTree::Rect& rect) {
    return SearchTree(domain, query, [&](CollisionTree* tree, int& count) {
        tree->Search(tree->m_root, &rect, count, TreeCallback, &query);
    });
}

bool NotSelf(const TreeQuery& query, const CInstance* candidate) { return !(query.notme && candidate == query.self); }

bool RectTest(const TreeQuery& q, CInstance* c) {
    return NotSelf(q, c) && c->Collision_Rectangle(q.x1, q.y1, q.x2, q.y2, q.precise);
}
bool LineTest(const TreeQuery& q, CInstance* c) {
    return NotSelf(q, c) && c->Collision_Line(q.x1, q.y1, q.x2, q.y2, q.precise);
}
bool PlaceTest(const TreeQuery& q, CInstance* c) { return c != q.self && c->Collision_Instance(q.self, false); }
bool EmptyTest(const TreeQuery& q, CInstance* c) {
    return c->i_id != q.self->i_id && c->Collision_Instance(q.self, false);
}
bool FreeTest(const TreeQuery& q, CInstance* c) {
    return c != q.self && (c->i_flags & INSTANCE_SOLID) != 0 && c->Collision_Instance(q.self, false);
}

bool SameDomain(const CInstance* instance, CollisionDomain domain) {
    return GetInstanceCollisionDomain(instance) == domain;
}

// Self at (x, y) for the scope, then back where it was.
class MovedSelf {
public:
    MovedSelf(CInstance* self, float x, float y) : m_self(self), m_x(self->i_x), m_y(self->i_y) {
        self->SetPosition(x, y);
    }
    ~MovedSelf() { m_self->SetPosition(m_x, m_y); }
    MovedSelf(const MovedSelf&) = delete;
    MovedSelf& operator=(const MovedSelf&) = delete;

private:
    CInstance* m_self;
    float m_x, m_y;
};

CInstance* ScanPlace(CInstance* self, int target, CDS_List* list, float x, float y) {
    MovedSelf moved(self, x, y);
    const CollisionDomain domain = GetInstanceCollisionDomain(self);
    return Scan(target, list, [&](CInstance* c) { return SameDomain(c, domain) && c->Collision_Instance(self, true); });
}

// The tree search of place, empty and free with self moved to (x, y).
CInstance* SearchAtPlace(CInstance* self, TreeQuery& query, float x, float y, bool moveEntry) {
    UpdateTree();
    const CInstanceBBox savedBox = self->i_bbox;
    CInstance* found;
    {
        MovedSelf moved(self, x, y);
        self->Maybe_Compute_BoundingBox(moveEntry);
        found = SearchRect(GetInstanceCollisionDomain(self), query, NormalisedRect(self->i_bbox));
    }
    if (!moveEntry) self->i_bbox = savedBox;
    return found;
}

}  // namespace

int ShouldUseFastCollision(int target, CObjectHox** object) {
    if (g_enableManagedObjects && target >= 0 && target < TARGET_FIRST_ID) {
        const CObjectHox* type = Object_Data(target);
        if (type != nullptr && (type->m_flags & OBJECT_FLAG_MANAGED) != 0) return 2;
    }
    if (target >= TARGET_FIRST_ID) return 2;
    if (target == TARGET_ALL) {
        if (!g_fast_collision_add_all_objects) AddAllObjectsToTrees();
        return 1;
    }
    CObjectHox* type = target >= 0 ? Object_Data(target) : nullptr;
    if (object != nullptr) *object = type;
    if (type == nullptr || type->m_instancesRecursive.m_Count == 0) return -1;
    const int count = type->m_instancesRecursive.m_Count;
    if (count < GetCollisionTreeForDomain(CollisionDomain::ROOM)->m_root->m_level ||
        count < GetCollisionTreeForDomain(CollisionDomain::VIEW)->m_root->m_level)
        return 2;
    if ((type->m_flags & RELEVANT) != 0 || g_fast_collision_add_all_objects) return 1;
    type->SetInCollisionRecursive();
    for (auto* node = type->m_instancesRecursive.m_pFirst; node != nullptr; node = node->m_pNext)
        if ((node->m_pObj->i_flags & g_CollisionTestFlags) == 0) EnterTree(node->m_pObj);
    return 1;
}

CInstance* Command_CollisionPoint(ZubObjectBase* self, float x, float y, int target, bool precise, bool notme,
                                  CDS_List* list) {
    if (notme && target >= TARGET_FIRST_ID && AsInstance(self) != nullptr && AsInstance(self)->i_id == target)
        return nullptr;
    return Scan(target, list, [&](CInstance* c) { return !(notme && c == self) && c->Collision_Point(x, y, precise); });
}

CInstance* Command_CollisionRectangle(ZubObjectBase* self, float x1, float y1, float x2, float y2,
                                      CollisionDomain domain, int target, bool precise, bool notme, CDS_List* list) {
    if (Run_Room == nullptr) return nullptr;
    CInstance* selfInstance = AsInstance(self);
    if (notme && selfInstance != nullptr && target == selfInstance->i_id) return nullptr;
    const int path = ShouldUseFastCollision(target, nullptr);
    if (path == -1) return nullptr;
    if (path == 2)
        return Scan(target, list, [&](CInstance* c) {
            return SameDomain(c, domain) && !(notme && c == self) && c->Collision_Rectangle(x1, y1, x2, y2, precise);
        });
    UpdateTree();
    TreeQuery query{target, list, nullptr, RectTest, selfInstance, notme, precise, x1, y1, x2, y2};
    return SearchRect(domain, query, {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)});
}

CInstance* Command_CollisionEllipse(ZubObjectBase* self, float x1, float y1, float x2, float y2, int target,
                                    bool precise, bool notme, CDS_List* list) {
    if (notme && target >= TARGET_FIRST_ID && AsInstance(self) != nullptr && AsInstance(self)->i_id == target)
        return nullptr;
    return Scan(target, list,
                [&](CInstance* c) { return !(notme && c == self) && c->Collision_Ellipse(x1, y1, x2, y2, precise); });
}

CInstance* Command_CollisionLine(ZubObjectBase* self, float x1, float y1, float x2, float y2, CollisionDomain domain,
                                 int target, bool precise, bool notme, CDS_List* list) {
    if (Run_Room == nullptr) return nullptr;
    CInstance* selfInstance = AsInstance(self);
    if (notme && selfInstance != nullptr && target == selfInstance->i_id) return nullptr;
    const int path = ShouldUseFastCollision(target, nullptr);
    if (path == -1) return nullptr;
    if (path == 2)
        return Scan(target, list, [&](CInstance* c) {
            return SameDomain(c, domain) && !(notme && c == self) && c->Collision_Line(x1, y1, x2, y2, precise);
        });
    UpdateTree();
    TreeQuery query{target, list, nullptr, LineTest, selfInstance, notme, precise, x1, y1, x2, y2};
    const CollisionTree::Line line =
        x2 > x1 ? CollisionTree::Line{x1, y1, x2 - x1, y2 - y1} : CollisionTree::Line{x2, y2, x1 - x2, y1 - y2};
    return SearchTree(domain, query, [&](CollisionTree* tree, int& count) {
        tree->SearchLine(tree->m_root, &line, count, TreeCallback, &query);
    });
}

CInstance* Command_InstancePosition(float x, float y, CollisionDomain domain, int target, CDS_List* list) {
    return Scan(target, list, [&](CInstance* c) { return SameDomain(c, domain) && c->Collision_Point(x, y, true); });
}

bool Command_ObjectAt(float x, float y, CollisionDomain domain, int target) {
    return Command_InstancePosition(x, y, domain, target, nullptr) != nullptr;
}

CInstance* Command_InstancePlace(ZubObjectBase* self, int target, CDS_List* list, float x, float y) {
    if (Run_Room == nullptr) return nullptr;
    CInstance* instance = PlaceSelf(self);
    if (instance == nullptr) return nullptr;
    const int path = ShouldUseFastCollision(target, nullptr);
    if (path == -1) return nullptr;
    if (path == 2) return ScanPlace(instance, target, list, x, y);
    instance->Maybe_Compute_BoundingBox(true);
    TreeQuery query{target, list, nullptr, PlaceTest, instance, false, false, 0, 0, 0, 0};
    return SearchAtPlace(instance, query, x, y, false);
}

bool Command_IsMeeting(ZubObjectBase* self, int target, float x, float y) {
    return Command_InstancePlace(self, target, nullptr, x, y) != nullptr;
}

bool Command_IsEmpty(ZubObjectBase* self, int target, float x, float y) {
    if (Run_Room == nullptr) return true;
    CInstance* instance = PlaceSelf(self);
    if (instance == nullptr) return true;
    const int path = ShouldUseFastCollision(target, nullptr);
    if (path == -1) return true;
    if (path == 2) return ScanPlace(instance, target, nullptr, x, y) == nullptr;
    TreeQuery query{target, nullptr, nullptr, EmptyTest, instance, false, false, 0, 0, 0, 0};
    return SearchAtPlace(instance, query, x, y, true) == nullptr;
}

bool Command_IsFree(ZubObjectBase* self, float x, float y) {
    if (Run_Room == nullptr) return true;
    CInstance* instance = PlaceSelf(self);
    if (instance == nullptr) return true;
    if (g_enableManagedObjects) {
        MovedSelf moved(instance, x, y);
        const CollisionDomain domain = GetInstanceCollisionDomain(instance);
        return Scan(TARGET_ALL, nullptr, [&](CInstance* c) {
                   return (c->i_flags & INSTANCE_SOLID) != 0 && SameDomain(c, domain) &&
                          c->Collision_Instance(instance, true);
               }) == nullptr;
    }
    TreeQuery query{TARGET_ALL, nullptr, nullptr, FreeTest, instance, false, false, 0, 0, 0, 0};
    return SearchAtPlace(instance, query, x, y, true) == nullptr;
}

namespace {

template <class Better>
CInstance* Extreme(int target, float x, float y, float start, Better better) {
    if (target >= TARGET_FIRST_ID || (target != TARGET_ALL && Object_Data(target) == nullptr)) return nullptr;
    CInstance* best = nullptr;
    float bestDistance = start;
    ForEachCandidate(target, [&](CInstance* c) {
        if (Excluded(c)) return true;
        const float dx = c->i_x - x, dy = c->i_y - y;
        const float distance = dx * dx + dy * dy;
        if (better(distance, bestDistance)) {
            best = c;
            bestDistance = distance;
        }
        return true;
    });
    return best;
}

// Activated in this step but still on the deactivated list.
constexpr uint32_t INSTANCE_PENDING_ACTIVATION = INSTANCE_IN_DEACTIVATED_LIST;

bool OfType(const CInstance* instance, int target) {
    return instance->i_objindex == target ||
           (instance->i_object != nullptr && instance->i_object->IsDecendentOf(target));
}

}  // namespace

CInstance* Command_InstanceNearest(int target, float x, float y) {
    return Extreme(target, x, y, std::numeric_limits<float>::max(), [](float d, float best) { return d < best; });
}

CInstance* Command_InstanceFurthest(int target, float x, float y) {
    return Extreme(target, x, y, -1.0f, [](float d, float best) { return d > best; });
}

int Command_InstanceNumber(int target) {
    if (Run_Room == nullptr) return 0;
    int count = 0;
    if (target == TARGET_ALL || target >= TARGET_FIRST_ID) {
        ForEachCandidate(target, [&](CInstance* c) {
            count += Excluded(c) ? 0 : 1;
            return true;
        });
        return count;
    }
    if (target < 0 || Object_Data(target) == nullptr) return 0;
    ForEachCandidate(target, [&](CInstance* c) {
        count += !Excluded(c) && (c->i_flags & INSTANCE_OBJECT_CHANGED) == 0 ? 1 : 0;
        return true;
    });
    for (int i = 0; i < g_InstanceChangeArray.count; ++i) {
        const CInstance* c = g_InstanceChangeArray.items[i];
        count += !Excluded(c) && OfType(c, target) ? 1 : 0;
    }
    for (const CInstance* c : g_InstanceActivateDeactive)
        count += (c->i_flags & INSTANCE_PENDING_ACTIVATION) != 0 && !Excluded(c) && OfType(c, target) ? 1 : 0;
    return count;
}
