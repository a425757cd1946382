// Applying a camera hands the renderer its view and a projection mirrored
// in y for the window only.
#include <gtest/gtest.h>

#include "../Graphics/GraphicsTestContext.h"
#include "Files/Camera/Camera_Manager.h"

namespace {

class CameraApply : public GraphicsTest {
protected:
    void TearDown() override {
        g_RenderTargetActive = 1;
        g_CM.Clean();
    }
};

TEST_F(CameraApply, OnlyTheWindowGetsAMirroredProjection) {
    CCamera* camera = g_CM.CreateCamera();
    camera->SetViewWidth(640.0f);
    camera->SetViewHeight(480.0f);
    camera->SetViewDirty(true);
    struct Case {
        int target;
        float element5;
    } cases[] = {{1, -2.0f / 480.0f}, {-1, 2.0f / 480.0f}};
    for (const Case& c : cases) {
        g_RenderTargetActive = c.target;
        camera->ApplyMatrices();
        float projection[16];
        Graphics::GetMatrix(eMatrix_Projection, projection);
        EXPECT_NEAR(projection[5], c.element5, 1e-7f) << c.target;
        EXPECT_FALSE(camera->IsViewDirty());
    }
}

}  // namespace
