#include "Files/Graphics_API/CommonOpenGL/ShaderManagerM.h"

#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "Files/Graphics_API/CommonOpenGL/Graphics_FunctionsM.h"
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
    for (auto& shader : g_GLSLShaders)
        if (shader->program == GLSLShader::DELETED) Shader_Build(shader.get(), nullptr, nullptr, 0, nullptr);
    const GLSLShader* active = Shader_Get(g_ActiveUserShaderM);
    if (active && active->HasProgram()) {
        BindShader(active->program);
        g_NextActiveUserShaderM = g_ActiveUserShaderM;
    } else {
        g_ActiveUserShaderM = -1;
        g_NextActiveUserShaderM = -1;
    }
    g_ShaderDirtyM = false;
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
