// GPU textures: creation, binding on the 8 texture stages with their sampler
// settings, CPU copies and uploads.
#pragma once

#include "Files/Graphics_API/Texture.h"

constexpr int MAX_TEXTURE_STAGES = 8;

// The texture last bound on each stage, and whether a stage must be bound
// again before the next draw.
extern Texture* _pLastTexture[MAX_TEXTURE_STAGES];
extern bool g_LastTextureDirty[MAX_TEXTURE_STAGES];
extern int g_CurrActiveTexture;
// Bind even when the texture is already bound.
extern bool g_ForceTextureSet;
// 16 x 16 opaque white, bound in place of no texture.
extern Texture* g_pBlankTexture;
extern int g_numTextureSwaps;

namespace Graphics {
Texture* CreateTexture(int width, int height, int levels, uint32_t flags, eTextureFormat format,
                       unsigned char* data);
// Keeps the encoded bytes; nothing is decoded or uploaded until first use.
Texture* CreateTextureFromFile(unsigned char* encoded, unsigned length, ImageInfo* info, eTextureFormat format,
                               bool scale);
Texture* CreateTextureFromData(unsigned char* pixels, unsigned length, int width, int height, ImageInfo* info,
                               eTextureFormat format, uint32_t flags);
void FreeTexture(Texture* texture);
// Deletes the GL objects; the next bind uploads again.
void FlushTexture(Texture* texture);
void SetTexture(int stage, Texture* texture);
void ResetCurrentTextures();
void PrefetchTexture(Texture* texture);
void PrefetchTextureWithData(Texture* texture, const char* pixels, int width, int height);
bool CopySurface(Texture* texture, int, int width, int height, void* pixels, int length, eTextureFormat format);
bool UpdateRegion(Texture* texture, int x, int y, int width, int height);
int GetMaxTextureSize();
void PreLoadTexture(Texture* texture);
void SetTexturePriority(Texture* texture, int priority);
}

// GL internal format, format and type of a texture format; false when the
// format cannot be used (the outputs then hold those of format 6).
bool ConvertTexFormat(eTextureFormat format, int* internalFormat, int* glFormat, int* glType);
// Bytes per pixel of a texture's CPU copy.
int TextureBytesPerPixel(eTextureFormat format);
// Re-applies the stage's sampler settings to its bound texture.
void UpdateCurrentTextureSettings(int stage);
// Binds again, before a draw, the textures of the first samplerCount stages
// that other code bound over.
void RebindDirtyTextures(int samplerCount);
// Applies the active stage's sampler settings to its last texture.
void _SetCurrentTextureSettings();
// Binds the blank texture on the active stage.
void _InvalidateTextureState();
// Uploads the texture when it has no GL texture or its mipmaps do not match.
void _CreateTextureIfInvalid(Texture* texture, bool bindBlankFirst = false, eMipEnable mips = eMipEnable_DontCare,
                             const char* pixels = nullptr, int width = 0, int height = 0);
// Decoded pixels of a texture; the flag set tells which decoder must free them.
unsigned char* _GetCPUSideTextureData(Texture* texture, bool& fromPNG, bool& fromQOI, bool& fromGIF,
                                      bool& fromJPEG);

void SetupBlankTexture();
void InitTextureResources();
void FreeTextureResources();

int GetSize(int n);
bool _IsPowerOfTwo(int n);
void _SetTextureNPOTFlags(Texture* texture);
void ScaleTexture(int dstWidth, int dstHeight, unsigned* dst, int srcWidth, int srcHeight, unsigned* src);
int CalculateCompressedFormat();
int CalculateCompressedFormatFromHeader();

// Uploads (source pixels, encoded bytes, CPU pixels or a render target).
void _CreateTexture(Texture* texture, bool bindBlankFirst, eMipEnable mips, const char* pixels, int width,
                    int height);
unsigned LoadTextureFromPNG(Texture* texture, eMipEnable mips);
unsigned LoadTextureFromQOIF(Texture* texture, eMipEnable mips);
unsigned LoadTextureFromGIF(Texture* texture, eMipEnable mips);
unsigned LoadTextureFromJPEG(Texture* texture, eMipEnable mips);
unsigned LoadTextureFromDDS(Texture* texture);
int LoadTextureFromASTC(Texture* texture);
// Box-filtered levels 1.. of an RGBA8 image bound on the active stage.
void GenerateMips(Texture* texture, int width, int height, int bytesPerPixel, char* pixels);
// Size and format from the source header, without decoding.
void _SetTextureInfo(Texture* texture);
void _SetupRenderTargetFBO(Texture* texture, int width, int height);
// Generates and binds a GL texture on the active stage.
void _GenAndBindTexture(Texture* texture);
