#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "AudioTestSupport.h"
#include "ZubAL/src/BufferQueue.h"
#include "ZubAL/src/Emitter.h"
#include "ZubAL/src/ZubOpenAL/ALDeviceOutput.h"

using namespace audiotest;

TEST(AudioBufferTest, ExpandToFitGrowsOnlyPastItsCapacity)
{
    AudioBuffer buffer;
    buffer.ExpandToFit(0, 0);
    EXPECT_EQ(buffer.GetNumChannels(), 1);
    EXPECT_EQ(buffer.GetNumFrames(), 1);
    EXPECT_EQ(buffer.Read(0, 0), 0.0f);
    buffer.ExpandToFit(2, 512);
    buffer.Write(1, 511, 3.0f);
    EXPECT_EQ(buffer.Read(1, 511), 3.0f);
    buffer.Write(2, 0, 1.0f);  // out of range: ignored
    EXPECT_EQ(buffer.Read(2, 0), 0.0f);
    EXPECT_EQ(buffer.Read(-1, 0), 0.0f);
    buffer.ExpandToFit(1, 1024);
    EXPECT_EQ(buffer.GetCapacityChannels(), 1);
    EXPECT_EQ(buffer.GetCapacityFrames(), 1024);
    EXPECT_EQ(buffer.Read(0, 1023), 0.0f);
    buffer.ExpandToFit(1, 16);
    EXPECT_EQ(buffer.GetCapacityFrames(), 1024);
    EXPECT_EQ(buffer.GetNumFrames(), 16);
}

TEST(AudioGainEffect, GainBypassAndChannels)
{
    struct Case {
        std::vector<double> params;
        float expected;
    } cases[] = {
        {{0.0, 0.0}, 0.0f},   // silence from the first sample
        {{0.0, 1.0}, 0.5f},   // identity
        {{0.0, -2.0}, 0.0f},  // negative stored as 0
        {{1.0, 0.0}, 0.5f},   // bypassed
        {{0.0, 2.0}, 1.0f},
    };
    for (const Case& c : cases) {
        GainEffect gain(c.params);
        std::vector<float> block(6 * 4, 0.5f);
        gain.Process(block.data(), 6, 4);
        for (float sample : block)
            ASSERT_EQ(sample, c.expected) << c.params[0] << " " << c.params[1];
    }
    GainEffect stage;
    stage.SetGain(-1.0);
    EXPECT_EQ(stage.GetGain(), 0.0);
    stage.UpdateParam(1, 0.25);
    EXPECT_EQ(stage.GetGain(), 0.25);
    stage.UpdateParam(0, 0.3);
    EXPECT_TRUE(stage.GetBypassState());
    auto created = AudioEffect::Create(2, {0.0, 0.5}, {48000, 2});
    ASSERT_NE(created, nullptr);
    EXPECT_GT(created->GetHandle(), stage.GetHandle());
}

using AudioMixing = DeviceLayer;

namespace {

std::vector<float> Ramp(int n, float step)
{
    std::vector<float> samples(n);
    for (int i = 0; i < n; ++i)
        samples[i] = i * step;
    return samples;
}

}  // namespace

TEST_F(AudioMixing, SixteenBitOutputClampsFullScale)
{
    const float samples[] = {1.0f, -1.0f, 0.5f, 2.0f, 0.0f};
    uint32_t source = MakeSource(MakeBuffer(AL_FORMAT_MONO_FLOAT32, samples, sizeof samples));
    zubalSourcei(source, AL_NON_SPATIAL, 1);
    zubalSourcePlay(source);
    std::vector<int16_t> out = Render16(4);
    const int16_t expected[] = {32767, 32767, -32768, -32768, 16384, 16384, 32767, 32767};
    EXPECT_EQ(out, std::vector<int16_t>(expected, expected + 8));
}

TEST_F(AudioMixing, ZeroStepNeverAdvances)
{
    UseFormat(AL_FORMAT_STEREO_FLOAT32);
    std::vector<float> samples = Ramp(8, 0.125f);
    samples[0] = 0.75f;
    uint32_t source = MakeSource(MakeBuffer(AL_FORMAT_MONO_FLOAT32, samples.data(), 32));
    zubalSourcei(source, AL_NON_SPATIAL, 1);
    zubalSourcef(source, AL_PITCH, 0.0f);
    zubalSourcePlay(source);
    for (int block = 0; block < 3; ++block) {
        std::vector<float> out = RenderFloat(16);
        for (float sample : out)
            ASSERT_EQ(sample, 0.75f);
    }
    EXPECT_EQ(Source(source)->frame, 0u);
    EXPECT_EQ(State(source), AL_PLAYING);
}

TEST_F(AudioMixing, LoopEndCrossedTwiceInOneBlockWraps)
{
    UseFormat(AL_FORMAT_MONO_FLOAT32);
    std::vector<float> samples = Ramp(10, 0.1f);
    uint32_t buffer = MakeBuffer(AL_FORMAT_MONO_FLOAT32, samples.data(), 40, 10);
    device->frequency = 10;
    uint32_t source = MakeSource(buffer);
    zubalSourcei(source, AL_NON_SPATIAL, 1);
    zubalSourcei(source, AL_LOOPING, 1);
    zubalSourced(source, AL_LOOP_START, 0.2);
    zubalSourced(source, AL_LOOP_END, 0.6);
    zubalSourcePlay(source);
    std::vector<float> out = RenderFloat(12);
    const int frames[] = {0, 1, 2, 3, 4, 5, 2, 3, 4, 5, 2, 3};
    for (int i = 0; i < 12; ++i)
        EXPECT_FLOAT_EQ(out[i], samples[frames[i]]) << i;
    EXPECT_EQ(Source(source)->frame, 4u);
    EXPECT_EQ(State(source), AL_PLAYING);
}

TEST_F(AudioMixing, EmptyStreamingQueueWaitsUntilTheStreamEnds)
{
    UseFormat(AL_FORMAT_STEREO_FLOAT32);
    std::vector<float> samples(32, 0.5f);
    uint32_t buffer = MakeBuffer(AL_FORMAT_MONO_FLOAT32, samples.data(), 128);
    uint32_t source = MakeSource();
    {
        BufferQueue queue(nullptr);
        zubalSourcei(source, AL_SOURCE_TYPE, AL_STREAMING);
        zubalSourcePtr(source, AL_SOURCE_STREAM_QUEUE, &queue);
        zubalSourceQueueBuffers(source, 1, &buffer);
        zubalSourcePlay(source);
        RenderFloat(64);
        EXPECT_EQ(State(source), AL_WAITING);
        int32_t queued = -1;
        zubalGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
        EXPECT_EQ(queued, 0);
        RenderFloat(64);
        EXPECT_EQ(State(source), AL_WAITING);
        queue.SetFlag(BufferQueue::Ended);
        RenderFloat(64);
        EXPECT_EQ(State(source), AL_STOPPED);
        EXPECT_NE(queue.GetFlags() & BufferQueue::SourceReleased, 0);
    }
    zubalDeleteBuffers(1, &buffer);
}

TEST_F(AudioMixing, SyncGroupStartsTogetherOnceEveryMemberHasData)
{
    UseFormat(AL_FORMAT_STEREO_FLOAT32);
    std::vector<float> samples(4800, 0.5f);
    uint32_t buffer = MakeBuffer(AL_FORMAT_MONO_FLOAT32, samples.data(), 4800 * 4);
    uint32_t leader = MakeSource(buffer);
    uint32_t follower = MakeSource();
    zubalSourcei(follower, AL_SYNC_TARGET, static_cast<int32_t>(leader));
    zubalSourcePlay(leader);
    zubalSourcePlay(follower);
    RenderFloat(32);
    EXPECT_EQ(State(leader), AL_WAITING);
    EXPECT_EQ(State(follower), AL_WAITING);
    zubalSourceQueueBuffers(follower, 1, &buffer);
    RenderFloat(32);
    EXPECT_EQ(State(leader), AL_PLAYING);
    EXPECT_EQ(State(follower), AL_PLAYING);
    EXPECT_EQ(Source(leader)->frame, Source(follower)->frame);
}

TEST_F(AudioMixing, StereoSourceOnStereoOutputKeepsItsChannels)
{
    UseFormat(AL_FORMAT_STEREO_FLOAT32);
    const int16_t samples[] = {16384, -8192, 16384, -8192};
    uint32_t source = MakeSource(MakeBuffer(AL_FORMAT_STEREO16, samples, sizeof samples));
    zubalSourcei(source, AL_NON_SPATIAL, 1);
    zubalSourcePlay(source);
    std::vector<float> out = RenderFloat(2);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[1], -0.25f);
}

TEST_F(AudioMixing, BusesFeedTheMainBus)
{
    UseFormat(AL_FORMAT_MONO_FLOAT32);
    std::vector<float> samples(480, 0.5f);
    uint32_t buffer = MakeBuffer(AL_FORMAT_MONO_FLOAT32, samples.data(), 480 * 4);
    uint32_t source = MakeSource(buffer);
    zubalSourcei(source, AL_NON_SPATIAL, 1);
    AudioBus* bus = mixer->GetBusWithHandle(mixer->CreateBus());
    ASSERT_NE(bus, nullptr);
    bus->SetGain(0.0);
    zubalSourcePtr(source, AL_SOURCE_BUS, bus);
    zubalSourcePlay(source);
    // No emitter linked: the bus is not processed, its gain stage does not run.
    EXPECT_EQ(RenderFloat(4), std::vector<float>(4, 0.5f));
    CEmitter emitter;
    mixer->LinkEmitterToBus(&emitter, bus);
    EXPECT_EQ(RenderFloat(4), std::vector<float>(4, 0.0f));
    bus->SetBypassState(true);  // bypassed: the unprocessed buffer still feeds the main bus
    EXPECT_EQ(RenderFloat(4), std::vector<float>(4, 0.5f));
    bus->SetBypassState(false);
    mixer->GetMainBus()->SetGain(0.5);
    bus->SetGain(1.0);
    EXPECT_EQ(RenderFloat(4), std::vector<float>(4, 0.25f));
    mixer->GetMainBus()->SetGain(1.0);

    int first = bus->GetHandle();
    mixer->DestroyBus(bus);
    EXPECT_EQ(emitter.GetBus(), mixer->GetMainBus());
    EXPECT_EQ(mixer->GetBusWithHandle(first), nullptr);
    EXPECT_EQ(mixer->CreateBus(), first + 1);
    mixer->DestroyBus(mixer->GetMainBus());  // ignored
    EXPECT_EQ(mixer->GetBusWithHandle(mixer->GetMainBus()->GetHandle()), mixer->GetMainBus());
}

TEST_F(AudioMixing, EffectsLiveWhileASlotHoldsThem)
{
    AudioBus* main = mixer->GetMainBus();
    int handle = mixer->CreateEffect(2, {0.0, 0.0});
    main->SetEffect(3, mixer->GetFxWithHandle(handle));
    main->SetEffect(8, mixer->GetFxWithHandle(handle));
    EXPECT_EQ(main->GetEffect(8), nullptr);
    EXPECT_EQ(main->GetEffect(2), nullptr);
    mixer->DestroyEffect(handle);
    EXPECT_EQ(mixer->GetFxWithHandle(handle), nullptr);
    ASSERT_NE(main->GetEffect(3), nullptr);

    UseFormat(AL_FORMAT_MONO_FLOAT32);
    std::vector<float> samples(64, 0.5f);
    uint32_t source = MakeSource(MakeBuffer(AL_FORMAT_MONO_FLOAT32, samples.data(), 256));
    zubalSourcei(source, AL_NON_SPATIAL, 1);
    zubalSourcePlay(source);
    EXPECT_EQ(RenderFloat(4), std::vector<float>(4, 0.0f));  // the slot's gain 0 still runs
    main->SetEffect(3, nullptr);
}

TEST_F(AudioMixing, StartBetweenBlocksIsDelayedInsideTheNextBlock)
{
    UseFormat(AL_FORMAT_MONO_FLOAT32, 1000);
    zubal::set_clock(FakeClock);
    std::vector<float> samples(100, 0.5f);
    uint32_t source = MakeSource(MakeBuffer(AL_FORMAT_MONO_FLOAT32, samples.data(), 400, 1000));
    zubalSourcei(source, AL_NON_SPATIAL, 1);
    RenderFloat(10);  // the mixer's clock: the block ended now
    g_audioTimestamp = FakeNow() + 4'000'000;
    zubalSourcePlay(source);
    std::vector<float> out = RenderFloat(10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(out[i], i < 4 ? 0.0f : 0.5f) << i;
    EXPECT_EQ(Source(source)->frame, 6u);
}

TEST(AudioOutputDevice, UnsupportedChannelCountsMixStereo)
{
    static const zubal_log_fns_t kLog = {CaptureLog};
    ZubAL_SetLogFunctions(&kLog);
    Logs().clear();
    const struct {
        int32_t reported, channels, format;
    } cases[] = {{1, 1, AL_FORMAT_MONO_FLOAT32}, {2, 2, AL_FORMAT_STEREO_FLOAT32}, {3, 2, AL_FORMAT_STEREO_FLOAT32},
                 {6, 6, AL_FORMAT_51CHN32},      {8, 8, AL_FORMAT_71CHN32},        {9, 2, AL_FORMAT_STEREO_FLOAT32}};
    for (const auto& c : cases) {
        EXPECT_EQ(OutputChannelsFor(c.reported), c.channels) << c.reported;
        EXPECT_EQ(OutputFormatFor(c.channels), c.format) << c.reported;
    }
    EXPECT_TRUE(Logged("Warning: Audio output channel count (3) is unsupported - defaulting to a stereo mix\n"));
    EXPECT_EQ(Logs().size(), 2u);
    ZubAL_SetLogFunctions(nullptr);
}

namespace {

// Opens the output with SDL's given driver, with a context and a mixer.
struct OutputScope {
    explicit OutputScope(const char* driver)
    {
        static const zubal_log_fns_t kLog = {CaptureLog};
        ZubAL_SetLogFunctions(&kLog);
        Logs().clear();
        setenv("SDL_AUDIODRIVER", driver, 1);
        device = zubalcOpenDevice(nullptr);
        context = zubalcCreateContext(device, nullptr);
        zubalcMakeContextCurrent(context);
        g_pAudioMixer = &mixer;
    }
    ~OutputScope()
    {
        zubalcCloseDevice(device);
        g_pAudioMixer = nullptr;
        zubalcMakeContextCurrent(nullptr);
        zubalcDestroyContext(context);
        unsetenv("SDL_AUDIODRIVER");
        ZubAL_SetLogFunctions(nullptr);
    }
    ALCdevice_struct* device;
    ALCcontext_struct* context;
    AudioMixer mixer;
};

}  // namespace

TEST(AudioOutputDevice, FailedOutputFallsBackToASilentDeviceInRealTime)
{
    OutputScope scope("no-such-driver");
    EXPECT_TRUE(Logged("Warning: Could not initialize audio output device. Falling back to dummy device.\n"));
    EXPECT_TRUE(Logged("Note: No audio will be heard.\n"));
    EXPECT_NE(dynamic_cast<ALCdevice_null*>(scope.device), nullptr);
    std::vector<float> samples(48000, 0.5f);
    uint32_t buffer = 0, source = 0;
    zubalGenBuffers(1, &buffer);
    zubalBufferData(buffer, AL_FORMAT_MONO_FLOAT32, samples.data(), 48000 * 4, 48000);
    zubalGenSources(1, &source);
    zubalSourcei(source, AL_BUFFER, static_cast<int32_t>(buffer));
    zubalSourcePlay(source);
    const auto start = std::chrono::steady_clock::now();
    int32_t offset = 0;
    while (offset < 4800 && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        zubalGetSourcei(source, AL_SAMPLE_OFFSET, &offset);
    }
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(offset, 4800);
    EXPECT_LE(offset, static_cast<int32_t>(elapsed * 48000) + 3200);  // never ahead of real time
}

TEST(AudioOutputDevice, SdlDeviceRejectsASecondStartAndStop)
{
    OutputScope scope("dummy");
    ASSERT_EQ(dynamic_cast<ALCdevice_null*>(scope.device), nullptr) << "SDL's dummy driver did not open";
    EXPECT_EQ(channelsFromFormat(scope.device->format), scope.device->numChannels);
    EXPECT_EQ(bytesFromFormat(scope.device->format), 4);
    scope.device->startPlayback();
    EXPECT_TRUE(Logged("Warning: Audio output start request rejected - device is already active\n"));
    scope.device->stopPlayback();
    scope.device->stopPlayback();
    EXPECT_TRUE(Logged("Warning: Audio output stop request rejected - device is already inactive\n"));
    scope.device->startPlayback();
}

TEST(AudioOutputDevice, RemovalOfTheOpenOutputIsNoticedOnce)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    {
        OutputScope scope("dummy");
        ASSERT_NE(OutputDevice_OpenId(), 0u);
        DeviceListener::DeviceWasUpdated();
        SDL_Event event{};
        event.type = SDL_AUDIODEVICEREMOVED;
        event.adevice.which = OutputDevice_OpenId() + 1;  // another device
        SDL_PushEvent(&event);
        EXPECT_FALSE(DeviceListener::DeviceWasUpdated());
        event.adevice.which = OutputDevice_OpenId();
        SDL_PushEvent(&event);
        EXPECT_TRUE(DeviceListener::DeviceWasUpdated());
        EXPECT_FALSE(DeviceListener::DeviceWasUpdated());
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    DeviceListener::ResetForInitialDevice();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST_F(AudioMixing, OtherListenersMixIntoTheBypassBuffer)
{
    UseFormat(AL_FORMAT_MONO_FLOAT32);
    std::vector<float> samples(64, 0.5f);
    uint32_t source = MakeSource(MakeBuffer(AL_FORMAT_MONO_FLOAT32, samples.data(), 256));
    zubalSourcei(source, AL_NON_SPATIAL, 1);
    mixer->GetMainBus()->SetGain(0.0);  // bus processing would silence it
    device->listenerMask = 2;
    zubalcSetListenerMask(2);
    zubalSourcePlay(source);
    g_mixerTimestamp = 0;
    EXPECT_EQ(RenderFloat(4), std::vector<float>(4, 0.5f));
    EXPECT_EQ(g_mixerTimestamp.load(), 0);
    device->listenerMask = 1;  // a source of listener 2 is not heard on the main path
    EXPECT_EQ(RenderFloat(4), std::vector<float>(4, 0.0f));
}

TEST_F(AudioMixing, SurroundOutputsPanEveryChannel)
{
    for (int32_t format : {AL_FORMAT_51CHN32, AL_FORMAT_61CHN32, AL_FORMAT_71CHN32}) {
        UseFormat(format);
        uint32_t name = MakeSource();
        zubalSource3f(name, AL_POSITION, 0.5f, 0.0f, 0.5f);  // near: part direction, part ambient
        SMixingParams params;
        Source(name)->calcSourceParams(context, device, 1.0f, params, true);
        for (int32_t c = 0; c < device->numChannels; ++c)
            EXPECT_GT(params.gains[c], 0.0f) << std::hex << format << " channel " << c;
    }
    UseFormat(AL_FORMAT_STEREO_FLOAT32);
    uint32_t name = MakeSource();
    const struct {
        float x, z, left, right;
    } directions[] = {{0, -10, 0.70710677f, 0.70710677f}, {10, 0, 0, 1}, {0, 10, 0.70710677f, 0.70710677f}, {-10, 0, 1, 0}};
    for (const auto& d : directions) {
        zubalSource3f(name, AL_POSITION, d.x, 0, d.z);
        SMixingParams params;
        Source(name)->calcSourceParams(context, device, 1.0f, params, true);
        EXPECT_NEAR(params.gains[0], d.left * 0.1f, 1e-6) << d.x << " " << d.z;
        EXPECT_NEAR(params.gains[1], d.right * 0.1f, 1e-6) << d.x << " " << d.z;
    }
}

TEST_F(AudioMixing, DebugModeKeepsTheLastBlock)
{
    UseFormat(AL_FORMAT_MONO_FLOAT32);
    DebugSignal signal;
    g_pMixerDebugSignal = &signal;
    std::vector<float> samples(64, 0.25f);
    uint32_t source = MakeSource(MakeBuffer(AL_FORMAT_MONO_FLOAT32, samples.data(), 256));
    zubalSourcei(source, AL_NON_SPATIAL, 1);
    zubalSourcePlay(source);
    RenderFloat(8);
    const AudioBuffer& block = signal.Acquire();
    EXPECT_EQ(block.GetNumFrames(), 8);
    EXPECT_EQ(block.Read(0, 7), 0.25f);
    signal.Release();
    g_pMixerDebugSignal = nullptr;
}
