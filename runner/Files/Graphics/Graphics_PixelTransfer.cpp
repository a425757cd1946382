#include "Files/Graphics/Graphics_PixelTransfer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

#include "Files/Graphics/Graphics_TextureDraw.h"
#include "Files/Graphics_API/CommonOpenGL/Graphics_FunctionsM.h"
#include "Files/Graphics_API/CommonOpenGL/TexturesM.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBuilderM.h"
#include "Files/Graphics_API/Image_GIF.h"
#include "Files/Graphics_API/Image_PNG.h"
#include "Files/Graphics_API/Image_QOI.h"
#include "Files/Graphics_API/Image_Resample.h"
#include "Files/Graphics_API/JPEG_Main.h"
#include "Platform/Console.h"
#include "Platform/MemoryManager.h"

namespace {

// Writes the pending GL error with the message; true when there was one.
bool ReportGLError(const char* format)
{
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR) return false;
    dbg_csol.Output(format, error);
    return true;
}

uint8_t* AllocPixels(int w, int h, int bytesPerPixel)
{
    const size_t size = size_t(std::max(w, 0)) * size_t(std::max(h, 0)) * size_t(bytesPerPixel);
    return static_cast<uint8_t*>(MemoryManager::Alloc(size, __FILE__, __LINE__, true));
}

struct GLFormat {
    int glFormat;
    int glType;
};

GLFormat FormatOf(const Texture* texture)
{
    int internalFormat = 0;
    GLFormat format{};
    ConvertTexFormat(texture->format, &internalFormat, &format.glFormat, &format.glType);
    return format;
}

// The part of the rectangle inside the image, copied row by row; the rest stays zero.
void CopyClipped(uint8_t* out, const uint8_t* image, int imageWidth, int imageHeight, int x, int y, int w, int h, int b)
{
    const int left = std::max(x, 0);
    const int top = std::max(y, 0);
    const int right = std::min(x + w, imageWidth);
    const int bottom = std::min(y + h, imageHeight);
    if (right <= left || bottom <= top) return;
    for (int row = top; row < bottom; ++row)
        memcpy(out + (size_t(row - y) * size_t(w) + size_t(left - x)) * size_t(b),
               image + (size_t(row) * size_t(imageWidth) + size_t(left)) * size_t(b), size_t(right - left) * size_t(b));
}

void FreeDecoded(unsigned char* data, bool fromPNG, bool fromQOI, bool fromGIF, bool fromJPEG)
{
    if (fromPNG) FreePNGFile(data);
    if (fromQOI) FreeQOIFFile(data);
    if (fromGIF) FreeGIFFile(data);
    if (fromJPEG) FreeJPEGFile(data);
}

uint8_t* GrabFromCPUCopy(Texture* texture, int x, int y, int w, int h)
{
    bool fromPNG = false, fromQOI = false, fromGIF = false, fromJPEG = false;
    unsigned char* data = _GetCPUSideTextureData(texture, fromPNG, fromQOI, fromGIF, fromJPEG);
    if (!data) return nullptr;
    const int b = BytesPerPixel(texture->format);
    uint8_t* out = AllocPixels(w, h, b);
    CopyClipped(out, data, texture->width, texture->height, x, y, w, h, b);
    FreeDecoded(data, fromPNG, fromQOI, fromGIF, fromJPEG);
    return out;
}

uint8_t* GrabThroughFramebuffer(Texture* texture, int x, int y, int w, int h)
{
    Graphics::Flush();
    while (glGetError() != GL_NO_ERROR) {}
    glFlush();
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    DBG_BIND_FRAMEBUFFER(framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->texture, 0);
    uint8_t* out = nullptr;
    if (!ReportGLError("OpenGL Error: glFramebufferTexture2DOES(2): 0x%04X\n")) {
        const GLFormat format = FormatOf(texture);
        out = AllocPixels(w, h, BytesPerPixel(texture->format));
        glFlush();
        glReadPixels(x, y, w, h, GLenum(format.glFormat), GLenum(format.glType), out);
        if (ReportGLError("OpenGL Error: glReadPixels(2): 0x%04X\n")) {
            MemoryManager::Free(out, false);
            out = nullptr;
        }
    }
    glDeleteFramebuffers(1, &framebuffer);
    DBG_BIND_FRAMEBUFFER(g_CurrentFrameBuffer);
    GLErrorCheck("glBindFramebufferOES(1)");
    return out;
}

bool UsesCPUCopy(const Texture* texture)
{
    const bool renderTarget = texture->framebuffer != GL_NAME_NONE;
    return !renderTarget && (g_TextureScale != 1 || texture->texture == GL_NAME_NONE);
}

// Attachment point for depth read-back and upload.
GLenum DepthAttachment()
{
    return g_SupportPackedDepthStencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
}

GLuint AttachedStencilRenderbuffer()
{
    GLint type = GL_NONE;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                          &type);
    if (type != GL_RENDERBUFFER) return 0;
    GLint name = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                          &name);
    return GLuint(name);
}

// Orthographic projection over the surface in its own orientation.
void SetSurfaceProjection(int width, int height)
{
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float projection[16] = {2.0f / float(width), 0, 0, 0, 0, 2.0f / float(height), 0, 0, 0, 0, 1, 0,
                                  -1, -1, 0, 1};
    Graphics::SetMatrices(identity, identity, projection);
}

float* ReadDepth(int w, int h)
{
    auto* out = reinterpret_cast<float*>(AllocPixels(w, h, 4));
    glFlush();
    glReadPixels(0, 0, w, h, GL_DEPTH_COMPONENT, GL_FLOAT, out);
    if (ReportGLError("OpenGL Error Check: glReadPixels: 0x%04X\n")) {
        MemoryManager::Free(out, false);
        return nullptr;
    }
    for (size_t i = 0; i < size_t(w) * size_t(h); ++i) out[i] = float(2.0 * double(out[i]) - 1.0);
    return out;
}

}  // namespace

void* Graphics::Texture_GrabRect(void* texture, int x, int y, int w, int h)
{
    auto* tex = static_cast<Texture*>(texture);
    if (!tex) return nullptr;
    if (UsesCPUCopy(tex)) {
        if (uint8_t* copy = GrabFromCPUCopy(tex, x, y, w, h)) return copy;
    }
    if (tex->texture == GL_NAME_NONE) return nullptr;
    return GrabThroughFramebuffer(tex, x, y, w, h);
}

void* Graphics::Surface_GrabRect(void* texture, int x, int y, int w, int h)
{
    auto* tex = static_cast<Texture*>(texture);
    if (!tex) return nullptr;
    Flush();
    glFlush();
    uint8_t* out = AllocPixels(w, h, BytesPerPixel(tex->format));
    DBG_BIND_FRAMEBUFFER(tex->framebuffer);
    if (ReportGLError("OpenGL Error: glBindFramebufferOES(1): 0x%04X\n")) {
        MemoryManager::Free(out, false);
        return nullptr;
    }
    const GLFormat format = FormatOf(tex);
    glFlush();
    glReadPixels(x, y, w, h, GLenum(format.glFormat), GLenum(format.glType), out);
    DBG_BIND_FRAMEBUFFER(g_CurrentFrameBuffer);
    if (ReportGLError("OpenGL Error: glReadPixels: 0x%04X\n")) {
        MemoryManager::Free(out, false);
        return nullptr;
    }
    return out;
}

float* Graphics::Surface_GrabDepth(void* depthTexture)
{
    auto* tex = static_cast<Texture*>(depthTexture);
    if (!tex || !(g_SupportPackedDepthStencil || g_SupportDepthTexture) || tex->texture == GL_NAME_NONE) return nullptr;
    Flush();
    glFlush();
    const GLenum point = DepthAttachment();
    glFramebufferTexture2D(GL_FRAMEBUFFER, point, GL_TEXTURE_2D, tex->texture, 0);
    const GLuint stencil = AttachedStencilRenderbuffer();
    if (stencil) glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    float* out = nullptr;
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE)
        out = ReadDepth(tex->width, tex->height);
    else
        dbg_csol.Output("OpenGL Framebuffer Error: 0x%x\n", status);
    glFramebufferTexture2D(GL_FRAMEBUFFER, point, GL_TEXTURE_2D, g_CurrentDepthTexture, 0);
    if (stencil) glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil);
    return out;
}

void Graphics::Surface_SetRect(void* pixels, void* texture, int x, int y, int w, int h)
{
    auto* tex = static_cast<Texture*>(texture);
    if (!tex || !pixels) return;
    Flush();
    const int b = BytesPerPixel(tex->format);
    const int dx = std::max(x, 0);
    const int dy = std::max(y, 0);
    const int cw = std::min(w + std::min(x, 0), tex->width - dx);
    const int ch = std::min(h + std::min(y, 0), tex->height - dy);
    if (cw <= 0 || ch <= 0) return;
    glBindTexture(GL_TEXTURE_2D, tex->texture);
    SetLastTextureDirty();
    const GLFormat format = FormatOf(tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (x >= 0 && y >= 0 && cw == w && ch == h) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, dx, dy, w, h, GLenum(format.glFormat), GLenum(format.glType), pixels);
        return;
    }
    const auto* source = static_cast<const uint8_t*>(pixels) +
                         (size_t(-std::min(y, 0)) * size_t(w) + size_t(-std::min(x, 0))) * size_t(b);
    for (int i = 0; i < ch; ++i, source += size_t(w) * size_t(b))
        glTexSubImage2D(GL_TEXTURE_2D, 0, dx, dy + i, cw, 1, GLenum(format.glFormat), GLenum(format.glType), source);
}

bool Graphics::Surface_SetDepth(void* depthValues, void* depthTexture)
{
    auto* tex = static_cast<Texture*>(depthTexture);
    if (!tex || !depthValues || tex->texture == GL_NAME_NONE) return false;
    Flush();
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, tex->texture);
    GLErrorCheck("glBindTexture 1");
    SetLastTextureDirty();
    const size_t count = size_t(tex->width) * size_t(tex->height);
    auto* values = reinterpret_cast<float*>(AllocPixels(tex->width, tex->height, 4));
    memcpy(values, depthValues, count * sizeof(float));
    for (size_t i = 0; i < count; ++i) values[i] = values[i] * 0.5f + 0.5f;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, tex->width, tex->height, GL_DEPTH_COMPONENT, GL_FLOAT, values);
    GLErrorCheck("glTexSubImage2D");
    MemoryManager::Free(values, false);
    glBindTexture(GL_TEXTURE_2D, GLuint(previous));
    GLErrorCheck("glBindTexture 2");
    return true;
}

void Graphics::SurfaceCopy(void* destination, int x, int y, void* source, int xs, int ys, int ws, int hs)
{
    auto* dest = static_cast<Texture*>(destination);
    auto* src = static_cast<Texture*>(source);
    if (!dest || !src || src->width <= 0 || src->height <= 0) return;
    Flush();
    zubMatrix saved[3];
    for (int i = 0; i < 3; ++i) saved[i] = m_CurrentMatrix[i];
    DBG_BIND_FRAMEBUFFER(dest->framebuffer);
    SetSurfaceProjection(dest->width, dest->height);
    glViewport(0, 0, dest->width, dest->height);
    glScissor(0, 0, dest->width, dest->height);
    const float u0 = float(xs) / float(src->width), v0 = float(ys) / float(src->height);
    const float u1 = float(xs + ws) / float(src->width), v1 = float(ys + hs) / float(src->height);
    const float left = float(x), top = float(y), right = float(x + ws), bottom = float(y + hs);
    DrawIt_Color(src, left, top, right, top, right, bottom, left, bottom, u0, v0, u1, v1, 0xFFFFFFFFu, 0xFFFFFFFFu,
                 0xFFFFFFFFu, 0xFFFFFFFFu);
    Flush();
    for (int i = 0; i < 3; ++i) m_CurrentMatrix[i] = saved[i];
    SetMatrices(saved[eMatrix_World].m, saved[eMatrix_View].m, saved[eMatrix_Projection].m);
    SetViewPort(old_view_port_x, old_view_port_y, old_view_port_w, old_view_port_h);
    DBG_BIND_FRAMEBUFFER(g_CurrentFrameBuffer);
}
