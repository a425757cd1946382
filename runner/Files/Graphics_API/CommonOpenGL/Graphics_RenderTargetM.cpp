// The stack of framebuffer bindings that surfaces and the window push and pop.
#include <epoxy/gl.h>

#include <array>

#include "Files/Graphics_API/CommonOpenGL/Graphics_FunctionsM.h"
#include "Files/Graphics_API/CommonOpenGL/TexturesM.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBuilderM.h"
#include "Platform/Console.h"
#include "Platform/Platform_GL.h"

int g_RenderTargetActive = 1;
uint32_t g_CurrentFrameBuffer = 0;
eTextureFormat g_CurrentFrameBufferFormat = eTextureFormat_A8R8G8B8;
int g_CurrFBOWidth = 0;
int g_CurrFBOHeight = 0;
uint32_t g_CurrentDepthTexture = 0;
int g_maxColAttachments = 1;
int g_defaultDrawBuffer = GL_BACK;
bool g_RenderBufferStackInitialised = false;

namespace {

constexpr RenderBufferStackEntry EMPTY_ENTRY = {
    0, {0, 0, 0, 0}, {eTextureFormat_A8R8G8B8, eTextureFormat_A8R8G8B8, eTextureFormat_A8R8G8B8, eTextureFormat_A8R8G8B8},
    -1, -1};

constexpr std::array<RenderBufferStackEntry, RENDER_STACK_SIZE> EmptyStack()
{
    std::array<RenderBufferStackEntry, RENDER_STACK_SIZE> stack{};
    for (RenderBufferStackEntry& entry : stack) entry = EMPTY_ENTRY;
    return stack;
}

std::array<RenderBufferStackEntry, RENDER_STACK_SIZE> s_stack = EmptyStack();
int s_count = 0;

struct DebugContext {
    const char* file;
    int line;
};
DebugContext g_DBG_context = {__FILE__, 0};

#define RECORD_DBG_CONTEXT() (g_DBG_context = {__FILE__, __LINE__})

void ResetToWindow()
{
    s_count = 0;
    s_stack[0] = EMPTY_ENTRY;
    s_stack[0].width = g_DisplayWidth;
    s_stack[0].height = g_DisplayHeight;
    g_CurrFBOWidth = g_DisplayWidth;
    g_CurrFBOHeight = g_DisplayHeight;
}

void EnsureInitialised()
{
    if (!g_RenderBufferStackInitialised) initRenderBufferStack();
}

RenderBufferStackEntry& Live()
{
    return s_stack[s_count];
}

void DetachExtraColourAttachments()
{
    RenderBufferStackEntry& live = Live();
    if (live.framebuffer == 0 || g_maxColAttachments <= 1) return;
    for (int j = 1; j < g_maxColAttachments; ++j) {
        if (live.colour[j] == 0) continue;
        glFramebufferTexture2DEXT(GL_FRAMEBUFFER, GLenum(GL_COLOR_ATTACHMENT0 + j), GL_TEXTURE_2D, 0, 0);
        live.colour[j] = 0;
    }
}

void MakeCurrent(const RenderBufferStackEntry& entry)
{
    g_CurrentFrameBuffer = entry.framebuffer;
    g_CurrentFrameBufferFormat = entry.format[0];
    g_CurrFBOWidth = entry.width;
    g_CurrFBOHeight = entry.height;
}

void AttachExtraColour(int attachment, Texture* colour)
{
    RenderBufferStackEntry& live = Live();
    if (live.framebuffer == 0 || live.framebuffer == g_defaultFramebuffer) return;
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER, GLenum(GL_COLOR_ATTACHMENT0 + attachment), GL_TEXTURE_2D,
                              colour->texture, 0);
    live.colour[attachment] = colour->texture;
    _UpdateActiveDrawBuffers();
}

void AttachDepth(const Texture* depth)
{
    if (depth->texture == GL_NAME_NONE && depth->depthRenderbuffer != GL_NAME_NONE) {
        glFramebufferRenderbufferEXT(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth->depthRenderbuffer);
        GLErrorCheck("CGL_FRAMEBUFFER_RENDERBUFFER");
    } else if (depth->texture != GL_NAME_NONE) {
        const GLenum point = g_SupportPackedDepthStencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
        glFramebufferTexture2DEXT(GL_FRAMEBUFFER, point, GL_TEXTURE_2D, depth->texture, 0);
        GLErrorCheck("CGL_FRAMEBUFFER_TEXTURE2D");
        g_CurrentDepthTexture = depth->texture;
    }
    if (depth->stencilRenderbuffer != GL_NAME_NONE)
        glFramebufferRenderbufferEXT(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth->stencilRenderbuffer);
}

void BindColourTarget(Texture* colour, Texture* depth)
{
    if (colour->framebuffer != GL_NAME_NONE) {
        bindFBO(colour->framebuffer, colour->width, colour->height, colour->format);
        g_RenderTargetActive = -1;
    }
    const Texture* depthSource = depth ? depth : colour;
    if (depthSource->flags & eTextureFlag_DepthSurface) AttachDepth(depthSource);
}

}  // namespace

void initRenderBufferStack()
{
    ResetToWindow();
    g_maxColAttachments = 1;
    GLint maxAttachments = 1;
    glGetIntegerv(GL_MAX_COLOR_ATTACHMENTS, &maxAttachments);
    g_maxColAttachments = maxAttachments < MAX_COLOUR_ATTACHMENTS ? maxAttachments : MAX_COLOUR_ATTACHMENTS;
    GLint drawBuffer = GL_BACK;
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    g_defaultDrawBuffer = drawBuffer;
    g_RenderBufferStackInitialised = true;
}

void clearRenderBufferStack()
{
    ResetToWindow();
    g_RenderBufferStackInitialised = true;
}

int countRenderBufferStack()
{
    EnsureInitialised();
    return s_count;
}

bool pushRenderBufferStack()
{
    EnsureInitialised();
    if (s_count >= RENDER_STACK_SIZE - 1) return false;
    GLErrorCheck("pushRenderBufferStack #1");
    ++s_count;
    Live() = EMPTY_ENTRY;
    return true;
}

void popRenderBufferStack()
{
    EnsureInitialised();
    if (s_count > 0) --s_count;
}

RenderBufferStackEntry topRenderBufferStack()
{
    EnsureInitialised();
    return s_count > 0 ? s_stack[s_count - 1] : EMPTY_ENTRY;
}

eTextureFormat topRenderBufferStackFormat()
{
    return topRenderBufferStack().format[0];
}

void DBG_BIND_FRAMEBUFFER(uint32_t framebuffer)
{
    if (framebuffer == GL_NAME_NONE) dbg_csol.Output("File: %s\n, Line: %d\n\n", g_DBG_context.file, g_DBG_context.line);
    glBindFramebufferEXT(GL_FRAMEBUFFER, framebuffer);
}

void bindFBO(uint32_t framebuffer, int width, int height, eTextureFormat format)
{
    DetachExtraColourAttachments();
    RECORD_DBG_CONTEXT();
    DBG_BIND_FRAMEBUFFER(framebuffer);
    RenderBufferStackEntry& live = Live();
    live.framebuffer = framebuffer;
    live.width = width;
    live.height = height;
    live.format[0] = format;
    MakeCurrent(live);
    _UpdateActiveDrawBuffers();
}

void _UpdateActiveDrawBuffers()
{
    const RenderBufferStackEntry& live = Live();
    if (live.framebuffer == 0) {
        glDrawBuffer(GLenum(g_defaultDrawBuffer));
        return;
    }
    GLenum buffers[MAX_COLOUR_ATTACHMENTS] = {GL_COLOR_ATTACHMENT0};
    int count = 1;
    for (int j = 1; j < g_maxColAttachments; ++j)
        if (live.colour[j] != 0) buffers[count++] = GLenum(GL_COLOR_ATTACHMENT0 + j);
    glDrawBuffers(count, buffers);
}

bool Graphics::SaveRenderTarget()
{
    return pushRenderBufferStack();
}

bool Graphics::RestoreRenderTarget()
{
    GLErrorCheck("RestoreRenderTarget #1");
    Flush();
    if (countRenderBufferStack() == 0) return false;
    DetachExtraColourAttachments();
    const RenderBufferStackEntry top = topRenderBufferStack();
    RECORD_DBG_CONTEXT();
    DBG_BIND_FRAMEBUFFER(top.framebuffer);
    MakeCurrent(top);
    popRenderBufferStack();
    _UpdateActiveDrawBuffers();
    GLErrorCheck("RestoreRenderTarget #2");
    if (s_count == 0) g_RenderTargetActive = 1;
    return true;
}

bool Graphics::SetRenderTarget(int attachment, Texture* colour, Texture* depth)
{
    Flush();
    if (attachment < 0 || attachment >= g_maxColAttachments) return false;
    if (colour && colour->texture == GL_NAME_NONE) _CreateTextureIfInvalid(colour);
    if (attachment > 0 && colour) AttachExtraColour(attachment, colour);
    if (attachment == 0 && colour) BindColourTarget(colour, depth);
    const GLenum status = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) dbg_csol.Output("Framebuffer error: 0x%x\n", status);
    return true;
}

bool isTextureBoundAsRenderTarget(const Texture* texture)
{
    if (!texture || texture->framebuffer == GL_NAME_NONE || !g_RenderBufferStackInitialised || s_count == 0)
        return false;
    const RenderBufferStackEntry& live = Live();
    if (texture->framebuffer == live.framebuffer) return true;
    for (int j = 1; j < MAX_COLOUR_ATTACHMENTS; ++j)
        if (live.colour[j] != 0 && texture->texture == live.colour[j]) return true;
    return false;
}

bool isSurfaceBoundAsTexture(uint32_t framebuffer)
{
    if (framebuffer == 0) return false;
    for (const Texture* texture : _pLastTexture)
        if (texture && texture->framebuffer == framebuffer) return true;
    return false;
}

void SetLastTextureDirty(int stage)
{
    if (stage >= 0 && stage < MAX_TEXTURE_STAGES) g_LastTextureDirty[stage] = true;
}

void SetLastTextureDirty()
{
    SetLastTextureDirty(g_CurrActiveTexture);
}
