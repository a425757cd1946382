// What the driver supports, found once when the device opens.
#include <epoxy/gl.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "Files/Graphics_API/CommonOpenGL/Graphics_FunctionsM.h"
#include "Files/Support/DS_Map.h"
#include "Platform/Console.h"

int g_GLVersionMajor = 1;
int g_GLVersionMinor = 0;
char* g_GLSLVersionString = nullptr;
int MAX_TEXTURE_SIZE = 2048;
bool g_SupportVBOs = true;
bool g_SupportNPOT = true;
bool g_Support24bitDepth = true;
bool g_SupportDepthTexture = true;
bool g_SupportMinMaxLOD = true;
bool g_SupportLODBias = true;
float g_MaxLODBias = 4.0f;
bool g_SupportMinMaxBlending = true;
bool g_SupportDepthStencilAttachment = true;
bool g_SupportPackedDepthStencil = false;
bool g_SupportSeparate8bitStencil = false;
bool g_SupportAniso = false;
int g_MaxAniso = 1;
bool g_SupportHalfFloatSurfs = false;
bool g_SupportSubFourChannelHalfFloatSurfs = false;
bool g_SupportFloatSurfs = false;
bool g_SupportSubFourChannelFloatSurfs = false;
bool g_SupportSubFourChannelIntSurfs = false;
bool g_HalfFloatSurfsUseSizedFormats = false;
bool g_FloatSurfsUseSizedFormats = false;
bool g_IntSurfsUseSizedFormats = false;
bool g_UsingGL2 = true;

namespace {

const char* GLText(GLenum name)
{
    return reinterpret_cast<const char*>(glGetString(name));
}

const char* SkipToDigit(const char* p)
{
    while (*p != '\0' && !isdigit(static_cast<unsigned char>(*p))) ++p;
    return p;
}

// Scans the version text; the major number is kept as soon as it is found.
bool ScanVersion(const char* text)
{
    const char* p = SkipToDigit(text);
    if (*p == '\0') return false;
    g_GLVersionMajor = atoi(p);
    while (isdigit(static_cast<unsigned char>(*p))) ++p;
    if (*p == '\0') return false;
    p = SkipToDigit(p + 1);
    if (*p == '\0') return false;
    g_GLVersionMinor = atoi(p);
    return true;
}

void SetVersion(int major, int minor)
{
    g_GLVersionMajor = major;
    g_GLVersionMinor = minor;
}

void VersionByName(const char* text)
{
    if (strstr(text, "OpenGL ES-CM 1.1")) SetVersion(1, 1);
    if (strstr(text, "OpenGL ES 2.0")) SetVersion(2, 0);
    if (strstr(text, "OpenGL ES 3.2")) SetVersion(3, 2);
}

void ReadShadingLanguage()
{
    free(g_GLSLVersionString);
    const char* glsl = GLText(GL_SHADING_LANGUAGE_VERSION);
    if (!glsl) {
        dbg_csol.Output("Error finding GLSL version, using 0\n");
        g_GLSLVersionString = strdup("0");
        return;
    }
    g_GLSLVersionString = strdup(glsl);
    dbg_csol.Output("OpenGL GLSL: version string %s\n", glsl);
}

void DetectVersion(const char* version)
{
    if (!version) return;
    if (ParseVersionString(version)) return;
    VersionByName(version);
}

void DetectBasics()
{
    if (CheckGLVersion(1, 1)) {
        g_SupportVBOs = true;
        dbg_csol.Output("OpenGL: VBOs supported\n");
        if (CheckGLVersion(2, 0)) {
            g_SupportNPOT = true;
            dbg_csol.Output("OpenGL: Non-power-of-two textures supported\n");
        }
    }
}

void DetectAniso()
{
    while (glGetError() != GL_NO_ERROR) {}
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 1.0f);
    if (glGetError() == GL_NO_ERROR) {
        g_SupportAniso = true;
        GLint maxAniso = 1;
        glGetIntegerv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAniso);
        g_MaxAniso = maxAniso;
        dbg_csol.Output("Anisotropic filtering supported, max aniso %d\n", g_MaxAniso);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &texture);
}

void DetectSurfaceFormats(const char* extensions)
{
    if (CheckGLVersion(3, 0)) {
        g_SupportSubFourChannelIntSurfs = g_IntSurfsUseSizedFormats = true;
        dbg_csol.Output("OpenGL: 1 and 2 channel integer surface formats supported\n");
        g_SupportHalfFloatSurfs = g_SupportSubFourChannelHalfFloatSurfs = g_HalfFloatSurfsUseSizedFormats = true;
        dbg_csol.Output("OpenGL: 4 channel half-float surface formats supported\n");
        dbg_csol.Output("OpenGL: 1 and 2 channel half-float surface formats supported\n");
        g_SupportFloatSurfs = g_SupportSubFourChannelFloatSurfs = g_FloatSurfsUseSizedFormats = true;
        dbg_csol.Output("OpenGL: 4 channel float surface formats supported\n");
        dbg_csol.Output("OpenGL: 1 and 2 channel float surface formats supported\n");
        return;
    }
    if (!HasExtension(extensions, "GL_ARB_color_buffer_float") || !HasExtension(extensions, "GL_ARB_texture_float")) return;
    g_SupportFloatSurfs = g_SupportSubFourChannelFloatSurfs = g_FloatSurfsUseSizedFormats = true;
    dbg_csol.Output("OpenGL: 4 channel float surface formats supported (through extensions)\n");
    dbg_csol.Output("OpenGL: 1 and 2 channel float surface formats supported\n");
    if (!HasExtension(extensions, "GL_ARB_half_float_pixel")) return;
    g_SupportHalfFloatSurfs = g_SupportSubFourChannelHalfFloatSurfs = g_HalfFloatSurfsUseSizedFormats = true;
    dbg_csol.Output("OpenGL: 4 channel half-float surface formats supported (through extensions)\n");
    dbg_csol.Output("OpenGL: 1 and 2 channel half-float surface formats supported (through extension)\n");
}

// A null list fails every extension test; the version tests still apply.
void DetectFromExtensions(const char* extensions)
{
    if (HasExtension(extensions, "GL_OES_depth24")) {
        g_Support24bitDepth = true;
        dbg_csol.Output("OpenGL: 24bit depth supported\n");
    }
    if (CheckGLVersion(3, 0) || HasExtension(extensions, "GL_OES_packed_depth_stencil") ||
        HasExtension(extensions, "GL_EXT_packed_depth_stencil") || HasExtension(extensions, "WEBGL_depth_texture")) {
        g_SupportPackedDepthStencil = true;
        dbg_csol.Output("OpenGL: packed 24bit depth/8bit stencil supported\n");
    }
    if (!g_SupportMinMaxBlending) {
        if (CheckGLVersion(3, 0)) {
            g_SupportMinMaxBlending = true;
            dbg_csol.Output("OpenGL: min max blending supported\n");
        } else if (HasExtension(extensions, "GL_EXT_blend_minmax")) {
            g_SupportMinMaxBlending = true;
            dbg_csol.Output("OpenGL: min max blending supported through extensions\n");
        }
    }
    if (CheckGLVersion(2, 0)) {
        g_SupportSeparate8bitStencil = true;
        dbg_csol.Output("OpenGL: seperate 8bit stencil supported\n");
    }
    if (CheckGLVersion(1, 4)) g_MaxLODBias = 16.0f;
    if (HasExtension(extensions, "GL_EXT_texture_filter_anisotropic")) DetectAniso();
    if (HasExtension(extensions, "GL_OES_texture_npot")) {
        g_SupportNPOT = true;
        dbg_csol.Output("OpenGL: Non-power-of-two textures supported (through extension)\n");
    }
    DetectSurfaceFormats(extensions);
}

void AddText(CDS_Map* map, const char* key, GLenum name)
{
    const char* text = GLText(name);
    map->Add(key, 0.0, text ? text : "");
}

}  // namespace

bool CheckGLVersion(int major, int minor)
{
    return g_GLVersionMajor > major || (g_GLVersionMajor == major && g_GLVersionMinor >= minor);
}

bool ParseVersionString(const char* text)
{
    if (!text) return false;
    if (!ScanVersion(text)) {
        dbg_csol.Output("OpenGL version - could not detect\n");
        return false;
    }
    dbg_csol.Output("OpenGL version - detected %d.%d\n", g_GLVersionMajor, g_GLVersionMinor);
    return true;
}

bool HasExtension(const char* list, const char* name)
{
    if (!list || !name || *name == '\0') return false;
    const size_t length = strlen(name);
    for (const char* p = strstr(list, name); p; p = strstr(p + 1, name)) {
        const unsigned char next = static_cast<unsigned char>(p[length]);
        if (!isalnum(next) && next != '_') return true;
    }
    return false;
}

namespace {

// One extension name a line, so no console line grows to kilobytes.
void PrintExtensions(const char* list)
{
    dbg_csol.Output("Extensions:\n");
    for (const char* c = list; c && *c;) {
        const size_t length = strcspn(c, " ");
        if (length > 0) dbg_csol.Output("  %.*s\n", static_cast<int>(length), c);
        c += length + (c[length] == ' ');
    }
}

}  // namespace

void GetOpenGLInfo()
{
    const char* version = GLText(GL_VERSION);
    dbg_csol.Output("OpenGL: version string %s\n", version ? version : "(null)");
    const char* renderer = GLText(GL_RENDERER);
    rel_csol.Output("GL renderer: %s, OpenGL %s\n", renderer ? renderer : "(unknown)", version ? version : "(unknown)");
    const char* vendor = GLText(GL_VENDOR);
    dbg_csol.Output("OpenGL: vendor string %s\n", vendor ? vendor : "(null)");
    GLint maxSize = MAX_TEXTURE_SIZE;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    MAX_TEXTURE_SIZE = maxSize;
    ReadShadingLanguage();
    DetectVersion(version);
    DetectBasics();
    const char* extensions = GLText(GL_EXTENSIONS);
    PrintExtensions(extensions);
    DetectFromExtensions(extensions);
}

void AddGraphicsInfo(CDS_Map* map)
{
    if (!map) return;
    AddText(map, "GL_VERSION", GL_VERSION);
    AddText(map, "GL_VENDOR", GL_VENDOR);
    AddText(map, "GL_RENDERER", GL_RENDERER);
    AddText(map, "GL_EXTENSIONS", GL_EXTENSIONS);
    AddText(map, "GL_SHADING_LANGUAGE_VERSION", GL_SHADING_LANGUAGE_VERSION);
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    map->Add("GL_MAX_TEXTURE_SIZE", maxSize > 0 ? maxSize : 1024, nullptr);
}

bool Graphics::IsTextureFormatSupported(eTextureFormat format)
{
    switch (format) {
    case eTextureFormat_A8R8G8B8:
    case eTextureFormat_A4R4G4B4: return true;
    case eTextureFormat_R16F: return g_SupportHalfFloatSurfs && g_SupportSubFourChannelHalfFloatSurfs;
    case eTextureFormat_R32F: return g_SupportFloatSurfs && g_SupportSubFourChannelFloatSurfs;
    case eTextureFormat_R8:
    case eTextureFormat_R8G8: return g_SupportSubFourChannelIntSurfs;
    case eTextureFormat_A16B16G16R16F: return g_SupportHalfFloatSurfs;
    case eTextureFormat_A32B32G32R32F: return g_SupportFloatSurfs;
    default: return false;
    }
}
