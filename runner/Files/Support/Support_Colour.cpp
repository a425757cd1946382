#include "Files/Support/Support_Colour.h"

#include <algorithm>
#include <cmath>

namespace {

struct Channels {
    int red, green, blue;
};

uint32_t PackColour(int red, int green, int blue)
{
    return uint32_t(blue) << 16 | uint32_t(green) << 8 | uint32_t(red);
}

// make_colour_rgb arithmetic.
uint32_t MakeColourRGB(int red, int green, int blue) { return uint32_t(red + green * 256 + blue * 65536); }

int ColourByte(uint32_t colour, int shift) { return int((colour >> shift) & 0xFF); }

uint8_t MergeChannel(int a, int b, float amount)
{
    return uint8_t(std::lrint(float(a) * (1.0f - amount) + float(b) * amount));
}

// A unit-scale channel to a byte: x * 255 + 0.5 truncated, clamped to 0..255.
int ToByte(float x)
{
    const float scaled = x * 255.0f + 0.5f;
    if (!(scaled > 0.0f))
        return 0;
    return scaled >= 255.0f ? 255 : int(scaled);
}

Channels HSVToChannels(THSV hsv)
{
    const float s = hsv.s / 255.0f;
    const float v = hsv.v / 255.0f;
    if (s == 0.0f)
        return {ToByte(v), ToByte(v), ToByte(v)};
    const float degrees = hsv.h * 360.0f / 255.0f;
    const float position = degrees == 360.0f ? 0.0f : degrees / 60.0f;
    const float whole = std::trunc(position);
    const int sector = (whole >= 0.0f && whole < 6.0f) ? int(whole) : 6;
    const float f = position - whole;
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * f);
    const float t = v * (1.0f - s * (1.0f - f));
    float r, g, b;
    switch (sector) {
    case 0:
        r = v, g = t, b = p;
        break;
    case 1:
        r = q, g = v, b = p;
        break;
    case 2:
        r = p, g = v, b = t;
        break;
    case 3:
        r = p, g = q, b = v;
        break;
    case 4:
        r = t, g = p, b = v;
        break;
    default:
        r = v, g = p, b = q;
        break;
    }
    return {ToByte(r), ToByte(g), ToByte(b)};
}

float HueDegrees(float r, float g, float b, float max, float delta)
{
    float degrees;
    if (r == max)
        degrees = (g - b) * 60.0f / delta;
    else if (g == max)
        degrees = (b - r) * 60.0f / delta + 120.0f;
    else
        degrees = (r - g) * 60.0f / delta + 240.0f;
    return degrees < 0.0f ? degrees + 360.0f : degrees;
}

}  // namespace

TRGB Color_RGB(int red, int green, int blue)
{
    return TRGB::FromPacked(uint32_t(red << 16) | (uint32_t(green << 8) & 0xFFFF) | (uint32_t(blue) & 0xFF));
}

THSV Color_HSV(float h, float s, float v)
{
    return {std::clamp(h, 0.0f, 255.0f), std::clamp(s, 0.0f, 255.0f), std::clamp(v, 0.0f, 255.0f)};
}

uint32_t Color_RGBToColor(TRGB rgb)
{
    return PackColour(rgb.red, rgb.green, rgb.blue);
}

TRGB Color_ColorToRGB(uint32_t colour)
{
    return {uint8_t(ColourByte(colour, 16)), uint8_t(ColourByte(colour, 8)), uint8_t(ColourByte(colour, 0))};
}

THSV Color_ColorToHSV(uint32_t colour)
{
    return Color_RGBtoHSV(Color_ColorToRGB(colour));
}

THSV Color_RGBtoHSV(TRGB rgb)
{
    const float r = rgb.red / 255.0f, g = rgb.green / 255.0f, b = rgb.blue / 255.0f;
    const float max = std::max({r, g, b});
    const float delta = max - std::min({r, g, b});
    float saturation = 0.0f;
    float degrees = 0.0f;
    if (max != 0.0f) {
        saturation = delta / max;
        if (saturation != 0.0f)
            degrees = HueDegrees(r, g, b, max, delta);
    }
    return {std::clamp(degrees * 255.0f / 360.0f, 0.0f, 255.0f), std::clamp(saturation * 255.0f, 0.0f, 255.0f),
            std::min(max * 255.0f, 255.0f)};
}

uint32_t Color_HSVToColor(THSV hsv)
{
    const Channels c = HSVToChannels(hsv);
    return PackColour(c.red, c.green, c.blue);
}

TRGB Color_HSVToRGB(THSV hsv)
{
    const Channels c = HSVToChannels(hsv);
    return {uint8_t(c.blue), uint8_t(c.green), uint8_t(c.red)};
}

uint32_t Color_Merge(uint32_t a, uint32_t b, float amount)
{
    return PackColour(MergeChannel(ColourByte(a, 0), ColourByte(b, 0), amount),
                      MergeChannel(ColourByte(a, 8), ColourByte(b, 8), amount),
                      MergeChannel(ColourByte(a, 16), ColourByte(b, 16), amount));
}

TRGB Color_MergeRGB(TRGB a, TRGB b, float amount)
{
    return {MergeChannel(a.blue, b.blue, amount), MergeChannel(a.green, b.green, amount),
            MergeChannel(a.red, b.red, amount)};
}

uint32_t Color_Multiply(uint32_t a, uint32_t b)
{
    const int red = ColourByte(a, 0) * ColourByte(b, 0) / 255;
    const int green = ColourByte(a, 8) * ColourByte(b, 8) / 255;
    const int blue = ColourByte(a, 16) * ColourByte(b, 16) / 255;
    return MakeColourRGB(red, green, blue);
}
