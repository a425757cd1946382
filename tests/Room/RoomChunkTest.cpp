// ROOM records written by iosbuild, loaded, saved, and damaged.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../Object/ObjtFixture.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Physics/PhysicsWorld_Class.h"
#include "Files/Room/Room_Main.h"
#include "Files/Room/Wad.h"
#include "Files/Runner/Runner_Form.h"
#include "Files/Sequence/Sequence_Manager.h"
#include "RoomWriter.h"

namespace {

using iosbuild::IosRoom;
using iosbuild::RoomsLayout;

struct WrittenRooms {
    std::vector<uint8_t> bytes;
    RoomsLayout layout;
};

WrittenRooms Write(const std::vector<std::optional<IosRoom>>& rooms) {
    iosbuild::IosWriter writer;
    RoomsLayout layout = iosbuild::WriteRooms(writer, rooms);
    return {writer.Finish(), layout};
}

IosRoom PlainRoom() {
    IosRoom room;
    room.name = "rm_map";
    room.caption = "Map";
    return room;
}

class RoomChunk : public ::testing::Test {
protected:
    void TearDown() override {
        Room_Free();
        g_pWADBaseAddress = g_pWADEndAddress = nullptr;
        g_wadVersion = 0;
    }

    // Loads the file from a guarded copy so that a read past the end faults.
    bool Load(const WrittenRooms& written) {
        m_image = std::make_unique<objt::GuardedImage>(written.bytes);
        g_pWADBaseAddress = m_image->base();
        g_pWADEndAddress = m_image->end();
        return Room_Load(m_image->base() + written.layout.payload, written.layout.size, m_image->base());
    }

    static std::string ErrorOf(const std::function<void()>& action) {
        try {
            action();
        } catch (const ZubErrorException& e) {
            return e.what();
        }
        return "";
    }

    std::unique_ptr<objt::GuardedImage> m_image;
};

TEST_F(RoomChunk, FlagsAndLevelSelectWhatIsLoaded) {
    IosRoom room = PlainRoom();
    room.viewsEnabled = true;
    room.clearDisplay = false;
    room.clearViews = false;
    room.creationOrder = {100003, 100001};
    const WrittenRooms level4 = Write({room});
    const int sequenceCalls = CSequenceManager::ms_buildCalls;
    ASSERT_TRUE(Load(level4));
    const CRoom* loaded = Room_Data(0);
    EXPECT_TRUE(loaded->m_enableViews);
    EXPECT_FALSE(loaded->m_clearDisplayBuffer);
    EXPECT_FALSE(loaded->m_clearViews);
    ASSERT_EQ(loaded->m_creationOrder.m_count, 2);
    EXPECT_EQ(loaded->m_creationOrder.m_pData[0], 100003);
    EXPECT_EQ(loaded->m_creationOrder.m_pData[1], 100001);
    EXPECT_EQ(CSequenceManager::ms_buildCalls, sequenceCalls + 1);
    EXPECT_STREQ(loaded->m_pName, "rm_map");
    EXPECT_STREQ(loaded->m_pCaption, "Map");

    room.level = 2;
    ASSERT_TRUE(Load(Write({room})));
    EXPECT_EQ(Room_Data(0)->m_creationOrder.m_count, 0);
    EXPECT_EQ(CSequenceManager::ms_buildCalls, sequenceCalls + 1);
    EXPECT_TRUE(Room_Data(0)->m_clearViews == false);
}

TEST_F(RoomChunk, GravityIsCutToWholeNumbers) {
    IosRoom room = PlainRoom();
    room.physics = true;
    room.gravityX = 0.0f;
    room.gravityY = 9.8f;
    room.pixelsToMetres = 0.05f;
    g_wadVersion = 6;
    ASSERT_TRUE(Load(Write({room})));
    const CRoom* loaded = Room_Data(0);
    EXPECT_EQ(loaded->m_physicsGravityX, 0);
    EXPECT_EQ(loaded->m_physicsGravityY, 9);
    ASSERT_NE(loaded->m_pPhysicsWorld, nullptr);
    EXPECT_FLOAT_EQ(loaded->m_pPhysicsWorld->m_pixelToMetreScale, 0.05f);

    g_wadVersion = 5;
    ASSERT_TRUE(Load(Write({room})));
    EXPECT_EQ(Room_Data(0)->m_pPhysicsWorld, nullptr);
}

TEST_F(RoomChunk, StoredInstancesPointIntoTheFileWithRewrittenCode) {
    IosRoom room = PlainRoom();
    room.instances = {{.x = 10, .y = 20, .object = 3, .id = 100001}, {.object = 4, .id = 100002, .creationCode = 7}};
    const WrittenRooms written = Write({room, std::nullopt, PlainRoom()});
    ASSERT_TRUE(Load(written));
    EXPECT_EQ(Room_Number(), 3);
    EXPECT_FALSE(Room_Exists(1));
    const CRoomStorage* storage = Room_Data(0)->m_pStorage;
    ASSERT_NE(storage, nullptr);
    ASSERT_EQ(storage->m_count, 2);
    const uint8_t* firstRecord = m_image->base() + written.layout.rooms[0].instanceRecords[0];
    EXPECT_EQ(reinterpret_cast<uint8_t*>(storage->m_records[0]), firstRecord);
    EXPECT_EQ(storage->m_records[0]->x, 10.0f);
    EXPECT_EQ(storage->m_records[0]->creationCode, 0);  // -1: no code
    EXPECT_GT(storage->m_records[1]->creationCode, 0);  // an entry now, not the index 7

    // An empty instance list leaves no storage and a 0 offset in the record.
    EXPECT_EQ(Room_Data(2)->m_pStorage, nullptr);
    uint32_t instancesOffset = 1;
    std::memcpy(&instancesOffset, m_image->base() + written.layout.rooms[2].record + 48, 4);
    EXPECT_EQ(instancesOffset, 0u);
}

TEST_F(RoomChunk, OldBackgroundAndTileListsAreFatal) {
    const WrittenRooms written = Write({PlainRoom()});
    WrittenRooms backgrounds = written;
    iosbuild::PokeU32(backgrounds.bytes, written.layout.rooms[0].backgrounds, 1);
    EXPECT_EQ(ErrorOf([&] { Load(backgrounds); }), "Background found");
    WrittenRooms tiles = written;
    iosbuild::PokeU32(tiles.bytes, written.layout.rooms[0].tiles, 1);
    EXPECT_EQ(ErrorOf([&] { Load(tiles); }), "Room tiles found\n");
}

TEST_F(RoomChunk, DamagedFilesFailWithoutReadingOutside) {
    IosRoom room = PlainRoom();
    room.views.resize(2);
    room.instances = {{.id = 100001}, {.id = 100002}};
    room.creationOrder = {100001};
    const WrittenRooms written = Write({room});
    const iosbuild::RoomRecordLayout& at = written.layout.rooms[0];
    const uint32_t end = static_cast<uint32_t>(written.bytes.size());
    struct Damage {
        const char* what;
        uint32_t offset;
        uint32_t value;
    };
    const Damage damages[] = {
        {"room count past the chunk", written.layout.payload, 0x40000000},
        {"record offset past the end", written.layout.payload + 4, end - 8},
        {"misaligned record", written.layout.payload + 4, at.record + 1},
        {"views count above 8", at.views, 9},
        {"views count past the end", at.views, 0x3FFFFFFF},
        {"view record past the end", at.views + 4, end - 4},
        {"null views list", at.record + 44, 0},
        {"null backgrounds list", at.record + 40, 0},
        {"null instances list", at.record + 48, 0},
        {"null tiles list", at.record + 52, 0},
        {"instances count past the end", at.instances, 0x10000000},
        {"instance record past the end", at.instances + 4, end - 20},
        {"instance record used twice", at.instances + 8, at.instanceRecords[0]},
        {"creation order past the end", at.creationOrder, 0x20000000},
        {"name past the end", at.record, end + 100},
    };
    for (const Damage& damage : damages) {
        WrittenRooms broken = written;
        iosbuild::PokeU32(broken.bytes, damage.offset, damage.value);
        EXPECT_FALSE(Load(broken)) << damage.what;
        EXPECT_EQ(Room_Number(), 0) << damage.what;
    }
    EXPECT_TRUE(Load(written));
}

TEST_F(RoomChunk, ARoomSlotUsedTwiceIsRefused) {
    WrittenRooms written = Write({PlainRoom(), PlainRoom()});
    iosbuild::PokeU32(written.bytes, written.layout.payload + 8, written.layout.rooms[0].record);
    EXPECT_FALSE(Load(written));
}

class RoomSave : public RoomChunk {};

TEST_F(RoomSave, ViewsAndRoomFieldsRoundTripWithCutViewRectangles) {
    CRoom room;
    room.m_width = 1024;
    room.m_persistent = true;
    room.m_enableViews = true;
    room.m_Views[1]->m_viewX = 12.75f;
    room.m_Views[1]->m_angle = 30.5f;
    room.m_Views[1]->m_cameraId = 4;
    IBuffer buffer(0, buffer_grow, 1);
    room.Serialise(&buffer);
    buffer.Seek(buffer_seek_start, 0);
    RValue viewX{};
    // caption "" (1 byte), 4 ints, code name "" (1 byte), views flag, then view 0 (17 values of 4 bytes).
    buffer.Peek(1 + 16 + 1 + 4 + 17 * 4 + 4, buffer_s32, &viewX);
    EXPECT_EQ(REAL_RValue_Ex(&viewX), 12.0);

    CRoom copy;
    copy.DeSerialise(&buffer, false);
    EXPECT_EQ(copy.m_width, 1024);
    EXPECT_TRUE(copy.m_persistent);
    EXPECT_TRUE(copy.m_enableViews);
    EXPECT_EQ(copy.m_Views[1]->m_viewX, 12.0f);
    EXPECT_EQ(copy.m_Views[1]->m_angle, 30.5f);
    EXPECT_EQ(copy.m_Views[1]->m_cameraId, 4);
    EXPECT_EQ(copy.m_Views[2]->m_borderH, 32);
}

TEST_F(RoomSave, APhysicsRoomCannotBeSaved) {
    CPhysicsWorld world;
    CRoom room;
    room.m_pPhysicsWorld = &world;
    IBuffer buffer(0, buffer_grow, 1);
    EXPECT_EQ(ErrorOf([&] { room.Serialise(&buffer); }), "ERROR: game_save unavailable for rooms using physics");
}

}  // namespace
