// The baseline: alSourcePlay restarting 128 OpenAL Soft sources in turn.
#include <benchmark/benchmark.h>

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include "audio_mixer/scene.h"

namespace {

void BM_OpenALSourcePlay128(benchmark::State& state)
{
    auto openLoopback =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    if (!openLoopback) {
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
    for (ALuint source : sources) {
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcePlay(source);
    }
    int next = 0;
    for (auto _ : state) {
        alSourceStop(sources[next]);
        alSourcePlay(sources[next]);
        next = (next + 1) % kVoices;
    }
    alDeleteSources(kVoices, sources);
    alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
}

BENCHMARK(BM_OpenALSourcePlay128);

}  // namespace
