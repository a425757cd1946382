// iosbuild: writes a game data file. For now a minimal valid game: default
// options and an empty language table.
//   iosbuild OUTPUT.ios
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "LanguageWriter.h"
#include "OptionWriter.h"

namespace {

std::vector<uint8_t> MinimalGame() {
    iosbuild::IosWriter writer;
    iosbuild::WriteOptions(writer, iosbuild::IosOptions{});
    iosbuild::WriteLanguages(writer, iosbuild::IosLanguageTable{});
    return writer.Finish();
}

bool WriteFile(const char* path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: iosbuild OUTPUT.ios\n");
        return 2;
    }
    if (!WriteFile(argv[1], MinimalGame())) {
        std::fprintf(stderr, "iosbuild: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
