// In-memory encoders for the reader tests, built on the libraries' writers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

struct PngImage {
    int width;
    int height;
    int colourType;  // PNG_COLOR_TYPE_*
    int bitDepth;
    Bytes samples;   // rows packed as libpng expects them
    std::vector<uint8_t> palette;  // RGB triples for palette images
    std::vector<uint8_t> alpha;    // tRNS entries for palette images
    std::vector<uint16_t> transparent = {};  // tRNS colour: one grey or three RGB samples
};

Bytes EncodePNG(const PngImage& image);
// An RGBA image of that size whose pixels vary with x and y.
Bytes EncodeTestPNG(int width, int height);

// A baseline JPEG of one colour (components 1, 3 or 4: CMYK with an Adobe
// marker, its samples stored inverted as Adobe's files keep them).
Bytes EncodeJPEG(int width, int height, int components, const Bytes& colour, int quality = 95);

struct GifFrame {
    int left;
    int top;
    int width;
    int height;
    Bytes indices;
    std::vector<uint8_t> localColours;  // RGB triples; empty for none
    int transparentIndex = -1;
};

Bytes EncodeGIF(int screenWidth, int screenHeight, const std::vector<uint8_t>& screenColours, const GifFrame& frame);

// "fioq" header for that size followed by the stream.
Bytes QoiFile(int width, int height, const Bytes& stream);
// "2zoq" wrapping `inner` compressed; the outer header gives that size.
Bytes PackedQoiFile(int width, int height, const Bytes& inner);

// RGBA pixels as a byte string, for comparisons.
std::string Pixels(const void* pixels, int count);
std::string Rgba(std::initializer_list<int> bytes);
