#include "CodeWriter.h"

namespace iosbuild {

namespace {

constexpr uint32_t NEW_ENTRY_BYTES = 20;
constexpr uint32_t NEW_CODE_BASE = 12;

uint32_t OperandAt(const CodeLayout& code, const IosCodeRef& ref) { return code.code.at(ref.code) + 4 * ref.word; }

// Reads back a word the writer already holds.
uint32_t WordAt(const std::vector<IosCode>& codes, const IosCodeRef& ref) { return codes.at(ref.code).words.at(ref.word); }

// Positions of the chain's places, in order.
std::vector<uint32_t> Places(const CodeLayout& code, const std::vector<IosCodeRef>& refs, uint32_t back) {
    std::vector<uint32_t> places;
    for (const IosCodeRef& ref : refs) places.push_back(OperandAt(code, ref) - back);
    return places;
}

uint32_t Hop(const std::vector<uint32_t>& places, size_t i) {
    return i + 1 < places.size() ? places[i + 1] - places[i] : 0;
}

// Variable chains: the operand word keeps its top bits and holds the hop in
// the low distanceBits bits; the place is the word before it.
uint32_t VariableChain(IosWriter& writer, const CodeLayout& code, const std::vector<IosCodeRef>& refs,
                       uint32_t distanceBits, const std::vector<uint32_t>& original) {
    const std::vector<uint32_t> places = Places(code, refs, 4);
    const uint32_t mask = (1u << distanceBits) - 1;
    for (size_t i = 0; i < places.size(); ++i)
        writer.Patch(places[i] + 4, (original[i] & ~mask) | (Hop(places, i) & mask));
    return places.empty() ? 0 : places[0];
}

uint32_t FunctionChain(IosWriter& writer, const CodeLayout& code, const std::vector<IosCodeRef>& refs) {
    const std::vector<uint32_t> places = Places(code, refs, 0);
    for (size_t i = 0; i < places.size(); ++i) writer.Patch(places[i], Hop(places, i));
    return places.empty() ? 0 : places[0];
}

}  // namespace

CodeLayout WriteCode(IosWriter& writer, int version, const std::vector<IosCode>& codes) {
    CodeLayout layout;
    layout.payload = writer.BeginChunk("CODE");
    writer.U32(static_cast<uint32_t>(codes.size()));
    std::vector<uint32_t> slots;
    for (size_t i = 0; i < codes.size(); ++i) slots.push_back(writer.Slot());
    for (size_t i = 0; i < codes.size(); ++i) {
        const IosCode& code = codes[i];
        const uint32_t entry = writer.String(code.name);
        writer.Patch(slots[i], entry);
        writer.U32(static_cast<uint32_t>(4 * code.words.size()));
        if (version >= CODE_NEW_LAYOUT_VERSION) {
            writer.U32(0);
            writer.I32(static_cast<int32_t>(NEW_ENTRY_BYTES - NEW_CODE_BASE));
            writer.U32(0);
        }
        layout.entries.push_back(entry);
        layout.code.push_back(writer.Here());
        for (uint32_t word : code.words) writer.U32(word);
    }
    writer.EndChunk();
    return layout;
}

uint32_t WriteVariables(IosWriter& writer, int version, const std::vector<IosCode>& codes, const CodeLayout& code,
                        const VariableCounts& counts, const std::vector<IosVariable>& variables) {
    const bool newLayout = version >= CODE_NEW_LAYOUT_VERSION;
    std::vector<uint32_t> firsts;
    for (const IosVariable& variable : variables) {
        std::vector<uint32_t> original;
        for (const IosCodeRef& ref : variable.refs) original.push_back(WordAt(codes, ref));
        firsts.push_back(VariableChain(writer, code, variable.refs, newLayout ? 28 : 29, original));
    }
    const uint32_t payload = writer.BeginChunk("VARI");
    if (newLayout) {
        writer.U32(counts.globals);
        writer.U32(counts.instances);
        writer.U32(counts.locals);
    }
    for (size_t i = 0; i < variables.size(); ++i) {
        writer.String(variables[i].name);
        if (newLayout) {
            writer.I32(variables[i].kind);
            writer.I32(variables[i].id);
        }
        writer.U32(static_cast<uint32_t>(variables[i].refs.size()));
        writer.U32(firsts[i]);
    }
    writer.EndChunk();
    return payload;
}

uint32_t WriteFunctions(IosWriter& writer, int version, const CodeLayout& code, const std::vector<IosFunction>& functions) {
    std::vector<uint32_t> firsts;
    for (const IosFunction& function : functions) firsts.push_back(FunctionChain(writer, code, function.refs));
    const uint32_t payload = writer.BeginChunk("FUNC");
    if (version >= CODE_NEW_LAYOUT_VERSION) writer.U32(static_cast<uint32_t>(functions.size()));
    for (size_t i = 0; i < functions.size(); ++i) {
        writer.String(functions[i].name);
        writer.U32(static_cast<uint32_t>(functions[i].refs.size()));
        writer.U32(firsts[i]);
    }
    writer.EndChunk();
    return payload;
}

}  // namespace iosbuild
