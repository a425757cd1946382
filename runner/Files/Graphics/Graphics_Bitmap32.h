// CPU images with 32 bits a pixel (0xAARRGGBB words, rows from the top,
// packed), and the processing that run-time sprites and tilesets need.
#pragma once

#include <cstddef>
#include <cstdint>

class IBitmap;
struct tagZubRECT;

// A pixel array: its length in bytes and the words.
struct TDWordArray {
    int32_t length = 0;  // bytes
    uint32_t* pixels = nullptr;
};

class CBitmap32 {
public:
    CBitmap32() = default;
    explicit CBitmap32(CBitmap32* other);
    // The rectangle of source; invalid unless it lies inside.
    CBitmap32(CBitmap32* source, int x, int y, int w, int h);
    // At least 1 x 1, every pixel the engine colour 0xBBGGRR, opaque.
    CBitmap32(int w, int h, uint32_t colour);
    // 24- or 32-bit image, opaque (the image's alpha is not used).
    CBitmap32(IBitmap* image, bool removeBackground, bool smooth);
    // 32-bit image only, keeping its alpha.
    CBitmap32(IBitmap* image, bool removeBackground, bool smooth, int);
    CBitmap32(IBitmap* image, bool removeBackground, bool smooth, bool keepAlpha);
    virtual ~CBitmap32();
    CBitmap32(const CBitmap32&) = delete;
    CBitmap32& operator=(const CBitmap32&) = delete;

    void __Free();
    void Assign(CBitmap32* other);

    bool IsValid() const { return m_valid; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    const TDWordArray& GetData() const { return m_data; }

    // The bottom-left pixel's colour becomes transparent; transparent pixels
    // then take a neighbour's colour.
    void RemoveBackground();
    void SetAlpha(int alpha);
    // Alpha becomes at most the other's grey level at the same place.
    void SetAlphaFromBitmap(CBitmap32* other);
    // Nearest-neighbour resize.
    void Stretch(int w, int h);
    // The box of the pixels with alpha; 0, 0, 0, 0 when there are none.
    void BoundingBox(tagZubRECT* box);
    // A new 32-bit image holding a copy of the pixels; null when invalid.
    IBitmap* CreateBitmap32();

private:
    bool Allocate(int w, int h);
    void FromOpaque(IBitmap* image);
    void FromAlpha(IBitmap* image);
    void ApplyBackground(bool removeBackground, bool smooth);
    void KeyOutBottomLeft();
    void ImproveBoundary();
    void SmoothEdges();
    uint32_t& At(int x, int y) { return m_data.pixels[size_t(y) * size_t(m_width) + size_t(x)]; }

    bool m_valid = false;
    int32_t m_width = 0;
    int32_t m_height = 0;
    TDWordArray m_data;
};
