#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "../Rooms/SaveArea.h"
#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/ZubRValue.h"
#include "Files/Option/Option_Main.h"
#include "Files/Run/Run_Events.h"
#include "Files/Runner/Runner_Main.h"
#include "Files/Sound/Sound_Audio.h"
#include "Files/Sound/Sound_Builtins.h"
#include "Files/Sound/Sound_Groups.h"
#include "Files/Support/DS_Map.h"
#include "Files/Support/DS_Native.h"
#include "Platform/Console.h"
#include "ZubAL/src/AudioGroupMan.h"
#include "ZubAL/src/Sound.h"
#include "ZubAL/src/ZubAL.h"

namespace {

TEST(AudioGroupManager, StatesQueuesAndProgress)
{
    g_AudioGroups.Clear();
    EXPECT_TRUE(g_AudioGroups.IsGroupLoaded(0));
    EXPECT_FALSE(g_AudioGroups.IsGroupUnloaded(99));
    EXPECT_EQ(g_AudioGroups.PopLoadQueue(), -1);
    EXPECT_EQ(g_AudioGroups.PopUnloadQueue(), nullptr);

    EXPECT_EQ(g_AudioGroups.CreateGroup("audiogroup_default"), 0);
    const int empty = g_AudioGroups.CreateGroup("audiogroup_empty", "empty.dat");
    EXPECT_EQ(empty, 1);
    const uint8_t block[4] = {};
    EXPECT_FALSE(g_AudioGroups.LoadGroup(empty, block));
    EXPECT_TRUE(g_AudioGroups.IsGroupUnloaded(empty));
    EXPECT_FALSE(g_AudioGroups.UnloadGroup(0));
    EXPECT_FALSE(g_AudioGroups.UnloadGroup(empty));

    const char* name = nullptr;
    EXPECT_EQ(ZubAL_GroupGetName(42, &name), ZUBAL_OK);
    EXPECT_STREQ(name, "<undefined>");
    int32_t popped = 7;
    EXPECT_EQ(ZubAL_GroupPopLoadQueue(&popped), ZUBAL_EMPTY);
    EXPECT_EQ(popped, 7);

    cAudio_Sound sounds[3];
    CAudioGroup* group = g_AudioGroups.GetGroup(empty);
    for (cAudio_Sound& sound : sounds)
        group->AddSound(&sound);
    group->state = AGRP_LOADING;
    std::vector<int> progress;
    for (int i = 0; i < 3; ++i) {
        group->IncLoadCount();
        progress.push_back(g_AudioGroups.GetLoadProgress(empty));
    }
    EXPECT_EQ(progress, (std::vector<int>{33, 66, 100}));
    group->sounds.clear();
    group->state = AGRP_UNLOADED;

    // Destroying a group that holds data gives the data back at once.
    group->data = block;
    EXPECT_EQ(ZubAL_GroupDestroy(empty), ZUBAL_OK);
    EXPECT_EQ(g_AudioGroups.PopUnloadQueue(), block);
    EXPECT_EQ(ZubAL_GroupDestroy(empty), ZUBAL_ERR_INVALID_INDEX);
    g_AudioGroups.Clear();
}

std::string g_console;
void CaptureConsole(const char* text) { g_console += text; }

RValue Real(double value)
{
    RValue v{};
    v.val = value;
    v.kind = VALUE_REAL;
    return v;
}

// Every queued async event as (number, group_id), the maps checked for
// their "type".
std::vector<std::pair<int, int>> TakeGroupEvents()
{
    std::vector<std::pair<int, int>> events;
    while (HttpRequestRecord* record = g_pHttpHead) {
        g_pHttpHead = record->m_pNext;
        int32_t map = -1;
        const int number = record->m_pProcess(record, record->m_pData, &map);
        RValue key{};
        ZubCreateString(&key, "group_id");
        MapStore* id = GetDsMap(map)->Find(&key);
        FREE_RValue(&key);
        ZubCreateString(&key, "type");
        MapStore* type = GetDsMap(map)->Find(&key);
        FREE_RValue(&key);
        if (number == 72) {
            EXPECT_NE(type, nullptr);
            EXPECT_STREQ(type ? type->v.pRefString->get() : "", "audiogroup_load");
        }
        events.emplace_back(number, id ? static_cast<int>(id->v.val) : -1);
        record->m_pCleanup(record);
        delete record;
        DestroyDsMap(map, true);
    }
    return events;
}

void Append32(std::vector<uint8_t>& out, uint32_t value)
{
    out.insert(out.end(), reinterpret_cast<const uint8_t*>(&value), reinterpret_cast<const uint8_t*>(&value) + 4);
}

// A group file with one entry: 200 bytes of 16-bit mono at 10 kHz.
std::vector<uint8_t> GroupFile(const char* tag)
{
    std::vector<uint8_t> wav = {'R', 'I', 'F', 'F', 0,    0,    0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't',
                                ' ', 16,  0,   0,   0,    1,    0, 1, 0,   0x10, 0x27, 0, 0, 0x20, 0x4E,
                                0,   0,   2,   0,   16,   0,    'd', 'a', 't', 'a', 200, 0, 0, 0};
    wav.resize(wav.size() + 200, 0x10);
    std::vector<uint8_t> file = {0, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 4; ++i)
        file.push_back(static_cast<uint8_t>(tag[i]));
    Append32(file, static_cast<uint32_t>(8 + 4 + wav.size()));
    Append32(file, 1);
    Append32(file, 24);
    Append32(file, static_cast<uint32_t>(wav.size()));
    file.insert(file.end(), wav.begin(), wav.end());
    return file;
}

class RunningAudio : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_area.Open();
        g_console.clear();
        g_pOutputFunc = CaptureConsole;
        g_fNoAudio = false;
        g_AudioState = AUDIO_NOT_INITIALISED;
        Audio_ThrowOnError = false;
        TakeGroupEvents();
        g_AudioGroups.Clear();
        ZubAL_SetOutputDeviceName("pull");
        int32_t id = -1;
        ZubAL_GroupCreate("audiogroup_default", nullptr, &id);
        ZubAL_GroupCreate("audiogroup_music", "music.dat", &id);
        ZubAL_GroupCreate("audiogroup_missing", "missing.dat", &id);
        ZubAL_GroupCreate("audiogroup_junk", "junk.dat", &id);
        for (int32_t group : {1, 2, 3}) {
            const std::string name = "snd_" + std::to_string(group);
            const ZubAL_Asset asset = {name.c_str(), nullptr, 0, 1.0f, static_cast<uint32_t>(group), 0, -1.0f};
            ZubAL_AudioCreate(&asset, &id);
        }
        WriteBundle("music.dat", GroupFile("AUDO"));
        WriteBundle("junk.dat", GroupFile("JUNK"));
        Audio_Init();
        ASSERT_EQ(g_AudioState, AUDIO_INITIALISED);
    }

    void TearDown() override
    {
        Audio_Quit();
        Audio_FreeAllSounds();
        g_AudioState = AUDIO_NOT_INITIALISED;
        g_pOutputFunc = nullptr;
        ZubAL_SetOutputDeviceName(nullptr);
        TakeGroupEvents();
        Audio_ThrowOnError = true;
        ZubAL_SetAllocatorFunctions(nullptr);
        ZubAL_SetFilesystemFunctions(nullptr);
        ZubAL_SetLogFunctions(nullptr);
        ZubAL_SetMutexFunctions(nullptr);
        ZubAL_SetThreadFunctions(nullptr);
        m_area.Close();
    }

    static void WriteBundle(const char* name, const std::vector<uint8_t>& bytes)
    {
        std::ofstream(std::string(g_pWorkingDirectory) + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // A registered audio built-in by name.
    static RValue Call(const char* name, std::vector<RValue> args)
    {
        int index = -1;
        if (!Code_Function_Find(name, &index)) {
            InitSoundFunctions();
            EXPECT_TRUE(Code_Function_Find(name, &index)) << name;
        }
        TRoutine builtin = the_functions[index].function;
        RValue result{};
        result.kind = VALUE_UNDEFINED;
        builtin(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
        return result;
    }

    // Ticks until the group's state is not `state`, at most two seconds.
    static void TickWhile(int32_t group, zubal_agrp_state_t state)
    {
        for (int i = 0; i < 2000 && g_AudioGroups.GetGroup(group)->state == state; ++i) {
            Audio_Tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    SaveArea m_area;
};

TEST_F(RunningAudio, LoadTicksToAnEventAndUnloadFreesTheFile)
{
    EXPECT_EQ(TakeGroupEvents(), (std::vector<std::pair<int, int>>{}));
    EXPECT_FALSE(Call("audio_group_is_loaded", {Real(1)}).val);
    EXPECT_TRUE(Call("audio_group_load", {Real(1)}).val);
    EXPECT_FALSE(Call("audio_group_is_loaded", {Real(1)}).val);  // loading until the tick sees the worker done
    EXPECT_FALSE(Call("audio_group_load", {Real(1)}).val);
    EXPECT_NE(g_console.find("audio_group_load() -> Group 'audiogroup_music' is currently loading\n"),
              std::string::npos);

    TickWhile(1, AGRP_LOADING);
    EXPECT_TRUE(Call("audio_group_is_loaded", {Real(1)}).val);
    EXPECT_EQ(Call("audio_group_load_progress", {Real(1)}).val, 100.0);
    EXPECT_EQ(TakeGroupEvents(), (std::vector<std::pair<int, int>>{{72, 0}, {72, 1}}));
    int32_t instance = -1;
    ZubAL_PlaybackProperties props;
    props.sound = 0;
    EXPECT_EQ(ZubAL_AudioPlay(&props, &instance), ZUBAL_OK);
    EXPECT_GE(instance, BASE_SOUND_INDEX);

    g_console.clear();
    EXPECT_FALSE(Call("audio_group_load", {Real(1)}).val);
    EXPECT_NE(g_console.find("Group 'audiogroup_music' is already loaded\n"), std::string::npos);
    EXPECT_FALSE(Call("audio_group_unload", {Real(0)}).val);
    EXPECT_TRUE(Call("audio_group_unload", {Real(1)}).val);
    EXPECT_FALSE(Call("audio_group_is_loaded", {Real(1)}).val);
    TickWhile(1, AGRP_UNLOADING);
    EXPECT_EQ(g_AudioGroups.GetGroup(1)->state, AGRP_UNLOADED);
    EXPECT_EQ(g_AudioGroups.PopUnloadQueue(), nullptr);  // the tick freed the file
    EXPECT_TRUE(Call("audio_group_load", {Real(1)}).val);  // and it loads again
    TickWhile(1, AGRP_LOADING);
    // The unload stopped the playing sound.
    EXPECT_EQ(TakeGroupEvents(), (std::vector<std::pair<int, int>>{{80, -1}, {72, 1}}));
}

TEST_F(RunningAudio, RefusedLoads)
{
    struct Case {
        int32_t group;
        bool started;
        const char* output;
    };
    const Case cases[] = {
        {0, false, ""},
        {4, false, ""},
        {-1, false, nullptr},
        {2, false, "Failed to load missing.dat\n"},
        {3, true, "Format error loading junk.dat, id=4b4e554a, size=00000100\n"},
    };
    for (const Case& c : cases) {
        g_console.clear();
        EXPECT_EQ(Call("audio_group_load", {Real(c.group)}).val != 0, c.started) << c.group;
        if (c.output && !*c.output) {
            EXPECT_EQ(g_console, "") << c.group;
        } else if (c.output) {
            const std::string tail = c.output;
            EXPECT_TRUE(g_console.size() >= tail.size() &&
                        g_console.compare(g_console.size() - tail.size(), tail.size(), tail) == 0)
                << c.group << ": " << g_console;
        }
    }
    for (int i = 0; i < 5; ++i)
        Audio_Tick();
    EXPECT_EQ(g_AudioGroups.GetGroup(3)->state, AGRP_UNLOADED);
    EXPECT_EQ(TakeGroupEvents(), (std::vector<std::pair<int, int>>{{72, 0}}));
}

TEST_F(RunningAudio, ControlsNameGainAndAssets)
{
    EXPECT_STREQ(Call("audio_group_name", {Real(1)}).pRefString->get(), "audiogroup_music");
    RValue missing = Call("audio_group_name", {Real(9)});
    EXPECT_STREQ(missing.pRefString->get(), "<undefined>");
    Call("audio_group_set_gain", {Real(1), Real(0.25)});
    EXPECT_FLOAT_EQ(Call("audio_group_get_gain", {Real(1)}).val, 0.25);
    Call("audio_group_set_gain", {Real(1), Real(-3)});
    EXPECT_FLOAT_EQ(Call("audio_group_get_gain", {Real(1)}).val, 0.0);
    RValue assets = Call("audio_group_get_assets", {Real(2)});
    ASSERT_EQ(ArrayGetLength(&assets), 1);
    EXPECT_EQ(assets.pArray->m_Array[0].v32, 1);
    FREE_RValue(&assets);
    RValue none = Call("audio_group_get_assets", {Real(0)});
    EXPECT_EQ(ArrayGetLength(&none), 0);
    FREE_RValue(&none);
    EXPECT_EQ(Call("audio_sound_get_audio_group", {Real(2)}).v32, 3);
}

}  // namespace

namespace {

TEST_F(RunningAudio, EmitterBuiltins)
{
    std::vector<double> ids;
    for (int i = 0; i < 3; ++i)
        ids.push_back(Call("audio_emitter_create", {}).v32);
    EXPECT_EQ(ids, (std::vector<double>{0, 1, 2}));
    Call("audio_emitter_position", {Real(1), Real(4), Real(5), Real(6)});
    EXPECT_EQ(Call("audio_emitter_get_y", {Real(1)}).val, 5.0);
    Call("audio_emitter_free", {Real(1)});
    EXPECT_FALSE(Call("audio_emitter_exists", {Real(1)}).val);
    EXPECT_EQ(Call("audio_emitter_create", {}).v32, 1);
    EXPECT_EQ(Call("audio_emitter_get_y", {Real(1)}).val, 0.0);

    Call("audio_emitter_gain", {Real(1), Real(0.5)});
    EXPECT_EQ(Call("audio_emitter_get_gain", {Real(1)}).val, 0.5);
    Call("audio_emitter_gain", {Real(1), Real(0.25), Real(1000)});
    EXPECT_GT(Call("audio_emitter_get_gain", {Real(1)}).val, 0.25);  // ramping over a second

    // A missing emitter is reported and reads the defaults.
    EXPECT_EQ(Call("audio_emitter_get_pitch", {Real(7)}).val, 1.0);
    EXPECT_EQ(Call("audio_emitter_get_listener_mask", {Real(7)}).v32, 1);
    EXPECT_NE(g_console.find("Index did not map to an existing audio emitter"), std::string::npos);
}

}  // namespace

namespace {

double MapNumber(int32_t map, const char* key)
{
    RValue k{};
    ZubCreateString(&k, key);
    MapStore* entry = GetDsMap(map)->Find(&k);
    FREE_RValue(&k);
    return entry ? entry->v.val : -999.0;
}

TEST_F(RunningAudio, ListenerBuiltins)
{
    Call("audio_listener_position", {Real(1), Real(2), Real(3)});
    Call("audio_listener_set_velocity", {Real(0), Real(4), Real(5), Real(6)});
    const int32_t data = Call("audio_listener_get_data", {Real(0)}).v32;
    ASSERT_GE(data, 0);
    EXPECT_EQ(MapNumber(data, "y"), 2.0);
    EXPECT_EQ(MapNumber(data, "vz"), 6.0);
    EXPECT_EQ(MapNumber(data, "lookat_z"), 1.0);  // set when the library starts
    EXPECT_EQ(MapNumber(data, "up_y"), 1.0);
    DestroyDsMap(data, true);

    g_console.clear();
    Call("audio_listener_set_position", {Real(1), Real(9), Real(9), Real(9)});
    EXPECT_NE(g_console.find("Index did not map to an existing audio listener"), std::string::npos);
    EXPECT_EQ(Call("audio_listener_get_data", {Real(1)}).v32, -1);

    const int32_t info = static_cast<int32_t>(Call("audio_get_listener_info", {Real(0)}).val);
    ASSERT_GE(info, 0);
    EXPECT_EQ(MapNumber(info, "mask"), 1.0);
    DestroyDsMap(info, true);
    EXPECT_EQ(Call("audio_get_listener_count", {}).val, 1.0);

    Call("audio_master_gain", {Real(-2)});
    EXPECT_EQ(Call("audio_get_master_gain", {Real(0)}).val, 0.0);
    Call("audio_set_master_gain", {Real(0), Real(0.5)});
    EXPECT_EQ(Call("audio_get_master_gain", {Real(0)}).val, 0.5);

    Call("audio_set_listener_mask", {Real(5)});
    EXPECT_EQ(Call("audio_get_listener_mask", {}).v32, 5);
    const RValue emitter = Call("audio_emitter_create", {});
    EXPECT_EQ(Call("audio_emitter_get_listener_mask", {Real(emitter.v32)}).v32, 5);  // takes the global mask
    Call("audio_set_listener_mask", {Real(1)});
}

}  // namespace
