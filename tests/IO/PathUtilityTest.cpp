#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "Files/Support/Support_Various.h"
#include "SandboxFixture.h"

namespace {

std::string Taken(char* text) {
    std::string copy = text;
    ZubFree(text);
    return copy;
}

TEST(ReplaceDotDotTest, CollapsesOneStepPerFoundDotDot) {
    struct Case {
        const char* path;
        const char* collapsed;
    };
    for (const Case& c : {Case{"/a/b/../c", "/a/c"}, Case{"/a/b/../../c", "/a/../c"}, Case{"/a/../b/../c", "/b/../c"},
                          Case{"../x", "../x"}, Case{"/../x", "x"}, Case{"x/..", ""}, Case{"a/b..c/d", "a/b..c/d"},
                          Case{"..", ".."}, Case{"", ""}}) {
        char path[64];
        strcpy(path, c.path);
        replaceDotDot(path);
        EXPECT_STREQ(path, c.collapsed) << c.path;
    }
}

TEST(FileNameTest, SplitsNamesAtEitherSeparator) {
    EXPECT_EQ(Taken(ExtractFileExt("archive.tar.gz")), ".gz");
    EXPECT_EQ(Taken(ExtractFileExt("dir.d/file")), ".d/file");
    EXPECT_EQ(Taken(ExtractFileExt("file")), "");
    EXPECT_EQ(Taken(ExtractFileName("a\\b/c.txt")), "c.txt");
    EXPECT_EQ(Taken(ExtractFileName("plain")), "plain");
    EXPECT_EQ(Taken(ExtractFilePath("a/b/c", false)), "a/b");
    EXPECT_EQ(Taken(ExtractFilePath("a/b/c", true)), "a/b/");
    EXPECT_EQ(Taken(ExtractFilePath("a\\b", false)), "a");
    EXPECT_EQ(Taken(ExtractFilePath("c", true)), "");
    EXPECT_EQ(Taken(ExtractFilePath("/a", false)), "");
    EXPECT_EQ(Taken(ExtractFilePath("/a", true)), "/");
    EXPECT_EQ(Taken(ExtractFileDrive("C:/x")), "C:/x");
    EXPECT_FALSE(IsPathDelimiter("/x", 0));
    EXPECT_TRUE(IsPathDelimiter("a\\x", 1));
    EXPECT_FALSE(IsPathDelimiter("a/", 2));
    char trailing[] = "a/b/";
    EXPECT_STREQ(ExcludeTrailingPathDelimiter(trailing), "a/b");
    char root[] = "/";
    EXPECT_STREQ(ExcludeTrailingPathDelimiter(root), "/");
}

using FolderTest = SandboxFixture;

TEST_F(FolderTest, ForceDirectoriesMakesTheWholeChain) {
    const std::string deep = m_outside + "a/b/c";
    EXPECT_TRUE(ForceDirectories(deep.c_str()));
    EXPECT_TRUE(DirectoryExists(deep.c_str()));
    EXPECT_TRUE(ForceDirectories(deep.c_str()));
    EXPECT_FALSE(ForceDirectories(""));
    EXPECT_FALSE(ForceDirectories(nullptr));

    EnsureDirectoryIsCreated((m_outside + "x/y/file.txt").c_str());
    EXPECT_TRUE(DirectoryExists((m_outside + "x/y").c_str()));
    EXPECT_FALSE(std::filesystem::exists(m_outside + "x/y/file.txt"));
}

TEST_F(FolderTest, ForceDirectoriesUnderAFileFails) {
    WriteText(m_outside + "file", "x");
    const std::string below = m_outside + "file/sub/dir";
    testing::internal::CaptureStdout();
    EXPECT_FALSE(ForceDirectories(below.c_str()));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "Error creating directory " + m_outside + "file/sub: Not a directory\n");
    EXPECT_TRUE(std::filesystem::is_regular_file(m_outside + "file"));
}

TEST_F(FolderTest, TemporaryFolderIsWhitelistedUntilDestroyed) {
    const char* previous = g_pGameProjectName;
    g_pGameProjectName = "Proj";
    MakeTempDir();
    g_pGameProjectName = previous;
    ASSERT_NE(File_TempDir(), nullptr);
    const std::string temp = File_TempDir();
    const std::string base = getenv("TMPDIR") != nullptr ? std::string(getenv("TMPDIR")) + "/" : "/tmp/";
    const std::string prefix = base + "Proj." + std::to_string(getpid()) + ".";
    EXPECT_TRUE(temp.starts_with(prefix)) << temp;
    EXPECT_EQ(temp.size(), prefix.size() + strlen("XXXXXX/"));
    struct stat info{};
    ASSERT_EQ(stat(temp.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    EXPECT_EQ(SaveName(temp + "scratch.bin"), temp + "scratch.bin");
    EXPECT_EQ(BundleName(temp + "Scratch.bin"), temp + "Scratch.bin");
    EXPECT_TRUE(LoadSave::WriteFile((temp + "scratch.bin").c_str(), "x", 1));
    EXPECT_TRUE(FileExists((temp + "scratch.bin").c_str()));

    DestroyTempDir();
    EXPECT_EQ(File_TempDir(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(temp));
}

TEST_F(FolderTest, CacheFolderFollowsXdgAndIsWhitelisted) {
    setenv("XDG_CACHE_HOME", (m_root + "/cache").c_str(), 1);
    SetGameIdentifier("molvane");
    const std::string cache = File_CacheDir();
    unsetenv("XDG_CACHE_HOME");
    EXPECT_EQ(cache, m_root + "/cache/molvane/");
    EXPECT_TRUE(DirectoryExists(cache.c_str()));
    EXPECT_EQ(SaveName(cache + "img.png"), cache + "img.png");
    EXPECT_EQ(std::string(File_CacheDir()), cache);
}

TEST_F(FolderTest, SaveFolderFollowsXdgOrHome) {
    EXPECT_EQ(m_save, m_root + "/data/molvane/");
    EXPECT_TRUE(DirectoryExists(m_save.c_str()));

    const std::string home = getenv("HOME") != nullptr ? getenv("HOME") : "";
    setenv("HOME", m_root.c_str(), 1);
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    SetGameIdentifier("other");
    EXPECT_EQ(std::string(GetSavePrePend()), m_root + "/.local/share/other/");
    EXPECT_TRUE(DirectoryExists((m_root + "/.local/share/other").c_str()));
    setenv("HOME", home.c_str(), 1);
}

TEST_F(FolderTest, FullPathsAreStandardised) {
    const std::string home = getenv("HOME") != nullptr ? getenv("HOME") : "";
    struct Case {
        std::string name;
        std::string full;
    };
    for (const Case& c : {Case{"a/./b/../c", m_game + "a/c"}, Case{"/x//y/", "/x/y"}, Case{"/..", "/"},
                          Case{"/a/../../b", "/b"}, Case{"~", home}, Case{"~/doc", home + "/doc"},
                          Case{"~x", m_game + "~x"}}) {
        char out[2048];
        ASSERT_TRUE(GetFullPathName(c.name.c_str(), out, sizeof out)) << c.name;
        EXPECT_EQ(std::string(out), c.full) << c.name;
    }
    char small[8] = "junk";
    EXPECT_FALSE(GetFullPathName("/abcdefgh", small, sizeof small));
    EXPECT_STREQ(small, "");
}

TEST(WorkingDirectoryTest, SetOnceToTheGameFilesFolder) {
    char* previous = g_pWorkingDirectory;
    g_pWorkingDirectory = nullptr;
    SetWorkingDirectory("/opt/game/../molvane/game.ios");
    ASSERT_NE(g_pWorkingDirectory, nullptr);
    EXPECT_STREQ(g_pWorkingDirectory, "/opt/molvane/");
    SetWorkingDirectory("/elsewhere/game.ios");
    EXPECT_STREQ(g_pWorkingDirectory, "/opt/molvane/");
    ZubFree(g_pWorkingDirectory);
    g_pWorkingDirectory = previous;
}

TEST(EnvironmentTest, GetVariableCopiesOrGivesNull) {
    setenv("MOLVANE_TEST_VARIABLE", "value", 1);
    EXPECT_EQ(Taken(EnvironmentGetVariable("MOLVANE_TEST_VARIABLE")), "value");
    unsetenv("MOLVANE_TEST_VARIABLE");
    EXPECT_EQ(EnvironmentGetVariable("MOLVANE_TEST_VARIABLE"), nullptr);
    EXPECT_EQ(EnvironmentGetVariable(nullptr), nullptr);
}

}  // namespace
