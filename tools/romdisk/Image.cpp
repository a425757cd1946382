#include "Image.h"

void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(uint8_t(value >> shift));
}

std::vector<uint8_t> EncodeRaw(const Image& image)
{
    std::vector<uint8_t> out{'R', 'A', 'W', ' '};
    PutU32(out, uint32_t(image.width));
    PutU32(out, uint32_t(image.height));
    PutU32(out, 0);
    out.insert(out.end(), image.rgba.begin(), image.rgba.end());
    return out;
}
