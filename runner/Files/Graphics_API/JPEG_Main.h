// JPEG reading through libjpeg into RGBA8 pixels.
#pragma once

#include <cstdint>

#include "Files/Graphics_API/Image_Job.h"

struct jpeg_decompress_struct;

// A source over a memory block that never supplies more data than the block
// holds: running out suspends the decompressor.
void jpeg_memory_src(jpeg_decompress_struct* cinfo, const void* data, int length);

// Null for corrupt, truncated or unsupported data. The caller frees the
// pixels with FreeJPEGFile.
void* ReadJPEGFile(const void* data, int length, int* width, int* height, bool halve);
bool ReadJPEGFileHeader(const void* data, int length, int* width, int* height, bool halve);
bool ReadJPEGFileAsync(const void* data, int length, ImageReceiver receiver, int64_t context, int taskToken,
                       bool halve);
void FreeJPEGFile(void* pixels);
