#include <gtest/gtest.h>

#include <vector>

#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Runner/Runner_Register.h"

namespace {

// Graphics names that precede the text built-ins, in registration order.
const std::vector<const char*> kGraphicNames = {
    "draw_set_color", "draw_set_colour", "draw_set_alpha", "draw_get_color", "draw_get_colour",
    "draw_get_alpha", "draw_clear", "draw_clear_alpha", "draw_clear_depth", "draw_clear_stencil",
    "draw_clear_ext", "draw_point", "draw_line", "draw_line_width", "draw_rectangle", "draw_roundrect",
    "draw_roundrect_ext", "draw_triangle", "draw_circle", "draw_ellipse", "draw_arrow", "draw_button",
    "draw_healthbar", "draw_point_color", "draw_point_colour", "draw_line_color", "draw_line_colour",
    "draw_line_width_color", "draw_line_width_colour", "draw_rectangle_color", "draw_rectangle_colour",
    "draw_roundrect_color", "draw_roundrect_colour", "draw_roundrect_color_ext", "draw_roundrect_colour_ext",
    "draw_triangle_color", "draw_triangle_colour", "draw_circle_color", "draw_circle_colour",
    "draw_ellipse_color", "draw_ellipse_colour", "draw_get_circle_precision", "draw_set_circle_precision",
    "draw_primitive_begin", "draw_primitive_begin_texture", "draw_primitive_end", "draw_vertex",
    "draw_vertex_color", "draw_vertex_colour", "draw_vertex_texture", "draw_vertex_texture_color",
    "draw_vertex_texture_colour",
};

const std::vector<const char*> kResourceNames = {
    "texture_is_ready", "texture_prefetch", "texture_flush", "texturegroup_get_textures",
    "texturegroup_get_sprites", "texturegroup_get_fonts", "texturegroup_get_tilesets", "texturegroup_get_names",
    "texturegroup_load", "texturegroup_unload", "texturegroup_get_status", "texturegroup_set_mode",
    "texturegroup_exists", "texture_debug_messages", "script_execute", "room_set_background_color",
    "room_set_background_colour",
};

class RegistrationTest : public testing::Test {
protected:
    void SetUp() override
    {
        FINALIZE_Code_Function();
        InitGraphicFunctions();
        InitResourceFunctions();
    }
    void TearDown() override
    {
        FINALIZE_Code_Function();
        Code_Error_Occured = 0;
    }

    static int IndexOf(const char* name)
    {
        int index = -1;
        EXPECT_TRUE(Code_Function_Find(name, &index)) << name;
        return index;
    }
};

TEST_F(RegistrationTest, NamesFollowTheListOrder)
{
    int previous = -1;
    for (const auto* list : {&kGraphicNames, &kResourceNames})
        for (const char* name : *list) {
            const int index = IndexOf(name);
            EXPECT_GT(index, previous) << name;
            previous = index;
        }
    EXPECT_LT(IndexOf("draw_vertex_texture_colour"), IndexOf("draw_text"));
    EXPECT_LT(IndexOf("draw_text"), IndexOf("texture_is_ready"));
}

TEST_F(RegistrationTest, AliasesAreSeparateEntriesOfOneFunction)
{
    const int color = IndexOf("draw_set_color");
    const int colour = IndexOf("draw_set_colour");
    EXPECT_EQ(colour, color + 1);
    EXPECT_EQ(the_functions[color].function, the_functions[colour].function);
    EXPECT_EQ(Function_GetArguments(color), 1);
    EXPECT_EQ(Function_GetArguments(colour), 1);
}

TEST_F(RegistrationTest, RoomBackgroundColourAnswersZero)
{
    for (const char* name : {"room_set_background_color", "room_set_background_colour"}) {
        const int index = IndexOf(name);
        EXPECT_EQ(Function_GetArguments(index), 3);
        RValue args[3] = {};
        for (RValue& arg : args) {
            arg.kind = VALUE_REAL;
            arg.val = 5.0;
        }
        RValue result{};
        result.kind = VALUE_UNDEFINED;
        the_functions[index].function(result, nullptr, nullptr, 3, args);
        EXPECT_EQ(result.kind, VALUE_REAL) << name;
        EXPECT_EQ(result.val, 0.0) << name;
    }
}

TEST_F(RegistrationTest, RegisteringAgainIsAFatalError)
{
    try {
        InitResourceFunctions();
        FAIL() << "no error for the second registration";
    } catch (const ZubErrorException& e) {
        EXPECT_STREQ(e.what(), "Function_Add being called twice for the same function name texture_is_ready");
    }
}

}  // namespace
