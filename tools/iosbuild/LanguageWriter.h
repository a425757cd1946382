// The LANG chunk: string identifiers and one translation of each per language.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "IosWriter.h"

namespace iosbuild {

struct IosLanguage {
    std::string name;
    std::string region;
    std::vector<std::optional<std::string>> translations;  // one per identifier; none writes offset 0
};

struct IosLanguageTable {
    std::vector<std::string> ids;
    std::vector<IosLanguage> languages;
};

// Positions of a LANG chunk written by WriteLanguages.
struct LanguagesLayout {
    uint32_t payload = 0;
    uint32_t languageCount = 0;  // the i32 L
    uint32_t stringCount = 0;    // the i32 S
};

// Throws std::invalid_argument when a language's translation count differs
// from the identifier count.
LanguagesLayout WriteLanguages(IosWriter& writer, const IosLanguageTable& table);

}  // namespace iosbuild
