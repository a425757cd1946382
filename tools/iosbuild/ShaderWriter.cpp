#include "ShaderWriter.h"

#include <algorithm>

namespace iosbuild {

namespace {

constexpr uint32_t PRECOMPILED_BIT = 0x80000000u;

bool HasBlobs(const IosShader& shader) {
    return std::any_of(shader.blobs.begin(), shader.blobs.end(), [](const auto& blob) { return !blob.empty(); });
}

// Blob offset slots, filled once the blobs follow the entry.
std::array<uint32_t, 4> WriteBlobTail(IosWriter& writer, const IosShader& shader) {
    std::array<uint32_t, 4> slots{};
    writer.U32(1);
    for (size_t i = 0; i < slots.size(); ++i) {
        slots[i] = writer.Slot();
        writer.U32(static_cast<uint32_t>(shader.blobs[i].size()));
    }
    return slots;
}

uint32_t WriteEntry(IosWriter& writer, const IosShader& shader) {
    const bool precompiled = HasBlobs(shader);
    const uint32_t at = writer.String(shader.name);
    writer.U32(static_cast<uint32_t>(shader.type) | (precompiled ? PRECOMPILED_BIT : 0u));
    for (const IosShaderSources& pair : shader.sources) {
        writer.StringOrNone(pair.vertex);
        writer.StringOrNone(pair.fragment);
    }
    writer.U32(static_cast<uint32_t>(shader.attributes.size()));
    for (const std::string& attribute : shader.attributes) writer.String(attribute);
    if (!precompiled) return at;
    const std::array<uint32_t, 4> slots = WriteBlobTail(writer, shader);
    for (size_t i = 0; i < slots.size(); ++i) {
        if (shader.blobs[i].empty()) continue;
        writer.Patch(slots[i], writer.Bytes(shader.blobs[i]));
        writer.Align();
    }
    return at;
}

}  // namespace

ShaderLayout WriteShaders(IosWriter& writer, const std::vector<std::optional<IosShader>>& shaders) {
    ShaderLayout layout;
    layout.payload = writer.BeginChunk("SHDR");
    writer.U32(static_cast<uint32_t>(shaders.size()));
    std::vector<uint32_t> slots;
    for (size_t i = 0; i < shaders.size(); ++i) slots.push_back(writer.Slot());
    for (size_t i = 0; i < shaders.size(); ++i) {
        const uint32_t at = shaders[i] ? WriteEntry(writer, *shaders[i]) : 0;
        if (at != 0) writer.Patch(slots[i], at);
        layout.entries.push_back(at);
    }
    layout.size = writer.EndChunk();
    return layout;
}

}  // namespace iosbuild
