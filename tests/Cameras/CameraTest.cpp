// Cameras: view building, target following, the id table and room sweeps.
#include <gtest/gtest.h>

#include "Files/Camera/Camera_Manager.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Global.h"

namespace {

class CameraTest : public testing::Test {
protected:
    void SetUp() override { g_CM.Clean(); }
    void TearDown() override {
        g_CM.Clean();
        delete m_target;
    }

    // A 100x100 view at the origin with borders 10 following an instance.
    CCamera* Follower(float targetX, float targetY) {
        m_target = new CInstance(100007);
        m_target->i_x = targetX;
        m_target->i_y = targetY;
        CCamera* camera = g_CM.CreateCamera();
        camera->SetViewWidth(100.0f);
        camera->SetViewHeight(100.0f);
        camera->SetViewBorderX(10.0f);
        camera->SetViewBorderY(10.0f);
        camera->SetViewSpeedX(-1.0f);
        camera->SetViewSpeedY(-1.0f);
        camera->SetTargetInstance(100007);
        return camera;
    }

    CInstance* m_target = nullptr;
};

TEST_F(CameraTest, AFreshCameraIsA2DIdentity) {
    CCamera* camera = g_CM.CreateCamera();
    EXPECT_TRUE(camera->Is2D());
    EXPECT_EQ(camera->GetTargetInstance(), -1);
    const zubMatrix view = camera->GetViewMat();
    for (int k = 0; k < 16; ++k) EXPECT_EQ(view.m[k], k % 5 == 0 ? 1.0f : 0.0f) << k;
}

TEST_F(CameraTest, AtAngle90TheUpVectorPointsToNegativeX) {
    CCamera* camera = g_CM.CreateCamera();
    camera->SetViewWidth(640.0f);
    camera->SetViewHeight(480.0f);
    camera->SetViewAngle(90.0f);
    camera->BuildView();
    // The view's y axis (column 1) is the up vector.
    const zubMatrix view = camera->GetViewMat();
    EXPECT_NEAR(view.m[1], -1.0f, 1e-6f);
    EXPECT_NEAR(view.m[5], 0.0f, 1e-6f);
    EXPECT_NEAR(view.m[9], 0.0f, 1e-6f);
    EXPECT_TRUE(camera->Is2D());
    EXPECT_FALSE(camera->IsViewDirty());
}

TEST_F(CameraTest, InversesAndOrthographicProjectionFollowTheView) {
    CCamera* camera = g_CM.CreateCamera();
    camera->SetViewX(100.0f);
    camera->SetViewWidth(640.0f);
    camera->SetViewHeight(480.0f);
    camera->BuildView();
    EXPECT_TRUE(camera->IsOrthoProj());
    EXPECT_NEAR(camera->GetProjMat().m[5], 2.0f / 480.0f, 1e-7f);
    const zubVector3 eye = camera->GetCamPos();
    EXPECT_NEAR(eye.x, 420.0f, 1e-3f);
    EXPECT_NEAR(eye.y, 240.0f, 1e-3f);
    EXPECT_NEAR(eye.z, -16000.0f, 1e-1f);
    zubMatrix product;
    zubMatrix::Multiply(product, camera->GetViewProjMat(), camera->GetInvViewProjMat());
    for (int k = 0; k < 16; ++k) EXPECT_NEAR(product.m[k], k % 5 == 0 ? 1.0f : 0.0f, 1e-4f) << k;
}

TEST_F(CameraTest, BordersAsLargeAsTheViewCentreOnTheTarget) {
    CCamera* camera = Follower(1000.0f, 700.0f);
    camera->SetViewWidth(640.0f);
    camera->SetViewHeight(480.0f);
    camera->SetViewBorderX(320.0f);
    camera->SetViewBorderY(240.0f);
    camera->CameraUpdate();
    EXPECT_EQ(camera->GetViewX(), 1000.0f - 320.0f);
    EXPECT_EQ(camera->GetViewY(), 700.0f - 240.0f);
}

TEST_F(CameraTest, SpeedLimitsTheStepTowardsTheTarget) {
    struct Case {
        float speed;
        float moved;
    } cases[] = {{4.0f, 4.0f}, {-1.0f, 10.0f}, {0.0f, 0.0f}};
    for (const Case& c : cases) {
        CCamera* camera = Follower(100.0f, 50.0f);  // wants x 10, y stays 0
        camera->SetViewSpeedX(c.speed);
        camera->CameraUpdate();
        EXPECT_EQ(camera->GetViewX(), c.moved) << c.speed;
        EXPECT_EQ(camera->GetViewY(), 0.0f) << c.speed;
        g_CM.Clean();
        delete m_target;
        m_target = nullptr;
    }
}

TEST_F(CameraTest, ARoomNarrowerThanTheViewPushesItNegative) {
    CRoom room;
    room.m_width = 60;
    room.m_height = 1000;
    Run_Room_Set(&room);
    CCamera* camera = Follower(100.0f, 50.0f);
    camera->CameraUpdate();
    Run_Room_Set(nullptr);
    EXPECT_EQ(camera->GetViewX(), -40.0f);
}

TEST_F(CameraTest, AnUpdateScriptOfMinusOneLetsTheTargetBeFollowed) {
    CCamera* camera = Follower(100.0f, 50.0f);
    RValue none{};
    none.kind = VALUE_REAL;
    none.val = -1.0;
    camera->SetUpdateScript(&none);
    camera->CameraUpdate();
    EXPECT_EQ(camera->GetViewX(), 10.0f);
}

TEST_F(CameraTest, IdsAreSlotsReusedLowestFirst) {
    EXPECT_EQ(g_CM.GetCamera(-1), nullptr);
    for (int id = 0; id < 3; ++id) EXPECT_EQ(g_CM.CreateCamera()->GetID(), id);
    EXPECT_EQ(g_CM.GetCapacity(), 4);
    g_CM.SetActiveCamera(1);
    g_CM.DestroyCamera(1);
    EXPECT_EQ(g_CM.GetActiveCamera(), nullptr);
    EXPECT_EQ(g_CM.GetCamera(1), nullptr);
    EXPECT_EQ(g_CM.CreateCamera()->GetID(), 1);
    EXPECT_EQ(g_CM.GetCamera(-1), nullptr);
}

TEST_F(CameraTest, AddingBeyondTheCapacityGrowsToIdPlus16) {
    auto* camera = new CCamera();
    g_CM.AddCameraToList(camera, 40);
    EXPECT_EQ(g_CM.GetCapacity(), 56);
    EXPECT_EQ(g_CM.GetCamera(40), camera);
    g_CM.AddCameraToList(new CCamera(), 40);
    EXPECT_NE(g_CM.GetCamera(40), camera);
}

TEST_F(CameraTest, RoomEndSweepsCopiesUnlessKept) {
    CCamera* source = g_CM.CreateCamera();
    source->SetViewWidth(320.0f);
    const int dropped = g_CM.CloneCamera(source->GetID())->GetID();
    CCamera* kept = g_CM.CloneCamera(source->GetID());
    EXPECT_EQ(kept->GetViewWidth(), 320.0f);
    kept->m_keep = true;
    g_CM.EndRoom();
    EXPECT_EQ(g_CM.GetCamera(dropped), nullptr);
    EXPECT_EQ(g_CM.GetCamera(kept->GetID()), kept);
    EXPECT_EQ(g_CM.GetCamera(source->GetID()), source);
}

TEST_F(CameraTest, StartRoomListsTheViewsCameras) {
    CRoom room;
    for (CViewHox* view : room.m_Views) view->m_cameraId = -1;
    CCamera* camera = g_CM.CreateCamera();
    room.m_Views[3]->m_cameraId = camera->GetID();
    Run_Room_Set(&room);
    g_CM.StartRoom();
    EXPECT_NE(g_CM.GetScriptInstance(), nullptr);
    EXPECT_EQ(g_CM.GetCamera(camera->GetID()), camera);
    g_CM.EndRoom();
    Run_Room_Set(nullptr);
    EXPECT_EQ(g_CM.GetScriptInstance(), nullptr);
}

}  // namespace
