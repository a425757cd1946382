// The texture table: every drawable texture by its id; texture page entries
// and the embedded images.
#pragma once

#include <cstdint>

#include "Files/Graphics_API/Texture.h"
#include "Files/Room/Wad.h"

class CBitmap32;
class IBitmap;
struct TDWordArray;

// One slot of the table.
struct RTexture {
    Texture* gpuTexture;  // null while not created
    int16_t width;
    int16_t height;
    float texelWidth;  // 1 / GPU texture width
    float texelHeight;
    int16_t textureWidth;
    int16_t textureHeight;
    int32_t mipLevels;
    int32_t pageIndex;  // TXTR index; -1 made at run time, -2 run-time group
    int32_t groupFileIndex;
    int32_t group;
    int32_t loadError;
    uint8_t inUse;
    uint8_t borrowed;  // gpuTexture is another slot's, lent as a fallback
    uint8_t internal;
};

// An image on a texture page.
struct ZubTPageEntry {
    int16_t x, y, w, h;
    int16_t x_offset, y_offset;
    int16_t crop_width, crop_height;
    int16_t original_width, original_height;
    int16_t texture;  // texture id of the page
};

// The page entry at an offset in the file, or null when it lies outside the
// file or is not aligned for the entry's fields (it is read in place).
const ZubTPageEntry* FilePageEntry(const WadView& file, uint64_t offset);

struct EmbeddedImage {
    const char* name;
    ZubTPageEntry* entry;
};

extern RTexture** tex_textures;
extern int tex_numb;
extern EmbeddedImage* g_EmbeddedImages;
extern int g_NumEmbeddedImages;
extern ZubTPageEntry* g_pFallbackTexture;
// Surface textures are flushed too while this is set.
extern bool g_bForceSurfaceFlush;

void GR_Texture_Init();
void GR_Texture_End();

int GR_Texture_Create_Empty(int width, int height, bool renderTarget, bool depth, eTextureFormat format);
// The texture owns the bytes unless they lie in the game data or the ROM disk.
int GR_Texture_Create_From_File(unsigned char* bytes, int length);
// Null bytes make a placeholder without a GPU texture.
int GR_Texture_Create(unsigned char* bytes, int length, bool, bool scale);
// Raw pixels when flags has 0x80 or the length matches the size, else an
// image file (copied).
int GR_Texture_Create_And_Fill(int width, int height, const uint8_t* bytes, int length, eTextureFormat format,
                               uint32_t flags);
// White pixels whose alpha is each byte; -1 on failure.
int GR_Texture_Create_Bytes(int width, int height, const uint8_t* bytes);
// The bitmap's pixels as an rgba8 texture; -1 for null.
int GR_Texture_Create_Direct(CBitmap32* bitmap);
// As GR_Texture_Create_Direct, from the image converted with the two flags.
int GR_Texture_Create_Bitmap(IBitmap* image, bool removeBackground, bool smooth);
// Copies the pixels into the texture; false when it has no GPU texture of its own.
bool GR_Texture_Fill(int id, TDWordArray* pixels, eTextureFormat format);
int GR_Texture_Add(Texture* texture, int width, int height);
// A cleared slot, not yet in use.
int AllocTexture();
bool GR_Texture_Is_Format_Supported(eTextureFormat format);

RTexture* GR_Texture_Get_NoLoad(int id);
bool GR_Texture_Exists(int id, bool assume, bool force, bool sync, bool viaGroup);
// The slot for drawing; a fallback texture is lent while the real one is not ready.
RTexture* GR_Texture_Get(int id, bool assume, bool force, bool sync, bool viaGroup);
// The GPU texture of a slot, or null.
Texture* GR_Texture_Get(int id);
Texture* GR_Texture_Get_Surface(int id);
// A texture value: -1 none, a table id, or a known texture page entry.
float GR_Texture_Get_Width(int64_t value);
float GR_Texture_Get_Height(int64_t value);
void GR_Texture_Set(int id);
void GR_Texture_Preload(int id);
void GR_Texture_Set_Priority(int id, int priority);
void GR_Texture_Free(int id);
// Reports that the slot's texture became resident or was dropped.
void GR_Refresh_Texture_Status(int id);

// The page entry a large texture value names: only entries inside the
// texture page chunk or registered at run time, else null.
const ZubTPageEntry* TPageEntry_FromValue(int64_t value);
void TPageEntry_Register(const ZubTPageEntry* entry);
void TPageEntry_Unregister(const ZubTPageEntry* entry);

// Reads chunk EMBI; false unless its version is 1.
bool EmbeddedImages_Load(const uint8_t* chunk, uint32_t length, const uint8_t* base);
ZubTPageEntry* EmbeddedImage_Find(const char* name, bool substring);
void SetupFallbackTexture();

namespace Graphics {
// Deletes the GL objects of every texture, or only of those without flag 0x100.
void TextureFlush(bool all);
}
