// CPU images held as one DIB block (a BMP file without its two signature
// bytes), and the loader that makes them from raw 32-bit pixels.
#pragma once

#include <cstdint>

#pragma pack(push, 1)
struct SDIB {
    uint32_t fileSize;
    uint32_t reserved;
    uint32_t pixelOffset;  // from the start of the block
    uint32_t headerSize;
    int32_t width;
    int32_t height;
    uint16_t planes;
    uint16_t bitsPerPixel;
    uint32_t compression;
    uint32_t imageSize;
    uint32_t xResolution;
    uint32_t yResolution;
    uint32_t coloursUsed;
    uint32_t coloursImportant;
};
#pragma pack(pop)
static_assert(sizeof(SDIB) == 52);

enum TPixelFormat : int32_t {
    TPixelFormat_1 = 1,
    TPixelFormat_4 = 2,
    TPixelFormat_8 = 3,
    TPixelFormat_15 = 4,
    TPixelFormat_16 = 5,
    TPixelFormat_24 = 6,
    TPixelFormat_32 = 7,
};

// 1, 4, 8, 15, 16 and 24 bits map to their formats; anything else to 32 bits.
TPixelFormat GetTPixelFormat(int bits);
// Bytes a row of that width, not padded.
int GetStride(TPixelFormat format, int width);

class IBitmap {
public:
    virtual ~IBitmap() = default;
    virtual void SetWidth(int width) = 0;
    virtual int GetWidth() = 0;
    virtual void SetHeight(int height) = 0;
    virtual int GetHeight() = 0;
    virtual void SetPixelFormat(TPixelFormat format) = 0;
    virtual TPixelFormat GetPixelFormat() = 0;
    // Allocates the block when there is none; returns the pixel start.
    virtual void* LockBits(int row, void** rowStart, int* stride) = 0;
    virtual void UnlockBits(void* bits) = 0;
    virtual void FromBitmap(IBitmap* source) = 0;
    virtual void Clear() = 0;
    virtual void* GetNative() = 0;
    // Takes over the block without copying.
    virtual void SetDIB(SDIB* block, int size) = 0;

    static IBitmap* Create();
};

class TBitmap final : public IBitmap {
public:
    TBitmap() = default;
    ~TBitmap() override;
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    void SetWidth(int width) override;
    int GetWidth() override { return m_width; }
    void SetHeight(int height) override;
    int GetHeight() override { return m_height; }
    void SetPixelFormat(TPixelFormat format) override;
    TPixelFormat GetPixelFormat() override { return m_format; }
    void* LockBits(int row, void** rowStart, int* stride) override;
    void UnlockBits(void*) override {}
    void FromBitmap(IBitmap* source) override;
    void Clear() override;
    void* GetNative() override { return m_pNative; }
    void SetDIB(SDIB* block, int size) override;

    // Recomputes the stride.
    void Create();
    // Pixel start, format, size and stride from the block held.
    void Setup();

    SDIB* GetDIB() const { return m_pDIB; }
    int GetSize() const { return m_size; }
    int GetStride() const { return m_stride; }
    int GetChangeCount() const { return m_changeCount; }

private:
    void FreeBlock();

    SDIB* m_pDIB = nullptr;
    void* m_pNative = nullptr;
    unsigned char* m_pBits = nullptr;
    int32_t m_size = 0;
    TPixelFormat m_format = TPixelFormat_32;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_stride = 0;
    int32_t m_changeCount = -1;
};

class IBitmapLoader {
public:
    virtual ~IBitmapLoader() = default;
    virtual bool Animated() = 0;
    virtual int GetFrameCount() = 0;
    // A new bitmap the caller owns, or null.
    virtual IBitmap* Create(int frame) = 0;

    // Image files are not decoded here: these loaders have no frames.
    static IBitmapLoader* Create(const char* fileName);
    static IBitmapLoader* Create(void* data, int size);
    // One frame of w x h 32-bit pixels, copied.
    static IBitmapLoader* Create(void* pixels, int width, int height);
};

class BitmapLoader final : public IBitmapLoader {
public:
    explicit BitmapLoader(const char*) {}
    BitmapLoader(void*, int) {}
    BitmapLoader(void* pixels, int width, int height);
    ~BitmapLoader() override;
    BitmapLoader(const BitmapLoader&) = delete;
    BitmapLoader& operator=(const BitmapLoader&) = delete;

    bool Animated() override { return false; }
    int GetFrameCount() override { return m_frameCount; }
    IBitmap* Create(int frame) override;

private:
    SDIB* m_pDIB = nullptr;
    int32_t m_frameCount = 0;
};
