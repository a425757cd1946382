// iosbuild: makes a game's data file and its asset header from its manifest.
//   iosbuild header MANIFEST.json OUTPUT.h
//   iosbuild game MANIFEST.json CODELIST.txt OUTPUT.ios [PLACEHOLDER_FOLDER]
// The code list names the game's compiled functions in code-table order; a
// manifest naming code the list lacks is refused.
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "ManifestGame.h"

namespace {

bool WriteFile(const std::string& path, const void* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

bool WriteHeader(const std::string& manifest, const std::string& output) {
    const std::string header = iosbuild::AssetHeader(iosbuild::LoadManifest(manifest));
    return WriteFile(output, header.data(), header.size());
}

bool WriteGame(const std::string& manifest, const std::string& codeList, const std::string& output,
               const std::string& placeholders) {
    iosbuild::GameManifest gameManifest = iosbuild::LoadManifest(manifest);
    gameManifest.placeholderDirectory = placeholders;
    const std::vector<uint8_t> game = iosbuild::BuildGame(gameManifest, iosbuild::CodeList::Load(codeList));
    return WriteFile(output, game.data(), game.size());
}

int Usage() {
    std::fprintf(stderr,
                 "usage: iosbuild header MANIFEST.json OUTPUT.h\n"
                 "       iosbuild game MANIFEST.json CODELIST.txt OUTPUT.ios [PLACEHOLDER_FOLDER]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view command = argc > 1 ? argv[1] : "";
    const bool header = command == "header" && argc == 4;
    const bool game = command == "game" && (argc == 5 || argc == 6);
    if (!header && !game) return Usage();
    const char* output = argv[header ? 3 : 4];
    try {
        if (header ? WriteHeader(argv[2], output) : WriteGame(argv[2], argv[3], output, argc == 6 ? argv[5] : ""))
            return 0;
        std::fprintf(stderr, "iosbuild: cannot write %s\n", output);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "iosbuild: %s\n", error.what());
    }
    std::remove(output);
    return 1;
}
