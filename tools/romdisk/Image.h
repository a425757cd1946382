// A plain RGBA picture and its raw "RAW " file form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct Image {
    int width;
    int height;
    std::vector<uint8_t> rgba;

    Image(int w, int h) : width(w), height(h), rgba(size_t(w) * h * 4, 0) {}

    void Set(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
    {
        uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
        p[0] = r;
        p[1] = g;
        p[2] = b;
        p[3] = a;
    }
};

// "RAW ", width, height, format 0 (u32 little-endian), then the pixel rows.
std::vector<uint8_t> EncodeRaw(const Image& image);

// Appends a u32 in little-endian order.
void PutU32(std::vector<uint8_t>& out, uint32_t value);
