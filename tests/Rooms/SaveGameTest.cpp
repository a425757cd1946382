// Saved games: the layout's head, a full round trip, loads that must change
// nothing, and the load queue.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../Code/VariableFixture.h"
#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Code_Global.h"
#include "Files/Code/ZubRValue.h"
#include "Files/Function/Function_Room_Game.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Global.h"
#include "Files/Run/Run_Main.h"
#include "Files/Run/Run_SaveGame.h"
#include "SaveArea.h"

namespace {

constexpr int kNoIndex = ARRAY_INDEX_NO_INDEX;

class SaveGame : public VariableFixture {
protected:
    void SetUp() override {
        VariableFixture::SetUp();
        m_gc = g_fGarbageCollection;
        g_fGarbageCollection = 0;
        g_nGlobalVariables = 3;
        Variable_Global_Init();
        m_hp = Slot("hp");
        INITIALIZE_Run_Global();
        Room_Init();
        Room_Add();
        Room_Add();
        Run_Room_List = {new CRoom(), nullptr};
        Current_Room = 0;
        New_Room = -1;
        Run_Room_Set(Run_Room_List[0]);
    }
    void TearDown() override {
        SaveGame_ClearPending();
        Room_Free();
        FINALIZE_Run_Global();
        Variable_Global_Free();
        g_nGlobalVariables = 0;
        g_fGarbageCollection = m_gc;
        VariableFixture::TearDown();
    }

    double Hp() const {
        ZubRValue out;
        Variable_Global_GetVar(m_hp, kNoIndex, &out, false, false);
        return out.val;
    }
    void SetHp(double value) const {
        RValue number{};
        number.kind = VALUE_REAL;
        number.val = value;
        Variable_Global_SetVar(m_hp, kNoIndex, &number);
    }

    // A snapshot with score 42 and hp 12.5, state then changed to 5 and 0.
    void SaveThenChange(Buffer_Standard& save) {
        Score = 42;
        SetHp(12.5);
        ASSERT_TRUE(Command_SaveGame(&save));
        Score = 5;
        SetHp(0.0);
    }

    // Loads the bytes; true when the load applied.
    static bool LoadBytes(const uint8_t* bytes, int size) {
        Buffer_Standard buffer(size, buffer_fixed, 1);
        std::memcpy(buffer.m_pData, bytes, static_cast<size_t>(size));
        EXPECT_TRUE(Command_LoadGame(&buffer, 3));
        testing::internal::CaptureStdout();
        const bool loaded = Check_LoadGameState();
        m_output = testing::internal::GetCapturedStdout();
        return loaded;
    }

    int m_gc = 0;
    int m_hp = -1;
    static inline std::string m_output;
};

TEST_F(SaveGame, RoundTripRestoresStateVariablesAndRooms) {
    Lives = 3;
    Health = 55.5;
    Score_Caption = new RefString("Points: ");
    Run_Room->m_width = 800;
    const int id = Run_Room->AddInstance(16.0f, 32.0f, -1)->i_id;
    Buffer_Standard save(64, buffer_grow, 1);
    SaveThenChange(save);
    int32_t version = 0;
    std::memcpy(&version, save.m_pData, 4);
    EXPECT_EQ(version, 854);
    Lives = 0;
    Run_Room->m_width = 1;
    CRoom* before = Run_Room;

    ASSERT_TRUE(LoadBytes(save.m_pData, save.m_UsedSize)) << m_output;
    EXPECT_EQ(Score, 42);
    EXPECT_EQ(Lives, 3);
    EXPECT_EQ(Health, 55.5);
    EXPECT_EQ(Hp(), 12.5);
    EXPECT_STREQ(Score_Caption->get(), "Points: ");
    EXPECT_STREQ(Lives_Caption->get(), "");
    EXPECT_NE(Run_Room, before);
    EXPECT_EQ(Run_Room, Run_Room_List[0]);
    EXPECT_EQ(Run_Room->m_width, 800);
    CInstance* instance = CInstance::Find(id);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->i_x, 16.0f);
    EXPECT_TRUE(Run_Room->m_Active.Contains(instance));
    EXPECT_EQ(Get_SaveGameVersion(), 854);
}

TEST_F(SaveGame, DamagedSavesChangeNothing) {
    Buffer_Standard save(64, buffer_grow, 1);
    SaveThenChange(save);
    const int extra = Slot("extra");
    RValue three{};
    three.kind = VALUE_REAL;
    three.val = 3.0;
    Variable_Global_SetVar(extra, kNoIndex, &three);  // a global the save does not hold
    const int size = save.m_UsedSize;
    CRoom* room = Run_Room;
    struct Case {
        const char* what;
        int32_t firstWord;
        int cut;
    } cases[] = {{"older version", 853, size},
                 {"cut in the head", 854, 20},
                 {"cut in the variables", 854, 200},
                 {"cut in the rooms", 854, size - 4}};
    for (const Case& c : cases) {
        std::memcpy(save.m_pData, &c.firstWord, 4);
        EXPECT_FALSE(LoadBytes(save.m_pData, c.cut)) << c.what;
        EXPECT_NE(m_output.find("WARNING: Game load failed"), std::string::npos) << c.what;
        EXPECT_EQ(Score, 5) << c.what;
        EXPECT_EQ(Hp(), 0.0) << c.what;
        ZubRValue kept;
        Variable_Global_GetVar(extra, kNoIndex, &kept, false, false);
        EXPECT_EQ(kept.val, 3.0) << c.what;
        EXPECT_EQ(Run_Room, room) << c.what;
    }
    EXPECT_EQ(Get_SaveGameVersion(), 854);
}

TEST_F(SaveGame, RoomCodesAndSlotCountsFromTheFileAreBounded) {
    struct Case {
        const char* what;
        int newRoom;
        size_t slots;
    } cases[] = {{"queued-load code", -300, 2}, {"room past the end", 2, 2}, {"more slots than rooms", -1, 3}};
    for (const Case& c : cases) {
        New_Room = c.newRoom;
        Run_Room_List.resize(c.slots, nullptr);
        Buffer_Standard save(64, buffer_grow, 1);
        SaveThenChange(save);
        Run_Room_List.resize(2);
        New_Room = -1;
        EXPECT_FALSE(LoadBytes(save.m_pData, save.m_UsedSize)) << c.what;
        EXPECT_EQ(Score, 5) << c.what;
        EXPECT_EQ(New_Room, -1) << c.what;
    }
}

TEST_F(SaveGame, BufferBuiltinsLoadWhatWasQueuedEvenWhenTheBufferIsGone) {
    const int slot = CreateBuffer(64, buffer_grow, 1);
    RValue result{}, arg{};
    arg.kind = VALUE_REAL;
    arg.val = slot;
    Score = 42;
    SetHp(12.5);
    F_GameSaveBuffer(result, nullptr, nullptr, 1, &arg);
    Score = 5;
    SetHp(0.0);
    F_GameLoadBuffer(result, nullptr, nullptr, 1, &arg);
    FreeIBuffer(slot);

    testing::internal::CaptureStdout();
    EXPECT_TRUE(Check_LoadGameState());
    F_GameLoadBuffer(result, nullptr, nullptr, 1, &arg);
    F_GameSaveBuffer(result, nullptr, nullptr, 1, &arg);
    m_output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(Score, 42);
    EXPECT_EQ(Hp(), 12.5);
    EXPECT_EQ(m_output, "WARNING: No buffer available for " + std::to_string(slot) + "\n");
    EXPECT_FALSE(Check_LoadGameState());
}

class SaveGameFiles : public SaveGame {
protected:
    void SetUp() override {
        SaveGame::SetUp();
        m_area.Open();
    }
    void TearDown() override {
        m_area.Close();
        SaveGame::TearDown();
    }

    SaveArea m_area;
};

TEST_F(SaveGameFiles, OnlyOneFileLoadQueuesAtATime) {
    Score = 42;
    ASSERT_TRUE(Command_SaveGame("one.sav"));
    Score = 7;
    ASSERT_TRUE(Command_SaveGame("two.sav"));
    Score = 0;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(Command_LoadGame("one.sav"));
    EXPECT_FALSE(Command_LoadGame("two.sav"));
    Buffer_Standard other(16, buffer_grow, 1);
    EXPECT_FALSE(Command_LoadGame(&other, 4));
    const std::string queued = testing::internal::GetCapturedStdout();
    const std::string warning = "WARNING: Load game being ignored due to load game already queued\n";
    EXPECT_EQ(queued, warning + warning);

    EXPECT_TRUE(Check_LoadGameState());
    EXPECT_EQ(Score, 42);
    EXPECT_FALSE(Check_LoadGameState());
}

TEST_F(SaveGameFiles, RequestsThatQueueNothingSaySo) {
    testing::internal::CaptureStdout();
    EXPECT_FALSE(Command_LoadGame(static_cast<const char*>(nullptr)));
    EXPECT_FALSE(Command_LoadGame("missing.sav"));
    EXPECT_FALSE(Command_LoadGame(nullptr, 9));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("WARNING: Game load failed, null filename passed\n"), std::string::npos);
    EXPECT_NE(out.find("missing.sav not found\n"), std::string::npos);
    EXPECT_NE(out.find("WARNING: No buffer available for 9\n"), std::string::npos);
    EXPECT_FALSE(Check_LoadGameState());
}

}  // namespace
