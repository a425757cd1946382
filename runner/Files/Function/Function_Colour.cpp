#include "Files/Function/Function_Colour.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "Files/Code/Code_Array.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Function/Function_Result.h"
#include "Files/Graphics/Graphics_Support.h"
#include "Files/Graphics/Graphics_Device.h"
#include "Files/Graphics/Graphics_View.h"
#include "Files/Run/Run_Main.h"
#include "Files/Support/Support_Colour.h"

namespace {

uint32_t Colour(const RValue* args, int i) { return uint32_t(ZubGetInt32(args, i)); }

}  // namespace

int ZubKez_make_color_rgb(int red, int green, int blue)
{
    return int32_t(uint32_t(red) + uint32_t(green) * 256u + uint32_t(blue) * 65536u);
}
int ZubKez_color_get_red(int64_t colour) { return int(colour & 255); }
int ZubKez_color_get_green(int64_t colour) { return int((colour >> 8) & 255); }
int ZubKez_color_get_blue(int64_t colour) { return int((colour >> 16) & 255); }

void F_MakeColourRGB(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    SetResultReal(result, ZubKez_make_color_rgb(ZubGetInt32(args, 0), ZubGetInt32(args, 1), ZubGetInt32(args, 2)));
}

void F_MakeColourHSV(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const THSV hsv = Color_HSV(ZubGetFloat(args, 0), ZubGetFloat(args, 1), ZubGetFloat(args, 2));
    SetResultReal(result, Color_HSVToColor(hsv));
}

void F_ColourGetRed(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    SetResultReal(result, Colour(args, 0) & 255u);
}
void F_ColourGetGreen(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    SetResultReal(result, (Colour(args, 0) >> 8) & 255u);
}
void F_ColourGetBlue(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    SetResultReal(result, (Colour(args, 0) >> 16) & 255u);
}
void F_ColourGetHue(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    SetResultReal(result, Color_ColorToHSV(Colour(args, 0)).h);
}
void F_ColourGetSaturation(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    SetResultReal(result, Color_ColorToHSV(Colour(args, 0)).s);
}
void F_ColourGetValue(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    SetResultReal(result, Color_ColorToHSV(Colour(args, 0)).v);
}

void F_MergeColour(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    SetResultReal(result, Color_Merge(Colour(args, 0), Colour(args, 1), ZubGetFloat(args, 2)));
}

void DropPixelAlpha(RValue& pixel)
{
    if (pixel.Kind() == VALUE_ARRAY) {
        if (pixel.pArray != nullptr && pixel.pArray->length > 3) pixel.pArray->length = 3;
        return;
    }
    pixel.val = double(uint32_t(int64_t(pixel.val)) & 0xFFFFFFu);
}

void F_DrawGetPixelExt(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    int x = 0, y = 0;
    GR_Window_View_Convert_World(Current_View, ZubGetFloat(args, 0), ZubGetFloat(args, 1), x, y);
    SetResultReal(result, 0.0);
    GR_D3D_GetPixel(x, y, result);
}

void F_DrawGetPixel(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    F_DrawGetPixelExt(result, self, other, argc, args);
    DropPixelAlpha(result);
}

namespace {

double HalfAt(const uint8_t* p, int i)
{
    uint16_t half = 0;
    memcpy(&half, p + 2 * i, 2);
    const uint32_t bits = half_to_float(half);
    float value = 0.0f;
    memcpy(&value, &bits, 4);
    return value;
}

double FloatAt(const uint8_t* p, int i)
{
    float value = 0.0f;
    memcpy(&value, p + 4 * i, 4);
    return value;
}

// A 4-bit channel scaled to a byte.
uint32_t Nibble(uint16_t pixel, int shift)
{
    const float scaled = std::trunc(float((pixel >> shift) & 15) / 15.0f * 255.0f);
    return uint32_t(std::min(scaled, 255.0f));
}

}  // namespace

int ConvertSurfColToRValue(RValue& out, const void* pixel, eTextureFormat format)
{
    SetResultReal(out, 0);
    if (pixel == nullptr) return 0;
    const auto* p = static_cast<const uint8_t*>(pixel);
    switch (int(format)) {
    case 6: {
        uint32_t word = 0;
        memcpy(&word, p, 4);
        out.val = word;
        return 1;
    }
    case 9: CreateArray(&out, 4, HalfAt(p, 0), 0.0, 0.0, 0.0); return 1;
    case 10: CreateArray(&out, 4, FloatAt(p, 0), 0.0, 0.0, 0.0); return 1;
    case 11: {
        uint16_t word = 0;
        memcpy(&word, p, 2);
        out.val = Nibble(word, 8) + Nibble(word, 4) * 256.0 + Nibble(word, 0) * 65536.0 + Nibble(word, 12) * 16777216.0;
        return 1;
    }
    case 12: out.val = p[0]; return 1;
    case 13: out.val = p[0] | p[1] << 8; return 1;
    case 14: CreateArray(&out, 4, HalfAt(p, 0), HalfAt(p, 1), HalfAt(p, 2), HalfAt(p, 3)); return 1;
    case 15: CreateArray(&out, 4, FloatAt(p, 0), FloatAt(p, 1), FloatAt(p, 2), FloatAt(p, 3)); return 1;
    default: return -1;
    }
}
