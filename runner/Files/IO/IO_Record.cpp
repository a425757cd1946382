#include "Files/IO/IO_Record.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Code_String.h"
#include "Files/Function/Function_Random.h"
#include "Files/Function/Zarn_Functions.h"
#include "Files/IO/IO_Input.h"
#include "Files/IO/LoadSave.h"
#include "Files/Run/Run_Async.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Main.h"
#include "Files/Runner/Runner_Main.h"
#include "Files/Support/DS_Native.h"
#include "Platform/Console.h"
#include "Platform/MemoryManager.h"

namespace {

constexpr int RECORD_BUFFER_SIZE = 1024;
constexpr int RAW_STRING_SIZE = IO_STRING_MAX + 1;
// Async system event posted when playback stops.
constexpr int ASYNC_EVENT_SYSTEM = 75;

// Little-endian values in buffers.

void PutU32(IBuffer& buffer, uint32_t value) {
    const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    buffer.Write(bytes, 1, sizeof bytes);
}

void PutS32(IBuffer& buffer, int32_t value) { PutU32(buffer, static_cast<uint32_t>(value)); }

// A missing value reads as 0.
uint32_t GetU32(IBuffer& buffer) {
    uint8_t bytes[4] = {};
    buffer.Read(bytes, 1, sizeof bytes);
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

int32_t GetS32(IBuffer& buffer) { return static_cast<int32_t>(GetU32(buffer)); }
uint8_t GetFlag(IBuffer& buffer) { return GetS32(buffer) != 0 ? 1 : 0; }


int TextLength(const uint32_t* text) {
    int length = 0;
    while (length < IO_STRING_MAX && text[length] != 0) ++length;
    return length;
}

// The recording stream.

int DeviceCount(int32_t flags) {
    if ((flags & INPUT_RECORD_ALL_MICE) != 0) return IO_MAX_DEVICES;
    return (flags & INPUT_RECORD_MOUSE) != 0 ? 1 : 0;
}

void WriteHeader(IBuffer& out, const cInputSink& sink) {
    RndState random{};
    GetRndState(&random);
    PutS32(out, INPUT_RECORD_VERSION);
    PutU32(out, random.seed);
    PutU32(out, static_cast<uint32_t>(random.index));
    for (uint32_t word : random.state) PutU32(out, word);
    PutS32(out, sink.spare);
}

void WriteDevice(IBuffer& out, int device) {
    PutS32(out, g_MousePosX[device]);
    PutS32(out, g_MousePosY[device]);
    PutS32(out, IO_LastButton[device]);
    PutS32(out, IO_CurrentButton[device]);
    for (int button = 0; button < IO_MAX_BUTTONS; ++button) {
        const int slot = device * IO_MAX_BUTTONS + button;
        PutS32(out, IO_ButtonDown[slot]);
        PutS32(out, IO_ButtonReleased[slot]);
        PutS32(out, IO_ButtonPressed[slot]);
    }
    PutS32(out, IO_WheelUp[device]);
    PutS32(out, IO_WheelDown[device]);
}

void WriteKeyboard(IBuffer& out, int lastLength) {
    PutS32(out, IO_LastKey);
    PutS32(out, IO_CurrentKey);
    PutU32(out, IO_LastChar);
    const int length = TextLength(IO_InputString);
    PutS32(out, length - lastLength);
    for (int i = lastLength; i < length; ++i) PutU32(out, IO_InputString[i]);
    for (int key = 0; key < IO_KEY_COUNT; ++key) {
        PutS32(out, IO_KeyDown[key]);
        PutS32(out, IO_KeyReleased[key]);
        PutS32(out, IO_KeyPressed[key]);
    }
    PutS32(out, IO_AnySpecialKeysPressed);
    PutS32(out, IO_AnySpecialKeysReleased);
    PutS32(out, IO_AnySpecialKeysDown);
}

void ReadDevice(IBuffer& in, int device) {
    g_MousePosX[device] = GetS32(in);
    g_MousePosY[device] = GetS32(in);
    IO_LastButton[device] = GetS32(in);
    IO_CurrentButton[device] = GetS32(in);
    for (int button = 0; button < IO_MAX_BUTTONS; ++button) {
        const int slot = device * IO_MAX_BUTTONS + button;
        IO_ButtonDown[slot] = GetFlag(in);
        IO_ButtonReleased[slot] = GetFlag(in);
        IO_ButtonPressed[slot] = GetFlag(in);
    }
    IO_WheelUp[device] = GetFlag(in);
    IO_WheelDown[device] = GetFlag(in);
}

// Added characters go into the pending text, so they show next step.
void ReadTypedText(IBuffer& in) {
    const int count = GetS32(in);
    const int length = TextLength(g_mac_IO_String);
    for (int i = 0; i < count && in.m_Tell < in.m_Size; ++i) {
        const uint32_t character = GetU32(in);
        if (length + i < IO_STRING_MAX) g_mac_IO_String[length + i] = character;
    }
    const int64_t end = std::clamp<int64_t>(int64_t(length) + count, 0, IO_STRING_MAX);
    g_mac_IO_String[end] = 0;
}

void ReadKeyboard(IBuffer& in) {
    IO_LastKey = GetS32(in);
    IO_CurrentKey = GetS32(in);
    IO_LastChar = GetU32(in);
    ReadTypedText(in);
    for (int key = 0; key < IO_KEY_COUNT; ++key) {
        IO_KeyDown[key] = GetFlag(in);
        IO_KeyReleased[key] = GetFlag(in);
        IO_KeyPressed[key] = GetFlag(in);
    }
    IO_AnySpecialKeysPressed = GetFlag(in) != 0;
    IO_AnySpecialKeysReleased = GetFlag(in) != 0;
    IO_AnySpecialKeysDown = GetFlag(in) != 0;
}


std::vector<uint8_t> Compress(const uint8_t* data, int size) {
    uLongf length = compressBound(uLong(size));
    std::vector<uint8_t> packed(length);
    if (compress(packed.data(), &length, data, uLong(size)) != Z_OK) return {};
    packed.resize(length);
    return packed;
}

// The whole zlib stream inflated; empty when it is not one.
std::vector<uint8_t> Decompress(const uint8_t* data, int size) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return {};
    std::vector<uint8_t> out;
    uint8_t chunk[16384];
    stream.next_in = const_cast<uint8_t*>(data);
    stream.avail_in = uInt(size);
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status == Z_OK || status == Z_STREAM_END) out.insert(out.end(), chunk, stream.next_out);
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END) return {};
    return out;
}

// The file from the bundle, else the save area; empty when neither has it.
std::vector<uint8_t> ReadRecordingFile(const char* file) {
    int size = 0;
    void* block = LoadSave::ReadBundleFile(file, &size);
    if (block == nullptr) block = LoadSave::ReadSaveFile(file, &size);
    if (block == nullptr) return {};
    const auto* bytes = static_cast<const uint8_t*>(block);
    std::vector<uint8_t> data(bytes, bytes + size);
    MemoryManager::Free(block, false);
    return data;
}

void PostPlaybackStopped() {
    const int32_t map = CreateDsMap(1, "event_type", 0.0, "debug_input_playback_stopped");
    CreateAsynEventWithDSMap(map, ASYNC_EVENT_SYSTEM);
}

// The raw frame dump.

FILE* s_hIOFile = nullptr;

void PutBytes(IBuffer& out, const uint8_t* table, int count) { out.Write(table, 1, size_t(count)); }

void GetBytes(IBuffer& in, uint8_t* table, int count) { in.Read(table, 1, size_t(count)); }

void PutInts(IBuffer& out, const int32_t* table, int count) {
    for (int i = 0; i < count; ++i) PutS32(out, table[i]);
}

void GetInts(IBuffer& in, int32_t* table, int count) {
    for (int i = 0; i < count; ++i) table[i] = GetS32(in);
}

void WriteRawFrame(IBuffer& out) {
    PutU32(out, IO_LastChar);
    for (uint32_t character : IO_InputString) PutU32(out, character);
    PutS32(out, IO_LastKey);
    PutS32(out, IO_CurrentKey);
    PutBytes(out, IO_KeyDown, IO_KEY_COUNT);
    PutBytes(out, IO_KeyReleased, IO_KEY_COUNT);
    PutBytes(out, IO_KeyPressed, IO_KEY_COUNT);
    PutInts(out, IO_LastButton, IO_MAX_DEVICES);
    PutInts(out, IO_CurrentButton, IO_MAX_DEVICES);
    PutBytes(out, IO_ButtonDown, IO_MAX_DEVICES * IO_MAX_BUTTONS);
    PutBytes(out, IO_ButtonReleased, IO_MAX_DEVICES * IO_MAX_BUTTONS);
    PutBytes(out, IO_ButtonPressed, IO_MAX_DEVICES * IO_MAX_BUTTONS);
    PutBytes(out, IO_WheelUp, IO_MAX_DEVICES);
    PutBytes(out, IO_WheelDown, IO_MAX_DEVICES);
    PutS32(out, g_MouseX);
    PutS32(out, g_MouseY);
}

void ReadRawFrame(IBuffer& in) {
    IO_LastChar = GetU32(in);
    for (uint32_t& character : IO_InputString) character = GetU32(in);
    IO_LastKey = GetS32(in);
    IO_CurrentKey = GetS32(in);
    GetBytes(in, IO_KeyDown, IO_KEY_COUNT);
    GetBytes(in, IO_KeyReleased, IO_KEY_COUNT);
    GetBytes(in, IO_KeyPressed, IO_KEY_COUNT);
    GetInts(in, IO_LastButton, IO_MAX_DEVICES);
    GetInts(in, IO_CurrentButton, IO_MAX_DEVICES);
    GetBytes(in, IO_ButtonDown, IO_MAX_DEVICES * IO_MAX_BUTTONS);
    GetBytes(in, IO_ButtonReleased, IO_MAX_DEVICES * IO_MAX_BUTTONS);
    GetBytes(in, IO_ButtonPressed, IO_MAX_DEVICES * IO_MAX_BUTTONS);
    GetBytes(in, IO_WheelUp, IO_MAX_DEVICES);
    GetBytes(in, IO_WheelDown, IO_MAX_DEVICES);
    g_MouseX = GetS32(in);
    g_MouseY = GetS32(in);
}

static_assert(RAW_STRING_SIZE * 4 + 5 * 4 + 3 * IO_KEY_COUNT + 2 * 4 * IO_MAX_DEVICES +
                      3 * IO_MAX_DEVICES * IO_MAX_BUTTONS + 2 * IO_MAX_DEVICES ==
              IO_RAW_FRAME_SIZE);

}  // namespace

// Never destroyed: steps may run during shutdown.
cInputSink* g_pInputSink = new cInputSink();

cInputSink::cInputSink() = default;

cInputSink::~cInputSink() { ZubFree(name); }

void cInputSink::StartRecording(int newFlags) {
    if (playing) {
        dbg_csol.Output("Input already playing back, can't record\n");
        return;
    }
    if (recording) {
        dbg_csol.Output("Input already recording, can't record\n");
        return;
    }
    if (recordBuffer != nullptr) {
        dbg_csol.Output("Record buffer already set, can't record\n");
        return;
    }
    recordBuffer = std::make_unique<Buffer_Standard>(RECORD_BUFFER_SIZE, buffer_grow, 1);
    recording = true;
    flags = newFlags;
    framesRecorded = 0;
    WriteHeader(*recordBuffer, *this);
    countOffset = recordBuffer->m_Tell;
    PutS32(*recordBuffer, 0);
    PutS32(*recordBuffer, flags);
    recordBuffer->Write(name);
    frameCounter = 0;
    lastStringLength = TextLength(IO_InputString);
}

void cInputSink::RecordFrame() {
    if (!recording) {
        dbg_csol.Output("Not recording, can't record frame\n");
        return;
    }
    if (recordBuffer == nullptr) {
        dbg_csol.Output("Unable to find RecordBuffer, can't record frame\n");
        return;
    }
    ++framesRecorded;
    ++frameCounter;
    for (int device = 0; device < DeviceCount(flags); ++device) WriteDevice(*recordBuffer, device);
    if ((flags & INPUT_RECORD_KEYBOARD) != 0) WriteKeyboard(*recordBuffer, lastStringLength);
    lastStringLength = TextLength(IO_InputString);
}

void cInputSink::StopRecording() { recording = false; }

void cInputSink::SaveRecording(const char* file) {
    recording = false;
    if (recordBuffer == nullptr) {
        dbg_csol.Output("Unable to find RecordBuffer, can't save recording\n");
        return;
    }
    const int32_t end = recordBuffer->m_UsedSize;
    recordBuffer->Seek(buffer_seek_start, countOffset);
    PutS32(*recordBuffer, framesRecorded);
    recordBuffer->Seek(buffer_seek_start, end);
    const std::vector<uint8_t> packed = Compress(recordBuffer->m_pData, end);
    if (packed.empty()) {
        dbg_csol.Output("Unable to Compress buffer\n");
        return;
    }
    LoadSave::WriteFile(file, packed.data(), static_cast<int>(packed.size()));
    recordBuffer.reset();
}

bool cInputSink::LoadPlaybackBuffer(const char* file) {
    const std::vector<uint8_t> packed = ReadRecordingFile(file);
    if (packed.empty()) {
        dbg_csol.Output("Unable to load file unable to playback input %s\n", file != nullptr ? file : "");
        return false;
    }
    std::vector<uint8_t> data = Decompress(packed.data(), static_cast<int>(packed.size()));
    auto loaded = std::make_unique<Buffer_Standard>(static_cast<int>(data.size()), buffer_fixed, 1);
    loaded->Write(data.data(), 1, data.size());
    loaded->Seek(buffer_seek_start, 0);
    const int32_t version = GetS32(*loaded);
    if (version != INPUT_RECORD_VERSION) {
        dbg_csol.Output("Version mismatch in input playback %d to %d \n", version, INPUT_RECORD_VERSION);
        return false;
    }
    RndState random{};
    random.seed = GetU32(*loaded);
    random.index = static_cast<int32_t>(GetU32(*loaded));
    for (uint32_t& word : random.state) word = GetU32(*loaded);
    SetRndState(&random);
    GetS32(*loaded);
    framesRecorded = GetS32(*loaded);
    flags = GetS32(*loaded);
    ZubFree(name);
    name = loaded->ReadString();
    playSize = static_cast<int32_t>(data.size());
    playBuffer = std::move(loaded);
    frameCounter = 0;
    dbg_csol.Output("Found input playback of %d frames \n", framesRecorded);
    return true;
}

void cInputSink::StartPlayback() {
    if (playing) {
        dbg_csol.Output("Input already playing back\n");
        return;
    }
    if (recording) {
        dbg_csol.Output("Input already recording, can't playback\n");
        return;
    }
    playing = true;
}

void cInputSink::PlaybackFrame() {
    if (recording) {
        dbg_csol.Output("Recording, can't playback frame\n");
        return;
    }
    if (playBuffer == nullptr) {
        dbg_csol.Output("Unable to find PlayBuffer, can't playback frame\n");
        return;
    }
    if (playBuffer->m_Tell >= playSize - INPUT_PLAYBACK_END_MARGIN) {
        dbg_csol.Output("Ending playback as we have reached the end of the buffer %d\n", playSize);
        playing = false;
        PostPlaybackStopped();
        return;
    }
    ++frameCounter;
    for (int device = 0; device < DeviceCount(flags); ++device) ReadDevice(*playBuffer, device);
    if ((flags & INPUT_RECORD_KEYBOARD) != 0) ReadKeyboard(*playBuffer);
}

void cInputSink::StopPlayback() {
    playing = false;
    PostPlaybackStopped();
}

void cInputSink::Update() {
    if (recording)
        RecordFrame();
    else if (playing)
        PlaybackFrame();
}

void IO_Record_Open() {
    if (g_pIO_RecordFileName == nullptr || (!g_IO_Record && !g_IO_Playback)) return;
    if (g_IO_Playback) g_IO_Record = false;
    s_hIOFile = std::fopen(g_pIO_RecordFileName, g_IO_Playback ? "rb" : "w+b");
    if (s_hIOFile != nullptr) std::setvbuf(s_hIOFile, nullptr, _IONBF, 0);
}

void IO_Record_Close() {
    if (s_hIOFile != nullptr) std::fclose(s_hIOFile);
    s_hIOFile = nullptr;
}

void IO_Record() {
    if (s_hIOFile == nullptr) return;
    Buffer_Standard frame(IO_RAW_FRAME_SIZE, buffer_fixed, 1);
    WriteRawFrame(frame);
    std::fwrite(frame.m_pData, 1, IO_RAW_FRAME_SIZE, s_hIOFile);
    std::fflush(s_hIOFile);
}

bool IO_Playback_Update() {
    if (s_hIOFile == nullptr) return false;
    Buffer_Standard frame(IO_RAW_FRAME_SIZE, buffer_fixed, 1);
    if (std::fread(frame.m_pData, 1, IO_RAW_FRAME_SIZE, s_hIOFile) != size_t(IO_RAW_FRAME_SIZE)) return false;
    ReadRawFrame(frame);
    return true;
}

void IO_Playback_Step() {
    static bool s_ended = false;
    if (IO_Playback_Update() || s_ended || !g_fHeadless) return;
    s_ended = true;
    rel_csol.Output("Playback ended after %d frames\n", g_IOFrameCount - 1);
    if (New_Room == ROOM_NO_CHANGE) New_Room = ROOM_GAME_END;
}
