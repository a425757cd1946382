// The harness plays the fixture game: it boots the data file to its room,
// steps frames on the stepped clock, feeds input through the engine's input
// tables and reads globals, instances and the application surface.
#include <gtest/gtest.h>

#include <png.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "Files/IO/IO_Gamepad.h"
#include "Files/IO/IO_GamepadSource.h"
#include "Files/IO/IO_Input.h"
#include "Files/IO/IO_Record.h"
#include "Files/Run/Run_Main.h"
#include "GameHarness.h"
#include "Platform/Timing.h"

namespace {

constexpr int kKeyA = 65;

harness::Game* BootFixture(uint32_t seed = 7) {
    harness::BootOptions options;
    options.game = FIXTURE_IOS;
    options.seed = seed;
    return harness::Game::Boot(options);
}

double Number(const kez::Value& value) { return value.kind == VALUE_UNDEFINED ? -1.0 : value.val; }

TEST(Harness, BootsToTheFirstRoomAndStepsItsInstances) {
    harness::Game* game = BootFixture();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->RoomName(), "rm_fixture");
    EXPECT_EQ(Number(game->Global("fixture_ready")), 1.0);
    EXPECT_EQ(game->Global("no_such_global").kind, VALUE_UNDEFINED);

    const auto fixtures = game->Instances("obj_fixture");
    ASSERT_EQ(fixtures.size(), 1u);
    EXPECT_TRUE(game->Instances("obj_missing").empty());
    const double before = Number(game->Var(fixtures[0], "steps"));
    ASSERT_TRUE(game->Frames(10));
    EXPECT_EQ(Number(game->Var(fixtures[0], "steps")), before + 10);
    EXPECT_EQ(game->Var(fixtures[0], "no_such_member").kind, VALUE_UNDEFINED);
    EXPECT_EQ(game->TakeConsole().find("ERROR"), std::string::npos);
}

TEST(Harness, FramesRunOnTheSteppedClockAtTheRoomSpeed) {
    harness::Game* game = BootFixture();
    ASSERT_NE(game, nullptr);
    const int64_t start = Timing_Time();
    ASSERT_TRUE(game->Frames(30));
    // The fixture room runs at 30 frames a second.
    EXPECT_EQ(Timing_Time() - start, 30 * (1000000 / 30));
    EXPECT_EQ(g_Kez_DeltaTime, 1000000 / 30);
}

TEST(Harness, UntilStopsWhenThePredicateHoldsOrTheBudgetRunsOut) {
    harness::Game* game = BootFixture();
    ASSERT_NE(game, nullptr);
    CInstance* fixture = game->Instances("obj_fixture").at(0);
    const double start = Number(game->Var(fixture, "steps"));
    EXPECT_TRUE(game->Until([&] { return Number(game->Var(fixture, "steps")) >= start + 5; }, 100));
    EXPECT_EQ(Number(game->Var(fixture, "steps")), start + 5);
    EXPECT_FALSE(game->Until([] { return false; }, 3));
    EXPECT_EQ(Number(game->Var(fixture, "steps")), start + 8);
}

TEST(Harness, KeysReachTheEngineInputTablesOneFrameLater) {
    harness::Game* game = BootFixture();
    ASSERT_NE(game, nullptr);
    game->KeyDown(kKeyA);
    EXPECT_FALSE(IO_Key_Down(kKeyA)) << "input arrives at the next step";
    game->Frames(1);
    EXPECT_TRUE(IO_Key_Down(kKeyA));
    EXPECT_TRUE(IO_Key_Pressed(kKeyA));
    game->Frames(1);
    EXPECT_TRUE(IO_Key_Down(kKeyA));
    EXPECT_FALSE(IO_Key_Pressed(kKeyA));
    game->KeyUp(kKeyA);
    game->Frames(1);
    EXPECT_FALSE(IO_Key_Down(kKeyA));
    EXPECT_TRUE(IO_Key_Released(kKeyA));
}

TEST(Harness, ClicksPressAndReleaseTheMouseButton) {
    harness::Game* game = BootFixture();
    ASSERT_NE(game, nullptr);
    game->Click(40, 30, 1);
    EXPECT_FALSE(IO_Button_Down(1, 0));
    EXPECT_TRUE(IO_Button_Released(1, 0));
    EXPECT_EQ(g_MouseX, 40);
    EXPECT_EQ(g_MouseY, 30);
}

TEST(Harness, GamepadButtonsAndAxesReachPadZero) {
    harness::Game* game = BootFixture();
    ASSERT_NE(game, nullptr);
    game->PadDown(gp_face1);
    game->PadAxis(gp_axislh, 0.5f);
    game->Frames(2);
    ASSERT_GE(HoxGamePad::msGamePadCount, 1);
    const HoxGamePad* pad = HoxGamePad::ms_ppGamePads[0];
    ASSERT_NE(pad, nullptr);
    EXPECT_TRUE(pad->connected);
    EXPECT_TRUE(pad->ButtonDown(TranslateGamepadButtonM(0, gp_face1)));
    EXPECT_FALSE(pad->ButtonDown(TranslateGamepadButtonM(0, gp_face2)));
    EXPECT_NEAR(pad->AxisValue(TranslateGamepadAxisM(0, gp_axislh)), 0.5f, 0.001f);
    game->PadUp(gp_face1);
    game->Frames(1);
    EXPECT_FALSE(pad->ButtonDown(TranslateGamepadButtonM(0, gp_face1)));
    EXPECT_TRUE(pad->ButtonReleased(TranslateGamepadButtonM(0, gp_face1)));
}

TEST(Harness, ScreenshotWritesTheApplicationSurfaceAsPng) {
    harness::Game* game = BootFixture();
    ASSERT_NE(game, nullptr);
    game->Frames(2);
    const std::string path = (std::filesystem::temp_directory_path() / "harness_shot.png").string();
    std::filesystem::remove(path);
    ASSERT_TRUE(game->Screenshot(path));
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << image.message;
    EXPECT_EQ(image.width, 320u);
    EXPECT_EQ(image.height, 240u);
    png_image_free(&image);
    std::filesystem::remove(path);
}

}  // namespace

namespace {

// Runs the runner and answers its exit status; its output lands in output.
int RunRunner(const std::string& arguments, std::string& output) {
    const std::string command = std::string(RUNNER_EXE) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return -1;
    char buffer[4096];
    for (size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, got);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(HeadlessPlayback, PlaysTheRecordingThenEndsTheGameWithItsReturnCode) {
    constexpr int kFrames = 12;
    const std::filesystem::path recording = std::filesystem::temp_directory_path() / "harness_playback.rec";
    {
        std::ofstream out(recording, std::ios::binary);
        const std::string frame(IO_RAW_FRAME_SIZE, '\0');
        for (int i = 0; i < kFrames; ++i) out << frame;
    }
    std::string output;
    EXPECT_EQ(RunRunner("-headless -playback " + recording.string(), output), 0) << output;
    EXPECT_NE(output.find("Playback ended after " + std::to_string(kFrames) + " frames\n"), std::string::npos)
        << output;
    std::filesystem::remove(recording);
}

}  // namespace
