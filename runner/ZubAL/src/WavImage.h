// Device buffers from whole WAV file images in memory, and the small memory
// stream reader they are parsed with.
#pragma once

#include <cstddef>
#include <cstdint>

struct MemoryStream {
    size_t remaining;
    const uint8_t* cursor;
};

void MemoryStreamInit(MemoryStream* stream, const void* data, size_t size);
bool MemoryStreamAtEOF(const MemoryStream* stream);
bool MemoryStreamRead(MemoryStream* stream, void* dst, size_t n);
bool MemoryStreamSkip(MemoryStream* stream, size_t n);
bool MemoryStreamReadU16(MemoryStream* stream, uint16_t* out);
bool MemoryStreamReadU32(MemoryStream* stream, uint32_t* out);

// A device buffer over the image's PCM data (the image must outlive it);
// 0 on any failure.
uint32_t alutCreateBufferFromFileImage(const void* image, size_t size);
// A device buffer over raw 8/16-bit mono/stereo PCM; 0 on failure.
uint32_t OpenALBufferData(const void* data, size_t length, int channels, int bits, uint32_t sampleRate);
