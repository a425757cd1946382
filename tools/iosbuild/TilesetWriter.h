// Tilesets: chunk BGND.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "IosWriter.h"

namespace iosbuild {

struct IosTileset {
    std::string name;
    bool transparent = false;
    bool smooth = false;
    bool preload = false;
    uint32_t entry = 0;  // offset of its page entry, 0 for none
    int32_t version = 2;  // below 2 the record ends after the version
    int32_t tileWidth = 0, tileHeight = 0;
    int32_t horizontalSeparator = 0, verticalSeparator = 0;
    int32_t borderX = 0, borderY = 0;
    int32_t columns = 0;
    int32_t framesPerTile = 0;
    int32_t tileCount = 0;
    int32_t spriteIndex = -1;
    int64_t frameLengthMicroseconds = 0;
    std::vector<uint32_t> tiles;  // tileCount x framesPerTile, frames of a tile together
};

struct IosTilesetChunk {
    uint32_t payload = 0;
    uint32_t length = 0;
    std::vector<uint32_t> records;  // 0 for an empty slot
};

// An empty optional is an empty slot. Throws std::invalid_argument when a
// tile table does not hold tileCount x framesPerTile entries.
IosTilesetChunk WriteTilesets(IosWriter& writer, const std::vector<std::optional<IosTileset>>& tilesets);

}  // namespace iosbuild
