#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "Files/Base/IniFile.h"
#include "Platform/MemoryManager.h"

namespace {

std::string Written(IniFile& file, bool inInsertionOrder = true)
{
    char* text = file.WriteIniFile(inInsertionOrder);
    std::string copy(text);
    MemoryManager::Free(text, false);
    return copy;
}

struct ParseCase {
    const char* what;
    const char* text;
    const char* section;
    const char* key;
    const char* expected;  // null: the key is absent
};

TEST(IniParser, KeysAndValues)
{
    const ParseCase cases[] = {
        {"key before the first section is dropped", "a=1\r\n[S]\r\nb=2", "S", "a", nullptr},
        {"key after the header", "a=1\r\n[S]\r\nb=2", "S", "b", "2"},
        {"header keeps its spaces", "[ S ]\nk=v", " S ", "k", "v"},
        {"header is taken byte for byte", "[ S ]\nk=v", "S", "k", nullptr},
        {"quoted value, then a comment", "[S]\nk = \"x y\" ; c", "S", "k", "x y"},
        {"bare value, then a comment", "[S]\nk = x y ; c", "S", "k", "x y"},
        {"bare value loses trailing blanks", "[S]\nk = x y \t ", "S", "k", "x y"},
        {"single quotes keep a semicolon", "[S]\nk='a;b'", "S", "k", "a;b"},
        {"text after a closing quote is ignored", "[S]\nk=\"a\"b c\nj=1", "S", "k", "a"},
        {"unterminated quote ends at the line end", "[S]\nk=\"abc\nj=1", "S", "k", "abc"},
        {"line after an unterminated quote", "[S]\nk=\"abc\nj=1", "S", "j", "1"},
        {"empty value before a line end is dropped", "[S]\nkey=\nz=1", "S", "key", nullptr},
        {"empty value before a comment is dropped", "[S]\nkey= ; c\nz=1", "S", "key", nullptr},
        {"the next line still counts", "[S]\nkey=\nz=1", "S", "z", "1"},
        {"empty value at the end of the text is kept", "[S]\nkey=", "S", "key", ""},
        {"a lone carriage return continues the value", "[S]\na=\rv", "S", "a", "v"},
        {"key name loses trailing blanks and comment marks", "[S]\nname ;#\t=v", "S", "name", "v"},
        {"first duplicate key wins", "[S]\nk=1\nk=2", "S", "k", "1"},
        {"repeated header merges into the first", "[S]\nk=1\n[S]\nk=3\nj=4", "S", "j", "4"},
        {"repeated header keeps the first value", "[S]\nk=1\n[S]\nk=3\nj=4", "S", "k", "1"},
        {"byte order mark is skipped", "\xEF\xBB\xBF[S]\nk=1", "S", "k", "1"},
        {"backslashes in double quotes are plain bytes", "[S]\np=\"C:\\new\\x\"", "S", "p", "C:\\new\\x"},
        {"unknown escapes in single quotes are plain bytes", "[S]\np='C:\\dir'", "S", "p", "C:\\dir"},
        {"escapes in single quotes", "[S]\np='a\\nb\\'c\\\\'", "S", "p", "a\nb'c\\"},
    };
    for (const ParseCase& c : cases) {
        IniFile file;
        file.SetText(c.text);
        const char* value = file.ReadString(c.section, c.key, nullptr);
        if (c.expected == nullptr) {
            EXPECT_EQ(value, nullptr) << c.what;
        } else {
            EXPECT_STREQ(value, c.expected) << c.what;
        }
    }
}

TEST(IniParser, TextWithoutACompleteHeaderHasNoSections)
{
    for (const char* text : {"", "k=v", "k=v\n[S", "k]=v"}) {
        IniFile file;
        file.SetText(text);
        EXPECT_TRUE(file.Sections().empty()) << text;
    }
}

TEST(IniParser, HeaderWithoutCloseEndsParsing)
{
    IniFile file;
    file.SetText("[A]\na=1\n[B\nb=2");
    EXPECT_EQ(file.Sections().size(), 1u);
    EXPECT_STREQ(file.ReadString("A", "a", nullptr), "1");
}

TEST(IniParser, NumbersReadWithTheCLibrary)
{
    IniFile file;
    file.SetText("[S]\ni=42x\nf=1.5\nc=1,5");
    EXPECT_EQ(file.ReadInt("S", "i", -1), 42);
    EXPECT_EQ(file.ReadInt("S", "missing", -1), -1);
    EXPECT_FLOAT_EQ(file.ReadFloat("S", "f", 0.0f), 1.5f);
    EXPECT_FLOAT_EQ(file.ReadFloat("S", "c", 0.0f), 1.0f);
}

TEST(IniWriter, KeepsTheOrderOfFirstAppearance)
{
    IniFile file;
    file.SetText("[Z]\nz=1\n[A]\nb=2\na=3");
    file.SetKey("New", "a", "1");
    file.SetKey("New", "c", "2");
    file.SetKey("New", "b", "3");
    const std::string ordered = Written(file);
    EXPECT_EQ(ordered,
              "[Z]\r\nz=\"1\"\r\n[A]\r\nb=\"2\"\r\na=\"3\"\r\n[New]\r\na=\"1\"\r\nc=\"2\"\r\nb=\"3\"\r\n");
    EXPECT_EQ(static_cast<size_t>(file.CalcFileSize()), ordered.size());
    EXPECT_EQ(Written(file, false),
              "[A]\r\na=\"3\"\r\nb=\"2\"\r\n[New]\r\na=\"1\"\r\nb=\"3\"\r\nc=\"2\"\r\n[Z]\r\nz=\"1\"\r\n");
}

TEST(IniWriter, ChangesAndDeletions)
{
    IniFile file;
    file.SetText("[S]\na=1\nb=2\n[T]\nt=1");
    EXPECT_FALSE(file.IsModified());
    EXPECT_TRUE(file.SetKey("S", "a", nullptr));
    EXPECT_FALSE(file.SetKey(nullptr, "a", "x"));
    EXPECT_FALSE(file.SetKey("S", nullptr, "x"));
    EXPECT_TRUE(file.DeleteKey("S", "b"));
    EXPECT_FALSE(file.DeleteKey("S", "b"));
    EXPECT_FALSE(file.DeleteKey("Missing", "a"));
    EXPECT_TRUE(file.DeleteSection("T"));
    EXPECT_FALSE(file.DeleteSection("T"));
    EXPECT_TRUE(file.IsModified());
    EXPECT_EQ(Written(file), "[S]\r\na=\"\"\r\n");
}

TEST(IniWriter, SystemCommandAddsNoSection)
{
    IniFile file;
    EXPECT_TRUE(file.SetKey("SYSTEM_COMMAND", "INI_FILE_FLUSH", "NOW"));
    EXPECT_TRUE(file.SetKey("SYSTEM_COMMAND", "other", "x"));
    EXPECT_EQ(file.GetSection("SYSTEM_COMMAND"), nullptr);
    EXPECT_TRUE(file.IsModified());
}

// A value with quotes or line breaks must come back whole and must not
// start keys or sections of its own.
TEST(IniWriter, AnyValueRoundTripsWithoutInjecting)
{
    const char* values[] = {
        "plain", "line1\n[Evil]\nx=1", "cr\rlf\r\n", "say \"hi\"", "it's", "\"\n'\\", "C:\\dir\\new", "trailing \\",
        "  padded  ", "; not a comment", "'quoted'", "",
    };
    IniFile file;
    for (size_t i = 0; i < std::size(values); ++i) file.SetKey("S", std::to_string(i).c_str(), values[i]);
    const std::string text = Written(file);
    EXPECT_EQ(static_cast<size_t>(file.CalcFileSize()), text.size());

    IniFile reread;
    reread.SetText(text.c_str());
    ASSERT_EQ(reread.Sections().size(), 1u);
    EXPECT_EQ(reread.Sections().begin()->second.keys.size(), std::size(values));
    for (size_t i = 0; i < std::size(values); ++i)
        EXPECT_STREQ(reread.ReadString("S", std::to_string(i).c_str(), nullptr), values[i]) << i;
}

TEST(IniWriter, EscapedFormOnlyWhenNeeded)
{
    IniFile file;
    file.SetKey("S", "a", "it's \\ fine");
    file.SetKey("S", "b", "say \"hi\"\n");
    EXPECT_EQ(Written(file), "[S]\r\na=\"it's \\ fine\"\r\nb='say \"hi\"\\n'\r\n");
}

}  // namespace
