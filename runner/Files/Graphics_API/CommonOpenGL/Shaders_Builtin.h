// The built-in shader variations (fog, alpha test, vertex colour, texturing,
// per-vertex lights), their fixed-function uniforms and the light table.
#pragma once

#include <cstdint>

struct GLSLShader;

constexpr int NUM_LIGHTS = 8;

// Program indices of each variation (-1 while not built). Bit 0 fog, bit 1
// alpha test; in the lit table bits 2 and 3 give g for 1 << g light slots.
extern int g_ShaderVariationsSV[4];
extern int g_ShaderVariationsSVN[4];
extern int g_ShaderVariationsSVNLit[16];
extern int g_ShaderVariationsSVS[4];

extern float g_LightAmbient[4];
extern float g_LightColour[NUM_LIGHTS][4];
extern float g_LightPos[NUM_LIGHTS][4];
extern float g_LightRange[NUM_LIGHTS];
extern int g_LightTypes[NUM_LIGHTS];
extern uint32_t g_LightFlags;
extern int g_HighestUsedLight;
extern int g_NumUsedDirectionalLights;
extern int g_NumUsedPointLights;
extern int g_MaxUsedLights;

extern const char VS_Preamble_GL[];
extern const char PS_Preamble_GL[];
extern const char VS_Common[];
extern const char PS_Common[];

// A new text (freed with MemoryManager::Free): preamble, feature defines,
// common text, body.
char* GenerateShaderVariation(int bits, const char* preamble, const char* common, const char* body, bool lit);
void InitShaderVariations(int* ids, const char* vertexBody, const char* pixelBody, bool lit);

// Chooses and binds the shader for a draw of this vertex format, sends its
// uniforms and enables its attribute arrays; null when nothing can draw it.
GLSLShader* StartShaderBlock(int format);
// Disables the attribute arrays StartShaderBlock enabled.
void EndShaderBlock();

void SetFogUniforms(GLSLShader* shader);
void SetAlphaTestUniforms(GLSLShader* shader);
void SetTransformUniforms(GLSLShader* shader);
void SetLightingUniforms(GLSLShader* shader, int slots);

void GR_3D_Set_Ambient(uint32_t colour);
void GR_3D_Light_Define_Direction(int light, float dx, float dy, float dz, uint32_t colour);
void GR_3D_Light_Define_Point(int light, float x, float y, float z, float range, uint32_t colour);
void GR_3D_Light_Enable(int light, bool on);
