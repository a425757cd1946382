#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "Files/Code/Code_String.h"
#include "Files/Runner/Runner_Main.h"
#include "Platform/Console.h"
#include "Platform/Platform_Paths.h"

namespace {

// ---- folders ---------------------------------------------------------------------

// The game file named by g_pGameName, with no working folder or bundle
// prefix set, for one test.
class GameFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedGame = g_pGameName;
        m_savedWorking = g_pWorkingDirectory;
        g_pGameName = nullptr;
        g_pWorkingDirectory = nullptr;
        SetFilePrePend(nullptr);
    }
    void TearDown() override {
        ZubFree(g_pGameName);
        g_pGameName = m_savedGame;
        g_pWorkingDirectory = m_savedWorking;
        ClearFilePrePend();
    }
    static void UseGame(const char* name) {
        ZubFree(g_pGameName);
        g_pGameName = name != nullptr ? ZubStrDup(name) : nullptr;
        ClearFilePrePend();
    }

private:
    char* m_savedGame = nullptr;
    char* m_savedWorking = nullptr;
};

TEST_F(GameFolderTest, PrefixIsTheGameFilesFolder) {
    struct Case {
        const char* game;
        const char* prefix;
    };
    const Case cases[] = {
        {"/Games/Demo/game.ios", "/Games/Demo/"},
        {"game.ios", "/"},
        {"C:\\Games\\game.ios", "C:\\Games\\"},
        {nullptr, "/"},
    };
    for (const Case& c : cases) {
        UseGame(c.game);
        EXPECT_STREQ(sysGetFilePrePend(), c.prefix) << (c.game != nullptr ? c.game : "(none)");
    }
    UseGame("/Games/Demo/game.ios");
    EXPECT_STREQ(GetFilePrePend(), "/Games/Demo/");
}

TEST_F(GameFolderTest, PrefixIsKeptUntilCleared) {
    UseGame("/first/game.ios");
    EXPECT_STREQ(sysGetFilePrePend(), "/first/");
    ZubFree(g_pGameName);
    g_pGameName = ZubStrDup("/second/game.ios");
    EXPECT_STREQ(sysGetFilePrePend(), "/first/");
    ClearFilePrePend();
    EXPECT_STREQ(sysGetFilePrePend(), "/second/");
}

TEST_F(GameFolderTest, RelativeNamesResolveAgainstTheGameFolder) {
    UseGame("/A/B/game.ios");
    char out[256];
    ASSERT_TRUE(GetFullPathName("../x", out, sizeof out));
    EXPECT_STREQ(out, "/A/x");
    ASSERT_TRUE(GetFullPathName("./c//d", out, sizeof out));
    EXPECT_STREQ(out, "/A/B/c/d");
}

// ---- console output ----------------------------------------------------------------

std::string FileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Output files in the test's temporary folder, removed afterwards.
class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_ConsoleOutput = g_DebugConsoleOutput = true;
        g_ConsoleOutputFileName = ZubStrDup(m_output.c_str());
        g_DebugConsoleOutputFileName = ZubStrDup(m_debugOutput.c_str());
    }
    void TearDown() override {
        g_ConsoleOutput = g_DebugConsoleOutput = false;
        ZubFree(g_ConsoleOutputFileName);
        ZubFree(g_DebugConsoleOutputFileName);
        g_ConsoleOutputFileName = g_DebugConsoleOutputFileName = nullptr;
        g_fInhibitDefaultOutput = false;
        g_pOutputFunc = nullptr;
        remove(m_output.c_str());
        remove(m_debugOutput.c_str());
    }

    const std::string m_output = testing::TempDir() + "shell_output.txt";
    const std::string m_debugOutput = testing::TempDir() + "shell_debug_output.txt";
};

std::string s_hooked;

TEST_F(ConsoleTest, LongLineReachesStdoutWholeButIsCutElsewhere) {
    const std::string line(5000, 'q');
    g_pOutputFunc = [](const char* text) { s_hooked = text; };
    testing::internal::CaptureStdout();
    rel_csol.Output("%s", line.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), line);
    EXPECT_EQ(FileText(m_output), line.substr(0, CONSOLE_LINE_SIZE));
    EXPECT_EQ(s_hooked, line.substr(0, CONSOLE_LINE_SIZE));
    EXPECT_EQ(FileText(m_debugOutput), "");
}

TEST_F(ConsoleTest, EachConsoleAppendsToItsOwnFile) {
    testing::internal::CaptureStdout();
    rel_csol.Output("one %d\n", 1);
    dbg_csol.Output("two\n");
    rel_csol.Output("three\n");
    g_fInhibitDefaultOutput = true;
    rel_csol.Output("quiet\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "one 1\ntwo\nthree\n");
    EXPECT_EQ(FileText(m_output), "one 1\nthree\nquiet\n");
    EXPECT_EQ(FileText(m_debugOutput), "two\n");
}

TEST_F(ConsoleTest, WithoutVerboseTheDebugConsoleKeepsOffStdoutButReachesItsFile) {
    g_pOutputFunc = [](const char* text) { s_hooked = text; };
    g_fVerboseOutput = false;
    testing::internal::CaptureStdout();
    dbg_csol.Output("detail\n");
    rel_csol.Output("for the user\n");
    const std::string shown = testing::internal::GetCapturedStdout();
    g_fVerboseOutput = true;
    EXPECT_EQ(shown, "for the user\n");
    EXPECT_EQ(FileText(m_debugOutput), "detail\n");
    EXPECT_EQ(s_hooked, "for the user\n");
}

}  // namespace
