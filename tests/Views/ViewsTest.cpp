#include <gtest/gtest.h>

#include "Files/Camera/Camera_Manager.h"
#include "Files/Function/Zarn_Functions.h"
#include "Files/Graphics/Graphics_View.h"
#include "Files/Graphics_API/CommonOpenGL/Graphics_FunctionsM.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Main.h"
#include "Platform/Platform_View.h"

namespace {

struct Size {
    int width, height;
};

void SetSizes(Size application, Size device, bool keepAspect)
{
    g_ApplicationWidth = application.width;
    g_ApplicationHeight = application.height;
    g_DeviceWidth = g_ClientWidth = device.width;
    g_DeviceHeight = g_ClientHeight = device.height;
    g_KeepAspectRatio = keepAspect;
}

void SetPointer(int x, int y)
{
    g_MousePosX[0] = x;
    g_MousePosY[0] = y;
}

// A 640 x 480 application filling a 640 x 480 window, no room, no slots.
class ViewsTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetSizes({640, 480}, {640, 480}, false);
        INITIALIZE_Graphics_Window();
        g_DisplayScaleX = g_DisplayScaleY = 1.0f;
        Run_Room = nullptr;
    }
    void TearDown() override
    {
        Run_Room = nullptr;
        GR_View_Undefine_All();
        g_KeepAspectRatio = false;
        SetPointer(0, 0);
    }

    // Enters a room whose views 0 to count-1 are visible.
    void EnterRoom(int count)
    {
        for (int i = 0; i < ROOM_VIEW_COUNT; ++i) m_room.m_Views[i]->m_visible = i < count;
        Run_Room = &m_room;
    }

    static void DefinePort(int slot, float x, float y, float w, float h, int camera = -1)
    {
        GR_Window_View_Define(slot, x, y, w, h, 0, 0, w, h, 0, -1, camera);
    }

    CRoom m_room;
};

TEST_F(ViewsTest, FullScreenOffsetFollowsTheAspectRatio) {
    struct Case {
        Size application, device;
        bool keepAspect;
        int left, top, right, bottom;
    };
    const Case cases[] = {
        {{1280, 720}, {1000, 1000}, true, 0, 219, 1000, 782},
        {{1280, 720}, {2000, 1000}, true, 111, 0, 1889, 1000},
        {{1280, 720}, {1000, 1000}, false, 0, 0, 1000, 1000},
        {{0, 0}, {300, 200}, true, 0, 0, 300, 200},
    };
    for (const Case& c : cases) {
        SetSizes(c.application, c.device, c.keepAspect);
        int left = -1, top = -1, right = -1, bottom = -1;
        Get_FullScreenOffset(&left, &top, &right, &bottom);
        EXPECT_EQ(left, c.left) << c.device.width;
        EXPECT_EQ(top, c.top) << c.device.width;
        EXPECT_EQ(right, c.right) << c.device.width;
        EXPECT_EQ(bottom, c.bottom) << c.device.width;
    }
}

TEST_F(ViewsTest, WithoutARoomOnlyTheLetterboxIsRemoved) {
    SetSizes({1280, 720}, {1000, 1000}, true);
    int x = 0, y = 0;
    GR_Window_Views_Convert(40, 300, x, y, true);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 300 - 219);
    g_bUsingAppSurface = false;
    GR_Window_Views_Convert(40, 300, x, y, true);
    EXPECT_EQ(y, 300);
    SetPointer(40, 300);
    EXPECT_EQ(GR_Window_Views_Mouse_Get_Y(0), 300);
}

TEST_F(ViewsTest, PointersOutsideTheTableReadZero) {
    g_MousePosX[9] = 12;
    EXPECT_EQ(GR_Window_Views_Mouse_Get_X(9), 12);
    for (int pointer : {10, -1}) {
        EXPECT_EQ(GR_Window_Views_Mouse_Get_X(pointer), 0);
        EXPECT_EQ(GR_Window_Views_Mouse_Get_Y(pointer), 0);
    }
    g_MousePosX[9] = 0;
}

TEST_F(ViewsTest, OverlappingViewsConvertThroughTheHigherSlot) {
    EnterRoom(2);
    DefinePort(0, 0, 0, 640, 480);
    DefinePort(1, 100, 100, 200, 200);
    struct Case {
        int wx, wy, slot, x, y;
    };
    const Case cases[] = {{150, 120, 1, 50, 20}, {50, 60, 0, 50, 60}, {300, 300, 0, 300, 300}};
    for (const Case& c : cases) {
        SetPointer(c.wx, c.wy);
        EXPECT_EQ(GR_Window_Views_Get_ID(c.wx, c.wy), c.slot) << c.wx;
        EXPECT_EQ(GR_Window_Views_Mouse_Get_X(0), c.x) << c.wx;
        EXPECT_EQ(GR_Window_Views_Mouse_Get_Y(0), c.y) << c.wx;
        int x = 0, y = 0;
        EXPECT_EQ(GetViewForMouse(c.wx, c.wy, x, y, true), m_room.m_Views[c.slot]);
    }
}

TEST_F(ViewsTest, InvisibleAndSurfaceViewsAreSkipped) {
    EnterRoom(1);
    DefinePort(0, 0, 0, 640, 480);
    DefinePort(1, 100, 100, 200, 200);
    GR_Window_View_Define(2, 0, 0, 640, 480, 0, 0, 640, 480, 0, 3, -1);
    m_room.m_Views[2]->m_visible = true;
    EXPECT_EQ(GR_Window_Views_Get_ID(150, 120), 0);
}

TEST_F(ViewsTest, WithoutEligibleViewsThePointerScalesToTheRoom) {
    EnterRoom(0);
    m_room.m_width = 1280;
    m_room.m_height = 240;
    SetPointer(100, 100);
    EXPECT_EQ(GR_Window_Views_Mouse_Get_X(0), 200);
    EXPECT_EQ(GR_Window_Views_Mouse_Get_Y(0), 50);
    EXPECT_EQ(GR_Window_Views_Get_ID(100, 100), -1);
}

TEST_F(ViewsTest, SlotsThatCannotConvertLeaveTheOutputs) {
    DefinePort(0, 0, 0, 0, 480);
    for (int slot : {0, 1, 32, -1}) {
        int x = 7, y = 8;
        GR_Window_View_Convert(slot, 10, 10, x, y, true);
        EXPECT_EQ(x, 7) << slot;
        EXPECT_EQ(y, 8) << slot;
    }
}

TEST_F(ViewsTest, SlotsAreCountedOnce) {
    DefinePort(3, 0, 0, 10, 10);
    DefinePort(3, 0, 0, 20, 20);
    DefinePort(40, 0, 0, 20, 20);
    EXPECT_EQ(_views_count, 1);
    GR_Window_View_UnDefine(3);
    GR_Window_View_UnDefine(3);
    EXPECT_EQ(_views_count, 0);
}

TEST_F(ViewsTest, CamerasMapPortsToTheRoomAndBack) {
    CCamera* camera = g_CM.CreateCamera();
    camera->SetViewX(1000);
    camera->SetViewY(2000);
    camera->SetViewWidth(640);
    camera->SetViewHeight(480);
    camera->SetViewDirty(true);
    EnterRoom(1);
    DefinePort(0, 0, 0, 640, 480, camera->GetID());
    SetPointer(100, 50);
    EXPECT_EQ(GR_Window_Views_Mouse_Get_X(0), 1100);
    EXPECT_EQ(GR_Window_Views_Mouse_Get_Y(0), 2050);
    EXPECT_FALSE(camera->IsViewDirty());

    int x = 0, y = 0;
    GR_Window_View_Convert_World(0, 1100, 2050, x, y);
    EXPECT_NEAR(x, 100, 1);
    EXPECT_NEAR(y, 50, 1);
    GR_Window_View_Convert(0, 100, 50, x, y, false);
    EXPECT_EQ(x, 100);
    g_CM.DestroyCamera(camera->GetID());
}

TEST_F(ViewsTest, GuiSizeDefaultsToTheDevice) {
    const int width = g_GUI_Width, height = g_GUI_Height;
    int gx = 0, gy = 0;
    g_GUI_Width = g_GUI_Height = -1;
    GR_Window_GUI_Convert(320, 240, gx, gy);
    EXPECT_EQ(gx, 320);
    EXPECT_EQ(gy, 240);
    g_GUI_Width = 1280;
    g_GUI_Height = 240;
    GR_Window_GUI_Convert(320, 240, gx, gy);
    EXPECT_EQ(gx, 640);
    EXPECT_EQ(gy, 120);
    g_GUI_Width = width;
    g_GUI_Height = height;
}

}  // namespace
