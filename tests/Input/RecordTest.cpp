#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "../IO/SandboxFixture.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/ZubRValue.h"
#include "Files/Function/Function_Random.h"
#include "Files/Function/Zarn_Functions.h"
#include "Files/IO/IO_Input.h"
#include "Files/IO/IO_Record.h"
#include "Files/Run/Run_Events.h"
#include "Files/Runner/Runner_Main.h"
#include "Files/Support/DS_Core.h"
#include "Files/Support/DS_Map.h"
#include "Files/Support/DS_Native.h"
#include "Platform/Console.h"

namespace {

std::string s_console;

// Event types of every queued async event, taken off the queue.
std::vector<std::pair<int, std::string>> TakeEvents() {
    std::vector<std::pair<int, std::string>> events;
    while (g_pHttpHead != nullptr) {
        HttpRequestRecord* record = g_pHttpHead;
        g_pHttpHead = record->m_pNext;
        int32_t map = -1;
        const int number = record->m_pProcess(record, record->m_pData, &map);
        ZubRValue key;
        ZubCreateString(&key, "event_type");
        const MapStore* type = GetDsMap(map)->Find(&key);
        events.emplace_back(number, ZubGetString(&type->v, 0));
        themaps.Destroy(map);
        record->m_pCleanup(record);
        delete record;
    }
    return events;
}

// Clears the tables without opening the dump file of a recording under way.
void ClearTables() {
    const bool record = g_IO_Record;
    const bool playback = g_IO_Playback;
    g_IO_Record = g_IO_Playback = false;
    IO_Init();
    g_IO_Record = record;
    g_IO_Playback = playback;
    std::fill(std::begin(g_mac_IO_String), std::end(g_mac_IO_String), 0u);
    std::fill(std::begin(g_MousePosX), std::end(g_MousePosX), 0);
    std::fill(std::begin(g_MousePosY), std::end(g_MousePosY), 0);
}

class RecordTest : public SandboxFixture {
protected:
    void SetUp() override {
        SandboxFixture::SetUp();
        ClearTables();
        s_console.clear();
        g_pOutputFunc = [](const char* text) { s_console += text; };
        g_fInhibitDefaultOutput = true;
    }

    void TearDown() override {
        g_pOutputFunc = nullptr;
        g_fInhibitDefaultOutput = false;
        TakeEvents();
        ClearTables();
        SandboxFixture::TearDown();
    }

    // The decompressed bytes of a saved recording.
    std::vector<uint8_t> Unpack(const std::string& file) {
        const std::string packed = ReadText(m_save + file);
        std::vector<uint8_t> out(1 << 20);
        uLongf size = out.size();
        EXPECT_EQ(uncompress(out.data(), &size, reinterpret_cast<const Bytef*>(packed.data()), packed.size()), Z_OK);
        out.resize(size);
        return out;
    }

    void WritePacked(const std::string& file, const std::vector<uint8_t>& data) {
        uLongf size = compressBound(data.size());
        std::vector<uint8_t> packed(size);
        compress(packed.data(), &size, data.data(), data.size());
        WriteText(m_save + file, std::string(packed.begin(), packed.begin() + long(size)));
    }

    static int32_t IntAt(const std::vector<uint8_t>& data, size_t offset) {
        int32_t value = 0;
        std::memcpy(&value, data.data() + offset, 4);
        return value;
    }

    static void CallWithName(TRoutine builtin, const char* file) {
        RValue name{};
        ZubCreateString(&name, file);
        RValue result{};
        builtin(result, nullptr, nullptr, 1, &name);
        FREE_RValue(&name);
    }

    static void CallPlayback(const char* file) { CallWithName(F_debug_input_playback, file); }
};

// Header: version, seed, index, 16 state words, spare, count, flags, then the
// name "\x04" with its terminator.
constexpr size_t HEADER_SIZE = 4 * 22 + 2;
constexpr size_t COUNT_OFFSET = 4 * 20;

TEST_F(RecordTest, RecordingPlaysBackTablesAndRandomState) {
    InitRandom(1234);
    RndState before{};
    GetRndState(&before);
    cInputSink sink;
    sink.StartRecording(INPUT_RECORD_MOUSE | INPUT_RECORD_KEYBOARD);
    g_MousePosX[0] = 17;
    g_MousePosY[0] = -3;
    IO_ButtonDown[1] = IO_ButtonPressed[1] = 1;
    IO_CurrentButton[0] = 2;
    IO_KeyDown[65] = IO_KeyPressed[65] = 1;
    IO_LastKey = 65;
    IO_String_Set("abc");
    sink.RecordFrame();
    IO_KeyPressed[65] = 0;
    IO_WheelUp[0] = 1;
    IO_String_Set("ab");
    sink.RecordFrame();
    sink.SaveRecording("input.rec");
    EXPECT_EQ(sink.recordBuffer, nullptr);

    ZubRandom();
    ClearTables();
    cInputSink player;
    ASSERT_TRUE(player.LoadPlaybackBuffer("input.rec"));
    EXPECT_NE(s_console.find("Found input playback of 2 frames \n"), std::string::npos);
    RndState after{};
    GetRndState(&after);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);

    player.StartPlayback();
    player.PlaybackFrame();
    EXPECT_EQ(g_MousePosX[0], 17);
    EXPECT_EQ(g_MousePosY[0], -3);
    EXPECT_EQ(IO_Button_Pressed(2, 0), 1);
    EXPECT_EQ(IO_CurrentButton[0], 2);
    EXPECT_EQ(IO_Key_Pressed(65), 1);
    EXPECT_EQ(IO_LastKey, 65);
    EXPECT_EQ(g_mac_IO_String[2], uint32_t('c'));
    EXPECT_EQ(g_mac_IO_String[3], 0u);

    player.PlaybackFrame();
    EXPECT_EQ(IO_Key_Down(65), 1);
    EXPECT_EQ(IO_Key_Pressed(65), 0);
    EXPECT_EQ(IO_Wheel_Up(0), 1);
    EXPECT_EQ(g_mac_IO_String[2], 0u);  // one character deleted
    EXPECT_TRUE(TakeEvents().empty());

    player.PlaybackFrame();
    EXPECT_FALSE(player.playing);
    EXPECT_EQ(player.frameCounter, 2);
    EXPECT_EQ(TakeEvents(), (std::vector<std::pair<int, std::string>>{{75, "debug_input_playback_stopped"}}));
}

TEST_F(RecordTest, BuiltinsRecordStepsAndReplayThemOverLiveInput) {
    RValue flags{};
    flags.kind = VALUE_REAL;
    flags.val = INPUT_RECORD_MOUSE | INPUT_RECORD_KEYBOARD;
    RValue result{};
    F_debug_input_record(result, nullptr, nullptr, 1, &flags);
    g_MouseX = 40;
    g_mac_keysDown[65] = g_mac_keysDownEdge[65] = 1;
    IO_Start_Step();
    IO_Start_Step();
    g_mac_keysDown[65] = 0;
    g_mac_keysUpEdge[65] = 1;
    IO_Start_Step();
    CallWithName(F_debug_input_save, "steps.rec");

    ClearTables();
    g_MouseX = 0;
    CallPlayback("steps.rec");
    const std::array<std::array<int, 3>, 3> expected = {{{1, 1, 0}, {1, 0, 0}, {0, 0, 1}}};
    for (const auto& step : expected) {
        IO_Start_Step();
        EXPECT_EQ((std::array{IO_Key_Down(65), IO_Key_Pressed(65), IO_Key_Released(65)}), step);
        EXPECT_EQ(g_MousePosX[0], 40);
    }
    EXPECT_TRUE(TakeEvents().empty());
    IO_Start_Step();
    EXPECT_FALSE(g_pInputSink->playing);
    EXPECT_EQ(TakeEvents().size(), 1u);
}

TEST_F(RecordTest, FramesCarryDevicesAndTypedTextDifference) {
    struct Case {
        int flags;
        const char* before;
        const char* after;
        int frameSize;
    };
    const Case cases[] = {
        {INPUT_RECORD_MOUSE, "", "", 84},
        {INPUT_RECORD_MOUSE | INPUT_RECORD_ALL_MICE, "", "", 840},
        {INPUT_RECORD_KEYBOARD, "x", "xabc", 3100 + 12},
        {INPUT_RECORD_KEYBOARD, "xy", "x", 3100},
    };
    for (const Case& c : cases) {
        cInputSink sink;
        IO_String_Set(c.before);
        sink.StartRecording(c.flags);
        const int start = sink.recordBuffer->m_UsedSize;
        EXPECT_EQ(start, int(HEADER_SIZE));
        IO_String_Set(c.after);
        sink.RecordFrame();
        EXPECT_EQ(sink.recordBuffer->m_UsedSize - start, c.frameSize) << c.flags;
        if ((c.flags & INPUT_RECORD_KEYBOARD) == 0) continue;
        const int count = int(std::strlen(c.after)) - int(std::strlen(c.before));
        const auto* frame = sink.recordBuffer->m_pData + start;
        int32_t stored = 0;
        std::memcpy(&stored, frame + 12, 4);
        EXPECT_EQ(stored, count);
        for (int i = 0; i < count; ++i) {
            uint32_t character = 0;
            std::memcpy(&character, frame + 16 + 4 * i, 4);
            EXPECT_EQ(character, uint32_t(c.after[std::strlen(c.before) + size_t(i)]));
        }
    }
}

TEST_F(RecordTest, SaveWritesOnlyRecordedBytes) {
    cInputSink sink;
    sink.StartRecording(INPUT_RECORD_MOUSE);
    sink.RecordFrame();
    sink.SaveRecording("one.rec");
    const std::vector<uint8_t> data = Unpack("one.rec");
    EXPECT_EQ(data.size(), HEADER_SIZE + 84);
    EXPECT_EQ(IntAt(data, 0), INPUT_RECORD_VERSION);
    EXPECT_EQ(IntAt(data, COUNT_OFFSET), 1);

    cInputSink player;
    ASSERT_TRUE(player.LoadPlaybackBuffer("one.rec"));
    player.StartPlayback();
    player.PlaybackFrame();
    player.PlaybackFrame();
    EXPECT_FALSE(player.playing);
    EXPECT_EQ(player.frameCounter, 1);
}

TEST_F(RecordTest, VersionMismatchChangesNothingAndDoesNotStart) {
    cInputSink recorder;
    recorder.StartRecording(INPUT_RECORD_KEYBOARD);
    recorder.RecordFrame();
    recorder.SaveRecording("good.rec");
    std::vector<uint8_t> data = Unpack("good.rec");
    const int32_t old = 20832;
    std::memcpy(data.data(), &old, 4);
    WritePacked("old.rec", data);

    cInputSink& sink = *g_pInputSink;
    ASSERT_TRUE(sink.LoadPlaybackBuffer("good.rec"));
    const int32_t playSize = sink.playSize;
    InitRandom(99);
    RndState before{};
    GetRndState(&before);
    s_console.clear();
    CallPlayback("old.rec");
    EXPECT_THAT(s_console, testing::EndsWith("Version mismatch in input playback 20832 to 20833 \n"));
    EXPECT_FALSE(sink.playing);
    EXPECT_EQ(sink.playSize, playSize);
    EXPECT_EQ(sink.flags, INPUT_RECORD_KEYBOARD);
    RndState after{};
    GetRndState(&after);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);

    s_console.clear();
    CallPlayback("missing.rec");
    EXPECT_THAT(s_console, testing::EndsWith("Unable to load file unable to playback input missing.rec\n"));
    EXPECT_FALSE(sink.playing);
}

TEST_F(RecordTest, RefusalsLeaveStateAlone) {
    cInputSink sink;
    sink.StartRecording(INPUT_RECORD_MOUSE);
    sink.StartRecording(INPUT_RECORD_MOUSE);
    EXPECT_EQ(s_console, "Input already recording, can't record\n");
    sink.StartPlayback();
    EXPECT_FALSE(sink.playing);
    sink.StopRecording();
    s_console.clear();
    sink.StartRecording(INPUT_RECORD_MOUSE);
    EXPECT_EQ(s_console, "Record buffer already set, can't record\n");
    sink.SaveRecording("saved.rec");
    sink.StartRecording(INPUT_RECORD_MOUSE);
    EXPECT_TRUE(sink.recording);

    cInputSink idle;
    s_console.clear();
    idle.SaveRecording("none.rec");
    idle.PlaybackFrame();
    EXPECT_EQ(s_console,
              "Unable to find RecordBuffer, can't save recording\nUnable to find PlayBuffer, can't playback frame\n");
}

TEST_F(RecordTest, SaveAndLoadStayInsideTheSaveArea) {
    cInputSink sink;
    sink.StartRecording(INPUT_RECORD_MOUSE);
    sink.SaveRecording((m_outside + "escape.rec").c_str());
    EXPECT_FALSE(std::filesystem::exists(m_outside + "escape.rec"));
    WriteText(m_outside + "outside.rec", "x");
    EXPECT_FALSE(sink.LoadPlaybackBuffer((m_outside + "outside.rec").c_str()));
}

class RawDumpTest : public RecordTest {
protected:
    void TearDown() override {
        IO_Record_Close();
        g_IO_Record = g_IO_Playback = false;
        g_pIO_RecordFileName = nullptr;
        RecordTest::TearDown();
    }

    void Open(const std::string& path, bool playback) {
        m_path = path;
        g_pIO_RecordFileName = m_path.data();
        g_IO_Record = !playback;
        g_IO_Playback = playback;
        IO_Record_Open();
    }

    std::string m_path;
};

TEST_F(RawDumpTest, FramesWrittenEachStepReadBackInOrder) {
    Open(m_outside + "frames.raw", false);
    for (int step = 1; step <= 2; ++step) {
        IO_KeyDown[255] = uint8_t(step);
        IO_LastButton[9] = step;
        IO_WheelDown[9] = 1;
        g_MouseX = 100 * step;
        g_MouseY = -step;
        IO_Record();
    }
    IO_Record_Close();
    EXPECT_EQ(ReadText(m_path).size(), size_t(2 * IO_RAW_FRAME_SIZE));

    ClearTables();
    g_IO_Record = true;
    Open(m_path, true);
    EXPECT_FALSE(g_IO_Record);
    ASSERT_TRUE(IO_Playback_Update());
    EXPECT_EQ(IO_KeyDown[255], 1);
    EXPECT_EQ(IO_LastButton[9], 1);
    EXPECT_EQ(IO_WheelDown[9], 1);
    EXPECT_EQ(g_MouseX, 100);
    ASSERT_TRUE(IO_Playback_Update());
    EXPECT_EQ(g_MouseY, -2);
    EXPECT_FALSE(IO_Playback_Update());
    EXPECT_EQ(g_MouseY, -2);
}

TEST_F(RawDumpTest, MissingFileIsNeitherReadNorWritten) {
    Open(m_outside + "absent/frames.raw", true);
    EXPECT_FALSE(IO_Playback_Update());
    IO_Record();
    EXPECT_FALSE(std::filesystem::exists(m_outside + "absent"));
}

}  // namespace
