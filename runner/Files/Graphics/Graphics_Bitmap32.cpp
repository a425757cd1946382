#include "Files/Graphics/Graphics_Bitmap32.h"

#include <algorithm>
#include <cstring>

#include "Files/Graphics/Graphics_Device.h"
#include "Files/Platform/TBitmap.h"
#include "Platform/MemoryManager.h"

namespace {

constexpr uint32_t kAlpha = 0xFF000000u;
constexpr uint32_t kColour = 0x00FFFFFFu;
constexpr uint32_t kSmoothStep = 0x20u;

bool Transparent(uint32_t pixel) { return pixel <= kColour; }
uint32_t AlphaOf(uint32_t pixel) { return pixel >> 24; }
uint32_t WithAlpha(uint32_t pixel, uint32_t alpha) { return (pixel & kColour) | (alpha << 24); }

uint32_t FromEngineColour(uint32_t colour)
{
    const uint32_t red = colour & 0xFF, green = (colour >> 8) & 0xFF, blue = (colour >> 16) & 0xFF;
    return kAlpha | (red << 16) | (green << 8) | blue;
}

}  // namespace

CBitmap32::CBitmap32(CBitmap32* other)
{
    if (other && other->m_valid) Assign(other);
}

CBitmap32::CBitmap32(CBitmap32* source, int x, int y, int w, int h)
{
    if (!source || !source->m_valid || x < 0 || y < 0 || w < 0 || h < 0) return;
    if (int64_t(x) + w > source->m_width || int64_t(y) + h > source->m_height) return;
    if (!Allocate(w, h)) return;
    for (int row = 0; row < h; ++row)
        memcpy(&At(0, row), &source->At(x, y + row), size_t(w) * 4);
}

CBitmap32::CBitmap32(int w, int h, uint32_t colour)
{
    if (!Allocate(std::max(w, 1), std::max(h, 1))) return;
    std::fill_n(m_data.pixels, size_t(m_width) * size_t(m_height), FromEngineColour(colour));
}

CBitmap32::CBitmap32(IBitmap* image, bool removeBackground, bool smooth)
{
    if (!image) return;
    const TPixelFormat format = image->GetPixelFormat();
    if (format != TPixelFormat_24 && format != TPixelFormat_32) return;
    FromOpaque(image);
    ApplyBackground(removeBackground, smooth);
}

CBitmap32::CBitmap32(IBitmap* image, bool removeBackground, bool smooth, int)
{
    if (!image) return;
    if (image->GetPixelFormat() != TPixelFormat_32) return;
    FromAlpha(image);
    ApplyBackground(removeBackground, smooth);
}

CBitmap32::CBitmap32(IBitmap* image, bool removeBackground, bool smooth, bool keepAlpha)
    : CBitmap32()
{
    if (keepAlpha) {
        CBitmap32 made(image, removeBackground, smooth, 0);
        Assign(&made);
    } else {
        CBitmap32 made(image, removeBackground, smooth);
        Assign(&made);
    }
}

CBitmap32::~CBitmap32() { __Free(); }

void CBitmap32::__Free()
{
    if (m_data.pixels) MemoryManager::Free(m_data.pixels, false);
    m_data = {};
    m_valid = false;
}

bool CBitmap32::Allocate(int w, int h)
{
    __Free();
    const int64_t bytes = int64_t(w) * h * 4;
    if (w < 0 || h < 0 || bytes > INT32_MAX) return false;
    m_data.pixels = static_cast<uint32_t*>(MemoryManager::Alloc(size_t(std::max<int64_t>(bytes, 4)), __FILE__,
                                                                __LINE__, true));
    m_data.length = int32_t(bytes);
    m_width = w;
    m_height = h;
    m_valid = true;
    return true;
}

void CBitmap32::Assign(CBitmap32* other)
{
    if (!other || !other->m_valid) {
        __Free();
        m_width = other ? other->m_width : 0;
        m_height = other ? other->m_height : 0;
        return;
    }
    if (!Allocate(other->m_width, other->m_height)) return;
    memcpy(m_data.pixels, other->m_data.pixels, size_t(other->m_data.length));
}

void CBitmap32::FromOpaque(IBitmap* image)
{
    const int w = image->GetWidth(), h = image->GetHeight();
    const int bytesPerPixel = image->GetPixelFormat() == TPixelFormat_24 ? 3 : 4;
    if (!Allocate(w, h)) return;
    void* first = nullptr;
    int stride = 0;
    void* bits = image->LockBits(0, &first, &stride);
    const auto* row = static_cast<const uint8_t*>(first);
    for (int y = 0; y < h; ++y, row += stride)
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = row + size_t(x) * bytesPerPixel;
            At(x, y) = kAlpha | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
        }
    image->UnlockBits(bits);
}

void CBitmap32::FromAlpha(IBitmap* image)
{
    const int w = image->GetWidth(), h = image->GetHeight();
    if (!Allocate(w, h)) return;
    void* first = nullptr;
    int stride = 0;
    void* bits = image->LockBits(0, &first, &stride);
    const auto* row = static_cast<const uint8_t*>(first);
    for (int y = 0; y < h; ++y, row += stride) memcpy(&At(0, y), row, size_t(w) * 4);
    image->UnlockBits(bits);
}

void CBitmap32::ApplyBackground(bool removeBackground, bool smooth)
{
    if (!removeBackground || !m_valid || m_width == 0 || m_height == 0) return;
    KeyOutBottomLeft();
    ImproveBoundary();
    if (smooth) SmoothEdges();
}

void CBitmap32::RemoveBackground() { ApplyBackground(true, false); }

void CBitmap32::KeyOutBottomLeft()
{
    const uint32_t key = At(0, m_height - 1) & kColour;
    const size_t count = size_t(m_width) * size_t(m_height);
    for (size_t i = 0; i < count; ++i)
        if ((m_data.pixels[i] & kColour) == key) m_data.pixels[i] &= kColour;
}

void CBitmap32::ImproveBoundary()
{
    static constexpr int kSteps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
            uint32_t& pixel = At(x, y);
            if (!Transparent(pixel)) continue;
            for (const auto& step : kSteps) {
                const int nx = x + step[0], ny = y + step[1];
                if (nx < 0 || ny < 0 || nx >= m_width || ny >= m_height || Transparent(At(nx, ny))) continue;
                pixel = (pixel & kAlpha) | (At(nx, ny) & kColour);
                break;
            }
        }
}

void CBitmap32::SmoothEdges()
{
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
            if (!Transparent(At(x, y))) continue;
            for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, m_height - 1); ++ny)
                for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, m_width - 1); ++nx) {
                    uint32_t& near = At(nx, ny);
                    if (AlphaOf(near) >= kSmoothStep) near = WithAlpha(near, AlphaOf(near) - kSmoothStep);
                }
        }
}

void CBitmap32::SetAlpha(int alpha)
{
    if (!m_valid) return;
    const size_t count = size_t(m_width) * size_t(m_height);
    for (size_t i = 0; i < count; ++i) m_data.pixels[i] = WithAlpha(m_data.pixels[i], uint32_t(alpha) & 0xFF);
}

void CBitmap32::SetAlphaFromBitmap(CBitmap32* other)
{
    if (!other || !other->m_valid || !m_valid) return;
    const int w = std::min(m_width, other->m_width), h = std::min(m_height, other->m_height);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t mask = other->At(x, y);
            const uint32_t grey = (((mask >> 16) & 0xFF) + ((mask >> 8) & 0xFF) + (mask & 0xFF)) / 3;
            uint32_t& pixel = At(x, y);
            pixel = WithAlpha(pixel, std::min(AlphaOf(pixel), grey));
        }
}

void CBitmap32::Stretch(int w, int h)
{
    if (!m_valid || (w == m_width && h == m_height) || w < 0 || h < 0) return;
    CBitmap32 old(this);
    if (!Allocate(w, h)) return;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            At(x, y) = old.At(int(int64_t(x) * old.m_width / w), int(int64_t(y) * old.m_height / h));
}

void CBitmap32::BoundingBox(tagZubRECT* box)
{
    *box = {0, 0, 0, 0};
    if (!m_valid || m_width == 0 || m_height == 0) return;
    int left = m_width - 1, top = m_height - 1, right = 0, bottom = 0;
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
            if (AlphaOf(At(x, y)) == 0) continue;
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x);
            bottom = std::max(bottom, y);
        }
    if (right < left) return;
    *box = {float(left), float(top), float(right), float(bottom)};
}

IBitmap* CBitmap32::CreateBitmap32()
{
    if (!m_valid) return nullptr;
    IBitmap* image = IBitmap::Create();
    image->SetPixelFormat(TPixelFormat_32);
    image->SetWidth(m_width);
    image->SetHeight(m_height);
    void* first = nullptr;
    int stride = 0;
    void* bits = image->LockBits(0, &first, &stride);
    auto* row = static_cast<uint8_t*>(first);
    for (int y = 0; y < m_height; ++y, row += stride) memcpy(row, &At(0, y), size_t(m_width) * 4);
    image->UnlockBits(bits);
    return image;
}
