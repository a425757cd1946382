#include "CollisionStageFixture.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/ZubRValue.h"
#include "Files/Function/Function_Room_Game.h"
#include "Files/Run/Run_Command.h"

namespace collision {
namespace {

using rooms::g_log;

RValue Real(double value) {
    RValue v{};
    v.kind = VALUE_REAL;
    v.val = value;
    return v;
}

int32_t RefId(const RValue& value) { return static_cast<int32_t>(value.v64 & 0xFFFFFFFF); }

using RoomBuiltins = CollisionStage;

TEST_F(RoomBuiltins, GameEndKeepsTheLastCodeAndRunsTheEndScriptsOnce) {
    const int32_t scripts[] = {CodeIndex("kez_RoomCC_rooms_Room")};
    g_pGameEndScripts = scripts;
    g_numGameEndScripts = 1;
    RValue result{};
    RValue three = Real(3), five = Real(5);
    F_GameEnd(result, nullptr, nullptr, 1, &three);
    F_GameEnd(result, nullptr, nullptr, 1, &five);
    EXPECT_EQ(g_ReturnCode, 5);
    EXPECT_EQ(g_log, std::vector<std::string>{"room code"});
    EXPECT_EQ(New_Room, ROOM_GAME_END);
    Command_GotoRoom(0);
    EXPECT_EQ(New_Room, ROOM_GAME_END) << "no room change once the game ends";
    g_numGameEndScripts = 0;
    g_pGameEndScripts = nullptr;
    g_ReturnCode = 0;
}

TEST_F(RoomBuiltins, RoomOrderNeighboursAndTheSchedulerStub) {
    RValue result{};
    RValue room = Real(0);
    F_RoomPrevious(result, nullptr, nullptr, 1, &room);
    EXPECT_EQ(result.Kind(), static_cast<uint32_t>(VALUE_REF));
    EXPECT_EQ(RefId(result), -1) << "no such room";
    F_SchedulerResolutionGet(result, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(result.val, -1.0);
}

TEST_F(RoomBuiltins, GameChangeRefusesAFolderOutsideTheBundle) {
    for (const char* folder : {"../elsewhere", "/tmp", "a/b", ""}) {
        ZubRValue args[2];
        ZubCreateString(&args[0], folder);
        ZubCreateString(&args[1], "-level=2 -game /tmp/evil.ios");
        RValue result{};
        testing::internal::CaptureStdout();
        F_GameChange(result, nullptr, nullptr, 2, args);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  std::string("game_change: no game in folder ") + folder + "\n");
    }
}

}  // namespace
}  // namespace collision
