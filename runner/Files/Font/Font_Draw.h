// Drawing lines of code points with a font: one textured quad per glyph
// through the vertex batch, and the signed-distance-field shader state.
#pragma once

#include <cstdint>

class CFontHox;
struct FontEffectParams;

// Vertex alpha byte of an alpha of 0..1.
uint32_t Font_AlphaByte(float alpha);

void Draw_String(CFontHox& font, float x, float y, const uint32_t* text, uint32_t colour, float alpha);
void Draw_String_Transformed(CFontHox& font, float x, float y, const uint32_t* text, float xscale, float yscale,
                             float angle, uint32_t colour, float alpha);
// c1 top-left, c2 top-right, c3 bottom-right, c4 bottom-left of the line.
void Draw_String_Color(CFontHox& font, float x, float y, const uint32_t* text, uint32_t c1, uint32_t c2, uint32_t c3,
                       uint32_t c4, float alpha);
void Draw_String_Transformed_Color(CFontHox& font, float x, float y, const uint32_t* text, float xscale,
                                   float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                                   float alpha);
void Draw_String_IDEstyle(CFontHox& font, float x, float y, const uint32_t* text, uint32_t colour, float alpha,
                          float charSpacing, float wordSpacing, bool lineOffset);

void Font_Setup_SDF_Shader();
void Font_Start_Rendering_SDF(CFontHox* font, bool shadowPass, const FontEffectParams* effects);
void Font_End_Rendering_SDF();
bool Font_Should_Render_Drop_Shadow(CFontHox* font, const FontEffectParams* effects);
// The SDF shader index in use, -1 for none.
int Font_SDF_State();

// Lets the text functions reach the font table and the built-in font.
void Font_Draw_Install();
