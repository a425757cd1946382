#include <gtest/gtest.h>

#include <set>

#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_String.h"
#include "Files/Graphics_API/CommonOpenGL/ShaderManagerM.h"
#include "Files/Buffer/Buffer_Manager.h"
#include "ShaderTestContext.h"

namespace {

constexpr const char* kUniformVertex =
    "#version 120\nattribute vec3 in_Position;\nattribute vec4 in_Colour;\nattribute vec2 in_TextureCoord;\n"
    "attribute vec4 in_Colour1;\nattribute vec2 in_Extra;\nvarying vec4 v_c;\nuniform mat4 hox_Matrices[5];\n"
    "void main() { v_c = in_Colour + in_Colour1 + vec4(in_TextureCoord + in_Extra, 0.0, 0.0);\n"
    "  gl_Position = hox_Matrices[4] * vec4(in_Position, 1.0); }\n";
constexpr const char* kUniformFragment =
    "#version 120\nvarying vec4 v_c;\nuniform sampler2D u_Second;\nuniform sampler2D hox_BaseTexture;\n"
    "uniform sampler2D u_Third;\nuniform samplerCube u_Cube;\nuniform int u_Int;\nuniform vec2 u_Vec2;\n"
    "uniform vec4 u_Vec4;\nuniform vec4 u_Vecs[2];\nuniform mat4 u_Mats[2];\n"
    "void main() { gl_FragColor = v_c + texture2D(u_Second, v_c.xy) + texture2D(hox_BaseTexture, v_c.xy)\n"
    "  + texture2D(u_Third, v_c.xy) + textureCube(u_Cube, v_c.xyz) + float(u_Int) + u_Vec2.xyxy + u_Vec4\n"
    "  + u_Vecs[0] + u_Vecs[1] + u_Mats[0][0] + u_Mats[1][3]; }\n";

class ShaderUniforms : public ShaderTest {
protected:
    void SetUp() override
    {
        ShaderTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(Load({MakeShader("sh_uniforms", kUniformFragment, kUniformVertex,
                                     {"in_Position", "in_Colour", "in_TextureCoord", "in_Colour1", "in_Extra"})}));
        m_shader = GetShader(0);
        ASSERT_GE(m_shader->program, 0) << m_output;
        Call("shader_set", {Number(0)});
    }

    void TearDown() override
    {
        Call("shader_reset", {Number(0)});
        FreeAllBuffers();
        ShaderTest::TearDown();
    }

    double Handle(const char* name) { return Shader_Get_Uniform_Handle(m_shader, name); }
    GLint Location(const char* name) const { return glGetUniformLocation(Program(), name); }
    GLuint Program() const { return Shader_Get(m_shader->program)->program; }

    std::vector<float> Floats(const char* name, int count) const
    {
        std::vector<float> values(size_t(count), -99.0f);
        glGetUniformfv(Program(), Location(name), values.data());
        return values;
    }

    static RValue Array(int count)
    {
        RValue array{};
        CreateArray(&array, 0);
        for (int i = 0; i < count; ++i) {
            const RValue element = Number(i + 1);
            AddRValueToArray(&array, &element);
        }
        return array;
    }

    Shader* m_shader = nullptr;
};

TEST_F(ShaderUniforms, SamplersAttributesAndHandles)
{
    const GLSLShader* program = Shader_Get(m_shader->program);
    ASSERT_EQ(program->samplers.size(), 3u);
    EXPECT_EQ(program->samplers[0].name, "hox_BaseTexture");
    EXPECT_EQ(std::set<std::string>({program->samplers[1].name, program->samplers[2].name}),
              std::set<std::string>({"u_Second", "u_Third"}));
    for (const GLSLShaderSampler& sampler : program->samplers) {
        GLint unit = -1;
        glGetUniformiv(program->program, sampler.location, &unit);
        EXPECT_EQ(unit, sampler.stage) << sampler.name;
    }
    EXPECT_EQ(m_shader->baseTextureStage, 0);
    EXPECT_EQ(Shader_Get_Uniform_Handle(m_shader, "u_Cube"), -1);
    EXPECT_EQ(Shader_Get_Sampler_Index(m_shader, "u_Cube"), -1);
    EXPECT_GE(m_shader->uniforms[SU_Matrices], 0);
    EXPECT_EQ(m_shader->uniforms[SU_FogColour], -1);

    std::vector<int> usages, indices;
    for (const GLSLShaderAttribute& attribute : program->attributes) {
        usages.push_back(attribute.usage);
        indices.push_back(attribute.usageIndex);
        EXPECT_GE(attribute.location, 0);
    }
    EXPECT_EQ(usages, (std::vector<int>{1, 2, 4, 2, 4}));
    EXPECT_EQ(indices, (std::vector<int>{0, 0, 0, 1, 1}));
}

TEST_F(ShaderUniforms, WithoutBaseTextureStagesStartAtZero)
{
    const int index = Shader_Add(kUniformVertex,
                                 "#version 120\nuniform sampler2D u_A;\nuniform sampler2D u_B;\n"
                                 "void main() { gl_FragColor = texture2D(u_A, vec2(0.0)) + texture2D(u_B, vec2(0.0)); }\n",
                                 nullptr, nullptr, 0, nullptr);
    const GLSLShader* program = Shader_Get(index);
    ASSERT_NE(program, nullptr);
    ASSERT_EQ(program->samplers.size(), 2u);
    EXPECT_EQ(program->samplers[0].stage, 0);
    EXPECT_EQ(program->samplers[1].stage, 1);
}

TEST_F(ShaderUniforms, IntegersAreTruncatedTowardZero)
{
    for (double value : {2.9, -2.9}) {
        Call("shader_set_uniform_i", {Number(Handle("u_Int")), Number(value)});
        GLint sent = 0;
        glGetUniformiv(Program(), Location("u_Int"), &sent);
        EXPECT_EQ(sent, int(value));
    }
}

TEST_F(ShaderUniforms, ComponentsFollowTheUniformType)
{
    Call("shader_set_uniform_f", {Number(Handle("u_Vec2")), Number(1), Number(2), Number(3)});
    EXPECT_EQ(Floats("u_Vec2", 2), (std::vector<float>{1, 2}));
    Call("shader_set_uniform_f", {Number(Handle("u_Vec4")), Number(1), Number(2), Number(3)});
    EXPECT_EQ(Floats("u_Vec4", 4), (std::vector<float>{1, 2, 3, 0}));

    RValue six = Array(6);
    Call("shader_set_uniform_f_array", {Number(Handle("u_Vecs[0]")), six});
    EXPECT_EQ(Floats("u_Vecs[1]", 4), (std::vector<float>{5, 6, 0, 0}));
    FREE_RValue(&six);
}

TEST_F(ShaderUniforms, MatrixArraysSendWholeMatrices)
{
    RValue twenty = Array(20);
    Call("shader_set_uniform_matrix_array", {Number(Handle("u_Mats[0]")), twenty});
    EXPECT_EQ(Floats("u_Mats[0]", 16)[15], 16.0f);
    EXPECT_EQ(Floats("u_Mats[1]", 16)[0], 0.0f);
    FREE_RValue(&twenty);

    RValue thirtyTwo = Array(32);
    Call("shader_set_uniform_f_array", {Number(Handle("u_Mats[0]")), thirtyTwo});
    EXPECT_EQ(Floats("u_Mats[1]", 16)[15], 32.0f);
    FREE_RValue(&thirtyTwo);

    RValue fifteen = Array(15);
    EXPECT_EQ(CallError("shader_set_uniform_matrix_array", {Number(Handle("u_Mats[0]")), fifteen}),
              "Illegal array count");
    FREE_RValue(&fifteen);
    RValue empty = Array(0);
    EXPECT_EQ(CallError("shader_set_uniform_f_array", {Number(Handle("u_Vec4")), empty}), "Illegal array count");
    FREE_RValue(&empty);
    EXPECT_EQ(CallError("shader_set_uniform_i_array", {Number(Handle("u_Int")), Number(3)}), "Illegal argument type");
}

TEST_F(ShaderUniforms, BufferValuesStayInsideTheBuffer)
{
    IBuffer* buffer = GetIBuffer(CreateBuffer(16, buffer_fixed, 1));
    ASSERT_EQ(buffer, GetIBuffer(0));
    for (int i = 0; i < 4; ++i) {
        RValue value = Number(i + 1);
        buffer->Poke(4 * i, buffer_f32, &value);
    }
    const double handle = Handle("u_Vec4");
    EXPECT_EQ(CallError("shader_set_uniform_f_buffer", {Number(handle), Number(0), Number(4), Number(4)}),
              "Illegal Buffer Count 4. Trying to read outside of the buffer.");
    EXPECT_EQ(CallError("shader_set_uniform_f_buffer", {Number(handle), Number(0), Number(-4), Number(1)}),
              "Illegal Buffer Offset -4");
    EXPECT_EQ(CallError("shader_set_uniform_f_buffer", {Number(handle), Number(3), Number(0), Number(1)}),
              "Illegal Buffer Index 3");
    Call("shader_set_uniform_f_buffer", {Number(handle), Number(0), Number(0), Number(4)});
    EXPECT_EQ(Floats("u_Vec4", 4), (std::vector<float>{1, 2, 3, 4}));
}

TEST_F(ShaderUniforms, HandlesSurviveAContextLoss)
{
    const double handle = Handle("u_Vec4");
    FreeShaderManagerResources();
    InitShaderManagerResources();
    EXPECT_EQ(Handle("u_Vec4"), handle);
    Call("shader_set_uniform_f", {Number(handle), Number(4), Number(3), Number(2), Number(1)});
    EXPECT_EQ(Floats("u_Vec4", 4), (std::vector<float>{4, 3, 2, 1}));
}

}  // namespace
