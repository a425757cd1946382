#include "SpriteWriter.h"

namespace iosbuild {

namespace {

void WriteHeader(IosWriter& writer, const IosSprite& sprite) {
    writer.I32(sprite.width);
    writer.I32(sprite.height);
    writer.I32(sprite.left);
    writer.I32(sprite.right);
    writer.I32(sprite.bottom);
    writer.I32(sprite.top);
    writer.U32(sprite.transparent ? 1 : 0);
    writer.U32(sprite.smooth ? 1 : 0);
    writer.U32(sprite.preload ? 1 : 0);
    writer.I32(sprite.bboxMode);
    writer.I32(sprite.collisionKind);
    writer.I32(sprite.xorigin);
    writer.I32(sprite.yorigin);
}

void WriteFramesAndMasks(IosWriter& writer, const IosSprite& sprite) {
    for (uint32_t frame : sprite.frames) writer.U32(frame);
    writer.I32(static_cast<int32_t>(sprite.masks.size()));
    for (const auto& mask : sprite.masks) writer.Bytes(mask);
    writer.Align();
}

// Versioned layout; returns the slot of the nine-slice offset (0 for none).
uint32_t WriteVersioned(IosWriter& writer, const IosSprite& sprite) {
    writer.I32(-1);
    writer.I32(sprite.version);
    writer.I32(sprite.type);
    writer.F32(sprite.playbackSpeed);
    writer.I32(sprite.playbackSpeedType);
    if (sprite.version >= 2) writer.U32(sprite.sequence);
    const uint32_t nineSlot = sprite.version >= 3 ? writer.Slot() : 0;
    if (sprite.type == 0) {
        writer.I32(static_cast<int32_t>(sprite.frames.size()));
        WriteFramesAndMasks(writer, sprite);
    } else {
        writer.Bytes(sprite.typeBody);
        writer.Align();
    }
    return nineSlot;
}

void WriteUnversioned(IosWriter& writer, const IosSprite& sprite) {
    if (sprite.countAfterZero || sprite.frames.empty()) writer.I32(0);
    writer.I32(static_cast<int32_t>(sprite.frames.size()));
    WriteFramesAndMasks(writer, sprite);
}

uint32_t WriteRecord(IosWriter& writer, const IosSprite& sprite) {
    const uint32_t at = writer.String(sprite.name);
    WriteHeader(writer, sprite);
    if (sprite.version <= 0) {
        WriteUnversioned(writer, sprite);
        return at;
    }
    const uint32_t nineSlot = WriteVersioned(writer, sprite);
    if (nineSlot != 0 && sprite.nineSlice) {
        writer.Patch(nineSlot, writer.Here());
        for (int32_t word : *sprite.nineSlice) writer.I32(word);
    }
    return at;
}

}  // namespace

IosSpriteChunk WriteSprites(IosWriter& writer, const std::vector<std::optional<IosSprite>>& sprites) {
    IosSpriteChunk chunk;
    chunk.payload = writer.BeginChunk("SPRT");
    writer.U32(static_cast<uint32_t>(sprites.size()));
    std::vector<uint32_t> slots;
    for (size_t i = 0; i < sprites.size(); ++i) slots.push_back(writer.Slot());
    chunk.records.assign(sprites.size(), 0);
    for (size_t i = 0; i < sprites.size(); ++i) {
        if (!sprites[i]) continue;
        chunk.records[i] = WriteRecord(writer, *sprites[i]);
        writer.Patch(slots[i], chunk.records[i]);
    }
    chunk.length = writer.EndChunk();
    return chunk;
}

}  // namespace iosbuild
