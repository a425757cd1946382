#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/Javascript_Core.h"
#include "Files/Code/Javascript_Objects.h"
#include "Files/Code/ZubRValue.h"
#include "Files/Instance/ZubObject.h"
#include "Files/Option/Option_Main.h"
#include "Files/Run/Run_Events.h"
#include "Files/Runner/Runner_Main.h"
#include "Files/Sound/Sound_Audio.h"
#include "Files/Sound/Sound_Builtins.h"
#include "Files/Sound/Sound_Play.h"
#include "Files/Support/DS_Map.h"
#include "Files/Support/DS_Native.h"
#include "Platform/Console.h"
#include "Platform/Thread.h"
#include "ZubAL/src/AudioGroupMan.h"
#include "ZubAL/src/Sound.h"
#include "ZubAL/src/ZubOpenAL/ALInternal.h"
#include "ZubAL/src/ZubAL.h"

namespace {

std::string g_console;
void CaptureConsole(const char* text) { g_console += text; }

RValue Real(double value)
{
    RValue v{};
    v.val = value;
    v.kind = VALUE_REAL;
    return v;
}

RValue Undefined()
{
    RValue v{};
    v.kind = VALUE_UNDEFINED;
    return v;
}

struct PostedEvent {
    int number;
    std::vector<std::pair<std::string, std::string>> values;
};

std::string ValueText(const RValue& v)
{
    if ((v.kind & MASK_KIND_RVALUE) == VALUE_STRING)
        return v.pRefString->get();
    char text[64];
    std::snprintf(text, sizeof text, "%g", v.val);
    return text;
}

// Takes every queued async event off the list, with the map's entries.
std::vector<PostedEvent> TakeEvents()
{
    std::vector<PostedEvent> events;
    while (HttpRequestRecord* record = g_pHttpHead) {
        g_pHttpHead = record->m_pNext;
        int32_t map = -1;
        PostedEvent event{record->m_pProcess(record, record->m_pData, &map), {}};
        for (const char* key : {"sound_id", "asset_id", "was_stopped", "event_type", "status"}) {
            RValue k{};
            ZubCreateString(&k, key);
            if (MapStore* entry = GetDsMap(map)->Find(&k))
                event.values.emplace_back(key, ValueText(entry->v));
            FREE_RValue(&k);
        }
        record->m_pCleanup(record);
        delete record;
        DestroyDsMap(map, true);
        events.push_back(event);
    }
    return events;
}

class RunnerAudio : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_console.clear();
        g_pOutputFunc = CaptureConsole;
        g_fNoAudio = false;
        g_AudioState = AUDIO_NOT_INITIALISED;
        Audio_ThrowOnError = true;
        TakeEvents();
    }

    void TearDown() override
    {
        if (g_AudioState == AUDIO_INITIALISED)
            Audio_Quit();
        g_AudioState = AUDIO_NOT_INITIALISED;
        g_fNoAudio = false;
        g_pOutputFunc = nullptr;
        ZubAL_SetOutputDeviceName(nullptr);
        TakeEvents();
        // Back to the library's own hooks for the other suites.
        ZubAL_SetAllocatorFunctions(nullptr);
        ZubAL_SetFilesystemFunctions(nullptr);
        ZubAL_SetLogFunctions(nullptr);
        ZubAL_SetMutexFunctions(nullptr);
        ZubAL_SetThreadFunctions(nullptr);
    }

    void StartWithOneSound()
    {
        ZubAL_SetOutputDeviceName("pull");
        const int group = g_AudioGroups.CreateGroup("audiogroup_default");
        g_AudioGroups.GetGroup(group)->state = AGRP_LOADED;
        Audio_Init();
        ASSERT_EQ(g_AudioState, AUDIO_INITIALISED);
        m_wav = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0,
                 0x10, 0x27, 0, 0, 0x20, 0x4E, 0, 0, 2, 0, 16, 0, 'd', 'a', 't', 'a', 200, 0, 0, 0};
        m_wav.resize(m_wav.size() + 200, 0x10);
        const uint32_t length = static_cast<uint32_t>(m_wav.size());
        m_block.assign(reinterpret_cast<const uint8_t*>(&length), reinterpret_cast<const uint8_t*>(&length) + 4);
        m_block.insert(m_block.end(), m_wav.begin(), m_wav.end());
        const ZubAL_Asset asset = {"snd_card", nullptr, 0, 1.0f, static_cast<uint32_t>(group), 0, -1.0f};
        ASSERT_EQ(ZubAL_AudioCreate(&asset, &m_sound), ZUBAL_OK);
        ZubAL_WADLoadAssetAudioData(group, 0, m_block.data());
        Audio_PrepareGroup(group);
    }

    RValue Call(TRoutine builtin, std::vector<RValue> args)
    {
        RValue result{};
        result.kind = VALUE_UNDEFINED;
        builtin(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
        return result;
    }

    int32_t m_sound = -1;
    std::vector<uint8_t> m_wav, m_block;
};

TEST_F(RunnerAudio, NoAudioLeavesTheLibraryAloneAndSilent)
{
    g_fNoAudio = true;
    Audio_Init();
    EXPECT_EQ(g_AudioState, AUDIO_NOT_INITIALISED);
    EXPECT_EQ(Audio_SoundPlay(Audio_PlaybackPropsCreate()), -1);
    EXPECT_EQ(Audio_SoundGetPitch(3), 1.0f);
    EXPECT_STREQ(Audio_SoundGetName(3), "<undefined>");
    EXPECT_EQ(Audio_LinToDb(1.0), -HUGE_VAL);
    Audio_Tick();
    EXPECT_EQ(Audio_Quit(), 0);
    EXPECT_EQ(g_console, "");
    EXPECT_TRUE(TakeEvents().empty());
    Audio_EngineReportStatus();
    const auto events = TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].number, 75);
    EXPECT_EQ(events[0].values,
              (std::vector<std::pair<std::string, std::string>>{{"event_type", "audio_system_status"},
                                                                  {"status", "unavailable"}}));
}

TEST_F(RunnerAudio, CallsBeforeStartUpWarnAndQuitTwiceIsSilent)
{
    EXPECT_EQ(Audio_SoundGetDuration(1), -1.0f);
    EXPECT_NE(g_console.find("Warning: Prevented call into an uninitialised zubal from Audio_SoundGetDuration\n"),
              std::string::npos);
    StartWithOneSound();
    EXPECT_EQ(Audio_Quit(), 0);
    g_console.clear();
    EXPECT_EQ(Audio_Quit(), 0);
    EXPECT_EQ(g_console, "");
}

TEST_F(RunnerAudio, PlayBuiltinsCheckTheirArguments)
{
    const struct {
        TRoutine builtin;
        int argc;
        const char* message;
    } cases[] = {
        {F_AudioPlaySound, 2, "audio_play_sound requires at least 3 arguments"},
        {F_AudioPlaySoundOn, 3, "audio_play_sound_on requires at least 4 arguments"},
        {F_AudioPlaySoundAt, 8, "audio_play_sound_at requires at least 9 arguments"},
        {F_AudioPlaySoundExt, 1, "Error: audio_play_sound_ext -> argument must be a struct"},
    };
    for (const auto& c : cases) {
        std::vector<RValue> args(static_cast<size_t>(c.argc), Real(5));
        try {
            Call(c.builtin, args);
            ADD_FAILURE() << c.message;
        } catch (const ZubErrorException& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

TEST_F(RunnerAudio, StructRequestsClampTheirValues)
{
    ZubRValue made;
    JS_StandardBuiltInObjectConstructor(made, nullptr, nullptr, 0, nullptr);
    ZubObjectBase* request = made.pObj;
    ZubAL_PlaybackProperties props = Audio_PlaybackPropsCreateFromObj(request);
    EXPECT_EQ(props.placement, 0);
    EXPECT_EQ(props.sound, -1);
    EXPECT_EQ(props.offset, -1.0);
    EXPECT_EQ(props.listenerMask, 1u);
    request->Add("offset", -5.0, PROPERTY_FLAGS_DEFAULT);
    request->Add("gain", -2.0, PROPERTY_FLAGS_DEFAULT);
    request->Add("pitch", 0.0, PROPERTY_FLAGS_DEFAULT);
    request->Add("emitter", 3.0, PROPERTY_FLAGS_DEFAULT);
    request->Add("listener_mask", 2.0, PROPERTY_FLAGS_DEFAULT);
    props = Audio_PlaybackPropsCreateFromObj(request);
    EXPECT_EQ(props.offset, 0.0);
    EXPECT_EQ(props.gain, 0.0);
    EXPECT_EQ(props.pitch, 2.2250738585072014e-308);
    EXPECT_EQ(props.placement, 2);
    EXPECT_EQ(props.emitter, 3);
    EXPECT_EQ(props.listenerMask, 2u);
}

TEST_F(RunnerAudio, EndedSoundsPostEvent80)
{
    StartWithOneSound();
    const RValue stopped = Call(F_AudioPlaySound, {Real(m_sound), Real(0), Real(0)});
    ASSERT_GE(stopped.val, 400001);
    Audio_SoundStop(static_cast<int32_t>(stopped.val));
    Audio_Tick();
    auto* device = static_cast<ALCdevice_pull*>(ZubAL_DeviceGetPtr());
    std::vector<float> out(48000 * 2);
    const RValue ran = Call(F_AudioPlaySound, {Real(m_sound), Real(0), Real(0), Undefined(), Real(0)});
    device->Render(out.data(), 48000 / 10);
    device->Render(out.data(), 48000 / 10);  // 100 frames at 10 kHz: done
    Audio_Tick();
    const auto events = TakeEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].number, 80);
    EXPECT_EQ(events[0].values, (std::vector<std::pair<std::string, std::string>>{
                                    {"sound_id", std::to_string(static_cast<int>(stopped.val))},
                                    {"asset_id", std::to_string(m_sound)},
                                    {"was_stopped", "1"}}));
    EXPECT_EQ(events[1].values[0].second, std::to_string(static_cast<int>(ran.val)));
    EXPECT_EQ(events[1].values[2].second, "0");
}

TEST_F(RunnerAudio, ErrorsFollowTheThrowFlag)
{
    StartWithOneSound();
    EXPECT_THROW(Audio_SoundSetPlaybackPosition(m_sound, 100.0f), ZubErrorException);
    Audio_SetThrowOnError(false);
    g_console.clear();
    Audio_SoundSetPlaybackPosition(m_sound, 100.0f);
    EXPECT_NE(g_console.find("Error: Audio playback position cannot be greater than its duration"), std::string::npos);
    g_console.clear();
    EXPECT_EQ(Audio_SoundGetGain(BASE_SOUND_INDEX + 999), 0.0f);  // code 6: a warning
    EXPECT_NE(g_console.find("Error: Index did not map to an existing sound instance"), std::string::npos);
    EXPECT_STREQ(Audio_SoundGetName(m_sound), "snd_card");
    EXPECT_EQ(Audio_Find("snd_card"), m_sound);
    EXPECT_EQ(Audio_Find("nothing"), -1);
}

TEST(RunnerAudioHooks, LibraryThreadsRunStopAndJoin)
{
    struct Loop {
        void* self = nullptr;
        std::atomic<bool> ready{false};
        std::atomic<int> rounds{0};
    } loop;
    void* handle = nullptr;
    Audio_HookThreadCreate(
        &handle,
        [](void* p) {
            auto* l = static_cast<Loop*>(p);
            while (!l->ready)
                Audio_HookSleep(1);
            while (!Audio_HookThreadQuitRequested(l->self)) {
                ++l->rounds;
                Audio_HookSleep(1);
            }
        },
        &loop);
    loop.self = handle;
    loop.ready = true;
    while (loop.rounds == 0)
        Audio_HookSleep(1);
    Audio_HookThreadJoin(handle);  // returns once the loop saw the request
    EXPECT_GT(loop.rounds.load(), 0);

    // A thread whose start failed is freed without waiting for it.
    auto* failed = new CThread();
    failed->m_pTermMutex = new Mutex("TermMutex");
    failed->m_startResult = 11;
    Audio_HookThreadJoin(failed);
}

}  // namespace
