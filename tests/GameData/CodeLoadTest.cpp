#include <gtest/gtest.h>

#include <cstring>

#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/Code_Load.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Runner/Runner_Form.h"
#include "GameImage.h"
#include "LoaderFiles.h"

namespace {

using iosbuild::IosCode;
using iosbuild::IosWriter;

void Nothing(RValue&, CInstance*, CInstance*, int, RValue*) {}

int TestFunction() {
    static const int index = [] {
        Function_Add("loader_test_function", Nothing, 0, false);
        int found = -1;
        Code_Function_Find("loader_test_function", &found);
        return found;
    }();
    return index;
}

// A written file with one code chunk and the tables the body adds.
struct CodeFile {
    std::vector<uint8_t> bytes;
    iosbuild::CodeLayout code;
    uint32_t table = 0;  // payload of the VARI or FUNC chunk

    uint32_t Word(const GameImage& image, uint32_t entry, uint32_t word) const {
        return image.View().U32(code.code[entry] + 4 * word);
    }
    uint32_t TableLength(const GameImage& image) const { return image.View().U32(table - 4); }
};

class CodeChunks : public ::testing::Test {
protected:
    void SetUp() override { m_version = g_wadVersion; }
    void TearDown() override { g_wadVersion = m_version; }

    template <typename Tables>
    CodeFile Write(int version, const std::vector<IosCode>& codes, Tables tables) {
        g_wadVersion = version;
        IosWriter writer;
        CodeFile file;
        file.code = iosbuild::WriteCode(writer, version, codes);
        file.table = tables(writer, file.code);
        file.bytes = writer.Finish();
        return file;
    }

private:
    int m_version = 0;
};

TEST_F(CodeChunks, ShortVariableTableLeavesEveryTableEmpty) {
    Code_Variable_Init(3, 8, 0);
    g_VarNamesGlobal.Append(ZubStrDup("left_over"));
    const CodeFile file = Write(15, {}, [](IosWriter& writer, const iosbuild::CodeLayout&) {
        const uint32_t payload = writer.BeginChunk("VARI");
        writer.Zeros(32);
        writer.EndChunk();
        return payload;
    });
    GameImage image(file.bytes);
    EXPECT_TRUE(VARI_Load(image.At(file.table), 31, image.File()));
    EXPECT_EQ(g_VarNamesGlobal.Count, 0);
    EXPECT_EQ(g_VarNamesInstance.Count, 0);
    EXPECT_EQ(g_VarNamesInstance.Length, 0);
}

TEST_F(CodeChunks, VariableChainsGetTheIdAndKeepTheTopBits) {
    for (int version : {14, 15}) {
        SCOPED_TRACE(version);
        const std::vector<IosCode> codes = {
            {"a", {Instruction(1), 0xA0000000, Instruction(2), Instruction(3), 0x60000000}},
            {"b", {Instruction(4), 0x00000000}},
        };
        const CodeFile file = Write(version, codes, [&](IosWriter& writer, const iosbuild::CodeLayout& layout) {
            return iosbuild::WriteVariables(
                writer, version, codes, layout, {1, 2, 0},
                {{"loader_var", 0, 5, {{0, 1}, {0, 4}, {1, 1}}}, {"loader_unused", 0, 6, {}}, {"loader_other", 0, 7, {}}});
        });
        GameImage image(file.bytes);
        Printed([&] { EXPECT_TRUE(VARI_Load(image.At(file.table), file.TableLength(image), image.File())); });
        const uint32_t id = static_cast<uint32_t>(Code_Variable_Find_Set("loader_var", 0, 0));
        EXPECT_EQ(file.Word(image, 0, 1), 0xA0000000 | id);
        EXPECT_EQ(file.Word(image, 1, 1), id);
        EXPECT_EQ(file.Word(image, 0, 4), 0x60000000 | id);
        EXPECT_EQ(file.Word(image, 0, 2), Instruction(2));
    }
}

TEST_F(CodeChunks, MarkedFunctionReferenceGetsTheIndexPlus0x5000000) {
    const std::vector<IosCode> codes = {{"a", {Instruction(9, 0xFFF5), 0, Instruction(9, 0x1234), 0}}};
    const CodeFile file = Write(15, codes, [](IosWriter& writer, const iosbuild::CodeLayout& layout) {
        return iosbuild::WriteFunctions(writer, 15, layout, {{"loader_test_function", {{0, 1}, {0, 3}}}});
    });
    const uint32_t index = static_cast<uint32_t>(TestFunction());
    GameImage image(file.bytes);
    EXPECT_TRUE(FUNC_Load(image.At(file.table), file.TableLength(image), image.File()));
    EXPECT_EQ(file.Word(image, 0, 1), index + 0x5000000);
    EXPECT_EQ(file.Word(image, 0, 3), index);
}

TEST_F(CodeChunks, OldLayoutFunctionReferencesGetThePlainIndex) {
    const std::vector<IosCode> codes = {{"a", {Instruction(9, 0xFFF5), 0}}};
    const CodeFile file = Write(14, codes, [](IosWriter& writer, const iosbuild::CodeLayout& layout) {
        return iosbuild::WriteFunctions(writer, 14, layout, {{"loader_test_function", {{0, 1}}}});
    });
    GameImage image(file.bytes);
    EXPECT_TRUE(FUNC_Load(image.At(file.table), file.TableLength(image), image.File()));
    EXPECT_EQ(file.Word(image, 0, 1), static_cast<uint32_t>(TestFunction()));
}

TEST_F(CodeChunks, UnknownFunctionEndsTheProcessWithStatus1) {
    const std::vector<IosCode> codes = {{"a", {Instruction(9), 0}}};
    const CodeFile file = Write(15, codes, [](IosWriter& writer, const iosbuild::CodeLayout& layout) {
        return iosbuild::WriteFunctions(writer, 15, layout, {{"loader_no_such_function", {{0, 1}}}});
    });
    GameImage image(file.bytes);
    EXPECT_EXIT(FUNC_Load(image.At(file.table), file.TableLength(image), image.File()), testing::ExitedWithCode(1),
                "Error on load\nUnable to find function loader_no_such_function\n");
}

TEST_F(CodeChunks, OldOpcodesAreConvertedAndOperandsSkipped) {
    const std::vector<IosCode> codes = {{"a",
                                         {Instruction(19), Instruction(1, 0x12), WithOperand(4, 2), Instruction(19),
                                          Instruction(31), WithOperand(5, 0), Instruction(17), Instruction(17), Instruction(0)}}};
    const CodeFile file = Write(14, codes, [](IosWriter&, const iosbuild::CodeLayout& layout) { return layout.payload; });
    GameImage image(file.bytes);
    EXPECT_TRUE(Code_Patch(image.At(file.table), image.View().U32(file.table - 4), image.File()));
    EXPECT_EQ(file.Word(image, 0, 0), Instruction(21, 3 << 8));
    EXPECT_EQ(file.Word(image, 0, 1), Instruction(5, 0x12));
    EXPECT_EQ(file.Word(image, 0, 2), WithOperand(8, 2));
    EXPECT_EQ(file.Word(image, 0, 3), Instruction(19)) << "a 4-byte operand is not an instruction";
    EXPECT_EQ(file.Word(image, 0, 4), Instruction(31));
    EXPECT_EQ(file.Word(image, 0, 5), WithOperand(9, 0));
    EXPECT_EQ(file.Word(image, 0, 6), Instruction(17)) << "an 8-byte operand is not an instruction";
    EXPECT_EQ(file.Word(image, 0, 7), Instruction(17));
    EXPECT_EQ(file.Word(image, 0, 8), Instruction(0));
}

TEST_F(CodeChunks, NewLayoutCodeIsLeftAlone) {
    const std::vector<IosCode> codes = {{"a", {Instruction(19), Instruction(1)}}};
    const CodeFile file = Write(15, codes, [](IosWriter&, const iosbuild::CodeLayout& layout) { return layout.payload; });
    GameImage image(file.bytes);
    EXPECT_TRUE(Code_Patch(image.At(file.table), image.View().U32(file.table - 4), image.File()));
    EXPECT_EQ(file.Word(image, 0, 0), Instruction(19));
}

// A debug file: header {tag, length}, then DBGI with n slots and m records.
std::vector<uint8_t> DebugFile(const std::vector<int32_t>& slots, const std::vector<uint32_t>& records) {
    std::vector<uint32_t> words = {0, 0, 0x49474244, 0, static_cast<uint32_t>(slots.size())};
    for (int32_t slot : slots) words.push_back(static_cast<uint32_t>(slot));
    words.push_back(static_cast<uint32_t>(records.size()));
    for (uint32_t record : records) words.push_back(record);
    words.push_back(0xDEB0DEB0);  // a record
    words[3] = static_cast<uint32_t>(4 * (words.size() - 4));
    words[1] = static_cast<uint32_t>(4 * words.size() - 8);
    std::vector<uint8_t> bytes(4 * words.size());
    std::memcpy(bytes.data(), words.data(), bytes.size());
    return bytes;
}

TEST(DebugInfo, RecordsAreFoundThroughTheIndexTable) {
    std::vector<uint8_t> file = DebugFile({1, -1, 0, 7}, {0, 0});
    const uint32_t record = static_cast<uint32_t>(file.size() - 4);
    file = DebugFile({1, -1, 0, 7}, {0, record});
    Printed([&] { LoadDebugInfo(file.data(), static_cast<int>(file.size())); });
    EXPECT_EQ(GetDebugInfo(0), file.data() + record);
    EXPECT_EQ(GetDebugInfo(-1), nullptr);
    EXPECT_EQ(GetDebugInfo(1), nullptr) << "slot mapped to -1";
    EXPECT_EQ(GetDebugInfo(2), nullptr) << "record offset 0";
    EXPECT_EQ(GetDebugInfo(3), nullptr) << "slot past the records";
    EXPECT_EQ(GetDebugInfo(4), nullptr);
    LoadDebugInfo(file.data(), static_cast<int>(file.size()) - 4);
    EXPECT_EQ(GetDebugInfo(0), nullptr) << "size not matching the header";
    DebugInfo_Clear();
}

}  // namespace
