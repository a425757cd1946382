// The math and misc registration tables and the misc built-ins: alarms,
// game speed, extension queries and the native option services.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "Files/Code/Code_String.h"
#include "Files/Function/Function_Array.h"
#include "Files/Function/Function_Math.h"
#include "Files/Function/Function_Misc.h"
#include "Files/Function/Function_Random.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Run/Run_Main.h"
#include "StringFixture.h"

using testing::HasSubstr;

namespace {

struct Row {
    const char* name;
    int index;
    int argc;
};

}  // namespace

class Misc : public StringFixture {
protected:
    void SetUp() override {
        StringFixture::SetUp();
        FINALIZE_Code_Function();
        m_rate = g_GameTimer.m_frameRate;
        m_fixedStep = g_GameTimer.m_fixedStep;
    }

    void TearDown() override {
        g_GameTimer.SetFrameRate(m_rate);
        g_GameTimer.m_fixedStep = m_fixedStep;
        g_SteamWorkshop = false;
        StringFixture::TearDown();
    }

    static void ExpectRows(const std::vector<Row>& rows) {
        for (const Row& row : rows) {
            int index = -2;
            EXPECT_TRUE(Code_Function_Find(row.name, &index)) << row.name;
            EXPECT_EQ(index, row.index) << row.name;
            EXPECT_EQ(Function_GetArguments(index), row.argc) << row.name;
        }
    }

    // Every registered name resolves to its own entry.
    static void ExpectNamesUnique() {
        for (int i = 0; i < the_numb; ++i) {
            int index = -2;
            EXPECT_TRUE(Code_Function_Find(the_functions[i].name, &index));
            EXPECT_EQ(index, i) << the_functions[i].name;
        }
    }

    static TRoutine Handler(const char* name) {
        int index = -1;
        return Code_Function_Find(name, &index) ? the_functions[index].function : nullptr;
    }

private:
    double m_rate = 0.0;
    bool m_fixedStep = false;
};

TEST_F(Misc, MathTableRegistersItsRowsInOrder) {
    InitMathFunctions();
    EXPECT_EQ(the_numb, 180);
    ExpectRows({{"is_bool", 0, 1},
                {"is_handle", 11, 1},
                {"method", 12, 2},
                {"method_call", 15, -1},
                {"array_length", 22, 1},
                {"@@array_get@@", 26, 2},
                {"@@array_set_owner@@", 70, 1},
                {"random", 71, 1},
                {"randomise", 78, 0},
                {"abs", 79, 1},
                {"lerp", 115, 3},
                {"real", 116, 1},
                {"@@string@@", 119, -1},
                {"string_format", 123, 3},
                {"string_foreach", 162, -1},
                {"point_distance", 163, 4},
                {"angle_difference", 176, 1},
                {"weak_ref_any_alive", 179, -1}});
    ExpectNamesUnique();
}

TEST_F(Misc, MathTableSharesHandlersBetweenSpellings) {
    InitMathFunctions();
    EXPECT_EQ(Handler("array_length"), Handler("array_length_1d"));
    EXPECT_EQ(Handler("randomize"), Handler("randomise"));
    EXPECT_EQ(Handler("dot_product_normalised"), Handler("dot_product_normalized"));
    EXPECT_EQ(Handler("dot_product_3d_normalised"), Handler("dot_product_3d_normalized"));
    EXPECT_NE(Handler("@@array_get@@"), Handler("array_get"));
}

TEST_F(Misc, MiscTableRegistersItsRowsInOrder) {
    InitMiscFunctions();
    EXPECT_EQ(the_numb, 115);
    ExpectRows({{"event_inherited", 0, 0},
                {"external_define", 5, -1},
                {"external_free", 7, 1},
                {"window_handle", 8, 0},
                {"debug_get_callstack", 17, 0},
                {"gif_add_surface", 18, 3},
                {"gif_open", 21, -1},
                {"alarm_set", 22, 2},
                {"variable_global_exists", 24, 1},
                {"static_set", 54, 2},
                {"gc_collect", 55, 0},
                {"clipboard_get_text", 63, 0},
                {"date_current_datetime", 64, 0},
                {"date_get_timezone", 106, 0},
                {"game_set_speed", 107, 2},
                {"extension_get_option_value", 114, 2}});
    ExpectNamesUnique();
    EXPECT_EQ(Handler("struct_get"), Handler("variable_instance_get"));
    EXPECT_EQ(Handler("variable_struct_remove"), Handler("struct_remove"));
}

TEST_F(Misc, SandboxLeavesOutTheExternalCalls) {
    g_SteamWorkshop = true;
    InitMiscFunctions();
    EXPECT_EQ(the_numb, 112);
    for (const char* name : {"external_define", "external_call", "external_free"}) {
        int index = 0;
        EXPECT_FALSE(Code_Function_Find(name, &index)) << name;
    }
    ExpectRows({{"event_perform_object", 4, 3}, {"window_handle", 5, 0}, {"extension_get_option_value", 111, 2}});
}

TEST_F(Misc, BothTablesRegisterTogether) {
    InitMathFunctions();
    InitMiscFunctions();
    EXPECT_EQ(the_numb, 295);
    ExpectRows({{"weak_ref_any_alive", 179, -1}, {"event_inherited", 180, 0}});
}

TEST_F(Misc, GameSpeedInFramesOrMicroseconds) {
    g_GameTimer.m_fixedStep = true;
    Call(F_GameSetSpeed, {N(60), N(0)});
    EXPECT_DOUBLE_EQ(Real(F_GameGetSpeed, {N(0)}), 60.0);
    EXPECT_NEAR(Real(F_GameGetSpeed, {N(1)}), 16666.67, 0.01);
    Call(F_GameSetSpeed, {N(20000), N(1)});
    EXPECT_DOUBLE_EQ(Real(F_GameGetSpeed, {N(0)}), 50.0);
    Call(F_GameSetSpeed, {N(10), N(2)});
    EXPECT_DOUBLE_EQ(Real(F_GameGetSpeed, {N(0)}), 50.0);
    Call(F_GameSetSpeed, {N(0), N(0)});
    EXPECT_DOUBLE_EQ(g_GameTimer.m_frameRate, 0.0);
    EXPECT_EQ(ErrorOf([&] { Call(F_GameSetSpeed, {N(-1), N(0)}); }),
              "game_set_speed() - game time can't run backwards");
}

TEST_F(Misc, AlarmsBelongToInstances) {
    CInstance* instance = CInstance::Alloc(0.0f, 0.0f, 100001, -1, false);
    RValue args[2] = {N(3), N(25)};
    RValue result{};
    result.kind = VALUE_UNDEFINED;
    F_AlarmSet(result, instance, instance, 2, args);
    F_AlarmGet(result, instance, instance, 1, args);
    EXPECT_DOUBLE_EQ(result.val, 25.0);
    delete instance;

    RValue structValue{};
    structValue.kind = VALUE_UNDEFINED;
    ZubSetInstance(&structValue);
    auto* notInstance = reinterpret_cast<CInstance*>(structValue.pObj);
    EXPECT_EQ(ErrorOf([&] { F_AlarmSet(result, notInstance, nullptr, 2, args); }),
              "alarm_set() can only be called from an instance\n");
    EXPECT_EQ(ErrorOf([&] { F_AlarmGet(result, notInstance, nullptr, 1, args); }),
              "alarm_get() can only be called from an instance\n");
    FREE_RValue(&structValue);
}

TEST_F(Misc, ExtensionQueriesCheckTheirArgumentCounts) {
    const struct {
        TRoutine routine;
        const char* message;
    } cases[] = {
        {F_ExtensionExists, "extension_exists() - requires one argument to be passed in"},
        {F_ExtensionGetVersion, "extension_get_version() - requires one argument to be passed in"},
        {F_ExtensionGetOptions, "extension_get_options() - requires one argument to be passed in"},
        {F_ExtensionGetOptionCount, "extension_get_option_count() - requires one argument to be passed in"},
        {F_ExtensionGetOptionNames, "extension_get_option_names() - requires one argument to be passed in"},
        {F_ExtensionGetOptionValue, "extension_get_option_value() - requires two arguments to be passed in"},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf([&] { Call(c.routine, {S("a"), S("b"), S("c")}); }), c.message);
}

TEST_F(Misc, UnknownPackagesAnswerUndefined) {
    EXPECT_DOUBLE_EQ(Real(F_ExtensionExists, {S("Steamworks")}), 0.0);
    for (TRoutine routine : {F_ExtensionGetVersion, F_ExtensionGetOptions, F_ExtensionGetOptionCount,
                             F_ExtensionGetOptionNames})
        EXPECT_EQ(Call(routine, {S("Steamworks")}).Kind(), VALUE_UNDEFINED);
    EXPECT_EQ(Call(F_ExtensionGetOptionValue, {S("Steamworks"), S("appId")}).Kind(), VALUE_UNDEFINED);
    EXPECT_DOUBLE_EQ(extOptGetReal("Steamworks", "appId"), 0.0);
    char* text = extOptGetString("Steamworks", "appId");
    EXPECT_STREQ(text, "undefined");
    ZubStrFree(text);
}
