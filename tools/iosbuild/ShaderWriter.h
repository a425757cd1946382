// The SHDR chunk: the game's shaders with their source texts and attributes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "IosWriter.h"

namespace iosbuild {

struct IosShaderSources {
    std::optional<std::string> vertex;
    std::optional<std::string> fragment;
};

struct IosShader {
    std::string name;
    int32_t type = 0;
    // Pair 1 is desktop GLSL; the others belong to other targets.
    std::array<IosShaderSources, 4> sources;
    std::vector<std::string> attributes;
    // Precompiled blobs for other targets; any non-empty one adds the tail.
    std::array<std::vector<uint8_t>, 4> blobs;
};

struct ShaderLayout {
    uint32_t payload = 0;
    uint32_t size = 0;
    std::vector<uint32_t> entries;  // 0 for an empty slot
};

// An empty optional leaves its slot empty.
ShaderLayout WriteShaders(IosWriter& writer, const std::vector<std::optional<IosShader>>& shaders);

}  // namespace iosbuild
