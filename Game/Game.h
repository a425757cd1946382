// The game-script prelude: include it first in every game source file (it
// is meant to be included once per file, so it has no include guard). It
// brings the script layer and the asset indices, and gives the file's names
// every engine constant and every registered built-in, so that a script file
// declares only the variables it uses.
#include "Files/Code/Kez.h"
#include "GameAssets.h"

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
