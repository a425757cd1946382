#include "TextureWriter.h"

namespace iosbuild {

namespace {

void U16(IosWriter& writer, uint16_t value) {
    const uint8_t bytes[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    writer.Bytes(bytes);
}

// A u32 count and one slot per item, filled by the caller.
std::vector<uint32_t> CountedSlots(IosWriter& writer, size_t count) {
    writer.U32(static_cast<uint32_t>(count));
    std::vector<uint32_t> slots;
    for (size_t i = 0; i < count; ++i) slots.push_back(writer.Slot());
    return slots;
}

}  // namespace

std::vector<uint32_t> WritePages(IosWriter& writer, const std::vector<IosPageEntry>& pages) {
    writer.BeginChunk("TPAG");
    const std::vector<uint32_t> slots = CountedSlots(writer, pages.size());
    std::vector<uint32_t> entries;
    for (size_t i = 0; i < pages.size(); ++i) {
        const IosPageEntry& page = pages[i];
        writer.Align();
        const uint32_t at = writer.Here();
        for (uint16_t field : {page.x, page.y, page.w, page.h, page.xOffset, page.yOffset, page.cropWidth,
                               page.cropHeight, page.originalWidth, page.originalHeight, page.texture})
            U16(writer, field);
        writer.Patch(slots[i], at);
        entries.push_back(at);
    }
    writer.EndChunk();
    return entries;
}

std::vector<uint32_t> WriteTextures(IosWriter& writer, const std::vector<IosTexture>& textures) {
    writer.BeginChunk("TXTR");
    const std::vector<uint32_t> slots = CountedSlots(writer, textures.size());
    std::vector<uint32_t> records;
    std::vector<uint32_t> dataSlots;
    for (size_t i = 0; i < textures.size(); ++i) {
        const IosTexture& texture = textures[i];
        const uint32_t at = writer.U32(texture.flags);
        writer.U32(texture.mips);
        writer.U32(static_cast<uint32_t>(texture.data.size()));
        writer.U32(texture.width);
        writer.U32(texture.height);
        writer.U32(texture.groupIndex);
        dataSlots.push_back(writer.Slot());
        writer.Patch(slots[i], at);
        records.push_back(at);
    }
    for (size_t i = 0; i < textures.size(); ++i) {
        if (textures[i].data.empty()) continue;
        writer.Align();
        writer.Patch(dataSlots[i], writer.Bytes(textures[i].data));
    }
    writer.EndChunk();
    return records;
}

uint32_t WriteEmbeddedImages(IosWriter& writer, const std::vector<IosEmbeddedImage>& images, int32_t version) {
    const uint32_t payload = writer.BeginChunk("EMBI");
    writer.I32(version);
    writer.U32(static_cast<uint32_t>(images.size()));
    for (const IosEmbeddedImage& image : images) {
        writer.String(image.name);
        writer.U32(image.entry);
    }
    writer.EndChunk();
    return payload;
}

}  // namespace iosbuild
