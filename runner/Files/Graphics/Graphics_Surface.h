// Surfaces: textures drawn into, and the render-target stack behind them.
#pragma once

#include <cstdint>

#include "Files/Graphics_API/Texture.h"

class IBitmap;

struct RSurface {
    int32_t id;
    int32_t texture;       // -1 after GR_Texture_Free_Only
    int32_t depthTexture;  // -1 when none
    int32_t width;
    int32_t height;
};

extern int32_t g_currSurfID;
extern bool g_createsurfacedepthbuffers;
extern int32_t currenttargets[4];
extern int32_t currentDepthBuffer;
extern int32_t StackSP;

constexpr int SURFACE_STACK_USABLE = 17;

RSurface* GR_Surface_Get(int id);
bool GR_Surface_Exists(int id);
int GR_Surface_Get_Width(int id);
int GR_Surface_Get_Height(int id);
int GR_Surface_Get_Texture(int id);
int GR_Surface_Get_Texture_Depth(int id);
bool GR_Surface_Has_Depth(int id);
eTextureFormat GR_Surface_Get_Format(int id);
const char* GetSurfaceFormatName(eTextureFormat format);
bool GR_Surface_Is_Format_Supported(eTextureFormat format);
bool FindActiveSurface(int id);

// A negative id picks a new one; an existing id gets new textures.
int GR_Surface_Create(int width, int height, int id, eTextureFormat format);
int GR_Surface_Create_Special(int width, int height, int id, int kind);
// Without force the application surface is kept.
void GR_Surface_Free(int id, bool force);
// Frees the textures, keeps the record.
bool GR_Texture_Free_Only(int id);
bool GR_Surface_Resize(int id, int width, int height);
// Frees every surface and empties the table.
void GR_Surface_FreeAll();

bool ZubKez_surface_set_target_ext(int stage, int surface, int depthSurface);
bool ZubKez_surface_reset_target();
int ZubKez_surface_get_target();
int ZubKez_surface_get_target_ext(int stage);
int ZubKez_surface_get_target_depth();
// Stack entries saved with this camera no longer restore it.
void GR_handle_destroyed_camera(int cameraId);

// Each draws the surface's colour texture; a missing surface draws nothing.
// Angles are in degrees.
void GR_Surface_DrawSimple(int id, float x, float y);
void GR_Surface_Draw(int id, float x, float y, float xscale, float yscale, float angle, uint32_t colour, float alpha);
void GR_Surface_DrawStretched(int id, float x, float y, float w, float h, uint32_t colour, float alpha);
// Raises an error for a missing surface.
bool ZubKez_draw_surface_part_ext(int id, float left, float top, float w, float h, float x, float y, float xscale,
                                  float yscale, uint32_t colour, float alpha);
void GR_Surface_DrawGeneral(int id, float left, float top, float w, float h, float x, float y, float xscale,
                            float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha);
void GR_Surface_DrawTiled(int id, float x, float y, float xscale, float yscale, bool htiled, bool vtiled, float left,
                          float top, float right, float bottom, uint32_t colour, float alpha);

// A new 32-bit bitmap of the rectangle (zero outside the surface), or null.
IBitmap* GR_Surface_Screenshot_Part(int id, int x, int y, int w, int h);
