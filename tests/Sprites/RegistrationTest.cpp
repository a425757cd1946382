#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Runner/Runner_Register.h"

namespace {

struct Listed {
    const char* name;
    int argc;
};

// Every name of the graphics registrar, in registration order, with its
// argument count. Names whose handlers are not written yet are skipped by
// the registrar but keep their place here.
const std::vector<Listed> kGraphicList = {
    {"display_get_width", 0}, {"display_get_height", 0}, {"display_get_frequency", 0}, {"display_get_orientation", 0},
    {"display_reset", 2}, {"display_mouse_get_x", 0}, {"display_mouse_get_y", 0}, {"display_mouse_set", 2},
    {"draw_enable_drawevent", 1}, {"display_set_windows_alternate_sync", 1}, {"display_set_ui_visibility", 1},
    {"display_set_timing_method", 1}, {"display_get_timing_method", 0}, {"display_set_sleep_margin", 1},
    {"display_get_sleep_margin", 0}, {"window_set_visible", 1}, {"window_get_visible", 0},
    {"window_set_fullscreen", 1}, {"window_get_fullscreen", 0}, {"window_set_showicons", 1},
    {"window_get_showicons", 0}, {"window_set_stayontop", 1}, {"window_get_stayontop", 0}, {"window_set_sizeable", 1},
    {"window_get_sizeable", 0}, {"window_set_showborder", 1}, {"window_get_showborder", 0}, {"window_set_caption", 1},
    {"window_get_caption", 0}, {"window_set_cursor", 1}, {"window_get_cursor", 0}, {"window_set_color", 1},
    {"window_set_colour", 1}, {"window_get_color", 0}, {"window_get_colour", 0},
    {"window_enable_borderless_fullscreen", 1}, {"window_get_borderless_fullscreen", 0}, {"window_set_min_width", 1},
    {"window_set_max_width", 1}, {"window_set_min_height", 1}, {"window_set_max_height", 1},
    {"window_set_position", 2}, {"window_set_size", 2}, {"window_set_rectangle", 4}, {"window_center", 0},
    {"window_default", 0}, {"window_get_x", 0}, {"window_get_y", 0}, {"window_get_width", 0},
    {"window_get_height", 0}, {"window_get_visible_rects", 4}, {"window_minimise", 0}, {"window_minimize", 0},
    {"window_restore", 0}, {"window_mouse_get_x", 0}, {"window_mouse_get_y", 0}, {"window_mouse_set", 2},
    {"window_mouse_set_locked", 1}, {"window_mouse_get_locked", 0}, {"window_mouse_get_delta_x", 0},
    {"window_mouse_get_delta_y", 0}, {"window_view_mouse_get_x", 1}, {"window_view_mouse_get_y", 1},
    {"window_view_mouse_set", 3}, {"window_views_mouse_get_x", 0}, {"window_views_mouse_get_y", 0},
    {"window_views_mouse_set", 2}, {"screen_save", 1}, {"screen_save_part", 5}, {"draw_getpixel", 2},
    {"draw_getpixel_ext", 2}, {"draw_set_color", 1}, {"draw_set_colour", 1}, {"draw_set_alpha", 1},
    {"draw_get_color", 0}, {"draw_get_colour", 0}, {"draw_get_alpha", 0}, {"make_color_rgb", 3},
    {"make_colour_rgb", 3}, {"make_color_hsv", 3}, {"make_colour_hsv", 3}, {"color_get_red", 1},
    {"colour_get_red", 1}, {"color_get_green", 1}, {"colour_get_green", 1}, {"color_get_blue", 1},
    {"colour_get_blue", 1}, {"color_get_hue", 1}, {"colour_get_hue", 1}, {"color_get_saturation", 1},
    {"colour_get_saturation", 1}, {"color_get_value", 1}, {"colour_get_value", 1}, {"merge_color", 3},
    {"merge_colour", 3}, {"draw_clear", 1}, {"draw_clear_alpha", 2}, {"draw_clear_depth", 1},
    {"draw_clear_stencil", 1}, {"draw_clear_ext", -1}, {"draw_point", 2}, {"draw_line", 4}, {"draw_line_width", 5},
    {"draw_rectangle", 5}, {"draw_roundrect", 5}, {"draw_roundrect_ext", 7}, {"draw_triangle", 7}, {"draw_circle", 4},
    {"draw_ellipse", 5}, {"draw_arrow", 5}, {"draw_button", 5}, {"draw_healthbar", 11}, {"draw_path", 4},
    {"draw_point_color", 3}, {"draw_point_colour", 3}, {"draw_line_color", 6}, {"draw_line_colour", 6},
    {"draw_line_width_color", 7}, {"draw_line_width_colour", 7}, {"draw_rectangle_color", 9},
    {"draw_rectangle_colour", 9}, {"draw_roundrect_color", 7}, {"draw_roundrect_colour", 7},
    {"draw_roundrect_color_ext", 9}, {"draw_roundrect_colour_ext", 9}, {"draw_triangle_color", 10},
    {"draw_triangle_colour", 10}, {"draw_circle_color", 6}, {"draw_circle_colour", 6}, {"draw_ellipse_color", 7},
    {"draw_ellipse_colour", 7}, {"draw_get_circle_precision", 0}, {"draw_set_circle_precision", 1},
    {"draw_primitive_begin", 1}, {"draw_primitive_begin_texture", 2}, {"draw_primitive_end", 0}, {"draw_vertex", 2},
    {"draw_vertex_color", 4}, {"draw_vertex_colour", 4}, {"draw_vertex_texture", 4}, {"draw_vertex_texture_color", 6},
    {"draw_vertex_texture_colour", 6}, {"sprite_get_uvs", 2}, {"font_get_uvs", 2}, {"font_get_info", 1},
    {"font_cache_glyph", 2}, {"sprite_get_texture", 2}, {"sprite_get_info", 1}, {"sprite_get_convex_hull", -1},
    {"font_get_texture", 1}, {"font_enable_sdf", 2}, {"font_get_sdf_enabled", 1}, {"font_sdf_spread", 2},
    {"font_get_sdf_spread", 1}, {"font_enable_effects", 2}, {"texture_get_width", 1}, {"texture_get_height", 1},
    {"texture_preload", 1}, {"texture_set_priority", 2}, {"texture_global_scale", 1}, {"texture_get_uvs", 1},
    {"texturegroup_add", 3}, {"texturegroup_delete", 1}, {"draw_get_font", 0}, {"draw_set_font", 1},
    {"draw_get_halign", 0}, {"draw_set_halign", 1}, {"draw_get_valign", 0}, {"draw_set_valign", 1},
    {"string_width", 1}, {"string_height", 1}, {"string_width_ext", 3}, {"string_height_ext", 3}, {"draw_text", 3},
    {"draw_text_ext", 5}, {"draw_text_transformed", 6}, {"draw_text_ext_transformed", 8}, {"draw_text_color", 8},
    {"draw_text_colour", 8}, {"draw_text_transformed_color", 11}, {"draw_text_transformed_colour", 11},
    {"draw_text_ext_color", 10}, {"draw_text_ext_colour", 10}, {"draw_text_ext_transformed_color", 13},
    {"draw_text_ext_transformed_colour", 13}, {"draw_self", 0}, {"draw_sprite", 4}, {"draw_sprite_ext", 9},
    {"draw_sprite_pos", 11}, {"draw_sprite_stretched", 6}, {"draw_sprite_stretched_ext", 8}, {"draw_sprite_part", 8},
    {"draw_sprite_part_ext", 12}, {"draw_sprite_general", 16}, {"draw_sprite_tiled", 4}, {"draw_sprite_tiled_ext", 8},
    {"shader_enable_corner_id", 1}, {"surface_create", -1}, {"surface_create_ext", 3},
    {"surface_format_is_supported", 1}, {"surface_get_format", 1}, {"surface_resize", 3}, {"surface_free", 1},
    {"surface_exists", 1}, {"surface_get_width", 1}, {"surface_get_height", 1}, {"surface_get_texture", 1},
    {"surface_get_texture_depth", 1}, {"surface_get_target", 0}, {"surface_get_target_depth", 0},
    {"surface_set_target", -1}, {"surface_get_target_ext", 1}, {"surface_set_target_ext", 2},
    {"surface_reset_target", 0}, {"surface_depth_disable", 1}, {"surface_get_depth_disable", 0},
    {"surface_has_depth", 1}, {"draw_surface", 3}, {"draw_surface_ext", 8}, {"draw_surface_stretched", 5},
    {"draw_surface_stretched_ext", 7}, {"draw_surface_part", 7}, {"draw_surface_part_ext", 11},
    {"draw_surface_general", 15}, {"draw_surface_tiled", 3}, {"draw_surface_tiled_ext", 7}, {"surface_save", 2},
    {"surface_save_part", 6}, {"surface_getpixel", 3}, {"surface_getpixel_ext", 3}, {"surface_copy", 4},
    {"surface_copy_part", 8}, {"skeleton_animation_set", 1}, {"skeleton_animation_get", 0},
    {"skeleton_animation_mix", 3}, {"skeleton_animation_set_ext", 2}, {"skeleton_animation_get_ext", 1},
    {"skeleton_animation_get_duration", 1}, {"skeleton_animation_get_frames", 1}, {"skeleton_animation_clear", 1},
    {"skeleton_skin_set", 2}, {"skeleton_skin_get", 2}, {"skeleton_skin_create", 2}, {"skeleton_attachment_set", 2},
    {"skeleton_attachment_get", 2}, {"skeleton_attachment_create", 8}, {"skeleton_attachment_create_colour", 10},
    {"skeleton_attachment_create_color", 10}, {"skeleton_attachment_replace", 8},
    {"skeleton_attachment_replace_colour", 10}, {"skeleton_attachment_replace_color", 10},
    {"skeleton_attachment_destroy", 1}, {"skeleton_attachment_exists", 1}, {"skeleton_collision_draw_set", 1},
    {"skeleton_bone_data_get", 2}, {"skeleton_bone_data_set", 2}, {"skeleton_bone_state_get", 2},
    {"skeleton_bone_state_set", 2}, {"draw_skeleton", 11}, {"draw_skeleton_time", 11}, {"draw_skeleton_instance", 4},
    {"draw_skeleton_collision", 9}, {"draw_enable_skeleton_blendmodes", 1},
    {"draw_get_enable_skeleton_blendmodes", 0}, {"draw_enable_skeleton_blend_override", 1},
    {"draw_get_enable_skeleton_blend_override", 0}, {"skeleton_animation_list", 2}, {"skeleton_skin_list", 2},
    {"skeleton_bone_list", 2}, {"skeleton_slot_list", 2}, {"skeleton_slot_data", 2},
    {"skeleton_slot_data_instance", 1}, {"skeleton_slot_colour_set", 3}, {"skeleton_slot_color_set", 3},
    {"skeleton_slot_colour_get", 1}, {"skeleton_slot_color_get", 1}, {"skeleton_slot_alpha_get", 1},
    {"skeleton_animation_get_frame", 1}, {"skeleton_animation_set_frame", 2}, {"skeleton_animation_is_looping", 1},
    {"skeleton_animation_is_finished", 1}, {"skeleton_animation_get_position", 1},
    {"skeleton_animation_set_position", 2}, {"skeleton_animation_get_event_frames", 2}, {"skeleton_get_minmax", 0},
    {"skeleton_get_num_bounds", 0}, {"skeleton_get_bounds", 1}, {"skeleton_find_slot", 3}, {"draw_enable_swf_aa", 1},
    {"draw_set_swf_aa_level", 1}, {"draw_get_swf_aa_level", 0}, {"draw_enable_svg_aa", 1},
    {"draw_set_svg_aa_level", 1}, {"draw_get_svg_aa_level", 0}, {"vector_sprite_cache_limit", 1},
    {"vector_sprite_cache_prune_fraction", 1}, {"vector_sprite_cache_prune_age", 1},
    {"vector_sprite_cache_get_limit", 0}, {"vector_sprite_cache_get_prune_fraction", 0},
    {"vector_sprite_cache_get_prune_age", 0}, {"vector_sprite_cache_get_used", 0},
    {"vector_sprite_cache_get_max_used", 0}, {"vector_sprite_cache_get_oldest_entry_age", 0}, {"ref_create", -1},
    {"dbg_view", -1}, {"dbg_section", -1}, {"dbg_slider", -1}, {"dbg_drop_down", -1}, {"dbg_watch", -1},
    {"dbg_same_line", 0}, {"dbg_button", -1}, {"dbg_text_input", -1}, {"dbg_checkbox", -1}, {"dbg_colour", -1},
    {"dbg_color", -1}, {"dbg_text", 1}, {"dbg_text_separator", -1}, {"dbg_sprite", -1}, {"dbg_view_delete", 1},
    {"dbg_view_exists", 1}, {"dbg_section_delete", 1}, {"dbg_section_exists", 1}, {"dbg_slider_int", -1},
    {"dbg_add_font_glyphs", -1}, {"dbg_sprite_button", -1}, {"dbg_set_view", 1}, {"dbg_set_section", 1},
    {"dbg_control_delete", 1}, {"dbg_control_exists", 1}, {"dbg_get_gamepad_input", 0},
    {"is_mouse_over_debug_overlay", -1}, {"is_keyboard_used_debug_overlay", -1},
};

const std::vector<Listed> kResourceList = {
    {"sprite_exists", 1}, {"sprite_get_name", 1}, {"sprite_get_number", 1}, {"sprite_get_width", 1},
    {"sprite_get_height", 1}, {"sprite_get_xoffset", 1}, {"sprite_get_yoffset", 1}, {"sprite_get_bbox_mode", 1},
    {"sprite_get_bbox_left", 1}, {"sprite_get_bbox_right", 1}, {"sprite_get_bbox_top", 1},
    {"sprite_get_bbox_bottom", 1}, {"sprite_collision_mask", 9}, {"sprite_set_cache_size", 2},
    {"sprite_set_cache_size_ext", 3}, {"font_set_cache_size", 2}, {"sprite_get_tpe", 2}, {"sprite_set_offset", 3},
    {"sprite_set_bbox_mode", 2}, {"sprite_set_bbox", 5}, {"sprite_set_alpha_from_sprite", 2}, {"sprite_add", 6},
    {"sprite_add_ext", 5}, {"sprite_create_from_surface", 9}, {"sprite_add_from_surface", 8}, {"sprite_replace", 7},
    {"sprite_save_strip", 2}, {"sprite_delete", 1}, {"sprite_duplicate", 1}, {"sprite_assign", 2},
    {"sprite_merge", 2}, {"sprite_save", 3}, {"sprite_prefetch", 1}, {"sprite_prefetch_multi", 1},
    {"sprite_flush", 1}, {"sprite_flush_multi", 1}, {"sprite_set_speed", 3}, {"sprite_get_speed_type", 1},
    {"sprite_get_speed", 1}, {"sprite_get_nineslice", 1}, {"sprite_set_nineslice", 2}, {"sprite_nineslice_create", 0},
    {"texture_is_ready", 1}, {"texture_prefetch", 1}, {"texture_flush", 1}, {"texturegroup_get_textures", 1},
    {"texturegroup_get_sprites", 1}, {"texturegroup_get_fonts", 1}, {"texturegroup_get_tilesets", 1},
    {"texturegroup_get_names", 0}, {"texturegroup_load", -1}, {"texturegroup_unload", 1},
    {"texturegroup_get_status", 1}, {"texturegroup_set_mode", -1}, {"texturegroup_exists", 1},
    {"texture_debug_messages", 1}, {"font_exists", 1}, {"font_get_name", 1}, {"font_get_fontname", 1},
    {"font_get_size", 1}, {"font_get_bold", 1}, {"font_get_italic", 1}, {"font_get_first", 1}, {"font_get_last", 1},
    {"font_add_enable_aa", 1}, {"font_add_get_enable_aa", 0}, {"font_add", 6}, {"font_add_sprite", 4},
    {"font_add_sprite_ext", 4}, {"font_replace_sprite", 5}, {"font_replace_sprite_ext", 5}, {"font_delete", 1},
    {"script_exists", 1}, {"script_get_name", 1}, {"script_execute", -1}, {"script_execute_ext", -1},
    {"path_exists", 1}, {"path_get_name", 1}, {"path_get_length", 1}, {"path_get_kind", 1}, {"path_get_closed", 1},
    {"path_get_precision", 1}, {"path_get_number", 1}, {"path_get_point_x", 2}, {"path_get_point_y", 2},
    {"path_get_point_speed", 2}, {"path_get_x", 2}, {"path_get_y", 2}, {"path_get_speed", 2}, {"path_set_kind", 2},
    {"path_set_closed", 2}, {"path_set_precision", 2}, {"path_add", 0}, {"path_duplicate", 1}, {"path_assign", 2},
    {"path_append", 2}, {"path_delete", 1}, {"path_add_point", 4}, {"path_insert_point", 5}, {"path_change_point", 5},
    {"path_delete_point", 2}, {"path_clear_points", 1}, {"path_reverse", 1}, {"path_mirror", 1}, {"path_flip", 1},
    {"path_rotate", 2}, {"path_rescale", 3}, {"path_shift", 3}, {"timeline_exists", 1}, {"timeline_get_name", 1},
    {"timeline_add", 0}, {"timeline_delete", 1}, {"timeline_moment_clear", 2}, {"timeline_clear", 1},
    {"timeline_moment_add_script", 3}, {"timeline_size", 1}, {"timeline_max_moment", 1}, {"object_exists", 1},
    {"object_get_name", 1}, {"object_get_sprite", 1}, {"object_get_solid", 1}, {"object_get_visible", 1},
    {"object_get_persistent", 1}, {"object_get_mask", 1}, {"object_get_parent", 1}, {"object_get_physics", 1},
    {"object_is_ancestor", 2}, {"object_set_sprite", 2}, {"object_set_solid", 2}, {"object_set_visible", 2},
    {"object_set_persistent", 2}, {"object_set_mask", 2}, {"room_exists", 1}, {"room_get_name", 1},
    {"room_get_info", 1}, {"room_set_width", 2}, {"room_set_height", 2}, {"room_set_persistent", 2},
    {"room_set_background_color", 3}, {"room_set_background_colour", 3}, {"room_set_viewport", 7},
    {"room_get_viewport", 2}, {"room_set_view_enabled", 2}, {"room_add", 0}, {"room_duplicate", 1},
    {"room_assign", 2}, {"room_instance_add", 4}, {"room_instance_clear", 1}, {"room_get_camera", 2},
    {"room_set_camera", 3}, {"asset_get_index", 1}, {"asset_get_type", 1}, {"asset_get_ids", 1}, {"animcurve_get", 1},
    {"animcurve_get_channel", 2}, {"animcurve_get_channel_index", 2}, {"animcurve_channel_evaluate", 2},
    {"sequence_create", 0}, {"sequence_destroy", 1}, {"sequence_get", 1}, {"sequence_exists", 1},
    {"animcurve_create", 0}, {"animcurve_destroy", 1}, {"animcurve_exists", 1}, {"animcurve_channel_new", 0},
    {"animcurve_point_new", 0}, {"sequence_keyframe_new", 1}, {"sequence_keyframedata_new", 1},
    {"sequence_track_new", 1}, {"sequence_get_objects", 1}, {"sequence_instance_override_object", 3},
    {"fx_create", 1}, {"fx_get_name", 1}, {"fx_get_parameter_names", 1}, {"fx_get_parameter", 2},
    {"fx_get_parameters", 1}, {"fx_get_single_layer", 1}, {"fx_set_parameter", -1}, {"fx_set_parameters", 2},
    {"fx_set_single_layer", 2}, {"layer_set_fx", 2}, {"layer_get_fx", 1}, {"layer_clear_fx", 1},
    {"layer_enable_fx", 2}, {"layer_fx_is_enabled", 1}, {"tag_get_asset_ids", 2}, {"tag_get_assets", 1},
    {"asset_get_tags", 1}, {"asset_add_tags", 2}, {"asset_remove_tags", 2}, {"asset_has_tags", 2},
    {"asset_has_any_tag", 2}, {"asset_clear_tags", 1},
};

// The position of name in the list, or -1.
int PositionIn(const std::vector<Listed>& list, const std::string& name)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (name == list[i].name) return static_cast<int>(i);
    return -1;
}

// The names from first to last of the list, both included.
std::vector<Listed> Span(const std::vector<Listed>& list, const char* first, const char* last)
{
    const int from = PositionIn(list, first);
    const int to = PositionIn(list, last);
    EXPECT_GE(from, 0) << first;
    EXPECT_GE(to, from) << last;
    if (from < 0 || to < from) return {};
    return {list.begin() + from, list.begin() + to + 1};
}

struct Registrar {
    const char* area;
    void (*init)();
    const std::vector<Listed>* list;
};

const Registrar kRegistrars[] = {
    {"graphics", InitGraphicFunctions, &kGraphicList},
    {"resource", InitResourceFunctions, &kResourceList},
};

class RegistrationTest : public testing::Test {
protected:
    void SetUp() override { FINALIZE_Code_Function(); }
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

TEST_F(RegistrationTest, EveryEntryIsTheNextListedNameWithItsCount)
{
    for (const Registrar& registrar : kRegistrars) {
        SCOPED_TRACE(registrar.area);
        FINALIZE_Code_Function();
        registrar.init();
        ASSERT_GT(the_numb, 0);
        int previous = -1;
        for (int index = 0; index < the_numb; ++index) {
            const char* name = the_functions[index].name;
            const int position = PositionIn(*registrar.list, name);
            ASSERT_GT(position, previous) << name << " is not listed, or is out of order";
            EXPECT_EQ(Function_GetArguments(index), (*registrar.list)[size_t(position)].argc) << name;
            previous = position;
        }
    }
}

TEST_F(RegistrationTest, FamiliesWithHandlersAreRegisteredWhole)
{
    InitGraphicFunctions();
    InitResourceFunctions();
    const std::vector<Listed> families[] = {
        Span(kGraphicList, "display_get_width", "merge_colour"),
        Span(kGraphicList, "draw_clear", "draw_vertex_texture_colour"),
        Span(kGraphicList, "font_cache_glyph", "font_cache_glyph"),
        Span(kGraphicList, "font_get_texture", "texture_set_priority"),
        Span(kGraphicList, "draw_get_font", "draw_text_ext_transformed_colour"),
        Span(kGraphicList, "draw_self", "draw_sprite_tiled_ext"),
        Span(kGraphicList, "shader_enable_corner_id", "surface_copy_part"),
        Span(kResourceList, "texture_is_ready", "texture_debug_messages"),
        Span(kResourceList, "script_execute", "script_execute"),
        Span(kResourceList, "room_set_background_color", "room_set_background_colour"),
    };
    for (const auto& family : families)
        for (const Listed& listed : family) EXPECT_GE(IndexOf(listed.name), 0);
}

TEST_F(RegistrationTest, AliasesAreSeparateEntriesOfOneFunction)
{
    InitGraphicFunctions();
    const struct {
        const char* first;
        const char* second;
    } cases[] = {
        {"draw_set_color", "draw_set_colour"},
        {"draw_text_color", "draw_text_colour"},
        {"draw_text_ext_transformed_color", "draw_text_ext_transformed_colour"},
        {"window_minimise", "window_minimize"},
        {"merge_color", "merge_colour"},
    };
    for (const auto& c : cases) {
        const int first = IndexOf(c.first);
        const int second = IndexOf(c.second);
        EXPECT_EQ(second, first + 1) << c.first;
        EXPECT_EQ(the_functions[first].function, the_functions[second].function) << c.first;
    }
}

TEST_F(RegistrationTest, RoomBackgroundColourAnswersZero)
{
    InitResourceFunctions();
    for (const char* name : {"room_set_background_color", "room_set_background_colour"}) {
        RValue args[3] = {};
        for (RValue& arg : args) {
            arg.kind = VALUE_REAL;
            arg.val = 5.0;
        }
        RValue result{};
        result.kind = VALUE_UNDEFINED;
        the_functions[IndexOf(name)].function(result, nullptr, nullptr, 3, args);
        EXPECT_EQ(result.kind, VALUE_REAL) << name;
        EXPECT_EQ(result.val, 0.0) << name;
    }
}

TEST_F(RegistrationTest, RegisteringAgainIsAFatalError)
{
    for (const Registrar& registrar : kRegistrars) {
        FINALIZE_Code_Function();
        registrar.init();
        try {
            registrar.init();
            ADD_FAILURE() << "no error for the second " << registrar.area << " registration";
        } catch (const ZubErrorException& e) {
            EXPECT_EQ(std::string(e.what()),
                      std::string("Function_Add being called twice for the same function name ") +
                          the_functions[0].name);
        }
        Code_Error_Occured = 0;
    }
}

}  // namespace
