// The full walk over the game data file's chunks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Files/Room/Wad.h"

// Every tag the full walk accepts, with its loader (null: passed over).
extern const WadTag g_WadTags[];
extern const size_t g_WadTagCount;

// Sets the options to their defaults and loads every chunk of the file.
// False when a tag is unknown, a loader fails or the file is damaged.
bool LoadGameData(uint8_t* file, uint64_t length);
