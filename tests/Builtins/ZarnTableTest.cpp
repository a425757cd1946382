#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Files/Function/Zarn_Functions.h"
#include "Files/Variable/Variable_BuiltIn.h"
#include "StringFixture.h"

namespace {

constexpr int kServiceRows = 546;

int IndexOf(const char* name) {
    for (int i = 0; i < the_numb; ++i)
        if (std::strcmp(the_functions[i].name, name) == 0) return i;
    return -1;
}

}  // namespace

class ZarnTableTest : public StringFixture {
protected:
    void SetUp() override {
        StringFixture::SetUp();
        FINALIZE_Code_Function();
        InitZarnFunctions();
    }
};

TEST_F(ZarnTableTest, RowsKeepTheirOrderThenTheStandardObjectsFollow) {
    ASSERT_GT(the_numb, kServiceRows);
    EXPECT_STREQ(the_functions[0].name, "virtual_key_add");
    EXPECT_EQ(the_functions[0].argc, 5);
    EXPECT_STREQ(the_functions[kServiceRows - 1].name, "switch_mask_profanity");
    EXPECT_STREQ(the_functions[kServiceRows].name, "@@NewKezObject@@");
    const struct {
        int index;
        const char* name;
    } placed[] = {{15, "achievement_login"}, {29, "cloud_file_save"}, {59, "achievement_login_status"},
                  {74, "os_is_paused"}, {107, "kez_release_mode"}, {114, "extension_stubfunc_string"},
                  {118, "xboxone_get_user_count"}, {343, "debug_input_record"}, {367, "video_open"},
                  {381, "switch_get_operation_mode"}};
    for (const auto& row : placed) EXPECT_STREQ(the_functions[row.index].name, row.name) << row.index;
}

TEST_F(ZarnTableTest, BothMaximiseSpellingsShareOneHandler) {
    const int british = IndexOf("display_set_gui_maximise");
    ASSERT_GE(british, 0);
    EXPECT_STREQ(the_functions[british + 1].name, "display_set_gui_maximize");
    EXPECT_EQ(the_functions[british].function, the_functions[british + 1].function);
}

TEST_F(ZarnTableTest, ConstantRowsAnswerTheirValueWhateverTheArguments) {
    const struct {
        const char* name;
        double answer;
        int argc;
    } cases[] = {{"achievement_login", 0, 0},        {"analytics_event_ext", 0, -1},
                 {"vyr_file_sync", 0, -1},           {"vyr_share", 0, 0},
                 {"extension_stubfunc_real", 0, 0},  {"xboxone_get_user_count", -1, 0},
                 {"xboxone_fire_event", -1, -1},     {"xboxlive_achievement_load_friends", -1, 0},
                 {"ps5_get_game_presets", -1, 0},    {"switch_npln_session_matchmake", -1, -1},
                 {"switch_mask_profanity", -1, 0}};
    for (const auto& row : cases) {
        const int index = IndexOf(row.name);
        ASSERT_GE(index, 0) << row.name;
        EXPECT_EQ(the_functions[index].argc, row.argc) << row.name;
        const ZubRValue result = Call(the_functions[index].function, {S("x"), N(3)});
        EXPECT_EQ(result.Kind(), VALUE_REAL) << row.name;
        EXPECT_EQ(result.val, row.answer) << row.name;
    }
    EXPECT_EQ(Text(the_functions[IndexOf("extension_stubfunc_string")].function, {N(1)}), "");
}

TEST_F(ZarnTableTest, PlatformVariablesAreReadOnlyNumbers) {
    g_DeviceWidth = 800;
    g_DeviceHeight = 600;
    InitZarnBuiltInVariables();
    const struct {
        const char* name;
        double value;
    } cases[] = {{"os_type", 1}, {"os_device", -1}, {"os_browser", -1}, {"browser_width", 800}, {"browser_height", 600}};
    for (const auto& row : cases) {
        const int id = Variable_BuiltIn_Find(row.name);
        ASSERT_GE(id, 0) << row.name;
        RValue out{};
        EXPECT_TRUE(builtin_variables[id].f_get(nullptr, 0, &out));
        EXPECT_EQ(out.kind, VALUE_REAL);
        EXPECT_EQ(out.val, row.value) << row.name;
        EXPECT_EQ(builtin_variables[id].f_set, nullptr);
    }
    EXPECT_EQ(Variable_BuiltIn_Find("os_version"), Variable_BuiltIn_Find("os_device") + 1);
}

TEST_F(ZarnTableTest, APauseAnswersForExactlyTheNextFrame) {
    g_OSPauseEvent = g_OSPauseEventRaised = false;
    RaiseOSPauseEvent();
    EXPECT_EQ(Output(UpdateZarnFunctions), "Pause event has been registered for this frame\n");
    EXPECT_EQ(Real(F_OsIsPaused, {}), 1);
    EXPECT_EQ(Output(UpdateZarnFunctions), "Pause event has been unregistered\n");
    EXPECT_EQ(Real(F_OsIsPaused, {}), 0);
    EXPECT_EQ(Output(UpdateZarnFunctions), "");
}
