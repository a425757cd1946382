// Colour conversions. A colour word is 0x00BBGGRR (red in the low byte).
#pragma once

#include <cstdint>

// Red, green and blue bytes stored blue first: read as one integer it is
// 0xRRGGBB.
struct TRGB {
    uint8_t blue;
    uint8_t green;
    uint8_t red;

    uint32_t Packed() const { return uint32_t(red) << 16 | uint32_t(green) << 8 | blue; }
    static TRGB FromPacked(uint32_t packed)
    {
        return {uint8_t(packed), uint8_t(packed >> 8), uint8_t(packed >> 16)};
    }
};
static_assert(sizeof(TRGB) == 3);

// Hue, saturation and value, each on the scale 0 to 255 (hue 255 is 360 degrees).
struct THSV {
    float h;
    float s;
    float v;
};

// Arguments are expected in 0..255.
TRGB Color_RGB(int red, int green, int blue);
// Each component clamped to 0..255.
THSV Color_HSV(float h, float s, float v);

uint32_t Color_RGBToColor(TRGB rgb);
TRGB Color_ColorToRGB(uint32_t colour);
THSV Color_ColorToHSV(uint32_t colour);
THSV Color_RGBtoHSV(TRGB rgb);
uint32_t Color_HSVToColor(THSV hsv);
TRGB Color_HSVToRGB(THSV hsv);

// Per channel a x (1 - amount) + b x amount, rounded half to even, low 8 bits kept.
uint32_t Color_Merge(uint32_t a, uint32_t b, float amount);
TRGB Color_MergeRGB(TRGB a, TRGB b, float amount);
// Per channel a x b / 255, truncated.
uint32_t Color_Multiply(uint32_t a, uint32_t b);
