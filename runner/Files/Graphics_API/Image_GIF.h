// GIF reading through giflib: the first image, as RGBA8 pixels.
#pragma once

#include <cstdint>

#include "Files/Graphics_API/Image_Job.h"

struct GifFileType;

// giflib's input function over the memory block given to DGifOpen.
int ReadGifData(GifFileType* gif, unsigned char* out, int count);

// The result has the logical screen size; the first image is placed at its
// position and clipped to the screen, and pixels it does not cover are
// transparent black. Bleed gives transparent pixels the average colour of
// their opaque neighbours. The caller frees the pixels with FreeGIFFile.
void* ReadGIFFile(const void* data, int length, int* width, int* height, bool halve, bool bleed);
// The logical screen size.
bool ReadGIFFileHeader(const void* data, int length, int* width, int* height, bool halve);
// Decodes with bleed.
bool ReadGIFFileAsync(const void* data, int length, ImageReceiver receiver, int64_t context, int taskToken,
                      bool halve);
void FreeGIFFile(void* pixels);
