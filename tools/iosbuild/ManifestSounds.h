// A manifest's sounds and audio groups: the SOND, AGRP and AUDO chunks of
// the game data file, and the audio files that lie beside it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "IosWriter.h"
#include "Manifest.h"

namespace iosbuild {

// A file written beside the game data file.
struct AudioFile {
    std::string name;
    std::vector<uint8_t> bytes;
};

// Each sound takes its slot; tones of group 0 are held in AUDO, the other
// groups' tones in their group files, music in its own streamed file.
// Writes nothing for a manifest without sounds or audio groups. Throws
// ManifestError for a sound whose group does not exist.
void WriteManifestSounds(IosWriter& writer, const GameManifest& manifest);

// The group file of every audio group but the first, and each music
// track's Ogg Vorbis file.
std::vector<AudioFile> AudioFiles(const GameManifest& manifest);

std::string AudioGroupFileName(int32_t group);
// Lower-case, as bundle files are looked up.
std::string MusicFileName(const std::string& sound);

}  // namespace iosbuild
