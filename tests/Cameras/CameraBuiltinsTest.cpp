// The camera_* and view_* built-ins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Files/Camera/Camera_Functions.h"
#include "Files/Camera/Camera_Manager.h"
#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Main.h"
#include "Files/Variable/Variable_BuiltIn.h"

namespace {

using Builtin = void (*)(RValue&, CInstance*, CInstance*, int, RValue*);

RValue Real(double value) {
    RValue v{};
    v.kind = VALUE_REAL;
    v.val = value;
    return v;
}

RValue Numbers(int count) {
    RValue v{};
    CreateArray(&v, 0);
    for (int i = 0; i < count; ++i) {
        RValue n = Real(i == 0 ? 5 : 0);
        AddRValueToArray(&v, &n);
    }
    return v;
}

RValue Call(Builtin function, std::vector<RValue> args = {}) {
    RValue result{};
    result.kind = VALUE_UNDEFINED;
    function(result, nullptr, nullptr, int(args.size()), args.data());
    return result;
}

std::string ErrorOf(Builtin function, std::vector<RValue> args = {}) {
    try {
        Call(function, std::move(args));
    } catch (const ZubErrorException& e) {
        return e.what();
    }
    return "";
}

class CameraBuiltinsTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        INITIALIZE_Variable_BuiltIn();
        InitLocalVariables();
        InitGlobalVariables();
    }
    void SetUp() override { g_CM.Clean(); }
    void TearDown() override {
        g_CM.Clean();
        Run_Room = nullptr;
    }
};

TEST_F(CameraBuiltinsTest, CountAndArrayErrors) {
    const double id = Call(F_CameraCreate).val;
    const struct {
        Builtin function;
        std::vector<RValue> args;
        const char* message;
    } cases[] = {
        {F_CameraCreate, {Real(1)}, "camera_create() - doesn't take any arguments"},
        {F_CameraCreateView, {Real(0), Real(0), Real(1)}, "camera_create_view() - must have at least 4 arguments"},
        {F_CameraSetViewMat, {Real(id), Numbers(15)}, "camera_set_view_mat() - must be 16 entries in array"},
        {F_CameraSetViewMat, {Real(id), Real(3)}, "camera_set_view_mat() - array invalid (has it been created properly?)"},
        {F_CameraGetViewSpeedX, {}, "camera_get_view_speed_x() - wrong number of arguments"},
        {F_CameraCopyTransforms, {Real(id), Real(id)}, "camera_copy_transforms() - source and destination cameras are the same"},
        {F_CameraCopyTransforms, {Real(999), Real(998)}, "camera_copy_transforms() - camera to copy to doesn't exist"},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.function, c.args), c.message) << c.message;
    EXPECT_EQ(Call(F_CameraGetViewMat, {Real(id)}).pArray->m_Array[0].val, 1.0) << "the failed set changed nothing";
    EXPECT_EQ(Call(F_CameraGetViewX, {Real(4242)}).val, -1.0) << "a missing camera is no error";
}

TEST_F(CameraBuiltinsTest, CreateViewDefaultsAndOptionalArguments) {
    const int id = int(Call(F_CameraCreateView, {Real(0), Real(0), Real(640), Real(480)}).val);
    EXPECT_EQ(Call(F_CameraGetViewSpeedX, {Real(id)}).val, -1.0);
    EXPECT_EQ(Call(F_CameraGetViewBorderY, {Real(id)}).val, 0.0);
    EXPECT_EQ(Call(F_CameraGetViewAngle, {Real(id)}).val, 0.0);
    EXPECT_EQ(Call(F_CameraGetViewTarget, {Real(id)}).val, -1.0);
    EXPECT_NEAR(g_CM.GetCamera(id)->GetProjMat().m[5], 2.0 / 480, 1e-7);

    const int seven =
        int(Call(F_CameraCreateView, {Real(0), Real(0), Real(8), Real(8), Real(0), Real(100003), Real(4)}).val);
    EXPECT_EQ(Call(F_CameraGetViewSpeedX, {Real(seven)}).val, 4.0);
    EXPECT_EQ(Call(F_CameraGetViewSpeedY, {Real(seven)}).val, -1.0);
    const RValue target = Call(F_CameraGetViewTarget, {Real(seven)});
    EXPECT_EQ(target.kind, VALUE_REF);
    EXPECT_EQ(uint64_t(target.v64) >> 32, uint64_t(REF_INSTANCE));
    EXPECT_EQ(target.v32, 100003);
}

TEST_F(CameraBuiltinsTest, SettersMarkTheViewForRebuilding) {
    const int id = int(Call(F_CameraCreateView, {Real(0), Real(0), Real(100), Real(100)}).val);
    CCamera* camera = g_CM.GetCamera(id);
    Call(F_CameraSetViewSpeed, {Real(id), Real(3), Real(4)});
    EXPECT_FALSE(camera->IsViewDirty());
    Call(F_CameraSetViewPos, {Real(id), Real(50), Real(60)});
    EXPECT_TRUE(camera->IsViewDirty());
    const RValue view = Call(F_CameraGetViewMat, {Real(id)});
    EXPECT_FALSE(camera->IsViewDirty());
    EXPECT_EQ(view.pArray->m_Array[12].val, -100.0) << "centred on (100, 110)";

    Call(F_CameraApply, {Real(id)});
    EXPECT_EQ(Call(F_CameraGetActive).val, id);
    Call(F_CameraDestroy, {Real(id)});
    EXPECT_EQ(Call(F_CameraGetActive).val, -1.0);
}

TEST_F(CameraBuiltinsTest, ViewIndexOutsideTheRoomReadsViewZero) {
    CRoom room;
    room.m_Views[0]->m_portX = 17;
    room.m_Views[2]->m_portX = 23;
    Run_Room = &room;
    EXPECT_EQ(Call(F_ViewGetXport, {Real(9)}).val, 17.0);
    EXPECT_EQ(Call(F_ViewGetXport, {Real(2)}).val, 23.0);
    Call(F_ViewSetXport, {Real(2), Real(40)});
    EXPECT_EQ(room.m_Views[2]->m_portX, 40);
    Run_Room = nullptr;
}

}  // namespace
