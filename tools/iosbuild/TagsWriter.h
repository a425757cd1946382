// The TAGS chunk: tag names and the tags of each asset.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "IosWriter.h"

namespace iosbuild {

struct IosAssetTags {
    int kind = 0;  // 0 object, 1 sprite, 2 sound, 3 room, ... 13 tile set
    int index = 0;
    std::vector<std::string> tags;
};

struct TagsLayout {
    uint32_t payload = 0;
    uint32_t size = 0;
    std::vector<uint32_t> records;
};

// Writes version 1. Every text goes through the string table, so a record's
// name offsets are the very offsets of the name list.
TagsLayout WriteTags(IosWriter& writer, const std::vector<IosAssetTags>& assets);

}  // namespace iosbuild
