#include "Platform/Platform_Splash.h"

#include <epoxy/gl.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Files/Graphics_API/CommonOpenGL/Graphics_FunctionsM.h"
#include "Files/Graphics_API/CommonOpenGL/ShaderManagerM.h"
#include "Files/Graphics_API/Image_PNG.h"
#include "Platform/Platform_Paths.h"

namespace {

const char* const kSplashVertexShader =
    "#version 120\n"
    "attribute vec2 i_vPosition;\n"
    "attribute vec2 i_vTexcoord;\n"
    "varying vec2 o_vTexcoord;\n"
    "void main() {\n"
    "    o_vTexcoord = i_vTexcoord;\n"
    "    gl_Position = vec4(i_vPosition, 0.0, 1.0);\n"
    "}\n";

const char* const kSplashFragmentShader =
    "#version 120\n"
    "uniform sampler2D s_TexSampler;\n"
    "varying vec2 o_vTexcoord;\n"
    "void main() {\n"
    "    gl_FragColor = texture2D(s_TexSampler, o_vTexcoord);\n"
    "}\n";

struct SplashProgram {
    GLuint program = 0;
    GLint position = -1;
    GLint texcoord = -1;
    GLint sampler = -1;
};

SplashProgram s_splashProgram;

GLenum PixelFormatFor(int bpp)
{
    switch (bpp) {
    case 1: return GL_LUMINANCE;
    case 2: return GL_LUMINANCE_ALPHA;
    case 4: return GL_RGBA;
    default: return GL_RGB;
    }
}

bool FileExists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string ResolveSplashPath(const char* path)
{
    if (FileExists(path)) return path;
    return std::string(GetFilePrePend()) + path;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !bytes.empty();
}

bool BuildSplashProgram()
{
    if (s_splashProgram.program != 0) return true;
    const GLuint vertex = LoadShader(GL_VERTEX_SHADER, kSplashVertexShader, nullptr);
    const GLuint fragment = LoadShader(GL_FRAGMENT_SHADER, kSplashFragmentShader, nullptr);
    const GLuint program = glCreateProgram();
    if (vertex != 0) glAttachShader(program, vertex);
    if (fragment != 0) glAttachShader(program, fragment);
    glLinkProgram(program);
    if (vertex != 0) glDeleteShader(vertex);
    if (fragment != 0) glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        glDeleteProgram(program);
        return false;
    }
    s_splashProgram.program = program;
    s_splashProgram.position = glGetAttribLocation(program, "i_vPosition");
    s_splashProgram.texcoord = glGetAttribLocation(program, "i_vTexcoord");
    s_splashProgram.sampler = glGetUniformLocation(program, "s_TexSampler");
    return true;
}

void BeginOrtho(int viewWidth, int viewHeight)
{
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, viewWidth, viewHeight, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

void EndOrtho()
{
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
}

void DrawSplashWithProgram(const SplashTexture& texture, int viewWidth, int viewHeight)
{
    if (!BuildSplashProgram()) return;
    BindShader(s_splashProgram.program);
    GLErrorCheck("RenderSplash 3");
    glBindTexture(GL_TEXTURE_2D, texture.tid);
    float sx = 1.0f, sy = 1.0f;
    ZubOpenGLUtility::ProportionalClipExtents(texture, viewWidth, viewHeight, sx, sy);
    const float vertices[16] = {-sx, sy, 0, 0, sx, sy, 1, 0, -sx, -sy, 0, 1, sx, -sy, 1, 1};
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(s_splashProgram.position, 2, GL_FLOAT, GL_FALSE, 16, vertices);
    glVertexAttribPointer(s_splashProgram.texcoord, 2, GL_FLOAT, GL_FALSE, 16, vertices + 2);
    glEnableVertexAttribArray(s_splashProgram.position);
    glEnableVertexAttribArray(s_splashProgram.texcoord);
    GLErrorCheck("RenderSplash 4");
    glUniform1i(s_splashProgram.sampler, 0);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableVertexAttribArray(s_splashProgram.position);
    glDisableVertexAttribArray(s_splashProgram.texcoord);
}

}  // namespace

namespace ZubOpenGLUtility {

bool loadTextureData(const uint8_t* pixels, int width, int height, int bpp, SplashTexture& texture)
{
    texture.width = width;
    texture.height = height;
    glGenTextures(1, &texture.tid);
    glBindTexture(GL_TEXTURE_2D, texture.tid);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, 4, width, height, 0, PixelFormatFor(bpp), GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    SetLastTextureDirty();
    return true;
}

uint8_t* DecodeSplashImage(const uint8_t* bytes, int length, int& width, int& height)
{
    return static_cast<uint8_t*>(ReadPNGFile(bytes, length, &width, &height, false));
}

bool loadTextureFile(const char* path, SplashTexture& texture)
{
    std::vector<uint8_t> bytes;
    if (path == nullptr || !ReadWholeFile(ResolveSplashPath(path), bytes)) return false;
    return loadTextureBytes(bytes.data(), int(bytes.size()), texture);
}

bool loadTextureBytes(const uint8_t* bytes, int length, SplashTexture& texture)
{
    int width = 0, height = 0;
    uint8_t* pixels = DecodeSplashImage(bytes, length, width, height);
    if (pixels == nullptr) return false;
    loadTextureData(pixels, width, height, 4, texture);
    FreePNGFile(pixels);
    return true;
}

void renderImage(unsigned tid, const SplashRect& rect)
{
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, tid);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(rect.x, rect.y);
    glTexCoord2f(1, 0);
    glVertex2f(rect.x + rect.w, rect.y);
    glTexCoord2f(1, 1);
    glVertex2f(rect.x + rect.w, rect.y + rect.h);
    glTexCoord2f(0, 1);
    glVertex2f(rect.x, rect.y + rect.h);
    glEnd();
}

void renderFullScreen(const SplashTexture& texture, int viewWidth, int viewHeight)
{
    if (texture.tid == 0) return;
    BeginOrtho(viewWidth, viewHeight);
    renderImage(texture.tid, {0.0f, 0.0f, float(viewWidth), float(viewHeight)});
    EndOrtho();
}

void ProportionalClipExtents(const SplashTexture& texture, int viewWidth, int viewHeight, float& sx, float& sy)
{
    sx = sy = 1.0f;
    if (texture.height <= 0 || viewHeight <= 0) return;
    const float texAspect = float(texture.width) / float(texture.height);
    const float viewAspect = float(viewWidth) / float(viewHeight);
    if (texAspect > viewAspect) sy = viewAspect / texAspect;
    else if (texAspect < viewAspect) sx = texAspect / viewAspect;
}

SplashRect ProportionalViewRect(const SplashTexture& texture, int viewWidth, int viewHeight)
{
    const float w = float(viewWidth), h = float(viewHeight);
    if (texture.height <= 0 || viewHeight <= 0) return {0.0f, 0.0f, w, h};
    const float texAspect = float(texture.width) / float(texture.height);
    const float viewAspect = w / h;
    if (texAspect > viewAspect) {
        const float imageHeight = float(int(w / texAspect));
        const float margin = (h - imageHeight) * 0.5f;
        return {0.0f, margin, w, imageHeight};
    }
    if (texAspect < viewAspect) {
        const float imageWidth = float(int(texAspect * h));
        const float margin = (w - imageWidth) * 0.5f;
        return {float(int(margin)), 0.0f, imageWidth, h};
    }
    return {0.0f, 0.0f, w, h};
}

void renderFullScreenProportional(const SplashTexture& texture, int viewWidth, int viewHeight)
{
    if (texture.tid == 0) return;
    if (g_UsingGL2) {
        DrawSplashWithProgram(texture, viewWidth, viewHeight);
        return;
    }
    BeginOrtho(viewWidth, viewHeight);
    renderImage(texture.tid, ProportionalViewRect(texture, viewWidth, viewHeight));
    EndOrtho();
}

}  // namespace ZubOpenGLUtility

void FreeSplashTexture(SplashTexture& texture)
{
    glBindTexture(GL_TEXTURE_2D, 0);
    if (texture.tid != 0) glDeleteTextures(1, &texture.tid);
    texture = SplashTexture{};
    SetLastTextureDirty();
}
