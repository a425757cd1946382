#include "Files/Graphics_API/Image_GIF.h"

#include <gif_lib.h>

#include <algorithm>

#include "Files/Graphics_API/Image_Resample.h"
#include "Platform/Console.h"
#include "Platform/MemoryManager.h"

namespace {

struct GifSource {
    const unsigned char* data;
    int length;
    int position;
};

GifFileType* Open(GifSource* source) {
    int error = 0;
    return DGifOpen(source, ReadGifData, &error);
}

void Close(GifFileType* gif) {
    int error = 0;
    DGifCloseFile(gif, &error);
}

int TransparentIndex(const SavedImage& image) {
    for (int i = 0; i < image.ExtensionBlockCount; ++i) {
        const ExtensionBlock& block = image.ExtensionBlocks[i];
        if (block.Function == GRAPHICS_EXT_FUNC_CODE && block.ByteCount == 4 && (block.Bytes[0] & 1) != 0)
            return block.Bytes[3];
    }
    return -1;
}

struct Rect {
    int left, top, right, bottom;
};

// The part of the image's frame that lies on the screen.
Rect VisibleFrame(const GifImageDesc& frame, int screenWidth, int screenHeight) {
    return {std::max(frame.Left, 0), std::max(frame.Top, 0), std::min(frame.Left + frame.Width, screenWidth),
            std::min(frame.Top + frame.Height, screenHeight)};
}

void WritePixel(unsigned char* out, int index, const ColorMapObject& map, int transparent) {
    if (index < map.ColorCount) {
        out[0] = map.Colors[index].Red;
        out[1] = map.Colors[index].Green;
        out[2] = map.Colors[index].Blue;
    }
    out[3] = index == transparent ? 0 : 255;
}

void PaintFrame(unsigned char* pixels, int screenWidth, int screenHeight, const SavedImage& image,
                const ColorMapObject& map) {
    const GifImageDesc& frame = image.ImageDesc;
    const Rect visible = VisibleFrame(frame, screenWidth, screenHeight);
    const int transparent = TransparentIndex(image);
    for (int y = visible.top; y < visible.bottom; ++y) {
        const GifByteType* raster = image.RasterBits + size_t(y - frame.Top) * frame.Width;
        for (int x = visible.left; x < visible.right; ++x)
            WritePixel(pixels + (size_t(y) * screenWidth + x) * 4, raster[x - frame.Left], map, transparent);
    }
}

// Writes the average colour of the opaque pixels around (x, y), when there
// are any, to `out`.
void AverageOpaqueNeighbours(const unsigned char* pixels, int width, int height, int x, int y, unsigned char* out) {
    unsigned sum[3] = {0, 0, 0};
    unsigned count = 0;
    for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, height - 1); ++ny)
        for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, width - 1); ++nx) {
            const unsigned char* p = pixels + (size_t(ny) * width + nx) * 4;
            if (p[3] == 0) continue;
            for (int c = 0; c < 3; ++c) sum[c] += p[c];
            ++count;
        }
    if (count == 0) return;
    for (int c = 0; c < 3; ++c) out[c] = static_cast<unsigned char>(sum[c] / count);
}

void Bleed(unsigned char* pixels, int width, int height) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char* p = pixels + (size_t(y) * width + x) * 4;
            if (p[3] == 0) AverageOpaqueNeighbours(pixels, width, height, x, y, p);
        }
}

// One 12-bit LZW code stands for at most 4096 pixels.
constexpr long long kGifPixelsPerByte = 4096 * 8 / 12;

void* Decode(GifFileType* gif, int* width, int* height, bool bleed, int length) {
    if (gif->ImageCount < 1 || !ImageSizeFitsData(gif->SWidth, gif->SHeight, length, kGifPixelsPerByte))
        return nullptr;
    const SavedImage& image = gif->SavedImages[0];
    auto* pixels = static_cast<unsigned char*>(
        MemoryManager::Alloc(size_t(gif->SWidth) * gif->SHeight * 4, __FILE__, __LINE__, true));
    // A frame's own colour table wins over the screen's.
    const ColorMapObject* map = image.ImageDesc.ColorMap != nullptr ? image.ImageDesc.ColorMap : gif->SColorMap;
    if (map != nullptr && image.RasterBits != nullptr) {
        PaintFrame(pixels, gif->SWidth, gif->SHeight, image, *map);
        if (bleed) Bleed(pixels, gif->SWidth, gif->SHeight);
    }
    *width = gif->SWidth;
    *height = gif->SHeight;
    return pixels;
}

void DecodeJob(ImageJobRecord& record) {
    int width = -1;
    int height = -1;
    void* pixels = ReadGIFFile(record.data, record.length, &width, &height, record.flag, true);
    record.receiver(pixels, width, height, record.context);
}

}  // namespace

int ReadGifData(GifFileType* gif, unsigned char* out, int count) {
    auto* source = static_cast<GifSource*>(gif->UserData);
    if (count <= 0 || count > source->length - source->position) return 0;
    std::copy_n(source->data + source->position, count, out);
    source->position += count;
    return count;
}

void* ReadGIFFile(const void* data, int length, int* width, int* height, bool, bool bleed) {
    GifSource source{static_cast<const unsigned char*>(data), data != nullptr ? length : 0, 0};
    GifFileType* gif = Open(&source);
    if (gif == nullptr) return nullptr;
    if (DGifSlurp(gif) != GIF_OK) {
        Close(gif);
        dbg_csol.Output("ReadGIF :: a GIF error occured\n");
        return nullptr;
    }
    void* pixels = Decode(gif, width, height, bleed, length);
    Close(gif);
    return pixels;
}

bool ReadGIFFileHeader(const void* data, int length, int* width, int* height, bool) {
    GifSource source{static_cast<const unsigned char*>(data), data != nullptr ? length : 0, 0};
    GifFileType* gif = Open(&source);
    if (gif == nullptr) return false;
    *width = gif->SWidth;
    *height = gif->SHeight;
    Close(gif);
    return true;
}

bool ReadGIFFileAsync(const void* data, int length, ImageReceiver receiver, int64_t context, int taskToken,
                      bool halve) {
    return QueueImageJob(&DecodeJob, data, length, receiver, context, taskToken, halve);
}

void FreeGIFFile(void* pixels) {
    if (pixels != nullptr) MemoryManager::Free(pixels, false);
}
