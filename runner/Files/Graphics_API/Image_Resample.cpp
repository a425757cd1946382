#include "Files/Graphics_API/Image_Resample.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "Platform/Console.h"

int g_TextureScale = 1;

namespace {

struct BoxStep {
    int stepX;
    int stepY;
};

BoxStep StepsFor(int newWidth, int newHeight, int width, int height) {
    return {int((int64_t(width) << 16) / newWidth), int((int64_t(height) << 16) / newHeight)};
}

// Averages byte `channel` of the 2x2 block at (x, y); the second column and
// row stay inside the source when it is a single pixel wide or high.
unsigned char Average(const unsigned char* src, int width, int height, int x, int y, int bytes, int channel) {
    const int x1 = std::min(x + 1, width - 1);
    const int y1 = std::min(y + 1, height - 1);
    auto at = [&](int px, int py) { return unsigned(src[(size_t(py) * width + px) * bytes + channel]); };
    return static_cast<unsigned char>((at(x, y) + at(x1, y) + at(x, y1) + at(x1, y1)) >> 2);
}

void HalfTexture(int newWidth, int newHeight, unsigned char* dst, int width, int height, const unsigned char* src,
                 int bytes) {
    if (newWidth <= 0 || newHeight <= 0) return;
    const BoxStep step = StepsFor(newWidth, newHeight, width, height);
    for (int j = 0; j < newHeight; ++j) {
        const int y = int((int64_t(j) * step.stepY) >> 16);
        for (int i = 0; i < newWidth; ++i) {
            const int x = int((int64_t(i) * step.stepX) >> 16);
            unsigned char* out = dst + (size_t(j) * newWidth + i) * bytes;
            for (int c = 0; c < bytes; ++c) out[c] = Average(src, width, height, x, y, bytes, c);
        }
    }
}

}  // namespace

void HalfTextureRGBA(int newWidth, int newHeight, unsigned* dst, int width, int height, unsigned* src) {
    HalfTexture(newWidth, newHeight, reinterpret_cast<unsigned char*>(dst), width, height,
                reinterpret_cast<const unsigned char*>(src), 4);
}

void HalfTextureRGB(int newWidth, int newHeight, unsigned char* dst, int width, int height, unsigned char* src) {
    dbg_csol.Output("HalfTextureRGB( %d, %d, 0x%X, %d,%d, 0x%X\n", newWidth, newHeight,
                    unsigned(reinterpret_cast<uintptr_t>(dst)), width, height,
                    unsigned(reinterpret_cast<uintptr_t>(src)));
    HalfTexture(newWidth, newHeight, dst, width, height, src, 3);
}

void HalveForTextureScale(void* pixels, int* width, int* height) {
    auto* words = static_cast<unsigned*>(pixels);
    for (int scale = g_TextureScale; scale > 1; scale /= 2) {
        if (*width < 2 || *height < 2) return;
        HalfTextureRGBA(*width / 2, *height / 2, words, *width, *height, words);
        *width /= 2;
        *height /= 2;
    }
}

bool ImageSizeIsValid(long long width, long long height) {
    return width > 0 && height > 0 && width * height <= INT_MAX / 4;
}

bool ImageSizeFitsData(long long width, long long height, long long dataLength, long long pixelsPerByte) {
    if (!ImageSizeIsValid(width, height) || width > MAX_IMAGE_SIDE || height > MAX_IMAGE_SIDE) return false;
    return width * height <= std::max(IMAGE_PIXEL_FLOOR, pixelsPerByte * std::max(dataLength, 0LL));
}
