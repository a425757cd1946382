// Play/stop churn at a full 128-voice budget: each play steals the lowest
// priority voice. Time per ZubAL_AudioPlay, against alSourcePlay on 128
// OpenAL Soft sources restarted in turn. The library ticks once per 128
// plays, as a frame would.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "ZubAL/src/AudioGroupMan.h"
#include "ZubAL/src/Sound.h"
#include "ZubAL/src/WavImage.h"
#include "ZubAL/src/ZubAL.h"
#include "audio_mixer/scene.h"

namespace {

void BM_ZubPlayWithStealing(benchmark::State& state)
{
    ZubAL_SetOutputDeviceName("pull");
    const int group = g_AudioGroups.CreateGroup("audiogroup_default");
    g_AudioGroups.GetGroup(group)->state = AGRP_LOADED;
    ZubAL_Init();
    std::vector<uint8_t> wav = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                                1, 0, 1, 0, 0x44, 0xAC, 0, 0, 0x88, 0x58, 1, 0, 2, 0, 16, 0, 'd', 'a', 't', 'a'};
    const auto dataBytes = static_cast<uint32_t>(Tone().size() * 2);
    wav.insert(wav.end(), reinterpret_cast<const uint8_t*>(&dataBytes), reinterpret_cast<const uint8_t*>(&dataBytes) + 4);
    wav.insert(wav.end(), reinterpret_cast<const uint8_t*>(Tone().data()),
               reinterpret_cast<const uint8_t*>(Tone().data()) + dataBytes);
    std::vector<uint8_t> block(4);
    const auto wavBytes = static_cast<uint32_t>(wav.size());
    std::memcpy(block.data(), &wavBytes, 4);
    block.insert(block.end(), wav.begin(), wav.end());
    const ZubAL_Asset asset = {"snd_tone", nullptr, 0, 1.0f, static_cast<uint32_t>(group), 0, -1.0f};
    int32_t sound = -1;
    ZubAL_AudioCreate(&asset, &sound);
    ZubAL_WADLoadAssetAudioData(group, 0, block.data());
    Audio_PrepareGroup(group);
    ZubAL_PlaybackProperties props;
    props.sound = sound;
    for (int v = 0; v < kVoices; ++v) {
        props.priority = 1;
        int32_t id;
        ZubAL_AudioPlay(&props, &id);
    }
    double priority = 2;
    int played = 0;
    for (auto _ : state) {
        if (++played % kVoices == 0)
            ZubAL_Tick();  // a frame's worth of plays per tick
        props.priority = priority;
        priority += 1;  // always above every playing voice: steals the lowest
        int32_t id;
        ZubAL_AudioPlay(&props, &id);
        benchmark::DoNotOptimize(id);
    }
    ZubAL_Quit();
    ZubAL_SetOutputDeviceName(nullptr);
}

BENCHMARK(BM_ZubPlayWithStealing);

}  // namespace

BENCHMARK_MAIN();
