// Cameras inside a saved game: restored by a load, and an unsound camera
// block fails the whole load without changing anything.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../Code/VariableFixture.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Camera/Camera_Manager.h"
#include "Files/Code/Code_Global.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Global.h"
#include "Files/Run/Run_Main.h"
#include "Files/Run/Run_SaveGame.h"

namespace {

constexpr int32_t kMarker = 0x05A5A5A5;

class CameraSaveGame : public VariableFixture {
protected:
    void SetUp() override {
        VariableFixture::SetUp();
        m_gc = g_fGarbageCollection;
        g_fGarbageCollection = 0;
        Variable_Global_Init();
        INITIALIZE_Run_Global();
        Room_Init();
        Room_Add();
        Run_Room_List = {new CRoom()};
        Current_Room = 0;
        New_Room = -1;
        Run_Room_Set(Run_Room_List[0]);
        g_CM.Clean();
    }
    void TearDown() override {
        g_CM.Clean();
        SaveGame_ClearPending();
        Room_Free();
        FINALIZE_Run_Global();
        Variable_Global_Free();
        g_fGarbageCollection = m_gc;
        VariableFixture::TearDown();
    }

    // A save holding camera 0 with the marker as its target.
    std::vector<uint8_t> Save() {
        g_CM.CreateCamera()->SetTargetInstance(kMarker);
        Buffer_Standard save(64, buffer_grow, 1);
        EXPECT_TRUE(Command_SaveGame(&save));
        return {save.m_pData, save.m_pData + save.m_UsedSize};
    }

    static int IdOffset(const std::vector<uint8_t>& bytes) {
        for (size_t at = 0; at + 4 <= bytes.size(); ++at)
            if (std::memcmp(bytes.data() + at, &kMarker, 4) == 0) return static_cast<int>(at) - 4 * 106;
        return -1;
    }

    static bool Load(const std::vector<uint8_t>& bytes) {
        Buffer_Standard buffer(static_cast<int>(bytes.size()), buffer_fixed, 1);
        std::memcpy(buffer.m_pData, bytes.data(), bytes.size());
        EXPECT_TRUE(Command_LoadGame(&buffer, 3));
        testing::internal::CaptureStdout();
        const bool loaded = Check_LoadGameState();
        testing::internal::GetCapturedStdout();
        return loaded;
    }

    int m_gc = 0;
};

TEST_F(CameraSaveGame, ALoadBringsTheSavedCamerasBack) {
    const std::vector<uint8_t> bytes = Save();
    g_CM.Clean();
    g_CM.CreateCamera()->SetTargetInstance(-1);
    ASSERT_TRUE(Load(bytes));
    ASSERT_NE(g_CM.GetCamera(0), nullptr);
    EXPECT_EQ(g_CM.GetCamera(0)->GetTargetInstance(), kMarker);
}

TEST_F(CameraSaveGame, AnUnsoundCameraBlockFailsTheLoad) {
    std::vector<uint8_t> bytes = Save();
    const int idAt = IdOffset(bytes);
    ASSERT_GT(idAt, 0);
    const int32_t huge = 0x7FFFFFF0;
    std::memcpy(bytes.data() + idAt, &huge, 4);
    Score = 5;
    g_CM.Clean();
    CCamera* kept = g_CM.CreateCamera();
    const int capacity = g_CM.GetCapacity();
    EXPECT_FALSE(Load(bytes));
    EXPECT_EQ(Score, 5);
    EXPECT_EQ(g_CM.GetCamera(0), kept);
    EXPECT_EQ(g_CM.GetCapacity(), capacity);
}

}  // namespace
