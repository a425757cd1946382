// The matrix_* built-ins: building, multiplying, inverting and applying 4x4
// matrices held in script arrays of 16 numbers, the renderer's current view,
// projection and world matrices, and a script-side matrix stack.
#pragma once

#include "Files/Support/Support_Matrix.h"

struct CInstance;
struct RValue;

constexpr int MATRIX_STACK_SIZE = 51;
extern zubMatrix g_matstack[MATRIX_STACK_SIZE];
// 0 means only the base matrix in slot 0.
extern int g_matstacktop;

void F_D3DGetMatrix(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_D3DSetMatrix(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_D3DMatrixBuildIdentity(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_D3DMatrixBuild(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_D3DMatrixBuildLookAt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_D3DMatrixBuildProjectionOrtho(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_D3DMatrixBuildProjectionPerspective(RValue& result, CInstance* self, CInstance* other, int argc,
                                           RValue* args);
void F_D3DMatrixBuildProjectionPerspectiveFov(RValue& result, CInstance* self, CInstance* other, int argc,
                                              RValue* args);
void F_D3DMatrixMultiply(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_D3DMatrixTransformVertex(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_D3DMatrixInverse(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_D3DMatrixStackPush(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_D3DMatrixStackPop(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_D3DMatrixStackSet(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_D3DMatrixStackClear(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_D3DMatrixStackTop(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_D3DMatrixStackIsEmpty(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Sets the current view (0), projection (1) or world (2) matrix from a
// script array of 16 numbers.
void ZubKez_SetMatrix(int type, const RValue& matrix);
// Slot 0 becomes the identity and the stack empty.
void MatrixStack_Reset();
