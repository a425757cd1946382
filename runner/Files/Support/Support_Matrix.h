// 4x4 single-precision matrices: left-handed, row vectors on the left
// (p' = p x M), translation in the last row. Rotation angles are in degrees.
#pragma once

struct zubVector3 {
    float x, y, z;
};

struct zubMatrix {
    float m[16];  // row by row: element (r, c) is m[4 * r + c]

    // out = a x b; out may be a or b.
    static void Multiply(zubMatrix& out, const zubMatrix& a, const zubMatrix& b);
    // This matrix becomes a x b, row by row: each row of a is read before the
    // same row of the result is written, so a may be this matrix.
    zubMatrix& Multiply(const zubMatrix& a, const zubMatrix& b);
    static void Transpose(zubMatrix& out, const zubMatrix& in);

    static void SetXRotation(zubMatrix& out, float angle);
    static void SetYRotation(zubMatrix& out, float angle);
    static void SetZRotation(zubMatrix& out, float angle);
    // Normalises the caller's axis in place. About (0, 0, 1) it turns the
    // opposite way to SetZRotation.
    static void CreateRotationAxis(zubMatrix& out, zubVector3& axis, float angle);

    static void LookAtLH(zubMatrix& out, const zubVector3& eye, const zubVector3& at, const zubVector3& up);
    // The projections give the identity for a zero width (or field of view),
    // a zero height (or aspect) or near equal to far.
    static void PerspectiveLH(zubMatrix& out, float width, float height, float zNear, float zFar);
    static void PerspectiveFovLH(zubMatrix& out, float fovY, float aspect, float zNear, float zFar);
    static void OrthoLH(zubMatrix& out, float width, float height, float zNear, float zFar);

    // Inverts in place through the adjugate; a determinant of exactly 0
    // leaves the matrix as it is and answers false.
    bool Invert();
};
