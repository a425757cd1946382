// builtins: lists every registered built-in function a game script may call
// by name, as KEZ_BUILTIN(name) lines, for the game-script prelude.
//   builtins OUTPUT.inc
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <string>

#include "Files/Code/Code_Function.h"
#include "Files/Runner/Runner_Register.h"
#include "Platform/Console.h"

namespace {

// Names of the script layer's own helpers, which a built-in must not hide.
const std::set<std::string> kLayerNames = {"at", "with", "array", "inherit", "action", "id",  "index",
                                          "name", "object", "parent", "pointer", "value", "begin", "end"};

// C++ keywords: such built-ins are named with KEZ_FN_AS where they are used.
const std::set<std::string> kKeywords = {
    "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break", "case", "catch",
    "char", "char8_t", "char16_t", "char32_t", "class", "compl", "concept", "const", "consteval", "constexpr",
    "constinit", "const_cast", "continue", "co_await", "co_return", "co_yield", "decltype", "default", "delete",
    "do", "double", "dynamic_cast", "else", "enum", "explicit", "export", "extern", "false", "float", "for",
    "friend", "goto", "if", "inline", "int", "long", "mutable", "namespace", "new", "noexcept", "not", "not_eq",
    "nullptr", "operator", "or", "or_eq", "private", "protected", "public", "register", "reinterpret_cast",
    "requires", "return", "short", "signed", "sizeof", "static", "static_assert", "static_cast", "struct",
    "switch", "template", "this", "thread_local", "throw", "true", "try", "typedef", "typeid", "typename",
    "union", "unsigned", "using", "virtual", "void", "volatile", "wchar_t", "while", "xor", "xor_eq"};

bool Usable(const char* name) {
    if (std::strncmp(name, "@@", 2) == 0 || kLayerNames.contains(name) || kKeywords.contains(name)) return false;
    if (!std::isalpha(static_cast<unsigned char>(name[0])) && name[0] != '_') return false;
    for (const char* c = name; *c != '\0'; ++c)
        if (!std::isalnum(static_cast<unsigned char>(*c)) && *c != '_') return false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: builtins OUTPUT.inc\n");
        return 2;
    }
    InitKezFunctions();
    std::ofstream out(argv[1], std::ios::trunc);
    out << "// Generated from the built-in registry: KEZ_BUILTIN(name), one a line.\n";
    for (int i = 0; i < the_numb; ++i)
        if (Usable(the_functions[i].name)) out << "KEZ_BUILTIN(" << the_functions[i].name << ")\n";
    return out ? 0 : 1;
}
