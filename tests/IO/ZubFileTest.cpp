#include <filesystem>
#include <string>

#include "Files/Buffer/IBuffer.h"
#include "SandboxFixture.h"

namespace {

using ZubFileTest = SandboxFixture;

std::string Contents(_ZubFILE* file) {
    return {reinterpret_cast<const char*>(file->m_pBuffer->m_pData), size_t(file->m_pBuffer->m_UsedSize)};
}

TEST_F(ZubFileTest, FputsWritesCarriageReturnLineEnds) {
    struct Case {
        const char* text;
        const char* stored;
    };
    for (const Case& c : {Case{"a\nb\r\nc", "a\r\nb\r\nc"}, Case{"\n", "\r\n"}, Case{"\r\n", "\r\n"}, Case{"a", "a"},
                          Case{"\n\n", "\r\n\r\n"}, Case{"", ""}}) {
        _ZubFILE* file = LoadSave::fopen("lines.txt", "w");
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(LoadSave::fputs(file, c.text), int(strlen(c.stored))) << c.text;
        EXPECT_EQ(Contents(file), c.stored);
        EXPECT_TRUE(LoadSave::fclose(file));
        EXPECT_EQ(ReadText(m_save + "lines.txt"), c.stored);
    }
}

TEST_F(ZubFileTest, ByteOrderMarkIsSkippedInTextModeOnly) {
    WriteText(m_save + "bom.txt", "\xEF\xBB\xBFhi");
    struct Case {
        const char* mode;
        int start;
    };
    for (const Case& c : {Case{"rt", 3}, Case{"rb", 0}, Case{"r", 0}}) {
        _ZubFILE* file = LoadSave::fopen("bom.txt", c.mode);
        ASSERT_NE(file, nullptr) << c.mode;
        EXPECT_EQ(LoadSave::ftell(file), c.start) << c.mode;
        EXPECT_FALSE(LoadSave::fclose(file));
    }
}

TEST_F(ZubFileTest, FgetcAtTheEndReturnsMinusOneAndAdvances) {
    WriteText(m_save + "two.bin", "A\xC8");
    _ZubFILE* file = LoadSave::fopen("two.bin", "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(LoadSave::fgetc(file), 'A');
    EXPECT_FALSE(LoadSave::zubfeof(file));
    EXPECT_EQ(LoadSave::fgetc(file), int8_t(0xC8));
    EXPECT_TRUE(LoadSave::zubfeof(file));
    EXPECT_EQ(LoadSave::fgetc(file), -1);
    EXPECT_EQ(LoadSave::ftell(file), 3);
    EXPECT_TRUE(LoadSave::zubfeof(file));
    EXPECT_TRUE(LoadSave::zubfeoln(file));
    LoadSave::fclose(file);
}

TEST_F(ZubFileTest, OpenModesReadAndPlaceThePosition) {
    WriteText(m_save + "old.txt", "old");
    struct Case {
        const char* mode;
        int position;
        const char* afterWrite;  // contents written back after writing "X"
    };
    for (const Case& c : {Case{"w", 0, "X"}, Case{"r+", 0, "Xld"}, Case{"rw", 0, "Xld"}, Case{"a", 3, "oldX"},
                          Case{"a+", 3, "oldX"}}) {
        _ZubFILE* file = LoadSave::fopen("old.txt", c.mode);
        ASSERT_NE(file, nullptr) << c.mode;
        EXPECT_EQ(LoadSave::ftell(file), c.position) << c.mode;
        EXPECT_EQ(LoadSave::fwrite("X", 1, 1, file), 1);
        EXPECT_TRUE(LoadSave::fclose(file)) << c.mode;
        EXPECT_EQ(ReadText(m_save + "old.txt"), c.afterWrite) << c.mode;
        WriteText(m_save + "old.txt", "old");
    }
}

TEST_F(ZubFileTest, MissingFiles) {
    EXPECT_EQ(LoadSave::fopen("missing.txt", "r"), nullptr);
    EXPECT_EQ(LoadSave::fopen("", "w"), nullptr);
    for (const char* mode : {"w", "a", "r+"}) {
        const std::string name = std::string("new_") + mode + ".txt";
        _ZubFILE* file = LoadSave::fopen(name.c_str(), mode);
        ASSERT_NE(file, nullptr) << mode;
        EXPECT_EQ(file->m_pBuffer->m_Size, 0);
        EXPECT_FALSE(std::filesystem::exists(m_save + name));
        EXPECT_TRUE(LoadSave::fclose(file));
        EXPECT_TRUE(std::filesystem::exists(m_save + name)) << mode;
        EXPECT_EQ(std::filesystem::file_size(m_save + name), 0u);
    }
}

TEST_F(ZubFileTest, RelativeNameReadsTheBundleFirst) {
    WriteText(m_game + "both.txt", "bundle");
    WriteText(m_save + "both.txt", "save");
    WriteText(m_save + "only.txt", "save");
    _ZubFILE* file = LoadSave::fopen("both.txt", "r");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(Contents(file), "bundle");
    LoadSave::fclose(file);
    file = LoadSave::fopen((m_save + "both.txt").c_str(), "r");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(Contents(file), "save");
    LoadSave::fclose(file);
    file = LoadSave::fopen("only.txt", "r");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(Contents(file), "save");
    LoadSave::fclose(file);
}

TEST_F(ZubFileTest, FreadrealTakesTheLongestNumberPrefix) {
    WriteText(m_save + "reals.txt", "  12.5e3abc\r\n-7 x");
    _ZubFILE* file = LoadSave::fopen("reals.txt", "rt");
    ASSERT_NE(file, nullptr);
    double value = -1;
    EXPECT_EQ(LoadSave::freadreal(file, &value), 8);
    EXPECT_EQ(value, 12500);
    EXPECT_EQ(LoadSave::fgetc(file), 'a');
    LoadSave::fseek(file, 2, 1);
    EXPECT_TRUE(LoadSave::zubfeoln(file));
    EXPECT_EQ(LoadSave::freadreal(file, &value), 4);
    EXPECT_EQ(value, -7);
    EXPECT_EQ(LoadSave::freadreal(file, &value), 0);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(LoadSave::ftell(file), 15);
    LoadSave::fseek(file, 0, 2);
    EXPECT_EQ(LoadSave::freadreal(file, &value), 0);
    LoadSave::fclose(file);
}

TEST_F(ZubFileTest, FreadrealStopsAtTheEndAfterGrowth) {
    _ZubFILE* file = LoadSave::fopen("grown.txt", "w+");
    ASSERT_NE(file, nullptr);
    LoadSave::fputs(file, "42");
    LoadSave::fputs(file, "7");
    LoadSave::fseek(file, 0, 0);
    double value = 0;
    EXPECT_EQ(LoadSave::freadreal(file, &value), 3);
    EXPECT_EQ(value, 427);
    LoadSave::fclose(file);
}

TEST_F(ZubFileTest, SeekAndReadRawBytes) {
    WriteText(m_save + "raw.bin", "0123456789");
    _ZubFILE* file = LoadSave::fopen("raw.bin", "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(LoadSave::fseek(file, 0, 2), 10);
    EXPECT_EQ(LoadSave::fseek(file, 4, 0), 4);
    EXPECT_EQ(LoadSave::fseek(file, -2, 1), 2);
    EXPECT_EQ(LoadSave::fseek(file, 5, 7), 2);
    char bytes[4] = {};
    EXPECT_EQ(LoadSave::fread(bytes, 1, 3, file), 3);
    EXPECT_EQ(std::string(bytes, 3), "234");
    EXPECT_EQ(LoadSave::ftell(file), 5);
    EXPECT_FALSE(LoadSave::fclose(file));
}

}  // namespace
