// Colour words and surface pixels.
#pragma once

#include <cstdint>

#include "Files/Code/RValue.h"
#include "Files/Graphics_API/Texture.h"

// A colour 0x00BBGGRR with the alpha in the high byte.
inline uint32_t GR_Color_To_D3DColor(uint32_t colour, uint32_t alpha)
{
    return alpha << 24 | (colour & 0xFFFFFFu);
}

// One pixel of a surface format as a script value; null gives undefined.
void ConvertSurfColToRValue(RValue& out, const void* pixel, eTextureFormat format);
