#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Files/Code/Code_String.h"
#include "Files/Option/Option_Main.h"
#include "Files/Run/Run_Standins.h"
#include "Files/Runner/Runner_Main.h"
#include "Platform/Timing.h"

namespace {

class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (char** value : {&g_pGameName, &g_ProfileDumpFileName, &g_pExitGame_CMD}) {
            ZubFree(*value);
            *value = nullptr;
        }
        DebugMode = false;
    }

    static std::vector<std::string> Arguments() { return {g_pArgV, g_pArgV + g_nArgC}; }
};

TEST_F(CommandLineTest, QuotedGameNameKeepsItsBlank) {
    ProcessCommandLine("-game \"a b.ios\" -noaudio");
    EXPECT_STREQ(g_pGameName, "a b.ios");
    EXPECT_TRUE(g_fNoAudio);
    EXPECT_EQ(Arguments(), (std::vector<std::string>{"-game", "a b.ios", "-noaudio"}));
}

TEST_F(CommandLineTest, DebugOnlyBeforeAGameName) {
    ProcessCommandLine("-game g.ios -debug");
    EXPECT_FALSE(DebugMode);
    SetUp();
    ProcessCommandLine("-debug -game g.ios");
    EXPECT_TRUE(DebugMode);
}

TEST_F(CommandLineTest, MonitorModes) {
    struct Case {
        const char* line;
        int mode;
        int monitor;
    };
    g_Monitor = -1;
    for (const Case& c : {Case{"-monitor span", 2, -1}, Case{"-monitor main", 0, -1}, Case{"-monitor 2", 1, 2}}) {
        ProcessCommandLine(c.line);
        EXPECT_EQ(g_WallpaperDisplayMode, c.mode) << c.line;
        EXPECT_EQ(g_Monitor, c.monitor) << c.line;
    }
}

TEST_F(CommandLineTest, ValuesAreConsumedAndNeverTakenAsSwitches) {
    ProcessCommandLine("-profiledump -noaudio 60 -inawindow");
    EXPECT_STREQ(g_ProfileDumpFileName, "-noaudio");
    EXPECT_EQ(g_ProfileDumpInterval, 60);
    EXPECT_FALSE(g_fNoAudio);
    EXPECT_TRUE(g_fInAWindow);
    EXPECT_EQ(g_nArgC, 4);
}

TEST_F(CommandLineTest, ValueSwitchStandingLastTakesTheEmptyString) {
    ProcessCommandLine("-noaudio -game");
    EXPECT_STREQ(g_pGameName, "");
    ProcessCommandLine("-sleepmargin abc");
    EXPECT_EQ(g_SleepMargin, 0);
    EXPECT_TRUE(g_OverrideSleepMargin);
}

TEST_F(CommandLineTest, NullLineResetsSettingsAndKeepsArguments) {
    ProcessCommandLine("-noaudio x");
    ProcessCommandLine(nullptr);
    EXPECT_FALSE(g_fNoAudio);
    EXPECT_EQ(Arguments(), (std::vector<std::string>{"-noaudio", "x"}));
}

TEST_F(CommandLineTest, OversizedInputIsCutNotOverrun) {
    std::string line;
    for (int i = 0; i < 101; ++i) line += "t" + std::to_string(i) + " ";
    ProcessCommandLine(line.c_str());
    EXPECT_EQ(g_nArgC, MAX_COMMAND_ARGS);
    EXPECT_STREQ(g_pArgV[MAX_COMMAND_ARGS - 1], "t99");

    ProcessCommandLine(("-game " + std::string(3000, 'x') + " -noaudio").c_str());
    EXPECT_EQ(std::string(g_pGameName), std::string(MAX_COMMAND_TOKEN, 'x'));
    EXPECT_TRUE(g_fNoAudio);
}

TEST_F(CommandLineTest, HeadlessKeepsTheCollectorAndSilencesAudio) {
    ProcessCommandLine("-headless");
    EXPECT_TRUE(g_fHeadless);
    EXPECT_TRUE(g_fDisableWindow);
    EXPECT_TRUE(g_fNoAudio);
}

TEST_F(CommandLineTest, LaunchParametersAreOnlyGameArguments) {
    ProcessCommandLine("-game mine.ios");
    setenv("MOLVANE_INITIAL_LAUNCH_PARAMETERS", "-game other.ios -output \"/tmp/x y\" -noaudio", 1);
    AddLaunchParameters();
    EXPECT_STREQ(g_pGameName, "mine.ios");
    EXPECT_FALSE(g_ConsoleOutput);
    EXPECT_FALSE(g_fNoAudio);
    EXPECT_EQ(Arguments(),
              (std::vector<std::string>{"-game", "mine.ios", "-game", "other.ios", "-output", "/tmp/x y", "-noaudio"}));
    EXPECT_EQ(getenv("MOLVANE_INITIAL_LAUNCH_PARAMETERS"), nullptr);
}

TEST_F(CommandLineTest, BannerFramesTheVersion) {
    const std::string row(39, '*');
    testing::internal::CaptureStdout();
    ProcessCommandLine(nullptr);
    fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\n" + row + "\n *     Molvane v2026.0.0.32908    *\n" + row + "\n");
}

TEST_F(CommandLineTest, UsageListsEverySwitchOneALine) {
    FILE* out = tmpfile();
    ASSERT_NE(out, nullptr);
    PrintUsage(out, "runner");
    rewind(out);
    std::vector<std::string> lines;
    char line[512];
    while (fgets(line, sizeof line, out) != nullptr) lines.emplace_back(line);
    fclose(out);
    ASSERT_GT(lines.size(), 40u);
    EXPECT_EQ(lines[0], "Usage: runner [switches] [game arguments]\n");
    std::string switches;
    for (size_t i = 2; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].rfind("  -", 0), 0u) << lines[i];
        EXPECT_LT(lines[i].size(), 100u) << lines[i];
        switches += lines[i].substr(2, lines[i].find(' ', 3) - 2) + ' ';
    }
    // Every listed switch is one the parser takes: none is named unknown.
    std::vector<std::string> words = {"runner"};
    for (size_t at = 0, end; (end = switches.find(' ', at)) != std::string::npos; at = end + 1)
        if (switches.compare(at, end - at, "-h,") != 0) words.push_back(switches.substr(at, end - at));
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    EXPECT_EQ(UnknownSwitches(int(argv.size()), argv.data()), std::vector<std::string>{});
    for (const char* name : {"-game", "-headless", "-debugoutput", "-verbose", "-noaudio", "-output"})
        EXPECT_NE(switches.find(std::string(name) + ' '), std::string::npos) << name;
}

TEST_F(CommandLineTest, UnknownSwitchesAreNamedAndValuesAreNot) {
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> unknown;
    };
    const Case cases[] = {
        {{"-game", "-odd.ios", "-headless"}, {}},
        {{"--hlep", "-game", "g.ios", "-nosuch"}, {"--hlep", "-nosuch"}},
        {{"-profiledump", "-x", "60", "-y"}, {"-y"}},
        {{"level3", "-5", "-"}, {}},
        {{"-Game"}, {"-Game"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words = {"runner"};
        words.insert(words.end(), c.arguments.begin(), c.arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        EXPECT_EQ(UnknownSwitches(int(argv.size()), argv.data()), c.unknown) << c.arguments[0];
    }
}

TEST_F(CommandLineTest, UsageIsAskedForByEitherSpelling) {
    for (const char* word : {"-h", "--help", "-help"}) {
        char runner[] = "runner";
        char game[] = "-game";
        std::string asked = word;
        char* argv[] = {runner, game, asked.data()};
        EXPECT_TRUE(UsageRequested(3, argv)) << word;
        EXPECT_FALSE(UsageRequested(2, argv)) << word;
    }
}

class RunGameTest : public CommandLineTest {
protected:
    void SetUp() override {
        CommandLineTest::SetUp();
        ZubFree(g_pCommandLine);
        g_pCommandLine = ZubStrDup("-game first.ios");
        g_ReStart = false;
    }
};

TEST_F(RunGameTest, GameChangeBuildsGameAndExitSwitches) {
    g_pExecuteGame = ZubStrDup("next game.ios");
    g_pExitGame = ZubStrDup("back.ios");
    RunGame();
    EXPECT_STREQ(g_pCommandLine, "-game \"next game.ios\" -exit \"back.ios\"");
    EXPECT_TRUE(g_ReStart);
    EXPECT_EQ(g_pExecuteGame, nullptr);
    EXPECT_EQ(g_pExitGame, nullptr);
}

TEST_F(RunGameTest, ExitSwitchNamesTheNextGame) {
    ProcessCommandLine("-exit menu.ios");
    RunGame();
    EXPECT_STREQ(g_pCommandLine, "-game \"menu.ios\"");
    EXPECT_TRUE(g_ReStart);
    EXPECT_EQ(g_pExitGame_CMD, nullptr);
}

TEST_F(RunGameTest, NothingRequestedLeavesTheLine) {
    RunGame();
    EXPECT_STREQ(g_pCommandLine, "-game first.ios");
    EXPECT_FALSE(g_ReStart);
}

}  // namespace
