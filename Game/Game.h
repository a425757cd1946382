// The game-script prelude: include it first in every game source file (it
// is meant to be included once per file, so it has no include guard). It
// brings the script layer and the asset indices, and gives the file's names
// every engine constant and every registered built-in, so that a script file
// declares only the variables it uses.
#include "Files/Code/Kez.h"
#include "GameAssets.h"

// A constructor script, `KEZ_CONSTRUCTOR(Vec2, x, y) { ... }`: a script whose
// code-list marker (kez_Constructor_<name>) makes iosbuild flag its record as
// a constructor, so that `new` works on it.
#ifndef KEZ_CONSTRUCTOR
#define KEZ_CONSTRUCTOR(name, ...)                                                                            \
    ZubRValue* kez_Script_##name(CInstance*, CInstance*, ZubRValue&, int, ZubRValue**);                       \
    KEZ_FILE_NAMES(const ::kez::Registration kez_Constructor_##name##_registration{                           \
        "kez_Constructor_" #name, reinterpret_cast<void (*)()>(&kez_Script_##name), nullptr};);               \
    KEZ_SCRIPT(name __VA_OPT__(, ) __VA_ARGS__)
#endif

namespace {
namespace KEZ_UNIT_NS {
using namespace ::kez;
#define KEZ_CONSTANT(name, value) [[maybe_unused]] constexpr int name = value;
#include "Files/Code/Kez_Constants.inc"
#undef KEZ_CONSTANT
#define KEZ_BUILTIN(name) [[maybe_unused]] constexpr ::kez::Fn name{::kez::fn_link<#name>};
#include "KezBuiltins.inc"
#undef KEZ_BUILTIN
}  // namespace KEZ_UNIT_NS
}  // namespace
