#include "Files/Graphics_API/CommonOpenGL/Shaders_Builtin.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "Files/Graphics_API/CommonOpenGL/Graphics_FunctionsM.h"
#include "Files/Graphics_API/CommonOpenGL/ShaderManagerM.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBuilderM.h"
#include "Platform/MemoryManager.h"

int g_ShaderVariationsSV[4] = {-1, -1, -1, -1};
int g_ShaderVariationsSVN[4] = {-1, -1, -1, -1};
int g_ShaderVariationsSVNLit[16] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
int g_ShaderVariationsSVS[4] = {-1, -1, -1, -1};

float g_LightAmbient[4] = {};
float g_LightColour[NUM_LIGHTS][4] = {};
float g_LightPos[NUM_LIGHTS][4] = {};
float g_LightRange[NUM_LIGHTS] = {};
int g_LightTypes[NUM_LIGHTS] = {};
uint32_t g_LightFlags = 0;
int g_HighestUsedLight = 0;
int g_NumUsedDirectionalLights = 0;
int g_NumUsedPointLights = 0;
int g_MaxUsedLights = 0;

const char VS_Preamble_GL[] = "#version 120\n#define LOWPREC \n";
const char PS_Preamble_GL[] = "#version 120\n#define HIGHPREC \n#define LOWPREC \n";

const char VS_Common[] = R"(
#define MATRIX_VIEW 0
#define MATRIX_PROJECTION 1
#define MATRIX_WORLD 2
#define MATRIX_WORLD_VIEW 3
#define MATRIX_WORLD_VIEW_PROJECTION 4
#define MATRICES_MAX 5
uniform mat4 hox_Matrices[MATRICES_MAX];
uniform bool hox_LightingEnabled;
uniform bool hox_VS_FogEnabled;
uniform float hox_FogStart;
uniform float hox_RcpFogRange;
#ifndef MAX_VS_LIGHTS
#define MAX_VS_LIGHTS 8
#endif
#define MIRROR_WIN32_LIGHTING_EQUATION
struct LightEnv {
    vec4 ambientcol;
    vec4 m_dirLights_dir[MAX_VS_LIGHTS];
    vec4 m_dirLights_diffusecol[MAX_VS_LIGHTS];
    vec4 m_pointLights_posrange[MAX_VS_LIGHTS];
    vec4 m_pointLights_diffusecol[MAX_VS_LIGHTS];
};
uniform LightEnv u_LightEnv;
float CalcFogFactor(vec4 pos)
{
#ifdef USE_FOG
    vec4 viewpos = hox_Matrices[MATRIX_WORLD_VIEW] * pos;
    return (viewpos.z - hox_FogStart) * hox_RcpFogRange;
#else
    return 0.0;
#endif
}
vec4 DoDirLight(vec3 ws_normal, vec4 dir, vec4 diffusecol)
{
    return max(0.0, dot(ws_normal, dir.xyz)) * diffusecol;
}
vec4 DoPointLight(vec3 ws_pos, vec3 ws_normal, vec4 posrange, vec4 diffusecol)
{
    vec3 diffvec = ws_pos - posrange.xyz;
    float len = length(diffvec);
    diffvec /= len;
#ifdef MIRROR_WIN32_LIGHTING_EQUATION
    float atten = len < posrange.w ? 1.0 : 0.0;
#else
    float atten = clamp(1.0 - len / posrange.w, 0.0, 1.0);
#endif
    return max(0.0, dot(ws_normal, diffvec)) * atten * diffusecol;
}
vec4 DoLighting(vec4 vertexcolour, vec4 objectspacepos, vec3 objectspacenormal)
{
    vec3 ws_normal = -normalize((hox_Matrices[MATRIX_WORLD] * vec4(objectspacenormal, 0.0)).xyz);
    vec3 ws_pos = (hox_Matrices[MATRIX_WORLD] * objectspacepos).xyz;
    vec4 accumcol = vec4(0.0);
    for (int i = 0; i < MAX_VS_LIGHTS; i++)
        accumcol += DoDirLight(ws_normal, u_LightEnv.m_dirLights_dir[i], u_LightEnv.m_dirLights_diffusecol[i]);
    for (int i = 0; i < MAX_VS_LIGHTS; i++)
        accumcol += DoPointLight(ws_pos, ws_normal, u_LightEnv.m_pointLights_posrange[i], u_LightEnv.m_pointLights_diffusecol[i]);
    accumcol *= vertexcolour;
    accumcol += u_LightEnv.ambientcol;
    accumcol = min(vec4(1.0), accumcol);
    accumcol.a = vertexcolour.a;
    return accumcol;
}
)";

const char PS_Common[] = R"(
uniform sampler2D hox_BaseTexture;
uniform bool hox_PS_FogEnabled;
uniform vec4 hox_FogColour;
uniform bool hox_AlphaTestEnabled;
uniform float hox_AlphaRefValue;
void DoAlphaTest(vec4 colour)
{
#ifdef USE_ALPHATEST
    if (colour.a <= hox_AlphaRefValue) discard;
#endif
}
vec4 DoFog(vec4 colour, float fogval)
{
#ifdef USE_FOG
    return vec4(mix(colour.rgb, hox_FogColour.rgb, clamp(fogval, 0.0, 1.0)), colour.a);
#else
    return colour;
#endif
}
)";

namespace {

const char SV_VertexShader[] = R"(
attribute vec3 in_Position;
attribute vec2 in_TextureCoord;
attribute vec4 in_Colour;
varying vec2 v_vTexcoord;
varying vec4 v_vColour;
varying float v_fFog;
void main()
{
    vec4 pos = vec4(in_Position, 1.0);
    gl_Position = hox_Matrices[MATRIX_WORLD_VIEW_PROJECTION] * pos;
    gl_PointSize = 1.0;
    v_vColour = in_Colour;
    v_vTexcoord = in_TextureCoord;
    v_fFog = CalcFogFactor(pos);
}
)";

const char SV_PixelShader[] = R"(
varying vec2 v_vTexcoord;
varying vec4 v_vColour;
varying float v_fFog;
void main()
{
    vec4 colour = v_vColour * texture2D(hox_BaseTexture, v_vTexcoord);
    DoAlphaTest(colour);
    gl_FragColor = DoFog(colour, v_fFog);
}
)";

const char* const SVN_VertexShader = SV_VertexShader;
const char* const SVN_PixelShader = SV_PixelShader;

const char SVN_Lit_VertexShader[] = R"(
attribute vec3 in_Position;
attribute vec3 in_Normal;
attribute vec2 in_TextureCoord;
attribute vec4 in_Colour;
varying vec2 v_vTexcoord;
varying vec4 v_vColour;
varying float v_fFog;
void main()
{
    vec4 pos = vec4(in_Position, 1.0);
    gl_Position = hox_Matrices[MATRIX_WORLD_VIEW_PROJECTION] * pos;
    gl_PointSize = 1.0;
    v_vColour = DoLighting(in_Colour, pos, in_Normal);
    v_vTexcoord = in_TextureCoord;
    v_fFog = CalcFogFactor(pos);
}
)";

const char* const SVN_Lit_PixelShader = SV_PixelShader;

const char SVS_VertexShader[] = R"(
attribute vec3 in_Position;
attribute vec4 in_Colour;
varying vec4 v_vColour;
varying float v_fFog;
void main()
{
    vec4 pos = vec4(in_Position, 1.0);
    gl_Position = hox_Matrices[MATRIX_WORLD_VIEW_PROJECTION] * pos;
    gl_PointSize = 1.0;
    v_vColour = in_Colour;
    v_fFog = CalcFogFactor(pos);
}
)";

const char SVS_PixelShader[] = R"(
varying vec4 v_vColour;
varying float v_fFog;
void main()
{
    vec4 colour = v_vColour;
    DoAlphaTest(colour);
    gl_FragColor = DoFog(colour, v_fFog);
}
)";

constexpr int LIT_GROUP[NUM_LIGHTS + 1] = {0, 0, 1, 2, 2, 3, 3, 3, 3};
constexpr int LIT_SLOTS[NUM_LIGHTS + 1] = {1, 1, 2, 4, 4, 8, 8, 8, 8};
constexpr int MAX_ENABLED_ATTRIBS = 16;
constexpr float UNUSED_SLOT_VECTOR[4] = {0.0f, 1.0f, 0.0f, 1.0f};

int g_EnabledAttribs[MAX_ENABLED_ATTRIBS];
int g_NumEnabledAttribs = 0;

// Position 1, colour 2, texture coordinate 4, normal 8.
int ComponentMask(int format)
{
    if (IsCustomVertexFormat(format)) return 0;
    switch (format) {
    case 16: return 3;
    case 24: return 7;
    default: return 15;
    }
}

int BuiltinVariation(int mask, int& slots)
{
    const int v = (g_FogState ? 1 : 0) + (g_AlphaTestEnable ? 2 : 0);
    slots = 0;
    switch (mask) {
    case 15:
        if (!g_LightingEnable) return g_ShaderVariationsSVN[v];
        slots = LIT_SLOTS[g_MaxUsedLights];
        return g_ShaderVariationsSVNLit[v + 4 * LIT_GROUP[g_MaxUsedLights]];
    case 7: return g_ShaderVariationsSV[v];
    case 3: return g_ShaderVariationsSVS[v];
    default: return -1;
    }
}

void EnableAttrib(int location)
{
    if (location < 0 || g_NumEnabledAttribs == MAX_ENABLED_ATTRIBS) return;
    glEnableVertexAttribArray(GLuint(location));
    g_EnabledAttribs[g_NumEnabledAttribs++] = location;
}

void EnableBuiltinAttribs(const GLSLShader* shader, int mask)
{
    if (mask & 1) EnableAttrib(shader->positionAttrib);
    if (mask & 8) EnableAttrib(shader->normalAttrib);
    if (mask & 2) EnableAttrib(shader->colourAttrib);
    if (mask & 4) EnableAttrib(shader->textureCoordAttrib);
}

void ColourToFloats(uint32_t colour, float out[4])
{
    out[0] = float(colour & 0xFF) / 255.0f;
    out[1] = float(colour >> 8 & 0xFF) / 255.0f;
    out[2] = float(colour >> 16 & 0xFF) / 255.0f;
    out[3] = 1.0f;
}

void SetUniform1i(const GLSLShader* shader, eBuiltinUniform which, int value)
{
    if (shader->Uniform(which) >= 0) glUniform1i(shader->Uniform(which), value);
}

void SetUniform1f(const GLSLShader* shader, eBuiltinUniform which, float value)
{
    if (shader->Uniform(which) >= 0) glUniform1f(shader->Uniform(which), value);
}

void SetUniform4fv(const GLSLShader* shader, eBuiltinUniform which, int count, const float* values)
{
    if (shader->Uniform(which) >= 0) glUniform4fv(shader->Uniform(which), count, values);
}

void RecountLights()
{
    g_HighestUsedLight = 0;
    g_NumUsedDirectionalLights = g_NumUsedPointLights = 0;
    for (int i = 0; i < NUM_LIGHTS; ++i) {
        if (!(g_LightFlags >> i & 1)) continue;
        g_HighestUsedLight = i;
        if (g_LightTypes[i] == 0) ++g_NumUsedDirectionalLights;
        else if (g_LightTypes[i] == 1) ++g_NumUsedPointLights;
    }
    g_MaxUsedLights = std::max(g_NumUsedDirectionalLights, g_NumUsedPointLights);
}

}  // namespace

char* GenerateShaderVariation(int bits, const char* preamble, const char* common, const char* body, bool lit)
{
    std::string text = preamble;
    if (bits & 1) text += "#define USE_FOG\n";
    if (bits & 2) text += "#define USE_ALPHATEST\n";
    if (lit) text += "#define MAX_VS_LIGHTS " + std::to_string(1 << ((bits >> 2) & 3)) + "\n";
    text += common;
    text += body;
    auto* out = static_cast<char*>(MemoryManager::Alloc(text.size() + 1, __FILE__, __LINE__, false));
    memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

void InitShaderVariations(int* ids, const char* vertexBody, const char* pixelBody, bool lit)
{
    if (ids[0] != -1) return;
    const int count = lit ? 16 : 4;
    for (int bits = 0; bits < count; ++bits) {
        char* vertex = GenerateShaderVariation(bits, VS_Preamble_GL, VS_Common, vertexBody, lit);
        char* pixel = GenerateShaderVariation(bits, PS_Preamble_GL, PS_Common, pixelBody, lit);
        ids[bits] = Shader_Add(vertex, pixel, nullptr, nullptr, 0, nullptr);
        MemoryManager::Free(vertex, false);
        MemoryManager::Free(pixel, false);
    }
}

void InitVertexBuilderResources()
{
    InitShaderVariations(g_ShaderVariationsSV, SV_VertexShader, SV_PixelShader, false);
    InitShaderVariations(g_ShaderVariationsSVN, SVN_VertexShader, SVN_PixelShader, false);
    InitShaderVariations(g_ShaderVariationsSVNLit, SVN_Lit_VertexShader, SVN_Lit_PixelShader, true);
    InitShaderVariations(g_ShaderVariationsSVS, SVS_VertexShader, SVS_PixelShader, false);
}

void DeleteVertexBuilderResources()
{
    std::fill(std::begin(g_ShaderVariationsSV), std::end(g_ShaderVariationsSV), -1);
    std::fill(std::begin(g_ShaderVariationsSVN), std::end(g_ShaderVariationsSVN), -1);
    std::fill(std::begin(g_ShaderVariationsSVNLit), std::end(g_ShaderVariationsSVNLit), -1);
    std::fill(std::begin(g_ShaderVariationsSVS), std::end(g_ShaderVariationsSVS), -1);
}

void FreeVertexBuilderResources() {}

GLSLShader* StartShaderBlock(int format)
{
    g_NumEnabledAttribs = 0;
    const int mask = ComponentMask(format);
    GLSLShader* shader = Shader_Get(g_ActiveUserShaderM);
    int slots = 0;
    if (!shader) shader = Shader_Get(BuiltinVariation(mask, slots));
    if (!shader || !shader->HasProgram()) return nullptr;
    BindShader(shader->program);
    SetTransformUniforms(shader);
    if (g_FogState) SetFogUniforms(shader);
    if (g_AlphaTestEnable) {
        SetUniform1i(shader, BU_AlphaTestEnabled, 1);
        SetUniform1f(shader, BU_AlphaRefValue, float(g_AlphaRef) / 255.0f);
    }
    if (slots > 0) SetLightingUniforms(shader, slots);
    EnableBuiltinAttribs(shader, mask);
    return shader;
}

void EndShaderBlock()
{
    for (int i = 0; i < g_NumEnabledAttribs; ++i) glDisableVertexAttribArray(GLuint(g_EnabledAttribs[i]));
    g_NumEnabledAttribs = 0;
}

void SetFogUniforms(GLSLShader* shader)
{
    SetUniform1i(shader, BU_VS_FogEnabled, g_FogState ? 1 : 0);
    SetUniform1i(shader, BU_PS_FogEnabled, g_FogState ? 1 : 0);
    SetUniform1f(shader, BU_FogStart, g_FogStart);
    const float range = g_FogEnd - g_FogStart;
    SetUniform1f(shader, BU_RcpFogRange, range > 0.0f ? 1.0f / range : 1.0f);
    SetUniform4fv(shader, BU_FogColour, 1, g_FogCol);
}

void SetAlphaTestUniforms(GLSLShader* shader)
{
    SetUniform1i(shader, BU_AlphaTestEnabled, g_AlphaTestEnable ? 1 : 0);
    SetUniform1f(shader, BU_AlphaRefValue, float(g_AlphaRef) / 255.0f);
}

void SetTransformUniforms(GLSLShader* shader)
{
    if (shader->matrixSetID == g_MatrixSetID) return;
    if (shader->Uniform(BU_Matrices) >= 0)
        glUniformMatrix4fv(shader->Uniform(BU_Matrices), eMatrix_MAX, GL_FALSE, m_CurrentMatrix[0].m);
    shader->matrixSetID = g_MatrixSetID;
}

void SetLightingUniforms(GLSLShader* shader, int slots)
{
    float dirVector[NUM_LIGHTS][4], dirColour[NUM_LIGHTS][4];
    float pointVector[NUM_LIGHTS][4], pointColour[NUM_LIGHTS][4];
    int dirCount = 0, pointCount = 0;
    auto fill = [](float vector[4], float colour[4], const float* pos, float range, const float* lightColour) {
        memcpy(vector, pos, 3 * sizeof(float));
        vector[3] = range;
        memcpy(colour, lightColour, 4 * sizeof(float));
    };
    for (int i = 0; i < NUM_LIGHTS; ++i) {
        if (!(g_LightFlags >> i & 1)) continue;
        if (g_LightTypes[i] == 0 && dirCount < slots)
            fill(dirVector[dirCount], dirColour[dirCount], g_LightPos[i], g_LightRange[i], g_LightColour[i]), ++dirCount;
        else if (g_LightTypes[i] == 1 && pointCount < slots)
            fill(pointVector[pointCount], pointColour[pointCount], g_LightPos[i], g_LightRange[i], g_LightColour[i]),
                ++pointCount;
    }
    const float zero[4] = {};
    for (; dirCount < slots; ++dirCount) fill(dirVector[dirCount], dirColour[dirCount], UNUSED_SLOT_VECTOR, 1.0f, zero);
    for (; pointCount < slots; ++pointCount)
        fill(pointVector[pointCount], pointColour[pointCount], UNUSED_SLOT_VECTOR, 1.0f, zero);
    SetUniform4fv(shader, BU_LightAmbient, 1, g_LightAmbient);
    SetUniform4fv(shader, BU_DirLightsDir, slots, dirVector[0]);
    SetUniform4fv(shader, BU_DirLightsColour, slots, dirColour[0]);
    SetUniform4fv(shader, BU_PointLightsPosRange, slots, pointVector[0]);
    SetUniform4fv(shader, BU_PointLightsColour, slots, pointColour[0]);
}

void GR_3D_Set_Ambient(uint32_t colour)
{
    ColourToFloats(colour, g_LightAmbient);
}

void GR_3D_Light_Define_Direction(int light, float dx, float dy, float dz, uint32_t colour)
{
    const int i = light & (NUM_LIGHTS - 1);
    ColourToFloats(colour, g_LightColour[i]);
    if (!g_UsingGL2) return;
    const float dir[4] = {dx, dy, dz, 0.0f};
    memcpy(g_LightPos[i], dir, sizeof dir);
    g_LightRange[i] = 1000000.0f;
    g_LightTypes[i] = 0;
}

void GR_3D_Light_Define_Point(int light, float x, float y, float z, float range, uint32_t colour)
{
    const int i = light & (NUM_LIGHTS - 1);
    ColourToFloats(colour, g_LightColour[i]);
    const float pos[4] = {x, y, z, 1.0f};
    memcpy(g_LightPos[i], pos, sizeof pos);
    g_LightRange[i] = range > 0.0f ? range : 0.001f;
    if (g_UsingGL2) g_LightTypes[i] = 1;
}

void GR_3D_Light_Enable(int light, bool on)
{
    if (!g_UsingGL2) return;
    const uint32_t bit = 1u << (light & (NUM_LIGHTS - 1));
    g_LightFlags = on ? (g_LightFlags | bit) : (g_LightFlags & ~bit);
    RecountLights();
}
