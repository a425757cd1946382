// The full walk over the game data file's chunks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Files/Room/Wad.h"

// Every tag the full walk accepts, with its loader (null: passed over).
extern const WadTag g_WadTags[];
extern const size_t g_WadTagCount;

// Sets the options to their defaults, creates the global object, loads every
// chunk of the file and joins the compiled code's tables by name. False for
// a null file, an unknown tag, a failing loader, a damaged file or a join
// that meets an unknown function.
bool LoadGameData(uint8_t* file, uint64_t length);
