// The colour built-ins (construction, decomposition, merging) and the pixel
// read-back of the current render target.
#pragma once

#include <cstdint>

struct CInstance;
struct RValue;

void F_MakeColourRGB(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_MakeColourHSV(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ColourGetRed(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ColourGetGreen(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ColourGetBlue(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ColourGetHue(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ColourGetSaturation(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ColourGetValue(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_MergeColour(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DrawGetPixel(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DrawGetPixelExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Fast paths of compiled code.
int ZubKez_make_color_rgb(int red, int green, int blue);
int ZubKez_color_get_red(int64_t colour);
int ZubKez_color_get_green(int64_t colour);
int ZubKez_color_get_blue(int64_t colour);

// Drops the alpha of a read-back pixel: a number keeps its low 24 bits, an
// array its first three elements.
void DropPixelAlpha(RValue& pixel);
