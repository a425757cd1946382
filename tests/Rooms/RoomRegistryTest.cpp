// Room templates by index and name, the room order and run-time rooms.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "../Object/ObjtFixture.h"
#include "Files/Room/Room_Main.h"
#include "Files/Room/Wad.h"
#include "Files/Runner/Runner_Form.h"
#include "RoomWriter.h"

namespace {

class RoomRegistry : public ::testing::Test {
protected:
    void TearDown() override {
        Room_Free();
        g_DoneFirstRoomCreation = false;
        g_pWADBaseAddress = g_pWADEndAddress = nullptr;
    }

    // Loads a ROOM chunk of the given slots (an empty optional is no room).
    void Load(const std::vector<std::optional<iosbuild::IosRoom>>& rooms) {
        iosbuild::IosWriter writer;
        const iosbuild::RoomsLayout layout = iosbuild::WriteRooms(writer, rooms);
        m_image = std::make_unique<objt::GuardedImage>(writer.Finish());
        g_pWADBaseAddress = m_image->base();
        g_pWADEndAddress = m_image->end();
        ASSERT_TRUE(Room_Load(m_image->base() + layout.payload, layout.size, m_image->base()));
    }

    static iosbuild::IosRoom Named(const char* name) {
        iosbuild::IosRoom room;
        room.name = name;
        return room;
    }

    std::unique_ptr<objt::GuardedImage> m_image;
};

TEST_F(RoomRegistry, AnEmptySlotIsNoRoom) {
    Load({Named("rm_a"), Named("rm_b"), std::nullopt, Named("rm_b")});
    EXPECT_EQ(Room_Number(), 4);
    EXPECT_EQ(CountRooms(), 3);
    EXPECT_FALSE(Room_Exists(2));
    EXPECT_STREQ(Room_Name(2), "<undefined>");
    EXPECT_STREQ(Room_Name(1), "rm_b");
    EXPECT_STREQ(Room_Name(-1), "<undefined>");
    EXPECT_STREQ(Room_Name(4), "<undefined>");
    std::vector<int> listed;
    Room_List(listed);
    EXPECT_EQ(listed, (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(Room_Find("rm_b"), 1);
    EXPECT_EQ(Room_Find("rm_c"), -1);
    EXPECT_EQ(Room_Find(Room_Data(3)), 3);
}

TEST_F(RoomRegistry, AddedAndDuplicatedRoomsGoToTheEnd) {
    Load(std::vector<std::optional<iosbuild::IosRoom>>(10, Named("rm")));
    EXPECT_EQ(Room_Add(), 10);
    EXPECT_EQ(Room_Add(), 11);
    EXPECT_STREQ(Room_Name(10), "__newroom10");
    EXPECT_STREQ(Room_Name(11), "__newroom11");
    EXPECT_TRUE(Room_Exists(11));

    EXPECT_EQ(Room_Duplicate(-1), -1);
    EXPECT_EQ(Room_Duplicate(12), -1);
    Room_Data(3)->m_width = 1234;
    EXPECT_EQ(Room_Duplicate(3), 12);
    EXPECT_STREQ(Room_Name(12), "__newroom12");
    EXPECT_TRUE(Room_Data(12)->m_isDuplicate);
    EXPECT_EQ(Room_Data(12)->m_width, 1234);
}

TEST_F(RoomRegistry, AssignCopiesOnlyBetweenExistingRooms) {
    Load({Named("rm_a"), Named("rm_b"), std::nullopt});
    Room_Data(1)->m_height = 777;
    EXPECT_FALSE(Room_Assign(0, 2));
    EXPECT_FALSE(Room_Assign(2, 1));
    EXPECT_FALSE(Room_Assign(-1, 1));
    EXPECT_TRUE(Room_Assign(0, 1));
    EXPECT_EQ(Room_Data(0)->m_height, 777);
    EXPECT_STREQ(Room_Name(0), "rm_a");
}

TEST_F(RoomRegistry, OrderGivesEndsAndNeighbours) {
    Load({Named("a"), Named("b"), Named("c"), Named("d")});
    EXPECT_EQ(Room_First(), -1);
    EXPECT_EQ(Room_Next(0), -1);
    g_RoomOrder = {2};
    EXPECT_EQ(Room_Last(), 2);
    EXPECT_EQ(Room_Previous(2), -1);
    g_RoomOrder = {3, 1, 2};
    EXPECT_EQ(Room_First(), 3);
    EXPECT_EQ(Room_Last(), 2);
    struct Case {
        int room, next, previous;
    } cases[] = {{3, 1, 1}, {1, 2, 3}, {2, 1, 1}, {0, 1, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(Room_Next(c.room), c.next) << c.room;
        EXPECT_EQ(Room_Previous(c.room), c.previous) << c.room;
    }
}

TEST_F(RoomRegistry, FirstRoomIsKnownByItsStoredData) {
    iosbuild::IosRoom first = Named("b");
    first.instances.push_back({});
    Load({Named("a"), first});
    g_RoomOrder = {1, 0};
    EXPECT_TRUE(isFirstRoom(Room_Data(1)));
    EXPECT_FALSE(isFirstRoom(Room_Data(0)));
    EXPECT_FALSE(isFirstRoom(nullptr));
    CRoom copy;
    copy.Assign(Room_Data(1), false, false);
    EXPECT_TRUE(isFirstRoom(&copy));
    g_RoomOrder = {5};
    EXPECT_FALSE(isFirstRoom(Room_Data(1)));
}

TEST_F(RoomRegistry, FreeDropsRuntimeRoomsTemplatesAndOrder) {
    Load({Named("a")});
    g_RoomOrder = {0};
    Run_Room_List = {new CRoom(), nullptr};
    Run_Room = Run_Room_List[0];
    Room_Free();
    EXPECT_EQ(Run_Room, nullptr);
    EXPECT_TRUE(Run_Room_List.empty());
    EXPECT_EQ(Room_Number(), 0);
    EXPECT_EQ(Room_First(), -1);
}

}  // namespace
