#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"

namespace {

void F_First(RValue&, CInstance*, CInstance*, int, RValue*) {}
void F_Second(RValue&, CInstance*, CInstance*, int, RValue*) {}

class FunctionRegistry : public ::testing::Test {
protected:
    void SetUp() override { FINALIZE_Code_Function(); }
    void TearDown() override
    {
        FINALIZE_Code_Function();
        g_fSuppressErrors = 0;
        Code_Error_Occured = 0;
    }
};

TEST_F(FunctionRegistry, GrowsInStepsOf500AndKeepsEveryEntry)
{
    std::vector<std::string> names;
    for (int i = 0; i < 501; ++i)
        names.push_back("fn_" + std::to_string(i));
    for (int i = 0; i < 500; ++i)
        Function_Add(names[i].c_str(), F_First, i, false);
    EXPECT_EQ(the_functions_capacity, 500);
    Function_Add(names[500].c_str(), F_Second, -1, true);
    EXPECT_EQ(the_functions_capacity, 1000);
    EXPECT_EQ(the_numb, 501);

    for (int i : {0, 250, 499, 500}) {
        int index = -7;
        ASSERT_TRUE(Code_Function_Find(names[i].c_str(), &index));
        EXPECT_EQ(index, i);
        EXPECT_EQ(the_functions[i].name, names[i].c_str()) << "the registry keeps the caller's pointer";
    }
    EXPECT_EQ(Function_GetArguments(499), 499);
    EXPECT_EQ(Function_GetArguments(500), -1);
}

TEST_F(FunctionRegistry, DuplicateNameIsAFatalError)
{
    Function_Add("dup", F_First, 1, false);
    try {
        Function_Add("dup", F_Second, 2, false);
        FAIL() << "no error for the duplicate";
    } catch (const ZubErrorException& e) {
        EXPECT_STREQ(e.what(), "Function_Add being called twice for the same function name dup");
    }
    EXPECT_EQ(the_numb, 2) << "the second entry stays in the array";
}

TEST_F(FunctionRegistry, SuppressedDuplicateMapsTheNameToTheNewerEntry)
{
    Function_Add("dup", F_First, 1, false);
    g_fSuppressErrors = 1;
    Function_Add("dup", F_Second, 2, false);
    EXPECT_EQ(Code_Error_Occured, 1);
    int index = -1;
    ASSERT_TRUE(Code_Function_Find("dup", &index));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(the_functions[0].function, &F_First);
}

TEST_F(FunctionRegistry, ArgumentCountsAcrossTheIndexSpace)
{
    Function_Add("two", F_First, 2, false);
    const struct {
        int index;
        int32_t expected;
    } cases[] = {
        {0, 2},  {1, -100}, {-1, -100}, {99999, -100},
        {100000, -1}, {499999, -1},
        {500003, -100},  // no extension function 3 is loaded
    };
    for (const auto& c : cases)
        EXPECT_EQ(Function_GetArguments(c.index), c.expected) << c.index;
}

TEST_F(FunctionRegistry, ReplaceSwapsTheHandlerOfAKnownName)
{
    Function_Add("swap", F_First, 0, false);
    Function_Replace("swap", F_Second);
    Function_Replace("missing", F_First);
    EXPECT_EQ(the_functions[0].function, &F_Second);
    EXPECT_EQ(the_numb, 1);
}

TEST_F(FunctionRegistry, LookupsOfNothing)
{
    Function_Add("known", F_First, 3, false);
    for (const char* name : {static_cast<const char*>(nullptr), "", "unknown"}) {
        int index = 5;
        EXPECT_FALSE(Code_Function_Find(name, &index));
        EXPECT_EQ(index, -1);
    }
    EXPECT_STREQ(GetFunctionName(nullptr), "Unknown Function");
    EXPECT_STREQ(GetFunctionName(&the_functions[0]), "known");
}

TEST_F(FunctionRegistry, GetTheFunctionCopiesOnlyValidEntries)
{
    Function_Add("known", F_First, 3, false);
    const char* name = "untouched";
    void* function = nullptr;
    int argc = 42;
    Code_Function_GET_the_function(the_numb, &name, &function, &argc);
    Code_Function_GET_the_function(-1, &name, &function, &argc);
    EXPECT_STREQ(name, "untouched");
    EXPECT_EQ(argc, 42);

    Code_Function_GET_the_function(0, &name, &function, &argc);
    EXPECT_STREQ(name, "known");
    EXPECT_EQ(function, reinterpret_cast<void*>(&F_First));
    EXPECT_EQ(argc, 3);
}

TEST_F(FunctionRegistry, FinalizeForgetsTheNames)
{
    Function_Add("again", F_First, 0, false);
    FINALIZE_Code_Function();
    int index = 0;
    EXPECT_FALSE(Code_Function_Find("again", &index));
    EXPECT_NO_THROW(Function_Add("again", F_First, 0, false));
}

TEST(Constants, NamesFollowIdentifierRules)
{
    const struct {
        const char* name;
        bool valid;
    } cases[] = {
        {"_a1", true}, {"Abc_9", true}, {"z", true},
        {"1a", false}, {"a-b", false}, {"", false}, {"a b", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckConstName(c.name), c.valid) << c.name;
}

TEST(Constants, NameOfNoAssetGivesMinusOne)
{
    RValue out{};
    out.kind = VALUE_UNDEFINED;
    EXPECT_FALSE(Code_Constant_Find("spr_nothing", &out));
    EXPECT_EQ(out.Kind(), VALUE_REAL);
    EXPECT_EQ(out.val, -1.0);
}

}  // namespace
