#include "Files/Function/Function_Text.h"

#include <iterator>

#include "Files/Code/Code_Conversion.h"
#include "Files/Font/Font_Draw.h"
#include "Files/Function/Function_Misc.h"
#include "Files/Graphics/Graphics_Text.h"

namespace {

using Args = RValue*;

void SetReal(RValue& result, double value)
{
    result.kind = VALUE_REAL;
    result.val = value;
}

float F(const Args args, int i) { return ZubGetFloat(args, i); }
int I(const Args args, int i) { return ZubGetInt32(args, i); }
uint32_t C(const Args args, int i) { return ZubGetUint32(args, i); }
const char* S(const Args args, int i) { return ZubGetString(args, i); }

void F_DrawSetFont(RValue&, CInstance*, CInstance*, int, Args args) { GR_Text_Set_Font(I(args, 0)); }
void F_DrawGetFont(RValue& result, CInstance*, CInstance*, int, Args) { SetReal(result, GR_Text_Get_Font()); }
void F_DrawSetHAlign(RValue&, CInstance*, CInstance*, int, Args args) { GR_Text_Set_HAlign(I(args, 0)); }
void F_DrawGetHAlign(RValue& result, CInstance*, CInstance*, int, Args) { SetReal(result, GR_Text_Get_HAlign()); }
void F_DrawSetVAlign(RValue&, CInstance*, CInstance*, int, Args args) { GR_Text_Set_VAlign(I(args, 0)); }
void F_DrawGetVAlign(RValue& result, CInstance*, CInstance*, int, Args) { SetReal(result, GR_Text_Get_VAlign()); }

void F_DrawText(RValue&, CInstance*, CInstance*, int, Args args) { GR_Text_Draw(F(args, 0), F(args, 1), S(args, 2), -1, -1); }
void F_DrawTextExt(RValue&, CInstance*, CInstance*, int, Args args)
{
    GR_Text_Draw(F(args, 0), F(args, 1), S(args, 2), I(args, 3), I(args, 4));
}
void F_DrawTextTransformed(RValue&, CInstance*, CInstance*, int, Args args)
{
    GR_Text_Draw_Transformed(F(args, 0), F(args, 1), S(args, 2), -1, -1, F(args, 3), F(args, 4), F(args, 5));
}
void F_DrawTextExtTransformed(RValue&, CInstance*, CInstance*, int, Args args)
{
    GR_Text_Draw_Transformed(F(args, 0), F(args, 1), S(args, 2), I(args, 3), I(args, 4), F(args, 5), F(args, 6),
                             F(args, 7));
}
void F_DrawTextColour(RValue&, CInstance*, CInstance*, int, Args args)
{
    GR_Text_Draw_Color(F(args, 0), F(args, 1), S(args, 2), -1, -1, C(args, 3), C(args, 4), C(args, 5), C(args, 6),
                       F(args, 7));
}
void F_DrawTextExtColour(RValue&, CInstance*, CInstance*, int, Args args)
{
    GR_Text_Draw_Color(F(args, 0), F(args, 1), S(args, 2), I(args, 3), I(args, 4), C(args, 5), C(args, 6),
                       C(args, 7), C(args, 8), F(args, 9));
}
void F_DrawTextTransformedColour(RValue&, CInstance*, CInstance*, int, Args args)
{
    GR_Text_Draw_Transformed_Color(F(args, 0), F(args, 1), S(args, 2), -1, -1, F(args, 3), F(args, 4), F(args, 5),
                                   C(args, 6), C(args, 7), C(args, 8), C(args, 9), F(args, 10));
}
void F_DrawTextExtTransformedColour(RValue&, CInstance*, CInstance*, int, Args args)
{
    GR_Text_Draw_Transformed_Color(F(args, 0), F(args, 1), S(args, 2), I(args, 3), I(args, 4), F(args, 5),
                                   F(args, 6), F(args, 7), C(args, 8), C(args, 9), C(args, 10), C(args, 11),
                                   F(args, 12));
}

void F_StringWidth(RValue& result, CInstance*, CInstance*, int, Args args)
{
    SetReal(result, GR_Text_Width(S(args, 0), -1, -1, 0.0f));
}
void F_StringHeight(RValue& result, CInstance*, CInstance*, int, Args args)
{
    SetReal(result, GR_Text_Height(S(args, 0), -1, -1));
}
void F_StringWidthExt(RValue& result, CInstance*, CInstance*, int, Args args)
{
    SetReal(result, GR_Text_Width(S(args, 0), I(args, 1), I(args, 2), 0.0f));
}
void F_StringHeightExt(RValue& result, CInstance*, CInstance*, int, Args args)
{
    SetReal(result, GR_Text_Height(S(args, 0), I(args, 1), I(args, 2)));
}

const BuiltinRow kTextRows[] = {
    {"draw_set_font", F_DrawSetFont, 1, false},
    {"draw_get_font", F_DrawGetFont, 0, false},
    {"draw_set_halign", F_DrawSetHAlign, 1, false},
    {"draw_get_halign", F_DrawGetHAlign, 0, false},
    {"draw_set_valign", F_DrawSetVAlign, 1, false},
    {"draw_get_valign", F_DrawGetVAlign, 0, false},
    {"draw_text", F_DrawText, 3, false},
    {"draw_text_ext", F_DrawTextExt, 5, false},
    {"draw_text_transformed", F_DrawTextTransformed, 6, false},
    {"draw_text_ext_transformed", F_DrawTextExtTransformed, 8, false},
    {"draw_text_colour", F_DrawTextColour, 8, false},
    {"draw_text_color", F_DrawTextColour, 8, false},
    {"draw_text_ext_colour", F_DrawTextExtColour, 10, false},
    {"draw_text_ext_color", F_DrawTextExtColour, 10, false},
    {"draw_text_transformed_colour", F_DrawTextTransformedColour, 11, false},
    {"draw_text_transformed_color", F_DrawTextTransformedColour, 11, false},
    {"draw_text_ext_transformed_colour", F_DrawTextExtTransformedColour, 13, false},
    {"draw_text_ext_transformed_color", F_DrawTextExtTransformedColour, 13, false},
    {"string_width", F_StringWidth, 1, false},
    {"string_height", F_StringHeight, 1, false},
    {"string_width_ext", F_StringWidthExt, 3, false},
    {"string_height_ext", F_StringHeightExt, 3, false},
};

}  // namespace

void InitTextFunctions()
{
    RegisterBuiltins(kTextRows, std::size(kTextRows));
    Font_Draw_Install();
}
