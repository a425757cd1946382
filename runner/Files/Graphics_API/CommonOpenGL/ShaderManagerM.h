// GL shader programs: compiling, linking, attribute and uniform locations,
// and the program in use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Built-in uniforms, in the order of GLSLShader::uniformLocations.
enum eBuiltinUniform {
    BU_Matrices,
    BU_BaseTexture,
    BU_LightingEnabled,
    BU_VS_FogEnabled,
    BU_FogStart,
    BU_RcpFogRange,
    BU_PS_FogEnabled,
    BU_FogColour,
    BU_AlphaTestEnabled,
    BU_AlphaRefValue,
    BU_LightAmbient,
    BU_DirLightsDir,
    BU_DirLightsColour,
    BU_PointLightsPosRange,
    BU_PointLightsColour,
    BU_COUNT
};

// Attribute usages, as a vertex format names its elements.
enum eVertexUsage { VU_Position = 1, VU_Colour = 2, VU_Normal = 3, VU_TextureCoord = 4 };

struct GLSLShaderAttribute {
    int location;
    int usage;
    int usageIndex;
};

// One active sampler2D uniform; the sampler table is indexed by stage.
struct GLSLShaderSampler {
    std::string name;
    int location = -1;
    int stage = -1;
};

// One active uniform other than a sampler; handles index the uniform table.
struct GLSLShaderUniform {
    std::string name;
    int location = -1;
    int type = 35666;  // vec4
    int columns = 4;
    int rows = 1;
    int components = 4;
    int arraySize = 1;
};

// GL objects are deleted only explicitly (DeleteGLObjects), never by the
// destructor: the context may be gone when the program list is destroyed.
struct GLSLShader {
    static constexpr uint32_t DELETED = 0xFFFFFFFFu;

    uint32_t vertexShader = 0;
    uint32_t fragmentShader = 0;
    uint32_t program = 0;
    std::string vertexText;
    std::string fragmentText;
    int positionAttrib = -1;
    int normalAttrib = -1;
    int textureCoordAttrib = -1;
    int colourAttrib = -1;
    // From the attribute names given at the first build; empty without names.
    std::vector<GLSLShaderAttribute> attributes;
    int uniformLocations[BU_COUNT];
    std::vector<GLSLShaderSampler> samplers;
    std::vector<GLSLShaderUniform> uniforms;
    // g_MatrixSetID when the matrices were last uploaded; -1 at creation.
    int matrixSetID = -1;

    GLSLShader();
    GLSLShader(const GLSLShader&) = delete;
    GLSLShader& operator=(const GLSLShader&) = delete;

    bool HasProgram() const { return program != 0 && program != DELETED; }
    int Uniform(eBuiltinUniform which) const { return uniformLocations[which]; }
    // Deletes the GL objects, keeping the texts so the program can be rebuilt.
    void DeleteGLObjects();
};

// The game shader in use and the one requested; -1 for none.
extern int g_ActiveUserShaderM;
extern int g_NextActiveUserShaderM;
extern bool g_ShaderDirtyM;
// The GL program last made current; -1 before the first bind.
extern int g_currentNativeShaderID;

// The GL shader object of one stage, or 0; the log goes to error when given.
uint32_t LoadShader(uint32_t type, const char* text, char** error);
bool Shader_Build(GLSLShader* shader, char** error, bool* failingStage, int count, char** names);
GLSLShader* Shader_Setup(const char* vertexText, const char* fragmentText, char** error, bool* failingStage,
                         int count, char** names);
// Compiles, links and keeps a program; its index, or -1.
int Shader_Add(const char* vertexText, const char* fragmentText, char** error, bool* failingStage, int count,
               char** names);
GLSLShader* Shader_Get(int index);
int Shader_Count();
void InitialisePreParsedAttribs(GLSLShader* shader, int count, char** names);
// Fills the sampler and uniform tables and gives each sampler its stage.
void InitialiseUniforms(GLSLShader* shader);
int GetColumnsFromType(int type);
int GetRowsFromType(int type);
// The usage of an attribute by its name.
int AttributeUsage(const char* name);
void BindShader(uint32_t program);
void Shader_SetM(int index);
void Shader_Commit();
// Stores an owned copy of text in out (freed with MemoryManager::Free).
void SetupErrorString(char** out, const char* text);

void InitShaderManagerResources();
void FreeShaderManagerResources();
void DeleteShaderManagerResources();
// Rebuild the GL objects of every program (or one) from the kept texts.
void Shader_Reload_All();
void Shader_Reload(int index);
// Deletes the GL objects of every program, keeping the texts.
void Shader_Flush_All();

// GL setters by location; nothing for location -1 or no values.
void Shader_Set_Uniform_F(int location, int columns, int count, const float* values);
void Shader_Set_Uniform_I(int location, int columns, int count, const int* values);
void Shader_Set_Uniform_Matrix(int location, int rows, int count, const float* values);

// The bridge to the shader registry; nothing happens without the GL2 path.
struct Shader;
// Compiles the record's desktop GLSL pair; false (program -1) on failure.
bool Shader_Load(Shader* shader);
void SetShader(Shader* shader);
// An index into the program's uniform table, or -1.
int Shader_Get_Uniform_Handle(Shader* shader, const char* name);
int Shader_Get_Sampler_Index(Shader* shader, const char* name);
// Setters by handle on the game shader in use; invalid handles do nothing.
void Shader_Set_Uniform_I(int handle, int n, double a, double b, double c, double d);
void Shader_Set_Uniform_B(int handle, int n, double a, double b, double c, double d);
void Shader_Set_Uniform_F(int handle, int n, double a, double b, double c, double d);
void Shader_Set_Uniform_IA(int handle, int count, const int* values);
void Shader_Set_Uniform_FA(int handle, int count, const float* values);
void Shader_Set_Uniform_Matrix_N(int handle, int count, const float* values);
