// Texture pages: TPAG (page entries) and TXTR (texture records).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "IosWriter.h"

namespace iosbuild {

struct IosPageEntry {
    uint16_t x = 0, y = 0, w = 0, h = 0;
    uint16_t xOffset = 0, yOffset = 0, cropWidth = 0, cropHeight = 0;
    uint16_t originalWidth = 0, originalHeight = 0;
    uint16_t texture = 0;  // index of its texture record
};

struct IosTexture {
    uint32_t flags = 0;  // bit 0: scaled
    uint32_t mips = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t groupIndex = 0;
    std::vector<uint8_t> data;  // empty: no data in the file
};

struct IosEmbeddedImage {
    std::string name;
    uint32_t entry = 0;  // offset of its page entry, 0 for none
};

// Returns the offset of each page entry.
std::vector<uint32_t> WritePages(IosWriter& writer, const std::vector<IosPageEntry>& pages);
// Returns the offset of each texture record.
std::vector<uint32_t> WriteTextures(IosWriter& writer, const std::vector<IosTexture>& textures);
// EMBI: a version, a count and {name, page entry} offset pairs. Returns the
// payload's offset.
uint32_t WriteEmbeddedImages(IosWriter& writer, const std::vector<IosEmbeddedImage>& images, int32_t version = 1);

}  // namespace iosbuild
