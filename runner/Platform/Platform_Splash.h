// Loading images into GL textures and drawing the start-up splash over the
// whole view, stretched or fitted with its aspect ratio kept.
#pragma once

#include <cstdint>

// A GL texture and its size.
struct SplashTexture {
    int width = 0;
    int height = 0;
    unsigned tid = 0;
};

struct SplashRect {
    float x, y, w, h;
};

namespace ZubOpenGLUtility {
// Uploads the pixels into a new texture: 1 byte per pixel as luminance,
// 2 luminance-alpha, 4 RGBA, anything else RGB. Always true.
bool loadTextureData(const uint8_t* pixels, int width, int height, int bpp, SplashTexture& texture);
// Loads a PNG file; a path that names no file is looked up beside the game.
// False (and nothing loaded) when the file cannot be read or decoded.
bool loadTextureFile(const char* path, SplashTexture& texture);
// Loads PNG bytes held in memory; false when they cannot be decoded.
bool loadTextureBytes(const uint8_t* bytes, int length, SplashTexture& texture);
// Decodes PNG bytes to RGBA; null on failure. Freed with FreePNGFile.
uint8_t* DecodeSplashImage(const uint8_t* bytes, int length, int& width, int& height);

// Nothing is drawn for a record without a texture.
// The texture stretched over a view of this size (fixed-function pipeline).
void renderFullScreen(const SplashTexture& texture, int viewWidth, int viewHeight);
// The texture fitted into the view with its aspect ratio kept.
void renderFullScreenProportional(const SplashTexture& texture, int viewWidth, int viewHeight);
// One textured quad over the rectangle in the current projection.
void renderImage(unsigned tid, const SplashRect& rect);

// The quad the splash covers in clip space: half extents (sx, sy).
void ProportionalClipExtents(const SplashTexture& texture, int viewWidth, int viewHeight, float& sx, float& sy);
// The rectangle the fitted splash covers in view pixels.
SplashRect ProportionalViewRect(const SplashTexture& texture, int viewWidth, int viewHeight);
}

// Deletes the splash's texture and forgets it.
void FreeSplashTexture(SplashTexture& texture);
