#include <gtest/gtest.h>

#include <string>

#include "Files/Graphics_API/CommonOpenGL/ShaderManagerM.h"
#include "Files/Graphics_API/CommonOpenGL/Shaders_Builtin.h"
#include "RendererTestContext.h"

namespace {

// Fog, alpha test and lighting as the device mirrors them after a flush.
class ShaderVariationTest : public RendererTest {
protected:
    void TearDown() override
    {
        SetFeatures(false, false, false);
        for (int light = 0; light < NUM_LIGHTS; ++light) GR_3D_Light_Enable(light, false);
    }

    static void SetFeatures(bool fog, bool alphaTest, bool lighting)
    {
        g_States.SetRenderState(13, fog);
        g_States.SetRenderState(5, alphaTest);
        g_States.SetRenderState(21, lighting);
        g_States.Flush();
    }

    static GLSLShader* Selected(int format)
    {
        GLSLShader* shader = StartShaderBlock(format);
        EndShaderBlock();
        return shader;
    }

    static float UniformFloat(const GLSLShader* shader, const char* name, int component = 0)
    {
        float values[4] = {};
        const GLint location = glGetUniformLocation(shader->program, name);
        EXPECT_GE(location, 0) << name;
        glGetUniformfv(shader->program, location, values);
        return values[component];
    }
};

TEST_F(ShaderVariationTest, EveryVariationIsBuilt) {
    for (const int* table : {g_ShaderVariationsSV, g_ShaderVariationsSVN, g_ShaderVariationsSVS})
        for (int v = 0; v < 4; ++v) EXPECT_NE(Shader_Get(table[v]), nullptr) << v;
    for (int v = 0; v < 16; ++v) EXPECT_NE(Shader_Get(g_ShaderVariationsSVNLit[v]), nullptr) << v;
}

TEST_F(ShaderVariationTest, LayoutAndFeaturesPickTheVariation) {
    struct Case {
        bool fog, alphaTest;
        int format;
        const int* table;
        int index;
    };
    const Case cases[] = {
        {true, true, 24, g_ShaderVariationsSV, 3},   {false, false, 24, g_ShaderVariationsSV, 0},
        {true, false, 16, g_ShaderVariationsSVS, 1}, {false, true, 36, g_ShaderVariationsSVN, 2},
        {false, false, 40, g_ShaderVariationsSVN, 0},
    };
    for (const Case& c : cases) {
        SetFeatures(c.fog, c.alphaTest, false);
        EXPECT_EQ(Selected(c.format), Shader_Get(c.table[c.index])) << c.format << " " << c.index;
    }
    testing::internal::CaptureStdout();
    EXPECT_EQ(Selected(CUSTOM_VERTEX_FORMAT_BIT | 1), nullptr) << "an unknown custom format draws nothing";
    testing::internal::GetCapturedStdout();
}

TEST_F(ShaderVariationTest, ThreeDirectionalAndOnePointLightUseFourSlots) {
    for (int light = 0; light < 3; ++light) {
        GR_3D_Light_Define_Direction(light, 0, 0, 1, 0x0000FF);
        GR_3D_Light_Enable(light, true);
    }
    GR_3D_Light_Define_Point(3, 1, 2, 3, 0, 0x00FF00);
    GR_3D_Light_Enable(3, true);
    EXPECT_EQ(g_MaxUsedLights, 3);
    EXPECT_FLOAT_EQ(g_LightRange[3], 0.001f);

    SetFeatures(false, false, true);
    GLSLShader* shader = Selected(36);
    ASSERT_EQ(shader, Shader_Get(g_ShaderVariationsSVNLit[0 + 4 * 2]));
    EXPECT_FLOAT_EQ(UniformFloat(shader, "u_LightEnv.m_dirLights_diffusecol[2]"), 1.0f);
    EXPECT_FLOAT_EQ(UniformFloat(shader, "u_LightEnv.m_dirLights_diffusecol[3]"), 0.0f);
    EXPECT_FLOAT_EQ(UniformFloat(shader, "u_LightEnv.m_dirLights_dir[3]", 1), 1.0f);
    EXPECT_FLOAT_EQ(UniformFloat(shader, "u_LightEnv.m_pointLights_posrange[0]", 3), 0.001f);
    EXPECT_FLOAT_EQ(UniformFloat(shader, "u_LightEnv.m_pointLights_diffusecol[0]", 1), 1.0f);
}

TEST_F(ShaderVariationTest, LightNumbersWrapAtEight) {
    GR_3D_Light_Define_Direction(9, 0, 1, 0, 0xFF0000);
    EXPECT_FLOAT_EQ(g_LightColour[1][2], 1.0f);
    EXPECT_FLOAT_EQ(g_LightPos[1][1], 1.0f);
    EXPECT_EQ(g_LightTypes[1], 0);
}

TEST_F(ShaderVariationTest, FogRangeReciprocal) {
    struct Case {
        short start, end;
        float reciprocal;
    };
    for (const Case& c : {Case{10, 10, 1.0f}, Case{20, 10, 1.0f}, Case{0, 4, 0.25f}}) {
        GR_D3D_Set_Fog(true, 0x0000FF, c.start, c.end);
        SetFeatures(true, false, false);
        GLSLShader* shader = Selected(24);
        ASSERT_NE(shader, nullptr);
        EXPECT_FLOAT_EQ(UniformFloat(shader, "hox_RcpFogRange"), c.reciprocal) << c.start << " " << c.end;
    }
    GR_D3D_Set_Fog(false, 0, 0, 0);
}

TEST_F(ShaderVariationTest, AlphaTestDiscardsAtOrBelowTheReference) {
    SetFeatures(false, true, false);
    g_States.SetRenderState(10, 128);
    Graphics::DrawQuad(m_white->Get(), 0, 0, 10, 10, 0, 0, 1, 1, 0x800000FFu);
    Graphics::DrawQuad(m_white->Get(), 20, 0, 30, 10, 0, 0, 1, 1, 0x810000FFu);
    Graphics::Flush();
    EXPECT_EQ(Pixel(5, 5), kBlack);
    EXPECT_NE(Pixel(25, 5), kBlack);
    g_States.SetRenderState(10, 0);
}

TEST_F(ShaderVariationTest, FogBlendsTowardsTheFogColour) {
    struct Case {
        short start, end;
        uint32_t pixel;
    };
    for (const Case& c : {Case{0, 10, kRed}, Case{-1, 0, kGreen}}) {
        GR_D3D_Set_Fog(true, 0x00FF00, c.start, c.end);
        SetFeatures(true, false, false);
        Graphics::DrawQuad(m_white->Get(), 0, 0, 10, 10, 0, 0, 1, 1, kRed);
        Graphics::Flush();
        EXPECT_EQ(Pixel(5, 5), c.pixel) << c.start << " " << c.end;
    }
    GR_D3D_Set_Fog(false, 0, 0, 0);
}

}  // namespace
