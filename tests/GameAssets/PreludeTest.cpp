// The game-script prelude: engine constants and built-in names in every file.
#include "Game.h"

#include <gtest/gtest.h>

#include <string>

KEZ_CONSTRUCTOR(prelude_point, px) { return px; }

namespace {

TEST(GamePrelude, EngineConstantsKeepTheirValues) {
    using namespace KEZ_UNIT_NS;
    EXPECT_EQ(noone, -4);
    EXPECT_EQ(all, -3);
    EXPECT_EQ(c_white, 0xFFFFFF);
    EXPECT_EQ(vk_enter, 13);
    EXPECT_EQ(ev_step, 3);
    EXPECT_EQ(ev_draw_end, 73);
    EXPECT_EQ(fa_center, 1);
    EXPECT_EQ(ds_type_map, 1);
    EXPECT_EQ(gp_face1, 32769);
}

TEST(GamePrelude, AssetIndicesComeWithIt) {
    EXPECT_EQ(obj_card, 27);
    EXPECT_EQ(rm_init, 5);
}

TEST(GamePrelude, ConstructorsLeaveTheirMarkInTheCodeTable) {
    SLLVMVars vars{};
    kez::InitLinkRecord(&vars);
    bool script = false, mark = false;
    for (uint32_t i = 0; i < vars.numCompiledFunctions; ++i) {
        const std::string name = vars.pCompiledFunctions[i].name;
        script |= name == "kez_Script_prelude_point";
        mark |= name == "kez_Constructor_prelude_point";
    }
    EXPECT_TRUE(script);
    EXPECT_TRUE(mark);
}

}  // namespace
