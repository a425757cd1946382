#include <unistd.h>

#include <string>

#include "SandboxFixture.h"

namespace {

struct MappingCase {
    const char* name;
    const char* save;    // suffix after the save prefix; null: refused
    const char* bundle;  // suffix after the bundle prefix; null: refused
};

class MappingTest : public SandboxFixture, public ::testing::WithParamInterface<MappingCase> {};

TEST_P(MappingTest, MapsIntoSaveAreaAndBundle) {
    const MappingCase& c = GetParam();
    EXPECT_EQ(SaveName(c.name), c.save != nullptr ? m_save + c.save : "");
    EXPECT_EQ(BundleName(c.name), c.bundle != nullptr ? m_game + c.bundle : "");
}

INSTANTIATE_TEST_SUITE_P(Names, MappingTest,
                         ::testing::Values(MappingCase{"options.ini", "options.ini", "options.ini"},
                                           MappingCase{"My Dir\\File.TXT", "My Dir/File.TXT", "my_dir/file.txt"},
                                           MappingCase{"a/./b/../c.txt", "a/c.txt", "a/c.txt"},
                                           MappingCase{"/etc/passwd", nullptr, nullptr},
                                           MappingCase{"../../etc/passwd", nullptr, nullptr},
                                           MappingCase{"..\\..\\etc\\passwd", nullptr, nullptr},
                                           MappingCase{"sub/../../x", nullptr, nullptr},
                                           MappingCase{"~/.ssh/id_rsa", nullptr, nullptr},
                                           MappingCase{".", nullptr, nullptr},
                                           MappingCase{"./", nullptr, nullptr}));

TEST_F(SandboxFixture, EmptyAndNullNamesAreRefused) {
    char out[64] = "junk";
    EXPECT_EQ(LoadSave::_GetSaveFileName(out, sizeof out, ""), -1);
    EXPECT_STREQ(out, "");
    strcpy(out, "junk");
    EXPECT_EQ(LoadSave::_GetSaveFileName(out, sizeof out, nullptr), -1);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(LoadSave::_GetBundleFileName(out, sizeof out, ""), -1);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(LoadSave::_GetSaveFileName(out, sizeof out, "/etc/passwd"), 0);
    EXPECT_STREQ(out, "");
}

TEST_F(SandboxFixture, SavePathsMapToThemselves) {
    const std::string inside = m_save + "slot1/save.dat";
    EXPECT_EQ(SaveName(inside), inside);
    EXPECT_EQ(SaveName(SaveName("x/y.txt")), m_save + "x/y.txt");
}

TEST_F(SandboxFixture, TooLongResultIsRefusedNotCut) {
    char out[32];
    EXPECT_EQ(LoadSave::_GetSaveFileName(out, sizeof out, "a_rather_long_name_for_this.txt"), 0);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(SaveName(std::string(3000, 'a')), "");
}

TEST_F(SandboxFixture, BundleIgnoresTheCurrentDirectory) {
    WriteText(m_root + "/secret.txt", "secret");
    char* previous = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(m_root.c_str()), 0);
    EXPECT_EQ(BundleName(m_root + "/secret.txt"), "");
    int size = 0;
    EXPECT_EQ(LoadSave::ReadBundleFile("secret.txt", &size), nullptr);
    EXPECT_EQ(chdir(previous), 0);
    free(previous);
}

TEST_F(SandboxFixture, DisabledSandboxPassesEveryPath) {
    option_disablesandbox = true;
    EXPECT_EQ(SaveName("/etc/passwd"), "/etc/passwd");
    EXPECT_EQ(BundleName("/etc/Passwd"), "/etc/Passwd");
}

TEST_F(SandboxFixture, WhitelistedFolderMapsForItsListOnly) {
    AddToWhiteList(&g_pLoadWhitelist, m_outside.c_str(), true);
    EXPECT_EQ(BundleName(m_outside + "A b.txt"), m_outside + "A b.txt");
    EXPECT_EQ(SaveName(m_outside + "A b.txt"), "");
    AddToWhiteList(&g_pSaveWhitelist, m_outside.c_str(), true);
    EXPECT_EQ(SaveName(m_outside + "A b.txt"), m_outside + "A b.txt");
}

TEST_F(SandboxFixture, TryGetBundleFilePathFoldsOnlyWhenNeeded) {
    WriteText(m_game + "Exact Name.so", "x");
    WriteText(m_game + "libs/ünï_côde.so", "x");
    char out[2048];
    ASSERT_TRUE(_TryGetBundleFilePath("Exact Name.so", out, sizeof out));
    EXPECT_EQ(std::string(out), m_game + "Exact Name.so");
    ASSERT_TRUE(_TryGetBundleFilePath("Libs/ÜNÏ CÔDE.so", out, sizeof out));
    EXPECT_EQ(std::string(out), m_game + "libs/ünï_côde.so");
    EXPECT_FALSE(_TryGetBundleFilePath("missing.so", out, sizeof out));
    EXPECT_FALSE(_TryGetBundleFilePath("/etc/passwd", out, sizeof out));
}

TEST_F(SandboxFixture, TryGetSaveFilePathReportsExistence) {
    WriteText(m_save + "there.txt", "x");
    char out[2048];
    EXPECT_TRUE(_TryGetSaveFilePath("there.txt", out, sizeof out));
    EXPECT_EQ(std::string(out), m_save + "there.txt");
    EXPECT_FALSE(_TryGetSaveFilePath("absent.txt", out, sizeof out));
}

}  // namespace
