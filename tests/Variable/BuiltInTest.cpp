// The built-in variable table and the side effects of the global and
// per-instance built-ins.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "BuiltInFixture.h"
#include "Files/IO/IO_Input.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Platform/Platform_Services.h"

int InitLLVM(SLLVMVars* vars) { return kez::InitLinkRecord(vars); }

namespace {

int g_noLives = 0;
int g_noHealth = 0;

}  // namespace

KEZ_EVENT(obj_player, Other, 6) { ++g_noLives; }
KEZ_EVENT(obj_player, Other, 9) { ++g_noHealth; }

// ---- table ----

TEST_F(BuiltIns, NamesAndIdsRoundTrip) {
    const int score = Variable_BuiltIn_Find("score");
    ASSERT_GE(score, 0);
    EXPECT_STREQ(Variable_BuiltIn_Find_Name(score), "score");
    EXPECT_EQ(Variable_BuiltIn_Find("no_such_variable"), -1);
    EXPECT_STREQ(Variable_BuiltIn_Find_Name(-1), "<unknown built-in variable>");
    EXPECT_STREQ(Variable_BuiltIn_Find_Name(builtin_numb), "<unknown built-in variable>");
}

TEST_F(BuiltIns, InstanceIdsComeBeforeGlobalOnes) {
    EXPECT_LT(Variable_BuiltIn_Find("x"), g_nStartGlobalVariables);
    EXPECT_LT(Variable_BuiltIn_Find("alarm"), g_nStartGlobalVariables);
    EXPECT_EQ(Variable_BuiltIn_Find("argument_relative"), g_nStartGlobalVariables);
    EXPECT_EQ(Variable_BuiltIn_Find("argument"), g_nStartGlobalVariables + 1);
    EXPECT_EQ(Variable_BuiltIn_Find("argument3"), g_nStartGlobalVariables + 5);
}

TEST_F(BuiltIns, RegistrationPastTheLimitIsRefused) {
    char name[32];
    while (builtin_numb < MAX_BUILTIN_VARIABLES) {
        std::snprintf(name, sizeof name, "filler%d", builtin_numb);
        Variable_BuiltIn_Add(name, builtin_variables[0].f_get, nullptr, false);
    }
    testing::internal::CaptureStderr();
    Variable_BuiltIn_Add("one_too_many", builtin_variables[0].f_get, nullptr, false);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("INTERNAL ERROR: Adding too many variables"),
              std::string::npos);
    EXPECT_EQ(builtin_numb, MAX_BUILTIN_VARIABLES);
    EXPECT_EQ(Variable_BuiltIn_Find("one_too_many"), -1);
}

TEST_F(BuiltIns, ReadOnlyWithoutSetterAndMarkedInNameFile) {
    EXPECT_FALSE(Routine("id").f_canset);
    EXPECT_TRUE(Routine("x").f_canset);
    CreateNameFile();
    std::ifstream file("vnames.txt");
    std::stringstream text;
    text << file.rdbuf();
    std::remove("vnames.txt");
    EXPECT_EQ(text.str().rfind("x\ny\n", 0), 0u);
    EXPECT_NE(text.str().find("\nid*\n"), std::string::npos);
    EXPECT_NE(text.str().find("\nscore\n"), std::string::npos);
}

// ---- global built-ins ----

TEST_F(BuiltIns, LivesRunOutOnce) {
    Create(NewType("obj_player", {{EVENT_OTHER, 6, "Other_6"}, {EVENT_OTHER, 9, "Other_9"}}));
    g_noLives = 0;
    Set("lives", 3);
    Set("lives", 0);
    EXPECT_EQ(g_noLives, 1);
    Set("lives", -1);
    EXPECT_EQ(g_noLives, 1);
    EXPECT_EQ(GetReal("lives"), -1.0);
}

TEST_F(BuiltIns, HealthRunsOutWhenItReachesZero) {
    Create(NewType("obj_player", {{EVENT_OTHER, 6, "Other_6"}, {EVENT_OTHER, 9, "Other_9"}}));
    g_noHealth = 0;
    Set("health", 10);
    Set("health", 0.5);
    EXPECT_EQ(g_noHealth, 0);
    EXPECT_EQ(GetReal("health"), 0.5);
    Set("health", 0);
    EXPECT_EQ(g_noHealth, 1);
}

TEST_F(BuiltIns, RoomSpeedMustRoundAboveZero) {
    EXPECT_EQ(ErrorOf([] { Set("room_speed", 0.4); }), "Trying to set the room speed to a value <= 0.");
    EXPECT_TRUE(Set("room_speed", 59.6));
    EXPECT_DOUBLE_EQ(GetReal("room_speed"), 59.6);
}

TEST_F(BuiltIns, ScoreRoundsAndTransitionKindStaysZero) {
    Set("score", 2.5);
    EXPECT_EQ(GetReal("score"), 2.0);
    Set("transition_kind", 3);
    EXPECT_EQ(GetReal("transition_kind"), 0.0);
}

TEST_F(BuiltIns, ArgumentsOutsideTheCall) {
    g_ArgumentCount = 2;
    Set("argument", 7, nullptr, 1);
    EXPECT_EQ(GetReal("argument", nullptr, 1), 7.0);
    EXPECT_EQ(GetReal("argument1"), 7.0);
    EXPECT_EQ(ErrorOf([] { Get("argument", nullptr, 2); }),
              "illegal access of argument, argument is not provided to script");
    EXPECT_EQ(Get("argument2").Kind(), VALUE_UNDEFINED);
    Set("argument", 9, nullptr, 16);
    EXPECT_EQ(GetReal("argument0"), 9.0);
    g_ArgumentCount = 0;
}

TEST_F(BuiltIns, ViewIndexOutsideTheViewsMeansViewZero) {
    CViewHox* view = m_room.m_Views[0];
    ASSERT_NE(view, nullptr);
    Set("view_xview", 120, nullptr, 9);
    EXPECT_EQ(view->m_viewX, 120.0f);
    EXPECT_EQ(GetReal("view_xview", nullptr, -1), 120.0);
    Run_Room = nullptr;
    EXPECT_EQ(GetReal("view_xview", nullptr, 0), -1.0);
    EXPECT_EQ(GetReal("instance_count"), -1.0);
}

// ---- instance built-ins ----

TEST_F(BuiltIns, SolidRoundsToNearest) {
    CInstance* self = Create();
    Set("solid", 0.4, self);
    EXPECT_EQ(self->i_flags & INSTANCE_SOLID, 0u);
    Set("solid", -0.7, self);
    EXPECT_NE(self->i_flags & INSTANCE_SOLID, 0u);
    EXPECT_EQ(GetReal("solid", self), 1.0);
}

TEST_F(BuiltIns, AlarmIndexAndTruncation) {
    CInstance* self = Create();
    Set("alarm", 2.9, self, 12);
    EXPECT_EQ(self->i_timer[0], 2);
    Set("alarm", -2.9, self, 3);
    EXPECT_EQ(GetReal("alarm", self, 3), -2.0);
}

TEST_F(BuiltIns, ImageSingle) {
    CInstance* self = Create();
    self->i_imagespeed = 0.0f;
    self->i_imageindex = 2.0f;
    Set("image_single", -1, self);
    EXPECT_EQ(self->i_imagespeed, 1.0f);
    EXPECT_EQ(self->i_imageindex, 2.0f);
    EXPECT_EQ(GetReal("image_single", self), -1.0);
    Set("image_single", 3, self);
    EXPECT_EQ(self->i_imageindex, 3.0f);
    EXPECT_EQ(self->i_imagespeed, 0.0f);
    EXPECT_EQ(GetReal("image_single", self), 3.0);
}

TEST_F(BuiltIns, ImageAlphaFollowsUntransformedFlag) {
    CInstance* self = Create();
    Set("image_alpha", 0.5, self);
    EXPECT_EQ(self->i_flags & INSTANCE_UNTRANSFORMED, 0u);
    Set("image_alpha", 1, self);
    EXPECT_NE(self->i_flags & INSTANCE_UNTRANSFORMED, 0u);
}

TEST_F(BuiltIns, DepthListsAChangedInstanceOnce) {
    CInstance* self = Create();
    g_InstanceChangeDepth.clear();
    Set("depth", self->i_depth, self);
    EXPECT_TRUE(g_InstanceChangeDepth.empty());
    Set("depth", 5, self);
    Set("depth", 6, self);
    EXPECT_EQ(g_InstanceChangeDepth, std::vector<CInstance*>{self});
    g_InstanceChangeDepth.clear();
    self->i_flags |= INSTANCE_COLLISION_SPACE1;
    EXPECT_EQ(ErrorOf([self] { Set("depth", 1, self); }), "Can't set depth on instance on ui layers");
}

TEST_F(BuiltIns, PathRecordIsCreatedOnFirstWrite) {
    CInstance* self = Create();
    EXPECT_EQ(GetReal("path_scale", self), 1.0);
    EXPECT_EQ(GetReal("timeline_speed", self), -1.0);
    Set("path_speed", 4, self);
    ASSERT_NE(self->i_pathdata, nullptr);
    EXPECT_EQ(GetReal("path_speed", self), 4.0);
    EXPECT_EQ(GetReal("timeline_speed", self), 1.0);
}

TEST_F(BuiltIns, PhysicsWithoutABody) {
    CInstance* self = Create(NewType("obj_plain", {}));
    EXPECT_EQ(Get("phy_mass", self).Kind(), VALUE_UNDEFINED);
    EXPECT_FALSE(Routine("phy_mass").f_canset);
    EXPECT_EQ(ErrorOf([self] { Set("phy_position_x", 1, self); }),
              "Can not set any physics properties as physics has not been in this room.");
    EXPECT_EQ(ErrorOf([self] { Set("phy_rotation", 1, self); }),
              "Can not set the physics property for object \"obj_plain\", as physics have not been enabled for this "
              "object.");
    Run_Room = nullptr;
    EXPECT_TRUE(Set("phy_position_x", 1, self));
}

TEST_F(BuiltIns, EveryNameRegisteredOnce) {
    for (int id = 0; id < builtin_numb; ++id)
        EXPECT_EQ(Variable_BuiltIn_Find(builtin_variables[id].f_name), id) << builtin_variables[id].f_name;
}

TEST_F(BuiltIns, KeyboardLastCharIsUtf8) {
    IO_LastChar = 0xE9;
    RValue text = Get("keyboard_lastchar");
    EXPECT_STREQ(ZubGetString(&text, 0), "\xC3\xA9");
    Routine("keyboard_lastchar").f_set(nullptr, ARRAY_INDEX_NO_INDEX, &text);
    EXPECT_EQ(IO_LastChar, 0xC3u);
    FREE_RValue(&text);
    IO_LastChar = 0;
}
