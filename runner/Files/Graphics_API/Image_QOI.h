// The engine's QOI image variant: "fioq", or "2zoq" wrapping a bzip2-
// compressed "fioq" file. Header: magic, u16 width, u16 height, u32 (the
// decompressed size for "2zoq"), then the pixel stream.
#pragma once

#include <cstdint>

#include "Files/Graphics_API/Image_Job.h"

// Null for a bad magic, an empty size or, for "2zoq", a compressed file
// whose inner header does not match the outer one. Pixels the stream does
// not reach stay zero. The caller frees the pixels with FreeQOIFFile.
void* ReadQOIFFile(const void* data, int length, int* width, int* height, bool halve);
// The header's size, whatever the magic.
bool ReadQOIFFileHeader(const void* data, int length, int* width, int* height, bool halve);
bool ReadQOIFFileAsync(const void* data, int length, ImageReceiver receiver, int64_t context, int taskToken,
                       bool halve);
// Not supported: always null.
void* ReadQOIFFilePreallocated(const void* data, int length, int* width, int* height, void* pixels, bool halve);
void FreeQOIFFile(void* pixels);
