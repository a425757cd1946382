// The camera scripts' instance stays alive through collections while a
// room exists.
#include <gtest/gtest.h>

#include "../Code/GCFixture.h"
#include "Files/Camera/Camera_Manager.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/Run_Global.h"

namespace {

class CameraGC : public GCFixture {
protected:
    void SetUp() override {
        GCFixture::SetUp();
        m_gc = std::exchange(g_fGarbageCollection, 1);
        Run_Room_Set(&m_room);
    }
    void TearDown() override {
        g_CM.EndRoom();
        Run_Room_Set(nullptr);
        g_fGarbageCollection = m_gc;
        GCFixture::TearDown();
    }

    CRoom m_room;
    int m_gc = 0;
};

TEST_F(CameraGC, TheScriptInstanceIsARootWhileARoomExists) {
    g_CM.StartRoom();
    CInstance* instance = g_CM.GetScriptInstance();
    ASSERT_NE(instance, nullptr);
    DoFullGC();
    EXPECT_TRUE(g_fDidGC);
    EXPECT_TRUE(Alive(instance));
    EXPECT_EQ(g_CM.GetScriptInstance(), instance);
}

}  // namespace
