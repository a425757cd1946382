#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "Files/Support/Support_Various.h"
#include "SandboxFixture.h"

namespace {

struct WhitelistCase {
    const char* entry;
    bool directory;
    const char* path;
    bool admitted;
};

class WhitelistTest : public SandboxFixture, public ::testing::WithParamInterface<WhitelistCase> {};

TEST_P(WhitelistTest, MatchesWithBoundaryAndCase) {
    const WhitelistCase& c = GetParam();
    ZubWhitelistFilename* list = nullptr;
    AddToWhiteList(&list, c.entry, c.directory);
    EXPECT_EQ(IsFilenameInWhiteList(list, c.path), c.admitted);
    EXPECT_EQ(IsDirectoryInWhitelist(list, c.path), c.admitted && c.directory);
    ForgetEntries(&list, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Entries, WhitelistTest,
                         ::testing::Values(WhitelistCase{"/tmp/x/", true, "/tmp/x/a/b", true},
                                           WhitelistCase{"/tmp/x/", true, "/TMP/x/a", false},
                                           WhitelistCase{"/tmp/x", true, "/tmp/x/a", true},
                                           WhitelistCase{"/tmp/x", true, "/tmp/xy", false},
                                           WhitelistCase{"/tmp/x/../y/", true, "/tmp/y/a", true},
                                           WhitelistCase{"/tmp/a/B.txt", false, "/tmp/a/B.txt", true},
                                           WhitelistCase{"/tmp/a/B.txt", false, "/tmp/a/b.TXT", false},
                                           WhitelistCase{"/tmp/a/B.txt", false, "/tmp/a/B.txt2", false}));

class SymlinkTest : public SandboxFixture {
protected:
    void SetUp() override {
        SandboxFixture::SetUp();
        WriteText(m_outside + "target.txt", "original");
        std::filesystem::create_directory_symlink(m_outside, m_save + "link");
        std::filesystem::create_symlink(m_outside + "target.txt", m_save + "file.txt");
    }
};

TEST_F(SymlinkTest, WritesNeverFollowALinkOutOfTheSaveArea) {
    EXPECT_FALSE(LoadSave::WriteFile("file.txt", "evil", 4));
    EXPECT_FALSE(LoadSave::WriteFile("link/target.txt", "evil", 4));
    EXPECT_FALSE(LoadSave::WriteFile("link/new/dir/f.txt", "evil", 4));
    _ZubFILE* file = LoadSave::fopen("link/target.txt", "w");
    ASSERT_NE(file, nullptr);
    LoadSave::fputs(file, "evil");
    EXPECT_FALSE(LoadSave::fclose(file));

    EXPECT_EQ(ReadText(m_outside + "target.txt"), "original");
    EXPECT_FALSE(std::filesystem::exists(m_outside + "new"));
    EXPECT_TRUE(std::filesystem::is_symlink(m_save + "file.txt"));
}

TEST_F(SymlinkTest, ReadsDeletesAndSizesRefuseLinks) {
    int size = 0;
    EXPECT_EQ(LoadSave::ReadSaveFile("file.txt", &size), nullptr);
    EXPECT_EQ(LoadSave::ReadSaveFile("link/target.txt", &size), nullptr);
    EXPECT_FALSE(LoadSave::SaveFileExists("link/target.txt"));
    EXPECT_EQ(LoadSave::GetSaveFileSize("link/target.txt"), -1);
    EXPECT_FALSE(LoadSave::RemoveSaveFile("link/target.txt"));
    EXPECT_TRUE(std::filesystem::exists(m_outside + "target.txt"));
}

TEST_F(SymlinkTest, SafeSavePathChecksEveryFolder) {
    EXPECT_TRUE(LoadSave::IsSafeSavePath((m_save + "plain.txt").c_str()));
    EXPECT_TRUE(LoadSave::IsSafeSavePath((m_save + "not/yet/made.txt").c_str()));
    EXPECT_FALSE(LoadSave::IsSafeSavePath((m_save + "file.txt").c_str()));
    EXPECT_FALSE(LoadSave::IsSafeSavePath((m_save + "link/x").c_str()));
    EXPECT_FALSE(LoadSave::IsSafeSavePath((m_save + "link/deeper/x").c_str()));
    EXPECT_FALSE(LoadSave::IsSafeSavePath((m_save + "../outside/x").c_str()));
    EXPECT_FALSE(LoadSave::IsSafeSavePath(""));
    EXPECT_FALSE(LoadSave::IsSafeSavePath((m_outside + "x").c_str()));
}

TEST_F(SymlinkTest, DeleteDoesNotFollowLinks) {
    WriteText(m_save + "folder/own.txt", "mine");
    std::filesystem::create_directory_symlink(m_outside, m_save + "folder/link");
    iDeleteDirectory((m_save + "folder").c_str());
    EXPECT_FALSE(std::filesystem::exists(m_save + "folder"));
    EXPECT_EQ(ReadText(m_outside + "target.txt"), "original");
}

TEST_F(SandboxFixture, SandboxRootsAreRecognised) {
    MakeTempDir();
    ASSERT_NE(File_TempDir(), nullptr);
    AddToWhiteList(&g_pSaveWhitelist, m_outside.c_str(), true);
    const std::string temp = File_TempDir();
    for (const std::string& root : {m_save, m_save.substr(0, m_save.size() - 1), temp, m_outside})
        EXPECT_TRUE(LoadSave::IsSandboxRoot(root.c_str())) << root;
    EXPECT_FALSE(LoadSave::IsSandboxRoot((m_save + "sub").c_str()));
    EXPECT_FALSE(LoadSave::IsSandboxRoot((temp + "sub/").c_str()));
    EXPECT_FALSE(LoadSave::IsSandboxRoot(""));
    DestroyTempDir();
}

TEST_F(SandboxFixture, TemporaryLocationMustStayInsideSaveOrTemp) {
    MakeTempDir();
    ASSERT_NE(File_TempDir(), nullptr);
    std::filesystem::create_directory_symlink(m_outside, m_save + "escape");
    EXPECT_TRUE(LoadSave::IsInsideSaveOrTempFolder((m_save + "group").c_str()));
    EXPECT_TRUE(LoadSave::IsInsideSaveOrTempFolder(m_save.c_str()));
    EXPECT_TRUE(LoadSave::IsInsideSaveOrTempFolder((std::string(File_TempDir()) + "a/b").c_str()));
    EXPECT_FALSE(LoadSave::IsInsideSaveOrTempFolder("/"));
    EXPECT_FALSE(LoadSave::IsInsideSaveOrTempFolder("/tmp"));
    EXPECT_FALSE(LoadSave::IsInsideSaveOrTempFolder(m_outside.c_str()));
    EXPECT_FALSE(LoadSave::IsInsideSaveOrTempFolder((m_save + "escape/sub").c_str()));
    EXPECT_FALSE(LoadSave::IsInsideSaveOrTempFolder(""));
    DestroyTempDir();
}

// A process id that has ended: a child that exited and was reaped.
pid_t EndedProcess() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

TEST(TempFolderTest, FollowsTmpdirAndRemovesOnlyFoldersOfEndedRuns) {
    const std::filesystem::path base =
        std::filesystem::temp_directory_path() / ("tmpdir_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(base);
    const std::string ended = std::to_string(EndedProcess());
    const std::string running = std::to_string(getpid());
    for (const std::string& name : {"Game." + ended + ".abcdef", "Game." + running + ".ghijkl",
                                    "Other." + ended + ".abcdef", std::string("Game.notapid.abcdef"), "Game." + ended})
        std::filesystem::create_directories(base / name / "inside");
    const char* previous = getenv("TMPDIR");
    const std::string saved = previous != nullptr ? previous : "";
    setenv("TMPDIR", base.c_str(), 1);
    g_pGameProjectName = "Game";
    MakeTempDir();
    const std::string made = File_TempDir() != nullptr ? File_TempDir() : "";
    DestroyTempDir();
    g_pGameProjectName = nullptr;
    if (previous != nullptr) setenv("TMPDIR", saved.c_str(), 1);
    else unsetenv("TMPDIR");

    EXPECT_EQ(made.rfind(base.string() + "/Game." + running + ".", 0), 0u) << made;
    EXPECT_FALSE(std::filesystem::exists(base / ("Game." + ended + ".abcdef")));
    for (const std::string& kept : {"Game." + running + ".ghijkl", "Other." + ended + ".abcdef",
                                    std::string("Game.notapid.abcdef"), "Game." + ended})
        EXPECT_TRUE(std::filesystem::exists(base / kept)) << kept;
    std::filesystem::remove_all(base);
}

TEST(TempFolderTest, ProjectNameFromTheFileStaysOneWord) {
    g_pGameProjectName = "../../escape/x";
    MakeTempDir();
    const std::string made = File_TempDir() != nullptr ? File_TempDir() : "";
    DestroyTempDir();
    g_pGameProjectName = nullptr;
    const std::string name = std::filesystem::path(made.substr(0, made.size() - 1)).filename().string();
    EXPECT_EQ(name.rfind("______escape_x.", 0), 0u) << made;
    EXPECT_EQ(made.find("/escape/"), std::string::npos) << made;
}

TEST(FindPatternTest, WildcardsOnlyInTheLastComponent) {
    EXPECT_TRUE(LoadSave::IsSafeFindPattern("/save/slot*.sav"));
    EXPECT_TRUE(LoadSave::IsSafeFindPattern("/save/[ab]?.txt"));
    EXPECT_FALSE(LoadSave::IsSafeFindPattern("/save/.*/.*/etc/passwd"));
    EXPECT_FALSE(LoadSave::IsSafeFindPattern("/save/*/x.txt"));
    EXPECT_FALSE(LoadSave::IsSafeFindPattern("/sa[v]e/x"));
    EXPECT_FALSE(LoadSave::IsSafeFindPattern(nullptr));
}

}  // namespace
