// Room construction, stored instances, removal and id arrays.
#include <gtest/gtest.h>

#include <vector>

#include "Files/Code/RValue.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Handle_Collision.h"

namespace {

class Room : public ::testing::Test {
protected:
    void SetUp() override {
        m_gc = g_fGarbageCollection;
        g_fGarbageCollection = 0;
        Run_Room = &m_room;
    }
    void TearDown() override {
        Run_Room = nullptr;
        g_fGarbageCollection = m_gc;
        g_InstanceMarkedCount = 0;
    }

    int m_gc = 0;
    CRoom m_room;
};

TEST_F(Room, ANewRoomHasTheDefaults) {
    EXPECT_EQ(m_room.m_width, 640);
    EXPECT_EQ(m_room.m_height, 480);
    EXPECT_EQ(m_room.m_speed, 30);
    EXPECT_FALSE(m_room.m_persistent || m_room.m_enableViews || m_room.m_clearDisplayBuffer || m_room.m_clearViews);
    const CViewHox& view = *m_room.m_Views[7];
    EXPECT_FALSE(view.m_visible);
    EXPECT_EQ(view.m_viewW, 640.0f);
    EXPECT_EQ(view.m_portH, 480);
    EXPECT_EQ(view.m_borderH, 32);
    EXPECT_EQ(view.m_speedV, -1);
    EXPECT_EQ(view.m_objectIndex, -1);
    EXPECT_EQ(view.m_cameraId, -1);
}

TEST_F(Room, StoredInstancesGetConsecutiveIdsAndDefaultLooks) {
    m_room.CreateWADStorage();
    room_maxid = 100010;
    const int first = m_room.AddInstanceToStorage(5.0f, 6.0f, 2);
    const int second = m_room.AddInstanceToStorage(7.0f, 8.0f, 3);
    EXPECT_EQ(first, 100011);
    EXPECT_EQ(second, 100012);
    ASSERT_EQ(m_room.m_pStorage->m_count, 2);
    for (int i = 0; i < 2; ++i) {
        const ZubRoomInstance5& record = *m_room.m_pStorage->m_records[i];
        EXPECT_EQ(record.id, 100011 + i);
        EXPECT_EQ(record.scaleX, 1.0f);
        EXPECT_EQ(record.scaleY, 1.0f);
        EXPECT_EQ(record.imageSpeed, 1.0f);
        EXPECT_EQ(record.colour, 0xFFFFFFFFu);
        EXPECT_EQ(record.creationCode, 0);
    }
    EXPECT_EQ(m_room.m_pStorage->m_records[0]->x, 5.0f);
    EXPECT_EQ(m_room.m_pStorage->m_records[1]->objectIndex, 3);
}

TEST_F(Room, AssignCreatesTheStoredInstances) {
    CRoom source;
    source.CreateWADStorage();
    source.m_width = 900;
    const int id = source.AddInstanceToStorage(5.0f, 6.0f, -1);
    source.AddInstanceToStorage(1.0f, 2.0f, 0);
    m_room.Assign(&source, true, true);
    EXPECT_EQ(m_room.m_width, 900);
    ASSERT_EQ(m_room.m_Active.m_Count, 1);  // the negative object index is skipped
    CInstance* created = m_room.m_Active.m_pFirst;
    EXPECT_EQ(created->i_id, id + 1);
    EXPECT_EQ(CInstance::Find(id + 1), created);
    EXPECT_EQ(created->i_x, 1.0f);
    EXPECT_EQ(created->i_imagealpha, 1.0f);
}

class RemoveMarked : public Room, public ::testing::WithParamInterface<int> {};

TEST_P(RemoveMarked, RebuildsTheTreesOnlyAbove250) {
    const int marked = GetParam();
    CInstance* kept = nullptr;
    for (int i = 0; i < marked + 5; ++i) {
        CInstance* instance = m_room.AddInstance(0.0f, 0.0f, -1);
        if (i < marked)
            instance->i_flags |= INSTANCE_MARKED;
        else
            kept = instance;
    }
    // An entry of a type-less instance survives only while the tree does.
    CollisionTree* tree = GetCollisionTreeForDomain(CollisionDomain::ROOM);
    tree->InsertRect({{0, 0, 1, 1}, nullptr, kept}, &tree->m_root, 0);
    g_InstanceMarkedCount = marked;
    m_room.RemoveMarked(false);
    tree = GetCollisionTreeForDomain(CollisionDomain::ROOM);
    const CollisionTree::Rect all{-1e9f, -1e9f, 1e9f, 1e9f};
    int entries = 0;
    tree->Search(tree->m_root, &all, entries, nullptr, nullptr);
    EXPECT_EQ(entries, marked > 250 ? 0 : 1);
    EXPECT_EQ(m_room.m_Active.m_Count, 5);
    EXPECT_EQ(g_InstanceMarkedCount, 0);
    CleanCollisions();
}

INSTANTIATE_TEST_SUITE_P(Counts, RemoveMarked, ::testing::Values(250, 300));

TEST_F(Room, DeleteInstanceWithMembershipCheckLeavesOtherListsAlone) {
    CInstance* active = m_room.AddInstance(0.0f, 0.0f, -1);
    CInstance* stranger = CInstance::Alloc(0.0f, 0.0f, 200001, -1, true);
    stranger->i_flags |= INSTANCE_IN_DEACTIVATED_LIST;
    EXPECT_FALSE(m_room.DeleteInstance(stranger, true, true, true));
    EXPECT_EQ(m_room.m_Active.m_Count, 1);
    EXPECT_EQ(m_room.m_Deactive.m_Count, 0);
    EXPECT_TRUE(m_room.DeleteInstance(active, true, true, true));
    EXPECT_EQ(m_room.m_Active.m_Count, 0);
}

TEST_F(Room, DestroyedInstancesLeaveTheCurrentRoom) {
    CInstance* a = m_room.AddInstance(0.0f, 0.0f, -1);
    CInstance* b = m_room.AddInstance(0.0f, 0.0f, -1);
    CInstance* c = m_room.AddInstance(0.0f, 0.0f, -1);
    delete b;
    EXPECT_EQ(m_room.m_Active.m_Count, 2);
    EXPECT_EQ(a->i_roomnext, c);
    EXPECT_EQ(c->i_roomprev, a);
}

TEST_F(Room, SequenceAndEffectIdArrays) {
    for (int id : {11, 22, 33}) m_room.AddSeqInstance(id);
    m_room.RemoveSeqInstance(11);
    ASSERT_EQ(m_room.m_seqInstances.m_count, 2);
    EXPECT_EQ(m_room.m_seqInstances.m_pData[0], 33);
    EXPECT_EQ(m_room.m_seqInstances.m_pData[1], 22);

    m_room.AddEffectLayerID(5);
    m_room.AddEffectLayerID(5);
    EXPECT_EQ(m_room.m_effectLayerIds.m_count, 1);
    m_room.ClearEffectLayerIDs();
    EXPECT_EQ(m_room.m_effectLayerIds.m_count, 0);
}

}  // namespace
