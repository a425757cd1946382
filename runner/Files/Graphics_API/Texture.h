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

enum eTextureFlags : uint32_t {
    eTextureFlag_DepthSurface = 0x200,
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
};

constexpr uint32_t GL_NAME_NONE = 0xFFFFFFFFu;
