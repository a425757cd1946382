// The renderer's legacy 3D interface: 2D and 3D projections, step-by-step
// editing of the world matrix with a small transform stack, and the depth
// at which 2D drawing happens. Angles are in degrees.
#pragma once

constexpr float MAX_DRAW_DEPTH = 16000.0f;
constexpr int TRANSFORM_STACK_SIZE = 51;

// The value limited to -16000 .. 16000.
float ClampDepth(float depth);
void GR_3D_Set_Depth(float depth);

void GR_3D_Projection_Ortho(float x, float y, float w, float h, float angle);
void GR_3D_Projection_Perspective(float x, float y, float w, float h, float angle);
void GR_3D_Projection_LookAt(float xFrom, float yFrom, float zFrom, float xTo, float yTo, float zTo, float xUp,
                             float yUp, float zUp);
void GR_3D_Projection_LookAt_Ext(float xFrom, float yFrom, float zFrom, float xTo, float yTo, float zTo, float xUp,
                                 float yUp, float zUp, float angle, float aspect, float zNear, float zFar);

// The world matrix: Set replaces it, Add applies the transform after it.
void GR_3D_Transform_Set_Identity();
void GR_3D_Transform_Set_Translation(float x, float y, float z);
void GR_3D_Transform_Set_Scaling(float x, float y, float z);
void GR_3D_Transform_Set_Rotation_X(float angle);
void GR_3D_Transform_Set_Rotation_Y(float angle);
void GR_3D_Transform_Set_Rotation_Z(float angle);
void GR_3D_Transform_Set_Rotation_Axis(float x, float y, float z, float angle);
void GR_3D_Transform_Add_Translation(float x, float y, float z);
void GR_3D_Transform_Add_Scaling(float x, float y, float z);
void GR_3D_Transform_Add_Rotation_X(float angle);
void GR_3D_Transform_Add_Rotation_Y(float angle);
void GR_3D_Transform_Add_Rotation_Z(float angle);
void GR_3D_Transform_Add_Rotation_Axis(float x, float y, float z, float angle);

// The transform stack holds copies of the world matrix.
void GR_3D_Transform_Stack_Clear();
bool GR_3D_Transform_Stack_Empty();
bool GR_3D_Transform_Stack_Push();
bool GR_3D_Transform_Stack_Pop();
bool GR_3D_Transform_Stack_Top();
bool GR_3D_Transform_Stack_Discard();
// (x, y, z, 1) times the world matrix.
void GR_3D_TransformVertex(float& x, float& y, float& z);
