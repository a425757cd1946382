#include "Files/Shader/Shader_Main.h"

#include <cstring>

#include "Files/Graphics_API/CommonOpenGL/Graphics_FunctionsM.h"
#include "Files/Graphics_API/CommonOpenGL/ShaderManagerM.h"
#include "Files/Graphics_API/CommonOpenGL/Shaders_Builtin.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBuilderM.h"
#include "Files/Room/Wad.h"
#include "Platform/Console.h"
#include "Platform/MemoryManager.h"

std::vector<Shader*> g_ShaderArray;
int g_ShaderTotal = 0;
Shader* g_ActiveUserShader = nullptr;
Shader* g_NextActiveUserShader = nullptr;
bool g_ShaderDirty = false;

namespace {

constexpr const char* SHADER_UNIFORM_NAMES[SU_COUNT] = {
    "hox_Matrices",     "hox_Lights_Direction", "hox_Lights_PosRange", "hox_Lights_Colour", "hox_AmbientColour",
    "hox_LightingEnabled", "hox_VS_FogEnabled", "hox_PS_FogEnabled",   "hox_FogStart",      "hox_RcpFogRange",
    "hox_FogColour",    "hox_AlphaTestEnabled", "hox_AlphaRefValue",
};

constexpr uint32_t PRECOMPILED_BIT = 0x80000000u;
constexpr uint32_t FIXED_WORDS = 11;  // name, type, 8 sources, attribute count

const char* TextAt(const WadView& file, uint32_t offset)
{
    return offset != 0 ? file.Text(offset) : nullptr;
}

bool ReadAttributes(const WadView& file, uint64_t entry, Shader* shader)
{
    const uint32_t count = file.U32(entry + 40);
    if (!file.Holds(entry + 4 * FIXED_WORDS, uint64_t(count) * 4)) return false;
    shader->attributeCount = int32_t(count);
    shader->attributeNames = count ? new char*[count] : nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        shader->attributeNames[i] = const_cast<char*>(TextAt(file, file.U32(entry + 4 * (FIXED_WORDS + i))));
        if (shader->attributeNames[i] == nullptr) {
            dbg_csol.Output("Damaged game data: shader attribute %u has no name\n", i);
            return false;
        }
    }
    return true;
}

void ReadBlobs(const WadView& file, uint64_t entry, Shader* shader)
{
    const uint64_t tail = entry + 4 * (FIXED_WORDS + uint64_t(shader->attributeCount));
    if (!file.Holds(tail, 36) || file.I32(tail) <= 0) return;
    for (int i = 0; i < SHADER_SOURCE_PAIRS; ++i) {
        const uint32_t length = file.U32(tail + 4 + 8 * i + 4);
        shader->blobs[i] = {file.Resolve(file.U32(tail + 4 + 8 * i), length), int32_t(length)};
        if (!shader->blobs[i].data) shader->blobs[i].length = 0;
    }
}

// A record from the entry at offset, or null when it does not lie in the file.
Shader* ReadEntry(const WadView& file, uint64_t entry, int slot)
{
    if (!file.Holds(entry, 4 * FIXED_WORDS)) return nullptr;
    auto* shader = new Shader();
    shader->id = slot;
    shader->name = TextAt(file, file.U32(entry));
    const uint32_t type = file.U32(entry + 4);
    shader->type = int32_t(type & ~PRECOMPILED_BIT);
    for (int i = 0; i < SHADER_SOURCE_PAIRS; ++i)
        shader->sources[i] = {TextAt(file, file.U32(entry + 8 + 8 * i)), TextAt(file, file.U32(entry + 12 + 8 * i))};
    if (!ReadAttributes(file, entry, shader)) {
        delete shader;
        return nullptr;
    }
    if (type & PRECOMPILED_BIT) ReadBlobs(file, entry, shader);
    for (int32_t& handle : shader->uniforms) handle = 0;
    shader->baseTextureStage = 0;
    return shader;
}

void SetupOrMarkInvalid(Shader* shader)
{
    if (Shader_Setup(shader) || shader->error) return;
    dbg_csol.Output("Invalid shader (is it marked as incompatible type for this target?) \"%s\":\n",
                    shader->name ? shader->name : "");
    const char invalid[] = "Invalid shader";
    shader->error = static_cast<char*>(MemoryManager::Alloc(sizeof invalid, __FILE__, __LINE__, false));
    memcpy(shader->error, invalid, sizeof invalid);
}

// Light i's vector, its fourth component scaled by whether the light is on.
void LightVector(const float (&vector)[4], float w, int i, float* out)
{
    out[0] = vector[0];
    out[1] = vector[1];
    out[2] = vector[2];
    out[3] = w * float((g_LightFlags >> i) & 1u);
}

}  // namespace

Shader::Shader()
{
    for (int32_t& handle : uniforms) handle = -1;
}

Shader::~Shader()
{
    delete[] attributeNames;
    MemoryManager::Free(error, false);
}

Shader* GetShader(int index)
{
    return index >= 0 && index < int(g_ShaderArray.size()) ? g_ShaderArray[size_t(index)] : nullptr;
}

bool ShaderExists(int index)
{
    return GetShader(index) != nullptr;
}

int Shader_Find(const char* name)
{
    for (size_t i = 0; i < g_ShaderArray.size(); ++i) {
        const Shader* shader = g_ShaderArray[i];
        if (shader && shader->name && name && strcmp(shader->name, name) == 0) return int(i);
    }
    return -1;
}

void Shader_List(std::vector<int>& out)
{
    for (size_t i = 0; i < g_ShaderArray.size(); ++i)
        if (g_ShaderArray[i]) out.push_back(int(i));
}

const char* Shader_Name(int index)
{
    const Shader* shader = GetShader(index);
    return shader && shader->name ? shader->name : "<undefined>";
}

void Shader_Set(Shader* shader)
{
    if (shader == g_NextActiveUserShader) return;
    g_ShaderDirty = shader != g_ActiveUserShader;
    g_NextActiveUserShader = shader;
}

void Shader_Apply()
{
    Graphics::Flush();
    g_ShaderDirty = false;
    g_ActiveUserShader = g_NextActiveUserShader;
    SetShader(g_ActiveUserShader);
    if (!g_ActiveUserShader) {
        g_DefaultTextureStage = 0;
        return;
    }
    g_DefaultTextureStage = g_ActiveUserShader->baseTextureStage;
    SetShaderUniforms_Matrices();
    SetShaderUniforms_Lighting();
}

void FlushShader()
{
    Shader_Apply();
}

bool Shader_Setup(Shader* shader)
{
    if (!Shader_Load(shader)) return false;
    shader->baseTextureStage = Shader_Get_Sampler_Index(shader, "hox_BaseTexture");
    for (int u = 0; u < SU_COUNT; ++u) shader->uniforms[u] = Shader_Get_Uniform_Handle(shader, SHADER_UNIFORM_NAMES[u]);
    return true;
}

void Shader_Clear()
{
    if (g_ActiveUserShader || g_NextActiveUserShader) {
        g_NextActiveUserShader = nullptr;
        Shader_Apply();
    }
    for (Shader*& shader : g_ShaderArray) {
        delete shader;
        shader = nullptr;
    }
    g_ShaderArray.clear();
    g_ShaderTotal = 0;
}

bool Shader_Load(const uint8_t* chunk, uint32_t size, const uint8_t* base)
{
    Shader_Clear();
    const WadView file = WadView::From(base);
    uint64_t at = 0;
    if (size < 4 || !file.OffsetOf(chunk, size, at)) return false;
    const uint32_t count = file.U32(at);
    if (uint64_t(count) * 4 > size - 4) return false;
    g_ShaderTotal = int(count);
    g_ShaderArray.assign(count, nullptr);
    for (uint32_t slot = 0; slot < count; ++slot) {
        const uint32_t entry = file.U32(at + 4 + 4 * uint64_t(slot));
        if (entry == 0) continue;
        Shader* shader = ReadEntry(file, entry, int(slot));
        if (!shader) return false;
        g_ShaderArray[slot] = shader;
        SetupOrMarkInvalid(shader);
    }
    return true;
}

void SetShaderUniforms_Matrices()
{
    if (!g_ActiveUserShader) return;
    float matrices[eMatrix_MAX * 16];
    for (int i = 0; i < eMatrix_MAX; ++i) memcpy(matrices + 16 * i, m_CurrentMatrix[i].m, sizeof m_CurrentMatrix[i].m);
    Shader_Set_Uniform_Matrix_N(g_ActiveUserShader->uniforms[SU_Matrices], eMatrix_MAX, matrices);
}

void SetShaderUniforms_Lighting()
{
    const Shader* shader = g_ActiveUserShader;
    if (!shader) return;
    if (shader->uniforms[SU_AmbientColour] != -1)
        Shader_Set_Uniform_FA(shader->uniforms[SU_AmbientColour], 4, g_LightAmbient);
    float direction[NUM_LIGHTS][4] = {};
    float posRange[NUM_LIGHTS][4] = {};
    for (int i = 0; i < NUM_LIGHTS; ++i) {
        if (g_LightTypes[i] == 0) LightVector(g_LightPos[i], 1.0f, i, direction[i]);
        else LightVector(g_LightPos[i], g_LightRange[i], i, posRange[i]);
    }
    if (shader->uniforms[SU_Lights_Direction] != -1)
        Shader_Set_Uniform_FA(shader->uniforms[SU_Lights_Direction], 4 * NUM_LIGHTS, &direction[0][0]);
    if (shader->uniforms[SU_Lights_Colour] != -1)
        Shader_Set_Uniform_FA(shader->uniforms[SU_Lights_Colour], 4 * NUM_LIGHTS, &g_LightColour[0][0]);
    if (shader->uniforms[SU_Lights_PosRange] != -1)
        Shader_Set_Uniform_FA(shader->uniforms[SU_Lights_PosRange], 4 * NUM_LIGHTS, &posRange[0][0]);
    if (shader->uniforms[SU_LightingEnabled] != -1)
        Shader_Set_Uniform_B(shader->uniforms[SU_LightingEnabled], 1, g_LightingEnable ? 1.0 : 0.0, 0, 0, 0);
}

void SetShaderUniforms_Fog() {}

void SetShaderUniforms_AlphaTest() {}
