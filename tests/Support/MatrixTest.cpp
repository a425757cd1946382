#include "Files/Support/Support_Matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr float kTolerance = 1e-5f;

// p x M for the point (x, y, z, 1).
zubVector3 Transform(const zubVector3& p, const zubMatrix& mat)
{
    const float* m = mat.m;
    return {p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12], p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
            p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]};
}

void ExpectNear(const zubVector3& actual, const zubVector3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, kTolerance);
    EXPECT_NEAR(actual.y, expected.y, kTolerance);
    EXPECT_NEAR(actual.z, expected.z, kTolerance);
}

void ExpectMatrixNear(const zubMatrix& actual, const zubMatrix& expected)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i], expected.m[i], kTolerance) << "element " << i;
}

const zubMatrix kIdentity = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

// A mixed transform with a translation and no zero elements.
const zubMatrix kSample = {{1, 2, 3, 0, -4, 5, 6, 0, 7, 8, -9, 0, 10, 11, 12, 1}};

}  // namespace

struct RotationCase {
    const char* name;
    void (*build)(zubMatrix&, float);
    float angle;
    zubVector3 in;
    zubVector3 out;
};

TEST(zubMatrix, SingleAxisRotationsTurnRowVectors)
{
    const RotationCase cases[] = {
        {"z 90", zubMatrix::SetZRotation, 90, {1, 0, 0}, {0, -1, 0}},
        {"z -90", zubMatrix::SetZRotation, -90, {1, 0, 0}, {0, 1, 0}},
        {"x 90", zubMatrix::SetXRotation, 90, {0, 1, 0}, {0, 0, -1}},
        {"y 90", zubMatrix::SetYRotation, 90, {1, 0, 0}, {0, 0, 1}},
        {"y 180", zubMatrix::SetYRotation, 180, {1, 2, 3}, {-1, 2, -3}},
    };
    for (const RotationCase& c : cases) {
        SCOPED_TRACE(c.name);
        zubMatrix m;
        c.build(m, c.angle);
        ExpectNear(Transform(c.in, m), c.out);
        EXPECT_EQ(m.m[15], 1.0f);
        EXPECT_EQ(m.m[12], 0.0f);
    }
}

TEST(zubMatrix, AxisRotationTurnsOppositeToTheSingleAxisBuilders)
{
    zubMatrix m;
    zubVector3 axis = {0, 0, 1};
    zubMatrix::CreateRotationAxis(m, axis, 90);
    ExpectNear(Transform({1, 0, 0}, m), {0, 1, 0});

    zubVector3 xAxis = {1, 0, 0};
    zubMatrix single, transposed;
    zubMatrix::CreateRotationAxis(m, xAxis, 33);
    zubMatrix::SetXRotation(single, 33);
    zubMatrix::Transpose(transposed, single);
    ExpectMatrixNear(m, transposed);
}

TEST(zubMatrix, AxisRotationNormalisesTheCallersAxisAndKeepsItFixed)
{
    zubVector3 axis = {0, 0, 2};
    zubMatrix m;
    zubMatrix::CreateRotationAxis(m, axis, 45);
    EXPECT_EQ(axis.x, 0.0f);
    EXPECT_EQ(axis.y, 0.0f);
    EXPECT_FLOAT_EQ(axis.z, 1.0f);

    zubVector3 slanted = {1, 2, 2};
    zubMatrix::CreateRotationAxis(m, slanted, 70);
    ExpectNear(slanted, {1.0f / 3, 2.0f / 3, 2.0f / 3});
    ExpectNear(Transform(slanted, m), slanted);
}

TEST(zubMatrix, LookAtMovesTheEyeToTheOriginFacingPlusZ)
{
    zubMatrix m;
    zubMatrix::LookAtLH(m, {0, 0, -10}, {0, 0, 0}, {0, 1, 0});
    zubMatrix expected = kIdentity;
    expected.m[14] = 10;
    ExpectMatrixNear(m, expected);

    zubMatrix::LookAtLH(m, {10, 0, 0}, {0, 0, 0}, {0, 3, 0});
    ExpectNear(Transform({10, 0, 0}, m), {0, 0, 0});
    ExpectNear(Transform({0, 0, 0}, m), {0, 0, 10});
    ExpectNear(Transform({10, 1, 0}, m), {0, 1, 0});
}

TEST(zubMatrix, ProjectionsFollowTheirFormulas)
{
    zubMatrix m;
    zubMatrix::OrthoLH(m, 800, 600, 1, 101);
    ExpectMatrixNear(m, {{2.0f / 800, 0, 0, 0, 0, 2.0f / 600, 0, 0, 0, 0, 0.01f, 0, 0, 0, -0.01f, 1}});

    zubMatrix::PerspectiveLH(m, 2, 4, 1, 3);
    ExpectMatrixNear(m, {{1, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1.5f, 1, 0, 0, -1.5f, 0}});

    zubMatrix::PerspectiveFovLH(m, static_cast<float>(M_PI / 2), 2, 1, 11);
    ExpectMatrixNear(m, {{0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.1f, 1, 0, 0, -1.1f, 0}});
}

struct DegenerateProjection {
    const char* name;
    void (*build)(zubMatrix&, float, float, float, float);
    float a, b, zNear, zFar;
};

TEST(zubMatrix, DegenerateProjectionsGiveTheIdentity)
{
    const DegenerateProjection cases[] = {
        {"ortho near = far", zubMatrix::OrthoLH, 800, 600, 5, 5},
        {"ortho width 0", zubMatrix::OrthoLH, 0, 600, 1, 5},
        {"perspective height 0", zubMatrix::PerspectiveLH, 800, 0, 1, 5},
        {"perspective near = far", zubMatrix::PerspectiveLH, 800, 600, 2, 2},
        {"fov aspect 0", zubMatrix::PerspectiveFovLH, 1, 0, 1, 5},
        {"fov 0", zubMatrix::PerspectiveFovLH, 0, 1, 1, 5},
    };
    for (const DegenerateProjection& c : cases) {
        SCOPED_TRACE(c.name);
        zubMatrix m = kSample;
        c.build(m, c.a, c.b, c.zNear, c.zFar);
        ExpectMatrixNear(m, kIdentity);
    }
}

TEST(zubMatrix, NaNPlanesGoThroughTheFormula)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    zubMatrix m;
    zubMatrix::OrthoLH(m, 800, 600, nan, nan);
    EXPECT_TRUE(std::isnan(m.m[10]));
    EXPECT_FLOAT_EQ(m.m[0], 2.0f / 800);
}

TEST(zubMatrix, MultiplyComposesTransforms)
{
    zubMatrix product;
    zubMatrix::Multiply(product, kSample, kIdentity);
    ExpectMatrixNear(product, kSample);
    zubMatrix::Multiply(product, kIdentity, kSample);
    ExpectMatrixNear(product, kSample);

    zubMatrix rotation;
    zubMatrix::SetYRotation(rotation, 30);
    zubMatrix::Multiply(product, rotation, kSample);
    const zubVector3 p = {1, -2, 3};
    ExpectNear(Transform(p, product), Transform(Transform(p, rotation), kSample));
}

TEST(zubMatrix, MultiplyOnAMatrixMayReadItselfAsTheLeftFactor)
{
    zubMatrix expected;
    zubMatrix rotation;
    zubMatrix::SetZRotation(rotation, 40);
    zubMatrix::Multiply(expected, kSample, rotation);

    zubMatrix m = kSample;
    zubMatrix& result = m.Multiply(m, rotation);
    EXPECT_EQ(&result, &m);
    ExpectMatrixNear(m, expected);
}
