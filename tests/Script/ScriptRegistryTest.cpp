#include <gtest/gtest.h>

#include <vector>

#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Link.h"
#include "Files/Room/Room_Main.h"
#include "Files/Runner/Runner_Form.h"
#include "Files/Code/VM_Exec.h"
#include "Files/Room/Wad.h"
#include "Files/Script/Script_Main.h"
#include "IosWriter.h"

namespace {

ZubRValue* SumArguments(CInstance*, CInstance*, ZubRValue& result, int argc, ZubRValue** args) {
    double sum = 0.0;
    for (int i = 0; i < argc; ++i) sum += args[i]->val;
    result.val = sum;
    result.kind = VALUE_REAL;
    return &result;
}

ZubRValue* Unused(CInstance*, CInstance*, ZubRValue& result, int, ZubRValue**) { return &result; }

class ScriptRegistry : public ::testing::Test {
protected:
    CompiledFunctionEntry m_sum{"kez_Script_sum", reinterpret_cast<void (*)()>(SumArguments), nullptr};

    void SetUp() override { Script_Free(); }
    void TearDown() override { Script_Free(); }
};

TEST_F(ScriptRegistry, FindIdTakesBareAndCompiledNamesAndTheHigherPositionWins) {
    Script_Add("kez_Script_foo", nullptr);  // 0
    Script_Add("bar", nullptr);             // 1
    Script_Add("foo", nullptr);             // 2
    Script_Add("kez_Script_bar", nullptr);  // 3
    EXPECT_EQ(Script_Find_Id("foo"), 100002);
    EXPECT_EQ(Script_Find_Id("kez_Script_foo"), 100000);
    EXPECT_EQ(Script_Find_Id("bar"), 100003);
    EXPECT_EQ(Script_Find_Id("baz"), -1);
    EXPECT_EQ(Script_Find("bar"), 1);
    EXPECT_EQ(Script_Find("kez_Script_bar"), 3);
}

TEST_F(ScriptRegistry, NamesByIndexAndPosition) {
    for (const char* name : {"a", "b", "c", "kez_Script_d"}) Script_Add(name, nullptr);
    EXPECT_STREQ(Script_Id_Name(100003), "d");
    EXPECT_STREQ(Script_Id_Name(3), Script_Id_Name(100003));
    EXPECT_STREQ(Script_Name(3), "kez_Script_d");
    EXPECT_STREQ(Script_Id_Name(100004), "<undefined>");
    EXPECT_STREQ(Script_Id_Name(-1), "<undefined>");
    EXPECT_TRUE(Script_Exists(100001));
    EXPECT_FALSE(Script_Exists(100004));
    std::vector<int> ids;
    Script_List(ids);
    EXPECT_EQ(ids, (std::vector<int>{100000, 100001, 100002, 100003}));
}

TEST_F(ScriptRegistry, PerformRunsScriptsWithArgumentsAndRefusesUnknownIndices) {
    Script_Add("kez_Script_sum", &m_sum);
    RValue args[2]{};
    args[0].val = 2.0;
    args[1].val = 3.5;
    DynamicArrayOfRValue arguments{2, args};
    RValue result{};
    result.kind = VALUE_UNDEFINED;
    ASSERT_TRUE(Script_Perform(100000, nullptr, nullptr, 2, &result, &arguments));
    EXPECT_EQ(result.val, 5.5);

    result.val = 42.0;
    EXPECT_FALSE(Script_Perform(100000 + Script_Number(), nullptr, nullptr, 2, &result, &arguments));
    EXPECT_FALSE(Script_Perform(the_numb, nullptr, nullptr, 0, &result, nullptr));
    EXPECT_EQ(result.val, 42.0);
    EXPECT_EQ(result.kind, VALUE_REAL);
}

TEST_F(ScriptRegistry, CompiledFunctionLookupRemembersMisses) {
    Script_Add("kez_Script_sum", &m_sum);
    const auto unused = reinterpret_cast<void (*)()>(Unused);
    EXPECT_EQ(Script_FindCallZubC(m_sum.pFunc), Script_Data(0));
    EXPECT_EQ(Script_FindCallZubC(unused), nullptr);
    EXPECT_EQ(Script_FindCallZubC(unused), nullptr);
}

// A file with a SCPT chunk: the given records by slot (null name: empty slot).
std::vector<uint8_t> ScriptFile(const std::vector<const char*>& names, uint32_t& payload, uint32_t& length) {
    iosbuild::IosWriter writer;
    payload = writer.BeginChunk("SCPT");
    writer.U32(static_cast<uint32_t>(names.size()));
    std::vector<uint32_t> slots;
    for (size_t i = 0; i < names.size(); ++i) slots.push_back(writer.Slot());
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == nullptr) continue;
        writer.Patch(slots[i], writer.String(names[i]));
        writer.I32(static_cast<int32_t>(i));
    }
    length = writer.EndChunk();
    return writer.Finish();
}

TEST_F(ScriptRegistry, LoadKeepsEmptySlotsAsMissing) {
    uint32_t payload = 0;
    uint32_t length = 0;
    std::vector<uint8_t> file = ScriptFile({"kez_Script_first", nullptr, "second"}, payload, length);
    Wad_SetBounds(file.data(), file.size());
    ASSERT_TRUE(Script_Load(file.data() + payload, length, file.data()));
    EXPECT_EQ(Script_Number(), 3);
    EXPECT_EQ(Script_Data(1), nullptr);
    EXPECT_STREQ(Script_Main_names[1], "Missing Func");
    EXPECT_EQ(Script_Find("Missing Func"), -1);
    EXPECT_EQ(Script_Find("second"), 2);
    EXPECT_EQ(Script_Data(2)->m_codeIndex, 2);
    EXPECT_STREQ(Script_Id_Name(100000), "first");
}

TEST_F(ScriptRegistry, LoadRejectsRecordsOutsideTheFile) {
    uint32_t payload = 0;
    uint32_t length = 0;
    std::vector<uint8_t> file = ScriptFile({"a", "b"}, payload, length);
    Wad_SetBounds(file.data(), file.size());
    iosbuild::PokeU32(file, payload + 8, static_cast<uint32_t>(file.size()) - 2);
    EXPECT_FALSE(Script_Load(file.data() + payload, length, file.data()));
    iosbuild::PokeU32(file, payload, 1000);
    EXPECT_FALSE(Script_Load(file.data() + payload, length, file.data()));
}

int s_bodiesRun = 0;

ZubRValue* CountBody(CInstance*, CInstance*, ZubRValue& result, int, ZubRValue**) {
    ++s_bodiesRun;
    return &result;
}

ZubRValue* EndGameBody(CInstance*, CInstance*, ZubRValue& result, int, ZubRValue**) {
    ++s_bodiesRun;
    New_Room = -100;
    return &result;
}

TEST_F(ScriptRegistry, PrepareBindsCompiledCodeAndRunsFileBodiesUntilTheGameEnds) {
    CompiledFunctionEntry table[] = {
        m_sum,
        {"kez_GlobalScript_a", reinterpret_cast<void (*)()>(CountBody), nullptr},
        {"kez_GlobalScript_end", reinterpret_cast<void (*)()>(EndGameBody), nullptr},
        {"kez_GlobalScript_c", reinterpret_cast<void (*)()>(CountBody), nullptr},
    };
    SLLVMVars vars{};
    vars.numCompiledFunctions = 4;
    vars.pCompiledFunctions = table;
    g_pLLVMVars = &vars;
    const int32_t bodies[] = {1, 2, 3};
    g_pGlobalScripts = bodies;
    g_numGlobalScripts = 3;
    s_bodiesRun = 0;

    uint32_t payload = 0;
    uint32_t length = 0;
    std::vector<uint8_t> file = ScriptFile({"kez_Script_sum"}, payload, length);
    Wad_SetBounds(file.data(), file.size());
    ASSERT_TRUE(Script_Load(file.data() + payload, length, file.data()));
    EXPECT_TRUE(Script_Prepare());
    EXPECT_EQ(Script_Data(0)->m_compiled, &table[0]);
    EXPECT_EQ(s_bodiesRun, 2);
    EXPECT_EQ(g_ppGlobalScripts.size(), 2u);

    ASSERT_TRUE(Script_Load(file.data() + payload, length, file.data()));
    Script_Data(0)->m_codeIndex = 4;  // no compiled function there
    EXPECT_FALSE(Script_Prepare());

    New_Room = -1;
    g_numGlobalScripts = 0;
    g_pGlobalScripts = nullptr;
    Script_Free();
    g_pLLVMVars = nullptr;
}

}  // namespace
