#include <gtest/gtest.h>

#include <string>

#include "Files/Code/Code_String.h"

#include "VariableFixture.h"

namespace {

class VariableNames : public VariableFixture {};

TEST_F(VariableNames, AllocatingANameTwiceGivesOneId) {
    const int hp = Slot("hp");
    EXPECT_EQ(hp, 100000);
    EXPECT_EQ(Slot("hp"), hp);
    EXPECT_EQ(Slot("score_max"), 100001);
    EXPECT_STREQ(Code_Variable_Find_Name(nullptr, 100001), "score_max");
    EXPECT_EQ(g_VarNamesInstance.Count, 2);
}

TEST_F(VariableNames, BuiltInNamesKeepTheirIdsAndNeverGrowTheTable) {
    EXPECT_EQ(Slot("x"), m_x);
    EXPECT_EQ(Slot("score"), m_score);
    EXPECT_EQ(g_VarNamesInstance.Count, 0);
    EXPECT_EQ(Code_Variable_Find_Slot_From_Name(nullptr, "id"), m_id);
    EXPECT_EQ(Code_Variable_Find_Slot_From_Local_Name("id"), -1);
}

// "v2702345588" and "x" share their 31-bit name hash.
TEST_F(VariableNames, ANameSharingAHashWithABuiltInIsItsOwnVariable) {
    ASSERT_EQ(CHashMapCalculateHash("v2702345588") & 0x7FFFFFFFu, CHashMapCalculateHash("x") & 0x7FFFFFFFu);
    EXPECT_EQ(Variable_BuiltIn_Find("v2702345588"), -1);
    EXPECT_EQ(Slot("v2702345588"), 100000);
}

TEST_F(VariableNames, FindingNeverAllocates) {
    EXPECT_EQ(Code_Variable_Find_Slot_From_Name(nullptr, "missing"), -1);
    EXPECT_EQ(Code_Variable_Find_Slot_From_Local_Name("missing"), -1);
    EXPECT_EQ(Code_Variable_Find_Slot_From_Global_Name("missing"), -1);
    EXPECT_EQ(Variable_FindNameNoAlloc("missing"), -1);
    EXPECT_EQ(Code_Variable_Find_Slot_From_Name(nullptr, nullptr), -1);
    EXPECT_EQ(g_VarNamesInstance.Count, 0);
}

TEST_F(VariableNames, IdsNameTheirVariables) {
    Slot("hp");
    const struct {
        int id;
        const char* name;
        const char* scoped;
    } cases[] = {
        {1, "id", "<unknown variable>"},
        {-1, "<unknown built-in variable>", "<unknown variable>"},
        {3, "<unknown built-in variable>", "<unknown variable>"},
        {100000, "hp", "hp"},
        {100999, "<unknown variable>", "<unknown variable>"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(Code_Variable_Find_Name(nullptr, c.id), c.name) << c.id;
        EXPECT_STREQ(Variable_GetName_Scope(nullptr, c.id), c.scoped) << c.id;
    }
}

TEST_F(VariableNames, AnIdPastTheTableIsNamedByTheLookup) {
    InsertToInstanceVarLookup("late", 100050);
    InsertToInstanceVarLookup("later", 100050);
    EXPECT_STREQ(Code_Variable_Find_Name(nullptr, 100050), "later");
    InsertToInstanceVarLookup("late", 100051);
    EXPECT_EQ(Code_Variable_Find_Slot_From_Local_Name("late"), 100051);
}

TEST_F(VariableNames, ANinthNameGrowsATableOf8To13) {
    ASSERT_EQ(g_VarNamesInstance.Length, 8);
    for (int i = 0; i < 8; ++i) Slot(("v" + std::to_string(i)).c_str());
    EXPECT_EQ(g_VarNamesInstance.Length, 8);
    EXPECT_EQ(Slot("v8"), 100008);
    EXPECT_EQ(g_VarNamesInstance.Length, 13);
    for (int i = 9; i < 14; ++i) Slot(("v" + std::to_string(i)).c_str());
    EXPECT_EQ(g_VarNamesInstance.Length, 20);
    EXPECT_STREQ(Code_Variable_Find_Name(nullptr, 100013), "v13");
}

TEST_F(VariableNames, DebuggerLookupsByKind) {
    Slot("hp");
    for (int kind : {0, 1, 2, 4}) EXPECT_EQ(New_Code_Variable_Find("hp", kind), 100000) << kind;
    for (int kind : {3, 5, -1}) EXPECT_EQ(New_Code_Variable_Find("hp", kind), -1) << kind;
    EXPECT_EQ(New_Code_Variable_Find("score", 3), m_score);
}

// The loader's steps for a compiled table {"hp" global, "x", fixed slot
// 100002 "deck"}, sized for 1 global and 3 instance names.
TEST_F(VariableNames, LoadTimeRegistration) {
    Code_Variable_Init(1, 3, 0);
    EXPECT_EQ(g_VarNamesInstance.Length, 3);
    const int hp = Code_Variable_Find_Set("hp", 0, -1);
    g_VarNamesGlobal.Append(ZubStrDup("hp"));
    EXPECT_EQ(hp, 100000);
    EXPECT_EQ(Code_Variable_Find_Set("hp", 0, -1), hp);
    EXPECT_EQ(Code_Variable_Find_Set("x", 0, -1), m_x);
    EXPECT_EQ(Code_Variable_Find_Slot_From_Global_Name("hp"), 0);

    Code_Variable_Create_Legacy(3);
    EXPECT_EQ(Code_Variable_Find("x"), m_x);
    Code_Variable_Enter_Slot("hp", hp);
    Code_Variable_Enter_Slot("deck", 100002);
    EXPECT_EQ(Slot("deck"), 100002);
    EXPECT_EQ(g_VarNamesInstance.Count, 3);
    EXPECT_STREQ(Code_Variable_Find_Name(nullptr, 100002), "deck");
    EXPECT_STREQ(Variable_GetName(100002), "deck");
    EXPECT_STREQ(Variable_GetName(100001), "<unknown variable>");
    EXPECT_EQ(Slot("turn"), 100003);
}

TEST_F(VariableNames, TheLegacyListAppendsNewNames) {
    Code_Variable_Create_Legacy(0);
    EXPECT_EQ(Variable_FindName("a"), 100000);
    EXPECT_EQ(Code_Variable_Find("b"), 100001);
    EXPECT_EQ(Variable_FindName("a"), 100000);
    EXPECT_EQ(Variable_FindName("x"), 100002);
    EXPECT_EQ(Variable_FindNameNoAlloc("b"), 100001);
    EXPECT_EQ(VarNumb, 3);
    EXPECT_STREQ(Variable_GetName(100003), "<unknown variable>");
    g_subFunctionsOption = false;
    EXPECT_STREQ(Code_Variable_Find_Name(nullptr, 100001), "b");
    EXPECT_STREQ(Code_Variable_Find_Name(nullptr, 100003), "<unknown variable>");
    g_subFunctionsOption = true;
}

}  // namespace
