// The text drawing built-ins: font and alignment, drawing and measuring,
// font textures, glyph caching, SDF and effect switches, texture sizes.
#pragma once

#include <cstdint>

#include "Files/Code/RValue.h"

struct CInstance;

// Reference tag of fonts.
constexpr uint32_t REF_FONT = 0x1000006;

#define TEXT_BUILTIN(name) void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
TEXT_BUILTIN(F_DrawSetFont);
TEXT_BUILTIN(F_DrawGetFont);
TEXT_BUILTIN(F_DrawSetHAlign);
TEXT_BUILTIN(F_DrawGetHAlign);
TEXT_BUILTIN(F_DrawSetVAlign);
TEXT_BUILTIN(F_DrawGetVAlign);
TEXT_BUILTIN(F_DrawText);
TEXT_BUILTIN(F_DrawTextExt);
TEXT_BUILTIN(F_DrawTextTransformed);
TEXT_BUILTIN(F_DrawTextExtTransformed);
TEXT_BUILTIN(F_DrawTextColour);
TEXT_BUILTIN(F_DrawTextExtColour);
TEXT_BUILTIN(F_DrawTextTransformedColour);
TEXT_BUILTIN(F_DrawTextExtTransformedColour);
TEXT_BUILTIN(F_StringWidth);
TEXT_BUILTIN(F_StringHeight);
TEXT_BUILTIN(F_StringWidthExt);
TEXT_BUILTIN(F_StringHeightExt);
TEXT_BUILTIN(F_FontGetTexture);
TEXT_BUILTIN(F_FontCacheGlyph);
TEXT_BUILTIN(F_FontEnableSdf);
TEXT_BUILTIN(F_FontGetSdfEnabled);
TEXT_BUILTIN(F_FontSdfSpread);
TEXT_BUILTIN(F_FontGetSdfSpread);
TEXT_BUILTIN(F_FontEnableEffects);
TEXT_BUILTIN(F_TextureGetWidth);
TEXT_BUILTIN(F_TextureGetHeight);
TEXT_BUILTIN(F_TexturePreload);
TEXT_BUILTIN(F_TextureSetPriority);
#undef TEXT_BUILTIN

// Fast paths of compiled code.
void ZubKez_draw_set_font(int font);
void ZubKez_draw_set_halign(int align);
void ZubKez_draw_set_valign(int align);
void ZubKez_draw_text(float x, float y, const char* text);
void ZubKez_draw_text_transformed(float x, float y, const char* text, float xscale, float yscale, float angle);
void ZubKez_draw_text_color(float x, float y, const char* text, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                            float alpha);
void ZubKez_draw_text_transformed_color(float x, float y, const char* text, float xscale, float yscale, float angle,
                                        uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha);
void ZubKez_draw_text_ext_color(float x, float y, const char* text, int sep, int w, uint32_t c1, uint32_t c2,
                                uint32_t c3, uint32_t c4, float alpha);
void ZubKez_draw_text_ext_transformed_color(float x, float y, const char* text, int sep, int w, float xscale,
                                            float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                                            uint32_t c4, float alpha);

