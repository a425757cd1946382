// Scripts written as game scripts are, and what they do.
#include <gtest/gtest.h>

#include "Files/Code/Code_Main.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Main.h"
#include "KezTest.h"
#include "Scripts.h"

using namespace kez;
using kez_test::Text;

KEZ_VAR(hp);
KEZ_VAR(armor);
KEZ_VAR(healed_by);
KEZ_VAR(name);
KEZ_VAR(cost);
KEZ_VAR(tags);
KEZ_VAR(message);
KEZ_VAR(x);
KEZ_VAR(score);
KEZ_FN(string_length);
KEZ_FN(show_warning);
KEZ_FN(push_and_fail);
KEZ_FN_AS(double_by_name, "kez_Script_scr_double");

// Test code outside script bodies reads the file's names too.
using namespace KEZ_UNIT_NS;

// ---------------------------------------------------------------- scripts

KEZ_SCRIPT(scr_apply_damage, target, dmg) {
    var taken = dmg - target[armor];
    if (taken < 0) taken = 0;
    target[hp] -= taken;
    return taken;
}

KEZ_SCRIPT(scr_heal_all, type, amount) {
    var healed = 0;
    KEZ_WITH(type) {
        self[hp] += amount;
        self[healed_by] = other;
        healed += 1;
    }
    return healed;
}

KEZ_SCRIPT(scr_descend, depth) {
    if (depth <= 0) push_and_fail("too deep"_kz);
    return scr_descend(depth - 1);
}

KEZ_SCRIPT(scr_guarded_descent, depth) {
    KEZ_TRY {
        scr_descend(depth);
    } KEZ_CATCH(e) {
        return at(e)[message];
    }
    return undefined;
}

KEZ_SCRIPT(scr_name_length, text) {
    return string_length(text) + 1;
}

KEZ_SCRIPT(scr_double, n) {
    return n * 2;
}

KEZ_SCRIPT(scr_call_double_by_index, n) {
    return call(scr_double, n) + double_by_name(n);
}

constexpr int WARNING_LINE = __LINE__ + 2;
KEZ_SCRIPT(scr_warn) {
    show_warning("careful"_kz);
    return undefined;
}

KEZ_SCRIPT(scr_move_right, step) {
    self[x] += step;
    return self[x];
}

KEZ_SCRIPT(scr_sum_all) {
    var total = 0;
    for (int i = 0; i < argument_count; ++i) total += argument[i];
    return total;
}

KEZ_SCRIPT(scr_read_missing_argument) {
    return argument[argument_count];
}

KEZ_SCRIPT(scr_bump_score) {
    global[score] += 1;
    return global[score];
}

KEZ_SCRIPT(scr_hurt_by_id, target_id, amount) {
    at(target_id)[hp] -= amount;
    return at(target_id)[hp];
}

enum CardAction { Play = 1, Upgrade = 2 };

KEZ_SCRIPT(scr_card_cost, card, what) {
    switch (action(what)) {
    case Play: return card[cost];
    case Upgrade: return card[cost] - 1;
    default: return undefined;
    }
}

KEZ_SCRIPT(scr_make_card, card_name, card_cost) {
    return object({{name, card_name}, {cost, card_cost}, {tags, array("attack"_kz, "rare"_kz)}});
}

// ---------------------------------------------------------------- tests

TEST_F(KezTest, ScriptWithParametersUpdatesStructMembers) {
    var goblin = object({{hp, 10}, {armor, 2}});
    EXPECT_EQ(scr_apply_damage(goblin, 5), 3);
    EXPECT_EQ(goblin[hp], 7);
    EXPECT_EQ(scr_apply_damage(goblin, 1), 0) << "armor absorbs it all";
    EXPECT_EQ(goblin[hp], 7);
}

TEST_F(KezTest, StructLiteralsHoldStringsAndArrays) {
    var card = scr_make_card("Strike"_kz, 1);
    EXPECT_EQ(Text(card[name]), "Strike");
    EXPECT_EQ(card[cost], 1);
    var tag_list = card[tags];
    ASSERT_EQ(ArrayGetLength(&tag_list), 2);
    EXPECT_EQ(Text(tag_list[1]), "rare");
}

TEST_F(KezTest, StringLiteralIsOneConstantMadeOnce) {
    const ZubRValue& first = "shared"_kz;
    const ZubRValue& again = "shared"_kz;
    EXPECT_EQ(&first, &again);
    EXPECT_TRUE(first.pRefString->isConstant());
    EXPECT_EQ(Text(first), "shared");
}

class WithLoop : public KezTest {
protected:
    void SetUp() override {
        KezTest::SetUp();
        cardType = Object_Add();
        for (int i = 0; i < 3; ++i) {
            cards.push_back(std::make_unique<CInstance>(200000 + i));
            cards.back()->SetObjectIndex(cardType, true);
            cards.back()->i_flags = INSTANCE_CREATED;
            Member(cards.back().get(), hp.id) = 10;
        }
    }
    void TearDown() override {
        cards.clear();
        Object_Delete(cardType);
    }

    int cardType = -1;
    std::vector<std::unique_ptr<CInstance>> cards;
};

TEST_F(WithLoop, RunsTheBodyOnEveryInstanceWithTheCallerAsOther) {
    CInstance caster(300000);
    EXPECT_EQ(kez_test::ScriptIndex("kez_Script_scr_heal_all") >= CALLABLE_SCRIPT_BASE, true);
    ZubRValue result;
    ZubRValue type(cardType), amount(5);
    ZubRValue* args[] = {&type, &amount};
    kez_Script_scr_heal_all(&caster, nullptr, result, 2, args);
    EXPECT_EQ(result, 3);
    for (const auto& card : cards) {
        EXPECT_EQ(Member(card.get(), hp.id).Get(), 15);
        const Value healer = Member(card.get(), healed_by.id).Get();
        EXPECT_EQ(healer.pObj, &caster);
    }
}

TEST_F(WithLoop, SkipsDeactivatedInstancesAndRunsOnceOnAStruct) {
    cards[1]->i_flags |= INSTANCE_DEACTIVATED;
    EXPECT_EQ(scr_heal_all(cardType, 1), 2);
    EXPECT_EQ(Member(cards[1].get(), hp.id).Get(), 10);
    var patient = object({{hp, 1}});
    EXPECT_EQ(scr_heal_all(patient, 4), 1);
    EXPECT_EQ(patient[hp], 5);
    EXPECT_EQ(scr_heal_all(undefined, 4), 0);
}

TEST_F(KezTest, CatchRestoresTheContextStackAfterADeepThrow) {
    PushContextStack(g_pGlobal);
    const Value message = scr_guarded_descent(4);
    EXPECT_EQ(Text(message), "too deep");
    EXPECT_EQ(GetContextStackSize(), 1) << "the height at the try";
    PopContextStack(1);
}

TEST_F(KezTest, FinallyRunsWhenTheScopeIsLeftByAThrow) {
    int finished = 0;
    EXPECT_EQ(kez_test::ErrorOf([&] {
                  Finally done([&] { ++finished; });
                  scr_descend(1);
              }),
              "too deep");
    EXPECT_EQ(finished, 1);
}

TEST_F(KezTest, BuiltinThroughItsLinkAndScriptByIndex) {
    EXPECT_EQ(string_length.index(), kez_test::BuiltinIndex("string_length"));
    EXPECT_EQ(scr_name_length("four"_kz), 5);
    EXPECT_EQ(scr_double.index(), kez_test::ScriptIndex("kez_Script_scr_double"));
    EXPECT_EQ(double_by_name.index(), scr_double.index()) << "a link naming a script gets its index";
    EXPECT_EQ(scr_call_double_by_index(4), 16);
}

TEST_F(KezTest, FrameLineIsReportedInAWarning) {
    testing::internal::CaptureStdout();
    scr_warn();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Warning! - kez_Script_scr_warn(" + std::to_string(WARNING_LINE) + ") : careful\n");
}

TEST_F(KezTest, CardActionSwitchTakesTheNearestIntegerWithinEpsilon) {
    var card = object({{cost, 3}});
    EXPECT_EQ(scr_card_cost(card, 1), 3);
    EXPECT_EQ(scr_card_cost(card, 2.000001), 2);
    EXPECT_EQ(scr_card_cost(card, 1.5), undefined);
    EXPECT_EQ(scr_card_cost(card, "1"_kz), undefined);
}

TEST_F(KezTest, BuiltInVariablesOfSelfGoThroughTheirGetterAndSetter) {
    EXPECT_LT(x.id, VARIABLE_FIRST_NAMED_SLOT);
    CInstance hero(270000);
    ZubRValue result, step(4);
    ZubRValue* args[] = {&step};
    kez_Script_scr_move_right(&hero, nullptr, result, 1, args);
    kez_Script_scr_move_right(&hero, nullptr, result, 1, args);
    EXPECT_EQ(result, 8);
    EXPECT_EQ(kez_test::g_x[&hero], 8);
}

TEST_F(KezTest, ArgumentsBeyondTheDeclaredOnes) {
    ZubRValue result, a(1), b(2), c(3);
    ZubRValue* args[] = {&a, &b, &c};
    kez_Script_scr_sum_all(nullptr, nullptr, result, 3, args);
    EXPECT_EQ(result, 6);
    EXPECT_EQ(kez_test::ErrorOf([&] { kez_Script_scr_read_missing_argument(nullptr, nullptr, result, 1, args); }),
              "illegal access of argument, argument is not provided to script");
}

TEST_F(KezTest, GlobalAndInstanceMembersThroughTargets) {
    ZubRValue result;
    global[score] = 41;
    kez_Script_scr_bump_score(nullptr, nullptr, result, 0, nullptr);
    EXPECT_EQ(result, 42);
    EXPECT_EQ(Member(g_pGlobal, score.id).Get(), 42);

    CInstance goblin(280000);
    Member(&goblin, hp.id) = 10;
    ZubRValue id(280000), amount(3);
    ZubRValue* args[] = {&id, &amount};
    kez_Script_scr_hurt_by_id(nullptr, nullptr, result, 2, args);
    EXPECT_EQ(result, 7);
    EXPECT_EQ(Member(&goblin, hp.id).Get(), 7);
}

TEST(KezAction, Table) {
    const struct {
        ZubRValue value;
        int expected;
    } cases[] = {
        {ZubRValue(2.0), 2},        {ZubRValue(-3.000004), -3}, {ZubRValue(2.5), NO_ACTION},
        {ZubRValue(true), 1},       {ZubInt32Value(7), 7},      {ZubRValue(1e12), NO_ACTION},
    };
    for (const auto& c : cases) EXPECT_EQ(action(c.value), c.expected) << c.value.val;
}

// Member writes between numbers, texts and nothing: the stored value and the
// text's count are right whichever way the member changes.
TEST_F(KezTest, MemberWritesBetweenKindsKeepValuesAndCounts) {
    CInstance goblin(290000);
    const ZubRValue text = kez_test::Str("rage");
    struct Case {
        const char* name;
        ZubRValue before;
        ZubRValue after;
    };
    const Case cases[] = {{"number to number", ZubRValue(3), ZubRValue(4)},
                          {"number to text", ZubRValue(3), text},
                          {"text to number", text, ZubRValue(4)},
                          {"text to text", text, text},
                          {"undefined to number", undefined, ZubRValue(4)}};
    const int base = text.pRefString->m_refCount;  // the table's copies
    for (const Case& c : cases) {
        Member(&goblin, hp.id) = c.before;
        Member(&goblin, hp.id) = c.after;
        EXPECT_EQ(Member(&goblin, hp.id).Get(), c.after) << c.name;
        const int held = c.after.Kind() == VALUE_STRING ? 1 : 0;
        EXPECT_EQ(text.pRefString->m_refCount, base + held) << c.name;
    }
    Member(&goblin, armor.id) = 2;
    Member(&goblin, armor.id) += 0.5;
    EXPECT_EQ(Member(&goblin, armor.id).Get(), 2.5);
    Member(&goblin, armor.id) = text;
    Member(&goblin, armor.id) += kez_test::Str("!");
    EXPECT_EQ(Text(Member(&goblin, armor.id).Get()), "rage!");
}
