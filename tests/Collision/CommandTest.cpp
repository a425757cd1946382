#include <cmath>

#include "CollisionStageFixture.h"
#include "Files/Run/Run_Collision_Query.h"
#include "Files/Run/Run_Command.h"

namespace collision {
namespace {

using rooms::g_log;

using Commands = CollisionStage;

TEST_F(Commands, DestroyingTwiceRaisesDestroyOnce) {
    const int type = BoxType({{EVENT_DESTROY, 0}, {EVENT_CLEANUP, 0}});
    BuildEventLists();
    CInstance* instance = Place(type, 0, 0);
    Command_Destroy(instance);
    Command_Destroy(instance);
    EXPECT_EQ(g_log, (std::vector<std::string>{"1.0 " + Id(instance), "12.0 " + Id(instance)}));
    EXPECT_NE(instance->i_flags & INSTANCE_MARKED, 0u);
    EXPECT_EQ(g_InstanceMarkedCount, 1);
    EXPECT_TRUE(g_ActiveListDirty);
    EXPECT_EQ(ErrorOf([] { Command_Destroy(nullptr); }), "not an instance");
}

TEST_F(Commands, CreateRunsPreCreateThenCreateAndReportsMissingObjects) {
    const int type = BoxType({{EVENT_PRE_CREATE, 0}, {EVENT_CREATE, 0}});
    BuildEventLists();
    CInstance* instance = Command_Create(type, 5, 6);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(g_log, (std::vector<std::string>{"PreCreate " + Id(instance), "Create " + Id(instance)}));
    EXPECT_NE(instance->i_flags & INSTANCE_CREATED, 0u);
    EXPECT_EQ(ErrorOf([] { Command_Create(999, 0, 0); }), "Creating instance for non-existing object: 999");
    EXPECT_EQ(ErrorOf([&] { Command_Create_Layer(type, 0, 0, 4242, nullptr, nullptr); }),
              "instance_create_layer :: specified layer (4242) does not exist");
    EXPECT_EQ(ErrorOf([&] { Command_Create_Layer(type, 0, 0, "Nowhere", nullptr, nullptr); }),
              "instance_create_layer :: specified layer \"Nowhere\" does not exist");
}

TEST_F(Commands, ChangeWithEventsOnAnInstanceBeingDestroyedRaisesOnlyTheCreation) {
    const int from = BoxType({{EVENT_DESTROY, 0}});
    const int to = BoxType({{EVENT_PRE_CREATE, 0}, {EVENT_CREATE, 0}});
    BuildEventLists();
    CInstance* instance = Place(from, 0, 0);
    instance->i_flags |= INSTANCE_DESTROY_EVENT_DUE;
    Command_Change(instance, to, true);
    EXPECT_EQ(g_log, (std::vector<std::string>{"PreCreate " + Id(instance), "Create " + Id(instance)}));
    EXPECT_EQ(instance->i_objindex, to);
    EXPECT_EQ(ErrorOf([&] { Command_Change(instance, 999, true); }), "Asking to change into non-existing object: 999");
}

TEST_F(Commands, RoomRequestsAndTheirRefusals) {
    New_Room = ROOM_NO_CHANGE;
    EXPECT_EQ(ErrorOf([] { Command_GotoRoom(5); }), "Unexisting room number: 5");
    EXPECT_EQ(New_Room, ROOM_GAME_ABORT);
    Command_GotoRoom(0);
    EXPECT_EQ(New_Room, ROOM_GAME_ABORT) << "no change once the game is ending";

    const std::vector<int32_t> order = g_RoomOrder;
    g_RoomOrder = {3, 4};
    Current_Room = 3;
    New_Room = ROOM_NO_CHANGE;
    EXPECT_EQ(ErrorOf([] { Command_PreviousRoom(); }), "Moving to previous room before the first room.");
    EXPECT_EQ(New_Room, ROOM_GAME_ABORT);
    Current_Room = 4;
    New_Room = ROOM_NO_CHANGE;
    EXPECT_EQ(ErrorOf([] { Command_NextRoom(); }), "Moving to next room after the last room.");
    EXPECT_EQ(New_Room, ROOM_GAME_ABORT);
    g_RoomOrder = order;
    New_Room = ROOM_NO_CHANGE;
    Command_RestartGame();
    EXPECT_EQ(New_Room, ROOM_GAME_RESTART);
}

TEST_F(Commands, GameEndRunsTheEndScriptsOnce) {
    const int32_t scripts[] = {CodeIndex("kez_RoomCC_rooms_Room")};
    g_pGameEndScripts = scripts;
    g_numGameEndScripts = 1;
    Command_EndGame();
    Command_EndGame();
    EXPECT_EQ(g_log, std::vector<std::string>{"room code"});
    EXPECT_EQ(New_Room, ROOM_GAME_END);
    EXPECT_FALSE(g_InEndGame);
    g_numGameEndScripts = 0;
    g_pGameEndScripts = nullptr;
}

TEST_F(Commands, MoveContactStepsUpToTheMaximumOrAThousand) {
    const int wall = BoxType({}, true);
    const int mover = BoxType({});
    BuildEventLists();
    Place(wall, 100, 0);
    CInstance* m = Place(mover, 0, 0);
    Command_MoveContact(m, false, 0, 0);
    EXPECT_EQ(m->i_x, 68.0f) << "stops just before the wall";
    m->SetPosition(0, 200);
    Command_MoveContact(m, false, 0, 0);
    EXPECT_EQ(m->i_x, 1000.0f) << "maximum 0 means 1000 steps";
    m->SetPosition(0, 200);
    Command_MoveContact(m, false, 0, 0.4f);
    EXPECT_EQ(m->i_x, 0.0f) << "0.4 rounds to no step";
    m->SetPosition(110, 0);
    Command_MoveContact(m, false, 0, 10);
    EXPECT_EQ(m->i_x, 110.0f) << "a start inside does not move";
    Command_MoveOutside(m, false, 0, 100);
    EXPECT_EQ(m->i_x, 132.0f);
}

TEST_F(Commands, SimpleBounceInACornerReversesBothSpeeds) {
    const int wall = BoxType({}, true);
    const int ball = BoxType({});
    BuildEventLists();
    Place(wall, 40, 0);
    Place(wall, 0, 40);
    Place(wall, 40, 40);
    CInstance* b = Place(ball, 0, 0);
    b->SetHspeed(10);
    b->SetVspeed(10);
    Command_Bounce(b, false, false);
    EXPECT_EQ(b->i_hspeed, -10.0f);
    EXPECT_EQ(b->i_vspeed, -10.0f);
}

TEST_F(Commands, SnapAndWrap) {
    const int type = BoxType({});
    BuildEventLists();
    CInstance* a = Place(type, 37, -1);
    Command_Snap(a, 16, 0);
    EXPECT_EQ(a->i_x, 32.0f);
    EXPECT_EQ(a->i_y, -1.0f) << "a grid of 0 leaves the axis";
    a->SetHspeed(-1);
    a->SetPosition(-1, -1);
    a->SetVspeed(-1);
    Command_Wrap(a, false, true);
    EXPECT_EQ(a->i_x, -1.0f) << "only the vertical flag";
    EXPECT_EQ(a->i_y, -1.0f + 480.0f + 32.0f);
    EXPECT_EQ(ErrorOf([] { Command_Snap(nullptr, 1, 1); }), "current self is not an instance");
}

TEST_F(Commands, ScreenShotNamesStayInTheSaveArea) {
    EXPECT_EQ(ErrorOf([] { Command_ScreenShot(""); }), "Trying to save screen to empty image file name.");
    EXPECT_EQ(ErrorOf([] { Command_ScreenShot(nullptr); }), "Trying to save screen to empty image file name.");
    Command_ScreenShot("../../outside.png");  // no grab without a device: nothing written, nothing raised
}

TEST_F(Commands, TreeKeepsItsEntriesWhileASearchRuns) {
    const int type = BoxType({});
    Object_Data(type)->m_flags |= OBJECT_FLAG_IN_COLLISION;
    BuildEventLists();
    CInstance* a = Place(type, 0, 0);
    a->SetPosition(1, 0);
    a->SetPosition(2, 0);
    EXPECT_EQ(s_dirty_list.m_Count, 1) << "moved twice, listed once";
    UpdateTree();
    CollisionTree* tree = GetCollisionTreeForDomain(CollisionDomain::ROOM);
    {
        CollisionTreeBusy busy(tree);
        a->SetPosition(500, 500);
        a->Compute_BoundingBox(true);
    }
    EXPECT_EQ(Command_CollisionPoint(nullptr, 10, 10, type, false, false, nullptr), nullptr);
    const CollisionTree::Rect old{10, 10, 10, 10};
    int found = 0;
    tree->Search(tree->m_root, &old, found, nullptr, nullptr);
    EXPECT_EQ(found, 1) << "the old entry stays while the tree is busy";
    a->Compute_BoundingBox(true);
    found = 0;
    tree->Search(tree->m_root, &old, found, nullptr, nullptr);
    EXPECT_EQ(found, 0);
}

TEST_F(Commands, RemovalFindsAnEntryEnteredUnderAnotherDomain) {
    const int type = BoxType({});
    Object_Data(type)->m_flags |= OBJECT_FLAG_IN_COLLISION;
    BuildEventLists();
    CInstance* a = Place(type, 0, 0);
    UpdateTree();
    ASSERT_NE(a->i_flags & INSTANCE_IN_COLLISION_TREE, 0u);
    a->i_flags |= INSTANCE_COLLISION_SPACE2;
    CollisionRemove(a);
    EXPECT_EQ(GetCollisionTreeForDomain(CollisionDomain::ROOM)->m_root->m_count, 0) << "no stale entry is left";
}

}  // namespace
}  // namespace collision
