#include "OptionWriter.h"

namespace iosbuild {
namespace {

constexpr int32_t CURRENT_FORM_MARKER = -1;
constexpr uint32_t FORM_VERSION = 2;

uint64_t Bit(bool on, int bit) { return on ? uint64_t{1} << bit : 0; }

}  // namespace

uint64_t OptionFlags(const IosOptions& o) {
    return Bit(o.fullscreen, 0) | Bit(o.interpolate, 1) | Bit(o.noBorder, 3) | Bit(o.showCursor, 4) |
           Bit(o.sizeable, 5) | Bit(o.screenKey, 9) | Bit(o.freeze, 15) | Bit(o.writeErrors, 20) |
           Bit(o.abortErrors, 21) | Bit(o.variableErrors, 22) | Bit(o.collisionCompatibility, 27) |
           Bit(o.copyOnWrite, 29) | Bit(!o.strictJson, 30) | Bit(!o.strictStringNumber, 31) |
           Bit(!o.strictMethodOther, 32) | Bit(!o.audioErrorsThrow, 33) | Bit(o.allowInstanceChange, 34) |
           Bit(o.legacyPrimitiveDrawing, 35) | Bit(o.rawMouse, 36);
}

OptionsLayout WriteOptions(IosWriter& writer, const IosOptions& options) {
    OptionsLayout layout;
    layout.payload = writer.BeginChunk("OPTN");
    writer.I32(CURRENT_FORM_MARKER);
    writer.U32(FORM_VERSION);
    writer.U64(OptionFlags(options));
    writer.U32(0);
    writer.U32(options.windowColour);
    writer.Zeros(36);
    layout.constantCount = writer.U32(static_cast<uint32_t>(options.constants.size()));
    for (const auto& [name, value] : options.constants) {
        writer.String(name);
        writer.String(value);
    }
    writer.EndChunk();
    return layout;
}

}  // namespace iosbuild
