// The FONT chunk: game fonts with their glyph records.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "IosWriter.h"

namespace iosbuild {

struct IosGlyph {
    uint16_t ch = 0;
    int16_t x = 0, y = 0, w = 0, h = 0;
    int16_t shift = 0, offset = 0, yoffset = 0;
    std::vector<std::pair<int16_t, int16_t>> kerning;  // {previous char, amount}; written sorted
};

struct IosFont {
    std::string name;
    std::string family;
    float size = 12.0f;  // written as an integer for files of version 16 or lower
    bool bold = false;
    bool italic = false;
    uint16_t first = 32;
    uint8_t charset = 0;
    uint8_t antialias = 0;  // stored + 1
    uint32_t last = 127;
    uint32_t pageEntry = 0;  // offset of its page entry, 0 for none
    float scaleX = 1.0f, scaleY = 1.0f;
    int32_t ascenderOffset = 0, ascender = 0, sdfSpread = 0, lineHeight = 0;
    std::vector<IosGlyph> glyphs;  // written in ascending character order
};

struct FontLayout {
    uint32_t payload = 0;
    uint32_t size = 0;
    std::vector<uint32_t> records;  // 0 for an empty slot
    std::vector<std::vector<uint32_t>> glyphs;  // per record, in written order
};

// Writes the layout of game data files of the given version (16 or lower:
// the older record without ascender, spread and line height).
FontLayout WriteFonts(IosWriter& writer, const std::vector<std::optional<IosFont>>& fonts, int version = 17);

}  // namespace iosbuild
