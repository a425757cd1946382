// Room start, end and switch: the creation order, persistent rooms and
// instances, restart, and room-change codes that are not rooms.
#include "RoomEventsFixture.h"

#include <gmock/gmock.h>

#include <algorithm>

#include "Files/Run/Run_Standins.h"

namespace rooms {
namespace {

constexpr int OTHER_GAME_START = 2;
constexpr int OTHER_ROOM_START = 4;

class RoomSwitch : public RoomEvents {
protected:
    int m_type = -1;
    std::vector<int32_t> m_first;   // placed in room 0
    std::vector<int32_t> m_second;  // placed in room 1

    void SetUp() override {
        RoomEvents::SetUp();
        m_type = NewType({{EVENT_PRE_CREATE, 0},
                          {EVENT_CREATE, 0},
                          {EVENT_STEP, 0},
                          {EVENT_OTHER, OTHER_GAME_START},
                          {EVENT_OTHER, OTHER_ROOM_START}});
        BuildEventLists();
        ASSERT_EQ(Room_Add(), 0);
        ASSERT_EQ(Room_Add(), 1);
        g_RoomOrder = {0, 1};
        m_first = Place(0, 2);
        m_second = Place(1, 1);
        Room_Data(0)->m_pCode = Code_GetEntry(CodeRef("kez_RoomCC_rooms_Room") - 1);
    }

    void TearDown() override {
        g_RoomOrder.clear();
        RoomEvents::TearDown();
    }

    // Places count instances with pre-creation and creation code.
    std::vector<int32_t> Place(int room, int count) {
        std::vector<int32_t> ids;
        CRoom* data = Room_Data(room);
        for (int i = 0; i < count; ++i) {
            ids.push_back(data->AddInstanceToStorage(10.0f * static_cast<float>(i), 0.0f, m_type));
            ZubRoomInstance5* record = data->m_pStorage->m_records[data->m_pStorage->m_count - 1];
            record->preCreateCode = CodeRef("kez_RoomCC_rooms_PreCreate");
            record->creationCode = CodeRef("kez_RoomCC_rooms_Create");
        }
        return ids;
    }

    static void GoTo(int room) {
        New_Room = room;
        EXPECT_FALSE(DoAStep_CheckRoomChange());
    }

    static std::vector<std::string> Log(std::initializer_list<std::string> lines) { return lines; }
};

TEST_F(RoomSwitch, NewRoomRunsCreationStepsPerInstanceThenGameStartRoomCodeAndRoomStart) {
    StartGame(false);
    const std::string a = std::to_string(m_first[0]);
    const std::string b = std::to_string(m_first[1]);
    EXPECT_EQ(g_log, Log({"PreCreate " + a, "precode " + a, "Create " + a, "code " + a,  //
                          "PreCreate " + b, "precode " + b, "Create " + b, "code " + b,  //
                          "7.2 " + a, "7.2 " + b, "room code", "7.4 " + a, "7.4 " + b}));
    EXPECT_EQ(Current_Room, 0);
    EXPECT_TRUE(g_GameStarted);
}

TEST_F(RoomSwitch, PersistentRoomEnteredAgainRunsOnlyRoomStartAndKeepsItsInstances) {
    Room_Data(1)->m_persistent = true;
    StartGame(false);
    GoTo(1);
    CInstance* kept = CInstance::Find(m_second[0]);
    ASSERT_NE(kept, nullptr);
    kept->i_x = 77.0f;
    GoTo(0);
    g_log.clear();
    GoTo(1);

    EXPECT_EQ(g_log, Log({"7.4 " + std::to_string(m_second[0])}));
    EXPECT_EQ(Run_Room->m_Active.m_pFirst, kept);
    EXPECT_EQ(kept->i_x, 77.0f);
    g_log.clear();
    HandleStep(0);
    EXPECT_EQ(g_log, Log({"Step0 " + std::to_string(m_second[0])})) << "back in its type's list once";
}

TEST_F(RoomSwitch, PersistentInstanceTravelsRestoredWithoutCreationAndKeepsItsLayerName) {
    StartGame(false);
    CInstance* traveller = CInstance::Find(m_first[0]);
    traveller->i_flags |= INSTANCE_PERSISTENT;
    Layer_JoinNamed(Run_Room, traveller, "Instances");
    g_log.clear();
    GoTo(1);

    const std::string t = Id(traveller);
    const std::string placed = std::to_string(m_second[0]);
    EXPECT_EQ(g_log, Log({"PreCreate " + placed, "precode " + placed, "Create " + placed, "code " + placed,
                          "7.4 " + t, "7.4 " + placed}));
    EXPECT_NE(traveller->i_flags & INSTANCE_RESTORED, 0u);
    EXPECT_STREQ(Layer_InstanceLayerName(traveller), "Instances");
    EXPECT_EQ(CInstance::Find(m_first[1]), nullptr) << "left behind with its room";
    g_log.clear();
    HandleStep(0);
    EXPECT_THAT(g_log, ::testing::UnorderedElementsAre("Step0 " + t, "Step0 " + placed));
}

TEST_F(RoomSwitch, RestartKeepsUILayerInstancesAndDropsPersistentOnes) {
    StartGame(false);
    CInstance* persistent = CInstance::Find(m_first[0]);
    CInstance* onUiLayer = CInstance::Find(m_first[1]);
    persistent->i_flags |= INSTANCE_PERSISTENT;
    onUiLayer->i_flags |= INSTANCE_COLLISION_SPACE1;
    const int32_t persistentId = m_first[0];
    g_log.clear();

    GoTo(ROOM_GAME_RESTART);

    EXPECT_EQ(Run_Room->m_Active.m_Count, 2) << "the UI-layer instance and a fresh copy of the placed one";
    EXPECT_TRUE(Run_Room->m_Active.Contains(onUiLayer));
    EXPECT_FALSE(Run_Room->m_Active.Contains(persistent));
    EXPECT_EQ(onUiLayer->i_flags & INSTANCE_RESTORED, 0u) << "its id is in the first room's creation order";
    EXPECT_EQ(g_log.front(), "PreCreate " + std::to_string(persistentId));
    EXPECT_NE(std::find(g_log.begin(), g_log.end(), "7.4 " + Id(onUiLayer)), g_log.end());
}

TEST_F(RoomSwitch, RoomChangeCodesThatAreNotRoomsNeverStartARoom) {
    StartGame(false);
    CRoom* current = Run_Room;
    for (const int code : {-300, -2, -99, -500}) {
        g_log.clear();
        New_Room = code;
        EXPECT_FALSE(DoAStep_CheckRoomChange()) << code;
        EXPECT_EQ(New_Room, ROOM_NO_CHANGE) << code;
        EXPECT_EQ(Run_Room, current) << code;
        EXPECT_EQ(Current_Room, 0) << code;
        EXPECT_TRUE(g_log.empty()) << code;
    }
}

}  // namespace
}  // namespace rooms
