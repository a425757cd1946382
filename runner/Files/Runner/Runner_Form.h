// Game data loader state read by the asset loaders.
#pragma once

#include <cstdint>

// Format version of the game data file (header byte 1).
extern int g_wadVersion;
// Function classification mask of the header; all bits set for files
// older than version 10.
extern uint64_t g_FunctionClassifications;
// The file carries a code chunk.
extern bool g_fCompiledToVM;
// The game's code is compiled ahead of time.
extern bool g_fZubC;
