// Uploading textures from pixels, encoded images or CPU copies; mipmaps.
#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics_API/CommonOpenGL/Graphics_FunctionsM.h"
#include "Files/Graphics_API/CommonOpenGL/TexturesM.h"
#include "Files/Graphics_API/Image_DDS.h"
#include "Files/Graphics_API/Image_GIF.h"
#include "Files/Graphics_API/Image_PNG.h"
#include "Files/Graphics_API/Image_QOI.h"
#include "Files/Graphics_API/JPEG_Main.h"
#include "Platform/Console.h"
#include "Platform/MemoryManager.h"

namespace {

constexpr uint32_t kSigRAW = 0x20574152;
constexpr uint32_t kSigASTC = 0x5CA1AB13;
constexpr int kRawHeader = 16;
constexpr int kPVRHeader = 52;

uint32_t Word(const uint8_t* bytes, int index)
{
    uint32_t value;
    memcpy(&value, bytes + 4 * index, 4);
    return value;
}

enum class Source { None, RAW, GIF, PNG, QOI, JPEG, DDS, ASTC, PVR, Unknown };

Source SourceKind(const Texture* t)
{
    const uint8_t* s = t->sourceData;
    const uint32_t n = t->sourceLength;
    if (!s) return Source::None;
    if (n < 4) return Source::Unknown;
    const uint32_t signature = Word(s, 0);
    if (signature == kSigRAW && n >= uint32_t(kRawHeader)) return Source::RAW;
    if (memcmp(s, "GIF8", 4) == 0) return Source::GIF;
    if (memcmp(s, "\x89PNG", 4) == 0) return Source::PNG;
    if (memcmp(s, "fioq", 4) == 0 || memcmp(s, "2zoq", 4) == 0) return Source::QOI;
    if (memcmp(s, "\xFF\xD8\xFF", 3) == 0) return Source::JPEG;
    if (memcmp(s, "DDS ", 4) == 0) return Source::DDS;
    if (signature == kSigASTC && n >= 13) return Source::ASTC;
    if (n >= uint32_t(kPVRHeader) && memcmp(s + 44, "PVR!", 4) == 0) return Source::PVR;
    return Source::Unknown;
}

bool WantsMips(const Texture* t, eMipEnable mips)
{
    if (mips == eMipEnable_On) return !(t->flags & eTextureFlag_OwnMips);
    return mips == eMipEnable_Marked && (t->flags & eTextureFlag_MarkedForMips);
}

bool Scaled(const Texture* t) { return !(t->flags & eTextureFlag_Unscaled); }

void UploadRGBA(Texture* t, eMipEnable mips, const void* pixels)
{
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    t->format = eTextureFormat_A8R8G8B8;
    t->flags |= eTextureFlag_MipCapable;
    if (WantsMips(t, mips))
        GenerateMips(t, t->width, t->height, 4, static_cast<char*>(const_cast<void*>(pixels)));
}

void UploadRaw(Texture* t, eMipEnable mips)
{
    const uint8_t* s = t->sourceData;
    const int width = int(Word(s, 1)), height = int(Word(s, 2));
    const bool rgba4 = Word(s, 3) == 1;
    const uint64_t needed = uint64_t(kRawHeader) + uint64_t(width) * uint64_t(height) * (rgba4 ? 2 : 4);
    if (width <= 0 || height <= 0 || needed > t->sourceLength) return;
    t->width = width;
    t->height = height;
    _GenAndBindTexture(t);
    if (!rgba4) {
        UploadRGBA(t, mips, s + kRawHeader);
        return;
    }
    t->format = eTextureFormat_A4R4G4B4;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, s + kRawHeader);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

using Decoder = void* (*)(const void*, int, int*, int*, bool);
using Releaser = void (*)(void*);

void* DecodeGIF(const void* data, int length, int* w, int* h, bool halve)
{
    return ReadGIFFile(data, length, w, h, halve, false);
}

unsigned LoadDecoded(Texture* t, eMipEnable mips, Decoder decode, Releaser release, const char* failure)
{
    int width = 0, height = 0;
    void* pixels = decode(t->sourceData, int(t->sourceLength), &width, &height, Scaled(t));
    if (!pixels) {
        dbg_csol.Output("%s", failure);
        return 0;
    }
    if (g_UsingGL2 && g_pBlankTexture) _InvalidateTextureState();
    t->width = width;
    t->height = height;
    _GenAndBindTexture(t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    t->flags |= eTextureFlag_MipCapable;
    if (mips == eMipEnable_On || (mips == eMipEnable_Marked && (t->flags & eTextureFlag_MarkedForMips)))
        GenerateMips(t, width, height, 4, static_cast<char*>(pixels));
    release(pixels);
    t->format = eTextureFormat_A8R8G8B8;
    return t->texture;
}

void UploadEncoded(Texture* t, eMipEnable mips, Source kind)
{
    GLErrorCheck("GLError  #5");
    switch (kind) {
    case Source::GIF: LoadTextureFromGIF(t, mips); break;
    case Source::PNG: LoadTextureFromPNG(t, mips); break;
    case Source::QOI: LoadTextureFromQOIF(t, mips); break;
    default: LoadTextureFromJPEG(t, mips); break;
    }
    GLErrorCheck("GLError  #6");
}

void UploadFromSource(Texture* t, eMipEnable mips, const char* pixels, int width, int height)
{
    if (pixels) {
        t->width = width;
        t->height = height;
        _GenAndBindTexture(t);
        UploadRGBA(t, mips, pixels);
        return;
    }
    const Source kind = SourceKind(t);
    switch (kind) {
    case Source::RAW: UploadRaw(t, mips); return;
    case Source::GIF: case Source::PNG: case Source::QOI: case Source::JPEG: UploadEncoded(t, mips, kind); return;
    case Source::DDS:
        GLErrorCheck("GLError #5");
        LoadTextureFromDDS(t);
        GLErrorCheck("GLError #6");
        return;
    case Source::ASTC:
        GLErrorCheck("GLError  #5");
        GLErrorCheck("GLError  #6");
        return;
    case Source::PVR: dbg_csol.Output("PVR textures are not supported\n"); return;
    default: dbg_csol.Output("FAILED: Unknown texture format. %08x\n", t->sourceLength >= 4 ? Word(t->sourceData, 0) : 0u);
    }
}

void UploadFromPixels(Texture* t, eMipEnable mips)
{
    int internalFormat, format, type;
    ConvertTexFormat(t->format, &internalFormat, &format, &type);
    GLErrorCheck("GLError  #1");
    glGenTextures(1, &t->texture);
    GLErrorCheck("GLError  #2");
    glBindTexture(GL_TEXTURE_2D, t->texture);
    SetLastTextureDirty();
    GLErrorCheck("GLError  #3");
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, t->width, t->height, 0, GLenum(format), GLenum(type), t->pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (t->format == eTextureFormat_A8R8G8B8) {
        t->flags |= eTextureFlag_MipCapable;
        if (WantsMips(t, mips)) GenerateMips(t, t->width, t->height, 4, reinterpret_cast<char*>(t->pixels));
    }
    GLErrorCheck("GLError  #4");
}

void UploadEmptyTarget(Texture* t)
{
    int internalFormat, format, type;
    ConvertTexFormat(t->format, &internalFormat, &format, &type);
    _GenAndBindTexture(t);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, t->width, t->height, 0, GLenum(format), GLenum(type), nullptr);
    _SetupRenderTargetFBO(t, t->width, t->height);
}

void MarkUploaded(Texture* t)
{
    if (!(t->flags & eTextureFlag_Resident) && t->texture != GL_NAME_NONE && t->texture != 0) {
        t->flags |= eTextureFlag_Resident;
        GR_Refresh_Texture_Status(t->textureTableIndex);
    }
    _SetTextureNPOTFlags(t);
    t->forceParams = 1;
    t->paramUpdateID = -1;
}

// Each destination pixel averages two neighbouring source pixels (a row or column of one).
template <int Bpp>
void HalvePairs(const uint8_t* src, uint8_t* dst, int count, int bpp)
{
    const int n = Bpp > 0 ? Bpp : bpp;
    for (int i = 0; i < count; ++i) {
        const uint8_t* a = src + size_t(2 * i) * size_t(n);
        for (int c = 0; c < n; ++c) dst[c] = uint8_t((a[c] + a[n + c]) >> 1);
        dst += n;
    }
}

// Each destination pixel averages the 2 x 2 block under it.
template <int Bpp>
void HalveBlocks(const uint8_t* src, int pitch, uint8_t* dst, int width, int height, int bpp)
{
    const int n = Bpp > 0 ? Bpp : bpp;
    for (int y = 0; y < height; ++y) {
        const uint8_t* top = src + size_t(2 * y) * size_t(pitch);
        const uint8_t* bottom = top + pitch;
        for (int x = 0; x < width; ++x) {
            const size_t at = size_t(2 * x) * size_t(n);
            for (int c = 0; c < n; ++c)
                dst[c] = uint8_t((top[at + c] + top[at + n + c] + bottom[at + c] + bottom[at + n + c]) >> 2);
            dst += n;
        }
    }
}

void HalveLevel(const uint8_t* src, uint8_t* dst, int w, int h, int nw, int nh, int bpp)
{
    if (w == 1 || h == 1) {
        if (bpp == 4) HalvePairs<4>(src, dst, nw * nh, bpp);
        else HalvePairs<0>(src, dst, nw * nh, bpp);
    } else if (bpp == 4) {
        HalveBlocks<4>(src, w * bpp, dst, nw, nh, bpp);
    } else {
        HalveBlocks<0>(src, w * bpp, dst, nw, nh, bpp);
    }
}

}  // namespace

void _GenAndBindTexture(Texture* t)
{
    glGenTextures(1, &t->texture);
    GLErrorCheck("glGenTextures");
    glBindTexture(GL_TEXTURE_2D, t->texture);
    GLErrorCheck("glBindTexture");
    SetLastTextureDirty();
}

void _CreateTexture(Texture* t, bool bindBlankFirst, eMipEnable mips, const char* pixels, int width, int height)
{
    if (bindBlankFirst && g_UsingGL2 && g_pBlankTexture && t != g_pBlankTexture) _InvalidateTextureState();
    if (t->sourceData || pixels)
        UploadFromSource(t, mips, pixels, width, height);
    else if (!t->pixels)
        UploadEmptyTarget(t);
    else
        UploadFromPixels(t, mips);
    MarkUploaded(t);
}

unsigned LoadTextureFromPNG(Texture* t, eMipEnable mips)
{
    return LoadDecoded(t, mips, ReadPNGFile, FreePNGFile, "LoadTextureFromPNG :: a PNG error occured");
}

unsigned LoadTextureFromQOIF(Texture* t, eMipEnable mips)
{
    return LoadDecoded(t, mips, ReadQOIFFile, FreeQOIFFile, "LoadTextureFromQOIF :: a QOIF error occured");
}

unsigned LoadTextureFromGIF(Texture* t, eMipEnable mips)
{
    return LoadDecoded(t, mips, DecodeGIF, FreeGIFFile, "LoadTextureFromGIF :: a GIF error occured");
}

unsigned LoadTextureFromJPEG(Texture* t, eMipEnable mips)
{
    return LoadDecoded(t, mips, ReadJPEGFile, FreeJPEGFile, "LoadTextureFromJPEG :: a JPEG error occured");
}

// Levels whose blocks the payload does not hold are not uploaded.
unsigned LoadTextureFromDDS(Texture* t)
{
    int width = 0, height = 0, length = 0;
    auto* payload = static_cast<uint8_t*>(
        ReadDDSFile(t->sourceData, int(t->sourceLength), &width, &height, Scaled(t), &length));
    if (!payload) {
        dbg_csol.Output("LoadTextureFromDDS: error occurred reading from DDS data\n");
        return GL_NAME_NONE;
    }
    _GenAndBindTexture(t);
    const GLenum internalFormat = t->format == eTextureFormat_DXT5 ? GL_COMPRESSED_RGBA_S3TC_DXT5_EXT : 0;
    int w = t->width, h = t->height;
    size_t offset = 0;
    for (int level = 0; level < std::max(t->levels, 1); ++level) {
        const size_t size = size_t((w + 3) / 4) * size_t((h + 3) / 4) * 16;
        if (offset + size > size_t(length)) break;
        glCompressedTexImage2D(GL_TEXTURE_2D, level, internalFormat, w, h, 0, GLsizei(size), payload + offset);
        GLErrorCheck("glCompressedTexImage2D");
        offset += size;
        w = (w + 1) / 2;
        h = (h + 1) / 2;
    }
    FreeDDSFile(payload);
    return t->texture;
}

int LoadTextureFromASTC(Texture*) { return -1; }

void GenerateMips(Texture* t, int width, int height, int bytesPerPixel, char* pixels)
{
    const size_t scratch = size_t(std::max(width / 2, 1)) * size_t(std::max(height / 2, 1)) * size_t(bytesPerPixel);
    uint8_t* buffers[2] = {static_cast<uint8_t*>(MemoryManager::Alloc(scratch, __FILE__, __LINE__, true)),
                           static_cast<uint8_t*>(MemoryManager::Alloc(scratch, __FILE__, __LINE__, true))};
    const uint8_t* source = reinterpret_cast<const uint8_t*>(pixels);
    int w = width, h = height;
    for (int level = 1; w != 1 || h != 1; ++level) {
        const int nw = std::max(w / 2, 1), nh = std::max(h / 2, 1);
        uint8_t* destination = buffers[level & 1];
        HalveLevel(source, destination, w, h, nw, nh, bytesPerPixel);
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA, nw, nh, 0, GL_RGBA, GL_UNSIGNED_BYTE, destination);
        source = destination;
        w = nw;
        h = nh;
    }
    t->flags |= eTextureFlag_HasMips;
    MemoryManager::Free(buffers[0], false);
    MemoryManager::Free(buffers[1], false);
}

void _SetTextureInfo(Texture* t)
{
    const uint8_t* s = t->sourceData;
    const int length = int(t->sourceLength);
    const bool halve = Scaled(t);
    int w = 0, h = 0;
    switch (SourceKind(t)) {
    case Source::RAW:
        t->width = int(Word(s, 1));
        t->height = int(Word(s, 2));
        t->format = Word(s, 3) == 1 ? eTextureFormat_A4R4G4B4 : eTextureFormat_A8R8G8B8;
        return;
    case Source::GIF: if (ReadGIFFileHeader(s, length, &w, &h, halve)) break; return;
    case Source::QOI: if (ReadQOIFFileHeader(s, length, &w, &h, halve)) break; return;
    case Source::JPEG: if (ReadJPEGFileHeader(s, length, &w, &h, halve)) break; return;
    case Source::PNG: if (ReadPNGFileHeader(s, length, &w, &h, halve)) break; return;
    case Source::DDS: {
        int levels = 1;
        eTextureFormat format = eTextureFormat_A8R8G8B8;
        if (!ReadDDSFileHeader(s, length, &w, &h, &levels, &format, halve, nullptr, nullptr)) return;
        t->width = w;
        t->height = h;
        t->format = format;
        t->levels = std::max(levels, 1);
        if (t->levels > 1) t->flags |= eTextureFlag_OwnMips;
        return;
    }
    case Source::ASTC:
        w = s[7] | s[8] << 8 | s[9] << 16;
        h = s[10] | s[11] << 8 | s[12] << 16;
        break;
    case Source::PVR:
        w = int(Word(s, 2));
        h = int(Word(s, 1));
        break;
    default: return;
    }
    t->width = w;
    t->height = h;
    t->format = eTextureFormat_A8R8G8B8;
}

void _SetupRenderTargetFBO(Texture* t, int width, int height)
{
    if (t->texture == GL_NAME_NONE || t->texture == 0) return;
    glBindTexture(GL_TEXTURE_2D, t->texture);
    SetLastTextureDirty();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &t->framebuffer);
    GLErrorCheck("glGenFramebuffersOES");
    DBG_BIND_FRAMEBUFFER(t->framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, t->framebuffer);
    GLErrorCheck("glBindFramebufferOES(1)");
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->texture, 0);
    GLErrorCheck("glFramebufferTexture2DOES");
    glViewport(0, 0, width, height);
    glScissor(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glViewport(old_view_port_x, old_view_port_y, old_view_port_w, old_view_port_h);
    glScissor(old_view_port_x, old_view_port_y, old_view_port_w, old_view_port_h);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        dbg_csol.Output("CreateTexture(): Ooops frame buffer Kaput(1) 0x%04x (%d)\n", status, status);
    glBindFramebuffer(GL_FRAMEBUFFER, g_CurrentFrameBuffer);
    GLErrorCheck("glBindFramebufferOES(2)");
}
