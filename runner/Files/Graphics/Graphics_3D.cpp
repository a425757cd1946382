#include "Files/Graphics/Graphics_3D.h"

#include <algorithm>
#include <cmath>

#include "Files/Graphics/Graphics_Device.h"
#include "Files/Graphics/Graphics_Primitive.h"
#include "Files/Graphics_API/CommonOpenGL/Graphics_FunctionsM.h"
#include "Files/Sprite/Sprite_Class.h"

namespace {

constexpr float DEG_TO_RAD = 0.017453292f;
constexpr float FAR_PLANE = 32000.0f;

zubMatrix mstack[TRANSFORM_STACK_SIZE];
int mstacktop = -1;

zubMatrix World()
{
    zubMatrix m{};
    Graphics::GetMatrix(eMatrix_World, m.m);
    return m;
}

void SetWorld(const zubMatrix& m) { Graphics::SetMatrix(eMatrix_World, m.m); }

zubMatrix Translation(float x, float y, float z)
{
    zubMatrix m{};
    m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
    m.m[12] = x, m.m[13] = y, m.m[14] = z;
    return m;
}

zubMatrix Scaling(float x, float y, float z)
{
    zubMatrix m{};
    m.m[0] = x, m.m[5] = y, m.m[10] = z, m.m[15] = 1.0f;
    return m;
}

zubMatrix Rotation(void (*rotate)(zubMatrix&, float), float angle)
{
    zubMatrix m{};
    rotate(m, angle);
    return m;
}

zubMatrix AxisRotation(float x, float y, float z, float angle)
{
    zubMatrix m{};
    zubVector3 axis{x, y, z};
    zubMatrix::CreateRotationAxis(m, axis, -angle);
    return m;
}

void Append(const zubMatrix& transform)
{
    zubMatrix world = World();
    zubMatrix::Multiply(world, world, transform);
    SetWorld(world);
}

void SetView(const zubVector3& eye, const zubVector3& at, const zubVector3& up)
{
    zubMatrix view{};
    zubMatrix::LookAtLH(view, eye, at, up);
    Graphics::SetMatrix(eMatrix_View, view.m);
}

void SetProjection(bool ortho, float zNear, float zFar, const zubMatrix& projection)
{
    g_ProjIsOrtho = ortho;
    g_ProjNear = zNear;
    g_ProjFar = zFar;
    Graphics::SetMatrix(eMatrix_Projection, projection.m);
}

}  // namespace

float ClampDepth(float depth) { return std::clamp(depth, -MAX_DRAW_DEPTH, MAX_DRAW_DEPTH); }
void GR_3D_Set_Depth(float depth) { GR_Depth = ClampDepth(depth); }

void GR_3D_Projection_Ortho(float x, float y, float w, float h, float angle)
{
    const float cx = x + w * 0.5f, cy = y + h * 0.5f;
    const float a = -angle * 3.1415927f / 180.0f;
    SetView({cx, cy, -MAX_DRAW_DEPTH}, {cx, cy, 0.0f}, {std::sin(a), std::cos(a), 0.0f});
    zubMatrix projection{};
    zubMatrix::OrthoLH(projection, w, float(g_RenderTargetActive) * -h, 1.0f, FAR_PLANE);
    SetProjection(true, 1.0f, FAR_PLANE, projection);
    CSprite::ms_ignoreCull = true;
}

void GR_3D_Projection_Perspective(float x, float y, float w, float h, float angle)
{
    const float cx = x + w * 0.5f, cy = y + h * 0.5f;
    const float a = angle * -DEG_TO_RAD;
    SetView({cx, cy, -w}, {cx, cy, 0.0f}, {std::sin(a), std::cos(a), 0.0f});
    zubMatrix projection{};
    zubMatrix::PerspectiveLH(projection, w / w, float(g_RenderTargetActive) * (h / w), 1.0f, FAR_PLANE);
    SetProjection(false, 1.0f, FAR_PLANE, projection);
    CSprite::ms_ignoreCull = false;
}

void GR_3D_Projection_LookAt(float xFrom, float yFrom, float zFrom, float xTo, float yTo, float zTo, float xUp,
                             float yUp, float zUp)
{
    SetView({xFrom, yFrom, zFrom}, {xTo, yTo, zTo}, {xUp, yUp, zUp});
}

void GR_3D_Projection_LookAt_Ext(float xFrom, float yFrom, float zFrom, float xTo, float yTo, float zTo, float xUp,
                                 float yUp, float zUp, float angle, float aspect, float zNear, float zFar)
{
    GR_3D_Projection_LookAt(xFrom, yFrom, zFrom, xTo, yTo, zTo, xUp, yUp, zUp);
    const float flip = float(g_RenderTargetActive);
    zubMatrix projection{};
    zubMatrix::PerspectiveFovLH(projection, angle * DEG_TO_RAD * flip, flip * aspect, zNear, zFar);
    SetProjection(false, zNear, zFar, projection);
    CSprite::ms_ignoreCull = false;
}

void GR_3D_Transform_Set_Identity() { SetWorld(Translation(0, 0, 0)); }
void GR_3D_Transform_Set_Translation(float x, float y, float z) { SetWorld(Translation(x, y, z)); }
void GR_3D_Transform_Set_Scaling(float x, float y, float z) { SetWorld(Scaling(x, y, z)); }
void GR_3D_Transform_Set_Rotation_X(float angle) { SetWorld(Rotation(zubMatrix::SetXRotation, angle)); }
void GR_3D_Transform_Set_Rotation_Y(float angle) { SetWorld(Rotation(zubMatrix::SetYRotation, angle)); }
void GR_3D_Transform_Set_Rotation_Z(float angle) { SetWorld(Rotation(zubMatrix::SetZRotation, angle)); }
void GR_3D_Transform_Set_Rotation_Axis(float x, float y, float z, float angle)
{
    SetWorld(AxisRotation(x, y, z, angle));
}
void GR_3D_Transform_Add_Translation(float x, float y, float z) { Append(Translation(x, y, z)); }
void GR_3D_Transform_Add_Scaling(float x, float y, float z) { Append(Scaling(x, y, z)); }
void GR_3D_Transform_Add_Rotation_X(float angle) { Append(Rotation(zubMatrix::SetXRotation, angle)); }
void GR_3D_Transform_Add_Rotation_Y(float angle) { Append(Rotation(zubMatrix::SetYRotation, angle)); }
void GR_3D_Transform_Add_Rotation_Z(float angle) { Append(Rotation(zubMatrix::SetZRotation, angle)); }
void GR_3D_Transform_Add_Rotation_Axis(float x, float y, float z, float angle)
{
    Append(AxisRotation(x, y, z, angle));
}

void GR_3D_Transform_Stack_Clear() { mstacktop = -1; }
bool GR_3D_Transform_Stack_Empty() { return mstacktop < 0; }

bool GR_3D_Transform_Stack_Push()
{
    if (mstacktop > TRANSFORM_STACK_SIZE - 2) return false;
    mstack[++mstacktop] = World();
    return true;
}

bool GR_3D_Transform_Stack_Pop()
{
    if (mstacktop < 0) return false;
    SetWorld(mstack[mstacktop--]);
    return true;
}

bool GR_3D_Transform_Stack_Top()
{
    if (mstacktop < 0) return false;
    SetWorld(mstack[mstacktop]);
    return true;
}

bool GR_3D_Transform_Stack_Discard()
{
    if (mstacktop < 0) return false;
    --mstacktop;
    return true;
}

void GR_3D_TransformVertex(float& x, float& y, float& z)
{
    const zubMatrix w = World();
    const float px = x, py = y, pz = z;
    x = px * w.m[0] + py * w.m[4] + pz * w.m[8] + w.m[12];
    y = px * w.m[1] + py * w.m[5] + pz * w.m[9] + w.m[13];
    z = px * w.m[2] + py * w.m[6] + pz * w.m[10] + w.m[14];
}
