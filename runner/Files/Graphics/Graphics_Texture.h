// The texture table: textures addressed by texture id.
#pragma once

#include <cstdint>

#include "Files/Graphics_API/Texture.h"

// Empties the table.
void GR_Texture_Init();
// A new texture from raw pixels; its id, or -1.
int GR_Texture_Create_And_Fill(int width, int height, const uint8_t* bytes, int length,
                               eTextureFormat format, uint32_t flags);
// The texture of an id, or null.
Texture* GR_Texture_Get(int id);
void GR_Texture_Free(int id);

// Surface textures are flushed too while this is set.
extern bool g_bForceSurfaceFlush;

namespace Graphics {
// Deletes the GL objects of every texture of the table.
void TextureFlush(bool includeSurfaces);
}
