#include <filesystem>
#include <string>

#include "Files/Support/Support_Various.h"
#include "SandboxFixture.h"

namespace {

class GameChangeTest : public SandboxFixture {
protected:
    void SetUp() override {
        SandboxFixture::SetUp();
        WriteText(m_game + "sequel/game.ios", "FORM");
        WriteText(m_game + "Part_2.v1-b/game.ios", "FORM");
        std::filesystem::create_directories(m_game + "empty");
        WriteText(m_save + "modded/game.ios", "FORM");
        WriteText(m_outside + "game.ios", "FORM");
        std::filesystem::create_directory_symlink(m_outside, m_game + "linked");
    }

    static std::string GamePath(const char* folder) {
        char out[2048] = "junk";
        return File_GameChangePath(folder, out, sizeof out) ? out : (out[0] == '\0' ? "" : "not cleared");
    }
};

TEST_F(GameChangeTest, AcceptsOneFolderNameInsideTheBundle) {
    EXPECT_EQ(GamePath("sequel"), m_game + "sequel/game.ios");
    EXPECT_EQ(GamePath("Part_2.v1-b"), m_game + "Part_2.v1-b/game.ios");
}

TEST_F(GameChangeTest, RefusesEverythingElse) {
    const std::string modded = m_save + "modded";
    for (const char* folder : {"../../tmp", "..", ".", "", "sequel/", "sequel/../sequel", "/tmp", "a b", "empty",
                               "missing", "linked", "~", modded.c_str()})
        EXPECT_EQ(GamePath(folder), "") << folder;
    EXPECT_EQ(GamePath(nullptr), "");
    char tiny[8];
    EXPECT_FALSE(File_GameChangePath("sequel", tiny, sizeof tiny));
}

TEST(LaunchParametersTest, KeepsOnlyGameArguments) {
    struct Case {
        const char* given;
        const char* kept;
    };
    for (const Case& c :
         {Case{"-bot=1 -mode=host", "-bot=1 -mode=host"},
          Case{"-game /etc/x -bot=1\t-output /home/u/.bashrc -mode=host -exit y -headless", "-bot=1 -mode=host"},
          Case{"-debugoutput log -record r -playback p -profiledump d 5 -minidumpdir m -dir d -zubdebugpath z", ""},
          Case{"-game=/etc/x -relay=host:1234", "-game=/etc/x -relay=host:1234"},
          Case{"-a=\" -game /etc/x\" --x=1 -=v -k.y=1 bot=1", ""},
          Case{"-a=1\x01-game\x01/etc/x -b=2\xA0-exit\xA0y", "-a=1 -b=2"}, Case{"", ""}}) {
        EXPECT_EQ(File_FilterLaunchParameters(c.given), c.kept) << c.given;
    }
    EXPECT_EQ(File_FilterLaunchParameters(nullptr), "");
}

}  // namespace
