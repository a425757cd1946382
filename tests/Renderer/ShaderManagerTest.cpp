#include <gtest/gtest.h>

#include <string>

#include "Files/Graphics_API/CommonOpenGL/ShaderManagerM.h"
#include "Platform/MemoryManager.h"
#include "RendererTestContext.h"

namespace {

constexpr const char* kVertex =
    "#version 120\nattribute vec3 in_Position;\nattribute vec4 in_Colour;\nattribute vec4 in_Colour1;\n"
    "varying vec4 v_c;\nuniform mat4 hox_Matrices[5];\n"
    "void main() { v_c = in_Colour + in_Colour1; gl_Position = hox_Matrices[4] * vec4(in_Position, 1.0); }\n";
constexpr const char* kFragment = "#version 120\nvarying vec4 v_c;\nvoid main() { gl_FragColor = v_c; }\n";

using ShaderManagerTest = RendererTest;

TEST_F(ShaderManagerTest, CompileFailuresReportTheStage) {
    struct Case {
        const char* vertex;
        const char* fragment;
        bool failingStage;
    };
    for (const Case& c : {Case{"#version 120\nvoid main() { nonsense; }\n", kFragment, false},
                          Case{kVertex, "#version 120\nvoid main() { nonsense; }\n", true}}) {
        char* error = nullptr;
        bool stage = !c.failingStage;
        testing::internal::CaptureStdout();
        EXPECT_EQ(Shader_Add(c.vertex, c.fragment, &error, &stage, 0, nullptr), -1);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(stage, c.failingStage);
        EXPECT_NE(out.find("Error compiling shader:\n"), std::string::npos);
        ASSERT_NE(error, nullptr);
        EXPECT_NE(out.find(std::string("Copying error ") + error), std::string::npos);
        MemoryManager::Free(error, false);
    }
    EXPECT_EQ(Shader_Add("", kFragment, nullptr, nullptr, 0, nullptr), -1);
}

TEST_F(ShaderManagerTest, LinkedProgramKnowsItsLocations) {
    char* names[] = {const_cast<char*>("in_Position"), const_cast<char*>("in_Colour"),
                     const_cast<char*>("in_Colour1"), const_cast<char*>("in_Missing")};
    const int count = Shader_Count();
    const int index = Shader_Add(kVertex, kFragment, nullptr, nullptr, 4, names);
    ASSERT_EQ(index, count);
    const GLSLShader* shader = Shader_Get(index);
    ASSERT_NE(shader, nullptr);
    EXPECT_GE(shader->positionAttrib, 0);
    EXPECT_GE(shader->colourAttrib, 0);
    EXPECT_EQ(shader->normalAttrib, -1);
    EXPECT_GE(shader->Uniform(BU_Matrices), 0);
    EXPECT_EQ(shader->Uniform(BU_FogStart), -1);
    ASSERT_EQ(shader->attributes.size(), 4u);
    EXPECT_EQ(shader->attributes[1].usage, VU_Colour);
    EXPECT_EQ(shader->attributes[2].usage, VU_Colour);
    EXPECT_EQ(shader->attributes[2].usageIndex, 1);
    EXPECT_EQ(shader->attributes[3].location, -1);
    EXPECT_EQ(Shader_Get(Shader_Count()), nullptr);
    EXPECT_EQ(Shader_Get(-1), nullptr);
}

TEST_F(ShaderManagerTest, AttributeUsagesByName) {
    struct Case {
        const char* name;
        int usage;
    };
    for (const Case& c : {Case{"in_Position", VU_Position}, Case{"in_Colour", VU_Colour}, Case{"in_Color16", VU_Colour},
                          Case{"in_Colour17", VU_TextureCoord}, Case{"in_Normal", VU_Normal},
                          Case{"in_TextureCoord", VU_TextureCoord}, Case{"in_Other", VU_TextureCoord}})
        EXPECT_EQ(AttributeUsage(c.name), c.usage) << c.name;
}

TEST_F(ShaderManagerTest, RequestTakesEffectAtCommit) {
    const int index = Shader_Add(kVertex, kFragment, nullptr, nullptr, 0, nullptr);
    ASSERT_GE(index, 0);
    Shader_SetM(index);
    EXPECT_TRUE(g_ShaderDirtyM);
    EXPECT_EQ(g_ActiveUserShaderM, -1);
    Graphics::Flush();
    EXPECT_EQ(g_ActiveUserShaderM, index);
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(uint32_t(current), Shader_Get(index)->program);
    Shader_SetM(-1);
    Shader_Commit();
    EXPECT_EQ(g_ActiveUserShaderM, -1);
    EXPECT_FALSE(g_ShaderDirtyM);
}

}  // namespace
