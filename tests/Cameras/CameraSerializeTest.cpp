// The camera table block: its layout, a round trip and unsound blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Files/Buffer/IBuffer.h"
#include "Files/Camera/Camera_Manager.h"
#include "Files/Code/Code_Method.h"

namespace {

// id, 6 matrices, 9 floats, target, 3 scripts, is2D, dirty.
constexpr int kRecordSize = 4 * (1 + 96 + 9 + 1 + 3 + 2);

void Nothing(RValue&, CInstance*, CInstance*, int, RValue*) {}

int32_t S32At(const Buffer_Standard& buffer, int offset) {
    int32_t value = 0;
    std::memcpy(&value, buffer.m_pData + offset, 4);
    return value;
}

class CameraSerializeTest : public testing::Test {
protected:
    void SetUp() override { g_CM.Clean(); }
    void TearDown() override { g_CM.Clean(); }

    // Cameras in slots 0 and 2 of a table of 4; camera 2 follows 100003
    // with begin script 7 and a method as update script.
    void FillTable() {
        for (int i = 0; i < 3; ++i) g_CM.CreateCamera();
        g_CM.DestroyCamera(1);
        CCamera* camera = g_CM.GetCamera(2);
        camera->SetTargetInstance(100003);
        camera->SetViewWidth(640.0f);
        camera->SetViewDirty(true);
        RValue seven{};
        seven.kind = VALUE_REAL;
        seven.val = 7.0;
        camera->SetBeginScript(&seven);
        RValue method{};
        method.pObj = JS_SetupFunction(Nothing, -1, false);
        method.kind = VALUE_OBJECT;
        camera->SetUpdateScript(&method);
    }

    Buffer_Standard m_save{64, buffer_grow, 1};
};

TEST_F(CameraSerializeTest, EverySlotIsWrittenInOrder) {
    FillTable();
    g_CM.Serialize(&m_save);
    ASSERT_EQ(m_save.m_UsedSize, 4 * 5 + 2 * kRecordSize);
    EXPECT_EQ(S32At(m_save, 0), 4);
    EXPECT_EQ(S32At(m_save, 4), 1);
    EXPECT_EQ(S32At(m_save, 8), 0);
    EXPECT_EQ(S32At(m_save, 8 + kRecordSize), 0);
    EXPECT_EQ(S32At(m_save, 12 + kRecordSize), 1);
    const int second = 16 + kRecordSize;
    EXPECT_EQ(S32At(m_save, second), 2);
    EXPECT_EQ(S32At(m_save, second + 4 * 106), 100003);
    EXPECT_EQ(S32At(m_save, second + 4 * 107), 7);
    EXPECT_EQ(S32At(m_save, second + 4 * 109), -1);  // the method
    EXPECT_EQ(S32At(m_save, second + kRecordSize), 0);
}

TEST_F(CameraSerializeTest, LoadingReplacesTheTable) {
    FillTable();
    g_CM.Serialize(&m_save);
    g_CM.Clean();
    CCamera* later = g_CM.CreateCamera();
    later->SetViewWidth(1.0f);
    m_save.Seek(buffer_seek_start, 0);
    ASSERT_TRUE(g_CM.DeSerialize(&m_save));
    EXPECT_NE(g_CM.GetCamera(0), nullptr);
    EXPECT_EQ(g_CM.GetCamera(0)->GetViewWidth(), 0.0f);
    EXPECT_EQ(g_CM.GetCamera(1), nullptr);
    CCamera* loaded = g_CM.GetCamera(2);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetTargetInstance(), 100003);
    EXPECT_EQ(loaded->GetViewWidth(), 640.0f);
    EXPECT_TRUE(loaded->IsViewDirty());
    EXPECT_EQ(loaded->GetBeginScript()->val, 7.0);
    EXPECT_EQ(loaded->GetUpdateScript()->kind, VALUE_REAL);
    EXPECT_EQ(loaded->GetUpdateScript()->val, -1.0);
}

TEST_F(CameraSerializeTest, UnsoundBlocksAreRefusedAndChangeNothing) {
    FillTable();
    g_CM.Serialize(&m_save);
    const std::vector<uint8_t> bytes(m_save.m_pData, m_save.m_pData + m_save.m_UsedSize);
    const int secondId = 16 + kRecordSize;
    struct Case {
        const char* what;
        int offset;
        int32_t value;
        int size;
    } cases[] = {{"cut in a record", 0, 4, static_cast<int>(bytes.size()) - 8},
                 {"cut in the flags", 0, 4, 6},
                 {"id far past any table", secondId, 0x7FFFFFF0, static_cast<int>(bytes.size())},
                 {"negative id", secondId, -5, static_cast<int>(bytes.size())},
                 {"negative count", 0, -1, static_cast<int>(bytes.size())}};
    g_CM.Clean();
    CCamera* kept = g_CM.CreateCamera();
    const int capacity = g_CM.GetCapacity();
    for (const Case& c : cases) {
        Buffer_Standard block(c.size, buffer_fixed, 1);
        std::memcpy(block.m_pData, bytes.data(), static_cast<size_t>(c.size));
        std::memcpy(block.m_pData + c.offset, &c.value, 4);
        EXPECT_FALSE(g_CM.DeSerialize(&block)) << c.what;
        EXPECT_EQ(g_CM.GetCamera(0), kept) << c.what;
        EXPECT_EQ(g_CM.GetCapacity(), capacity) << c.what;
    }
}

}  // namespace
