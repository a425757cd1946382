#include "ImageEncoders.h"

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on
#include <bzlib.h>
#include <gif_lib.h>
#include <png.h>

#include <cstring>
#include <stdexcept>

namespace {

void AppendPng(png_structp png, png_bytep data, size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void FlushPng(png_structp) {}

void WritePngPalette(png_structp png, png_infop info, const PngImage& image) {
    std::vector<png_color> colours;
    for (size_t i = 0; i + 2 < image.palette.size(); i += 3)
        colours.push_back({image.palette[i], image.palette[i + 1], image.palette[i + 2]});
    png_set_PLTE(png, info, colours.data(), int(colours.size()));
    if (!image.alpha.empty())
        png_set_tRNS(png, info, const_cast<png_bytep>(image.alpha.data()), int(image.alpha.size()), nullptr);
}

int GifWrite(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

ColorMapObject* MakeColourMap(const std::vector<uint8_t>& rgb) {
    if (rgb.empty()) return nullptr;
    std::vector<GifColorType> colours;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) colours.push_back({rgb[i], rgb[i + 1], rgb[i + 2]});
    return GifMakeMapObject(int(colours.size()), colours.data());
}

void PutTransparency(GifFileType* gif, int index) {
    GraphicsControlBlock block{};
    block.DisposalMode = DISPOSAL_UNSPECIFIED;
    block.TransparentColor = index;
    GifByteType bytes[4];
    EGifGCBToExtension(&block, bytes);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, bytes);
}

Bytes QoiHeader(const char* magic, int width, int height, uint32_t size) {
    Bytes out(magic, magic + 4);
    for (int value : {width, height}) {
        out.push_back(uint8_t(value));
        out.push_back(uint8_t(value >> 8));
    }
    for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(size >> shift));
    return out;
}

}  // namespace

Bytes EncodePNG(const PngImage& image) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) throw std::runtime_error("png encode");
    png_set_write_fn(png, &out, AppendPng, FlushPng);
    png_set_IHDR(png, info, image.width, image.height, image.bitDepth, image.colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (image.colourType == PNG_COLOR_TYPE_PALETTE) WritePngPalette(png, info, image);
    if (!image.transparent.empty()) {
        png_color_16 colour{};
        colour.gray = colour.red = image.transparent[0];
        if (image.transparent.size() == 3) colour.green = image.transparent[1], colour.blue = image.transparent[2];
        png_set_tRNS(png, info, nullptr, 0, &colour);
    }
    png_write_info(png, info);
    const size_t rowBytes = image.samples.size() / size_t(image.height);
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, const_cast<png_bytep>(image.samples.data() + rowBytes * size_t(y)));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes EncodeTestPNG(int width, int height) {
    PngImage image{width, height, PNG_COLOR_TYPE_RGB_ALPHA, 8, {}, {}, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int value : {x * 7, y * 3, x ^ y, 255 - x}) image.samples.push_back(uint8_t(value));
    return EncodePNG(image);
}

Bytes EncodeJPEG(int width, int height, int components, const Bytes& colour, int quality) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr error;
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    Bytes row;
    for (int x = 0; x < width; ++x) row.insert(row.end(), colour.begin(), colour.end());
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&cinfo, &line, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    free(buffer);
    return out;
}

Bytes EncodeGIF(int screenWidth, int screenHeight, const std::vector<uint8_t>& screenColours, const GifFrame& frame) {
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, GifWrite, &error);
    EGifSetGifVersion(gif, true);
    ColorMapObject* screenMap = MakeColourMap(screenColours);
    ColorMapObject* localMap = MakeColourMap(frame.localColours);
    EGifPutScreenDesc(gif, screenWidth, screenHeight, 8, 0, screenMap);
    if (frame.transparentIndex >= 0) PutTransparency(gif, frame.transparentIndex);
    EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, false, localMap);
    Bytes line;
    for (int y = 0; y < frame.height; ++y) {
        line.assign(frame.indices.begin() + y * frame.width, frame.indices.begin() + (y + 1) * frame.width);
        EGifPutLine(gif, line.data(), frame.width);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(screenMap);
    GifFreeMapObject(localMap);
    return out;
}

Bytes QoiFile(int width, int height, const Bytes& stream) {
    Bytes out = QoiHeader("fioq", width, height, 0);
    out.insert(out.end(), stream.begin(), stream.end());
    return out;
}

Bytes PackedQoiFile(int width, int height, const Bytes& inner) {
    Bytes packed(inner.size() + inner.size() / 100 + 600);
    unsigned packedLength = unsigned(packed.size());
    BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(packed.data()), &packedLength,
                             const_cast<char*>(reinterpret_cast<const char*>(inner.data())), unsigned(inner.size()),
                             9, 0, 0);
    Bytes out = QoiHeader("2zoq", width, height, uint32_t(inner.size()));
    out.insert(out.end(), packed.begin(), packed.begin() + packedLength);
    return out;
}

std::string Pixels(const void* pixels, int count) {
    return std::string(static_cast<const char*>(pixels), size_t(count) * 4);
}

std::string Rgba(std::initializer_list<int> bytes) {
    std::string out;
    for (int b : bytes) out.push_back(char(b));
    return out;
}
