// Instances: identity, binding to object types, object changes, activation,
// copies, alarms and release by the collector.
#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <random>

#include "Files/Code/VM_GC.h"
#include "InstanceFixture.h"
#include "Platform/MemoryManager.h"

namespace {

class Instance : public InstanceFixture {};

TEST_F(Instance, IdMapFindsOnlyTheCurrentId) {
    CInstance* a = Create(nullptr, 100001);
    EXPECT_EQ(CInstance::Find(-5), nullptr);
    EXPECT_EQ(CInstance::Find(100001), a);
    EXPECT_EQ(CInstance::Find(100002), nullptr);

    a->SetID(100513, true);  // same bucket as 100001
    EXPECT_EQ(CInstance::Find(100001), nullptr);
    EXPECT_EQ(CInstance::Find(100513), a);
    EXPECT_EQ(a->i_id, 100513);

    a->SetID(100777, false);
    EXPECT_EQ(a->i_id, 100777);
    EXPECT_EQ(CInstance::Find(100513), a) << "only the id changes without the map";
}

TEST_F(Instance, DestroyedInstanceLeavesTheIdMap) {
    CInstance* a = Create(nullptr, 100001);
    CInstance* b = Create(nullptr, 100513);
    Forget(a);
    delete a;
    EXPECT_EQ(CInstance::Find(100001), nullptr);
    EXPECT_EQ(CInstance::Find(100513), b);
}

// Sequential, strided and repeated ids through growth of the map and removals
// in shuffled order: Find always gives the oldest live instance with the id.
TEST_F(Instance, IdMapAgreesWithAReferenceThroughGrowthAndRemovals) {
    std::vector<int> ids;
    for (int i = 0; i < 1500; ++i) ids.push_back(100000 + i);
    for (int i = 0; i < 600; ++i) ids.push_back(200000 + i * 512);
    for (int i = 0; i < 300; ++i) ids.push_back(i << 16);
    for (int i = 0; i < 400; ++i) ids.push_back(100000 + i * 3);  // second and third holders of an id
    std::map<int, std::deque<CInstance*>> reference;
    std::vector<CInstance*> made;
    for (int id : ids) {
        made.push_back(Create(nullptr, id));
        reference[id].push_back(made.back());
    }
    const auto agrees = [&] {
        for (const auto& [id, holders] : reference)
            if (CInstance::Find(id) != (holders.empty() ? nullptr : holders.front())) return false;
        return CInstance::Find(100000 + 1500) == nullptr && CInstance::Find(7) == nullptr;
    };
    EXPECT_TRUE(agrees());
    std::shuffle(made.begin(), made.end(), std::mt19937(3));
    for (size_t i = 0; i < made.size(); ++i) {
        CInstance* gone = made[i];
        std::erase(reference[gone->i_id], gone);
        Forget(gone);
        delete gone;
        if (i % 97 == 0) {
            ASSERT_TRUE(agrees()) << "after " << i + 1 << " removals";
        }
    }
    EXPECT_TRUE(agrees());
}

TEST_F(Instance, AlarmsOutsideZeroToElevenAreOff) {
    CInstance* a = Create(nullptr, 100001);
    for (int index : {-1, 12, 100}) {
        a->SetTimer(index, 5);
        EXPECT_EQ(a->GetTimer(index), -1) << index;
    }
    for (int index = 0; index < ALARM_COUNT; ++index) {
        EXPECT_EQ(a->GetTimer(index), -1);
        a->SetTimer(index, index * 10);
        EXPECT_EQ(a->GetTimer(index), index * 10);
    }
}

TEST_F(Instance, ConstructionTakesTheTypeSettings) {
    CObjectHox* type = NewType("obj_wall");
    type->m_flags = OBJECT_FLAG_SOLID | OBJECT_FLAG_PERSISTENT | OBJECT_FLAG_MANAGED;
    type->m_maskIndex = 4;
    type->m_depth = -20;
    CInstance* a = Create(type, 100001, 12.5f, -3.0f);

    EXPECT_EQ(a->i_object, type);
    EXPECT_EQ(a->i_objindex, type->m_index);
    EXPECT_EQ(a->i_maskindex, 4);
    EXPECT_EQ(a->i_depth, -20.0f);
    EXPECT_EQ(a->i_flags & ~INSTANCE_CREATED,
              INSTANCE_DRAWN_BY_SEQUENCE | INSTANCE_SOLID | INSTANCE_PERSISTENT | INSTANCE_MANAGED |
                  INSTANCE_BBOX_DIRTY);
    EXPECT_TRUE(s_dirty_list.Contains(a)) << "a solid instance waits for the tree";
    for (float value : {a->i_x, a->i_xstart, a->i_xprevious}) EXPECT_EQ(value, 12.5f);
    for (float value : {a->i_y, a->i_ystart, a->i_yprevious}) EXPECT_EQ(value, -3.0f);
    EXPECT_EQ(a->i_gravitydir, 270.0f);
    EXPECT_EQ(a->i_imageblend, 0xFFFFFFu);
    EXPECT_EQ(a->i_layer, -1);
    EXPECT_EQ(a->i_rollbackmode, 2);
    EXPECT_EQ(a->i_destroyframe, -1);
    EXPECT_EQ(a->i_withnode.m_pNext, a) << "unlinked nodes point at their instance";
    EXPECT_EQ(a->i_withnode.m_pList, nullptr);
    EXPECT_EQ(a->m_kind, OBJECT_KIND_CINSTANCE);
    EXPECT_STREQ(a->m_pProto->m_pClassName, "[[Instance]]");
    EXPECT_EQ(g_slotObjects.get(a->m_slot), a);
    EXPECT_EQ(Listed(type->m_instances), std::vector<CInstance*>{a});
}

TEST_F(Instance, CreationStampsIncrease) {
    CInstance* a = Create(nullptr, 100001);
    CInstance* b = Create(nullptr, 100002);
    EXPECT_LT(a->i_createcounter, b->i_createcounter);
}

TEST_F(Instance, IndexWithoutTypeLeavesNoType) {
    CInstance* none = Create(nullptr, 100001);
    EXPECT_EQ(none->i_object, nullptr);
    EXPECT_EQ(none->i_objindex, 0) << "-1 is stored as 0";
    CInstance* missing = CInstance::Alloc(0, 0, 100002, 4242, true);
    m_instances.push_back(missing);
    EXPECT_EQ(missing->i_object, nullptr);
    EXPECT_EQ(missing->i_objindex, 4242);
}

TEST_F(Instance, NonSolidTypeOutsideCollisionsLeavesTheTree) {
    CObjectHox* ghost = NewType("obj_ghost");
    CObjectHox* target = NewType("obj_target");
    target->m_flags |= OBJECT_FLAG_IN_COLLISION;
    struct Case {
        CObjectHox* type;
        bool addAll;
        bool staysInTree;
    };
    const Case cases[] = {{ghost, false, false}, {target, false, true}, {ghost, true, true}};
    int id = 100001;
    for (const Case& c : cases) {
        CInstance* a = Create(c.type, id++);
        CollisionAddToTree(a);
        g_fast_collision_add_all_objects = c.addAll;
        a->SetObjectIndex(c.type->m_index, false);
        EXPECT_EQ((a->i_flags & INSTANCE_IN_COLLISION_TREE) != 0, c.staysInTree) << c.type->m_pName << c.addAll;
        g_fast_collision_add_all_objects = false;
    }
}

TEST_F(Instance, TwoObjectChangesInAStepKeepTheFirstType) {
    CObjectHox* first = NewType("obj_egg");
    CObjectHox* second = NewType("obj_chick");
    CObjectHox* third = NewType("obj_hen");
    third->m_depth = 7;
    CInstance* a = Create(first, 100001);

    a->ChangeObjectIndex(second->m_index);
    a->ChangeObjectIndex(third->m_index);
    EXPECT_EQ(a->i_prevobject, first);
    EXPECT_EQ(a->i_object, third);
    EXPECT_EQ(a->i_objindex, third->m_index);
    EXPECT_EQ(a->i_depth, 0.0f) << "an object change keeps the depth";
    EXPECT_NE(a->i_flags & INSTANCE_OBJECT_CHANGED, 0u);
    ASSERT_EQ(g_InstanceChangeArray.count, 1);
    EXPECT_EQ(g_InstanceChangeArray.items[0], a);
    EXPECT_EQ(Listed(first->m_instances), std::vector<CInstance*>{a}) << "until the relink";

    a->RelinkObjectTypes();
    EXPECT_EQ(a->i_prevobject, nullptr);
    EXPECT_TRUE(Listed(first->m_instances).empty());
    EXPECT_TRUE(Listed(second->m_instances).empty());
    EXPECT_EQ(Listed(third->m_instances), std::vector<CInstance*>{a});
    a->RelinkObjectTypes();
    EXPECT_EQ(third->m_instances.m_Count, 1) << "a second relink adds nothing";
}

TEST_F(Instance, ChangeToAMissingTypeLeavesNoType) {
    CObjectHox* type = NewType("obj_egg");
    CInstance* a = Create(type, 100001);
    a->ChangeObjectIndex(999);
    EXPECT_EQ(a->i_object, nullptr);
    EXPECT_EQ(a->i_objindex, 999);
    a->RelinkObjectTypes();
    EXPECT_TRUE(Listed(type->m_instances).empty());
}

TEST_F(Instance, ChangeArrayGrowsPastItsFirstCapacity) {
    CObjectHox* from = NewType("obj_from");
    CObjectHox* to = NewType("obj_to");
    std::vector<CInstance*> changed;
    for (int i = 0; i < 40; ++i) changed.push_back(Create(from, 100001 + i));
    for (CInstance* instance : changed) instance->ChangeObjectIndex(to->m_index);
    ASSERT_EQ(g_InstanceChangeArray.count, 40);
    EXPECT_GE(g_InstanceChangeArray.capacity, 64);
    EXPECT_EQ(g_InstanceChangeArray.items[39], changed[39]);
}

TEST_F(Instance, DestroyingAChangedInstanceLeavesEveryList) {
    CObjectHox* from = NewType("obj_from");
    CObjectHox* to = NewType("obj_to");
    CInstance* a = Create(from, 100001);
    a->ChangeObjectIndex(to->m_index);
    a->Deactivate();
    Forget(a);
    delete a;
    EXPECT_TRUE(Listed(from->m_instancesRecursive).empty());
    EXPECT_EQ(g_InstanceChangeArray.count, 0);
    EXPECT_TRUE(g_InstanceActivateDeactive.empty());
}

TEST_F(Instance, DisconnectLeavesTheTypeLists) {
    CObjectHox* parent = NewType("obj_enemy");
    CObjectHox* child = NewType("obj_bat", parent->m_index);
    CInstance* a = Create(child, 100001);
    EXPECT_EQ(Listed(parent->m_instancesRecursive), std::vector<CInstance*>{a});
    CollisionAddToTree(a);
    a->DisconnectFromLists();
    EXPECT_EQ(a->i_object, nullptr);
    EXPECT_TRUE(Listed(child->m_instances).empty());
    EXPECT_TRUE(Listed(parent->m_instancesRecursive).empty());
    EXPECT_EQ(a->i_flags & INSTANCE_IN_COLLISION_TREE, 0u);
}

TEST_F(Instance, ActivationRecordsOnlyMovesBetweenLists) {
    CObjectHox* type = NewType("obj_bat");
    type->m_flags |= OBJECT_FLAG_IN_COLLISION;
    CInstance* a = Create(type, 100001);
    a->Deactivate();
    EXPECT_NE(a->i_flags & INSTANCE_DEACTIVATED, 0u);
    EXPECT_TRUE(g_ActiveListDirty && g_DeactiveListDirty);
    EXPECT_EQ(g_InstanceActivateDeactive.count(a), 1u);

    UpdateActiveLists();
    EXPECT_EQ(m_room.m_Deactive.m_pFirst, a);
    EXPECT_NE(a->i_flags & INSTANCE_IN_DEACTIVATED_LIST, 0u);
    EXPECT_TRUE(g_InstanceActivateDeactive.empty());

    a->Deactivate();
    EXPECT_FALSE(g_ActiveListDirty || g_DeactiveListDirty) << "no change, no dirty flags";
    EXPECT_TRUE(g_InstanceActivateDeactive.empty()) << "already in the deactivated list";

    CleanCollisions();
    a->Activate();
    EXPECT_EQ(a->i_flags & INSTANCE_DEACTIVATED, 0u);
    EXPECT_EQ(g_InstanceActivateDeactive.count(a), 1u);
    EXPECT_TRUE(s_dirty_list.Contains(a)) << "its box must be re-entered";
    UpdateActiveLists();
    EXPECT_EQ(m_room.m_Active.m_pFirst, a);
    EXPECT_EQ(m_room.m_Deactive.m_Count, 0);

    a->SetDeactivated(true);
    EXPECT_TRUE(g_InstanceActivateDeactive.empty()) << "SetDeactivated leaves the set alone";
    EXPECT_TRUE(g_ActiveListDirty);
}

TEST_F(Instance, DeactivatedListKeepsTheTypeListsInStep) {
    CObjectHox* type = NewType("obj_bat");
    CInstance* a = Create(type, 100001);
    a->Deactivate();
    UpdateActiveLists();
    EXPECT_TRUE(Listed(type->m_instances).empty());
    a->Activate();
    UpdateActiveLists();
    EXPECT_EQ(Listed(type->m_instances), std::vector<CInstance*>{a});
}

TEST_F(Instance, AssignCopiesStateVariablesAndPath) {
    CObjectHox* type = NewType("obj_card");
    CInstance* source = Create(type, 100001, 5.0f, 6.0f);
    source->i_direction = 90.0f;
    source->i_imagescalex = 2.0f;
    source->i_flags |= INSTANCE_VISIBLE;
    source->SetTimer(3, 44);
    source->i_layer = 9;
    source->i_reserved[1] = 77;
    source->Add("hp", 12, 0);
    source->SetPathPosition(0.5f);
    source->i_pathdata->pathPosition = 1.5f;
    source->i_pathdata->timelineSpeed = 3.0f;

    CInstance* copy = CInstance::Alloc(0, 0, 0, -1, false);
    m_instances.push_back(copy);
    copy->Assign(source, true);
    EXPECT_EQ(copy->i_id, 100001);
    EXPECT_EQ(copy->i_x, 5.0f);
    EXPECT_EQ(copy->i_direction, 90.0f);
    EXPECT_EQ(copy->i_imagescalex, 2.0f);
    EXPECT_EQ(copy->i_flags, source->i_flags);
    EXPECT_EQ(copy->GetTimer(3), 44);
    EXPECT_EQ(copy->i_layer, 9);
    EXPECT_EQ(copy->i_reserved[1], 77u);
    ASSERT_NE(copy->FindValue("hp"), nullptr);
    EXPECT_EQ(copy->FindValue("hp")->val, 12.0);
    ASSERT_NE(copy->i_pathdata, source->i_pathdata);
    EXPECT_EQ(copy->i_pathdata->pathPosition, 1.0f) << "clamped";
    EXPECT_EQ(copy->i_pathdata->timelineSpeed, 3.0f);
    EXPECT_EQ(copy->i_object, type);
    EXPECT_EQ(Listed(type->m_instances), (std::vector<CInstance*>{source, copy}));
}

TEST_F(Instance, CollectorFreeLeavesEveryList) {
    CObjectHox* type = NewType("obj_spark");
    CInstance* a = Create(type, 100001);
    CollisionAddToTree(a);
    const int slot = a->m_slot;
    Forget(a);
    ZubObjectBase::Free(a, false);
    EXPECT_EQ(g_slotObjects.get(slot), nullptr);
    EXPECT_EQ(CInstance::Find(100001), nullptr);
    EXPECT_TRUE(Listed(type->m_instancesRecursive).empty());
    const CollisionTree* tree = GetCollisionTreeForDomain(CollisionDomain::ROOM);
    EXPECT_EQ(tree->m_root->m_count, 0) << "the tree forgets it";
}

TEST_F(Instance, CreationAndDestructionStayInThePools) {
    MemoryManager::Init();
    CObjectHox* type = NewType("obj_bullet");
    const auto burst = [&] {
        std::vector<CInstance*> bullets;
        for (int i = 0; i < 500; ++i) bullets.push_back(Create(type, 300000 + i));
        return bullets;
    };
    for (CInstance* bullet : burst()) {
        Forget(bullet);
        delete bullet;
    }
    const int64_t inSystemBlocks = MemoryManager::m_InUse;
    burst();
    EXPECT_EQ(MemoryManager::m_InUse, inSystemBlocks);
}

TEST_F(Instance, FinalizeDestroysEveryMappedInstance) {
    CObjectHox* type = NewType("obj_spark");
    for (int i = 0; i < 3; ++i) CInstance::Alloc(0, 0, 100001 + i * 512, type->m_index, true)->SetID(100001 + i * 512, true);
    FINALIZE_Instance_Class();
    EXPECT_EQ(CInstance::Find(100513), nullptr);
    EXPECT_TRUE(Listed(type->m_instancesRecursive).empty());
}

}  // namespace
