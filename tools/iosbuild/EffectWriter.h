// FEDS: the game's effect definitions, each a name and its JSON text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "IosWriter.h"

namespace iosbuild {

struct IosEffect {
    std::string name;
    std::string definition;  // JSON
};

struct EffectsLayout {
    uint32_t payload = 0;
    uint32_t size = 0;
};

EffectsLayout WriteEffects(IosWriter& writer, const std::vector<IosEffect>& effects);

}  // namespace iosbuild
