// The baseline: OpenAL Soft renders the scene through its loopback device.
#include <benchmark/benchmark.h>

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include "scene.h"

namespace {

void BM_OpenALSoftLoopback128(benchmark::State& state)
{
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openLoopback || !render) {
        state.SkipWithError("no ALC_SOFT_loopback");
        return;
    }
    ALCdevice* device = openLoopback(nullptr);
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY, 48000, ALC_MONO_SOURCES, kVoices, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    alcMakeContextCurrent(context);
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, Tone().data(), static_cast<ALsizei>(Tone().size() * 2), kSourceRate);
    ALuint sources[kVoices];
    alGenSources(kVoices, sources);
    for (int v = 0; v < kVoices; ++v) {
        alSourcei(sources[v], AL_BUFFER, static_cast<ALint>(buffer));
        alSourcei(sources[v], AL_LOOPING, AL_TRUE);
        alSource3f(sources[v], AL_POSITION, std::cos(v * 0.3f) * 3, 0, std::sin(v * 0.3f) * 3);
        alSourcePlay(sources[v]);
    }
    std::vector<float> out(kBlock * 2);
    int64_t block = 0;
    for (auto _ : state) {
        for (int v = 0; v < kVoices; ++v)
            alSourcef(sources[v], AL_GAIN, VoiceGain(v, block));
        render(device, out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
        ++block;
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
    alDeleteSources(kVoices, sources);
    alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
}

BENCHMARK(BM_OpenALSoftLoopback128)->Unit(benchmark::kMicrosecond);

}  // namespace
