#include "Files/Graphics_API/CommonOpenGL/ShaderManagerM.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "Files/Graphics_API/CommonOpenGL/Graphics_FunctionsM.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBuilderM.h"
#include "Files/Shader/Shader_Main.h"
#include "Platform/Console.h"
#include "Platform/MemoryManager.h"

int g_ActiveUserShaderM = -1;
int g_NextActiveUserShaderM = -1;
bool g_ShaderDirtyM = false;
int g_currentNativeShaderID = -1;

namespace {

std::vector<std::unique_ptr<GLSLShader>> g_GLSLShaders;

constexpr const char* BUILTIN_UNIFORM_NAMES[BU_COUNT] = {
    "hox_Matrices",
    "hox_BaseTexture",
    "hox_LightingEnabled",
    "hox_VS_FogEnabled",
    "hox_FogStart",
    "hox_RcpFogRange",
    "hox_PS_FogEnabled",
    "hox_FogColour",
    "hox_AlphaTestEnabled",
    "hox_AlphaRefValue",
    "u_LightEnv.ambientcol",
    "u_LightEnv.m_dirLights_dir",
    "u_LightEnv.m_dirLights_diffusecol",
    "u_LightEnv.m_pointLights_posrange",
    "u_LightEnv.m_pointLights_diffusecol",
};

constexpr GLsizei MIN_LOG_LENGTH = 1024;
constexpr GLsizei UNIFORM_NAME_LENGTH = 128;

struct ActiveUniform {
    std::string name;
    GLenum type = 0;
    GLint size = 0;
};

ActiveUniform ReadActiveUniform(GLuint program, GLuint index)
{
    char name[UNIFORM_NAME_LENGTH] = {};
    ActiveUniform uniform;
    glGetActiveUniform(program, index, UNIFORM_NAME_LENGTH, nullptr, &uniform.size, &uniform.type, name);
    uniform.name = name;
    return uniform;
}

std::vector<ActiveUniform> ReadActiveUniforms(GLuint program)
{
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    std::vector<ActiveUniform> uniforms;
    for (GLint i = 0; i < count; ++i) uniforms.push_back(ReadActiveUniform(program, GLuint(i)));
    return uniforms;
}

void FillSamplers(GLSLShader* shader, const std::vector<ActiveUniform>& active)
{
    bool hasBase = false;
    size_t count = 0;
    for (const ActiveUniform& u : active) {
        if (u.type != GL_SAMPLER_2D) continue;
        ++count;
        hasBase |= u.name == "hox_BaseTexture";
    }
    shader->samplers.assign(count, {});
    int next = hasBase ? 1 : 0;
    for (const ActiveUniform& u : active) {
        if (u.type != GL_SAMPLER_2D) continue;
        const int stage = u.name == "hox_BaseTexture" ? 0 : next++;
        const GLint location = glGetUniformLocation(shader->program, u.name.c_str());
        shader->samplers[size_t(stage)] = {u.name, location, stage};
        glUniform1i(location, stage);
    }
}

void FillUniforms(GLSLShader* shader, const std::vector<ActiveUniform>& active)
{
    shader->uniforms.clear();
    for (const ActiveUniform& u : active) {
        if (u.type == GL_SAMPLER_2D || u.type == GL_SAMPLER_CUBE) continue;
        GLSLShaderUniform entry;
        entry.name = u.name;
        entry.location = glGetUniformLocation(shader->program, u.name.c_str());
        entry.type = int(u.type);
        entry.columns = GetColumnsFromType(entry.type);
        entry.rows = GetRowsFromType(entry.type);
        entry.components = entry.columns * entry.rows;
        entry.arraySize = u.size;
        shader->uniforms.push_back(entry);
    }
}

// The uniform table entry of the game shader in use, and its program bound.
const GLSLShaderUniform* ActiveEntry(int handle)
{
    if (!g_UsingGL2 || handle < 0 || !g_ActiveUserShader) return nullptr;
    const GLSLShader* shader = Shader_Get(g_ActiveUserShader->program);
    if (!shader || !shader->HasProgram() || size_t(handle) >= shader->uniforms.size()) return nullptr;
    Graphics::Flush();
    BindShader(shader->program);
    return &shader->uniforms[size_t(handle)];
}

// Elements to send for count values: rounded up while the values do not
// fill the whole uniform, down otherwise.
int ElementCount(const GLSLShaderUniform& entry, int count, int per)
{
    if (count < entry.components * entry.arraySize) return (count + per - 1) / per;
    return count / per;
}

// The first min(n, columns) values, the rest zeros: GL takes a uniform only
// with its own width.
void SetIntComponents(int handle, int n, const double (&values)[4])
{
    const GLSLShaderUniform* entry = ActiveEntry(handle);
    if (!entry) return;
    const int k = std::min(entry->columns, n);
    if (k <= 0) return;
    int ints[4] = {};
    for (int i = 0; i < k; ++i) ints[i] = int32_t(values[i]);
    Shader_Set_Uniform_I(entry->location, entry->columns, 1, ints);
}

void Rebuild(GLSLShader* shader)
{
    if (shader->program == GLSLShader::DELETED) Shader_Build(shader, nullptr, nullptr, 0, nullptr);
}

void RebindActive()
{
    const GLSLShader* active = Shader_Get(g_ActiveUserShaderM);
    if (active && active->HasProgram()) {
        BindShader(active->program);
        if (g_NextActiveUserShaderM != g_ActiveUserShaderM) {
            g_NextActiveUserShaderM = g_ActiveUserShaderM;
            g_ShaderDirtyM = false;
        }
        return;
    }
    g_ActiveUserShaderM = -1;
    if (g_NextActiveUserShaderM != -1) {
        g_NextActiveUserShaderM = -1;
        g_ShaderDirtyM = false;
    }
}

std::string ShaderLog(GLuint shader)
{
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    GLErrorCheck("LoadShader #6");
    if (length <= 1) length = MIN_LOG_LENGTH;
    std::string log(size_t(length), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    log.resize(strlen(log.c_str()));
    return log;
}

std::string ProgramLog(GLuint program)
{
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    if (length <= 1) length = MIN_LOG_LENGTH;
    std::string log(size_t(length), '\0');
    glGetProgramInfoLog(program, length, nullptr, log.data());
    log.resize(strlen(log.c_str()));
    return log;
}

void LookUpLocations(GLSLShader* shader)
{
    const GLuint program = shader->program;
    shader->positionAttrib = glGetAttribLocation(program, "in_Position");
    shader->normalAttrib = glGetAttribLocation(program, "in_Normal");
    shader->textureCoordAttrib = glGetAttribLocation(program, "in_TextureCoord");
    shader->colourAttrib = glGetAttribLocation(program, "in_Colour");
    for (int u = 0; u < BU_COUNT; ++u) shader->uniformLocations[u] = glGetUniformLocation(program, BUILTIN_UNIFORM_NAMES[u]);
}

bool LinkProgram(GLSLShader* shader, char** error)
{
    glAttachShader(shader->program, shader->vertexShader);
    glAttachShader(shader->program, shader->fragmentShader);
    GLErrorCheck("Shader_Build #5");
    glLinkProgram(shader->program);
    GLErrorCheck("Shader_Build #6");
    GLint linked = GL_FALSE;
    glGetProgramiv(shader->program, GL_LINK_STATUS, &linked);
    GLErrorCheck("Shader_Build #7");
    if (linked) return true;
    const std::string log = ProgramLog(shader->program);
    dbg_csol.Output("Error linking program:\n%s\n", log.c_str());
    SetupErrorString(error, log.c_str());
    return false;
}

bool IsColourName(const char* name)
{
    for (const char* stem : {"in_Colour", "in_Color"}) {
        const size_t n = strlen(stem);
        if (strncmp(name, stem, n) != 0) continue;
        const char* rest = name + n;
        if (*rest == '\0') return true;
        char* end = nullptr;
        const long index = strtol(rest, &end, 10);
        if (*end == '\0' && rest[0] >= '0' && rest[0] <= '9' && index <= 16) return true;
    }
    return false;
}

}  // namespace

GLSLShader::GLSLShader()
{
    for (int& location : uniformLocations) location = -1;
}

void GLSLShader::DeleteGLObjects()
{
    for (uint32_t* name : {&program, &vertexShader, &fragmentShader}) {
        if (*name == 0 || *name == DELETED) continue;
        if (name == &program) glDeleteProgram(*name);
        else glDeleteShader(*name);
        *name = DELETED;
    }
}

void SetupErrorString(char** out, const char* text)
{
    if (!out || !text) return;
    dbg_csol.Output("Copying error %s\n", text);
    const size_t length = strlen(text) + 1;
    *out = static_cast<char*>(MemoryManager::Alloc(length, __FILE__, __LINE__, false));
    memcpy(*out, text, length);
}

uint32_t LoadShader(uint32_t type, const char* text, char** error)
{
    GLErrorCheck("LoadShader #1");
    const GLuint shader = glCreateShader(type);
    GLErrorCheck("LoadShader #2");
    if (shader == 0) {
        SetupErrorString(error, "Could not create GL shader object\n");
        return 0;
    }
    glShaderSource(shader, 1, &text, nullptr);
    GLErrorCheck("LoadShader #3");
    glCompileShader(shader);
    GLErrorCheck("LoadShader #4");
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    GLErrorCheck("LoadShader #5");
    if (compiled) return shader;
    const std::string log = ShaderLog(shader);
    dbg_csol.Output("Error compiling shader:\n%s\n", log.c_str());
    dbg_csol.Output("\n%s\n", text);
    GLErrorCheck("LoadShader #7");
    SetupErrorString(error, log.c_str());
    glDeleteShader(shader);
    GLErrorCheck("LoadShader #8");
    return 0;
}

bool Shader_Build(GLSLShader* shader, char** error, bool* failingStage, int count, char** names)
{
    GLErrorCheck("Shader_Build #1");
    shader->vertexShader = LoadShader(GL_VERTEX_SHADER, shader->vertexText.c_str(), error);
    GLErrorCheck("Shader_Build #2");
    if (shader->vertexShader == 0) {
        if (failingStage) *failingStage = false;
        return false;
    }
    shader->fragmentShader = LoadShader(GL_FRAGMENT_SHADER, shader->fragmentText.c_str(), error);
    GLErrorCheck("Shader_Build #3");
    if (shader->fragmentShader == 0) {
        if (failingStage) *failingStage = true;
        return false;
    }
    shader->program = glCreateProgram();
    GLErrorCheck("Shader_Build #4");
    if (shader->program == 0) {
        SetupErrorString(error, "Could not create GL program object\n");
        if (failingStage) *failingStage = false;
        return false;
    }
    if (!LinkProgram(shader, error)) {
        if (failingStage) *failingStage = false;
        return false;
    }
    LookUpLocations(shader);
    InitialiseUniforms(shader);
    if (count > 0 && names) InitialisePreParsedAttribs(shader, count, names);
    return true;
}

GLSLShader* Shader_Setup(const char* vertexText, const char* fragmentText, char** error, bool* failingStage,
                         int count, char** names)
{
    if (!vertexText || !fragmentText || !*vertexText || !*fragmentText) return nullptr;
    auto shader = std::make_unique<GLSLShader>();
    shader->vertexText = vertexText;
    shader->fragmentText = fragmentText;
    if (Shader_Build(shader.get(), error, failingStage, count, names)) return shader.release();
    shader->DeleteGLObjects();
    return nullptr;
}

int Shader_Add(const char* vertexText, const char* fragmentText, char** error, bool* failingStage, int count,
               char** names)
{
    GLSLShader* shader = Shader_Setup(vertexText, fragmentText, error, failingStage, count, names);
    if (!shader) return -1;
    g_GLSLShaders.emplace_back(shader);
    return int(g_GLSLShaders.size()) - 1;
}

GLSLShader* Shader_Get(int index)
{
    return index >= 0 && index < Shader_Count() ? g_GLSLShaders[size_t(index)].get() : nullptr;
}

int Shader_Count()
{
    return int(g_GLSLShaders.size());
}

int AttributeUsage(const char* name)
{
    if (strcmp(name, "in_Position") == 0) return VU_Position;
    if (IsColourName(name)) return VU_Colour;
    if (strcmp(name, "in_Normal") == 0) return VU_Normal;
    return VU_TextureCoord;
}

void InitialisePreParsedAttribs(GLSLShader* shader, int count, char** names)
{
    if (!shader || count <= 0 || !names) return;
    int usageCounts[VU_TextureCoord + 1] = {};
    shader->attributes.clear();
    for (int i = 0; i < count; ++i) {
        const int usage = AttributeUsage(names[i]);
        shader->attributes.push_back({glGetAttribLocation(shader->program, names[i]), usage, usageCounts[usage]++});
    }
}

void BindShader(uint32_t program)
{
    if (int(program) == g_currentNativeShaderID) return;
    glUseProgram(program);
    g_currentNativeShaderID = int(program);
}

void Shader_SetM(int index)
{
    if (index == g_NextActiveUserShaderM) return;
    g_ShaderDirtyM = index != g_ActiveUserShaderM;
    g_NextActiveUserShaderM = index;
}

void Shader_Commit()
{
    if (!g_ShaderDirtyM) return;
    const GLSLShader* shader = Shader_Get(g_NextActiveUserShaderM);
    if (shader && shader->HasProgram()) {
        g_ActiveUserShaderM = g_NextActiveUserShaderM;
        BindShader(shader->program);
    } else {
        g_ActiveUserShaderM = -1;
    }
    g_ShaderDirtyM = false;
}

void InitShaderManagerResources()
{
    for (auto& shader : g_GLSLShaders) Rebuild(shader.get());
    RebindActive();
}

void Shader_Reload_All()
{
    for (auto& shader : g_GLSLShaders) Rebuild(shader.get());
    RebindActive();
}

void Shader_Reload(int index)
{
    if (GLSLShader* shader = Shader_Get(index)) Rebuild(shader);
}

void Shader_Flush_All()
{
    if (g_currentNativeShaderID > 0) {
        glUseProgram(0);
        g_currentNativeShaderID = 0;
    }
    for (auto& shader : g_GLSLShaders) shader->DeleteGLObjects();
}

void FreeShaderManagerResources()
{
    GLErrorCheck("FreeShaderManagerResources 1");
    if (g_currentNativeShaderID > 0) {
        glUseProgram(0);
        g_currentNativeShaderID = 0;
    }
    for (auto& shader : g_GLSLShaders) shader->DeleteGLObjects();
    GLErrorCheck("FreeShaderManagerResources 2");
}

void DeleteShaderManagerResources()
{
    for (auto& shader : g_GLSLShaders) shader->DeleteGLObjects();
    g_GLSLShaders.clear();
}

void InitialiseUniforms(GLSLShader* shader)
{
    BindShader(shader->program);
    const std::vector<ActiveUniform> active = ReadActiveUniforms(shader->program);
    FillSamplers(shader, active);
    FillUniforms(shader, active);
    glUseProgram(0);
    g_currentNativeShaderID = 0;
}

int GetColumnsFromType(int type)
{
    switch (type) {
    case GL_INT: case GL_FLOAT: case GL_BOOL: return 1;
    case GL_FLOAT_VEC2: case GL_INT_VEC2: case GL_BOOL_VEC2: case GL_FLOAT_MAT2: return 2;
    case GL_FLOAT_VEC3: case GL_INT_VEC3: case GL_BOOL_VEC3: case GL_FLOAT_MAT3: return 3;
    default: return 4;
    }
}

int GetRowsFromType(int type)
{
    switch (type) {
    case GL_FLOAT_MAT2: return 2;
    case GL_FLOAT_MAT3: return 3;
    case GL_FLOAT_MAT4: return 4;
    default: return 1;
    }
}

void Shader_Set_Uniform_F(int location, int columns, int count, const float* values)
{
    if (location == -1 || !values) return;
    switch (columns) {
    case 1: glUniform1fv(location, count, values); break;
    case 2: glUniform2fv(location, count, values); break;
    case 3: glUniform3fv(location, count, values); break;
    case 4: glUniform4fv(location, count, values); break;
    default: break;
    }
}

void Shader_Set_Uniform_I(int location, int columns, int count, const int* values)
{
    if (location == -1 || !values) return;
    Graphics::Flush();
    switch (columns) {
    case 1: glUniform1iv(location, count, values); break;
    case 2: glUniform2iv(location, count, values); break;
    case 3: glUniform3iv(location, count, values); break;
    case 4: glUniform4iv(location, count, values); break;
    default: break;
    }
}

void Shader_Set_Uniform_Matrix(int location, int rows, int count, const float* values)
{
    if (location == -1 || !values) return;
    Graphics::Flush();
    switch (rows) {
    case 2: glUniformMatrix2fv(location, count, GL_FALSE, values); break;
    case 3: glUniformMatrix3fv(location, count, GL_FALSE, values); break;
    case 4: glUniformMatrix4fv(location, count, GL_FALSE, values); break;
    default: break;
    }
}

bool Shader_Load(Shader* shader)
{
    if (!g_UsingGL2) {
        dbg_csol.Output("NOGL2!!! Shader_Load\n");
        return false;
    }
    shader->program = Shader_Add(shader->sources[1].vertex, shader->sources[1].fragment, &shader->error,
                                 &shader->failingStage, shader->attributeCount, shader->attributeNames);
    return shader->program >= 0;
}

void SetShader(Shader* shader)
{
    if (g_UsingGL2) Shader_SetM(shader ? shader->program : -1);
}

int Shader_Get_Uniform_Handle(Shader* shader, const char* name)
{
    const GLSLShader* program = g_UsingGL2 && shader ? Shader_Get(shader->program) : nullptr;
    if (!program || !program->HasProgram() || !name) return -1;
    const GLint location = glGetUniformLocation(program->program, name);
    for (size_t i = 0; i < program->uniforms.size(); ++i)
        if (program->uniforms[i].location == location) return int(i);
    return -1;
}

int Shader_Get_Sampler_Index(Shader* shader, const char* name)
{
    const GLSLShader* program = g_UsingGL2 && shader ? Shader_Get(shader->program) : nullptr;
    if (!program || !name) return -1;
    for (const GLSLShaderSampler& sampler : program->samplers)
        if (sampler.name == name) return sampler.stage;
    return -1;
}

void Shader_Set_Uniform_I(int handle, int n, double a, double b, double c, double d)
{
    SetIntComponents(handle, n, {a, b, c, d});
}

void Shader_Set_Uniform_B(int handle, int n, double a, double b, double c, double d)
{
    SetIntComponents(handle, n, {a, b, c, d});
}

void Shader_Set_Uniform_F(int handle, int n, double a, double b, double c, double d)
{
    const GLSLShaderUniform* entry = ActiveEntry(handle);
    if (!entry) return;
    const int k = std::min(entry->columns, n);
    if (k <= 0) return;
    const double values[4] = {a, b, c, d};
    float floats[4] = {};
    for (int i = 0; i < k; ++i) floats[i] = float(values[i]);
    Shader_Set_Uniform_F(entry->location, entry->columns, 1, floats);
}

void Shader_Set_Uniform_FA(int handle, int count, const float* values)
{
    const GLSLShaderUniform* entry = ActiveEntry(handle);
    if (!entry || count <= 0) return;
    if (entry->rows < 2) {
        Shader_Set_Uniform_F(entry->location, entry->columns, ElementCount(*entry, count, entry->columns), values);
        return;
    }
    const int matrices = count / entry->components;
    if (matrices > 0) Shader_Set_Uniform_Matrix(entry->location, entry->rows, matrices, values);
}

void Shader_Set_Uniform_IA(int handle, int count, const int* values)
{
    const GLSLShaderUniform* entry = ActiveEntry(handle);
    if (!entry || count <= 0) return;
    if (entry->rows < 2) {
        Shader_Set_Uniform_I(entry->location, entry->columns, ElementCount(*entry, count, entry->columns), values);
        return;
    }
    const int matrices = count / entry->components;
    if (matrices <= 0) return;
    const std::vector<float> floats(values, values + size_t(matrices * entry->components));
    Shader_Set_Uniform_Matrix(entry->location, entry->rows, matrices, floats.data());
}

void Shader_Set_Uniform_Matrix_N(int handle, int count, const float* values)
{
    const GLSLShaderUniform* entry = ActiveEntry(handle);
    if (entry && entry->columns == 4 && count > 0) Shader_Set_Uniform_Matrix(entry->location, 4, count, values);
}
