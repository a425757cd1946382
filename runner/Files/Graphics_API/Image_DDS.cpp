#include "Files/Graphics_API/Image_DDS.h"

#include <cstring>

#include "Files/Graphics_API/Image_Resample.h"
#include "Platform/MemoryManager.h"

namespace {

constexpr int kHeaderBytes = 128;
constexpr int kExtendedHeaderBytes = 148;
constexpr uint32_t kEngineFourCC = 0xFFFFFFFFu;
constexpr uint32_t kDXGIFormatBC7 = 98;

uint32_t Word(const unsigned char* bytes, int offset) {
    uint32_t value;
    memcpy(&value, bytes + offset, 4);
    return value;
}

uint32_t FourCC(const char* text) {
    return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 | uint32_t(uint8_t(text[2])) << 16 |
           uint32_t(uint8_t(text[3])) << 24;
}

int HeaderBytes(const unsigned char* bytes) {
    return Word(bytes, 84) == FourCC("DX10") ? kExtendedHeaderBytes : kHeaderBytes;
}

void Store(int* out, uint32_t value) {
    if (out != nullptr) *out = int(value);
}

bool ReadFormat(const unsigned char* bytes, int length, eTextureFormat* format, int* extra1, int* extra2) {
    const uint32_t fourCC = Word(bytes, 84);
    if (fourCC == kEngineFourCC) {
        *format = kDDSFormatEngine;
        Store(extra1, Word(bytes, 32));
        Store(extra2, Word(bytes, 36));
        return true;
    }
    if (fourCC == FourCC("DX10")) {
        if (length < kExtendedHeaderBytes) return false;
        if (Word(bytes, 128) == kDXGIFormatBC7) *format = kDDSFormatBC7;
        return true;
    }
    if (fourCC == FourCC("DXT5")) {
        *format = eTextureFormat_DXT5;
        return true;
    }
    return false;
}

// Sizes from the header reach int arithmetic and GL: 1 to the largest side.
bool SidesAreSane(const unsigned char* bytes) {
    const uint32_t height = Word(bytes, 12), width = Word(bytes, 16);
    return width >= 1 && height >= 1 && width <= MAX_IMAGE_SIDE && height <= MAX_IMAGE_SIDE;
}

}  // namespace

bool ReadDDSFileHeader(const void* data, int length, int* width, int* height, int* mipCount, eTextureFormat* format,
                       bool, int* extra1, int* extra2) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (bytes == nullptr || length < kHeaderBytes || Word(bytes, 4) != 124) return false;
    if (!SidesAreSane(bytes)) return false;
    *height = int(Word(bytes, 12));
    *width = int(Word(bytes, 16));
    *mipCount = int(Word(bytes, 28));
    if (Word(bytes, 76) != 32 || Word(bytes, 80) != 4) return false;
    return ReadFormat(bytes, length, format, extra1, extra2);
}

void* ReadDDSFile(const void* data, int length, int* width, int* height, bool, int* payloadLength) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (bytes == nullptr || length < kHeaderBytes || !SidesAreSane(bytes)) return nullptr;
    *height = int(Word(bytes, 12));
    *width = int(Word(bytes, 16));
    const int offset = HeaderBytes(bytes);
    if (length <= offset) return nullptr;
    void* payload = MemoryManager::Alloc(size_t(length - offset), __FILE__, __LINE__, false);
    memcpy(payload, bytes + offset, size_t(length - offset));
    Store(payloadLength, uint32_t(length - offset));
    return payload;
}

void FreeDDSFile(void* payload) {
    if (payload != nullptr) MemoryManager::Free(payload, false);
}
