// The scene both mixers render: 128 looping 16-bit 44.1 kHz voices around
// the listener whose gains change every block.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int kVoices = 128;
constexpr int kBlock = 1024;
constexpr int kSourceRate = 44100;

inline const std::vector<int16_t>& Tone()
{
    static const std::vector<int16_t> samples = [] {
        std::vector<int16_t> s(kSourceRate * 2);
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = static_cast<int16_t>(8000 * std::sin(i * 0.02));
        return s;
    }();
    return samples;
}

inline float VoiceGain(int voice, int64_t block) { return 0.25f + 0.5f * ((voice + block) % 8) / 8.0f; }

}  // namespace
