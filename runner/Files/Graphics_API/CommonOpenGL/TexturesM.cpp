// GPU texture objects, binding and sampler settings, CPU copies.
#include "Files/Graphics_API/CommonOpenGL/TexturesM.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cassert>
#include <cstring>

#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics_API/CommonOpenGL/Graphics_FunctionsM.h"
#include "Files/Graphics_API/CommonOpenGL/RenderStateManager.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBuilderM.h"
#include "Files/Graphics_API/Image_GIF.h"
#include "Files/Graphics_API/Image_PNG.h"
#include "Files/Graphics_API/Image_QOI.h"
#include "Files/Graphics_API/JPEG_Main.h"
#include "Files/IO/RomDisk.h"
#include "Files/Room/Wad.h"
#include "Platform/Console.h"
#include "Platform/MemoryManager.h"

Texture* Texture::ms_pFirst = nullptr;
Texture* _pLastTexture[MAX_TEXTURE_STAGES] = {};
bool g_LastTextureDirty[MAX_TEXTURE_STAGES] = {};
int g_CurrActiveTexture = 0;
bool g_ForceTextureSet = false;
Texture* g_pBlankTexture = nullptr;
int g_numTextureSwaps = 0;

namespace {

constexpr int kSamplerMipEnable = 9;
constexpr int kBlankSize = 16;

struct GLTriple {
    int internalFormat;
    int format;
    int type;
};

constexpr GLTriple kRGBA8 = {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};

// The triple of formats 9..15 and whether the context can use it.
bool SurfaceFormat(eTextureFormat format, GLTriple& out)
{
    const bool half = g_HalfFloatSurfsUseSizedFormats, flt = g_FloatSurfsUseSizedFormats,
               integer = g_IntSurfsUseSizedFormats;
    switch (static_cast<int>(format)) {
    case 9:
        out = {half ? GL_R16F : GL_RED, GL_RED, half ? GL_HALF_FLOAT : GL_HALF_FLOAT_OES};
        return g_SupportHalfFloatSurfs && g_SupportSubFourChannelHalfFloatSurfs;
    case 10:
        out = {flt ? GL_R32F : GL_RED, GL_RED, GL_FLOAT};
        return g_SupportFloatSurfs && g_SupportSubFourChannelFloatSurfs;
    case 11: out = {g_UsingGL2 ? GL_RGBA4 : GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4}; return true;
    case 12:
        out = {integer ? GL_R8 : GL_RED, GL_RED, GL_UNSIGNED_BYTE};
        return g_SupportSubFourChannelIntSurfs;
    case 13:
        out = {integer ? GL_RG8 : GL_RG, GL_RG, GL_UNSIGNED_BYTE};
        return g_SupportSubFourChannelIntSurfs;
    case 14:
        out = {half ? GL_RGBA16F : GL_RGBA, GL_RGBA, half ? GL_HALF_FLOAT : GL_HALF_FLOAT_OES};
        return g_SupportHalfFloatSurfs;
    default:
        out = {flt ? GL_RGBA32F : GL_RGBA, GL_RGBA, GL_FLOAT};
        return g_SupportFloatSurfs;
    }
}

int BitsPerPixel(eTextureFormat format)
{
    return format >= 6 && format <= 15 ? BytesPerPixel(format) * 8 : 8;
}

Texture* NewTexture(int width, int height, int levels, eTextureFormat format)
{
    auto* t = new Texture{};
    t->format = format;
    t->width = width;
    t->height = height;
    t->levels = levels;
    t->textureTableIndex = -1;
    t->unused = 1;
    t->texture = t->framebuffer = t->depthRenderbuffer = t->stencilRenderbuffer = GL_NAME_NONE;
    t->lastMagFilter = t->lastMinFilter = t->lastMipFilter = t->lastWrapU = t->lastWrapV = -1;
    t->lastMinLOD = t->lastMaxLOD = t->lastLODBias = -1.0f;
    t->lastAniso = -1;
    t->forceParams = 1;
    t->paramUpdateID = -1;
    t->next = Texture::ms_pFirst;
    Texture::ms_pFirst = t;
    return t;
}

void Unlink(Texture* t)
{
    Texture** link = &Texture::ms_pFirst;
    while (*link && *link != t) link = &(*link)->next;
    assert((*link != nullptr) && "Should have found the texture in this list");
    if (*link) *link = t->next;
}

bool HasGLTexture(const Texture* t) { return t->texture != GL_NAME_NONE && t->texture != 0; }

void DeleteName(uint32_t& name, void (*del)(GLsizei, const GLuint*))
{
    if (name != GL_NAME_NONE && name != 0) del(1, &name);
    name = GL_NAME_NONE;
}

void DeleteTextures(GLsizei n, const GLuint* names) { glDeleteTextures(n, names); }
void DeleteFramebuffers(GLsizei n, const GLuint* names) { glDeleteFramebuffers(n, names); }
void DeleteRenderbuffers(GLsizei n, const GLuint* names) { glDeleteRenderbuffers(n, names); }

// Forgets the texture on every stage that had it bound.
void ForgetOnStages(const Texture* t)
{
    for (int stage = 0; stage < MAX_TEXTURE_STAGES; ++stage) {
        if (_pLastTexture[stage] != t) continue;
        _pLastTexture[stage] = nullptr;
        g_LastTextureDirty[stage] = true;
    }
}

void DropResidency(Texture* t)
{
    if (!(t->flags & eTextureFlag_Resident)) return;
    t->flags &= ~eTextureFlag_Resident;
    GR_Refresh_Texture_Status(t->textureTableIndex);
}

void DeleteGLObjects(Texture* t)
{
    DeleteName(t->texture, DeleteTextures);
    DeleteName(t->framebuffer, DeleteFramebuffers);
    DeleteName(t->depthRenderbuffer, DeleteRenderbuffers);
    DeleteName(t->stencilRenderbuffer, DeleteRenderbuffers);
}

bool SourceIsOwned(const Texture* t)
{
    return t->sourceData && !MemoryInWad(t->sourceData) && !RomDisk::MemoryInRomDisk(t->sourceData);
}

void CreateDepthObjects(Texture* t)
{
    t->flags = eTextureFlag_DepthSurface;
    if (g_SupportPackedDepthStencil || g_SupportDepthTexture) {
        _GenAndBindTexture(t);
        if (g_SupportPackedDepthStencil)
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, t->width, t->height, 0, GL_DEPTH_STENCIL,
                         GL_UNSIGNED_INT_24_8, nullptr);
        else
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, t->width, t->height, 0, GL_DEPTH_COMPONENT,
                         GL_UNSIGNED_INT, nullptr);
        GLErrorCheck("glTexImage2D");
        glBindTexture(GL_TEXTURE_2D, 0);
    } else {
        glGenRenderbuffers(1, &t->depthRenderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, t->depthRenderbuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, g_Support24bitDepth ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16,
                              t->width, t->height);
        GLErrorCheck("CGL_RENDERBUFFER_STORAGE");
    }
    if (g_SupportPackedDepthStencil || !g_SupportSeparate8bitStencil) return;
    glGenRenderbuffers(1, &t->stencilRenderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, t->stencilRenderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, t->width, t->height);
    GLErrorCheck("CGL_RENDERBUFFER_STORAGE");
}

void CreateRenderTarget(Texture* t)
{
    int internalFormat, format, type;
    ConvertTexFormat(t->format, &internalFormat, &format, &type);
    glGenTextures(1, &t->texture);
    GLErrorCheck("glGenTextures");
    glBindTexture(GL_TEXTURE_2D, t->texture);
    GLErrorCheck("glBindTexture");
    SetLastTextureDirty();
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, t->width, t->height, 0, GLenum(format), GLenum(type), nullptr);
    GLErrorCheck("glTexImage2D");
    _SetTextureNPOTFlags(t);
    _SetupRenderTargetFBO(t, t->width, t->height);
}

// Whether the texture must be uploaded again for this mip enable.
bool IsStale(const Texture* t, eMipEnable mips)
{
    if (!HasGLTexture(t)) return true;
    const uint32_t f = t->flags;
    switch (mips) {
    case eMipEnable_Off: return (f & eTextureFlag_HasMips) != 0;
    case eMipEnable_On: return (f & 0x60) == eTextureFlag_MipCapable;
    case eMipEnable_Marked: return (f & 0x30) == eTextureFlag_MarkedForMips || (f & 0x430) == eTextureFlag_HasMips;
    default: return false;
    }
}

void RefreshIfStale(Texture* t, eMipEnable mips, const char* pixels, int width, int height)
{
    if (!IsStale(t, mips)) return;
    Graphics::FlushTexture(t);
    _CreateTexture(t, true, mips, pixels, width, height);
}

void MakeStageActive(int stage)
{
    if (!g_GraphicsInitialised || g_CurrActiveTexture == stage) return;
    glActiveTexture(GLenum(GL_TEXTURE0 + stage));
    g_CurrActiveTexture = stage;
}

void BindOnActiveStage(Texture* t)
{
    const int stage = g_CurrActiveTexture;
    glBindTexture(GL_TEXTURE_2D, HasGLTexture(t) ? t->texture : 0);
    if (_pLastTexture[stage] != t) ++g_numTextureSwaps;
    _pLastTexture[stage] = t;
    g_LastTextureDirty[stage] = false;
    _SetCurrentTextureSettings();
}

void BindBlank()
{
    if (!g_pBlankTexture) return;
    if (!HasGLTexture(g_pBlankTexture)) _CreateTexture(g_pBlankTexture, false, eMipEnable_DontCare, nullptr, 0, 0);
    BindOnActiveStage(g_pBlankTexture);
}

eMipEnable AppliedMipEnable(int stage)
{
    return static_cast<eMipEnable>(g_States.GetCurrentSamplerState(stage, kSamplerMipEnable));
}

template <typename T>
bool Changed(const Texture* t, T& cached, T value)
{
    if (!t->forceParams && cached == value) return false;
    cached = value;
    return true;
}

int MinFilterWithMips(uint32_t minFilter, uint32_t mipFilter)
{
    const bool linear = minFilter == 1 || minFilter == 2;
    if (mipFilter == 0) return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
}

void ApplyMipSettings(Texture* t, int s)
{
    if (g_SupportLODBias && Changed(t, t->lastLODBias, g_TextureMipBias[s]))
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_LOD_BIAS, g_TextureMipBias[s]);
    if (g_SupportAniso) {
        const int aniso = g_TextureFilterMip[s] == 2 ? std::min(int(g_TextureMaxAniso[s]), g_MaxAniso) : 1;
        if (Changed(t, t->lastAniso, aniso))
            glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, float(aniso));
    }
    if (!g_SupportMinMaxLOD) return;
    if (Changed(t, t->lastMinLOD, g_TextureMinMip[s])) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_LOD, g_TextureMinMip[s]);
    if (Changed(t, t->lastMaxLOD, g_TextureMaxMip[s])) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_LOD, g_TextureMaxMip[s]);
}

void ApplyFilters(Texture* t, int s)
{
    const int mag = g_TextureFilterMag[s] == 1 ? GL_LINEAR : GL_NEAREST;
    if (Changed(t, t->lastMagFilter, mag)) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    if (t->flags & eTextureFlag_HasMips) {
        const int min = MinFilterWithMips(g_TextureFilterMin[s], g_TextureFilterMip[s]);
        if (Changed(t, t->lastMinFilter, min)) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
        t->lastMipFilter = int(g_TextureFilterMip[s]);
        ApplyMipSettings(t, s);
        return;
    }
    const int min = g_TextureFilterMin[s] == 1 ? GL_LINEAR : GL_NEAREST;
    if (Changed(t, t->lastMinFilter, min)) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
}

void ApplyWraps(Texture* t, int s)
{
    const int u = g_TextureWrapModeU[s] == 1 ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    const int v = g_TextureWrapModeV[s] == 1 ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    if (Changed(t, t->lastWrapU, u)) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, u);
    if (Changed(t, t->lastWrapV, v)) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, v);
}

}  // namespace

bool ConvertTexFormat(eTextureFormat format, int* internalFormat, int* glFormat, int* glType)
{
    GLTriple triple = kRGBA8;
    bool usable = format == eTextureFormat_A8R8G8B8 || format > eTextureFormat_A32B32G32R32F;
    if (format >= eTextureFormat_R16F && format <= eTextureFormat_A32B32G32R32F) {
        GLTriple surface;
        usable = SurfaceFormat(format, surface);
        if (usable) triple = surface;
    }
    *internalFormat = triple.internalFormat;
    *glFormat = triple.format;
    *glType = triple.type;
    return usable;
}

int GetSize(int n) { return std::min(n, MAX_TEXTURE_SIZE); }
int Graphics::GetMaxTextureSize() { return MAX_TEXTURE_SIZE; }
bool _IsPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

void _SetTextureNPOTFlags(Texture* t)
{
    if (!_IsPowerOfTwo(t->width) || !_IsPowerOfTwo(t->height)) t->flags |= eTextureFlag_NPOT;
}

void Graphics::PreLoadTexture(Texture*) {}
void Graphics::SetTexturePriority(Texture*, int) {}
int CalculateCompressedFormat() { return 0; }
int CalculateCompressedFormatFromHeader() { return 0; }

Texture* Graphics::CreateTexture(int width, int height, int levels, uint32_t flags, eTextureFormat format,
                                 unsigned char*)
{
    GLErrorCheck("CreateTexture");
    if (width == 0 || height == 0) {
        Texture* t = NewTexture(0, 0, 0, format);
        t->texture = 0;
        return t;
    }
    if (!g_SupportNPOT) {
        width = GetSize(width);
        height = GetSize(height);
    }
    Texture* t = NewTexture(width, height, levels, format);
    if (flags & eCreateFlag_NoPixels) return t;
    if (flags & eCreateFlag_Depth) {
        CreateDepthObjects(t);
        return t;
    }
    if (flags & eCreateFlag_RenderTarget) {
        CreateRenderTarget(t);
        return t;
    }
    const size_t bytes = size_t(width) * size_t(height) * size_t(BytesPerPixel(format));
    t->pixels = static_cast<uint8_t*>(MemoryManager::Alloc(bytes, __FILE__, __LINE__, false));
    t->currentPixels = t->pixels;
    return t;
}

Texture* Graphics::CreateTextureFromFile(unsigned char* encoded, unsigned length, ImageInfo* info,
                                         eTextureFormat format, bool scale)
{
    Texture* t = NewTexture(0, 0, 0, format);
    t->sourceData = encoded;
    t->sourceLength = length;
    if (!scale) t->flags |= eTextureFlag_Unscaled;
    _SetTextureInfo(t);
    if (info) *info = {t->width, t->height, t->format == eTextureFormat_A8R8G8B8 ? 32 : 16, 0, format, 0, t->format};
    return t;
}

Texture* Graphics::CreateTextureFromData(unsigned char* pixels, unsigned length, int width, int height,
                                         ImageInfo* info, eTextureFormat format, uint32_t flags)
{
    const int w = g_SupportNPOT ? width : GetSize(width);
    const int h = g_SupportNPOT ? height : GetSize(height);
    if (info) *info = {w, h, BitsPerPixel(format), 0, format, -1, format};
    Texture* t = CreateTexture(width, height, 0, flags, format, nullptr);
    if (!(flags & eCreateFlag_NoPixels)) CopySurface(t, 0, width, height, pixels, int(length), format);
    return t;
}

void Graphics::FreeTexture(Texture* t)
{
    if (!t) return;
    g_States.ClearTexture(t);
    if (g_pLastTexture == t) g_pLastTexture = nullptr;
    ForgetOnStages(t);
    DropResidency(t);
    DeleteGLObjects(t);
    if (SourceIsOwned(t)) MemoryManager::Free(t->sourceData, false);
    MemoryManager::Free(t->pixels, false);
    Unlink(t);
    delete t;
}

void Graphics::FlushTexture(Texture* t)
{
    if (!t) return;
    if (t->framebuffer != GL_NAME_NONE && !g_bForceSurfaceFlush) return;
    DropResidency(t);
    t->flags &= ~eTextureFlag_HasMips;
    if (HasGLTexture(t)) ForgetOnStages(t);
    DeleteGLObjects(t);
    t->forceParams = 1;
    t->paramUpdateID = -1;
}

void Graphics::SetTexture(int stage, Texture* t)
{
    g_States.SetTexture(stage, t);
    if (stage < 0 || stage >= MAX_TEXTURE_STAGES || !g_UsingGL2) return;
    const Texture* bound = _pLastTexture[stage];
    const bool same = t ? bound == t && HasGLTexture(t)
                        : bound && bound == g_pBlankTexture && HasGLTexture(bound);
    if (!g_ForceTextureSet && same) return;
    MakeStageActive(stage);
    if (!t) {
        BindBlank();
        return;
    }
    if (isTextureBoundAsRenderTarget(t)) {
        dbg_csol.Output("Trying to set texture that is also bound as surface2 - bailing...%p\n", static_cast<void*>(t));
        return;
    }
    RefreshIfStale(t, AppliedMipEnable(stage), nullptr, 0, 0);
    BindOnActiveStage(t);
}

void _SetCurrentTextureSettings()
{
    const int s = g_CurrActiveTexture;
    Texture* t = _pLastTexture[s] ? _pLastTexture[s] : g_pBlankTexture;
    if (!t || t->paramUpdateID == g_TexParamUpdateID) return;
    ApplyFilters(t, s);
    ApplyWraps(t, s);
    t->forceParams = 0;
    t->paramUpdateID = g_TexParamUpdateID;
}

void UpdateCurrentTextureSettings(int stage)
{
    if (!g_UsingGL2 || stage < 0 || stage >= MAX_TEXTURE_STAGES) return;
    MakeStageActive(stage);
    if (_pLastTexture[stage]) _SetCurrentTextureSettings();
}

void RebindDirtyTextures(int samplerCount)
{
    const int stages = std::min(samplerCount, int(MAX_TEXTURE_STAGES));
    const int active = g_CurrActiveTexture;
    const bool force = g_ForceTextureSet;
    g_ForceTextureSet = true;
    for (int stage = 0; stage < stages; ++stage) {
        if (!g_LastTextureDirty[stage]) continue;
        Graphics::SetTexture(stage, _pLastTexture[stage]);
        g_LastTextureDirty[stage] = false;
    }
    g_ForceTextureSet = force;
    MakeStageActive(active);
}

void Graphics::ResetCurrentTextures()
{
    GLErrorCheck("ResetCurrentTextures");
    const bool force = g_ForceTextureSet;
    g_ForceTextureSet = true;
    for (int stage = 0; stage < MAX_TEXTURE_STAGES; ++stage) SetTexture(stage, _pLastTexture[stage]);
    g_ForceTextureSet = force;
}

void _InvalidateTextureState()
{
    if (g_UsingGL2) BindBlank();
}

void _CreateTextureIfInvalid(Texture* t, bool bindBlankFirst, eMipEnable mips, const char* pixels, int width,
                             int height)
{
    if (!t || !IsStale(t, mips)) return;
    Graphics::FlushTexture(t);
    _CreateTexture(t, bindBlankFirst, mips, pixels, width, height);
}

void Graphics::PrefetchTexture(Texture* t)
{
    if (t) RefreshIfStale(t, static_cast<eMipEnable>(g_States.GetSamplerState(0, kSamplerMipEnable)), nullptr, 0, 0);
}

void Graphics::PrefetchTextureWithData(Texture* t, const char* pixels, int width, int height)
{
    if (t)
        RefreshIfStale(t, static_cast<eMipEnable>(g_States.GetSamplerState(0, kSamplerMipEnable)), pixels, width,
                       height);
}

bool Graphics::CopySurface(Texture* t, int, int width, int height, void* pixels, int length, eTextureFormat format)
{
    if (!t || t->width == 0 || t->height == 0 || width == 0 || height == 0) return true;
    if (format != t->format) {
        dbg_csol.Output("Graphics::CopySurface - source buffer does not match format of destination texture\n");
        return false;
    }
    const size_t b = size_t(BytesPerPixel(format));
    const int rows = std::min(height, t->height);
    const int columns = std::min(width, t->width);
    if (size_t(length) < size_t(rows) * size_t(width) * b || !t->pixels) {
        dbg_csol.Output(
            "Graphics::CopySurface - source buffer does not have enough data for specified width/height\n");
        return false;
    }
    const size_t pitch = size_t(t->width) * b;
    if (width < t->width || height < t->height) memset(t->pixels, 0, pitch * size_t(t->height));
    const auto* source = static_cast<const uint8_t*>(pixels);
    for (int y = 0; y < rows; ++y)
        memcpy(t->pixels + pitch * size_t(y), source + size_t(width) * b * size_t(y), size_t(columns) * b);
    if (!HasGLTexture(t)) _CreateTexture(t, true, eMipEnable_DontCare, nullptr, 0, 0);
    return true;
}

bool Graphics::UpdateRegion(Texture* t, int x, int y, int width, int height)
{
    if (!t || !t->pixels) return false;
    if (!HasGLTexture(t)) return true;
    const int left = std::max(x, 0), top = std::max(y, 0);
    const int right = std::min(x + width, t->width), bottom = std::min(y + height, t->height);
    if (right <= left || bottom <= top) return true;
    const size_t b = size_t(BytesPerPixel(t->format));
    const size_t rowBytes = size_t(right - left) * b;
    auto* rows = static_cast<uint8_t*>(MemoryManager::Alloc(rowBytes * size_t(bottom - top), __FILE__, __LINE__, false));
    for (int row = top; row < bottom; ++row)
        memcpy(rows + rowBytes * size_t(row - top), t->pixels + (size_t(row) * size_t(t->width) + size_t(left)) * b,
               rowBytes);
    if (g_UsingGL2) BindBlank();
    glBindTexture(GL_TEXTURE_2D, t->texture);
    SetLastTextureDirty();
    int internalFormat, format, type;
    ConvertTexFormat(t->format, &internalFormat, &format, &type);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, left, top, right - left, bottom - top, GLenum(format), GLenum(type), rows);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    MemoryManager::Free(rows, false);
    return true;
}

unsigned char* _GetCPUSideTextureData(Texture* t, bool& fromPNG, bool& fromQOI, bool& fromGIF, bool& fromJPEG)
{
    fromPNG = fromQOI = fromGIF = fromJPEG = false;
    if (!t->sourceData) return t->pixels;
    const uint8_t* s = t->sourceData;
    const int length = int(t->sourceLength);
    int w = 0, h = 0;
    const bool scale = !(t->flags & eTextureFlag_Unscaled);
    if (length >= 16 && memcmp(s, "RAW ", 4) == 0) {
        uint32_t pixelFormat;
        memcpy(&pixelFormat, s + 12, 4);
        return pixelFormat == 1 ? nullptr : t->sourceData + 16;
    }
    if (length >= 4 && memcmp(s, "GIF8", 4) == 0) {
        fromGIF = true;
        return static_cast<unsigned char*>(ReadGIFFile(s, length, &w, &h, scale, false));
    }
    if (length >= 4 && memcmp(s, "\x89PNG", 4) == 0) {
        fromPNG = true;
        return static_cast<unsigned char*>(ReadPNGFile(s, length, &w, &h, scale));
    }
    if (length >= 4 && (memcmp(s, "fioq", 4) == 0 || memcmp(s, "2zoq", 4) == 0)) {
        fromQOI = true;
        return static_cast<unsigned char*>(ReadQOIFFile(s, length, &w, &h, scale));
    }
    if (length >= 3 && memcmp(s, "\xFF\xD8\xFF", 3) == 0) {
        fromJPEG = true;
        return static_cast<unsigned char*>(ReadJPEGFile(s, length, &w, &h, scale));
    }
    if (length >= 48 && memcmp(s + 44, "PVR!", 4) == 0) return nullptr;
    dbg_csol.Output("FAILED\n");
    return nullptr;
}

void ScaleTexture(int dstWidth, int dstHeight, unsigned* dst, int srcWidth, int srcHeight, unsigned* src)
{
    dbg_csol.Output("ScaleTexture( %d, %d, 0x%X, %d,%d, 0x%X\n", dstWidth, dstHeight,
                    unsigned(reinterpret_cast<uintptr_t>(dst)), srcWidth, srcHeight,
                    unsigned(reinterpret_cast<uintptr_t>(src)));
    if (dstWidth <= 0 || dstHeight <= 0) return;
    const int64_t stepX = int64_t(srcWidth) * 65536 / dstWidth;
    const int64_t stepY = int64_t(srcHeight) * 65536 / dstHeight;
    int64_t v = 0;
    for (int y = 0; y < dstHeight; ++y, v += stepY) {
        const unsigned* row = src + size_t(v >> 16) * size_t(srcWidth);
        int64_t u = 0;
        for (int x = 0; x < dstWidth; ++x, u += stepX) *dst++ = row[u >> 16];
    }
}

void SetupBlankTexture()
{
    GLErrorCheck("SetupBlankTexture");
    unsigned char white[kBlankSize * kBlankSize * 4];
    memset(white, 0xFF, sizeof white);
    g_pBlankTexture = Graphics::CreateTexture(kBlankSize, kBlankSize, 0, 0, eTextureFormat_A8R8G8B8, nullptr);
    Graphics::CopySurface(g_pBlankTexture, 0, kBlankSize, kBlankSize, white, int(sizeof white),
                          eTextureFormat_A8R8G8B8);
}

void InitTextureResources()
{
    FreeTextureResources();
    SetupBlankTexture();
}

void FreeTextureResources()
{
    Graphics::FreeTexture(g_pBlankTexture);
    g_pBlankTexture = nullptr;
}
