#include "Files/Graphics/Graphics_Support.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <vector>

#include "Files/Buffer/IBuffer.h"
#include "Files/IO/LoadSave.h"
#include "Platform/Console.h"
#include "Platform/MemoryManager.h"

extern double g_KezMathEpsilon;

int ConvertAlpha(float alpha)
{
    return int(std::clamp(alpha, 0.0f, 1.0f) * 255.0f);
}

uint32_t GR_RGBA_To_D3DColor(int c0, int c1, int c2, uint32_t alpha)
{
    return alpha << 24 | uint32_t(c0 & 0xFF) << 16 | uint32_t(c1 & 0xFF) << 8 | uint32_t(c2 & 0xFF);
}

uint32_t GR_D3DColor_Change_Alpha(uint32_t colour, uint32_t alpha)
{
    return GR_Color_To_D3DColor(colour, alpha);
}

uint32_t GR_D3DColor_To_Color(uint32_t colour)
{
    return colour;
}

uint32_t GR_Color_Merge(uint32_t a, uint32_t b, float t)
{
    uint32_t result = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const float mixed = float((a >> shift) & 0xFF) * (1.0f - t) + float((b >> shift) & 0xFF) * t;
        result |= (uint32_t(std::nearbyint(mixed)) & 0xFF) << shift;
    }
    return result;
}

namespace {

constexpr int kBmpHeaderSize = 54;

void PutU32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) at[i] = uint8_t(value >> (8 * i));
}

void PutU16(uint8_t* at, uint16_t value)
{
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
}

void WriteBmpHeader(uint8_t* out, int width, int height, uint32_t pixelBytes)
{
    out[0] = 'B';
    out[1] = 'M';
    PutU32(out + 2, kBmpHeaderSize + pixelBytes);
    PutU32(out + 10, kBmpHeaderSize);
    PutU32(out + 14, 40);
    PutU32(out + 18, uint32_t(width));
    PutU32(out + 22, uint32_t(height));
    PutU16(out + 26, 1);
    PutU16(out + 28, 24);
    PutU32(out + 34, pixelBytes);
}

}  // namespace

void* CreateBMP(const void* pixels, int width, int height, int* size, int bytesPerPixel)
{
    const bool empty = width <= 0 || height <= 0;
    const uint32_t rowSize = empty ? 0 : (uint32_t(width) * 3 + 3) & ~3u;
    const uint32_t pixelBytes = empty ? 0 : rowSize * uint32_t(height);
    auto* out = static_cast<uint8_t*>(
        MemoryManager::Alloc(kBmpHeaderSize + pixelBytes, "Files/Graphics/Graphics_Support", __LINE__, true));
    WriteBmpHeader(out, width, height, pixelBytes);
    const auto* source = static_cast<const uint8_t*>(pixels);
    for (int row = 0; !empty && row < height; ++row) {
        const uint8_t* from = source + size_t(height - 1 - row) * size_t(width) * size_t(bytesPerPixel);
        uint8_t* to = out + kBmpHeaderSize + size_t(row) * rowSize;
        for (int x = 0; x < width; ++x) memcpy(to + 3 * x, from + size_t(x) * size_t(bytesPerPixel), 3);
    }
    *size = int(kBmpHeaderSize + pixelBytes);
    return out;
}

namespace {

void WriteToFile(png_structp png, png_bytep data, png_size_t length)
{
    auto* file = static_cast<_ZubFILE*>(png_get_io_ptr(png));
    if (file) LoadSave::fwrite(data, 1, length, file);
}

void WriteToBuffer(png_structp png, png_bytep data, png_size_t length)
{
    auto* buffer = static_cast<IBuffer*>(png_get_io_ptr(png));
    if (buffer) buffer->Write(data, 1, length);
}

void FlushNothing(png_structp) {}

// The libpng steps after the structures exist; false after printing the
// step that failed.
bool WritePNGStream(png_structp png, png_infop info, const uint8_t* pixels, int width, int height)
{
    const char* volatile step = "[write_png_file] Error during writing header\n";
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        dbg_csol.Output("%s", step);
        return false;
    }
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    step = "[write_png_file] Error during writing bytes";
    rows.resize(size_t(height));
    for (int i = 0; i < height; ++i)
        rows[size_t(i)] = const_cast<png_bytep>(pixels + size_t(i) * size_t(width) * 4);
    png_write_image(png, rows.data());
    step = "[write_png_file] Error during end of write";
    png_write_end(png, nullptr);
    return true;
}

bool WritePNGTo(void* output, png_rw_ptr writer, const void* pixels, int width, int height)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) {
        dbg_csol.Output("[write_png_file] png_create_write_struct failed\n");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        dbg_csol.Output("[write_png_file] png_create_info_struct failed\n");
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    bool written = false;
    if (setjmp(png_jmpbuf(png))) {
        dbg_csol.Output("[write_png_file] Error during init_io\n");
    } else {
        png_set_write_fn(png, output, writer, FlushNothing);
        written = WritePNGStream(png, info, static_cast<const uint8_t*>(pixels), width, height);
    }
    png_destroy_write_struct(&png, &info);
    return written;
}

}  // namespace

bool WritePNG32(const char* name, const void* pixels, int width, int height, IBuffer* buffer)
{
    if (!name) return WritePNGTo(buffer, WriteToBuffer, pixels, width, height);
    _ZubFILE* file = LoadSave::fopen(name, "wb");
    if (!file) return false;
    const bool written = WritePNGTo(file, WriteToFile, pixels, width, height);
    const bool stored = LoadSave::fclose(file);
    return written && stored;
}

tagZubRECT RotateRectAroundOrigin(tagZubRECT rect, float ox, float oy, float angle)
{
    if (std::fabs(double(angle)) <= g_KezMathEpsilon) return rect;
    const double radians = double(angle) * double(3.1415927410125732) / 180.0;
    const float s = float(std::sin(radians));
    const float c = float(std::cos(radians));
    const float xs[4] = {0, rect.right, 0, rect.right};
    const float ys[4] = {0, 0, rect.bottom, rect.bottom};
    tagZubRECT box{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (int i = 0; i < 4; ++i) {
        const float x = ox + (xs[i] - ox) * c - (ys[i] - oy) * s;
        const float y = oy + (xs[i] - ox) * s + (ys[i] - oy) * c;
        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
    }
    return box;
}
