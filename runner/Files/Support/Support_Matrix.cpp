#include "Files/Support/Support_Matrix.h"

#include <cmath>

namespace {

constexpr float kDegToRad = 0.017453292f;

void SetZero(zubMatrix& out)
{
    for (float& element : out.m)
        element = 0.0f;
}

void SetIdentity(zubMatrix& out)
{
    SetZero(out);
    out.m[0] = out.m[5] = out.m[10] = out.m[15] = 1.0f;
}

zubVector3 Subtract(const zubVector3& a, const zubVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

zubVector3 Cross(const zubVector3& a, const zubVector3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Dot(const zubVector3& a, const zubVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

zubVector3 Normalised(const zubVector3& v)
{
    const float scale = 1.0f / std::sqrt(Dot(v, v));
    return {v.x * scale, v.y * scale, v.z * scale};
}

// One row of a x b, from a copy of the row of a.
void MultiplyRow(float* out, const float* aRow, const zubMatrix& b)
{
    const float row[4] = {aRow[0], aRow[1], aRow[2], aRow[3]};
    for (int k = 0; k < 4; ++k)
        out[k] = row[0] * b.m[k] + row[1] * b.m[4 + k] + row[2] * b.m[8 + k] + row[3] * b.m[12 + k];
}

}  // namespace

void zubMatrix::Multiply(zubMatrix& out, const zubMatrix& a, const zubMatrix& b)
{
    zubMatrix product;
    for (int r = 0; r < 4; ++r)
        MultiplyRow(product.m + 4 * r, a.m + 4 * r, b);
    out = product;
}

zubMatrix& zubMatrix::Multiply(const zubMatrix& a, const zubMatrix& b)
{
    for (int r = 0; r < 4; ++r)
        MultiplyRow(m + 4 * r, a.m + 4 * r, b);
    return *this;
}

void zubMatrix::Transpose(zubMatrix& out, const zubMatrix& in)
{
    zubMatrix transposed;
    for (int r = 0; r < 4; ++r) {
        for (int k = 0; k < 4; ++k)
            transposed.m[4 * r + k] = in.m[4 * k + r];
    }
    out = transposed;
}

void zubMatrix::SetXRotation(zubMatrix& out, float angle)
{
    const float c = std::cos(angle * kDegToRad), s = std::sin(angle * kDegToRad);
    SetZero(out);
    out.m[0] = 1.0f;
    out.m[5] = c;
    out.m[6] = -s;
    out.m[9] = s;
    out.m[10] = c;
    out.m[15] = 1.0f;
}

void zubMatrix::SetYRotation(zubMatrix& out, float angle)
{
    const float c = std::cos(angle * kDegToRad), s = std::sin(angle * kDegToRad);
    SetZero(out);
    out.m[0] = c;
    out.m[2] = s;
    out.m[5] = 1.0f;
    out.m[8] = -s;
    out.m[10] = c;
    out.m[15] = 1.0f;
}

void zubMatrix::SetZRotation(zubMatrix& out, float angle)
{
    const float c = std::cos(angle * kDegToRad), s = std::sin(angle * kDegToRad);
    SetZero(out);
    out.m[0] = c;
    out.m[1] = -s;
    out.m[4] = s;
    out.m[5] = c;
    out.m[10] = 1.0f;
    out.m[15] = 1.0f;
}

void zubMatrix::CreateRotationAxis(zubMatrix& out, zubVector3& axis, float angle)
{
    axis = Normalised(axis);
    const float c = std::cos(angle * kDegToRad), s = std::sin(angle * kDegToRad);
    const float t = 1.0f - c;
    const float x = axis.x, y = axis.y, z = axis.z;
    SetZero(out);
    out.m[0] = t * x * x + c;
    out.m[1] = t * x * y + z * s;
    out.m[2] = t * x * z - y * s;
    out.m[4] = t * x * y - z * s;
    out.m[5] = t * y * y + c;
    out.m[6] = t * y * z + x * s;
    out.m[8] = t * x * z + y * s;
    out.m[9] = t * y * z - x * s;
    out.m[10] = t * z * z + c;
    out.m[15] = 1.0f;
}

void zubMatrix::LookAtLH(zubMatrix& out, const zubVector3& eye, const zubVector3& at, const zubVector3& up)
{
    const zubVector3 zAxis = Normalised(Subtract(at, eye));
    const zubVector3 xAxis = Normalised(Cross(Normalised(up), zAxis));
    const zubVector3 yAxis = Normalised(Cross(zAxis, xAxis));
    const zubVector3 axes[3] = {xAxis, yAxis, zAxis};
    for (int c = 0; c < 3; ++c) {
        out.m[c] = axes[c].x;
        out.m[4 + c] = axes[c].y;
        out.m[8 + c] = axes[c].z;
        out.m[12 + c] = -Dot(axes[c], eye);
    }
    out.m[3] = out.m[7] = out.m[11] = 0.0f;
    out.m[15] = 1.0f;
}

void zubMatrix::PerspectiveLH(zubMatrix& out, float width, float height, float zNear, float zFar)
{
    if (width == 0.0f || height == 0.0f || zNear == zFar) {
        SetIdentity(out);
        return;
    }
    SetZero(out);
    out.m[0] = 2.0f * zNear / width;
    out.m[5] = 2.0f * zNear / height;
    out.m[10] = zFar / (zFar - zNear);
    out.m[11] = 1.0f;
    out.m[14] = -zNear * zFar / (zFar - zNear);
}

void zubMatrix::PerspectiveFovLH(zubMatrix& out, float fovY, float aspect, float zNear, float zFar)
{
    if (fovY == 0.0f || aspect == 0.0f || zNear == zFar) {
        SetIdentity(out);
        return;
    }
    const float y = 1.0f / std::tan(fovY / 2.0f);
    SetZero(out);
    out.m[0] = y / aspect;
    out.m[5] = y;
    out.m[10] = zFar / (zFar - zNear);
    out.m[11] = 1.0f;
    out.m[14] = -zNear * zFar / (zFar - zNear);
}

void zubMatrix::OrthoLH(zubMatrix& out, float width, float height, float zNear, float zFar)
{
    if (width == 0.0f || height == 0.0f || zNear == zFar) {
        SetIdentity(out);
        return;
    }
    SetZero(out);
    out.m[0] = 2.0f / width;
    out.m[5] = 2.0f / height;
    out.m[10] = 1.0f / (zFar - zNear);
    out.m[14] = zNear / (zNear - zFar);
    out.m[15] = 1.0f;
}
