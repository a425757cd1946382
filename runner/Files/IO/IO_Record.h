// Input recording and playback: the recorder driven by the debug_input_*
// built-ins (a compressed stream of per-step input with the random state at
// its start) and the raw frame dump of the -record and -playback switches.
#pragma once

#include <cstdint>
#include <memory>

class IBuffer;

constexpr int32_t INPUT_RECORD_VERSION = 20833;
// What a recording holds.
enum : int32_t {
    INPUT_RECORD_MOUSE = 1,      // device 0's mouse
    INPUT_RECORD_ALL_MICE = 2,   // all ten devices (wins over 1)
    INPUT_RECORD_KEYBOARD = 4,
};
// Playback ends this many bytes before the end of the data.
constexpr int32_t INPUT_PLAYBACK_END_MARGIN = 16;

struct cInputSink {
    char* name = nullptr;  // from the last loaded playback; null until then
    int32_t spare = 0;
    std::unique_ptr<IBuffer> recordBuffer;
    std::unique_ptr<IBuffer> playBuffer;
    int32_t framesRecorded = 0;
    int32_t countOffset = 0;
    int32_t playSize = 0;
    int32_t flags = 0;
    int32_t frameCounter = 0;
    int32_t lastStringLength = 0;
    bool playing = false;
    bool recording = false;

    cInputSink();
    ~cInputSink();
    cInputSink(const cInputSink&) = delete;
    cInputSink& operator=(const cInputSink&) = delete;

    void StartRecording(int newFlags);
    void RecordFrame();
    void StopRecording();
    // Saves into the save area the bytes written so far, then drops the
    // record buffer.
    void SaveRecording(const char* file);
    // Reads the file from the bundle, else the save area; false when it is
    // missing, not a recording or of another version (nothing changes then).
    bool LoadPlaybackBuffer(const char* file);
    void StartPlayback();
    void PlaybackFrame();
    void StopPlayback();
    // Once per step: records or plays back one frame.
    void Update();
};
extern cInputSink* g_pInputSink;

// Raw frame dump of the tables, one frame per step, chosen by -record or
// -playback with g_pIO_RecordFileName (any path; playback wins).
constexpr int IO_RAW_FRAME_SIZE = 5138;
void IO_Record_Open();
void IO_Record_Close();
// Appends this step's tables to the dump file.
void IO_Record();
// Reads the next frame over the tables; false when no frame was read.
bool IO_Playback_Update();
// The step's playback: the next frame, and under -headless the end of the
// game once the dump has no frame left (a window plays on with live input).
void IO_Playback_Step();
