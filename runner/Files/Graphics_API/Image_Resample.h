// Box filters that halve images, and the global texture scale.
#pragma once

// Power of two by which PNG readers shrink images when asked; 1 keeps them.
extern int g_TextureScale;

// Each destination pixel averages the 2x2 source block at its scaled
// position (16.16 fixed point). dst may be src. Nothing happens for a
// non-positive destination size.
void HalfTextureRGBA(int newWidth, int newHeight, unsigned* dst, int width, int height, unsigned* src);
void HalfTextureRGB(int newWidth, int newHeight, unsigned char* dst, int width, int height, unsigned char* src);

// Halves RGBA pixels in place floor(log2(g_TextureScale)) times, stopping at
// a side below 2, and updates the size.
void HalveForTextureScale(void* pixels, int* width, int* height);

// Whether an image of that size is positive and its RGBA bytes fit an int.
bool ImageSizeIsValid(long long width, long long height);
