#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "ZubAL/src/EndOfPlaybackManager.h"
#include "ZubAL/src/TimeRampedParam.h"
#include "ZubAL/src/zubal_error.h"

using namespace audiotest;

namespace {

int g_hostMutexCreated = 0;
void* HostMutexCreate()
{
    ++g_hostMutexCreated;
    return new std::recursive_mutex;
}
void HostMutexDestroy(void* h) { delete static_cast<std::recursive_mutex*>(h); }
void HostMutexLock(void* h) { static_cast<std::recursive_mutex*>(h)->lock(); }

}  // namespace

TEST(AudioHooks, IncompleteTableFailsAndKeepsThePreviousHooks)
{
    const zubal_mutex_fns_t host = {HostMutexCreate, HostMutexDestroy, HostMutexLock,
                                    [](void* h) { static_cast<std::recursive_mutex*>(h)->unlock(); }};
    ASSERT_EQ(ZubAL_SetMutexFunctions(&host), ZUBAL_OK);
    const zubal_mutex_fns_t broken = {HostMutexCreate, HostMutexDestroy, HostMutexLock, nullptr};
    EXPECT_EQ(ZubAL_SetMutexFunctions(&broken), ZUBAL_ERR_NULL_PARAMETER);
    EXPECT_STREQ(ZubAL_GetErrorMsg(), "Required mutex function was not supplied\n");
    g_hostMutexCreated = 0;
    {
        zubal::mutex m;
        zubal::lock_guard lock(m);
        zubal::lock_guard again(m);  // the host's mutex is recursive
    }
    EXPECT_EQ(g_hostMutexCreated, 1);
    EXPECT_EQ(ZubAL_SetMutexFunctions(nullptr), ZUBAL_OK);

    const zubal_log_fns_t noLog = {nullptr};
    EXPECT_EQ(ZubAL_SetLogFunctions(&noLog), ZUBAL_ERR_NULL_PARAMETER);
    EXPECT_STREQ(ZubAL_GetErrorMsg(), "Required logging function was not supplied\n");
    const zubal_thrd_fns_t noThread = {};
    EXPECT_EQ(ZubAL_SetThreadFunctions(&noThread), ZUBAL_ERR_NULL_PARAMETER);
    EXPECT_STREQ(ZubAL_GetErrorMsg(), "Required thread function was not supplied\n");
}

TEST(AudioHooks, LongLogTextIsCutAt1023Characters)
{
    static const zubal_log_fns_t kLog = {CaptureLog};
    ZubAL_SetLogFunctions(&kLog);
    Logs().clear();
    const std::string longText(2000, 'x');
    zubal::log::_prelog(3, "%s", longText.c_str());
    ZubAL_SetLogFunctions(nullptr);
    ASSERT_EQ(Logs().size(), 1u);
    EXPECT_EQ(Logs()[0].level, 3);
    EXPECT_EQ(Logs()[0].text, longText.substr(0, 1023));
}

TEST(AudioHooks, ErrorTextIsCutAndKeptUntilTheNextFailure)
{
    const std::string longText(1500, 'y');
    EXPECT_EQ(zubal::error::set(7, "%s", longText.c_str()), 7);
    EXPECT_EQ(std::strlen(ZubAL_GetErrorMsg()), 1023u);
    zubal::error::set(5, "Index did not map to an existing audio asset\n");
    EXPECT_EQ(ZubAL_SetLogFunctions(nullptr), ZUBAL_OK);
    EXPECT_STREQ(ZubAL_GetErrorMsg(), "Index did not map to an existing audio asset\n");
}

TEST(AudioHooks, JoiningAThreadStopsItsPollingLoop)
{
    std::atomic<int> loops{0};
    struct Arg {
        zubal::thread* self;
        std::atomic<int>* loops;
        std::atomic<bool> ready{false};
    } arg{nullptr, &loops};
    zubal::thread worker;
    arg.self = &worker;
    worker = zubal::thread(
        [](void* p) {
            auto* a = static_cast<Arg*>(p);
            while (!a->ready)
                zubal::thread::sleep(1);
            while (!a->self->stop_requested()) {
                ++*a->loops;
                zubal::thread::sleep(1);
            }
        },
        &arg);
    arg.ready = true;
    while (loops == 0)
        zubal::thread::sleep(1);
    worker.join();
    EXPECT_FALSE(worker.joinable());
    EXPECT_GT(loops.load(), 0);
}

using AudioDeviceLayer = DeviceLayer;

TEST_F(AudioDeviceLayer, BufferDataChecksSizeFormatAndName)
{
    std::vector<uint8_t> bytes(1001);
    uint32_t buffer = 0;
    zubalGenBuffers(1, &buffer);
    zubalBufferData(buffer, AL_FORMAT_STEREO16, bytes.data(), 1001, 44100);
    EXPECT_EQ(zubalGetError(), AL_INVALID_VALUE);
    EXPECT_EQ(zubalGetError(), AL_NO_ERROR);
    int32_t size = -1;
    zubalGetBufferi(buffer, AL_SIZE, &size);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(context->FindBuffer(buffer)->data, nullptr);

    struct Case {
        uint32_t name;
        int32_t format;
        int32_t size;
        int32_t error;
    } cases[] = {
        {0, AL_FORMAT_MONO8, 4, AL_INVALID_VALUE},       {999, AL_FORMAT_MONO8, 4, AL_INVALID_VALUE},
        {buffer, AL_FORMAT_MONO8, 0, AL_INVALID_VALUE},  {buffer, AL_FORMAT_QUAD16, 8, AL_INVALID_ENUM},
        {buffer, 0x1234, 8, AL_INVALID_ENUM},            {buffer, AL_FORMAT_STEREO16, 1000, AL_NO_ERROR},
    };
    for (const Case& c : cases) {
        zubalBufferData(c.name, c.format, bytes.data(), c.size, 44100);
        EXPECT_EQ(zubalGetError(), c.error) << std::hex << c.format << " " << c.size;
    }
    int32_t value = 0;
    zubalGetBufferi(buffer, AL_FREQUENCY, &value);
    EXPECT_EQ(value, 44100);
    zubalGetBufferi(buffer, AL_BITS, &value);
    EXPECT_EQ(value, 16);
    zubalGetBufferi(buffer, AL_CHANNELS, &value);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(context->FindBuffer(buffer)->length, 250u);
    zubalGetBufferi(buffer, AL_SIZE, nullptr);
    EXPECT_EQ(zubalGetError(), AL_INVALID_VALUE);
    zubalGetBufferi(12345, AL_SIZE, &value);
    EXPECT_EQ(zubalGetError(), AL_INVALID_NAME);
    EXPECT_STREQ(zubalGetString(0xA006), "Unknown error");
    EXPECT_STREQ(zubalGetString(AL_INVALID_VALUE), "Invalid value");
}

TEST_F(AudioDeviceLayer, LoopSectionIsClampedIntoTheBuffer)
{
    std::vector<int16_t> samples(1000);
    uint32_t buffer = MakeBuffer(AL_FORMAT_MONO16, samples.data(), 2000, 1000);
    ALbuffer* b = context->FindBuffer(buffer);
    b->SetLoopEnd(0.0);
    EXPECT_EQ(b->loopEnd, 1000u);
    b->SetLoopEnd(0.5);
    b->SetLoopStart(0.9);
    EXPECT_EQ(b->loopStart, 499u);
    b->SetLoopStart(0.2);
    b->SetLoopEnd(0.1);
    EXPECT_EQ(b->loopEnd, 201u);
    b->SetLoopEnd(0.0);
    b->SetLoopStart(0.9999);
    EXPECT_EQ(b->loopStart, 999u);
    b->SetLoopEnd(0.05);
    EXPECT_EQ(b->loopEnd, 1000u);
}

TEST_F(AudioDeviceLayer, OwnedDataIsFreedOnceWithTheBuffer)
{
    static int freed = 0;
    const zubal_alloc_fns_t counting = {[](size_t n) { return std::calloc(1, n); },
                                        [](size_t, size_t n) { return std::calloc(1, n); },
                                        [](void* p) {
                                            ++freed;
                                            std::free(p);
                                        }};
    ZubAL_SetAllocatorFunctions(&counting);
    freed = 0;
    void* data = zubal::malloc(64);
    uint32_t buffer = MakeBuffer(AL_FORMAT_MONO16, data, 64);
    zubalBufferMarkNeedsFreed(buffer);
    zubalDeleteBuffers(1, &buffer);
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(zubalIsBuffer(buffer), 0);
    ZubAL_SetAllocatorFunctions(nullptr);
}

TEST_F(AudioDeviceLayer, SourcePropertyErrors)
{
    uint32_t source = MakeSource();
    zubalGetSourcei(source, AL_SOURCE_STATE, nullptr);
    EXPECT_EQ(zubalGetError(), AL_INVALID_VALUE);
    int32_t value = 0;
    zubalGetSourcei(source + 100, AL_SOURCE_STATE, &value);
    EXPECT_EQ(zubalGetError(), AL_INVALID_NAME);
    zubalGetSourcei(source, 0x7777, &value);
    EXPECT_EQ(zubalGetError(), AL_INVALID_ENUM);

    struct Case {
        int32_t param;
        float value;
    } rejected[] = {{AL_GAIN, -1.0f},        {AL_PITCH, -0.5f},           {AL_MIN_GAIN, 1.5f},
                    {AL_CONE_INNER_ANGLE, 361.0f}, {AL_DOPPLER_FACTOR, 2.0f}, {AL_GAIN, NAN}};
    for (const Case& c : rejected) {
        zubalSourcef(source, c.param, c.value);
        EXPECT_EQ(zubalGetError(), AL_INVALID_VALUE) << std::hex << c.param;
    }
    EXPECT_EQ(Source(source)->gain, 1.0f);
    EXPECT_EQ(Source(source)->pitch, 1.0f);
    zubalSourcef(source, 0x7777, 1.0f);
    EXPECT_EQ(zubalGetError(), AL_INVALID_ENUM);
    zubalSourcef(source + 100, AL_GAIN, -1.0f);  // unknown names are ignored
    EXPECT_EQ(zubalGetError(), AL_NO_ERROR);
    zubalSourcePtr(source + 100, AL_SOURCE_BUS, nullptr);
    EXPECT_EQ(zubalGetError(), AL_INVALID_NAME);
    zubalSourcei(source, AL_LOOPING, 2);
    EXPECT_EQ(zubalGetError(), AL_INVALID_VALUE);
    zubalSourcei(source, AL_SYNC_TARGET, 9999);
    EXPECT_EQ(zubalGetError(), AL_INVALID_VALUE);
}

TEST_F(AudioDeviceLayer, DeletedSourcesComeBackWithTheirProperties)
{
    uint32_t first[2];
    zubalGenSources(2, first);
    EXPECT_EQ(first[0], 1u);
    EXPECT_EQ(first[1], 2u);
    zubalSourcef(first[1], AL_PITCH, 2.0f);
    zubalDeleteSources(1, &first[1]);
    EXPECT_EQ(zubalIsSource(first[1]), 0);
    uint32_t again[2];
    zubalGenSources(2, again);
    EXPECT_EQ(again[0], 2u);
    EXPECT_EQ(again[1], 3u);
    float pitch = 0;
    zubalGetSourcef(again[0], AL_PITCH, &pitch);
    EXPECT_EQ(pitch, 2.0f);
}

TEST_F(AudioDeviceLayer, PlayPauseStopAndFadeFollowTheStateTable)
{
    std::vector<float> samples(4800, 0.25f);
    uint32_t buffer = MakeBuffer(AL_FORMAT_MONO_FLOAT32, samples.data(), 4800 * 4);
    uint32_t source = MakeSource();
    zubalSourcePlay(source);
    EXPECT_EQ(State(source), AL_WAITING);
    RenderFloat(64);
    EXPECT_EQ(State(source), AL_WAITING);  // no buffer, never audible
    zubalSourceStop(source);
    EXPECT_EQ(State(source), AL_STOPPED);
    zubalSourcei(source, AL_BUFFER, static_cast<int32_t>(buffer));
    zubalSourcePlay(source);
    RenderFloat(64);
    EXPECT_EQ(State(source), AL_PLAYING);
    zubalSourcePause(source);
    EXPECT_EQ(State(source), AL_PAUSED);
    zubalSourcePlay(source);
    EXPECT_EQ(State(source), AL_PLAYING);

    uint8_t stopped = 9;
    zubalSourceFade(source, &stopped);
    EXPECT_EQ(stopped, 0);
    EXPECT_EQ(State(source), AL_FADING);
    zubalSourcef(source, AL_GAIN, 1.0f);  // ignored while fading
    EXPECT_EQ(Source(source)->gain, 0.0f);
    RenderFloat(64);
    EXPECT_EQ(State(source), AL_STOPPED);

    Source(source)->lastGain = 0.0f;
    zubalSourcei(source, AL_BUFFER, static_cast<int32_t>(buffer));
    zubalSourcePlay(source);
    RenderFloat(16);
    Source(source)->lastGain = 0.0f;
    stopped = 9;
    zubalSourceFade(source, &stopped);
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(State(source), AL_STOPPED);
}

TEST_F(AudioDeviceLayer, OffsetsClampToTheBufferAndReadBackWhilePlaying)
{
    std::vector<int16_t> samples(1000);
    uint32_t buffer = MakeBuffer(AL_FORMAT_MONO16, samples.data(), 2000, 1000);
    uint32_t source = MakeSource(buffer);
    zubalSourcef(source, AL_SAMPLE_OFFSET, 5000.0f);
    EXPECT_EQ(Source(source)->frame, 1000u);
    zubalSourcef(source, AL_SEC_OFFSET, 0.25f);
    EXPECT_EQ(Source(source)->frame, 250u);
    float seconds = -1;
    zubalGetSourcef(source, AL_SEC_OFFSET, &seconds);
    EXPECT_EQ(seconds, 0.0f);  // initial state reads 0
    Source(source)->state = AL_PAUSED;
    zubalGetSourcef(source, AL_SEC_OFFSET, &seconds);
    EXPECT_FLOAT_EQ(seconds, 0.25f);
    Waypoints points = {{0, 5000}, {200, 9000}};
    context->FindBuffer(buffer)->waypoints = &points;
    Source(source)->sourceType = AL_STREAMING;
    zubalGetSourcef(source, AL_SEC_OFFSET, &seconds);
    EXPECT_FLOAT_EQ(seconds, 9.05f);
    context->FindBuffer(buffer)->waypoints = nullptr;
}

TEST(AudioResampler, StepAndSampleConversion)
{
    ALCdevice_struct device;
    ALbuffer buffer;
    buffer.frequency = 22050;
    ALsource source;
    source.dopplerPitch = 1.0f;
    EXPECT_EQ(ResampleStep(&buffer, &source, &device), 7526);
    buffer.frequency = 48000;
    EXPECT_EQ(ResampleStep(&buffer, &source, &device), 16384);
    source.pitch = 0.0f;
    EXPECT_EQ(ResampleStep(&buffer, &source, &device), 0);

    const uint8_t bytes[] = {128, 0, 255};
    buffer.data = bytes;
    buffer.length = buffer.loopEnd = 3;
    source.pitch = 1.0f;
    float out[3];
    EXPECT_EQ(ResampleMono8BitToFloat(out, 3, &buffer, &source, &device), 2);  // the last frame runs out
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], -1.0f);
    EXPECT_EQ(out[2], 0.9921875f);
}

TEST(AudioResampler, FractionalStepsInterpolateLinearly)
{
    ALCdevice_struct device;
    std::vector<float> samples(1000);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::sin(i * 0.37f);
    ALbuffer buffer;
    buffer.data = reinterpret_cast<const uint8_t*>(samples.data());
    buffer.frequency = 22050;
    buffer.length = buffer.loopEnd = 1000;
    ALsource source;
    source.dopplerPitch = 1.0f;
    source.frame = 3;
    source.fraction = 100;
    std::vector<float> out(2400);
    const int32_t produced = ResampleMonoFloatToFloat(out.data(), 2400, &buffer, &source, &device);
    const uint64_t step = 7526, start = (3u << 14) + 100;
    EXPECT_EQ(produced, static_cast<int32_t>(((1000ull << 14) - start + step - 1) / step) - 1);
    for (int32_t k = 0; k <= produced; ++k) {
        const uint64_t pos = start + k * step;
        const size_t idx = pos >> 14;
        const float t = (pos & 0x3FFF) * (1.0f / 16384);
        const float next = idx + 1 < samples.size() ? samples[idx + 1] : samples[idx];
        ASSERT_FLOAT_EQ(out[k], next * t + samples[idx] * (1.0f - t)) << k;
    }
}

TEST(AudioResampler, EqualRatesGiveTheInputAndCrossIntoTheNextBuffer)
{
    ALCdevice_struct device;
    const int16_t first[] = {100, -200, 300, -400};
    const int16_t second[] = {500, -600};
    ALbuffer a, b;
    a.data = reinterpret_cast<const uint8_t*>(first);
    b.data = reinterpret_cast<const uint8_t*>(second);
    a.frequency = b.frequency = 48000;
    a.length = a.loopEnd = 2;  // stereo frames
    b.length = b.loopEnd = 1;
    a.queueNext = &b;
    ALsource source;
    source.dopplerPitch = 1.0f;
    float out[6];
    ASSERT_EQ(ResampleStereo16BitToFloat(out, 3, &a, &source, &device), 2);
    const int16_t expected[] = {100, -200, 300, -400, 500, -600};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(out[i], expected[i] / 32768.0f) << i;
}

TEST(AudioResampler, LoopingLastFrameInterpolatesAgainstTheLoopStart)
{
    ALCdevice_struct device;
    const float samples[] = {0.0f, 0.25f, 0.5f, 1.0f};
    ALbuffer buffer;
    buffer.data = reinterpret_cast<const uint8_t*>(samples);
    buffer.frequency = 48000;
    buffer.length = buffer.loopEnd = 4;
    buffer.loopStart = 1;
    ALsource source;
    source.dopplerPitch = 1.0f;
    source.looping = true;
    source.frame = 3;
    source.fraction = 8192;  // halfway between frame 3 and the loop start
    float out[4];
    ASSERT_EQ(ResampleMonoFloatToFloat(out, 4, &buffer, &source, &device), 4);
    EXPECT_FLOAT_EQ(out[0], 0.625f);
    EXPECT_FLOAT_EQ(out[1], 0.375f);  // wrapped to frame 1, half to frame 2
    EXPECT_FLOAT_EQ(out[2], 0.75f);
    EXPECT_FLOAT_EQ(out[3], 0.625f);
}

TEST(AudioPanning, StereoAndSurroundTables)
{
    ALCdevice_struct stereo;
    stereo.format = AL_FORMAT_STEREO_FLOAT32;
    stereo.initPanning();
    EXPECT_EQ(stereo.numChannels, 2);
    const struct {
        int row;
        float left, right;
    } rows[] = {{0, 0.70710677f, 0.70710677f}, {128, 0.0f, 1.0f}, {256, 0.70710677f, 0.70710677f}, {384, 1.0f, 0.0f}};
    for (const auto& r : rows) {
        EXPECT_NEAR(stereo.panningTable[r.row][FrontLeft], r.left, 1e-6) << r.row;
        EXPECT_NEAR(stereo.panningTable[r.row][FrontRight], r.right, 1e-6) << r.row;
    }

    ALCdevice_struct surround;
    surround.format = AL_FORMAT_51CHN32;
    surround.initPanning();
    EXPECT_EQ(surround.numChannels, 6);
    EXPECT_FLOAT_EQ(surround.panningTable[0][FrontCenter], 1.0f);
    EXPECT_NEAR(surround.panningTable[0][FrontLeft], 0.0f, 1e-6);
    for (int p = 0; p < 512; ++p)
        ASSERT_EQ(surround.panningTable[p][LFE], 0.0f) << p;
    const int32_t order[] = {FrontLeft, FrontRight, FrontCenter, LFE, BackLeft, BackRight};
    EXPECT_TRUE(std::equal(order, order + 6, surround.channelOrder));
}

TEST_F(AudioDeviceLayer, SourceParametersAttenuatePanAndDoppler)
{
    uint32_t name = MakeSource();
    ALsource* source = Source(name);
    SMixingParams params;
    source->calcSourceParams(context, device, 1.0f, params, true);
    EXPECT_FLOAT_EQ(params.gains[0], 1.0f / std::sqrt(2.0f));  // at the listener: no direction
    EXPECT_FLOAT_EQ(params.gains[1], 1.0f / std::sqrt(2.0f));
    EXPECT_EQ(params.dopplerPitch, 1.0f);

    zubalSource3f(name, AL_POSITION, 4.0f, 0.0f, 0.0f);  // right, 4 units away
    source->calcSourceParams(context, device, 1.0f, params, true);
    EXPECT_NEAR(params.gains[0], 0.0f, 1e-6);
    EXPECT_FLOAT_EQ(params.gains[1], 0.25f);

    zubalSourcei(name, AL_DISTANCE_MODEL, AL_LINEAR_DISTANCE_CLAMPED);
    zubalSourcef(name, AL_MAX_DISTANCE, 3.0f);
    source->calcSourceParams(context, device, 1.0f, params, false);
    EXPECT_NEAR(params.gains[0], 0.0f, 1e-6);

    zubalSourcei(name, AL_DISTANCE_MODEL, AL_INVERSE_DISTANCE_CLAMPED);
    zubalSourcef(name, AL_MAX_DISTANCE, 1000.0f);
    zubalSource3f(name, AL_VELOCITY, -10.0f, 0.0f, 0.0f);  // approaching
    source->calcSourceParams(context, device, 1.0f, params, true);
    EXPECT_GT(params.dopplerPitch, 1.0f);

    zubalSourcei(name, AL_NON_SPATIAL, 1);
    source->calcSourceParams(context, device, 1.0f, params, true);
    EXPECT_EQ(params.dopplerPitch, 1.0f);
    EXPECT_FLOAT_EQ(params.gains[0], 0.25f);
    EXPECT_FLOAT_EQ(params.gains[1], 0.25f);
}

TEST_F(AudioDeviceLayer, ListenerAndDistanceModelReject)
{
    zubalListenerf(AL_GAIN, -1.0f);
    EXPECT_EQ(zubalGetError(), AL_INVALID_VALUE);
    EXPECT_EQ(context->listenerGain, 1.0f);
    zubalListenerf(AL_PITCH, 1.0f);
    EXPECT_EQ(zubalGetError(), AL_INVALID_ENUM);
    zubalDistanceModel(0xD009);
    EXPECT_EQ(zubalGetError(), AL_INVALID_VALUE);
    zubalDistanceModel(AL_EXPONENT_DISTANCE_CLAMPED_FADE);
    EXPECT_EQ(context->contextDistanceModel, static_cast<uint32_t>(AL_EXPONENT_DISTANCE_CLAMPED_FADE));
    const float orientation[] = {1, 0, 0, 0, 0, 1};
    zubalListenerfv(AL_ORIENTATION, orientation);
    EXPECT_EQ(context->listenerForward[0], 1.0f);
    EXPECT_EQ(context->listenerUp[2], 1.0f);
}

class AudioEndOfPlayback : public DeviceLayer {
protected:
    void SetUp() override
    {
        DeviceLayer::SetUp();
        source = MakeSource();
        sources[0] = source;
        g_pAudioSources = sources;
        g_AudioSourceCount = 1;
        g_EndOfPlaybackManager = &manager;
    }
    void TearDown() override
    {
        g_EndOfPlaybackManager = nullptr;
        g_pAudioSources = nullptr;
        g_AudioSourceCount = 0;
        DeviceLayer::TearDown();
    }
    std::vector<std::pair<int32_t, bool>> Events()
    {
        manager.ProcessQueue();
        std::vector<std::pair<int32_t, bool>> events;
        for (const EndOfPlaybackData& e : manager.GetEventQueue())
            events.emplace_back(e.GetVoiceHandle(), e.WasStopped());
        manager.GetEventQueue().clear();
        return events;
    }
    uint32_t source = 0;
    uint32_t sources[1] = {};
    EndOfPlaybackManager manager;
};

TEST_F(AudioEndOfPlayback, PlaysOnOneSourceEndInStartOrder)
{
    std::vector<float> samples(32, 0.5f);
    uint32_t buffer = MakeBuffer(AL_FORMAT_MONO_FLOAT32, samples.data(), 32 * 4);
    for (int32_t id : {400001, 400002}) {
        zubalSourcei(source, AL_BUFFER, static_cast<int32_t>(buffer));
        manager.RegisterPlayback(0, id, 3);
        zubalSourcePlay(source);
        RenderFloat(64);  // runs to its end
    }
    EXPECT_EQ(Events(), (std::vector<std::pair<int32_t, bool>>{{400001, false}, {400002, false}}));
}

TEST_F(AudioEndOfPlayback, StopAndDeviceStopInOneBlockGiveOneEvent)
{
    std::vector<float> samples(4800, 0.5f);
    uint32_t buffer = MakeBuffer(AL_FORMAT_MONO_FLOAT32, samples.data(), 4800 * 4);
    zubalSourcei(source, AL_BUFFER, static_cast<int32_t>(buffer));
    manager.RegisterPlayback(0, 400007, 1);
    zubalSourcePlay(source);
    RenderFloat(64);
    manager.RegisterStoppage(0);
    zubalSourceStop(source);
    RenderFloat(64);
    EXPECT_EQ(Events(), (std::vector<std::pair<int32_t, bool>>{{400007, true}}));
    manager.RegisterPlayback(0, 400008, 1);
    manager.Reset();
    EXPECT_EQ(Events(), (std::vector<std::pair<int32_t, bool>>{{400008, true}}));
}

TEST(AudioRamp, LinearRampFollowsTheClock)
{
    zubal::set_clock(FakeClock);
    TimeRampedParamLinear gain(0.0f);
    gain.Set(1.0f, 1000);
    EXPECT_TRUE(TimeRampedParamLinear::AnyRamping());
    FakeNow() += 500'000'000;
    EXPECT_TRUE(gain.Update());
    EXPECT_NEAR(gain.Get(), 0.5f, 1e-6);
    gain.Set(0.0f, 100);  // restarts from the current value
    FakeNow() += 50'000'000;
    TimeRampedParamLinear::UpdateAll();
    EXPECT_NEAR(gain.Get(), 0.25f, 1e-6);
    gain.Set(1.0f, 1000);
    FakeNow() += 1'000'000'000;
    TimeRampedParamLinear::UpdateAll();
    EXPECT_EQ(gain.Get(), 1.0f);
    EXPECT_FALSE(TimeRampedParamLinear::AnyRamping());
    gain.Set(0.5f, 0);
    EXPECT_EQ(gain.Get(), 0.5f);
    zubal::set_clock(nullptr);
}

TEST(AudioDebugSignal, AcquiredBufferIsNotOverwritten)
{
    DebugSignal signal;
    AudioBuffer block;
    block.ExpandToFit(1, 2);
    block.Write(0, 0, 1.0f);
    signal.Store(block);
    const AudioBuffer& held = signal.Acquire();
    EXPECT_EQ(held.Read(0, 0), 1.0f);
    block.Write(0, 0, 2.0f);
    signal.Store(block);
    signal.Store(block);
    EXPECT_EQ(held.Read(0, 0), 1.0f);
    signal.Release();
    signal.Store(block);
    EXPECT_EQ(signal.Acquire().Read(0, 0), 2.0f);
    signal.Release();

    DeviceListener::DeviceUpdated();
    EXPECT_TRUE(DeviceListener::DeviceWasUpdated());
    EXPECT_FALSE(DeviceListener::DeviceWasUpdated());
    DeviceListener::ResetForInitialDevice();
}
