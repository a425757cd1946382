// The graphics built-ins in their registration order. Families not written
// yet are entered in their place as they arrive.
#include <iterator>

#include "Files/Function/Function_Draw.h"
#include "Files/Function/Function_Misc.h"
#include "Files/Function/Function_Text.h"
#include "Files/Runner/Runner_Register.h"

namespace {

// Colours, clearing and primitive drawing.
const BuiltinRow kPrimitiveRows[] = {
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
};

}  // namespace

void InitGraphicFunctions()
{
    RegisterBuiltins(kPrimitiveRows, std::size(kPrimitiveRows));
    // Text state, measuring and drawing, from the text family's own rows.
    InitTextFunctions();
}
