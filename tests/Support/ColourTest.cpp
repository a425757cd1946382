#include "Files/Support/Support_Colour.h"

#include <gtest/gtest.h>

struct HSVToColourCase {
    float h, s, v;
    uint32_t colour;
};

TEST(Colour, HSVToColour)
{
    const HSVToColourCase cases[] = {
        {0, 0, 255, 0xFFFFFF},    // white
        {0, 255, 255, 0x0000FF},  // red
        {255, 255, 255, 0x0000FF},  // hue 255 is hue 0
        {85, 255, 255, 0x00FF00},   // exactly 120 degrees: sector 2
        {170, 255, 255, 0xFF0000},  // blue
        {42.5f, 255, 255, 0x00FFFF},  // yellow
        {0, 0, 0, 0x000000},
        {0, 0, 128, 0x808080},
        {0, 255, 128, 0x000080},
        {212.5f, 255, 255, 0xFF00FF},  // magenta: 300 degrees
        {233.75f, 255, 255, 0x8000FF},  // 330 degrees: sector 5 halfway
    };
    for (const HSVToColourCase& c : cases) {
        EXPECT_EQ(Color_HSVToColor({c.h, c.s, c.v}), c.colour) << c.h << ", " << c.s << ", " << c.v;
        EXPECT_EQ(Color_HSVToRGB({c.h, c.s, c.v}).Packed(), Color_ColorToRGB(c.colour).Packed());
    }
}

struct ColourToHSVCase {
    uint32_t colour;
    float h, s, v;
};

TEST(Colour, ColourToHSV)
{
    const ColourToHSVCase cases[] = {
        {0x0000FF, 0, 255, 255},
        {0xFFFFFF, 0, 0, 255},
        {0x000000, 0, 0, 0},
        {0xFF0000, 170, 255, 255},
        {0x00FF00, 85, 255, 255},
        {0xFF00FF, 212.5f, 255, 255},   // magenta: red wins the tie, negative hue wraps
        {0x00FFFF, 42.5f, 255, 255},    // yellow: red wins the tie
        {0x808000, 127.5f, 255, 128},   // teal: green wins over blue
        {0x000080, 0, 255, 128},
    };
    for (const ColourToHSVCase& c : cases) {
        const THSV hsv = Color_ColorToHSV(c.colour);
        EXPECT_NEAR(hsv.h, c.h, 1e-3) << std::hex << c.colour;
        EXPECT_NEAR(hsv.s, c.s, 1e-3) << std::hex << c.colour;
        EXPECT_NEAR(hsv.v, c.v, 1e-3) << std::hex << c.colour;
    }
}

TEST(Colour, HSVKeepsItsFractions)
{
    const THSV hsv = Color_ColorToHSV(0x0080FF);  // orange: 30.1 degrees
    EXPECT_NEAR(hsv.h, 128.0f / 255 * 60 * 255 / 360, 1e-4);
    EXPECT_NE(hsv.h, static_cast<float>(static_cast<int>(hsv.h)));
}

TEST(Colour, PackingAndUnpacking)
{
    const TRGB rgb = Color_RGB(0x12, 0x34, 0x56);
    EXPECT_EQ(rgb.red, 0x12);
    EXPECT_EQ(rgb.green, 0x34);
    EXPECT_EQ(rgb.blue, 0x56);
    EXPECT_EQ(rgb.Packed(), 0x123456u);
    EXPECT_EQ(Color_RGBToColor(rgb), 0x563412u);
    EXPECT_EQ(Color_ColorToRGB(0x563412).Packed(), 0x123456u);

    const THSV clamped = Color_HSV(-10, 300, 128);
    EXPECT_EQ(clamped.h, 0.0f);
    EXPECT_EQ(clamped.s, 255.0f);
    EXPECT_EQ(clamped.v, 128.0f);
}

struct MergeCase {
    uint32_t a, b;
    float amount;
    uint32_t merged;
};

TEST(Colour, MergeRoundsHalfToEven)
{
    const MergeCase cases[] = {
        {0x000000, 0xFFFFFF, 0.5f, 0x808080},  // 127.5 goes to 128
        {0x000000, 0x010101, 0.5f, 0x000000},  // 0.5 goes to 0
        {0x000000, 0x030303, 0.5f, 0x020202},  // 1.5 goes to 2
        {0x0000FF, 0xFF0000, 0.0f, 0x0000FF},
        {0x0000FF, 0xFF0000, 1.0f, 0xFF0000},
        {0x102030, 0x302010, 0.25f, 0x182028},
        {0x000000, 0x0000FF, 2.0f, 0x0000FE},  // 510 keeps its low 8 bits
    };
    for (const MergeCase& c : cases) {
        EXPECT_EQ(Color_Merge(c.a, c.b, c.amount), c.merged) << std::hex << c.a << " " << c.b << " " << c.amount;
        const TRGB merged = Color_MergeRGB(Color_ColorToRGB(c.a), Color_ColorToRGB(c.b), c.amount);
        EXPECT_EQ(Color_RGBToColor(merged), c.merged);
    }
}

TEST(Colour, MultiplyScalesEachChannel)
{
    const std::pair<uint32_t, uint32_t> identity[] = {{0xFFFFFF, 0x123456}, {0xFFFFFF, 0xFF00FF}, {0xFFFFFF, 0}};
    for (const auto& [white, c] : identity)
        EXPECT_EQ(Color_Multiply(white, c), c);
    EXPECT_EQ(Color_Multiply(0x808080, 0x808080), 0x404040u);
    EXPECT_EQ(Color_Multiply(0x0000FF, 0xFFFF00), 0u);
    EXPECT_EQ(Color_Multiply(0x02FF80, 0x80FF02), 0x01FF01u);  // 128 * 2 / 255 = 1
}
