// The sound ("SOND"), audio-group ("AGRP") and group-0 audio-data ("AUDO")
// chunks of the game data file, handed to the audio library before it
// starts.
#pragma once

#include <cstdint>

bool Audio_WADLoadAssets(const uint8_t* payload, uint32_t length, const uint8_t* base);
bool Audio_WADLoadGroups(const uint8_t* payload, uint32_t length, const uint8_t* base);
// The audio data of one group: a list of entries in the image at base.
bool Audio_WADLoadAudioDataForGroup(const uint8_t* payload, uint32_t length, const uint8_t* base,
                                    uint64_t baseLength, int32_t group);
// The "AUDO" chunk of the game data file: group 0.
bool Audio_WADLoadAudioData(const uint8_t* payload, uint32_t length, const uint8_t* base);
