#include "EffectWriter.h"

namespace iosbuild {

EffectsLayout WriteEffects(IosWriter& writer, const std::vector<IosEffect>& effects) {
    EffectsLayout layout;
    layout.payload = writer.BeginChunk("FEDS");
    writer.U32(0);
    writer.U32(static_cast<uint32_t>(effects.size()));
    std::vector<uint32_t> slots;
    for (size_t i = 0; i < effects.size(); ++i) slots.push_back(writer.Slot());
    for (size_t i = 0; i < effects.size(); ++i) {
        writer.Patch(slots[i], writer.Here());
        writer.String(effects[i].name);
        writer.String(effects[i].definition);
    }
    layout.size = writer.EndChunk();
    return layout;
}

}  // namespace iosbuild
