// The content stand-ins in the real game: script assets under their own
// names, the tags the content registries read, and an INFO that names them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/RValue.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Main.h"
#include "Files/Script/Script_Main.h"
#include "Files/Tags/TagManager.h"
#include "GameAssets.h"
#include "GameHarness.h"

namespace {

bool Carries(int scriptId, const char* tag) {
    const char* names[] = {tag};
    return CTagManager::AssetHasTags(scriptId, eAssetType_Script, names, 1, false);
}

struct TagCase {
    const char* script;
    const char* tag;
    bool carried;
};

TEST(ContentStubs, AreScriptAssetsCarryingTheRegistryTags) {
    harness::BootOptions options;
    options.game = GAME_IOS;
    ASSERT_NE(harness::Game::Boot(options), nullptr);
    const TagCase cases[] = {
        {"card_slash", "card", true},          {"card_slash", "standardCard", true},
        {"card_slash", "curse", false},        {"ecard_fire_wall", "enemyCard", true},
        {"ecard_fire_wall", "standardEnemyCard", true},
        {"uecard_stunned", "enemyCard", true}, {"uecard_stunned", "standardEnemyCard", false},
        {"tier1_basic_boi", "tier1Enemy", true}, {"tier1_basic_boi", "enemy", true},
        {"tier0_tutorial", "tier0Enemy", true}, {"tier0_tutorial", "enemy", false},
        {"attack_rain", "standardAttack", true}, {"uattack_rain_up", "standardAttack", false},
        {"event_casino", "standardEvent", true}, {"uevent_plunder", "event", true},
        {"uevent_plunder", "standardEvent", false}, {"relic_medkit", "standardRelic", true},
        {"legendary_flex", "legendary", true},  {"curse_rats", "curse", true},
        {"deck_guns", "deck", true},           {"ucard_yoink", "coop", true},
        {"urelic_committee", "coopEvent", true}, {"ucard_strike", "coop", false},
    };
    for (const TagCase& c : cases) {
        const int id = Script_Find_Id(c.script);
        ASSERT_GE(id, 100000) << c.script << " is no script asset";
        EXPECT_EQ(Carries(id, c.tag), c.carried) << c.script << " " << c.tag;
    }
}

TEST(ContentStubs, InfoNamesTheContentAndOtherCodesDoNothing) {
    harness::BootOptions options;
    options.game = GAME_IOS;
    harness::Game* game = harness::Game::Boot(options);
    ASSERT_NE(game, nullptr);
    CInstance* probe = Run_Room->AddInstance(0, 0, obj_card_probe);
    ASSERT_NE(probe, nullptr);
    const struct {
        const char* script;
        const char* shown;
    } cases[] = {{"card_rapid_fire", "Rapid Fire"}, {"tier1_basic_boi", "Basic Boi"}, {"urelic_committee", "Committee"}};
    for (const auto& c : cases) {
        const int id = Script_Find_Id(c.script);
        RValue args[3];
        args[0].kind = args[1].kind = args[2].kind = VALUE_REAL;
        args[0].val = -102;
        args[1].val = 0;
        args[2].val = id;
        DynamicArrayOfRValue block{3, args};
        RValue result{};
        ASSERT_TRUE(Script_Perform(id, probe, probe, 3, &result, &block)) << c.script;
        const kez::Value name = game->Var(probe, "cardName");
        ASSERT_EQ(name.kind, static_cast<uint32_t>(VALUE_STRING)) << c.script;
        EXPECT_STREQ(ZubGetString(&name, 0), c.shown);

        args[0].val = -104;  // a code a stand-in has no case for
        ASSERT_TRUE(Script_Perform(id, probe, probe, 3, &result, &block));
        EXPECT_EQ(result.kind, static_cast<uint32_t>(VALUE_UNDEFINED)) << c.script;
    }
    EXPECT_TRUE(game->Frames(2));
    const std::string console = game->TakeConsole();
    EXPECT_EQ(console.find("ERROR"), std::string::npos) << console;
}

}  // namespace
