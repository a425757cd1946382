// The glyph sheet of the debug font.
#pragma once

#include "Image.h"

// 256 x 128, white glyphs on transparent: character code c (32 to 136) sits in
// the 16 x 16 cell at column (c - 32) % 16, row (c - 32) / 16; each glyph is a
// 5 x 8 dot pattern drawn at twice its size from the cell's top-left corner,
// 10 x 16 pixels. Codes 127 to 136 are blank.
Image FontSheet();
