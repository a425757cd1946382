#include "Files/Graphics_API/Image_QOI.h"

#include <bzlib.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "Files/Graphics_API/Image_Resample.h"
#include "Platform/MemoryManager.h"

namespace {

constexpr int kHeaderBytes = 12;
// Room a stream may need beyond its header: at most 5 bytes a pixel, plus a
// short trailer.
constexpr int64_t kMaxBytesPerPixel = 5;
constexpr int64_t kTrailerBytes = 16;

struct QoiHeader {
    int width;
    int height;
    uint32_t packedSize;
};

QoiHeader ReadHeader(const unsigned char* bytes) {
    return {bytes[4] | bytes[5] << 8, bytes[6] | bytes[7] << 8,
            uint32_t(bytes[8]) | uint32_t(bytes[9]) << 8 | uint32_t(bytes[10]) << 16 | uint32_t(bytes[11]) << 24};
}

bool HasMagic(const unsigned char* bytes, const char* magic) { return memcmp(bytes, magic, 4) == 0; }

int Signed(unsigned value, int bits) {
    return value >= (1u << (bits - 1)) ? int(value) - (1 << bits) : int(value);
}

class StreamDecoder {
public:
    StreamDecoder(const unsigned char* in, size_t size, unsigned char* pixels, int total)
        : m_in(in), m_size(size), m_pixels(pixels), m_total(total) {}

    void Run() {
        while (m_written < m_total && m_position < m_size) {
            const unsigned op = m_in[m_position++];
            if (!Step(op)) return;
        }
    }

private:
    // False when the data ends inside the opcode.
    bool Step(unsigned op) {
        if (op < 0x40) {
            std::copy_n(m_index[op], 4, m_pixel);
            Write(1);
        } else if (op < 0x60) {
            Write(int(op & 0x1F) + 1);
        } else if (op < 0x80) {
            if (!Available(1)) return false;
            Write(int(op & 0x1F) * 256 + Next() + 33);
        } else {
            if (!Change(op)) return false;
            Write(1);
            std::copy_n(m_pixel, 4, m_index[(m_pixel[0] ^ m_pixel[1] ^ m_pixel[2] ^ m_pixel[3]) & 63]);
        }
        return true;
    }

    bool Change(unsigned op) {
        if (op < 0xC0) {
            Add(Signed((op >> 4) & 3, 2), Signed((op >> 2) & 3, 2), Signed(op & 3, 2), 0);
        } else if (op < 0xE0) {
            if (!Available(1)) return false;
            const unsigned n = Next();
            Add(Signed(op & 0x1F, 5), Signed(n >> 4, 4), Signed(n & 15, 4), 0);
        } else if (op < 0xF0) {
            if (!Available(2)) return false;
            const unsigned m = Next();
            const unsigned k = Next();
            Add(Signed((op & 15) << 1 | m >> 7, 5), Signed((m >> 2) & 31, 5), Signed((m & 3) << 3 | k >> 5, 5),
                Signed(k & 31, 5));
        } else {
            if (!Available(std::popcount(op & 15))) return false;
            for (int channel = 0; channel < 4; ++channel)
                if ((op & (8u >> channel)) != 0) m_pixel[channel] = static_cast<unsigned char>(Next());
        }
        return true;
    }

    void Add(int r, int g, int b, int a) {
        const int delta[4] = {r, g, b, a};
        for (int c = 0; c < 4; ++c) m_pixel[c] = static_cast<unsigned char>(m_pixel[c] + delta[c]);
    }

    bool Available(int count) const { return m_size - m_position >= size_t(count); }
    unsigned Next() { return m_in[m_position++]; }

    void Write(int times) {
        const int count = std::min(times, m_total - m_written);
        for (int i = 0; i < count; ++i, ++m_written) std::copy_n(m_pixel, 4, m_pixels + size_t(m_written) * 4);
    }

    const unsigned char* m_in;
    size_t m_size;
    size_t m_position = kHeaderBytes;
    unsigned char* m_pixels;
    int m_total;
    int m_written = 0;
    unsigned char m_pixel[4] = {0, 0, 0, 255};
    unsigned char m_index[64][4] = {};
};

// The inner "fioq" file of a "2zoq" file, or null when it does not
// decompress or its header differs from the outer one.
unsigned char* Unpack(const unsigned char* bytes, int length, const QoiHeader& outer, unsigned* unpackedLength) {
    const int64_t limit = kHeaderBytes + kMaxBytesPerPixel * outer.width * outer.height + kTrailerBytes;
    if (outer.packedSize < kHeaderBytes || outer.packedSize > limit) return nullptr;
    auto* inner = static_cast<unsigned char*>(MemoryManager::Alloc(outer.packedSize, __FILE__, __LINE__, false));
    *unpackedLength = outer.packedSize;
    const int result = BZ2_bzBuffToBuffDecompress(reinterpret_cast<char*>(inner), unpackedLength,
                                                  const_cast<char*>(reinterpret_cast<const char*>(bytes)) + kHeaderBytes,
                                                  unsigned(length - kHeaderBytes), 1, 0);
    if (result == BZ_OK && *unpackedLength >= kHeaderBytes && HasMagic(inner, "fioq")) {
        const QoiHeader header = ReadHeader(inner);
        if (header.width == outer.width && header.height == outer.height) return inner;
    }
    MemoryManager::Free(inner, false);
    return nullptr;
}

void DecodeJob(ImageJobRecord& record) {
    int width = -1;
    int height = -1;
    void* pixels = ReadQOIFFile(record.data, record.length, &width, &height, record.flag);
    record.receiver(pixels, width, height, record.context);
}

}  // namespace

void* ReadQOIFFile(const void* data, int length, int* width, int* height, bool) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (bytes == nullptr || length < kHeaderBytes || !(HasMagic(bytes, "fioq") || HasMagic(bytes, "2zoq")))
        return nullptr;
    const QoiHeader header = ReadHeader(bytes);
    if (!ImageSizeIsValid(header.width, header.height)) return nullptr;
    const unsigned char* stream = bytes;
    unsigned streamLength = unsigned(length);
    unsigned char* inner = nullptr;
    if (HasMagic(bytes, "2zoq")) {
        inner = Unpack(bytes, length, header, &streamLength);
        if (inner == nullptr) return nullptr;
        stream = inner;
    }
    // The longest run op makes 8224 pixels of two bytes.
    if (!ImageSizeFitsData(header.width, header.height, int64_t(streamLength) - kHeaderBytes, 4112)) {
        if (inner != nullptr) MemoryManager::Free(inner, false);
        return nullptr;
    }
    const int total = header.width * header.height;
    auto* pixels = static_cast<unsigned char*>(MemoryManager::Alloc(size_t(total) * 4, __FILE__, __LINE__, true));
    StreamDecoder(stream, streamLength, pixels, total).Run();
    if (inner != nullptr) MemoryManager::Free(inner, false);
    *width = header.width;
    *height = header.height;
    return pixels;
}

bool ReadQOIFFileHeader(const void* data, int length, int* width, int* height, bool) {
    if (data == nullptr || length < kHeaderBytes) return false;
    const QoiHeader header = ReadHeader(static_cast<const unsigned char*>(data));
    *width = header.width;
    *height = header.height;
    return true;
}

bool ReadQOIFFileAsync(const void* data, int length, ImageReceiver receiver, int64_t context, int taskToken,
                       bool halve) {
    return QueueImageJob(&DecodeJob, data, length, receiver, context, taskToken, halve);
}

void* ReadQOIFFilePreallocated(const void*, int, int*, int*, void*, bool) { return nullptr; }

void FreeQOIFFile(void* pixels) {
    if (pixels != nullptr) MemoryManager::Free(pixels, false);
}
