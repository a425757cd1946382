#include <cmath>

#include "BuiltinCall.h"
#include "Files/Function/Function_Matrix.h"
#include "Files/Graphics/Graphics_3D.h"
#include "Files/Graphics/Graphics_Primitive.h"
#include "Files/Graphics_API/CommonOpenGL/Graphics_FunctionsM.h"

namespace {

class MatrixTest : public BuiltinTest {
protected:
    void SetUp() override
    {
        BuiltinTest::SetUp();
        MatrixStack_Reset();
    }
};

std::vector<double> IdentityWith(int index, double value)
{
    std::vector<double> m = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    m[size_t(index)] = value;
    return m;
}

TEST_F(MatrixTest, BuildPlacesTranslationRotationAndScale)
{
    std::vector<double> expected = IdentityWith(12, 10);
    expected[13] = 20, expected[14] = 30;
    EXPECT_EQ(Elements(Call("matrix_build", {Real(10), Real(20), Real(30), Real(0), Real(0), Real(0), Real(1), Real(1),
                                             Real(1)})),
              expected);
    const std::vector<double> turned = Elements(
        Call("matrix_build", {Real(0), Real(0), Real(0), Real(0), Real(0), Real(90), Real(1), Real(1), Real(1)}));
    EXPECT_NEAR(turned[1], -1.0, 1e-6);
    EXPECT_NEAR(turned[4], 1.0, 1e-6);
    const std::vector<double> scaled = Elements(
        Call("matrix_build", {Real(0), Real(0), Real(0), Real(0), Real(0), Real(0), Real(2), Real(3), Real(4)}));
    EXPECT_EQ(scaled[0], 2.0);
    EXPECT_EQ(scaled[5], 3.0);
    EXPECT_EQ(scaled[10], 4.0);
}

TEST_F(MatrixTest, InverseOfSingularIsUndefined)
{
    RValue given = Numbers(std::vector<double>(16, 7.0));
    std::vector<double> zeroRow = IdentityWith(5, 0);
    EXPECT_EQ(Call("matrix_inverse", {Numbers(zeroRow), given}).kind, VALUE_UNDEFINED);
    EXPECT_EQ(Elements(given), std::vector<double>(16, 7.0));
    std::vector<double> translation = IdentityWith(12, 5);
    translation[13] = 6, translation[14] = 7;
    const std::vector<double> inverse = Elements(Call("matrix_inverse", {Numbers(translation)}));
    EXPECT_EQ(inverse[12], -5.0);
    EXPECT_EQ(inverse[13], -6.0);
    EXPECT_EQ(inverse[14], -7.0);
}

TEST_F(MatrixTest, TransformVertexForms)
{
    std::vector<double> translation = IdentityWith(12, 5);
    EXPECT_EQ(Elements(Call("matrix_transform_vertex", {Numbers(IdentityWith(0, 1)), Real(1), Real(2), Real(3)})),
              (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(Elements(Call("matrix_transform_vertex",
                            {Numbers(IdentityWith(0, 1)), Real(1), Real(2), Real(3), Undefined()})),
              (std::vector<double>{1, 2, 3, 1}));
    EXPECT_EQ(Elements(Call("matrix_transform_vertex", {Numbers(translation), Real(1), Real(2), Real(3), Real(0)})),
              (std::vector<double>{1, 2, 3, 0}));
    EXPECT_EQ(ErrorOf("matrix_transform_vertex", {Numbers({1, 2, 3}), Real(1), Real(2), Real(3)}),
              "matrix_transform_vertex::Illegal matrix, expecting an array with 16 elements");
}

TEST_F(MatrixTest, ArgumentErrors)
{
    const struct {
        const char* name;
        std::vector<RValue> args;
        const char* message;
    } cases[] = {
        {"matrix_set", {Real(3), Numbers(IdentityWith(0, 1))}, "Illegal matrix type"},
        {"matrix_set", {Real(0), Numbers(std::vector<double>(15, 0))}, "Illegal matrix"},
        {"matrix_get", {Real(3)}, "Illegal matrix type"},
        {"matrix_get", {}, "matrix_get::Illegal argument count expected 1 or 2 got 0"},
        {"matrix_build", {Real(0)}, "matrix_build::Illegal argument count expected 9 or 10 got 1"},
        {"matrix_build_projection_perspective", {Real(0), Real(1), Real(1), Real(2)},
         "matrix_build_projection_perspective() - can't have width or height of zero"},
        {"matrix_multiply", {Numbers({1}), Numbers({1})}, "Illegal matrix expected array with 16 elements"},
        {"matrix_stack_push", {Real(1)}, "matrix_stack_push() - argument must be matrix"},
        {"matrix_stack_set", {Numbers({1, 2})}, "matrix_stack_set() - Illegal matrix"},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.name, c.args), c.message) << c.name;
    EXPECT_EQ(Elements(Call("matrix_build_projection_ortho", {Real(0), Real(1), Real(1), Real(2)})),
              IdentityWith(0, 1));
}

TEST_F(MatrixTest, SetAndGetTheRenderersMatrices)
{
    std::vector<double> world = IdentityWith(12, 3);
    Call("matrix_set", {Real(2), Numbers(world)});
    EXPECT_EQ(Elements(Call("matrix_get", {Real(2)})), world);
    RValue into = Numbers(std::vector<double>(16, 0));
    Call("matrix_get", {Real(2), into});
    EXPECT_EQ(Elements(into), world);
    Call("matrix_set", {Real(2), Numbers(IdentityWith(0, 1))});
}

TEST_F(MatrixTest, StackHoldsFiftyPushesAndComposes)
{
    EXPECT_EQ(Call("matrix_stack_is_empty").val, 1.0);
    for (int i = 0; i < 50; ++i) ASSERT_EQ(ErrorOf("matrix_stack_push"), "") << i;
    EXPECT_EQ(ErrorOf("matrix_stack_push"), "matrix_stack_push() - stack is full");
    EXPECT_EQ(g_matstacktop, 50);
    Call("matrix_stack_clear");

    std::vector<double> scale = IdentityWith(0, 2);
    std::vector<double> translation = IdentityWith(12, 5);
    Call("matrix_stack_push", {Numbers(scale)});
    Call("matrix_stack_push", {Numbers(translation)});
    const std::vector<double> top = Elements(Call("matrix_stack_top"));
    EXPECT_EQ(top[0], 2.0);
    EXPECT_EQ(top[12], 10.0) << "translate first, then scale";
    EXPECT_EQ(Call("matrix_stack_is_empty").val, 0.0);

    Call("matrix_stack_clear");
    Call("matrix_stack_set", {Numbers(scale)});
    Call("matrix_stack_pop");
    EXPECT_EQ(Elements(Call("matrix_stack_top")), IdentityWith(0, 1));
}

TEST_F(MatrixTest, LegacyTransformsAndDepth)
{
    GR_3D_Set_Depth(20000);
    EXPECT_EQ(GR_Depth, 16000.0f);
    GR_3D_Set_Depth(-20000);
    EXPECT_EQ(GR_Depth, -16000.0f);
    EXPECT_EQ(ClampDepth(5), 5.0f);
    GR_Depth = 0;

    GR_3D_Transform_Stack_Clear();
    for (int i = 0; i < TRANSFORM_STACK_SIZE; ++i) ASSERT_TRUE(GR_3D_Transform_Stack_Push()) << i;
    EXPECT_FALSE(GR_3D_Transform_Stack_Push());
    GR_3D_Transform_Stack_Clear();

    GR_3D_Transform_Set_Translation(1, 2, 3);
    GR_3D_Transform_Add_Scaling(2, 2, 2);
    float x = 1, y = 1, z = 1;
    GR_3D_TransformVertex(x, y, z);
    EXPECT_EQ(x, 4.0f);
    EXPECT_EQ(y, 6.0f);
    EXPECT_EQ(z, 8.0f);
    GR_3D_Transform_Set_Identity();

    GR_3D_Projection_Ortho(0, 0, 640, 480, 0);
    float projection[16];
    Graphics::GetMatrix(eMatrix_Projection, projection);
    EXPECT_FLOAT_EQ(projection[0], 2.0f / 640);
    EXPECT_FLOAT_EQ(projection[5], -2.0f / 480);
}

}  // namespace
