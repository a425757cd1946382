#include "Cursor.h"

#include <png.h>

#include <csetjmp>
#include <string>

#include "Image.h"

namespace {

constexpr int kSide = 64;
constexpr char kPadKeyword[] = "Comment";
constexpr size_t kChunkOverhead = 12;  // length, type and CRC

bool InsideArrow(double x, double y)
{
    const double px[] = {1, 1, 9, 15, 20, 14, 25};
    const double py[] = {1, 34, 26, 39, 37, 24, 24};
    constexpr int n = 7;
    bool inside = false;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        if ((py[i] > y) != (py[j] > y) && x < (px[j] - px[i]) * (y - py[i]) / (py[j] - py[i]) + px[i])
            inside = !inside;
    }
    return inside;
}

bool NearOutside(int x, int y)
{
    for (int oy = -1; oy <= 1; ++oy)
        for (int ox = -1; ox <= 1; ++ox)
            if (!InsideArrow(x + ox + 0.5, y + oy + 0.5))
                return true;
    return false;
}

// A white arrow with a black rim, tip at the top-left corner.
Image Arrow()
{
    Image image(kSide, kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            if (!InsideArrow(x + 0.5, y + 0.5))
                continue;
            uint8_t shade = NearOutside(x, y) ? 0 : 255;
            image.Set(x, y, shade, shade, shade, 255);
        }
    }
    return image;
}

void AppendData(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) {}

// Writes the picture; a non-empty `padding` goes in a tEXt chunk before IEND.
bool WritePng(png_structp png, png_infop info, const Image& image, const std::string& padding)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, &image.rgba[size_t(y) * image.width * 4]);
    if (!padding.empty())
        png_write_chunk(png, reinterpret_cast<png_const_bytep>("tEXt"),
                        reinterpret_cast<png_const_bytep>(padding.data()), padding.size());
    png_write_end(png, nullptr);
    return true;
}

std::vector<uint8_t> EncodePng(const Image& image, const std::string& padding)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (info) {
        png_set_write_fn(png, &out, AppendData, NoFlush);
        if (!WritePng(png, info, image, padding))
            out.clear();
    }
    png_destroy_write_struct(&png, &info);
    return out;
}

// tEXt data of exactly `length` bytes: keyword, separator, filler text.
std::string CommentOf(size_t length)
{
    std::string text(kPadKeyword, sizeof kPadKeyword);
    text.resize(length, '.');
    return text;
}

}  // namespace

std::vector<uint8_t> CursorPng(size_t fileSize)
{
    Image arrow = Arrow();
    size_t bare = EncodePng(arrow, {}).size();
    if (bare == 0 || bare + kChunkOverhead + sizeof kPadKeyword > fileSize)
        return {};
    std::vector<uint8_t> padded = EncodePng(arrow, CommentOf(fileSize - bare - kChunkOverhead));
    return padded.size() == fileSize ? padded : std::vector<uint8_t>{};
}
