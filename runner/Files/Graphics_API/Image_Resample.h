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
// Sides at most this long: the largest texture GL implementations offer.
constexpr long long MAX_IMAGE_SIDE = 16384;
// Pixels any image may have whatever its data length (4 MiB of RGBA).
constexpr long long IMAGE_PIXEL_FLOOR = 1 << 20;
// A size from a file's header that the file's data can plausibly fill: valid,
// sides within MAX_IMAGE_SIDE, and no more pixels than the format's best
// compression (pixelsPerByte) makes of dataLength bytes, or the floor.
bool ImageSizeFitsData(long long width, long long height, long long dataLength, long long pixelsPerByte);
