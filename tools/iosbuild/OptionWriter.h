// The OPTN chunk: engine options and named option constants.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "IosWriter.h"

namespace iosbuild {

// Every option the loader reads. The sandbox switch is deliberately absent:
// a written game never disables the save-area sandbox.
struct IosOptions {
    bool fullscreen = false;
    bool interpolate = false;
    bool noBorder = false;
    bool showCursor = true;
    bool sizeable = false;
    bool screenKey = true;
    bool freeze = false;
    bool writeErrors = false;
    bool abortErrors = false;
    bool variableErrors = false;
    bool collisionCompatibility = false;
    bool copyOnWrite = false;
    bool strictJson = true;
    bool strictStringNumber = true;
    bool strictMethodOther = true;
    bool audioErrorsThrow = true;
    bool allowInstanceChange = false;
    bool legacyPrimitiveDrawing = false;
    bool rawMouse = false;
    uint32_t windowColour = 0xFFFFFF;
    // Name and value texts, in order ("@@DrawColour", "0xFF0000", ...).
    std::vector<std::pair<std::string, std::string>> constants;
};

// Positions of an OPTN chunk written by WriteOptions.
struct OptionsLayout {
    uint32_t payload = 0;
    uint32_t constantCount = 0;  // the u32 number of constants
};

// The 64-bit flag word the options give.
uint64_t OptionFlags(const IosOptions& options);

OptionsLayout WriteOptions(IosWriter& writer, const IosOptions& options);

}  // namespace iosbuild
