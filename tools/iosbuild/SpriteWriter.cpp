#include "SpriteWriter.h"

namespace iosbuild {

namespace {

void Append(std::vector<uint8_t>& bytes, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(value >> shift));
}

void Append(std::vector<uint8_t>& bytes, const std::vector<uint8_t>& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
}

void AppendPages(std::vector<uint8_t>& bytes, const std::vector<uint32_t>& pages) {
    Append(bytes, static_cast<uint32_t>(pages.size()));
    for (uint32_t page : pages) Append(bytes, page);
}

// A versioned body: the version, the page list when it has one, the block.
std::vector<uint8_t> BlockBody(int32_t version, bool listed, const std::vector<uint32_t>& pages,
                               const std::vector<uint8_t>& block) {
    std::vector<uint8_t> bytes;
    Append(bytes, static_cast<uint32_t>(version));
    if (listed) AppendPages(bytes, pages);
    Append(bytes, block);
    return bytes;
}

void WriteSequence(IosWriter& writer, const IosSpriteSequence& sequence) {
    writer.U32(0);  // a word the sprite loader passes over
    writer.U32(0);  // no name
    writer.I32(sequence.loopMode);
    writer.F32(sequence.playbackSpeed);
    writer.I32(sequence.playbackSpeedType);
    writer.F32(sequence.length);
    writer.I32(sequence.xorigin);
    writer.I32(sequence.yorigin);
    writer.F32(sequence.volume);
    writer.F32(sequence.width);
    writer.F32(sequence.height);
    for (int list = 0; list < 4; ++list) writer.I32(0);  // messages, tracks, functions, moments
}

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

struct VersionedSlots {
    uint32_t sequence = 0;
    uint32_t nineSlice = 0;
};

// Versioned layout; returns the slots of the offsets written later.
VersionedSlots WriteVersioned(IosWriter& writer, const IosSprite& sprite) {
    writer.I32(-1);
    writer.I32(sprite.version);
    writer.I32(sprite.type);
    writer.F32(sprite.playbackSpeed);
    writer.I32(sprite.playbackSpeedType);
    VersionedSlots slots;
    if (sprite.version >= 2) slots.sequence = writer.U32(sprite.sequence);
    if (sprite.version >= 3) slots.nineSlice = writer.Slot();
    if (sprite.type == 0) {
        writer.I32(static_cast<int32_t>(sprite.frames.size()));
        WriteFramesAndMasks(writer, sprite);
    } else {
        writer.Bytes(sprite.typeBody);
        writer.Align();
    }
    return slots;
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
    const VersionedSlots slots = WriteVersioned(writer, sprite);
    if (slots.sequence != 0 && sprite.ownSequence) {
        writer.Patch(slots.sequence, writer.Here());
        WriteSequence(writer, *sprite.ownSequence);
    }
    if (slots.nineSlice != 0 && sprite.nineSlice) {
        writer.Patch(slots.nineSlice, writer.Here());
        for (int32_t word : *sprite.nineSlice) writer.I32(word);
    }
    return at;
}

}  // namespace

std::vector<uint8_t> SwfSpriteBody(int32_t version, const std::vector<uint32_t>& pages,
                                   const std::vector<uint8_t>& block) {
    return BlockBody(version, version >= 8, pages, block);
}

std::vector<uint8_t> VectorSpriteBody(int32_t version, const std::vector<uint32_t>& pages,
                                      const std::vector<uint8_t>& block) {
    return BlockBody(version, version > 0, pages, block);
}

std::vector<uint8_t> SkeletonSpriteBody(const std::vector<uint32_t>& pages, const IosSkeleton& skeleton) {
    std::vector<uint8_t> bytes;
    AppendPages(bytes, pages);
    Append(bytes, skeleton.format);
    Append(bytes, 0u);
    Append(bytes, static_cast<uint32_t>(skeleton.json.size()));
    Append(bytes, static_cast<uint32_t>(skeleton.atlas.size()));
    if (skeleton.format < 2) {
        Append(bytes, static_cast<uint32_t>(skeleton.texture.size()));
        Append(bytes, skeleton.textureWidth);
        Append(bytes, skeleton.textureHeight);
    } else {
        Append(bytes, skeleton.atlasTextures);
    }
    Append(bytes, skeleton.json);
    Append(bytes, skeleton.atlas);
    if (skeleton.format < 2) Append(bytes, skeleton.texture);
    return bytes;
}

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
