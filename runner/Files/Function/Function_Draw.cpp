#include "Files/Function/Function_Draw.h"

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Graphics/Graphics_Primitive.h"
#include "Files/Graphics/Graphics_Support.h"
#include "Files/Option/Option_Main.h"
#include "Files/Path/Path_Class.h"

namespace {

using Args = RValue*;

void SetReal(RValue& result, double value)
{
    result.kind = VALUE_REAL;
    result.val = value;
}

float F(const Args args, int i) { return ZubGetFloat(args, i); }
int C(const Args args, int i) { return ZubGetInt32(args, i); }
bool Outline(const Args args, int i) { return ZubGetBool(args, i); }
// Some shapes read their outline flag as "above zero".
bool OutlineAboveZero(const Args args, int i) { return ZubGetReal(args, i) > 0.0; }

bool IsUndefined(const RValue& value) { return (value.kind & MASK_KIND_RVALUE) == VALUE_UNDEFINED; }

}  // namespace

void F_DrawSetColour(RValue&, CInstance*, CInstance*, int, Args args) { ZubKez_draw_set_colour(C(args, 0)); }
void F_DrawGetColour(RValue& result, CInstance*, CInstance*, int, Args)
{
    SetReal(result, double(GR_Draw_Get_Color() & 0xFFFFFFu));
}
void F_DrawSetAlpha(RValue&, CInstance*, CInstance*, int, Args args) { ZubKez_draw_set_alpha(F(args, 0)); }
void F_DrawGetAlpha(RValue& result, CInstance*, CInstance*, int, Args) { SetReal(result, GR_Draw_Get_Alpha()); }

void F_DrawClear(RValue&, CInstance*, CInstance*, int, Args args)
{
    GR_Draw_Clear(GR_Color_To_D3DColor(uint32_t(C(args, 0)), 255));
}
void F_DrawClearAlpha(RValue&, CInstance*, CInstance*, int, Args args) { GR_Draw_Clear_Alpha(C(args, 0), F(args, 1)); }
void F_DrawClearDepth(RValue&, CInstance*, CInstance*, int argc, Args args)
{
    if (argc != 1) {
        ZubError("draw_clear_depth() - should be passed a single parameter");
        return;
    }
    GR_Draw_Clear_Depth(F(args, 0));
}
void F_DrawClearStencil(RValue&, CInstance*, CInstance*, int argc, Args args)
{
    if (argc != 1) {
        ZubError("draw_clear_stencil() - should be passed a single parameter");
        return;
    }
    GR_Draw_Clear_Stencil(C(args, 0));
}

bool Given(int argc, const Args args, int i) { return argc > i && !IsUndefined(args[i]); }

void F_DrawClearExt(RValue&, CInstance*, CInstance*, int argc, Args args)
{
    if (argc == 0) return;
    const bool colour = Given(argc, args, 0);
    const bool alpha = Given(argc, args, 1);
    if (colour && !alpha) {
        ZubError("draw_clear_ext() - argument alpha must be specified if argument col is not undefined");
        return;
    }
    if (alpha && !colour) {
        ZubError("draw_clear_ext() - argument col must be specified if argument alpha is not undefined");
        return;
    }
    const uint32_t packed = colour ? uint32_t(C(args, 0)) | uint32_t(ConvertAlpha(F(args, 1))) << 24 : 0;
    const bool depth = Given(argc, args, 2);
    const bool stencil = Given(argc, args, 3);
    GR_Draw_Clear_Ext(colour, packed, depth, depth ? F(args, 2) : 1.0f, stencil, stencil ? C(args, 3) : 0);
}

void F_DrawPoint(RValue&, CInstance*, CInstance*, int, Args a) { ZubKez_draw_point(F(a, 0), F(a, 1)); }
void F_DrawPointColour(RValue&, CInstance*, CInstance*, int, Args a) { ZubKez_draw_point_ext(F(a, 0), F(a, 1), C(a, 2)); }
void F_DrawLine(RValue&, CInstance*, CInstance*, int, Args a) { GR_Draw_Line(F(a, 0), F(a, 1), F(a, 2), F(a, 3)); }
void F_DrawLineColour(RValue&, CInstance*, CInstance*, int, Args a)
{
    GR_Draw_Line_Ext(F(a, 0), F(a, 1), F(a, 2), F(a, 3), C(a, 4), C(a, 5));
}
void F_DrawLineWidth(RValue&, CInstance*, CInstance*, int, Args a)
{
    GR_Draw_Line_Width(F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4));
}
void F_DrawLineWidthColour(RValue&, CInstance*, CInstance*, int, Args a)
{
    GR_Draw_Line_Width_Ext(F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), C(a, 5), C(a, 6));
}
void F_DrawRectangle(RValue&, CInstance*, CInstance*, int, Args a)
{
    ZubKez_draw_rectangle(F(a, 0), F(a, 1), F(a, 2), F(a, 3), Outline(a, 4));
}
void F_DrawRectangleColour(RValue&, CInstance*, CInstance*, int, Args a)
{
    GR_Draw_Rectangle_Ext(F(a, 0), F(a, 1), F(a, 2), F(a, 3), C(a, 4), C(a, 5), C(a, 6), C(a, 7), Outline(a, 8));
}
void F_DrawRoundrect(RValue&, CInstance*, CInstance*, int, Args a)
{
    GR_Draw_RoundRect(F(a, 0), F(a, 1), F(a, 2), F(a, 3), 10.0f, 10.0f, Outline(a, 4));
}
void F_DrawRoundrectExt(RValue&, CInstance*, CInstance*, int, Args a)
{
    GR_Draw_RoundRect(F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), OutlineAboveZero(a, 6));
}
void F_DrawRoundrectColour(RValue&, CInstance*, CInstance*, int, Args a)
{
    GR_Draw_RoundRect_Ext(F(a, 0), F(a, 1), F(a, 2), F(a, 3), 10.0f, 10.0f, C(a, 4), C(a, 5), Outline(a, 6));
}
void F_DrawRoundrectColourExt(RValue&, CInstance*, CInstance*, int, Args a)
{
    GR_Draw_RoundRect_Ext(F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), C(a, 6), C(a, 7), Outline(a, 8));
}
void F_DrawTriangle(RValue&, CInstance*, CInstance*, int, Args a)
{
    GR_Draw_Triangle(F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), OutlineAboveZero(a, 6));
}
void F_DrawTriangleColour(RValue&, CInstance*, CInstance*, int, Args a)
{
    GR_Draw_Triangle_Ext(F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), C(a, 6), C(a, 7), C(a, 8),
                         Outline(a, 9));
}
void F_DrawCircle(RValue&, CInstance*, CInstance*, int, Args a)
{
    GR_Draw_Circle(F(a, 0), F(a, 1), F(a, 2), Outline(a, 3));
}
void F_DrawCircleColour(RValue&, CInstance*, CInstance*, int, Args a)
{
    GR_Draw_Circle_Ext(F(a, 0), F(a, 1), F(a, 2), C(a, 3), C(a, 4), Outline(a, 5));
}
void F_DrawEllipse(RValue&, CInstance*, CInstance*, int, Args a)
{
    GR_Draw_Ellipse(F(a, 0), F(a, 1), F(a, 2), F(a, 3), Outline(a, 4));
}
void F_DrawEllipseColour(RValue&, CInstance*, CInstance*, int, Args a)
{
    GR_Draw_Ellipse_Ext(F(a, 0), F(a, 1), F(a, 2), F(a, 3), C(a, 4), C(a, 5), Outline(a, 6));
}
void F_DrawArrow(RValue&, CInstance*, CInstance*, int, Args a)
{
    GR_Draw_Arrow(F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4));
}
void F_DrawButton(RValue&, CInstance*, CInstance*, int, Args a)
{
    GR_Draw_Button(F(a, 0), F(a, 1), F(a, 2), F(a, 3), Outline(a, 4));
}
void F_DrawHealthbar(RValue&, CInstance*, CInstance*, int, Args a)
{
    const int minColour = C(a, 6);
    const int maxColour = C(a, 7);
    const int midColour = int(GR_Color_Merge(uint32_t(minColour), uint32_t(maxColour), 0.5f));
    GR_Draw_Healthbar(F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), C(a, 5), minColour, midColour, maxColour, C(a, 8),
                      Outline(a, 9), Outline(a, 10));
}
void F_DrawSetCirclePrecision(RValue&, CInstance*, CInstance*, int, Args a) { GR_Draw_Circle_Precision(C(a, 0)); }
void F_DrawGetCirclePrecision(RValue& result, CInstance*, CInstance*, int, Args)
{
    SetReal(result, GR_Draw_Get_Circle_Precision());
}

void F_DrawPrimitiveBegin(RValue&, CInstance*, CInstance*, int, Args a) { GR_Draw_Primitive_Begin(C(a, 0), -1); }
void F_DrawPrimitiveBeginTexture(RValue&, CInstance*, CInstance*, int, Args a)
{
    GR_Draw_Primitive_Begin(C(a, 0), ZubGetPtrOrInt(a, 1));
}
void F_DrawPrimitiveEnd(RValue&, CInstance*, CInstance*, int, Args) { GR_Draw_Primitive_End(); }
void F_DrawVertex(RValue&, CInstance*, CInstance*, int, Args a) { GR_Draw_Vertex(F(a, 0), F(a, 1)); }
void F_DrawVertexColour(RValue&, CInstance*, CInstance*, int, Args a)
{
    GR_Draw_Vertex_Color(F(a, 0), F(a, 1), C(a, 2), F(a, 3));
}
void F_DrawVertexTexture(RValue&, CInstance*, CInstance*, int, Args a)
{
    GR_Draw_Vertex_Texture(F(a, 0), F(a, 1), F(a, 2), F(a, 3));
}
void F_DrawVertexTextureColour(RValue&, CInstance*, CInstance*, int, Args a)
{
    GR_Draw_Vertex_Texture_Color(F(a, 0), F(a, 1), F(a, 2), F(a, 3), C(a, 4), F(a, 5));
}

void F_DrawPath(RValue&, CInstance*, CInstance*, int, Args a)
{
    constexpr uint32_t kPathRef = 0x1000004;
    const CPath* path = Path_Data(ZubGetRef(a, 0, kPathRef, ZubRefValidator(nullptr), true));
    if (path == nullptr) {
        ZubError("Trying to drawn non-existing path.");
        return;
    }
    const bool absolute = ZubGetBool(a, 3);
    if (absolute)
        path->Draw(0.0f, 0.0f, true);
    else
        path->Draw(F(a, 1), F(a, 2), false);
}
