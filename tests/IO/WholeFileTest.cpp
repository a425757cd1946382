#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "SandboxFixture.h"

namespace {

using WholeFileTest = SandboxFixture;

TEST_F(WholeFileTest, WriteThenReadRoundTripsThroughTheSaveArea) {
    ASSERT_TRUE(LoadSave::WriteFile("slots/one/save.dat", "abc\0def", 7));
    EXPECT_EQ(ReadText(m_save + "slots/one/save.dat"), std::string("abc\0def", 7));
    int size = -1;
    auto* block = static_cast<char*>(LoadSave::ReadSaveFile("slots/one/save.dat", &size));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(size, 7);
    EXPECT_EQ(std::string(block, 7), std::string("abc\0def", 7));
    EXPECT_EQ(block[7], '\0');
    MemoryManager::Free(block, false);
    EXPECT_EQ(LoadSave::GetSaveFileSize("slots/one/save.dat"), 7);
    EXPECT_TRUE(LoadSave::SaveFileExists("slots/one/save.dat"));
    EXPECT_TRUE(LoadSave::SaveFileExists("slots"));
}

TEST_F(WholeFileTest, WriteReplacesWholeAndLeavesNoTemporaryFile) {
    ASSERT_TRUE(LoadSave::WriteFile("options.ini", "a much longer first text", 24));
    ASSERT_TRUE(LoadSave::WriteFile("options.ini", "short", 5));
    EXPECT_EQ(ReadText(m_save + "options.ini"), "short");
    ASSERT_TRUE(LoadSave::WriteFile("empty.txt", nullptr, 0));
    EXPECT_EQ(ReadText(m_save + "empty.txt"), "");
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_save)) ++entries;
    EXPECT_EQ(entries, 2);
}

TEST_F(WholeFileTest, EmptyOrRefusedNamesFailEverywhere) {
    int size = 0;
    for (const char* name : {"", "/etc/passwd", "../outside/x.txt"}) {
        EXPECT_FALSE(LoadSave::WriteFile(name, "x", 1)) << name;
        EXPECT_EQ(LoadSave::ReadSaveFile(name, &size), nullptr) << name;
        EXPECT_FALSE(LoadSave::SaveFileExists(name)) << name;
        EXPECT_FALSE(LoadSave::RemoveSaveFile(name)) << name;
        EXPECT_EQ(LoadSave::GetSaveFileSize(name), -1) << name;
    }
    EXPECT_FALSE(LoadSave::_WriteFile("", "x", 1));
    EXPECT_EQ(LoadSave::_ReadFile("", &size), nullptr);
    EXPECT_FALSE(LoadSave::WriteFile(nullptr, "x", 1));
    EXPECT_FALSE(std::filesystem::exists(m_outside + "x.txt"));
    EXPECT_EQ(std::filesystem::directory_iterator(m_save), std::filesystem::directory_iterator());
}

TEST_F(WholeFileTest, BundleReadsOnlyTheMappedPath) {
    WriteText(m_game + "data/my_level.json", "level");
    WriteText(m_outside + "secret.txt", "secret");
    int size = 0;
    auto* block = static_cast<char*>(LoadSave::ReadBundleFile("Data/My Level.json", &size));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::string(block, size), "level");
    MemoryManager::Free(block, false);
    EXPECT_TRUE(LoadSave::BundleFileExists("DATA/my level.json"));
    EXPECT_EQ(LoadSave::GetBundleFileSize("data/my_level.json"), 5);

    EXPECT_EQ(LoadSave::ReadBundleFile((m_outside + "secret.txt").c_str(), &size), nullptr);
    EXPECT_EQ(LoadSave::ReadBundleFile("../outside/secret.txt", &size), nullptr);
    EXPECT_EQ(LoadSave::ReadBundleFile("/etc/hostname", &size), nullptr);
    EXPECT_FALSE(LoadSave::BundleFileExists("/etc/hostname"));
}

TEST_F(WholeFileTest, FilesOfTwoGibibytesOrMoreAreRefused) {
    for (off_t length : {off_t(0x80000000LL), off_t(0xFFFFFFFFLL)}) {
        const std::string path = m_save + "huge.bin";
        int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, length), 0);
        close(fd);
        int size = 123;
        EXPECT_EQ(LoadSave::_ReadFile(path.c_str(), &size), nullptr) << length;
        EXPECT_EQ(LoadSave::ReadSaveFile("huge.bin", &size), nullptr) << length;
        EXPECT_EQ(size, 123);
        EXPECT_EQ(LoadSave::_GetSize(path.c_str()), -1);
    }
}

TEST_F(WholeFileTest, RemoveSaveFileDeletesOnlyMappedFiles) {
    ASSERT_TRUE(LoadSave::WriteFile("gone.txt", "x", 1));
    EXPECT_TRUE(LoadSave::RemoveSaveFile("gone.txt"));
    EXPECT_FALSE(std::filesystem::exists(m_save + "gone.txt"));
    EXPECT_FALSE(LoadSave::RemoveSaveFile("gone.txt"));
}

TEST_F(WholeFileTest, ReadBundleFileAsyncCallsBackBeforeReturning) {
    struct Result {
        bool called = false;
        void* block = nullptr;
        int size = -1;
    } result;
    auto callback = [](void* block, int size, void* user) {
        auto* r = static_cast<Result*>(user);
        r->called = true;
        r->block = block;
        r->size = size;
    };
    EXPECT_TRUE(LoadSave::ReadBundleFileAsync("missing.txt", callback, &result));
    EXPECT_TRUE(result.called);
    EXPECT_EQ(result.block, nullptr);
    EXPECT_EQ(result.size, 0);
    EXPECT_FALSE(LoadSave::ReadBundleFileAsync(nullptr, callback, &result));
    EXPECT_FALSE(LoadSave::ReadBundleFileAsync("missing.txt", nullptr, &result));
}

TEST_F(WholeFileTest, UnmappedWriteAndReadForEnginePaths) {
    const std::string path = m_outside + "engine.ini";
    ASSERT_TRUE(LoadSave::_WriteFile(path.c_str(), "k=v", 3));
    EXPECT_TRUE(LoadSave::_FileExists(path.c_str()));
    EXPECT_EQ(LoadSave::_GetSize(path.c_str()), 3);
    int size = 0;
    auto* block = static_cast<char*>(LoadSave::_ReadFile(path.c_str(), &size));
    ASSERT_NE(block, nullptr);
    EXPECT_STREQ(block, "k=v");
    MemoryManager::Free(block, false);
}

}  // namespace
