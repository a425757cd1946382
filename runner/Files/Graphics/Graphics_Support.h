// Colour words and surface pixels.
#pragma once

#include <cstdint>

#include "Files/Code/RValue.h"
#include "Files/Graphics/Graphics_Device.h"
#include "Files/Graphics_API/Texture.h"

class IBuffer;

// A colour 0x00BBGGRR with the alpha in the high byte.
inline uint32_t GR_Color_To_D3DColor(uint32_t colour, uint32_t alpha)
{
    return alpha << 24 | (colour & 0xFFFFFFu);
}

// Alpha 0..1 (clamped) as a byte, truncated.
int ConvertAlpha(float alpha);
// alpha << 24 | c0 << 16 | c1 << 8 | c2, each colour argument kept to 8 bits.
uint32_t GR_RGBA_To_D3DColor(int c0, int c1, int c2, uint32_t alpha);
uint32_t GR_D3DColor_Change_Alpha(uint32_t colour, uint32_t alpha);
uint32_t GR_D3DColor_To_Color(uint32_t colour);
// Per colour byte a * (1 - t) + b * t to the nearest (ties to even); byte 3 is 0.
uint32_t GR_Color_Merge(uint32_t a, uint32_t b, float t);

// A 24-bit bottom-up BMP image of the low three bytes of each pixel, in a
// new MemoryManager block owned by the caller; *size is its length.
void* CreateBMP(const void* pixels, int width, int height, int* size, int bytesPerPixel);

// RGBA rows, top to bottom, as a PNG: into the save-area file `name`
// (folders created) or, without a name, appended to `buffer`.
bool WritePNG32(const char* name, const void* pixels, int width, int height, IBuffer* buffer);

// The bounding box of the rectangle (0, 0, right, bottom) turned by angle
// degrees around (ox, oy).
tagZubRECT RotateRectAroundOrigin(tagZubRECT rect, float ox, float oy, float angle);

// One pixel of a surface format as a script value (the number 0 first):
// 1 when converted, 0 for a null pixel, -1 for a format it cannot read.
int ConvertSurfColToRValue(RValue& out, const void* pixel, eTextureFormat format);
