// PNG reading through libpng into RGBA8 pixels.
#pragma once

#include <cstdint>

#include "Files/Graphics_API/Image_Job.h"

struct png_struct_def;
struct png_info_def;

// One decode: the data read, the libpng state and the result.
struct zubPNGFile {
    int error = 0;  // 1 when decoding failed
    const unsigned char* data = nullptr;
    int length = 0;
    int width = 0;
    int height = 0;
    png_struct_def* png = nullptr;
    png_info_def* info = nullptr;
    png_info_def* endInfo = nullptr;
    unsigned char* pixels = nullptr;  // set by the caller to decode into its buffer
    int capacity = 0;                 // bytes of the caller's buffer
    bool ownsPixels = false;
    unsigned char** rows = nullptr;
    int readPosition = 0;
};

// Reads the signature and header and sets up 8-bit RGBA output; fills width
// and height. Prints "Not a PNG\n" for a bad signature.
bool ReadPNGHeader(zubPNGFile* file);
// Header, then the whole image into file->pixels: the caller's buffer when
// set (failing when the image needs more than its capacity), else a new
// owned block.
bool ReadPNG(zubPNGFile* file);
// Releases the libpng state and row array, and the pixels when asked and owned.
void FreePNG(zubPNGFile* file, bool freePixels);

// Each call decodes the given data afresh. The caller owns the pixels and
// releases them with FreePNGFile. Failure: -1, -1 and null.
void* ReadPNGFile(const void* data, int length, int* width, int* height, bool halve);
// Decodes into the caller's buffer of `capacity` bytes; null when the image
// does not fit.
void* ReadPNGFilePreallocated(const void* data, int length, int* width, int* height, void* pixels, int capacity,
                              bool halve);
// Frees pixels from ReadPNGFile; null is ignored.
void FreePNGFile(void* pixels);
// Decodes with the caller's record, which keeps the pixels (FreePNG).
void* ReadPNGFileCustomContext(zubPNGFile* file, const void* data, int length, int* width, int* height, bool halve);
bool ReadPNGFileHeader(const void* data, int length, int* width, int* height, bool halve);
bool ReadPNGFileAsync(const void* data, int length, ImageReceiver receiver, int64_t context, int taskToken,
                      bool halve);
