// The graphics built-ins in their registration order. Families not written
// yet are entered in their place as they arrive.
#include <iterator>

#include "Files/Font/Font_Draw.h"
#include "Files/Function/Function_Draw.h"
#include "Files/Function/Function_Misc.h"
#include "Files/Function/Function_Sprite.h"
#include "Files/Function/Function_Sprite_Mask.h"
#include "Files/Function/Function_Text.h"
#include "Files/Runner/Runner_Register.h"

namespace {

const BuiltinRow kGraphicRows[] = {
    // Colours, clearing and primitive drawing.
    {"draw_set_color", F_DrawSetColour, 1, false},
    {"draw_set_colour", F_DrawSetColour, 1, false},
    {"draw_set_alpha", F_DrawSetAlpha, 1, false},
    {"draw_get_color", F_DrawGetColour, 0, false},
    {"draw_get_colour", F_DrawGetColour, 0, false},
    {"draw_get_alpha", F_DrawGetAlpha, 0, false},
    {"draw_clear", F_DrawClear, 1, false},
    {"draw_clear_alpha", F_DrawClearAlpha, 2, false},
    {"draw_clear_depth", F_DrawClearDepth, 1, false},
    {"draw_clear_stencil", F_DrawClearStencil, 1, false},
    {"draw_clear_ext", F_DrawClearExt, -1, false},
    {"draw_point", F_DrawPoint, 2, false},
    {"draw_line", F_DrawLine, 4, false},
    {"draw_line_width", F_DrawLineWidth, 5, false},
    {"draw_rectangle", F_DrawRectangle, 5, false},
    {"draw_roundrect", F_DrawRoundrect, 5, false},
    {"draw_roundrect_ext", F_DrawRoundrectExt, 7, false},
    {"draw_triangle", F_DrawTriangle, 7, false},
    {"draw_circle", F_DrawCircle, 4, false},
    {"draw_ellipse", F_DrawEllipse, 5, false},
    {"draw_arrow", F_DrawArrow, 5, false},
    {"draw_button", F_DrawButton, 5, false},
    {"draw_healthbar", F_DrawHealthbar, 11, false},
    {"draw_point_color", F_DrawPointColour, 3, false},
    {"draw_point_colour", F_DrawPointColour, 3, false},
    {"draw_line_color", F_DrawLineColour, 6, false},
    {"draw_line_colour", F_DrawLineColour, 6, false},
    {"draw_line_width_color", F_DrawLineWidthColour, 7, false},
    {"draw_line_width_colour", F_DrawLineWidthColour, 7, false},
    {"draw_rectangle_color", F_DrawRectangleColour, 9, false},
    {"draw_rectangle_colour", F_DrawRectangleColour, 9, false},
    {"draw_roundrect_color", F_DrawRoundrectColour, 7, false},
    {"draw_roundrect_colour", F_DrawRoundrectColour, 7, false},
    {"draw_roundrect_color_ext", F_DrawRoundrectColourExt, 9, false},
    {"draw_roundrect_colour_ext", F_DrawRoundrectColourExt, 9, false},
    {"draw_triangle_color", F_DrawTriangleColour, 10, false},
    {"draw_triangle_colour", F_DrawTriangleColour, 10, false},
    {"draw_circle_color", F_DrawCircleColour, 6, false},
    {"draw_circle_colour", F_DrawCircleColour, 6, false},
    {"draw_ellipse_color", F_DrawEllipseColour, 7, false},
    {"draw_ellipse_colour", F_DrawEllipseColour, 7, false},
    {"draw_get_circle_precision", F_DrawGetCirclePrecision, 0, false},
    {"draw_set_circle_precision", F_DrawSetCirclePrecision, 1, false},
    {"draw_primitive_begin", F_DrawPrimitiveBegin, 1, false},
    {"draw_primitive_begin_texture", F_DrawPrimitiveBeginTexture, 2, false},
    {"draw_primitive_end", F_DrawPrimitiveEnd, 0, false},
    {"draw_vertex", F_DrawVertex, 2, false},
    {"draw_vertex_color", F_DrawVertexColour, 4, false},
    {"draw_vertex_colour", F_DrawVertexColour, 4, false},
    {"draw_vertex_texture", F_DrawVertexTexture, 4, false},
    {"draw_vertex_texture_color", F_DrawVertexTextureColour, 6, false},
    {"draw_vertex_texture_colour", F_DrawVertexTextureColour, 6, false},
    // Glyph caching.
    {"font_cache_glyph", F_FontCacheGlyph, 2, false},
    {"sprite_get_convex_hull", F_SpriteGetConvexHull, -1, false},
    // Font textures, SDF and effects, texture size, preload and priority.
    {"font_get_texture", F_FontGetTexture, 1, false},
    {"font_enable_sdf", F_FontEnableSdf, 2, false},
    {"font_get_sdf_enabled", F_FontGetSdfEnabled, 1, false},
    {"font_sdf_spread", F_FontSdfSpread, 2, false},
    {"font_get_sdf_spread", F_FontGetSdfSpread, 1, false},
    {"font_enable_effects", F_FontEnableEffects, 2, false},
    {"texture_get_width", F_TextureGetWidth, 1, false},
    {"texture_get_height", F_TextureGetHeight, 1, false},
    {"texture_preload", F_TexturePreload, 1, false},
    {"texture_set_priority", F_TextureSetPriority, 2, false},
    // Text state, measuring and drawing.
    {"draw_get_font", F_DrawGetFont, 0, false},
    {"draw_set_font", F_DrawSetFont, 1, false},
    {"draw_get_halign", F_DrawGetHAlign, 0, false},
    {"draw_set_halign", F_DrawSetHAlign, 1, false},
    {"draw_get_valign", F_DrawGetVAlign, 0, false},
    {"draw_set_valign", F_DrawSetVAlign, 1, false},
    {"string_width", F_StringWidth, 1, false},
    {"string_height", F_StringHeight, 1, false},
    {"string_width_ext", F_StringWidthExt, 3, false},
    {"string_height_ext", F_StringHeightExt, 3, false},
    {"draw_text", F_DrawText, 3, false},
    {"draw_text_ext", F_DrawTextExt, 5, false},
    {"draw_text_transformed", F_DrawTextTransformed, 6, false},
    {"draw_text_ext_transformed", F_DrawTextExtTransformed, 8, false},
    {"draw_text_color", F_DrawTextColour, 8, false},
    {"draw_text_colour", F_DrawTextColour, 8, false},
    {"draw_text_transformed_color", F_DrawTextTransformedColour, 11, false},
    {"draw_text_transformed_colour", F_DrawTextTransformedColour, 11, false},
    {"draw_text_ext_color", F_DrawTextExtColour, 10, false},
    {"draw_text_ext_colour", F_DrawTextExtColour, 10, false},
    {"draw_text_ext_transformed_color", F_DrawTextExtTransformedColour, 13, false},
    {"draw_text_ext_transformed_colour", F_DrawTextExtTransformedColour, 13, false},
    // Sprite drawing.
    {"draw_self", F_DrawSelf, 0, false},
    {"draw_sprite", F_DrawSprite, 4, false},
    {"draw_sprite_ext", F_DrawSpriteExt, 9, false},
    {"draw_sprite_pos", F_DrawSpritePos, 11, false},
    {"draw_sprite_stretched", F_DrawSpriteStretched, 6, false},
    {"draw_sprite_stretched_ext", F_DrawSpriteStretchedExt, 8, false},
    {"draw_sprite_part", F_DrawSpritePart, 8, false},
    {"draw_sprite_part_ext", F_DrawSpritePartExt, 12, false},
    {"draw_sprite_general", F_DrawSpriteGeneral, 16, false},
    {"draw_sprite_tiled", F_DrawSpriteTiled, 4, false},
    {"draw_sprite_tiled_ext", F_DrawSpriteTiledExt, 8, false},
};

}  // namespace

void InitGraphicFunctions()
{
    RegisterBuiltins(kGraphicRows, std::size(kGraphicRows));
    // Text drawing finds fonts through the font table from here on.
    Font_Draw_Install();
}
