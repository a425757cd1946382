// The real game boots headless to its first room and runs there without an
// error on the consoles.
#include <gtest/gtest.h>

#include <string>

#include "GameHarness.h"

namespace {

TEST(GameSmoke, BootsToItsFirstRoomAndRunsWithoutErrors) {
    harness::BootOptions options;
    options.game = GAME_IOS;
    harness::Game* game = harness::Game::Boot(options);
    ASSERT_NE(game, nullptr);
    EXPECT_GE(game->Room(), 0);
    EXPECT_TRUE(game->Frames(120));
    const std::string console = game->TakeConsole();
    for (const char* fault : {"ERROR", "FATAL", "Unable to find function", "Damaged game data"})
        EXPECT_EQ(console.find(fault), std::string::npos) << fault << " in:\n" << console;
}

}  // namespace
