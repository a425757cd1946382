#include "ZubAL/src/WavImage.h"

#include <cstring>
#include <limits>

#include "ZubAL/src/ZubOpenAL/zubal.h"

void MemoryStreamInit(MemoryStream* stream, const void* data, size_t size)
{
    stream->remaining = size;
    stream->cursor = static_cast<const uint8_t*>(data);
}

bool MemoryStreamAtEOF(const MemoryStream* stream) { return stream->remaining == 0; }

bool MemoryStreamRead(MemoryStream* stream, void* dst, size_t n)
{
    if (stream->remaining < n)
        return false;
    std::memcpy(dst, stream->cursor, n);
    stream->cursor += n;
    stream->remaining -= n;
    return true;
}

bool MemoryStreamSkip(MemoryStream* stream, size_t n)
{
    if (n == 0)
        return true;
    if (stream->remaining < n)
        return false;
    stream->cursor += n;
    stream->remaining -= n;
    return true;
}

bool MemoryStreamReadU16(MemoryStream* stream, uint16_t* out)
{
    uint8_t b[2];
    if (!MemoryStreamRead(stream, b, 2))
        return false;
    *out = static_cast<uint16_t>(b[0] | b[1] << 8);
    return true;
}

bool MemoryStreamReadU32(MemoryStream* stream, uint32_t* out)
{
    uint8_t b[4];
    if (!MemoryStreamRead(stream, b, 4))
        return false;
    *out = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
           static_cast<uint32_t>(b[3]) << 24;
    return true;
}

uint32_t OpenALBufferData(const void* data, size_t length, int channels, int bits, uint32_t sampleRate)
{
    int32_t format = 0;
    if (channels == 1 && bits == 8)
        format = AL_FORMAT_MONO8;
    else if (channels == 1 && bits == 16)
        format = AL_FORMAT_MONO16;
    else if (channels == 2 && bits == 8)
        format = AL_FORMAT_STEREO8;
    else if (channels == 2 && bits == 16)
        format = AL_FORMAT_STEREO16;
    if (format == 0 || length > static_cast<size_t>(std::numeric_limits<int32_t>::max()) ||
        sampleRate > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()))
        return 0;
    uint32_t buffer = 0;
    zubalGenBuffers(1, &buffer);
    if (zubalGetError() != AL_NO_ERROR)
        return 0;
    zubalBufferData(buffer, format, data, static_cast<int32_t>(length), static_cast<int32_t>(sampleRate));
    if (zubalGetError() != AL_NO_ERROR) {
        zubalDeleteBuffers(1, &buffer);
        return 0;
    }
    return buffer;
}

uint32_t alutCreateBufferFromFileImage(const void* image, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(image);
    if (!image || size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return 0;
    MemoryStream stream;
    MemoryStreamInit(&stream, bytes + 12, size - 12);
    bool haveFormat = false;
    uint16_t channels = 0, bits = 0;
    uint32_t sampleRate = 0;
    for (;;) {
        char id[4];
        uint32_t chunkSize = 0;
        if (!MemoryStreamRead(&stream, id, 4) || !MemoryStreamReadU32(&stream, &chunkSize) ||
            stream.remaining < chunkSize)
            return 0;
        if (std::memcmp(id, "data", 4) == 0)
            return haveFormat ? OpenALBufferData(stream.cursor, chunkSize, channels, bits, sampleRate) : 0;
        if (std::memcmp(id, "fmt ", 4) == 0) {
            uint16_t audioFormat = 0, blockAlign = 0;
            uint32_t byteRate = 0;
            if (chunkSize < 16 || !MemoryStreamReadU16(&stream, &audioFormat) ||
                !MemoryStreamReadU16(&stream, &channels) || !MemoryStreamReadU32(&stream, &sampleRate) ||
                !MemoryStreamReadU32(&stream, &byteRate) || !MemoryStreamReadU16(&stream, &blockAlign) ||
                !MemoryStreamReadU16(&stream, &bits) || audioFormat != 1)
                return 0;
            haveFormat = true;
            chunkSize -= 16;
        }
        if (!MemoryStreamSkip(&stream, chunkSize) || ((chunkSize & 1) && !MemoryStreamSkip(&stream, 1)))
            return 0;
    }
}
