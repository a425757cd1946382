// Textured quads: whole textures by id, or images on texture pages by their
// page entry, drawn plain, stretched, by corners, transformed, in parts and
// tiled. Angles are in radians; positive angles turn counter-clockwise on a
// y-down screen.
#pragma once

#include <cstdint>

struct ZubTPageEntry;

bool GR_Texture_Draw_Simple(int id, float x, float y);
bool GR_Texture_Draw_Simple(ZubTPageEntry* entry, float x, float y);

// Corners top-left, top-right, bottom-right, bottom-left; no trim offsets.
bool GR_Texture_Draw_Pos(ZubTPageEntry* entry, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                         float y4, uint32_t colour, float alpha);

bool GR_Texture_Draw_Stretched(int id, float x, float y, float w, float h, uint32_t colour, float alpha);

bool GR_Texture_Draw(int id, float xorig, float yorig, float x, float y, float xscale, float yscale, float angle,
                     uint32_t colour, float alpha);
bool GR_Texture_Draw(ZubTPageEntry* entry, float xorig, float yorig, float x, float y, float xscale, float yscale,
                     float angle, uint32_t colour, float alpha);

// A part of the texture, or of the untrimmed image clipped to what the page holds.
bool GR_Texture_Draw_Part(int id, float left, float top, float width, float height, float x, float y, float xscale,
                          float yscale, float angle, uint32_t colour, float alpha);
bool GR_Texture_Draw_Part(ZubTPageEntry* entry, float left, float top, float width, float height, float x, float y,
                          float xscale, float yscale, float angle, uint32_t colour, float alpha);

// As the parts above with colours c1..c4 at the top-left, top-right,
// bottom-right and bottom-left corners.
bool GR_Texture_Draw_Part_Color(int id, float left, float top, float width, float height, float x, float y,
                                float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                                uint32_t c4, float alpha);
bool GR_Texture_Draw_Part_Color(ZubTPageEntry* entry, float left, float top, float width, float height, float x,
                                float y, float xscale, float yscale, float angle, uint32_t c1, uint32_t c2,
                                uint32_t c3, uint32_t c4, float alpha);

// Repeats the texture over the region (rx, ry, rw, rh).
bool GR_Texture_Draw_Tiled(int id, float xorig, float yorig, float x, float y, float xscale, float yscale,
                           bool htiled, bool vtiled, float rx, float ry, float rw, float rh, uint32_t colour,
                           float alpha);
// Repeats the image over the visible room extents; the region is not used.
bool GR_Texture_Draw_Tiled(ZubTPageEntry* entry, float xorig, float yorig, float x, float y, float xscale,
                           float yscale, bool htiled, bool vtiled, float rx, float ry, float rw, float rh,
                           uint32_t colour, float alpha);

// One quad of a GPU texture with the given corners, coordinates and colours.
bool DrawIt_Color(void* gpuTexture, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                  float uLeft, float vTop, float uRight, float vBottom, uint32_t c1, uint32_t c2, uint32_t c3,
                  uint32_t c4);
