#include "LanguageWriter.h"

#include <stdexcept>

namespace iosbuild {

LanguagesLayout WriteLanguages(IosWriter& writer, const IosLanguageTable& table) {
    for (const auto& language : table.languages)
        if (language.translations.size() != table.ids.size())
            throw std::invalid_argument("iosbuild: language " + language.name + " needs one translation per identifier");
    LanguagesLayout layout;
    layout.payload = writer.BeginChunk("LANG");
    writer.U32(1);
    layout.languageCount = writer.I32(static_cast<int32_t>(table.languages.size()));
    layout.stringCount = writer.I32(static_cast<int32_t>(table.ids.size()));
    for (const auto& id : table.ids) writer.String(id);
    for (const auto& language : table.languages) {
        writer.String(language.name);
        writer.String(language.region);
        for (const auto& translation : language.translations) writer.StringOrNone(translation);
    }
    writer.EndChunk();
    return layout;
}

}  // namespace iosbuild
