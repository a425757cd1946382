#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../BufferBuiltins/BuiltinCalls.h"
#include "../IO/SandboxFixture.h"
#include "Files/Function/Function_File_IO.h"

namespace {

namespace fs = std::filesystem;

class FileBuiltins : public SandboxFixture {
protected:
    void SetUp() override {
        SandboxFixture::SetUp();
        g_fSuppressErrors = 0;
        InitBinFiles();
        InitTextFiles();
    }
    void TearDown() override {
        FINALIZE_Function_File();
        for (int handle = 1; handle < 32; ++handle) Call(F_FileTextClose, {Real(handle)});
        Call(F_FileFindClose, {});
        SandboxFixture::TearDown();
    }
    static double Open(TRoutine open, const std::string& name) { return CallReal(open, {Str(name.c_str())}); }
};

TEST_F(FileBuiltins, ThirtyOneHandlesPerTableAndTheTablesAreIndependent) {
    for (int i = 1; i <= 31; ++i) ASSERT_EQ(Open(F_FileTextOpenWrite, "t" + std::to_string(i)), i);
    WriteText(m_save + "kept.txt", "kept");
    EXPECT_EQ(RaisedMessage([] { Open(F_FileTextOpenWrite, "kept.txt"); }),
              "Cannot open another file (maximum exceeded).");
    EXPECT_EQ(ReadText(m_save + "kept.txt"), "kept") << "a refused open leaves the file alone";
    EXPECT_EQ(CallReal(F_FileBinOpen, {Str("b"), Real(1)}), 1.0) << "the binary table is separate";
    Call(F_FileTextClose, {Real(7)});
    EXPECT_EQ(Open(F_FileTextOpenWrite, "again"), 7.0) << "the lowest closed handle is reused";
}

TEST_F(FileBuiltins, TextWritesUseCrLfAndFormatNumbersWithG) {
    const double handle = Open(F_FileTextOpenWrite, "sub/out.txt");
    Call(F_FileTextWriteString, {Real(handle), Str("a\nb")});
    Call(F_FileTextWriteln, {Real(handle)});
    Call(F_FileTextWriteReal, {Real(handle), Real(1.5)});
    Call(F_FileTextWriteReal, {Real(handle), Real(1e20)});
    EXPECT_FALSE(fs::exists(m_save + "sub/out.txt")) << "nothing is written before the close";
    EXPECT_EQ(CallReal(F_FileTextClose, {Real(handle)}), 1.0);
    EXPECT_EQ(ReadText(m_save + "sub/out.txt"), "a\r\nb\r\n1.5 1e+20 ");
}

TEST_F(FileBuiltins, TextReadingByStringLineAndNumber) {
    WriteText(m_save + "in.txt", "abc\r\n12.5e3abc\n");
    const double handle = Open(F_FileTextOpenRead, "in.txt");
    EXPECT_EQ(CallText(F_FileTextReadString, {Real(handle)}), "abc");
    EXPECT_EQ(CallReal(F_FileTextEoln, {Real(handle)}), 1.0);
    EXPECT_EQ(CallText(F_FileTextReadln, {Real(handle)}), "\r\n");
    EXPECT_EQ(CallReal(F_FileTextReadReal, {Real(handle)}), 12500.0);
    EXPECT_EQ(CallText(F_FileTextReadln, {Real(handle)}), "abc\n");
    EXPECT_EQ(CallReal(F_FileTextEof, {Real(handle)}), 1.0);
    EXPECT_EQ(CallText(F_FileTextReadln, {Real(handle)}), "");
    EXPECT_EQ(RaisedMessage([=] { Call(F_FileTextWriteln, {Real(handle)}); }), "File not opened for writing.");
    EXPECT_EQ(Open(F_FileTextOpenRead, "missing.txt"), -1.0);
}

TEST_F(FileBuiltins, TextFromAStringIsReadOnly) {
    const double handle = CallReal(F_FileTextOpenFromString, {Str("one\ntwo")});
    ASSERT_GT(handle, 0);
    EXPECT_EQ(CallText(F_FileTextReadString, {Real(handle)}), "one");
    Call(F_FileTextReadln, {Real(handle)});
    EXPECT_EQ(CallText(F_FileTextReadString, {Real(handle)}), "two");
    EXPECT_EQ(CallReal(F_FileTextClose, {Real(handle)}), 0.0) << "nothing is written back";
    EXPECT_EQ(CallReal(F_FileTextOpenFromString, {Real(5)}), -1.0);
}

TEST_F(FileBuiltins, TheSaveAreaWinsOverTheBundleAndAppendCopiesTheBundleFile) {
    WriteText(m_game + "both.txt", "bundle");
    WriteText(m_save + "both.txt", "save");
    double handle = Open(F_FileTextOpenRead, "both.txt");
    EXPECT_EQ(CallText(F_FileTextReadString, {Real(handle)}), "save");

    WriteText(m_game + "shipped.txt", "shipped");
    handle = Open(F_FileTextOpenAppend, "shipped.txt");
    EXPECT_EQ(ReadText(m_save + "shipped.txt"), "shipped") << "the copy exists before anything is written";
    Call(F_FileTextWriteString, {Real(handle), Str("+")});
    Call(F_FileTextClose, {Real(handle)});
    EXPECT_EQ(ReadText(m_save + "shipped.txt"), "shipped+");
    EXPECT_EQ(ReadText(m_game + "shipped.txt"), "shipped");
}

TEST_F(FileBuiltins, BinaryFilesByteByByte) {
    const double handle = CallReal(F_FileBinOpen, {Str("bin/data"), Real(2)});
    ASSERT_GT(handle, 0);
    Call(F_FileBinWriteByte, {Real(handle), Real(300)});
    Call(F_FileBinWriteByte, {Real(handle), Real(7)});
    EXPECT_EQ(CallReal(F_FileBinSize, {Real(handle)}), 2.0);
    EXPECT_EQ(CallReal(F_FileBinPosition, {Real(handle)}), 2.0) << "the size leaves the position";
    Call(F_FileBinSeek, {Real(handle), Real(0)});
    EXPECT_EQ(CallReal(F_FileBinReadByte, {Real(handle)}), 44.0);
    EXPECT_EQ(CallReal(F_FileBinClose, {Real(handle)}), 1.0);
    EXPECT_EQ(ReadText(m_save + "bin/data"), std::string("\x2C\x07", 2));

    const double reader = CallReal(F_FileBinOpen, {Str("bin/data"), Real(0)});
    Call(F_FileBinSeek, {Real(reader), Real(2)});
    EXPECT_EQ(RaisedMessage([=] { Call(F_FileBinReadByte, {Real(reader)}); }), "Error reading byte.");
    EXPECT_EQ(CallReal(F_FileBinOpen, {Str("absent"), Real(0)}), -1.0);
    EXPECT_EQ(RaisedMessage([] { Call(F_FileBinClose, {Real(30)}); }), "Trying to close unopened file.");
}

TEST_F(FileBuiltins, FilesAndFoldersStayInsideTheSaveArea) {
    WriteText(m_save + "keep/a.txt", "a");
    WriteText(m_outside + "victim.txt", "v");
    EXPECT_EQ(CallReal(F_FileExists, {Str("keep/a.txt")}), 1.0);
    EXPECT_EQ(CallReal(F_FileCopy, {Str("keep/a.txt"), Str("copy/b.txt")}), 0.0);
    EXPECT_EQ(ReadText(m_save + "copy/b.txt"), "a");
    EXPECT_EQ(CallReal(F_FileCopy, {Str((m_outside + "victim.txt").c_str()), Str("stolen.txt")}), -1.0);
    EXPECT_EQ(CallReal(F_FileRename, {Str("copy/b.txt"), Str("c.txt")}), 1.0);
    EXPECT_TRUE(fs::exists(m_save + "c.txt"));
    EXPECT_EQ(CallReal(F_FileDelete, {Str((m_outside + "victim.txt").c_str())}), 0.0);
    EXPECT_TRUE(fs::exists(m_outside + "victim.txt"));

    for (const char* root : {"", ".", "./", m_save.c_str()}) {
        Call(F_DirectoryDestroy, {Str(root)});
        EXPECT_TRUE(fs::exists(m_save + "keep/a.txt")) << "directory_destroy(\"" << root << "\")";
    }
    EXPECT_EQ(CallReal(F_DirectoryCreate, {Str("made/deep")}), 1.0);
    EXPECT_EQ(CallReal(F_DirectoryExists, {Str("made/deep")}), 1.0);
    Call(F_DirectoryDestroy, {Str("made")});
    EXPECT_FALSE(fs::exists(m_save + "made"));
}

TEST_F(FileBuiltins, FindListsBothAreasOnceAndRefusesWildFolders) {
    WriteText(m_save + "s1.sav", "");
    WriteText(m_save + "both.sav", "");
    WriteText(m_game + "both.sav", "");
    WriteText(m_game + "b1.sav", "");
    std::vector<std::string> names{CallText(F_FileFindFirst, {Str("*.sav"), Real(0)})};
    for (std::string name; !(name = CallText(F_FileFindNext, {})).empty();) names.push_back(name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"b1.sav", "both.sav", "s1.sav"}));
    EXPECT_EQ(CallText(F_FileFindFirst, {Str("*.none"), Real(0)}), "");
    EXPECT_EQ(CallText(F_FileFindNext, {}), "");
    EXPECT_EQ(CallText(F_FileFindFirst, {Str("../*/*.txt"), Real(0)}), "");
}

TEST_F(FileBuiltins, FileNames) {
    struct Case {
        TRoutine routine;
        const char* name;
        std::string expected;
    } cases[] = {
        {F_FilenameName, "a\\b/c.txt", "c.txt"},
        {F_FilenameExt, "archive.tar.gz", ".gz"},
        {F_FilenameExt, "dir.d/file", ".d/file"},
        {F_FilenamePath, "a/b/c.txt", "a/b/"},
        {F_FilenameDir, "a/b/c.txt", "a/b"},
        {F_FilenameDrive, "a/b", "a/b"},
        {F_FilenamePath, "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(CallText(c.routine, {Str(c.name)}), c.expected) << c.name;
    EXPECT_EQ(CallText(F_FilenameChangeExt, {Str("dir.old/file"), Str(".txt")}), "dir.txt");
    EXPECT_EQ(CallText(F_FilenameChangeExt, {Str("a.png"), Str("txt")}), "atxt");
    EXPECT_EQ(CallText(F_FilenameChangeExt, {Str("a"), Str("txt")}), "a.txt");
    WriteText(m_save + "here.txt", "");
    EXPECT_EQ(CallText(F_FilenamePath, {Str("here.txt")}), m_save);
    EXPECT_EQ(CallText(F_ParameterString, {Real(-1)}), "");
}

}  // namespace
