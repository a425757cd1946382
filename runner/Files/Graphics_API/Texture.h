// The back end's GPU texture object and its pixel formats.
#pragma once

#include <cstdint>

enum eTextureFormat : int32_t {
    eTextureFormat_DXT5 = 5,
    eTextureFormat_A8R8G8B8 = 6,
    eTextureFormat_R16F = 9,
    eTextureFormat_R32F = 10,
    eTextureFormat_A4R4G4B4 = 11,
    eTextureFormat_R8 = 12,
    eTextureFormat_R8G8 = 13,
    eTextureFormat_A16B16G16R16F = 14,
    eTextureFormat_A32B32G32R32F = 15,
};

// Creation flags: 0x02 render target, 0x04 depth surface, 0x80 no pixels.
// Texture flags: the constants below.
enum eTextureFlags : uint32_t {
    eTextureFlag_Unscaled = 0x02,
    eTextureFlag_NPOT = 0x04,
    eTextureFlag_MarkedForMips = 0x10,
    eTextureFlag_HasMips = 0x20,
    eTextureFlag_MipCapable = 0x40,
    eTextureFlag_Resident = 0x80,
    eTextureFlag_DepthSurface = 0x200,
    eTextureFlag_OwnMips = 0x400,
    eTextureFlag_ClearOnUse = 0x800,
    eTextureFlag_DecodeFailed = 0x1000,  // its encoded source did not decode: not tried again
};

constexpr uint32_t eCreateFlag_RenderTarget = 0x02;
constexpr uint32_t eCreateFlag_Depth = 0x04;
constexpr uint32_t eCreateFlag_NoPixels = 0x80;

// 0 off, 1 on, 2 only for textures marked for mipmaps, -1 don't care.
enum eMipEnable : int32_t { eMipEnable_DontCare = -1, eMipEnable_Off = 0, eMipEnable_On = 1, eMipEnable_Marked = 2 };

// What the create-from functions report about the image.
struct ImageInfo {
    int32_t width;
    int32_t height;
    int32_t bitsPerPixel;
    int32_t zero;
    int32_t requestedFormat;
    int32_t minusOne;
    int32_t format;
};

struct Texture {
    eTextureFormat format;
    int32_t width;
    int32_t height;
    int32_t levels;
    int32_t textureTableIndex;
    int32_t unused;
    uint32_t flags;
    uint32_t texture;            // GL names: -1 none
    uint32_t framebuffer;
    uint32_t depthRenderbuffer;
    uint8_t* pixels;
    uint8_t* currentPixels;
    uint8_t* sourceData;
    uint32_t sourceLength;
    Texture* next;
    uint32_t stencilRenderbuffer;
    int32_t lastMagFilter;
    int32_t lastMinFilter;
    int32_t lastMipFilter;
    int32_t lastWrapU;
    int32_t lastWrapV;
    float lastMinLOD;
    float lastMaxLOD;
    float lastLODBias;
    int32_t lastAniso;
    int32_t forceParams;
    int32_t paramUpdateID;

    // Newest first.
    static Texture* ms_pFirst;
};

constexpr uint32_t GL_NAME_NONE = 0xFFFFFFFFu;
