// Buffer copies between buffers and memory, and pixels to and from surfaces.
#include <algorithm>
#include <climits>
#include <cstring>

#include "Files/Buffer/IBuffer.h"
#include "Files/Graphics/Graphics_PixelTransfer.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Platform/MemoryManager.h"

namespace {

constexpr uint32_t TEXTURE_FLAG_STALE_COPY = 0x08;
constexpr int DEPTH_BYTES = 4;

int PositiveModulo(int64_t value, int size) {
    const int64_t rest = value % size;
    return static_cast<int>(rest < 0 ? rest + size : rest);
}

// Copies `count` bytes in pieces, each ending where the nearer wrapping end
// allows; returns the destination offset after the last byte (the size of a
// destination that ended exactly at its end when it does not wrap) and
// reports each piece's end through `reached`.
template <typename Reached>
int CopyPieces(uint8_t* dest, int destSize, int to, const uint8_t* src, int srcSize, int from, int64_t count,
               bool destWrap, bool srcWrap, Reached reached) {
    while (count > 0) {
        int64_t piece = count;
        if (srcWrap) piece = std::min<int64_t>(piece, srcSize - from);
        if (destWrap) piece = std::min<int64_t>(piece, destSize - to);
        memmove(dest + to, src + from, size_t(piece));
        count -= piece;
        from += static_cast<int>(piece);
        to += static_cast<int>(piece);
        reached(to);
        if (srcWrap && from == srcSize) from = 0;
        if (destWrap && to == destSize) to = 0;
    }
    return to;
}

int BytesPerPixel(eTextureFormat format) {
    static const int kBytes[] = {4, 1, 4, 2, 4, 2, 1, 2, 8, 16};
    if (format < 6 || format > 15) return 1;
    return kBytes[format - 6];
}

Texture* ColourTexture(int surface) { return GR_Texture_Get_Surface(GR_Surface_Get_Texture(surface)); }

Texture* DepthTexture(int surface) {
    const int texture = GR_Surface_Get_Texture_Depth(surface);
    return texture < 0 ? nullptr : GR_Texture_Get_Surface(texture);
}

// Bytes of the whole surface at `bytesPerPixel`, as 64 bits.
int64_t SurfaceBytes(int surface, int bytesPerPixel) {
    return int64_t(GR_Surface_Get_Width(surface)) * GR_Surface_Get_Height(surface) * bytesPerPixel;
}

}  // namespace

int IBuffer::CopyMemoryToBuffer(IBuffer* dest, const uint8_t* src, int srcSize, int srcOffset, int count,
                                int destOffset, bool grow, bool destWrap, bool srcWrap) {
    if (dest == nullptr || src == nullptr || srcSize <= 0 || srcOffset >= srcSize) return -1;
    int64_t length = count < 0 ? srcSize : count;
    int from;
    if (srcWrap) {
        from = PositiveModulo(srcOffset, srcSize);
    } else {
        from = std::max(srcOffset, 0);
        length = std::min<int64_t>(length, srcSize - from);
    }
    int to = std::max(destOffset, 0);
    if (grow && dest->m_Type == buffer_grow) {
        if (to + length > dest->m_Size) {
            if (to + length > INT32_MAX) return -1;
            dest->Resize(static_cast<int>(to + length));
            if (to + length > dest->m_Size) return -1;
        }
        destWrap = false;
    } else {
        if (dest->m_Size == 0) return -1;
        if (destWrap) {
            to = PositiveModulo(destOffset, dest->m_Size);
        } else {
            if (to >= dest->m_Size) return -1;
            length = std::min<int64_t>(length, dest->m_Size - to);
        }
    }
    const int end = CopyPieces(dest->m_pData, dest->m_Size, to, src, srcSize, from, length, destWrap, srcWrap,
                               [dest](int reached) { dest->GrowUsedSize(reached); });
    return end;
}

int IBuffer::CopyMemoryToMemory(uint8_t* dest, int destSize, const uint8_t* src, int srcSize, int srcOffset,
                                int count, int destOffset, bool destWrap, bool srcWrap) {
    if (dest == nullptr || src == nullptr || destSize <= 0 || srcSize <= 0) return -1;
    int64_t length = count < 0 ? srcSize : count;
    int from;
    if (srcWrap) {
        from = PositiveModulo(srcOffset, srcSize);
    } else {
        from = std::clamp(srcOffset, 0, srcSize - 1);
        length = std::min<int64_t>(length, srcSize - from);
    }
    int to;
    if (destWrap) {
        to = PositiveModulo(destOffset, destSize);
    } else {
        if (destOffset >= destSize) return -1;
        to = std::max(destOffset, 0);
        length = std::min<int64_t>(length, destSize - to);
    }
    return CopyPieces(dest, destSize, to, src, srcSize, from, length, destWrap, srcWrap, [](int) {});
}

void IBuffer::Copy(int srcOffset, int count, IBuffer* dest, int destOffset, bool skipWhenUnused) {
    if (dest == nullptr) return;
    if (skipWhenUnused && count >= 0 && std::min(std::max(m_UsedSize - srcOffset, 0), count) == 0) return;
    CopyMemoryToBuffer(dest, m_pData, m_Size, srcOffset, count, destOffset,
                       dest->m_Type == buffer_grow || dest->m_Size == 0, dest->m_Type == buffer_wrap,
                       m_Type == buffer_wrap);
}

void IBuffer::GetSurface(int surface) {
    if (!GR_Surface_Exists(surface)) return;
    Texture* texture = ColourTexture(surface);
    if (texture == nullptr) return;
    const int width = GR_Surface_Get_Width(surface);
    const int height = GR_Surface_Get_Height(surface);
    auto* pixels = static_cast<uint8_t*>(Graphics::Surface_GrabRect(texture, 0, 0, width, height));
    if (pixels == nullptr) return;
    const int row = width * BytesPerPixel(texture->format);
    for (int y = 0; y < height; ++y) WriteArray(buffer_u8, pixels + size_t(y) * size_t(row), row);
    MemoryManager::Free(pixels, false);
}

bool IBuffer::GetSurfaceDepth(int surface) {
    if (!GR_Surface_Exists(surface)) return false;
    Texture* depth = DepthTexture(surface);
    if (depth == nullptr) return false;
    float* values = Graphics::Surface_GrabDepth(depth);
    if (values == nullptr) return false;
    const int width = GR_Surface_Get_Width(surface);
    const int row = width * DEPTH_BYTES;
    const auto* bytes = reinterpret_cast<const uint8_t*>(values);
    for (int y = 0; y < GR_Surface_Get_Height(surface); ++y) WriteArray(buffer_u8, bytes + size_t(y) * size_t(row), row);
    MemoryManager::Free(values, false);
    return true;
}

void IBuffer::SetSurface(int surface, int offset) {
    if (!GR_Surface_Exists(surface) || offset < 0) return;
    Texture* texture = ColourTexture(surface);
    if (texture == nullptr) return;
    if (offset + SurfaceBytes(surface, BytesPerPixel(texture->format)) > m_Size) return;
    Graphics::Surface_SetRect(m_pData + offset, texture, 0, 0, GR_Surface_Get_Width(surface),
                              GR_Surface_Get_Height(surface));
    texture->flags &= ~TEXTURE_FLAG_STALE_COPY;
}

bool IBuffer::SetSurfaceDepth(int surface, int offset) {
    if (!GR_Surface_Exists(surface) || offset < 0) return false;
    Texture* depth = DepthTexture(surface);
    if (depth == nullptr || offset + SurfaceBytes(surface, DEPTH_BYTES) > m_Size) return false;
    if (!Graphics::Surface_SetDepth(m_pData + offset, depth)) return false;
    depth->flags &= ~TEXTURE_FLAG_STALE_COPY;
    return true;
}
