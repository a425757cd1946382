// The game's shaders, read from the game data file, and the one drawing uses.
#pragma once

#include <cstdint>
#include <vector>

// Engine uniforms a game shader may declare, in the order of Shader::uniforms.
enum eShaderUniform {
    SU_Matrices,
    SU_Lights_Direction,
    SU_Lights_PosRange,
    SU_Lights_Colour,
    SU_AmbientColour,
    SU_LightingEnabled,
    SU_VS_FogEnabled,
    SU_PS_FogEnabled,
    SU_FogStart,
    SU_RcpFogRange,
    SU_FogColour,
    SU_AlphaTestEnabled,
    SU_AlphaRefValue,
    SU_COUNT
};

constexpr int SHADER_SOURCE_PAIRS = 4;

struct ShaderSourcePair {
    const char* vertex = nullptr;
    const char* fragment = nullptr;
};

struct ShaderBlob {
    const uint8_t* data = nullptr;
    int32_t length = 0;
};

struct Shader {
    int32_t id = 0;
    const char* name = nullptr;
    int32_t type = 0;
    // Pair 1 is the desktop GLSL this engine compiles; the others are kept.
    ShaderSourcePair sources[SHADER_SOURCE_PAIRS];
    ShaderBlob blobs[SHADER_SOURCE_PAIRS];
    // Owned (MemoryManager); null while there is no error.
    char* error = nullptr;
    // True when the vertex stage compiled and the fragment stage did not.
    bool failingStage = false;
    int32_t attributeCount = 0;
    char** attributeNames = nullptr;  // owned array of texts in the file
    int32_t program = -1;
    int32_t baseTextureStage = -1;
    int32_t uniforms[SU_COUNT];

    Shader();
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;
};

constexpr uint32_t REF_SHADER = 0x1000008;

extern std::vector<Shader*> g_ShaderArray;
extern int g_ShaderTotal;
extern Shader* g_ActiveUserShader;
extern Shader* g_NextActiveUserShader;
extern bool g_ShaderDirty;

Shader* GetShader(int index);
bool ShaderExists(int index);
// The first shader with exactly this name, or -1.
int Shader_Find(const char* name);
void Shader_List(std::vector<int>& out);
// The name, or "<undefined>".
const char* Shader_Name(int index);

// Requests a shader (null for the built-in ones); FlushShader applies it.
void Shader_Set(Shader* shader);
void FlushShader();
// Applies the request now: flushes the batch, then switches.
void Shader_Apply();

bool Shader_Setup(Shader* shader);
// Reads chunk SHDR, replacing the registry.
bool Shader_Load(const uint8_t* chunk, uint32_t size, const uint8_t* base);
// Empties the registry.
void Shader_Clear();

void SetShaderUniforms_Lighting();
void SetShaderUniforms_Matrices();
void SetShaderUniforms_Fog();
void SetShaderUniforms_AlphaTest();

void InitShaderFunctions();
