#include "Files/Function/Function_Matrix.h"

#include <cmath>
#include <initializer_list>

#include "Files/Camera/Camera_Manager.h"
#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Function/Function_Result.h"
#include "Files/Graphics_API/CommonOpenGL/Graphics_FunctionsM.h"

zubMatrix g_matstack[MATRIX_STACK_SIZE];
int g_matstacktop = 0;

namespace {

using Args = RValue*;

constexpr float DEG_TO_RAD = 0.017453292f;

zubMatrix Identity()
{
    zubMatrix m{};
    m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
    return m;
}

bool IsArray(const RValue& value) { return value.Kind() == VALUE_ARRAY && value.pArray != nullptr; }
int LengthOf(const RValue& value) { return IsArray(value) ? value.pArray->length : -1; }

zubMatrix ReadMatrix(const RValue& value)
{
    zubMatrix m{};
    for (int i = 0; i < 16; ++i) m.m[i] = float(REAL_RValue_Ex(&value.pArray->m_Array[i]));
    return m;
}

void FillNumbers(RValue& array, const float* values, int count)
{
    for (int i = 0; i < count; ++i) {
        RValue* element = &array.pArray->m_Array[i];
        FREE_RValue(element);
        element->kind = VALUE_REAL;
        element->flags = 0;
        element->val = values[i];
    }
}

void NewNumbers(RValue& result, const float* values, int count)
{
    FREE_RValue(&result);
    CreateArray(&result, 0);
    for (int i = 0; i < count; ++i) {
        RValue number{};
        number.kind = VALUE_REAL;
        number.val = values[i];
        AddRValueToArray(&result, &number);
    }
}

// The matrix into the caller's array (argument `at`, when given) or a new
// array; a given array must hold exactly `count` elements.
void Deliver(RValue& result, int argc, Args a, int at, const float* values, int count, const char* message)
{
    if (argc <= at) {
        NewNumbers(result, values, count);
        return;
    }
    if (LengthOf(a[at]) != count) {
        ZubErrorC(message);
        return;
    }
    FillNumbers(a[at], values, count);
}

bool CountIn(int argc, int low, int high, const char* format)
{
    if (argc == low || argc == high) return true;
    ZubError(format, argc);
    return false;
}

void BuildTransform(zubMatrix& out, const float* v)
{
    const float cx = std::cos(v[3] * DEG_TO_RAD), sx = std::sin(v[3] * DEG_TO_RAD);
    const float cy = std::cos(v[4] * DEG_TO_RAD), sy = std::sin(v[4] * DEG_TO_RAD);
    const float cz = std::cos(v[5] * DEG_TO_RAD), sz = std::sin(v[5] * DEG_TO_RAD);
    const float xs = v[6], ys = v[7], zs = v[8];
    out = zubMatrix{{(cz * cy + sx * sy * sz) * xs, (sx * sy * cz - sz * cy) * ys, cx * sy * zs, 0.0f,
                     cx * sz * xs, cx * cz * ys, -sx * zs, 0.0f,
                     (sx * cy * sz - sy * cz) * xs, (sy * sz + sx * cy * cz) * ys, cx * cy * zs, 0.0f,
                     v[0], v[1], v[2], 1.0f}};
}

void ReadFloats(const Args a, float* out, int count)
{
    for (int i = 0; i < count; ++i) out[i] = ZubGetFloat(a, i);
}

// A projection built from four floats, with its argument checks.
void BuildProjection(RValue& result, int argc, Args a, const char* name,
                     void (*build)(zubMatrix&, float, float, float, float), float scaleFirst, const char* zeroMessage)
{
    char format[128];
    snprintf(format, sizeof format, "%s::Illegal argument count expected 4 or 5 got %%d", name);
    if (!CountIn(argc, 4, 5, format)) return;
    float v[4];
    ReadFloats(a, v, 4);
    if (zeroMessage != nullptr && (v[0] == 0.0f || v[1] == 0.0f)) {
        ZubErrorC(zeroMessage);
        return;
    }
    zubMatrix m{};
    build(m, v[0] * scaleFirst, v[1], v[2], v[3]);
    char message[128];
    snprintf(message, sizeof message, "%s::Illegal result matrix, expecting an array with 16 elements", name);
    Deliver(result, argc, a, 4, m.m, 16, message);
}

// A matrix argument for the stack built-ins: an array of 16 elements.
bool StackMatrix(const RValue& value, const char* notArray, const char* invalid, zubMatrix& out)
{
    if (value.Kind() != VALUE_ARRAY) {
        ZubErrorC(notArray);
        return false;
    }
    if (value.pArray == nullptr || value.pArray->length != 16) {
        ZubErrorC(invalid);
        return false;
    }
    out = ReadMatrix(value);
    return true;
}

}  // namespace

void MatrixStack_Reset()
{
    g_matstacktop = 0;
    g_matstack[0] = Identity();
}

void ZubKez_SetMatrix(int type, const RValue& matrix)
{
    if (type >= 3 || type < 0) {
        ZubErrorC("Illegal matrix type");
        return;
    }
    if (matrix.Kind() != VALUE_ARRAY) {
        ZubErrorC("Illegal argument type, expecting matrix");
        return;
    }
    if (LengthOf(matrix) != 16) {
        ZubErrorC("Illegal matrix");
        return;
    }
    zubMatrix m = ReadMatrix(matrix);
    if (type == eMatrix_World) {
        Graphics::SetMatrix(eMatrix_World, m.m);
        return;
    }
    zubMatrix view{}, projection{};
    Graphics::GetMatrix(eMatrix_View, view.m);
    Graphics::GetMatrix(eMatrix_Projection, projection.m);
    if (type == eMatrix_Projection) {
        Graphics::SetMatrix(eMatrix_Projection, m.m);
        UpdateViewExtents(view, m, nullptr, nullptr);
        return;
    }
    if (g_RenderTargetActive != -1)
        for (int row = 0; row < 4; ++row) projection.m[4 * row + 1] = -projection.m[4 * row + 1];
    Graphics::SetMatrix(eMatrix_View, m.m);
    UpdateViewExtents(m, projection, nullptr, nullptr);
}

void F_D3DGetMatrix(RValue& result, CInstance*, CInstance*, int argc, Args a)
{
    if (argc != 1 && argc != 2) {
        ZubError("matrix_get::Illegal argument count expected 1 or 2 got %d", argc);
        return;
    }
    const uint32_t type = uint32_t(ZubGetInt32(a, 0));
    if (type > 2) {
        ZubErrorC("Illegal matrix type");
        return;
    }
    zubMatrix m{};
    Graphics::GetMatrix(eMatrix(type), m.m);
    Deliver(result, argc, a, 1, m.m, 16, "matrix_get::Illegal result matrix, expecting an array with 16 elements");
}

void F_D3DSetMatrix(RValue&, CInstance*, CInstance*, int, Args a)
{
    const int type = ZubGetInt32(a, 0);
    if (type >= 3) {
        ZubErrorC("Illegal matrix type");
        return;
    }
    ZubKez_SetMatrix(type, a[1]);
}

void F_D3DMatrixBuildIdentity(RValue& result, CInstance*, CInstance*, int, Args)
{
    const zubMatrix m = Identity();
    NewNumbers(result, m.m, 16);
}

void F_D3DMatrixBuild(RValue& result, CInstance*, CInstance*, int argc, Args a)
{
    if (!CountIn(argc, 9, 10, "matrix_build::Illegal argument count expected 9 or 10 got %d")) return;
    float v[9];
    ReadFloats(a, v, 9);
    zubMatrix m{};
    BuildTransform(m, v);
    Deliver(result, argc, a, 9, m.m, 16, "matrix_build::Illegal result matrix, expecting an array with 16 elements");
}

void F_D3DMatrixBuildLookAt(RValue& result, CInstance*, CInstance*, int argc, Args a)
{
    if (!CountIn(argc, 9, 10, "matrix_build_lookat::Illegal argument count expected 9 or 10 got %d")) return;
    float v[9];
    ReadFloats(a, v, 9);
    zubMatrix m{};
    zubMatrix::LookAtLH(m, {v[0], v[1], v[2]}, {v[3], v[4], v[5]}, {v[6], v[7], v[8]});
    Deliver(result, argc, a, 9, m.m, 16,
            "matrix_build_lookat::Illegal result matrix, expecting an array with 16 elements");
}

void F_D3DMatrixBuildProjectionOrtho(RValue& result, CInstance*, CInstance*, int argc, Args a)
{
    BuildProjection(result, argc, a, "matrix_build_projection_ortho", zubMatrix::OrthoLH, 1.0f, nullptr);
}

void F_D3DMatrixBuildProjectionPerspective(RValue& result, CInstance*, CInstance*, int argc, Args a)
{
    BuildProjection(result, argc, a, "matrix_build_projection_perspective", zubMatrix::PerspectiveLH, 1.0f,
                    "matrix_build_projection_perspective() - can't have width or height of zero");
}

void F_D3DMatrixBuildProjectionPerspectiveFov(RValue& result, CInstance*, CInstance*, int argc, Args a)
{
    BuildProjection(result, argc, a, "matrix_build_projection_perspective_fov", zubMatrix::PerspectiveFovLH,
                    DEG_TO_RAD, "matrix_build_projection_perspective_fov() - can't have fov or aspect of zero");
}

void F_D3DMatrixMultiply(RValue& result, CInstance*, CInstance*, int argc, Args a)
{
    if (argc != 2 && argc != 3) {
        ZubError("Illegal argument count expected 2 or 3 got %d", argc);
        return;
    }
    if (!IsArray(a[0]) || !IsArray(a[1])) {
        ZubErrorC("Illegal argument type expected array");
        return;
    }
    if (LengthOf(a[0]) != 16 || LengthOf(a[1]) != 16) {
        ZubErrorC("Illegal matrix expected array with 16 elements");
        return;
    }
    zubMatrix m{};
    zubMatrix::Multiply(m, ReadMatrix(a[0]), ReadMatrix(a[1]));
    Deliver(result, argc, a, 2, m.m, 16, "matrix_multiply::Illegal result matrix, expecting an array with 16 elements");
}

void F_D3DMatrixInverse(RValue& result, CInstance*, CInstance*, int argc, Args a)
{
    if (argc != 1 && argc != 2) {
        ZubError("matrix_inverse: Illegal argument count expected 1 got %d", argc);
        return;
    }
    if (!IsArray(a[0])) {
        ZubErrorC("matrix_inverse: Illegal argument type expected array");
        return;
    }
    if (LengthOf(a[0]) != 16) {
        ZubErrorC("matrix_inverse: Illegal matrix expected array with 16 elements");
        return;
    }
    zubMatrix m = ReadMatrix(a[0]);
    if (!m.Invert()) {
        FREE_RValue(&result);
        result.kind = VALUE_UNDEFINED;
        return;
    }
    Deliver(result, argc, a, 1, m.m, 16, "matrix_inverse::Illegal result matrix, expecting an array with 16 elements");
}

// The matrix must hold 16 elements: a shorter one is refused as matrix_get
// refuses a short result array, instead of reading past its end.
void F_D3DMatrixTransformVertex(RValue& result, CInstance*, CInstance*, int argc, Args a)
{
    if (!IsArray(a[0])) {
        ZubErrorC("Illegal argument type");
        return;
    }
    if (argc < 4 || argc > 6) return;
    if (LengthOf(a[0]) != 16) {
        ZubErrorC("matrix_transform_vertex::Illegal matrix, expecting an array with 16 elements");
        return;
    }
    const float x = ZubGetFloat(a, 1), y = ZubGetFloat(a, 2), z = ZubGetFloat(a, 3);
    const zubMatrix m = ReadMatrix(a[0]);
    const float* e = m.m;
    const float p[3] = {x * e[0] + y * e[4] + z * e[8], x * e[1] + y * e[5] + z * e[9], x * e[2] + y * e[6] + z * e[10]};
    if (argc == 4) {
        const float out[3] = {p[0] + e[12], p[1] + e[13], p[2] + e[14]};
        NewNumbers(result, out, 3);
        return;
    }
    const float w = a[4].Kind() == VALUE_UNDEFINED ? 1.0f : ZubGetFloat(a, 4);
    const float out[4] = {p[0] + w * e[12], p[1] + w * e[13], p[2] + w * e[14],
                          x * e[3] + y * e[7] + z * e[11] + w * e[15]};
    if (argc == 6 && a[5].Kind() == VALUE_ARRAY) {
        Deliver(result, argc, a, 5, out, 4,
                "matrix_transform_vertex::Illegal result matrix, expecting an array with 4 elements");
        return;
    }
    NewNumbers(result, out, 4);
}

void F_D3DMatrixStackPush(RValue&, CInstance*, CInstance*, int argc, Args a)
{
    if (g_matstacktop >= MATRIX_STACK_SIZE - 1) {
        ZubErrorC("matrix_stack_push() - stack is full");
        return;
    }
    const zubMatrix below = g_matstack[g_matstacktop];
    if (argc == 0) {
        g_matstack[++g_matstacktop] = below;
        return;
    }
    zubMatrix m{};
    if (!StackMatrix(a[0], "matrix_stack_push() - argument must be matrix", "matrix_stack_push() - matrix not valid",
                     m))
        return;
    zubMatrix::Multiply(g_matstack[++g_matstacktop], m, below);
}

void F_D3DMatrixStackPop(RValue&, CInstance*, CInstance*, int, Args)
{
    if (g_matstacktop >= 1)
        --g_matstacktop;
    else
        MatrixStack_Reset();
}

void F_D3DMatrixStackSet(RValue&, CInstance*, CInstance*, int argc, Args a)
{
    if (argc != 1 || a[0].Kind() != VALUE_ARRAY) {
        ZubErrorC("matrix_stack_set() - expects matrix");
        return;
    }
    zubMatrix m{};
    if (StackMatrix(a[0], "matrix_stack_set() - expects matrix", "matrix_stack_set() - Illegal matrix", m))
        g_matstack[g_matstacktop] = m;
}

void F_D3DMatrixStackClear(RValue&, CInstance*, CInstance*, int, Args) { MatrixStack_Reset(); }

void F_D3DMatrixStackTop(RValue& result, CInstance*, CInstance*, int, Args)
{
    NewNumbers(result, g_matstack[g_matstacktop].m, 16);
}

void F_D3DMatrixStackIsEmpty(RValue& result, CInstance*, CInstance*, int, Args)
{
    SetResultReal(result, g_matstacktop == 0 ? 1 : 0);
}
