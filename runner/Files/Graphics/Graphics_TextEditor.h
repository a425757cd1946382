// Editor-style text layout: paragraphs, word wrap in a box, character, line
// and paragraph spacing, alignment including justification.
#pragma once

#include "Files/Graphics/Graphics_Text.h"

// Low byte of `alignment`: 0 left, 1 centre, 2 right, 3 justify; the byte
// above: 0 top, 1 middle, 2 bottom. Break mode 1 cuts words wider than a
// line. Either out pointer may be null.
void Split_TextBlock_IDEstyle(const char* text, TStringList* lines, int wrapWidth, int boxHeight, int alignment,
                              bool wrap, int breakMode, float charSpacing, float lineSpacing, float paragraphSpacing,
                              float* outWidth, float* outHeight);
void GR_Text_Measure_IDEStyle(const char* text, int font, float charSpacing, float lineSpacing,
                              float paragraphSpacing, float* outWidth, float* outHeight);
void GR_Text_Measure_IDEStyleW(const char* text, int font, int wrapWidth, bool wrap, int breakMode, float charSpacing,
                               float lineSpacing, float paragraphSpacing, float* outWidth, float* outHeight);
void GR_StringList_Draw_IDEstyle(float x, float y, TStringList* lines, float charSpacing, bool lineOffset);
