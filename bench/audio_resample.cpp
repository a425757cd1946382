// Resampler throughput: 16-bit mono and stereo at 22.05 and 44.1 kHz to
// 48 kHz float, against SDL2's SDL_AudioStream converting the same data.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <vector>

#include "ZubAL/src/ZubOpenAL/ALInternal.h"

namespace {

constexpr int kDeviceRate = 48000;

std::vector<int16_t> Tone(int frames, int channels)
{
    std::vector<int16_t> samples(static_cast<size_t>(frames) * channels);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(12000 * std::sin(i * 0.01));
    return samples;
}

// One second of source: rate and channels from the arguments.
void BM_ZubResample(benchmark::State& state)
{
    const int rate = static_cast<int>(state.range(0));
    const int channels = static_cast<int>(state.range(1));
    std::vector<int16_t> samples = Tone(rate, channels);
    ALbuffer buffer;
    buffer.data = reinterpret_cast<const uint8_t*>(samples.data());
    buffer.frequency = rate;
    buffer.length = buffer.loopEnd = static_cast<uint32_t>(rate);
    ALsource source;
    source.dopplerPitch = 1.0f;
    ALCdevice_struct device;
    device.frequency = kDeviceRate;
    const int outFrames = static_cast<int>(static_cast<int64_t>(rate - 1) * kDeviceRate / rate);
    std::vector<float> out(static_cast<size_t>(outFrames) * channels);
    const ResampleFunc resample = channels == 1 ? ResampleMono16BitToFloat : ResampleStereo16BitToFloat;
    for (auto _ : state) {
        benchmark::DoNotOptimize(resample(out.data(), outFrames, &buffer, &source, &device));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * outFrames);
}

void BM_SdlAudioStream(benchmark::State& state)
{
    const int rate = static_cast<int>(state.range(0));
    const int channels = static_cast<int>(state.range(1));
    std::vector<int16_t> samples = Tone(rate, channels);
    const int outFrames = static_cast<int>(static_cast<int64_t>(rate - 1) * kDeviceRate / rate);
    std::vector<float> out(static_cast<size_t>(kDeviceRate + 1024) * channels);
    for (auto _ : state) {
        SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(channels), rate, AUDIO_F32SYS,
                                                     static_cast<Uint8>(channels), kDeviceRate);
        SDL_AudioStreamPut(stream, samples.data(), static_cast<int>(samples.size() * sizeof(int16_t)));
        SDL_AudioStreamFlush(stream);
        benchmark::DoNotOptimize(
            SDL_AudioStreamGet(stream, out.data(), static_cast<int>(out.size() * sizeof(float))));
        SDL_FreeAudioStream(stream);
    }
    state.SetItemsProcessed(state.iterations() * outFrames);
}

void Cases(benchmark::internal::Benchmark* b)
{
    for (int rate : {22050, 44100})
        for (int channels : {1, 2})
            b->Args({rate, channels});
}

BENCHMARK(BM_ZubResample)->Apply(Cases);
BENCHMARK(BM_SdlAudioStream)->Apply(Cases);

}  // namespace

BENCHMARK_MAIN();
