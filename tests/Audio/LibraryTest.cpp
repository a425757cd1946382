#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "OggFixture.h"
#include "ZubAL/src/AudioGroupMan.h"
#include "ZubAL/src/Emitter.h"
#include "ZubAL/src/Engine.h"
#include "ZubAL/src/Noise.h"
#include "ZubAL/src/PlaybackProperties.h"
#include "ZubAL/src/Sound.h"
#include "ZubAL/src/WavImage.h"
#include "ZubAL/src/ZubAL.h"

using namespace audiotest;

namespace {

void Put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, static_cast<uint16_t>(v));
    Put16(out, static_cast<uint16_t>(v >> 16));
}

void PutChunk(std::vector<uint8_t>& out, const char* id, const std::vector<uint8_t>& payload)
{
    out.insert(out.end(), id, id + 4);
    Put32(out, static_cast<uint32_t>(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
    if (payload.size() & 1)
        out.push_back(0);
}

struct WavLayout {
    uint16_t channels = 1;
    uint16_t bits = 16;
    uint32_t rate = 1000;
    size_t bytes = 100;
    bool dataFirst = false;
    bool oddListChunk = false;
};

std::vector<uint8_t> WavImage(const WavLayout& layout)
{
    std::vector<uint8_t> fmt;
    Put16(fmt, 1);
    Put16(fmt, layout.channels);
    Put32(fmt, layout.rate);
    Put32(fmt, layout.rate * layout.channels * layout.bits / 8);
    Put16(fmt, static_cast<uint16_t>(layout.channels * layout.bits / 8));
    Put16(fmt, layout.bits);
    std::vector<uint8_t> data(layout.bytes, 0x40);
    std::vector<uint8_t> body = {'W', 'A', 'V', 'E'};
    if (layout.oddListChunk)
        PutChunk(body, "LIST", std::vector<uint8_t>(3, 'x'));
    if (layout.dataFirst)
        PutChunk(body, "data", data);
    PutChunk(body, "fmt ", fmt);
    if (!layout.dataFirst)
        PutChunk(body, "data", data);
    std::vector<uint8_t> image = {'R', 'I', 'F', 'F'};
    Put32(image, static_cast<uint32_t>(body.size()));
    image.insert(image.end(), body.begin(), body.end());
    return image;
}

// The data block a group hands the library: a byte length, then the image.
std::vector<uint8_t> DataBlock(const std::vector<uint8_t>& image)
{
    std::vector<uint8_t> block;
    Put32(block, static_cast<uint32_t>(image.size()));
    block.insert(block.end(), image.begin(), image.end());
    return block;
}

}  // namespace

TEST_F(DeviceLayer, WavImagesBecomeDeviceBuffers)
{
    struct Case {
        const char* what;
        WavLayout layout;
        int32_t format;
    } cases[] = {
        {"16-bit mono", {1, 16, 1000, 100, false, false}, AL_FORMAT_MONO16},
        {"8-bit stereo", {2, 8, 1000, 100, false, false}, AL_FORMAT_STEREO8},
        {"odd LIST chunk first", {1, 16, 1000, 100, false, true}, AL_FORMAT_MONO16},
        {"data before fmt", {1, 16, 1000, 100, true, false}, 0},
        {"24-bit mono", {1, 24, 1000, 99, false, false}, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> image = WavImage(c.layout);
        uint32_t buffer = alutCreateBufferFromFileImage(image.data(), image.size());
        if (c.format == 0) {
            EXPECT_EQ(buffer, 0u) << c.what;
            continue;
        }
        ASSERT_NE(buffer, 0u) << c.what;
        EXPECT_EQ(context->FindBuffer(buffer)->format, c.format) << c.what;
        EXPECT_EQ(context->FindBuffer(buffer)->size, 100) << c.what;
    }
    std::vector<uint8_t> image = WavImage({});
    EXPECT_EQ(alutCreateBufferFromFileImage(image.data(), image.size() - 1), 0u);  // ends inside a chunk
    EXPECT_EQ(alutCreateBufferFromFileImage(image.data(), 11), 0u);
    image[0] = 'X';
    EXPECT_EQ(alutCreateBufferFromFileImage(image.data(), image.size()), 0u);
}

namespace {

class AudioLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        static const zubal_log_fns_t kLog = {CaptureLog};
        ZubAL_SetLogFunctions(&kLog);
        Logs().clear();
        ZubAL_SetOutputDeviceName("pull");
        g_audioTimestamp = 0;
        g_mixerTimestamp = 0;
        group0 = LoadedGroup("audiogroup_default");
        unloadedGroup = g_AudioGroups.CreateGroup("music");
        ASSERT_EQ(ZubAL_Init(), ZUBAL_OK);
        device = static_cast<ALCdevice_pull*>(ZubAL_DeviceGetPtr());
        device->format = AL_FORMAT_STEREO_FLOAT32;
        device->initPanning();
    }

    void TearDown() override
    {
        ZubAL_Quit();
        ZubAL_SetOutputDeviceName(nullptr);
        ZubAL_SetLogFunctions(nullptr);
        zubal::set_clock(nullptr);
    }

    static int LoadedGroup(const char* name)
    {
        int id = g_AudioGroups.CreateGroup(name);
        g_AudioGroups.GetGroup(id)->state = AGRP_LOADED;
        return id;
    }

    // A WAV asset of the given length in frames (16-bit mono at 1000 Hz).
    int32_t AddSound(const char* name, int frames = 1000, int group = -1, int32_t kind = 0)
    {
        const int groupId = group < 0 ? group0 : group;
        blocks.push_back(DataBlock(WavImage({1, 16, 1000, static_cast<size_t>(frames) * 2, false, false})));
        const ZubAL_Asset asset = {name, nullptr, kind, 1.0f, static_cast<uint32_t>(groupId),
                                   static_cast<uint32_t>(nextDataIndex), -1.0f};
        int32_t id = -1;
        EXPECT_EQ(ZubAL_AudioCreate(&asset, &id), ZUBAL_OK);
        ZubAL_WADLoadAssetAudioData(groupId, nextDataIndex++, blocks.back().data());
        Audio_PrepareGroup(groupId);
        return id;
    }

    int32_t Play(int32_t sound, double priority = 0, bool loop = false)
    {
        ZubAL_PlaybackProperties props;
        props.sound = sound;
        props.priority = priority;
        props.loop = loop;
        int32_t instance = -2;
        EXPECT_EQ(ZubAL_AudioPlay(&props, &instance), ZUBAL_OK);
        return instance;
    }

    void Render(int frames)
    {
        std::vector<float> out(static_cast<size_t>(frames) * 2);
        device->Render(out.data(), frames);
    }

    std::vector<std::pair<int32_t, int>> PopEvents()
    {
        std::vector<std::pair<int32_t, int>> events;
        ZubAL_EndOfPlaybackEvent event;
        while (ZubAL_PopEndOfPlaybackEvent(&event) == ZUBAL_OK)
            events.emplace_back(event.instanceId, event.wasStopped);
        return events;
    }

    ALCdevice_pull* device = nullptr;
    int group0 = 0;
    int unloadedGroup = 0;
    int nextDataIndex = 0;
    std::vector<std::vector<uint8_t>> blocks;
};

}  // namespace

TEST_F(AudioLibrary, PlayedSoundsEndWithEvents)
{
    int32_t sound = AddSound("snd_click", 100);
    int32_t runs = Play(sound);
    int32_t stopped = Play(sound);
    ASSERT_GE(runs, BASE_SOUND_INDEX + 1);
    EXPECT_EQ(stopped, runs + 1);
    bool playing = false;
    ZubAL_AudioIsPlaying(runs, &playing);
    EXPECT_TRUE(playing);
    ZubAL_AudioStopAll(true);  // both stop now ...
    ZubAL_Tick();
    EXPECT_EQ(PopEvents(), (std::vector<std::pair<int32_t, int>>{{runs, 1}, {stopped, 1}}));

    int32_t toEnd = Play(sound);  // on the first voice, before any block reported the stop
    Render(64);
    Render(64);  // 100 frames at 1000 Hz on a 48 kHz device: still playing
    ZubAL_Tick();
    EXPECT_TRUE(PopEvents().empty());  // the stops before it are not its end
    Render(48000 / 5);  // ... past its end
    ZubAL_Tick();
    EXPECT_EQ(PopEvents(), (std::vector<std::pair<int32_t, int>>{{toEnd, 0}}));
    EXPECT_EQ(Audio_GetNoiseFromID(toEnd), nullptr);
    ZubAL_EndOfPlaybackEvent event;
    EXPECT_EQ(ZubAL_PopEndOfPlaybackEvent(nullptr), ZUBAL_ERR_NULL_PARAMETER);
    zubal::error::set(1, "earlier failure\n");
    EXPECT_EQ(ZubAL_PopEndOfPlaybackEvent(&event), ZUBAL_EMPTY);
    EXPECT_STREQ(ZubAL_GetErrorMsg(), "earlier failure\n");
}

TEST_F(AudioLibrary, StealingTakesTheLowestStrictlyLowerPriority)
{
    ASSERT_EQ(ZubAL_EngineSetNumVoices(2), ZUBAL_OK);
    int32_t sound = AddSound("snd_hit");
    int32_t first = Play(sound, 0);
    int32_t second = Play(sound, 0);
    EXPECT_EQ(Play(sound, 0), -1);  // nothing strictly lower
    int32_t third = Play(sound, 5);
    ASSERT_NE(third, -1);
    bool exists = true;
    ZubAL_AudioExists(first, &exists);
    EXPECT_FALSE(exists);
    ZubAL_AudioExists(second, &exists);
    EXPECT_TRUE(exists);
    EXPECT_EQ(third, first + 2);  // a play that found no voice used no id
}

TEST_F(AudioLibrary, PlainRequestsNeverStealDecodedVoices)
{
    ASSERT_EQ(ZubAL_EngineSetNumVoices(2), ZUBAL_OK);
    int32_t music = AddSound("mus_theme", 1000, -1, 102);  // Ogg in memory, decoded while playing
    int32_t click = AddSound("snd_click");
    ASSERT_NE(Play(music, 0), -1);
    ASSERT_NE(Play(music, 0), -1);
    EXPECT_EQ(Play(click, 10), -1);
    EXPECT_NE(Play(music, 10), -1);
}

TEST_F(AudioLibrary, UnloadedGroupRefusesToPlay)
{
    int32_t sound = AddSound("mus_boss", 1000, unloadedGroup);
    EXPECT_EQ(Play(sound), -1);
    char expected[128];
    std::snprintf(expected, sizeof expected, "Error: Audio group for mus_boss (%d) is not loaded\n", unloadedGroup);
    EXPECT_TRUE(Logged(expected));
    EXPECT_EQ(Play(9999), -1);
}

TEST_F(AudioLibrary, SoundIdsNamesAndFreedSlots)
{
    std::vector<int32_t> ids;
    for (int i = 0; i < 10; ++i)
        ids.push_back(AddSound(("snd_" + std::to_string(i)).c_str()));
    EXPECT_EQ(ids[9], 9);
    EXPECT_EQ(ZubAL_AudioFree(3), ZUBAL_OK);
    EXPECT_EQ(ZubAL_AudioFree(3), ZUBAL_ERR_INVALID_INDEX);
    EXPECT_EQ(AddSound("snd_new"), 3);
    const char* name = nullptr;
    ZubAL_AudioGetName(3, &name);
    EXPECT_STREQ(name, "snd_new");

    int32_t twin = AddSound("snd_2");
    EXPECT_EQ(twin, 10);
    int32_t found = -1;
    EXPECT_EQ(ZubAL_AudioGetIdFromName("snd_2", &found), ZUBAL_OK);
    EXPECT_EQ(found, 2);
    EXPECT_EQ(ZubAL_AudioGetIdFromName("nope", &found), ZUBAL_ERR_INVALID_VALUE);

    name = "unchanged";
    EXPECT_EQ(ZubAL_AudioGetName(100000, &name), ZUBAL_OK);
    EXPECT_EQ(name, nullptr);
    int32_t count = 0;
    ZubAL_AudioGetCount(&count);
    EXPECT_EQ(count, 11);

    // Instance ids are not sound ids: no asset at id modulo 100000.
    int32_t instance = Play(4);
    uint32_t type = 7;
    EXPECT_EQ(ZubAL_AudioGetType(instance, &type), ZUBAL_ERR_INVALID_INDEX);
    EXPECT_EQ(ZubAL_AudioGetFilepath(BASE_SOUND_INDEX + 4, &name), ZUBAL_ERR_INVALID_INDEX);
    uint32_t group = 99;
    EXPECT_EQ(ZubAL_AudioGetGroupId(instance, &group), ZUBAL_OK);
    EXPECT_EQ(group, static_cast<uint32_t>(group0));
}

TEST_F(AudioLibrary, ControlClampsAndFindsOnlyLiveInstances)
{
    int32_t sound = AddSound("snd_loop", 2000);  // two seconds
    int32_t instance = Play(sound);
    EXPECT_EQ(ZubAL_AudioSetPitch(instance, 0.0), ZUBAL_OK);
    float pitch = 0;
    ZubAL_AudioGetPitch(instance, &pitch);
    EXPECT_EQ(pitch, 1.1754944e-38f);
    EXPECT_EQ(ZubAL_AudioSetPlaybackPosition(sound, 2.0), ZUBAL_ERR_INVALID_VALUE);
    EXPECT_EQ(ZubAL_AudioSetPlaybackPosition(sound, 1.5), ZUBAL_OK);
    EXPECT_EQ(ZubAL_AudioSetPlaybackPosition(instance, 0.5), ZUBAL_OK);

    EXPECT_EQ(ZubAL_LoopSetStart(sound, -1.0), ZUBAL_OK);
    double start = 5;
    ZubAL_LoopGetStart(sound, &start);
    EXPECT_EQ(start, 0.0);
    EXPECT_TRUE(Logged("Warning: Loop start was clipped to 0.000000 as it cannot be negative (-1.000000)\n"));
    ZubAL_LoopSetStart(sound, 3.0);
    ZubAL_LoopGetStart(sound, &start);
    EXPECT_EQ(start, 2.0);
    Logs().clear();
    EXPECT_EQ(ZubAL_LoopSetEnd(sound, 0.0), ZUBAL_OK);
    EXPECT_TRUE(Logs().empty());

    ZubAL_AudioSetPitch(instance, 1.0);
    Render(64);  // mixed once: a stop now fades
    EXPECT_EQ(ZubAL_AudioStop(instance), ZUBAL_OK);
    float value = 0;
    EXPECT_EQ(ZubAL_AudioGetGain(instance, &value), ZUBAL_ERR_INVALID_INSTANCE);
    EXPECT_EQ(ZubAL_AudioGetPitch(instance, &value), ZUBAL_ERR_INVALID_INSTANCE);
    EXPECT_EQ(ZubAL_AudioGetPlaybackPosition(instance, &value), ZUBAL_ERR_INVALID_INSTANCE);
    EXPECT_EQ(ZubAL_AudioStop(instance), ZUBAL_OK);
    Render(64);
    ZubAL_Tick();
    EXPECT_EQ(PopEvents(), (std::vector<std::pair<int32_t, int>>{{instance, 1}}));
    int32_t other = Play(sound);
    EXPECT_EQ(ZubAL_AudioSetPlaybackPosition(other, 9.0), ZUBAL_OK);  // instances are not checked
}

TEST_F(AudioLibrary, PitchLayersAreClamped)
{
    int32_t sound = AddSound("snd_pitch");
    CNoise voice;
    voice.soundIndex = sound;
    voice.pitch = 300.0f;
    EXPECT_EQ(AudioPropsCalc::CalcPitch(&voice), 256.0f);
    EXPECT_TRUE(Logged("Warning: Source pitch was clipped to 256.000000\n"));
    voice.pitch = 0.0f;
    EXPECT_EQ(AudioPropsCalc::CalcPitch(&voice), 0.00390625f);
    voice.pitch = 5.0f;
    voice.decoded = true;
    Logs().clear();
    EXPECT_EQ(AudioPropsCalc::CalcPitch(&voice), 4.0f);
    EXPECT_TRUE(Logged("Note: Compressed sounds have a lower pitch limit than uncompressed sounds\n"));
    voice.offset = -1.0f;
    mSounds[sound]->startOffset = 0.25f;
    EXPECT_EQ(AudioPropsCalc::CalcOffset(&voice), 0.25f);
    voice.offset = -0.5f;
    EXPECT_EQ(AudioPropsCalc::CalcOffset(&voice), -0.5f);
}

TEST_F(AudioLibrary, GainRampsReachTheSourceInTheTick)
{
    zubal::set_clock(FakeClock);
    int32_t sound = AddSound("snd_fade", 4000);
    int32_t instance = Play(sound);
    ASSERT_EQ(ZubAL_AudioSetGain(instance, 1000, 0.0), ZUBAL_OK);
    FakeNow() += 500'000'000;
    ZubAL_Tick();
    CNoise* voice = Audio_GetNoiseFromID(instance);
    ASSERT_NE(voice, nullptr);
    ALsource* source = g_pCurrentContext.load()->FindSource(voice->Source());
    EXPECT_NEAR(voice->gain.Get(), 0.5f, 1e-5);
    EXPECT_NEAR(source->gain, 0.5f, 1e-5);
    FakeNow() += 600'000'000;
    ZubAL_Tick();
    EXPECT_EQ(voice->gain.Get(), 0.0f);
    EXPECT_EQ(source->gain, 0.0f);
    EXPECT_FALSE(TimeRampedParamLinear::AnyRamping());
}

TEST_F(AudioLibrary, SuspendedTickChangesNothing)
{
    zubal::set_clock(FakeClock);
    int32_t sound = AddSound("snd_tick", 100);
    int32_t instance = Play(sound);
    ZubAL_Tick();
    const int64_t stamp = g_audioTimestamp;
    Render(48000 / 5);  // runs to its end
    ASSERT_EQ(ZubAL_Suspend(), ZUBAL_OK);
    FakeNow() += 1'000'000'000;
    EXPECT_EQ(ZubAL_Tick(), ZUBAL_OK);
    EXPECT_EQ(g_audioTimestamp, stamp);
    EXPECT_TRUE(PopEvents().empty());
    EXPECT_TRUE(playingsounds[0]->active);
    ZubAL_Unsuspend();
    ZubAL_Tick();
    EXPECT_EQ(PopEvents(), (std::vector<std::pair<int32_t, int>>{{instance, 0}}));
    EXPECT_FALSE(playingsounds[0]->active);
}

TEST_F(AudioLibrary, RestartContinuesInstanceIds)
{
    int32_t first = Play(AddSound("snd_a"));
    ZubAL_Quit();
    EXPECT_EQ(Engine::Get(), nullptr);
    EXPECT_EQ(ZubAL_Tick(), ZUBAL_ERR_UNINITIALISED);
    EXPECT_EQ(ZubAL_DeviceGetNumChannels(), 0);
    group0 = LoadedGroup("audiogroup_default");
    ASSERT_EQ(ZubAL_Init(), ZUBAL_OK);
    device = static_cast<ALCdevice_pull*>(ZubAL_DeviceGetPtr());
    int32_t sources = 0;
    ZubAL_EngineGetNumSources(&sources);
    EXPECT_EQ(sources, 128);
    EXPECT_EQ(Play(AddSound("snd_b")), first + 1);
}

namespace {

struct PendingOpen {
    void* request = nullptr;
    zubal_file_opened_fn onOpened = nullptr;
    std::vector<void*> closed;
    int handedOut = 0;
    int errors = 0;
};
PendingOpen g_pending;

int DeferredOpen(const char*, void* request, zubal_file_opened_fn onOpened, zubal_file_error_fn)
{
    g_pending.request = request;
    g_pending.onOpened = onOpened;
    return 0;
}
int CountingClose(void* file)
{
    g_pending.closed.push_back(file);
    return 7;
}
size_t NoRead(void*, size_t, size_t, void*) { return 0; }
int NoSeek(void*, int64_t, int) { return 0; }
int64_t NoTell(void*) { return 0; }

}  // namespace

TEST_F(AudioLibrary, FilesOpenedAfterShutdownAreClosed)
{
    g_pending = {};
    auto opened = [](zubal::FileManager::FileHandle*, void*) { ++g_pending.handedOut; };
    auto failed = [](void*) { ++g_pending.errors; };
    EXPECT_EQ(zubal::fopen("/no/such/dir/sound.ogg", nullptr, opened, failed), 0);
    EXPECT_EQ(g_pending.errors, 1);  // the default hooks fail at once
    EXPECT_EQ(g_pending.handedOut, 0);
    EXPECT_EQ(Engine::Get()->GetFileManager()->GetFileId("any"), -1);

    const zubal_fs_fns_t deferred = {DeferredOpen, CountingClose, NoRead, NoSeek, NoTell};
    ASSERT_EQ(ZubAL_SetFilesystemFunctions(&deferred), ZUBAL_OK);
    int fileA = 0, fileB = 0;
    zubal::fopen("a.ogg", nullptr, opened, failed);
    g_pending.onOpened(&fileA, g_pending.request);  // completes while the engine runs
    EXPECT_EQ(g_pending.handedOut, 1);
    zubal::fopen("b.ogg", nullptr, opened, failed);
    ZubAL_Quit();
    g_pending.onOpened(&fileB, g_pending.request);  // completes after shutdown
    EXPECT_EQ(g_pending.handedOut, 1);
    EXPECT_EQ(g_pending.closed, std::vector<void*>{&fileB});
    ZubAL_SetFilesystemFunctions(nullptr);
}

TEST_F(AudioLibrary, CompressedSoundsStreamThroughTheDecodingThreads)
{
    const std::vector<uint8_t> ogg = EncodeOgg(4800, 48000, 1);  // 0.1 s
    std::vector<uint8_t> block(4);
    const auto bytes = static_cast<uint32_t>(ogg.size());
    std::memcpy(block.data(), &bytes, 4);
    block.insert(block.end(), ogg.begin(), ogg.end());
    const ZubAL_Asset asset = {"mus_short", nullptr, 102, 1.0f, static_cast<uint32_t>(group0), 99, -1.0f};
    int32_t sound = -1;
    ASSERT_EQ(ZubAL_AudioCreate(&asset, &sound), ZUBAL_OK);
    ZubAL_WADLoadAssetAudioData(group0, 99, block.data());
    Audio_PrepareGroup(group0);
    float duration = 0;
    ZubAL_AudioGetDuration(sound, &duration);
    EXPECT_FLOAT_EQ(duration, 0.1f);

    const int32_t instance = Play(sound);
    ASSERT_NE(instance, -1);
    float loudest = 0;
    std::vector<std::pair<int32_t, int>> events;
    for (int frame = 0; frame < 200 && events.empty(); ++frame) {
        std::vector<float> out(1024 * 2);
        device->Render(out.data(), 1024);
        for (float v : out)
            loudest = std::max(loudest, std::fabs(v));
        ZubAL_Tick();
        events = PopEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GT(loudest, 0.05f);  // the decoded tone was heard
    EXPECT_EQ(events, (std::vector<std::pair<int32_t, int>>{{instance, 0}}));
}

TEST_F(AudioLibrary, WholeVorbisSoundsDecodeWhenPrepared)
{
    const std::vector<uint8_t> ogg = EncodeOgg(2400, 24000, 2);
    std::vector<uint8_t> block(4);
    const auto bytes = static_cast<uint32_t>(ogg.size());
    std::memcpy(block.data(), &bytes, 4);
    block.insert(block.end(), ogg.begin(), ogg.end());
    const ZubAL_Asset asset = {"snd_decoded", nullptr, 103, 1.0f, static_cast<uint32_t>(group0), 98, -1.0f};
    int32_t sound = -1;
    ASSERT_EQ(ZubAL_AudioCreate(&asset, &sound), ZUBAL_OK);
    ZubAL_WADLoadAssetAudioData(group0, 98, block.data());
    Audio_PrepareGroup(group0);
    float duration = 0;
    ZubAL_AudioGetDuration(sound, &duration);
    EXPECT_FLOAT_EQ(duration, 0.1f);
    EXPECT_NE(Play(sound), -1);
}

TEST_F(AudioLibrary, FalloffModelsAndDebugMode)
{
    EXPECT_EQ(ZubAL_EngineSetFalloffModel(4), ZUBAL_OK);
    EXPECT_EQ(g_pCurrentContext.load()->contextDistanceModel, static_cast<uint32_t>(AL_LINEAR_DISTANCE_CLAMPED));
    EXPECT_EQ(ZubAL_EngineSetFalloffModel(9), ZUBAL_ERR_INVALID_VALUE);
    EXPECT_STREQ(ZubAL_GetErrorMsg(), "Value does not map to an audio falloff model\n");
    EXPECT_EQ(g_falloffmodel, 4u);
    ZubAL_EngineSetFalloffModel(0);
    EXPECT_EQ(ZubAL_EngineSetDebugMode(true), ZUBAL_OK);
    EXPECT_TRUE(Engine::Get()->GetDebugMode());
    EXPECT_NE(g_pMixerDebugSignal.load(), nullptr);
    ZubAL_EngineSetDebugMode(false);
    EXPECT_EQ(g_pMixerDebugSignal.load(), nullptr);
}
