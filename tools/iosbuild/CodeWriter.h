// The bytecode chunks: CODE (code entries), VARI and FUNC (the variables and
// functions the code refers to, with their reference chains through it).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "IosWriter.h"

namespace iosbuild {

// Version 15 and above write the new layouts, older versions the old ones.
constexpr int CODE_NEW_LAYOUT_VERSION = 15;

struct IosCode {
    std::string name;
    std::vector<uint32_t> words;  // instruction words and their operands
};

// A place that refers to a variable or function: the operand word at that
// index of that code entry.
struct IosCodeRef {
    uint32_t code = 0;
    uint32_t word = 0;
};

struct IosVariable {
    std::string name;
    int32_t kind = -1;  // new layout only
    int32_t id = -1;
    std::vector<IosCodeRef> refs;
};

struct IosFunction {
    std::string name;
    std::vector<IosCodeRef> refs;
};

struct CodeLayout {
    uint32_t payload = 0;
    std::vector<uint32_t> entries;  // offset of each code entry
    std::vector<uint32_t> code;     // offset of each entry's first word
};

struct VariableCounts {
    uint32_t globals = 0;
    uint32_t instances = 0;
    uint32_t locals = 0;
};

CodeLayout WriteCode(IosWriter& writer, int version, const std::vector<IosCode>& codes);
// Each writes its chunk and threads the chains through the code written by
// WriteCode (a variable's operand words keep their top bits); returns the
// payload offset.
uint32_t WriteVariables(IosWriter& writer, int version, const std::vector<IosCode>& codes, const CodeLayout& code,
                        const VariableCounts& counts, const std::vector<IosVariable>& variables);
uint32_t WriteFunctions(IosWriter& writer, int version, const CodeLayout& code,
                        const std::vector<IosFunction>& functions);

}  // namespace iosbuild
