// The game-script prelude: engine constants and built-in names in every file.
#include "Game.h"

#include <gtest/gtest.h>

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

}  // namespace
