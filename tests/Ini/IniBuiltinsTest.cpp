#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "Files/Base/IniFile.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/VM_Exec.h"
#include "Files/Function/Function_Ini.h"
#include "Platform/Platform_Paths.h"

namespace fs = std::filesystem;

namespace {

// One temporary folder for the whole program: the save area under
// XDG_DATA_HOME, the bundle (the game's folder) beside it, and a folder
// outside both. The working directory can be set only once per process.
class IniFolders : public ::testing::Environment {
public:
    static inline fs::path root;
    static inline fs::path bundle;
    static inline fs::path outside;

    void SetUp() override
    {
        char pattern[] = "/tmp/molvane-ini.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        bundle = root / "bundle";
        outside = root / "outside";
        fs::create_directories(bundle);
        fs::create_directories(outside);
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        SetGameIdentifier("molvane");
        SetWorkingDirectory((bundle / "game.ios").c_str());
        SetFilePrePend(bundle.c_str());
    }

    void TearDown() override { iDeleteDirectory(root.c_str()); }
};

const auto* const g_folders = ::testing::AddGlobalTestEnvironment(new IniFolders);

RValue Str(const char* text)
{
    RValue value{};
    ZubSetString(&value, text);
    return value;
}

RValue Real(double number)
{
    RValue value{};
    value.val = number;
    value.kind = VALUE_REAL;
    return value;
}

// Owns the argument values of one call, also when the built-in raises.
struct Arguments {
    std::vector<RValue> values;
    ~Arguments()
    {
        for (RValue& value : values) FREE_RValue(&value);
    }
};

RValue Invoke(TRoutine routine, std::initializer_list<RValue> arguments)
{
    Arguments args{arguments};
    RValue result{};
    result.kind = VALUE_UNDEFINED;
    routine(result, nullptr, nullptr, static_cast<int>(args.values.size()), args.values.data());
    return result;
}

void Call(TRoutine routine, std::initializer_list<RValue> arguments)
{
    RValue result = Invoke(routine, arguments);
    FREE_RValue(&result);
}

std::string CallText(TRoutine routine, std::initializer_list<RValue> arguments)
{
    RValue result = Invoke(routine, arguments);
    EXPECT_EQ(result.Kind(), VALUE_STRING);
    std::string text = result.Kind() == VALUE_STRING ? result.pRefString->get() : "";
    FREE_RValue(&result);
    return text;
}

double CallReal(TRoutine routine, std::initializer_list<RValue> arguments)
{
    const RValue result = Invoke(routine, arguments);
    EXPECT_EQ(result.Kind(), VALUE_REAL);
    return result.val;
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string RaisedMessage(const std::function<void()>& action)
{
    try {
        action();
    } catch (const ZubErrorException& e) {
        return e.what();
    }
    return "<no error>";
}

class IniBuiltins : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_fSuppressErrors = 0;
        save = GetSavePrePend();
    }

    void TearDown() override
    {
        ZubFree(ZubKez_ini_close());
        for (const fs::path& folder : {save, IniFolders::bundle, IniFolders::outside})
            for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
    }

    // The names in the save folder.
    std::vector<std::string> SavedNames() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(save)) names.push_back(entry.path().filename());
        return names;
    }

    fs::path save;
};

TEST_F(IniBuiltins, WriteRealSavesQuotedSixDecimalsOnClose)
{
    Call(F_IniOpen, {Str("options.ini")});
    Call(F_IniWriteReal, {Str("S"), Str("k"), Real(2)});
    const std::string expected = "[S]\r\nk=\"2.000000\"\r\n";
    EXPECT_EQ(CallText(F_IniClose, {}), expected);
    EXPECT_EQ(ReadFile(save / "options.ini"), expected);
    EXPECT_EQ(SavedNames(), std::vector<std::string>{"options.ini"});  // no temporary file left
    EXPECT_EQ(g_IniFile, nullptr);
}

TEST_F(IniBuiltins, ClosingAnUnchangedFileDoesNotRewriteIt)
{
    Call(F_IniOpen, {Str("progress.ini")});
    Call(F_IniWriteString, {Str("Run"), Str("a"), Str("1")});
    Call(F_IniWriteString, {Str("Run"), Str("c"), Str("2")});
    Call(F_IniWriteString, {Str("Run"), Str("b"), Str("3")});
    Call(F_IniClose, {});
    const fs::path path = save / "progress.ini";
    const std::string written = ReadFile(path);
    EXPECT_EQ(written, "[Run]\r\na=\"1\"\r\nc=\"2\"\r\nb=\"3\"\r\n");

    const timespec old[2] = {{1000000, 0}, {1000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
    struct stat before{};
    ASSERT_EQ(stat(path.c_str(), &before), 0);

    Call(F_IniOpen, {Str("progress.ini")});
    EXPECT_EQ(CallText(F_IniReadString, {Str("Run"), Str("c"), Str("")}), "2");
    EXPECT_EQ(CallText(F_IniClose, {}), written);

    struct stat after{};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, 1000000);
}

TEST_F(IniBuiltins, FlushCommandWritesAtOnceAndAddsNoSection)
{
    Call(F_IniOpen, {Str("flush.ini")});
    Call(F_IniWriteString, {Str("S"), Str("k"), Str("v")});
    EXPECT_FALSE(fs::exists(save / "flush.ini"));
    Call(F_IniWriteString, {Str("SYSTEM_COMMAND"), Str("INI_FILE_FLUSH"), Str("NOW")});
    EXPECT_EQ(ReadFile(save / "flush.ini"), "[S]\r\nk=\"v\"\r\n");
    EXPECT_EQ(CallReal(F_IniSectionExists, {Str("SYSTEM_COMMAND")}), 0.0);
    EXPECT_FALSE(g_IniFile->IsModified());
}

TEST_F(IniBuiltins, WithoutAnOpenFileTheBuiltinsRaise)
{
    const std::string read = "Trying to read from undefined INI file";
    const std::string write = "Trying to write to undefined INI file";
    const std::string change = "Trying to change undefined INI file";
    const struct {
        const char* what;
        std::function<void()> action;
        const std::string& message;
    } cases[] = {
        {"ini_read_string", [] { Call(F_IniReadString, {Str("S"), Str("k"), Str("d")}); }, read},
        {"ini_read_real", [] { Call(F_IniReadReal, {Str("S"), Str("k"), Real(1)}); }, read},
        {"ZubKez_ini_read_real", [] { ZubKez_ini_read_real("S", "k", 1); }, read},
        {"ini_key_exists", [] { Call(F_IniKeyExists, {Str("S"), Str("k")}); }, read},
        {"ini_section_exists", [] { Call(F_IniSectionExists, {Str("S")}); }, read},
        {"ini_write_string", [] { Call(F_IniWriteString, {Str("S"), Str("k"), Str("v")}); }, write},
        {"ini_write_real", [] { Call(F_IniWriteReal, {Str("S"), Str("k"), Real(1)}); }, write},
        {"ZubKez_ini_write_real", [] { ZubKez_ini_write_real("S", "k", 1); }, write},
        {"ini_key_delete", [] { Call(F_IniKeyDelete, {Str("S"), Str("k")}); }, change},
        {"ini_section_delete", [] { Call(F_IniSectionDelete, {Str("S")}); }, change},
    };
    for (const auto& c : cases) EXPECT_EQ(RaisedMessage(c.action), c.message) << c.what;
    EXPECT_EQ(RaisedMessage([] { EXPECT_EQ(CallText(F_IniClose, {}), ""); }), "<no error>");
}

TEST_F(IniBuiltins, ReadsConvertValuesAndDefaults)
{
    Call(F_IniOpenFromString, {Str("[S]\nn=12.5e1x\nc=1,5\nt=abc")});
    EXPECT_EQ(CallReal(F_IniReadReal, {Str("S"), Str("n"), Real(-1)}), 125.0);
    EXPECT_EQ(CallReal(F_IniReadReal, {Str("S"), Str("c"), Real(-1)}), 1.0);
    EXPECT_EQ(CallReal(F_IniReadReal, {Str("S"), Str("t"), Real(-1)}), 0.0);
    EXPECT_EQ(CallReal(F_IniReadReal, {Str("S"), Str("missing"), Real(-1)}), -1.0);
    EXPECT_EQ(CallText(F_IniReadString, {Str("S"), Str("t"), Real(5)}), "abc");
    EXPECT_EQ(CallText(F_IniReadString, {Str("S"), Str("missing"), Real(5)}), "5");
    EXPECT_EQ(CallReal(F_IniKeyExists, {Str("S"), Str("n")}), 1.0);
    EXPECT_EQ(CallReal(F_IniKeyExists, {Str("S"), Str("missing")}), 0.0);
    Call(F_IniKeyDelete, {Str("S"), Str("n")});
    EXPECT_EQ(CallReal(F_IniKeyExists, {Str("S"), Str("n")}), 0.0);
    Call(F_IniSectionDelete, {Str("S")});
    EXPECT_EQ(CallReal(F_IniSectionExists, {Str("S")}), 0.0);
}

TEST_F(IniBuiltins, FileFromTextIsNeverSaved)
{
    Call(F_IniOpenFromString, {Str("[S]\nk=1")});
    Call(F_IniWriteReal, {Str("S"), Str("j"), Real(3)});
    EXPECT_EQ(CallText(F_IniClose, {}), "[S]\r\nk=\"1\"\r\nj=\"3.000000\"\r\n");
    EXPECT_TRUE(SavedNames().empty());
}

TEST_F(IniBuiltins, OpenWithAnEmptyNameKeepsTheCurrentFile)
{
    Call(F_IniOpenFromString, {Str("[S]\nk=1")});
    const IniFile* current = g_IniFile;
    Call(F_IniOpen, {Str("")});
    EXPECT_EQ(g_IniFile, current);
    EXPECT_EQ(CallText(F_IniReadString, {Str("S"), Str("k"), Str("")}), "1");
}

TEST_F(IniBuiltins, OpeningAnotherFileSavesTheCurrentOne)
{
    Call(F_IniOpen, {Str("first.ini")});
    Call(F_IniWriteString, {Str("S"), Str("k"), Str("v")});
    Call(F_IniOpen, {Str("second.ini")});
    EXPECT_EQ(ReadFile(save / "first.ini"), "[S]\r\nk=\"v\"\r\n");
    EXPECT_EQ(CallReal(F_IniSectionExists, {Str("S")}), 0.0);
}

TEST_F(IniBuiltins, BundleFileIsReadAndChangesLandInTheSaveArea)
{
    WriteFile(IniFolders::bundle / "defaults.ini", "[Audio]\nvolume=0.5\n");
    Call(F_IniOpen, {Str("defaults.ini")});
    EXPECT_EQ(CallReal(F_IniReadReal, {Str("Audio"), Str("volume"), Real(1)}), 0.5);
    Call(F_IniWriteReal, {Str("Audio"), Str("volume"), Real(0.25)});
    Call(F_IniClose, {});
    EXPECT_EQ(ReadFile(IniFolders::bundle / "defaults.ini"), "[Audio]\nvolume=0.5\n");
    EXPECT_EQ(ReadFile(save / "defaults.ini"), "[Audio]\r\nvolume=\"0.250000\"\r\n");

    Call(F_IniOpen, {Str("defaults.ini")});
    EXPECT_EQ(CallReal(F_IniReadReal, {Str("Audio"), Str("volume"), Real(1)}), 0.25);
}

TEST_F(IniBuiltins, ReadNowPrefersTheSaveAreaUnlessBundleOnly)
{
    WriteFile(IniFolders::bundle / "options.ini", "[Opt]\nfrom=bundle\n");
    WriteFile(save / "options.ini", "[Opt]\nfrom=save\n");
    IniFile either("options.ini", true, false);
    EXPECT_STREQ(either.ReadString("Opt", "from", ""), "save");
    IniFile bundleOnly("options.ini", true, true);
    EXPECT_STREQ(bundleOnly.ReadString("Opt", "from", ""), "bundle");
    IniFile later("options.ini", false, false);
    EXPECT_TRUE(later.Sections().empty());
    EXPECT_TRUE(later.ReadIniFile());
    EXPECT_STREQ(later.ReadString("Opt", "from", ""), "save");
}

TEST_F(IniBuiltins, PathsOutsideTheSandboxAreNeitherReadNorWritten)
{
    Call(F_IniOpen, {Str("/etc/hostname")});
    EXPECT_EQ(CallText(F_IniClose, {}), "");

    const fs::path foreign = IniFolders::outside / "foreign.ini";
    WriteFile(foreign, "[S]\nsecret=1\n");
    for (const std::string& name : {foreign.string(), std::string("../outside/foreign.ini")}) {
        Call(F_IniOpen, {Str(name.c_str())});
        EXPECT_EQ(CallReal(F_IniSectionExists, {Str("S")}), 0.0) << name;
        Call(F_IniWriteString, {Str("S"), Str("secret"), Str("2")});
        Call(F_IniClose, {});
        EXPECT_EQ(ReadFile(foreign), "[S]\nsecret=1\n") << name;
    }
}

TEST_F(IniBuiltins, InjectedLinesStayInsideTheirValue)
{
    Call(F_IniOpen, {Str("names.ini")});
    Call(F_IniWriteString, {Str("Player"), Str("name"), Str("Bob\"\r\n[Cheats]\r\ngold=\"999")});
    Call(F_IniClose, {});
    Call(F_IniOpen, {Str("names.ini")});
    EXPECT_EQ(CallReal(F_IniSectionExists, {Str("Cheats")}), 0.0);
    EXPECT_EQ(CallText(F_IniReadString, {Str("Player"), Str("name"), Str("")}), "Bob\"\r\n[Cheats]\r\ngold=\"999");
}

}  // namespace
