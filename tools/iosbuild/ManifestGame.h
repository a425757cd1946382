// Turns a game's manifest and code list into its game data file and into
// the header of asset indices the game code includes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Manifest.h"

namespace iosbuild {

// The format version written into the header chunk.
constexpr uint8_t GAME_FORMAT_VERSION = 17;

// The game data file: header, options, languages, texture pages (TPAG, TXTR)
// and sprites, scripts (SCPT), script-file bodies (GLOB), game-end code
// (HXEN), objects and rooms with their layers. Every code index is the name's
// position in the code list; sprite images are embedded as they are, one
// texture page each. Throws ManifestError when the manifest names code the
// list lacks, an asset that does not exist or an asset twice, when the list
// has an object event no object has, or when a sprite image cannot be read,
// is not a whole PNG file or does not split into its frames.
std::vector<uint8_t> BuildGame(const GameManifest& manifest, const CodeList& code);

// The C++ header with one `inline constexpr int` per object, room, sprite and path
// (its index). Throws ManifestError for a name that is not an identifier or
// that two assets share.
std::string AssetHeader(const GameManifest& manifest);

}  // namespace iosbuild
