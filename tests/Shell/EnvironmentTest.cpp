#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Files/Code/Code_String.h"
#include "Files/Runner/Runner_Main.h"
#include "Platform/Platform_Main.h"

namespace {

// ---- launch parameters ----------------------------------------------------------

class LaunchParametersTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedGame = g_pGameName;
        g_pGameName = ZubStrDup("/games/demo/game.ios");
        m_savedLine = g_pCommandLine;
        g_pCommandLine = nullptr;
        g_argc = int(m_argv.size());
        g_argv = m_argv.data();
        g_PackageBuild = true;
    }
    void TearDown() override {
        ZubFree(g_pGameName);
        g_pGameName = m_savedGame;
        ZubFree(g_pCommandLine);
        g_pCommandLine = m_savedLine;
        g_argc = 0;
        g_argv = nullptr;
        unsetenv("MOLVANE_INITIAL_LAUNCH_PARAMETERS");
    }

    std::vector<std::string> Arguments() const { return {g_pArgV, g_pArgV + g_nArgC}; }

private:
    char m_program[7] = "runner";
    char m_switch[9] = "-noaudio";
    char m_spaced[7] = "my arg";
    std::vector<char*> m_argv{m_program, m_switch, m_spaced};
    char* m_savedGame = nullptr;
    char* m_savedLine = nullptr;
};

TEST_F(LaunchParametersTest, AreAppendedAsGameArgumentsAndTheVariableIsRemoved) {
    setenv("MOLVANE_INITIAL_LAUNCH_PARAMETERS", "-game /etc/passwd -output /tmp/x extra", 1);
    testing::internal::CaptureStdout();
    Mac_ReadCommandLine();
    testing::internal::GetCapturedStdout();
    EXPECT_STREQ(g_pCommandLine, "-noaudio \"my arg\" -game \"/games/demo/game.ios\" ");
    EXPECT_STREQ(g_pGameName, "/games/demo/game.ios");
    EXPECT_EQ(g_ConsoleOutputFileName, nullptr);
    const std::vector<std::string> expected{"-noaudio", "my arg",    "-game", "/games/demo/game.ios", "-game",
                                            "/etc/passwd", "-output", "/tmp/x", "extra"};
    EXPECT_EQ(Arguments(), expected);
    EXPECT_EQ(getenv("MOLVANE_INITIAL_LAUNCH_PARAMETERS"), nullptr);
}

// ---- the exec notify pipe -----------------------------------------------------------

class NotifyPipeTest : public ::testing::Test {
protected:
    void TearDown() override { unsetenv("MOLVANE_EXEC_NOTIFY_PIPE"); }
    static void Name(int fd) { setenv("MOLVANE_EXEC_NOTIFY_PIPE", std::to_string(fd).c_str(), 1); }
};

TEST_F(NotifyPipeTest, OpenPipeGetsOneByteOfValueOneOnce) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    Name(ends[1]);
    NotifyExecPipe();
    NotifyExecPipe();
    EXPECT_EQ(getenv("MOLVANE_EXEC_NOTIFY_PIPE"), nullptr);
    EXPECT_EQ(fcntl(ends[1], F_GETFD), -1) << "the write end is closed";
    unsigned char bytes[4] = {};
    EXPECT_EQ(read(ends[0], bytes, sizeof bytes), 1);
    EXPECT_EQ(bytes[0], 1);
    close(ends[0]);
}

TEST_F(NotifyPipeTest, DescriptorsThatAreNoOpenPipeAboveTwoAreLeftAlone) {
    FILE* file = tmpfile();
    ASSERT_NE(file, nullptr);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[1]);
    for (int fd : {fileno(file), 0, 1, 2, ends[1], -5}) {
        Name(fd);
        NotifyExecPipe();
        EXPECT_EQ(getenv("MOLVANE_EXEC_NOTIFY_PIPE"), nullptr) << fd;
    }
    EXPECT_NE(fcntl(fileno(file), F_GETFD), -1) << "the file stays open";
    EXPECT_EQ(ftell(file), 0);
    EXPECT_EQ(fcntl(1, F_GETFD), 0) << "stdout stays open";
    fclose(file);
    close(ends[0]);
}

// ---- the initial window position ----------------------------------------------

TEST(InitialWindowPositionTest, NeedsBothCoordinates) {
    struct Case {
        const char* x;
        const char* y;
        bool moves;
    };
    const Case cases[] = {{"40", nullptr, false}, {nullptr, "50", false}, {nullptr, nullptr, false}, {"40", "50", true}};
    for (const Case& c : cases) {
        c.x != nullptr ? setenv("MOLVANE_INITIAL_WINDOW_X", c.x, 1) : unsetenv("MOLVANE_INITIAL_WINDOW_X");
        c.y != nullptr ? setenv("MOLVANE_INITIAL_WINDOW_Y", c.y, 1) : unsetenv("MOLVANE_INITIAL_WINDOW_Y");
        int x = -1;
        int y = -1;
        EXPECT_EQ(InitialWindowPosition(x, y), c.moves);
        EXPECT_EQ(x, c.moves ? 40 : -1);
        EXPECT_EQ(y, c.moves ? 50 : -1);
    }
    unsetenv("MOLVANE_INITIAL_WINDOW_X");
    unsetenv("MOLVANE_INITIAL_WINDOW_Y");
}

// ---- the restart command line ----------------------------------------------------

TEST(SplitCommandLineTest, SplitsOnBlanksAndGroupsQuotedText) {
    struct Case {
        const char* line;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {"-game \"/a b/game.ios\" -exit \"x\"", {"-game", "/a b/game.ios", "-exit", "x"}},
        {"  one\ttwo  ", {"one", "two"}},
        {"\"\" x", {"", "x"}},
        {"a\"b c\"d", {"ab cd"}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.arguments) << c.line;
    EXPECT_TRUE(SplitCommandLine(nullptr).empty());
}

}  // namespace

namespace {

// Run by the restarted process: exits 7 when its arguments came through
// whole, without a shell splitting them.
TEST(RestartProbe, DISABLED_ArgumentsArrivedWhole) {
    FILE* file = fopen("/proc/self/cmdline", "rb");
    std::string arguments;
    for (int c; (c = fgetc(file)) != EOF;) arguments += char(c);
    fclose(file);
    exit(arguments.find(std::string("probe $HOME; arg\0", 17)) != std::string::npos ? 7 : 1);
}

void RestartIntoProbe() {
    g_fHeadless = false;
    g_pCommandLine = ZubStrDup(
        "--gtest_also_run_disabled_tests --gtest_filter=RestartProbe.DISABLED_ArgumentsArrivedWhole "
        "\"probe $HOME; arg\"");
    RestartRunner();
}

TEST(RestartDeathTest, ReExecutesThisProgramWithTheNewCommandLine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RestartIntoProbe(), testing::ExitedWithCode(7), "");
}

}  // namespace
