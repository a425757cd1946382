// Input recordings: a recording file loaded for playback and played to its
// end. FUZZ_WRITE_SEED=<file> writes a two-frame recording as a seed instead.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Files/Code/Code_String.h"
#include "Files/IO/IO_Input.h"
#include "Files/IO/IO_Record.h"
#include "Files/Runner/Runner_Main.h"
#include "Platform/Platform_Paths.h"
#include "../FuzzTarget.h"

namespace {

std::string s_folder;

void RemoveFolder() { std::filesystem::remove_all(s_folder); }

// A private game folder: recordings are read from the game's folder.
void OpenGameFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-recording.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) abort();
    s_folder = pattern + "/";
    setenv("XDG_DATA_HOME", (s_folder + "data").c_str(), 1);
    SetGameIdentifier("molvane");
    g_pWorkingDirectory = ZubStrDup(s_folder.c_str());
    SetFilePrePend(s_folder.c_str());
    atexit(RemoveFolder);
}

void WriteSeed(const char* path) {
    cInputSink sink;
    sink.StartRecording(INPUT_RECORD_MOUSE | INPUT_RECORD_KEYBOARD);
    sink.RecordFrame();
    IO_KeyPressed[65] = 1;
    sink.RecordFrame();
    sink.SaveRecording("seed.rec");
    std::filesystem::copy_file(std::string(GetSavePrePend()) + "seed.rec", path,
                               std::filesystem::copy_options::overwrite_existing);
}

void Play(const uint8_t* data, size_t size) {
    std::ofstream(s_folder + "input.rec", std::ios::binary).write(reinterpret_cast<const char*>(data), long(size));
    cInputSink sink;
    if (!sink.LoadPlaybackBuffer("input.rec")) return;
    sink.StartPlayback();
    for (int frame = 0; frame < 256 && sink.playing; ++frame) sink.PlaybackFrame();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_fVerboseOutput = false;
    OpenGameFolder();
    if (const char* seed = getenv("FUZZ_WRITE_SEED")) {
        WriteSeed(seed);
        exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RunReportingErrors(Play, data, size);
    return 0;
}
