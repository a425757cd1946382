#include "Files/Platform/TBitmap.h"

#include <cstdint>
#include <cstring>

#include "Platform/MemoryManager.h"

namespace {

constexpr int kDIBBytes = int(sizeof(SDIB));

int BitsPerPixel(TPixelFormat format) {
    switch (format) {
        case TPixelFormat_1: return 1;
        case TPixelFormat_4: return 4;
        case TPixelFormat_8: return 8;
        case TPixelFormat_15: return 15;
        case TPixelFormat_16: return 16;
        case TPixelFormat_24: return 24;
        default: return 32;
    }
}

SDIB* AllocateDIB(int size) { return static_cast<SDIB*>(MemoryManager::Alloc(size_t(size), __FILE__, __LINE__, true)); }

void WriteHeader(SDIB* block, int width, int height, int bitsPerPixel) {
    block->pixelOffset = kDIBBytes;
    block->headerSize = 40;
    block->width = width;
    block->height = height;
    block->planes = 1;
    block->bitsPerPixel = uint16_t(bitsPerPixel);
    block->compression = 0;
}

SDIB* CopyDIB(const SDIB* block, int size) {
    SDIB* copy = AllocateDIB(size);
    memcpy(copy, block, size_t(size));
    return copy;
}

}  // namespace

TPixelFormat GetTPixelFormat(int bits) {
    switch (bits) {
        case 1: return TPixelFormat_1;
        case 4: return TPixelFormat_4;
        case 8: return TPixelFormat_8;
        case 15: return TPixelFormat_15;
        case 16: return TPixelFormat_16;
        case 24: return TPixelFormat_24;
        default: return TPixelFormat_32;
    }
}

int GetStride(TPixelFormat format, int width) {
    switch (format) {
        case TPixelFormat_1: return width / 8;
        case TPixelFormat_4: return width / 2;
        case TPixelFormat_8: return width;
        case TPixelFormat_15:
        case TPixelFormat_16: return 2 * width;
        case TPixelFormat_24: return 3 * width;
        default: return 4 * width;
    }
}

IBitmap* IBitmap::Create() { return new TBitmap(); }

TBitmap::~TBitmap() { FreeBlock(); }

void TBitmap::FreeBlock() {
    if (m_pDIB != nullptr) MemoryManager::Free(m_pDIB, false);
    m_pDIB = nullptr;
    m_pBits = nullptr;
}

void TBitmap::SetWidth(int width) {
    m_width = width;
    ++m_changeCount;
    Create();
}

void TBitmap::SetHeight(int height) {
    m_height = height;
    ++m_changeCount;
    Create();
}

void TBitmap::SetPixelFormat(TPixelFormat format) {
    m_format = format;
    ++m_changeCount;
    Create();
}

void TBitmap::Create() { m_stride = ::GetStride(m_format, m_width); }

void* TBitmap::LockBits(int row, void** rowStart, int* stride) {
    if (m_pDIB == nullptr) {
        m_size = m_stride * m_height + kDIBBytes;
        m_pDIB = AllocateDIB(m_size);
        WriteHeader(m_pDIB, m_width, m_height, BitsPerPixel(m_format));
        m_pBits = reinterpret_cast<unsigned char*>(m_pDIB) + kDIBBytes;
    }
    if (stride != nullptr) *stride = m_stride;
    if (rowStart != nullptr) *rowStart = m_pBits + size_t(row) * m_stride;
    return m_pBits;
}

void TBitmap::Clear() {
    FreeBlock();
    ++m_changeCount;
}

void TBitmap::Setup() {
    m_pBits = reinterpret_cast<unsigned char*>(m_pDIB) + m_pDIB->pixelOffset;
    m_width = m_pDIB->width;
    m_height = m_pDIB->height;
    m_format = GetTPixelFormat(m_pDIB->bitsPerPixel);
    Create();
}

void TBitmap::FromBitmap(IBitmap* source) {
    Clear();
    m_width = source->GetWidth();
    m_height = source->GetHeight();
    auto* other = dynamic_cast<TBitmap*>(source);
    if (other != nullptr && other->m_pDIB != nullptr) {
        m_size = other->m_size;
        m_pDIB = CopyDIB(other->m_pDIB, m_size);
        Setup();
        ++m_changeCount;
    }
}

void TBitmap::SetDIB(SDIB* block, int size) {
    if (block != m_pDIB) FreeBlock();
    m_pDIB = block;
    m_size = size;
    m_pBits = reinterpret_cast<unsigned char*>(block) + block->pixelOffset;
    m_width = block->width;
    m_height = block->height;
    m_format = TPixelFormat_32;
    m_stride = 4 * m_width;
}

IBitmapLoader* IBitmapLoader::Create(const char* fileName) { return new BitmapLoader(fileName); }

IBitmapLoader* IBitmapLoader::Create(void* data, int size) { return new BitmapLoader(data, size); }

IBitmapLoader* IBitmapLoader::Create(void* pixels, int width, int height) {
    return new BitmapLoader(pixels, width, height);
}

BitmapLoader::BitmapLoader(void* pixels, int width, int height) {
    if (width <= 0 || height <= 0 || int64_t(width) * height > (INT32_MAX - kDIBBytes) / 4) return;
    const size_t pixelBytes = size_t(width) * size_t(height) * 4;
    m_pDIB = AllocateDIB(int(pixelBytes) + kDIBBytes);
    WriteHeader(m_pDIB, width, height, 32);
    memcpy(reinterpret_cast<unsigned char*>(m_pDIB) + kDIBBytes, pixels, pixelBytes);
    m_frameCount = 1;
}

BitmapLoader::~BitmapLoader() {
    if (m_pDIB != nullptr) MemoryManager::Free(m_pDIB, false);
}

IBitmap* BitmapLoader::Create(int frame) {
    if (frame < 0 || frame >= m_frameCount) return nullptr;
    const int size = m_pDIB->width * m_pDIB->height * 4 + kDIBBytes;
    auto* bitmap = new TBitmap();
    bitmap->SetDIB(CopyDIB(m_pDIB, size), size);
    return bitmap;
}
