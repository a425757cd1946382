#include "Files/Camera/Camera_Functions.h"

#include <iterator>

#include "Files/Camera/Camera_Manager.h"
#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_Misc.h"
#include "Files/Function/Function_Result.h"
#include "Files/Graphics_API/CommonOpenGL/Graphics_FunctionsM.h"
#include "Files/Variable/Variable_BuiltIn.h"

namespace {

using Args = RValue*;

// Presets the result to -1; the camera named by the first argument when the
// count matches, else null (after the error on a wrong count).
CCamera* CameraArg(RValue& result, int argc, const Args a, int expected, const char* name)
{
    SetResultReal(result, -1);
    if (argc != expected) {
        ZubError("%s() - wrong number of arguments", name);
        return nullptr;
    }
    return g_CM.GetCamera(ZubGetInt32(a, 0));
}

float F(const Args a, int i) { return ZubGetFloat(a, i); }

bool ReadMatrix(const RValue& value, const char* name, zubMatrix& out)
{
    if (value.Kind() != VALUE_ARRAY || value.pArray == nullptr) {
        ZubError("%s() - array invalid (has it been created properly?)", name);
        return false;
    }
    if (value.pArray->length != 16) {
        ZubError("%s() - must be 16 entries in array", name);
        return false;
    }
    for (int i = 0; i < 16; ++i) out.m[i] = float(REAL_RValue_Ex(&value.pArray->m_Array[i]));
    return true;
}

void NewMatrixArray(RValue& result, const zubMatrix& m)
{
    FREE_RValue(&result);
    CreateArray(&result, 0);
    for (float element : m.m) {
        RValue number{};
        number.kind = VALUE_REAL;
        number.val = element;
        AddRValueToArray(&result, &number);
    }
}

void RebuildIfDirty(CCamera* camera)
{
    if (camera->IsViewDirty()) camera->BuildView();
}

void CopyScript(RValue& result, const RValue* script)
{
    FREE_RValue(&result);
    COPY_RValue(&result, script);
}

// The view built-ins forward to the view built-in variables.
void ViewGet(RValue& result, const Args a, const char* variable)
{
    const int id = Variable_BuiltIn_Find(variable);
    if (id >= 0) builtin_variables[id].f_get(nullptr, ZubGetInt32(a, 0), &result);
}

void ViewSet(const Args a, const char* variable)
{
    const int id = Variable_BuiltIn_Find(variable);
    if (id < 0 || builtin_variables[id].f_set == nullptr) return;
    RValue value{};
    value.kind = VALUE_REAL;
    value.val = ZubGetReal(a, 1);
    builtin_variables[id].f_set(nullptr, ZubGetInt32(a, 0), &value);
}

}  // namespace

void F_CameraCreate(RValue& result, CInstance*, CInstance*, int argc, Args)
{
    SetResultReal(result, -1);
    if (argc != 0) {
        ZubErrorC("camera_create() - doesn't take any arguments");
        return;
    }
    SetResultReal(result, g_CM.CreateCamera()->GetID());
}

void F_CameraCreateView(RValue& result, CInstance*, CInstance*, int argc, Args a)
{
    SetResultReal(result, -1);
    if (argc < 4) {
        ZubErrorC("camera_create_view() - must have at least 4 arguments");
        return;
    }
    CCamera* camera = g_CM.CreateCamera();
    SetResultReal(result, camera->GetID());
    camera->SetViewX(F(a, 0));
    camera->SetViewY(F(a, 1));
    camera->SetViewWidth(F(a, 2));
    camera->SetViewHeight(F(a, 3));
    camera->SetViewAngle(argc > 4 ? F(a, 4) : 0.0f);
    camera->SetTargetInstance(argc > 5 ? ZubGetInt32(a, 5) : -1);
    camera->SetViewSpeedX(argc > 6 ? F(a, 6) : -1.0f);
    camera->SetViewSpeedY(argc > 7 ? F(a, 7) : -1.0f);
    camera->SetViewBorderX(argc > 8 ? F(a, 8) : 0.0f);
    camera->SetViewBorderY(argc > 9 ? F(a, 9) : 0.0f);
    camera->BuildView();
}

void F_CameraDestroy(RValue& result, CInstance*, CInstance*, int argc, Args a)
{
    CCamera* camera = CameraArg(result, argc, a, 1, "camera_destroy");
    if (camera == nullptr) return;
    if (g_CM.GetActiveCamera() == camera) g_CM.SetActiveCamera(nullptr);
    g_CM.DestroyCamera(camera->GetID());
}

void F_CameraApply(RValue& result, CInstance*, CInstance*, int argc, Args a)
{
    CCamera* camera = CameraArg(result, argc, a, 1, "camera_apply");
    if (camera == nullptr) return;
    camera->ApplyMatrices();
    g_CM.SetActiveCamera(camera);
}

void F_CameraCopyTransforms(RValue& result, CInstance*, CInstance*, int argc, Args a)
{
    SetResultReal(result, -1);
    if (argc != 2) {
        ZubErrorC("camera_copy_transforms() - wrong number of arguments");
        return;
    }
    CCamera* destination = g_CM.GetCamera(ZubGetInt32(a, 0));
    if (destination == nullptr) {
        ZubErrorC("camera_copy_transforms() - camera to copy to doesn't exist");
        return;
    }
    CCamera* source = g_CM.GetCamera(ZubGetInt32(a, 1));
    if (source == nullptr) {
        ZubErrorC("camera_copy_transforms() - camera to copy from doesn't exist");
        return;
    }
    if (source == destination) {
        ZubErrorC("camera_copy_transforms() - source and destination cameras are the same");
        return;
    }
    destination->SetViewX(source->GetViewX());
    destination->SetViewY(source->GetViewY());
    destination->SetViewWidth(source->GetViewWidth());
    destination->SetViewHeight(source->GetViewHeight());
    destination->SetViewSpeedX(source->GetViewSpeedX());
    destination->SetViewSpeedY(source->GetViewSpeedY());
    destination->SetViewBorderX(source->GetViewBorderX());
    destination->SetViewBorderY(source->GetViewBorderY());
    destination->SetViewAngle(source->GetViewAngle());
    destination->SetViewMat(source->GetViewMat());
    destination->SetProjMat(source->GetProjMat());
}

void F_CameraGetActive(RValue& result, CInstance*, CInstance*, int, Args)
{
    const CCamera* camera = g_CM.GetActiveCamera();
    SetResultReal(result, camera != nullptr ? camera->GetID() : -1);
}

void F_CameraGetDefault(RValue& result, CInstance*, CInstance*, int, Args)
{
    const CCamera* camera = g_CM.GetCamera(g_DefaultCameraID);
    SetResultReal(result, camera != nullptr ? camera->GetID() : -1);
}

void F_CameraSetDefault(RValue&, CInstance*, CInstance*, int, Args a)
{
    if (const CCamera* camera = g_CM.GetCamera(ZubGetInt32(a, 0))) g_DefaultCameraID = camera->GetID();
}

void F_CameraSetViewMat(RValue& result, CInstance*, CInstance*, int argc, Args a)
{
    CCamera* camera = CameraArg(result, argc, a, 2, "camera_set_view_mat");
    zubMatrix m{};
    if (camera == nullptr || !ReadMatrix(a[1], "camera_set_view_mat", m)) return;
    RebuildIfDirty(camera);
    camera->SetViewMat(m);
}

void F_CameraSetProjMat(RValue& result, CInstance*, CInstance*, int argc, Args a)
{
    CCamera* camera = CameraArg(result, argc, a, 2, "camera_set_proj_mat");
    zubMatrix m{};
    if (camera == nullptr || !ReadMatrix(a[1], "camera_set_proj_mat", m)) return;
    RebuildIfDirty(camera);
    camera->SetProjMat(m);
}

void F_CameraSetUpdateScript(RValue& result, CInstance*, CInstance*, int argc, Args a)
{
    if (CCamera* camera = CameraArg(result, argc, a, 2, "camera_set_update_script")) camera->SetUpdateScript(&a[1]);
}
void F_CameraSetBeginScript(RValue& result, CInstance*, CInstance*, int argc, Args a)
{
    if (CCamera* camera = CameraArg(result, argc, a, 2, "camera_set_begin_script")) camera->SetBeginScript(&a[1]);
}
void F_CameraSetEndScript(RValue& result, CInstance*, CInstance*, int argc, Args a)
{
    if (CCamera* camera = CameraArg(result, argc, a, 2, "camera_set_end_script")) camera->SetEndScript(&a[1]);
}

void F_CameraSetViewPos(RValue& result, CInstance*, CInstance*, int argc, Args a)
{
    CCamera* camera = CameraArg(result, argc, a, 3, "camera_set_view_pos");
    if (camera == nullptr) return;
    camera->SetViewX(F(a, 1));
    camera->SetViewY(F(a, 2));
    camera->SetViewDirty(true);
}

void F_CameraSetViewSize(RValue& result, CInstance*, CInstance*, int argc, Args a)
{
    CCamera* camera = CameraArg(result, argc, a, 3, "camera_set_view_size");
    if (camera == nullptr) return;
    camera->SetViewWidth(F(a, 1));
    camera->SetViewHeight(F(a, 2));
    camera->SetViewDirty(true);
}

void F_CameraSetViewSpeed(RValue& result, CInstance*, CInstance*, int argc, Args a)
{
    CCamera* camera = CameraArg(result, argc, a, 3, "camera_set_view_speed");
    if (camera == nullptr) return;
    camera->SetViewSpeedX(F(a, 1));
    camera->SetViewSpeedY(F(a, 2));
}

void F_CameraSetViewBorder(RValue& result, CInstance*, CInstance*, int argc, Args a)
{
    CCamera* camera = CameraArg(result, argc, a, 3, "camera_set_view_border");
    if (camera == nullptr) return;
    camera->SetViewBorderX(F(a, 1));
    camera->SetViewBorderY(F(a, 2));
}

void F_CameraSetViewAngle(RValue& result, CInstance*, CInstance*, int argc, Args a)
{
    CCamera* camera = CameraArg(result, argc, a, 2, "camera_set_view_angle");
    if (camera == nullptr) return;
    camera->SetViewAngle(F(a, 1));
    camera->SetViewDirty(true);
}

void F_CameraSetViewTarget(RValue& result, CInstance*, CInstance*, int argc, Args a)
{
    if (CCamera* camera = CameraArg(result, argc, a, 2, "camera_set_view_target"))
        camera->SetTargetInstance(ZubGetInt32(a, 1));
}

void F_CameraSetView(RValue& result, CInstance*, CInstance*, int argc, Args a)
{
    CCamera* camera = CameraArg(result, argc, a, 11, "camera_set_view");
    if (camera == nullptr) return;
    camera->SetViewX(F(a, 1));
    camera->SetViewY(F(a, 2));
    camera->SetViewWidth(F(a, 3));
    camera->SetViewHeight(F(a, 4));
    camera->SetViewSpeedX(F(a, 5));
    camera->SetViewSpeedY(F(a, 6));
    camera->SetViewBorderX(F(a, 7));
    camera->SetViewBorderY(F(a, 8));
    camera->SetViewAngle(F(a, 9));
    camera->SetTargetInstance(ZubGetInt32(a, 10));
    camera->SetViewDirty(true);
}

void F_CameraGetViewMat(RValue& result, CInstance*, CInstance*, int argc, Args a)
{
    CCamera* camera = CameraArg(result, argc, a, 1, "camera_get_view_mat");
    if (camera == nullptr) return;
    RebuildIfDirty(camera);
    NewMatrixArray(result, camera->GetViewMat());
}

void F_CameraGetProjMat(RValue& result, CInstance*, CInstance*, int argc, Args a)
{
    CCamera* camera = CameraArg(result, argc, a, 1, "camera_get_proj_mat");
    if (camera == nullptr) return;
    RebuildIfDirty(camera);
    zubMatrix projection = camera->GetProjMat();
    if (g_RenderTargetActive != -1)
        for (int row = 0; row < 4; ++row) projection.m[4 * row + 1] = -projection.m[4 * row + 1];
    NewMatrixArray(result, projection);
}

void F_CameraGetUpdateScript(RValue& result, CInstance*, CInstance*, int argc, Args a)
{
    if (CCamera* camera = CameraArg(result, argc, a, 1, "camera_get_update_script"))
        CopyScript(result, camera->GetUpdateScript());
}
void F_CameraGetBeginScript(RValue& result, CInstance*, CInstance*, int argc, Args a)
{
    if (CCamera* camera = CameraArg(result, argc, a, 1, "camera_get_begin_script"))
        CopyScript(result, camera->GetBeginScript());
}
void F_CameraGetEndScript(RValue& result, CInstance*, CInstance*, int argc, Args a)
{
    if (CCamera* camera = CameraArg(result, argc, a, 1, "camera_get_end_script"))
        CopyScript(result, camera->GetEndScript());
}

#define CAMERA_FIELD_GETTER(fn, name, getter)                                        \
    void fn(RValue& result, CInstance*, CInstance*, int argc, Args a)                \
    {                                                                                \
        if (CCamera* camera = CameraArg(result, argc, a, 1, name))                  \
            SetResultReal(result, camera->getter());                                 \
    }
CAMERA_FIELD_GETTER(F_CameraGetViewX, "camera_get_view_x", GetViewX)
CAMERA_FIELD_GETTER(F_CameraGetViewY, "camera_get_view_y", GetViewY)
CAMERA_FIELD_GETTER(F_CameraGetViewWidth, "camera_get_view_width", GetViewWidth)
CAMERA_FIELD_GETTER(F_CameraGetViewHeight, "camera_get_view_height", GetViewHeight)
CAMERA_FIELD_GETTER(F_CameraGetViewSpeedX, "camera_get_view_speed_x", GetViewSpeedX)
CAMERA_FIELD_GETTER(F_CameraGetViewSpeedY, "camera_get_view_speed_y", GetViewSpeedY)
CAMERA_FIELD_GETTER(F_CameraGetViewBorderX, "camera_get_view_border_x", GetViewBorderX)
CAMERA_FIELD_GETTER(F_CameraGetViewBorderY, "camera_get_view_border_y", GetViewBorderY)
CAMERA_FIELD_GETTER(F_CameraGetViewAngle, "camera_get_view_angle", GetViewAngle)
#undef CAMERA_FIELD_GETTER

void F_CameraGetViewTarget(RValue& result, CInstance*, CInstance*, int argc, Args a)
{
    CCamera* camera = CameraArg(result, argc, a, 1, "camera_get_view_target");
    if (camera == nullptr) return;
    const int32_t target = camera->GetTargetInstance();
    if (target < 0)
        SetResultReal(result, target);
    else
        SetResultRef(result, REF_INSTANCE, target);
}

void F_ViewGetCamera(RValue& result, CInstance*, CInstance*, int, Args a) { ViewGet(result, a, "view_camera"); }
void F_ViewGetVisible(RValue& result, CInstance*, CInstance*, int, Args a) { ViewGet(result, a, "view_visible"); }
void F_ViewGetXport(RValue& result, CInstance*, CInstance*, int, Args a) { ViewGet(result, a, "view_xport"); }
void F_ViewGetYport(RValue& result, CInstance*, CInstance*, int, Args a) { ViewGet(result, a, "view_yport"); }
void F_ViewGetWport(RValue& result, CInstance*, CInstance*, int, Args a) { ViewGet(result, a, "view_wport"); }
void F_ViewGetHport(RValue& result, CInstance*, CInstance*, int, Args a) { ViewGet(result, a, "view_hport"); }
void F_ViewGetSurfaceId(RValue& result, CInstance*, CInstance*, int, Args a) { ViewGet(result, a, "view_surface_id"); }
void F_ViewSetCamera(RValue&, CInstance*, CInstance*, int, Args a) { ViewSet(a, "view_camera"); }
void F_ViewSetVisible(RValue&, CInstance*, CInstance*, int, Args a) { ViewSet(a, "view_visible"); }
void F_ViewSetXport(RValue&, CInstance*, CInstance*, int, Args a) { ViewSet(a, "view_xport"); }
void F_ViewSetYport(RValue&, CInstance*, CInstance*, int, Args a) { ViewSet(a, "view_yport"); }
void F_ViewSetWport(RValue&, CInstance*, CInstance*, int, Args a) { ViewSet(a, "view_wport"); }
void F_ViewSetHport(RValue&, CInstance*, CInstance*, int, Args a) { ViewSet(a, "view_hport"); }
void F_ViewSetSurfaceId(RValue&, CInstance*, CInstance*, int, Args a) { ViewSet(a, "view_surface_id"); }

namespace {

const BuiltinRow kCameraRows[] = {
    {"camera_create", F_CameraCreate, 0, true},
    {"camera_create_view", F_CameraCreateView, 4, true},
    {"camera_destroy", F_CameraDestroy, 1, true},
    {"camera_apply", F_CameraApply, 1, true},
    {"camera_copy_transforms", F_CameraCopyTransforms, 2, true},
    {"camera_get_active", F_CameraGetActive, 0, true},
    {"camera_get_default", F_CameraGetDefault, 0, true},
    {"camera_set_default", F_CameraSetDefault, 1, true},
    {"camera_set_view_mat", F_CameraSetViewMat, 2, true},
    {"camera_set_proj_mat", F_CameraSetProjMat, 2, true},
    {"camera_set_update_script", F_CameraSetUpdateScript, 2, true},
    {"camera_set_begin_script", F_CameraSetBeginScript, 2, true},
    {"camera_set_end_script", F_CameraSetEndScript, 2, true},
    {"camera_set_view_pos", F_CameraSetViewPos, 3, true},
    {"camera_set_view_size", F_CameraSetViewSize, 3, true},
    {"camera_set_view_speed", F_CameraSetViewSpeed, 3, true},
    {"camera_set_view_border", F_CameraSetViewBorder, 3, true},
    {"camera_set_view_angle", F_CameraSetViewAngle, 2, true},
    {"camera_set_view_target", F_CameraSetViewTarget, 2, true},
    {"camera_get_view_mat", F_CameraGetViewMat, 1, true},
    {"camera_get_proj_mat", F_CameraGetProjMat, 1, true},
    {"camera_get_update_script", F_CameraGetUpdateScript, 1, true},
    {"camera_get_begin_script", F_CameraGetBeginScript, 1, true},
    {"camera_get_end_script", F_CameraGetEndScript, 1, true},
    {"camera_get_view_x", F_CameraGetViewX, 1, true},
    {"camera_get_view_y", F_CameraGetViewY, 1, true},
    {"camera_get_view_width", F_CameraGetViewWidth, 1, true},
    {"camera_get_view_height", F_CameraGetViewHeight, 1, true},
    {"camera_get_view_speed_x", F_CameraGetViewSpeedX, 1, true},
    {"camera_get_view_speed_y", F_CameraGetViewSpeedY, 1, true},
    {"camera_get_view_border_x", F_CameraGetViewBorderX, 1, true},
    {"camera_get_view_border_y", F_CameraGetViewBorderY, 1, true},
    {"camera_get_view_angle", F_CameraGetViewAngle, 1, true},
    {"camera_get_view_target", F_CameraGetViewTarget, 1, true},
    {"view_get_camera", F_ViewGetCamera, 1, true},
    {"view_get_visible", F_ViewGetVisible, 1, true},
    {"view_get_xport", F_ViewGetXport, 1, true},
    {"view_get_yport", F_ViewGetYport, 1, true},
    {"view_get_wport", F_ViewGetWport, 1, true},
    {"view_get_hport", F_ViewGetHport, 1, true},
    {"view_get_surface_id", F_ViewGetSurfaceId, 1, true},
    {"view_set_camera", F_ViewSetCamera, 2, true},
    {"view_set_visible", F_ViewSetVisible, 2, true},
    {"view_set_xport", F_ViewSetXport, 2, true},
    {"view_set_yport", F_ViewSetYport, 2, true},
    {"view_set_wport", F_ViewSetWport, 2, true},
    {"view_set_hport", F_ViewSetHport, 2, true},
    {"view_set_surface_id", F_ViewSetSurfaceId, 2, true},
};

}  // namespace

void CCameraManager::SetupKezFunctions() { RegisterBuiltins(kCameraRows, std::size(kCameraRows)); }
