#include "TilesetWriter.h"

#include <stdexcept>

namespace iosbuild {

namespace {

void WriteTiles(IosWriter& writer, const IosTileset& tileset) {
    writer.I32(tileset.tileWidth);
    writer.I32(tileset.tileHeight);
    writer.I32(tileset.horizontalSeparator);
    writer.I32(tileset.verticalSeparator);
    writer.I32(tileset.borderX);
    writer.I32(tileset.borderY);
    writer.I32(tileset.columns);
    writer.I32(tileset.framesPerTile);
    writer.I32(tileset.tileCount);
    writer.I32(tileset.spriteIndex);
    writer.U64(static_cast<uint64_t>(tileset.frameLengthMicroseconds));
    for (uint32_t tile : tileset.tiles) writer.U32(tile);
}

uint32_t WriteRecord(IosWriter& writer, const IosTileset& tileset) {
    const uint32_t at = writer.String(tileset.name);
    writer.U32(tileset.transparent ? 1 : 0);
    writer.U32(tileset.smooth ? 1 : 0);
    writer.U32(tileset.preload ? 1 : 0);
    writer.U32(tileset.entry);
    writer.I32(tileset.version);
    if (tileset.version >= 2) WriteTiles(writer, tileset);
    return at;
}

void CheckTable(const IosTileset& tileset) {
    if (tileset.version < 2) return;
    const int64_t expected = int64_t(tileset.tileCount) * tileset.framesPerTile;
    if (expected < 0 || static_cast<uint64_t>(expected) != tileset.tiles.size())
        throw std::invalid_argument("tileset " + tileset.name + ": tile table size");
}

}  // namespace

IosTilesetChunk WriteTilesets(IosWriter& writer, const std::vector<std::optional<IosTileset>>& tilesets) {
    for (const auto& tileset : tilesets)
        if (tileset) CheckTable(*tileset);
    IosTilesetChunk chunk;
    chunk.payload = writer.BeginChunk("BGND");
    writer.U32(static_cast<uint32_t>(tilesets.size()));
    std::vector<uint32_t> slots;
    for (size_t i = 0; i < tilesets.size(); ++i) slots.push_back(writer.Slot());
    chunk.records.assign(tilesets.size(), 0);
    for (size_t i = 0; i < tilesets.size(); ++i) {
        if (!tilesets[i]) continue;
        chunk.records[i] = WriteRecord(writer, *tilesets[i]);
        writer.Patch(slots[i], chunk.records[i]);
    }
    chunk.length = writer.EndChunk();
    return chunk;
}

}  // namespace iosbuild
