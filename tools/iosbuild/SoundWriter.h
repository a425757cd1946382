// Sounds and audio groups: chunks SOND, AGRP and AUDO, and audio-group
// files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "IosWriter.h"

namespace iosbuild {

// One sound asset; an empty slot writes a 0 record offset.
struct IosSound {
    bool empty = false;
    std::string name;
    int32_t kind = 0;  // 0 in memory; 100 streamed from `file`; 102 Ogg in memory
    std::optional<std::string> file;
    float gain = 1.0f;
    int32_t group = 0;
    int32_t dataIndex = 0;  // into the group's audio data
    float duration = -1.0f;
};

struct IosAudioGroup {
    bool empty = false;
    std::string name;
    std::optional<std::string> path;  // the group's data file
};

struct SoundLayout {
    uint32_t payload = 0;
    std::vector<uint32_t> records;  // 0 for empty slots
};

SoundLayout WriteSounds(IosWriter& writer, const std::vector<IosSound>& sounds);
SoundLayout WriteAudioGroups(IosWriter& writer, const std::vector<IosAudioGroup>& groups);
// Group 0's audio data: each entry a u32 length and its bytes (an empty
// entry writes a 0 offset).
SoundLayout WriteAudioData(IosWriter& writer, const std::vector<std::vector<uint8_t>>& entries);

// A whole audio-group file: 8 bytes, then an AUDO chunk whose entry offsets
// count from the file's start.
std::vector<uint8_t> BuildAudioGroupFile(const std::vector<std::vector<uint8_t>>& entries);

// A 16-bit mono PCM WAV image of a sine tone (placeholder sounds).
std::vector<uint8_t> ToneWav(float frequency, float seconds, int sampleRate = 22050, float amplitude = 0.25f);

}  // namespace iosbuild
