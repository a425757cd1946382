#include <gtest/gtest.h>

#include <string>

#include "Files/Runner/Runner_Register.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_Draw.h"
#include "Files/Graphics/Graphics_Primitive.h"
#include "Files/Option/Option_Main.h"

namespace {

class DrawBuiltinsTest : public testing::Test {
protected:
    static void SetUpTestSuite() { InitGraphicFunctions(); }

    static RValue Call(const char* name, std::initializer_list<RValue> given)
    {
        int index = -1;
        EXPECT_TRUE(Code_Function_Find(name, &index)) << name;
        const char* found = nullptr;
        void* function = nullptr;
        int argc = 0;
        Code_Function_GET_the_function(index, &found, &function, &argc);
        RValue args[8] = {};
        int n = 0;
        for (const RValue& value : given) args[n++] = value;
        RValue result{};
        result.kind = VALUE_UNDEFINED;
        reinterpret_cast<TRoutine>(function)(result, nullptr, nullptr, n, args);
        return result;
    }

    static RValue Real(double value)
    {
        RValue v{};
        v.kind = VALUE_REAL;
        v.val = value;
        return v;
    }

    static RValue Undefined()
    {
        RValue v{};
        v.kind = VALUE_UNDEFINED;
        return v;
    }
};

TEST_F(DrawBuiltinsTest, ColourAndAlphaRoundTrip)
{
    Call("draw_set_alpha", {Real(0.5)});
    Call("draw_set_colour", {Real(-1)});
    EXPECT_EQ(Call("draw_get_colour", {}).val, 16777215.0);
    EXPECT_NEAR(Call("draw_get_alpha", {}).val, 127.0 / 255.0, 1e-6);
    Call("draw_set_circle_precision", {Real(30)});
    EXPECT_EQ(Call("draw_get_circle_precision", {}).val, 28.0);
    Call("draw_set_circle_precision", {Real(24)});
    Call("draw_set_alpha", {Real(1)});
}

TEST_F(DrawBuiltinsTest, ClearArgumentErrors)
{
    const struct {
        const char* name;
        std::initializer_list<RValue> args;
        const char* message;
    } cases[] = {
        {"draw_clear_ext", {Real(0), Undefined()},
         "draw_clear_ext() - argument alpha must be specified if argument col is not undefined"},
        {"draw_clear_ext", {Undefined(), Real(1)},
         "draw_clear_ext() - argument col must be specified if argument alpha is not undefined"},
        {"draw_clear_depth", {Real(1), Real(2)}, "draw_clear_depth() - should be passed a single parameter"},
        {"draw_primitive_begin_texture", {Real(4), Real(20)}, "Illegal texture supplied."},
    };
    for (const auto& c : cases) {
        try {
            Call(c.name, c.args);
            ADD_FAILURE() << c.name;
        } catch (const ZubErrorException& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
    EXPECT_NO_THROW(Call("draw_clear_ext", {}));
}

TEST_F(DrawBuiltinsTest, ColourArithmetic)
{
    const struct {
        const char* name;
        double a, b, c;
        double expected;
    } cases[] = {
        {"make_colour_rgb", 255, 0, 0, 255},
        {"make_color_rgb", 0, 0, 255, 16711680},
        {"make_colour_rgb", 256, 0, 0, 256},
        {"make_colour_hsv", 0, 255, 255, 255},
        {"make_colour_hsv", 255, 255, 255, 255},
        {"make_color_hsv", 85, 255, 255, 65280},
        {"make_colour_hsv", 300, -5, 128, 0x808080},
        {"merge_colour", 0, 16777215, 0.5, 8421504},
        {"merge_color", 0, 200, 2, 144},
        {"merge_colour", 0xFF0000, 0x0000FF, 0, 0xFF0000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Call(c.name, {Real(c.a), Real(c.b), Real(c.c)}).val, c.expected) << c.name << " " << c.a;

    const struct {
        const char* name;
        double colour;
        double expected;
    } parts[] = {
        {"colour_get_red", 0x123456, 0x56},
        {"color_get_green", 0x123456, 0x34},
        {"colour_get_blue", 0x123456, 0x12},
        {"colour_get_hue", 65280, 85},
        {"color_get_hue", 255, 0},
        {"colour_get_saturation", 0x7F7F7F, 0},
        {"colour_get_saturation", 255, 255},
        {"colour_get_value", 16777215, 255},
        {"color_get_value", 0, 0},
    };
    for (const auto& p : parts)
        EXPECT_NEAR(Call(p.name, {Real(p.colour)}).val, p.expected, 1e-4) << p.name << " " << p.colour;
}

TEST_F(DrawBuiltinsTest, DrawPathOfAMissingPath)
{
    try {
        Call("draw_path", {Real(9999), Real(0), Real(0), Real(0)});
        ADD_FAILURE();
    } catch (const ZubErrorException& error) {
        EXPECT_STREQ(error.what(), "Trying to drawn non-existing path.");
    }
}

}  // namespace
