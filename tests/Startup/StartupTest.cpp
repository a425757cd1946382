#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Files/Code/Code_Function.h"
#include "Files/Runner/Runner_Main.h"
#include "Files/Runner/Runner_Register.h"
#include "HeaderWriter.h"
#include "IosWriter.h"
#include "Platform/Platform_GL.h"
#include "Platform/Platform_Main.h"

namespace {

// Collects what the start-up console prints.
struct CaptureConsole : tagIConsole {
    std::string text;
    void OutputV(const char* fmt, va_list args) override {
        char line[256];
        vsnprintf(line, sizeof line, fmt, args);
        text += line;
    }
};

// True when every piece occurs in the text, in this order.
bool InOrder(const std::string& text, const std::vector<std::string>& pieces) {
    size_t at = 0;
    for (const std::string& piece : pieces) {
        at = text.find(piece, at);
        if (at == std::string::npos) return false;
        at += piece.size();
    }
    return true;
}

TEST(RegistrationTest, AnnouncesEveryAreaInOrderThenFini) {
    CaptureConsole console;
    tagIConsole* previous = g_pInitConsole;
    g_pInitConsole = &console;
    InitKezFunctions();
    g_pInitConsole = previous;
    EXPECT_EQ(console.text,
              "Game..Math..Graphic..File..Resource..Interaction..3D..Particle..Misc..Time..DS..Sound..Physics.."
              "Gamepad..Buffers..Networking..Shaders..Zarn..Multiplayer..Fini\n");
    int first = -1;
    int last = -1;
    int timeSource = -1;
    ASSERT_TRUE(Code_Function_Find("ds_set_precision", &first));
    ASSERT_TRUE(Code_Function_Find("ds_map_read", &last));
    ASSERT_TRUE(Code_Function_Find("time_source_create", &timeSource));
    EXPECT_EQ(last - first, 75);
    EXPECT_LT(timeSource, first);
}

// Runs both start-up passes in a fresh process (registration happens once
// per process) and exits 0 when the start-up console lines came in order.
// With no GL context the graphics device cannot start and the second pass
// ends after "Init Graphics".
void RunBothPasses(bool withContext) {
    EGLPbufferContext context;
    if (withContext && !context.Create(64, 64)) exit(2);
    const std::string game = testing::TempDir() + "startup.ios";
    iosbuild::IosWriter writer;
    iosbuild::WriteHeader(writer, {});
    const std::vector<uint8_t> bytes = writer.Finish();
    FILE* file = fopen(game.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
    testing::internal::CaptureStdout();
    const std::string debugFile = testing::TempDir() + "startup_debug.txt";
    ProcessCommandLine(("-headless -debugoutput \"" + debugFile + "\" -game \"" + game + "\"").c_str());
    Init();
    BeginToEnd();
    BeginToEnd();
    remove(game.c_str());
    remove(debugFile.c_str());
    fflush(stdout);
    const std::string text = testing::internal::GetCapturedStdout();
    const bool ordered =
        withContext
            ? InOrder(text, {"Create Error Form\n", "Get Resolution\n", "Create Window\n", "Init Graphics\n",
                             "IO Init\n", "Process Messages\n", "Splash!\n", "Start Frame\n", "Part Create Textures\n",
                             "Debug Init Remote Interface\n", "VM Init\n", "Create Load Form\n", "Do The Work\n"})
            : InOrder(text, {"Create Window\n", "Init Graphics\n"}) && text.find("IO Init\n") == std::string::npos;
    fprintf(stderr, "%s", text.c_str());
    exit(ordered && !g_bGetResolution ? 0 : 1);
}

TEST(StartupDeathTest, PassesAnnounceTheirStepsInOrder) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunBothPasses(true), testing::ExitedWithCode(0), "");
}

TEST(StartupDeathTest, WithoutAGraphicsDeviceTheSecondPassStops) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunBothPasses(false), testing::ExitedWithCode(0), "");
}

// The whole runner, headless, on a file whose header reads but whose second
// pass refuses it: the process exits with status 1, not 0.
void RunRefusedGame() {
    iosbuild::IosWriter writer;
    iosbuild::WriteHeader(writer, {});
    const uint32_t payload = writer.BeginChunk("GLOB");
    writer.U32(0);
    writer.EndChunk();
    std::vector<uint8_t> bytes = writer.Finish();
    iosbuild::PokeU32(bytes, payload - 8, 0x4B4E5558);  // "XUNK"
    const std::string game = testing::TempDir() + "refused.ios";
    FILE* file = fopen(game.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
    std::string words[] = {"runner", "-headless", "-game", game};
    char* argv[] = {words[0].data(), words[1].data(), words[2].data(), words[3].data(), nullptr};
    const int status = RunnerMain(4, argv);
    remove(game.c_str());
    exit(status);
}

TEST(StartupDeathTest, RefusedGameEndsTheProcessWithAFailure) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunRefusedGame(), testing::ExitedWithCode(1), "Failed to load the game");
}

}  // namespace
