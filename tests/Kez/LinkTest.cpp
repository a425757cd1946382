// The link record, the join by name and the code entries.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Main.h"
#include "Files/Code/Code_Variable.h"
#include "KezTest.h"

using namespace kez;

KEZ_VAR(hp);
KEZ_VAR(probed);

KEZ_EVENT(obj_probe, Step, 0) {
    self[probed] += 1;
}

KEZ_SCRIPT(scr_seven) {
    return 7;
}

using namespace KEZ_UNIT_NS;

namespace {

int CodeIndex(const SLLVMVars& vars, const char* name) {
    for (uint32_t i = 0; i < vars.numCompiledFunctions; ++i)
        if (std::strcmp(vars.pCompiledFunctions[i].name, name) == 0) return static_cast<int>(i);
    return -1;
}

}  // namespace

TEST_F(KezTest, JoinGivesVariablesSlotsAndCallablesTheirIndex) {
    VariableLink hpLink{"hp", -1}, scoreLink{"score", -1};
    VariableLink* variables[] = {&hpLink, &scoreLink, nullptr};
    BuiltinLink lengthLink{"string_length", 0};
    BuiltinLink* callables[] = {&lengthLink, nullptr};
    SLLVMVars record{nullptr, 0, 2, 2, 0, variables, callables, nullptr, &SZubStackTrace::s_pStart};

    ASSERT_TRUE(Code_Link_Join(&record));
    EXPECT_EQ(hpLink.id, VARIABLE_FIRST_NAMED_SLOT + 0);
    EXPECT_EQ(scoreLink.id, VARIABLE_FIRST_NAMED_SLOT + 1);
    EXPECT_STREQ(Code_Variable_Find_Name(nullptr, scoreLink.id), "score");
    EXPECT_EQ(lengthLink.index, kez_test::BuiltinIndex("string_length"));
    EXPECT_GE(lengthLink.index, 0);
}

TEST_F(KezTest, JoinStopsAtACallableNameNothingHas) {
    VariableLink* variables[] = {nullptr};
    BuiltinLink lengthLink{"string_length", 0}, missingLink{"no_such_function", 0};
    BuiltinLink* callables[] = {&lengthLink, &missingLink, nullptr};
    SLLVMVars record{nullptr, 0, 0, 0, 0, variables, callables, nullptr, &SZubStackTrace::s_pStart};

    testing::internal::CaptureStdout();
    EXPECT_FALSE(Code_Link_Join(&record));
    EXPECT_THAT(testing::internal::GetCapturedStdout(),
                testing::HasSubstr("ERROR!!! :: Error on load\nUnable to find function no_such_function\n"));
    EXPECT_EQ(missingLink.index, 0) << "never written";
}

TEST_F(KezTest, CodeTableIsInNameOrderWithOneLinkPerName) {
    SLLVMVars record{};
    EXPECT_EQ(InitLLVM(&record), 0);
    ASSERT_GT(record.numCompiledFunctions, 2u);
    for (uint32_t i = 1; i < record.numCompiledFunctions; ++i)
        EXPECT_LT(std::strcmp(record.pCompiledFunctions[i - 1].name, record.pCompiledFunctions[i].name), 0);
    const int seven = CodeIndex(record, "kez_Script_scr_seven");
    EXPECT_EQ(record.pCompiledFunctions[seven].pScript->id, CALLABLE_SCRIPT_BASE + seven) << "before the join";
    EXPECT_EQ(record.pCompiledFunctions[CodeIndex(record, "kez_Object_obj_probe_Step_0")].pScript, nullptr);

    int hpLinks = 0, count = 0;
    for (VariableLink** link = record.pVariables; *link != nullptr; ++link, ++count)
        if (std::strcmp((*link)->name, "hp") == 0) ++hpLinks;
    EXPECT_EQ(hpLinks, 1) << "hp is named in several files";
    EXPECT_EQ(record.numGlobalVariables, count);
    EXPECT_EQ(record.numInstanceVariables, count);
    EXPECT_EQ(record.ppStackTraceHead, &SZubStackTrace::s_pStart);
    EXPECT_EQ(record.pGameData, nullptr);
    ASSERT_TRUE(Code_Link_Join(&record));
    EXPECT_EQ(record.pCompiledFunctions[seven].pScript->id, kez_test::ScriptIndex("kez_Script_scr_seven"));
}

TEST_F(KezTest, CodeEntriesRunCompiledCodeAndRunNothingForAnIndexOutsideTheTable) {
    CInstance probe(250000);
    Member(&probe, probed.id) = 0;
    ZubRValue result;
    const int event = Code_CreateEntry(CodeIndex(*m_pVars, "kez_Object_obj_probe_Step_0"), false);
    const int script = Code_CreateEntry(CodeIndex(*m_pVars, "kez_Script_scr_seven"), false);
    const int outside = Code_CreateEntry(static_cast<int>(m_pVars->numCompiledFunctions), false);
    const int none = Code_CreateEntry(-1, false);

    EXPECT_EQ(Code_GetEntry(event)->m_isScript, 0);
    EXPECT_TRUE(Code_Execute(&probe, nullptr, Code_GetEntry(event), &result, false));
    EXPECT_EQ(Member(&probe, probed.id).Get(), 1);
    EXPECT_EQ(Code_GetEntry(script)->m_isScript, 1);
    Code_Execute(&probe, nullptr, Code_GetEntry(script), &result, false);
    EXPECT_EQ(result, 7);
    EXPECT_EQ(Code_GetEntry(outside)->m_pCompiled, nullptr);
    EXPECT_TRUE(Code_Execute(&probe, nullptr, Code_GetEntry(outside), &result, false));
    EXPECT_EQ(Code_GetEntry(none), nullptr);
    EXPECT_EQ(Code_GetEntry(-1), nullptr);
    EXPECT_EQ(Code_GetEntry(none + 1), nullptr);
    Code_FreeEntries();
}
