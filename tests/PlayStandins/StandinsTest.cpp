// Single-player stand-ins of the co-op session and the online services in
// the real game: co-op answers "alone", shared decisions settle locally,
// online calls are recorded and nothing is sent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/RValue.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Main.h"
#include "Files/Script/Script_Main.h"
#include "GameAssets.h"
#include "GameHarness.h"
#include "online/online_standins.h"

namespace {

class Standins : public ::testing::Test {
protected:
    void SetUp() override {
        harness::BootOptions options;
        options.game = GAME_IOS;
        m_game = harness::Game::Boot(options);
        ASSERT_NE(m_game, nullptr);
        m_self = Run_Room->AddInstance(0, 0, obj_card_probe);
        ASSERT_NE(m_self, nullptr);
    }

    // Runs the script by name with number or text arguments.
    RValue Run(const char* script, const std::vector<RValue>& args = {}) { return Run(Script_Find_Id(script), args); }
    // Runs a script (100000 + position) or a built-in (registry index).
    RValue Run(int index, const std::vector<RValue>& args) {
        std::vector<RValue> block = args;
        DynamicArrayOfRValue array{static_cast<int32_t>(block.size()), block.data()};
        RValue result{};
        result.kind = VALUE_UNDEFINED;
        EXPECT_TRUE(Script_Perform(index, m_self, m_self, static_cast<int>(block.size()), &result, &array)) << index;
        return result;
    }

    harness::Game* m_game = nullptr;
    CInstance* m_self = nullptr;
};

RValue Number(double n) {
    RValue v{};
    v.kind = VALUE_REAL;
    v.val = n;
    return v;
}

double Real(const RValue& v) { return REAL_RValue_Ex(&v); }

RValue Text(const char* text) {
    RValue v{};
    ZubCreateString(&v, text);
    return v;
}

TEST_F(Standins, CoopAnswersThatThisPlayerIsAlone) {
    const struct {
        const char* script;
        uint32_t kind;  // VALUE_REAL also covers bool answers read as numbers
        double value;
    } cases[] = {
        {"coop_active", VALUE_BOOL, 0},       {"coop_is_host", VALUE_BOOL, 0},
        {"coop_is_client", VALUE_BOOL, 0},    {"coop_card_event_ready", VALUE_BOOL, 0},
        {"coop_fight_over", VALUE_BOOL, 0},   {"coop_map_new_action_blocked", VALUE_BOOL, 0},
        {"coop_player_count", VALUE_REAL, 1}, {"coop_local_slot", VALUE_REAL, -1},
        {"coop_fight_spawn_seed", VALUE_REAL, -1}, {"coop_party_pen_type", VALUE_REAL, -4},
        {"coop_target_inst", VALUE_REAL, obj_player_fight},
        {"coop_sfx_broadcast", VALUE_UNDEFINED, 0},
    };
    for (const auto& c : cases) {
        const RValue answer = Run(c.script);
        const uint32_t kind = answer.kind & 0xFFFFFF;
        ASSERT_TRUE(kind == c.kind || (c.kind == VALUE_REAL && kind == VALUE_INT32) ||
                    (c.kind == VALUE_REAL && kind == VALUE_INT64))
            << c.script << " gave kind " << kind;
        if (c.kind == VALUE_BOOL || c.kind == VALUE_REAL) {
            EXPECT_EQ(Real(answer), c.value) << c.script;
        }
    }
    const RValue slots = Run("coop_teammate_slots");
    ASSERT_EQ(slots.kind & 0xFFFFFF, static_cast<uint32_t>(VALUE_ARRAY));
}

TEST_F(Standins, SharedDecisionsAndRequestsSettleWithTheLocalAnswer) {
    EXPECT_EQ(Real(Run("coop_node_decide", {Number(3), Number(42)})), 42);
    const RValue done = Run("coop_request_done", {Number(0)});
    EXPECT_EQ(Real(done), 1);

    int create = -1;
    ASSERT_TRUE(Code_Function_Find("instance_create_depth", &create));
    Run(create, {Number(0), Number(0), Number(0), Number(obj_time_manager)});
    ASSERT_EQ(m_game->Instances("obj_time_manager").size(), 1u);
    CInstance* clock = m_game->Instances("obj_time_manager")[0];
    Run("coop_time_flourish", {Number(0.25)});
    EXPECT_EQ(Real(m_game->Var(clock, "goalTime")), 0.25);
    Run("coop_time_request_live");
    EXPECT_EQ(Real(m_game->Var(clock, "goalTime")), 1);
}

TEST_F(Standins, OnlineCallsAreRecordedAndNothingIsSent) {
    game_online::SentCalls().clear();
    Run("submit_score", {Text("fullcardindex"), Number(-1), Number(1234), Text("Overflow"), Text("Overflow"),
                         Number(0)});
    Run("log_message", {Text("run started")});
    Run("zintcloud_touch");
    const auto& calls = game_online::SentCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].script, "submit_score");
    EXPECT_EQ(calls[0].args, (std::vector<std::string>{"fullcardindex", "-1", "1234", "Overflow", "Overflow", "0"}));
    EXPECT_EQ(calls[1].script, "log_message");
    EXPECT_EQ(calls[1].args, std::vector<std::string>{"run started"});
    EXPECT_EQ(calls[2].script, "zintcloud_touch");
    EXPECT_TRUE(calls[2].args.empty());
    EXPECT_TRUE(m_game->Frames(2));
    EXPECT_EQ(m_game->TakeConsole().find("ERROR"), std::string::npos);
}

}  // namespace
