// Mixing 128 voices (16-bit 44.1 kHz resampled to 48 kHz, gains changing
// every block, two buses) into 1024-frame stereo float blocks through the
// pull device, against OpenAL Soft rendering the same voices through its
// loopback device (it has no buses).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "ZubAL/src/AudioMixer.h"
#include "ZubAL/src/Emitter.h"
#include "ZubAL/src/ZubOpenAL/ALInternal.h"
#include "audio_mixer/scene.h"

namespace {

void BM_ZubMix128(benchmark::State& state)
{
    auto* device = static_cast<ALCdevice_pull*>(zubalcOpenDevice("pull"));
    device->format = AL_FORMAT_STEREO_FLOAT32;
    device->initPanning();
    ALCcontext_struct* context = zubalcCreateContext(device, nullptr);
    zubalcMakeContextCurrent(context);
    auto mixer = std::make_unique<AudioMixer>();
    g_pAudioMixer = mixer.get();
    AudioBus* buses[2] = {mixer->GetBusWithHandle(mixer->CreateBus()), mixer->GetBusWithHandle(mixer->CreateBus())};
    CEmitter emitters[2];
    for (int b = 0; b < 2; ++b)
        mixer->LinkEmitterToBus(&emitters[b], buses[b]);
    uint32_t buffer = 0;
    zubalGenBuffers(1, &buffer);
    zubalBufferData(buffer, AL_FORMAT_MONO16, Tone().data(), static_cast<int32_t>(Tone().size() * 2), kSourceRate);
    uint32_t sources[kVoices];
    zubalGenSources(kVoices, sources);
    for (int v = 0; v < kVoices; ++v) {
        zubalSourcei(sources[v], AL_BUFFER, static_cast<int32_t>(buffer));
        zubalSourcei(sources[v], AL_LOOPING, 1);
        zubalSource3f(sources[v], AL_POSITION, std::cos(v * 0.3f) * 3, 0, std::sin(v * 0.3f) * 3);
        zubalSourcePtr(sources[v], AL_SOURCE_BUS, buses[v % 2]);
        zubalSourcePlay(sources[v]);
    }
    std::vector<float> out(kBlock * 2);
    int64_t block = 0;
    for (auto _ : state) {
        for (int v = 0; v < kVoices; ++v)
            zubalSourcef(sources[v], AL_GAIN, VoiceGain(v, block));
        device->Render(out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
        ++block;
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
    g_pAudioMixer = nullptr;
    mixer.reset();
    zubalcMakeContextCurrent(nullptr);
    zubalcDestroyContext(context);
    zubalcCloseDevice(device);
}

BENCHMARK(BM_ZubMix128)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
