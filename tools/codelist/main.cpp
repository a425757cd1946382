// codelist: writes the code table of the compiled game linked into it, one
// compiled function name a line in code-table order (the order the runner's
// g_KezFuncs has), for iosbuild to take its code indices from.
//   codelist OUTPUT.txt
#include <cstdio>
#include <fstream>

#include "Files/Code/Kez.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: codelist OUTPUT.txt\n");
        return 2;
    }
    SLLVMVars vars{};
    kez::InitLinkRecord(&vars);
    std::ofstream out(argv[1], std::ios::trunc);
    for (uint32_t i = 0; i < vars.numCompiledFunctions; ++i) out << vars.pCompiledFunctions[i].name << '\n';
    if (out) return 0;
    std::fprintf(stderr, "codelist: cannot write %s\n", argv[1]);
    return 1;
}
