#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/ZubRValue.h"
#include "Files/Function/Function_Random.h"

namespace {

// The generator as the process started, before any test drew from it.
const RndState g_startState = [] {
    RndState state;
    GetRndState(&state);
    return state;
}();

using Builtin = void (*)(RValue&, CInstance*, CInstance*, int, RValue*);

class RandomBuiltins : public ::testing::Test {
protected:
    void SetUp() override {
        g_RandomSeedReadOnly = 0;
        g_fSuppressErrors = 0;
        Code_Error_Occured = 0;
    }
    void TearDown() override { SetUp(); }

    static ZubRValue Call(Builtin builtin, std::vector<ZubRValue> args = {}) {
        ZubRValue result;
        result.kind = VALUE_UNDEFINED;
        builtin(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
        return result;
    }

    static double Number(Builtin builtin, std::vector<ZubRValue> args = {}) {
        const ZubRValue result = Call(builtin, std::move(args));
        EXPECT_EQ(result.Kind(), VALUE_REAL);
        return result.val;
    }

    static std::string ErrorOf(Builtin builtin, std::vector<ZubRValue> args = {}) {
        try {
            Call(builtin, std::move(args));
        } catch (const ZubErrorException& e) {
            return e.what();
        }
        return "";
    }

    static std::vector<uint32_t> Draws(int count) {
        std::vector<uint32_t> out;
        for (int i = 0; i < count; ++i) out.push_back(ZubRandom());
        return out;
    }

    // Every draw lies in [lo, hi] and each whole number of it appears.
    static void ExpectCovers(Builtin builtin, std::vector<ZubRValue> args, double lo, double hi) {
        std::set<double> seen;
        for (int i = 0; i < 400; ++i) {
            const double v = Number(builtin, args);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            seen.insert(v);
        }
        EXPECT_EQ(seen.size(), static_cast<size_t>(hi - lo + 1));
    }
};

TEST_F(RandomBuiltins, LegacySeedingMatchesTheStartState) {
    InitRandom(0);
    RndState state;
    GetRndState(&state);
    EXPECT_EQ(state.state[0], 38u);
    EXPECT_EQ(state.state[1], 162u);
    EXPECT_EQ(state.state[2], 567u);
    EXPECT_EQ(state.state[3], 1890u);
    for (uint32_t word : state.state) EXPECT_LT(word, 65536u);
    EXPECT_EQ(std::memcmp(&state, &g_startState, sizeof state), 0);

    Call(F_RandomSetSeed, {ZubRValue(0.0)});
    EXPECT_EQ(Draws(4), (std::vector<uint32_t>{3473694700u, 3873705934u, 1301109006u, 3997463045u}));
}

TEST_F(RandomBuiltins, ExtendedSeedingKeepsTheFullSequence) {
    InitRandomExt(0);
    RndState state;
    GetRndState(&state);
    EXPECT_EQ(state.state[0], 2531011u);
    EXPECT_EQ(state.state[1], (2531011u * 214013u + 2531011u) & 0x7FFFFFFFu);
    EXPECT_EQ(state.index, 0);
    EXPECT_EQ(state.seed, 0u);
}

TEST_F(RandomBuiltins, SeedArgumentCountPicksTheSeeding) {
    Call(F_RandomSetSeed, {ZubRValue(42.0)});
    const auto legacy = Draws(8);
    Call(F_RandomSetSeed, {ZubRValue(42.0), ZubRValue(0.0)});
    const auto extended = Draws(8);
    EXPECT_NE(legacy, extended);

    Call(F_RandomSetSeed, {ZubRValue(42.0)});
    EXPECT_EQ(Draws(8), legacy);
    Call(F_RandomSetSeed, {ZubRValue(42.0), ZubRValue(0.0)});
    EXPECT_EQ(Draws(8), extended);
    EXPECT_EQ(Number(F_RandomGetSeed), 42.0);
}

TEST_F(RandomBuiltins, SavedStateReplaysDraws) {
    InitRandom(7);
    Draws(5);
    RndState saved;
    GetRndState(&saved);
    const auto expected = Draws(20);
    InitRandom(99);
    SetRndState(&saved);
    EXPECT_EQ(Draws(20), expected);
}

TEST_F(RandomBuiltins, IntegerDrawsCoverTheirRange) {
    InitRandom(3);
    ExpectCovers(F_IRandom, {ZubRValue(0.0)}, 0, 0);
    ExpectCovers(F_IRandom, {ZubRValue(1.0)}, 0, 1);
    ExpectCovers(F_IRandom, {ZubRValue(-3.0)}, -3, 0);
    ExpectCovers(F_IRandomRange, {ZubRValue(5.0), ZubRValue(5.0)}, 5, 5);
    ExpectCovers(F_IRandomRange, {ZubRValue(10.0), ZubRValue(1.0)}, 1, 10);
    for (int i = 0; i < 50; ++i) {
        EXPECT_GE(ZubKez_irandom(-3), -3.0);
        EXPECT_LE(ZubKez_irandom(-3), 0.0);
        EXPECT_LT(iScript_Random(-5), 1);
        EXPECT_GT(iScript_Random(-5), -5);
    }
}

TEST_F(RandomBuiltins, ExtremeIntegerRangesStayDefined) {
    InitRandom(3);
    for (int i = 0; i < 50; ++i) {
        EXPECT_GE(ZubKez_irandom(LLONG_MAX), 0.0);
        EXPECT_LE(ZubKez_irandom(LLONG_MIN), 0.0);
        ZubKez_irandom_range(LLONG_MIN, LLONG_MAX);
        EXPECT_EQ(iScript_Random(0), 0);
    }
}

TEST_F(RandomBuiltins, RealDrawsStayInTheirHalfOpenRange) {
    InitRandom(5);
    for (int i = 0; i < 200; ++i) {
        const double r = Number(F_RandomRange, {ZubRValue(10.0), ZubRValue(0.0)});
        EXPECT_GE(r, 0.0);
        EXPECT_LT(r, 10.0);
        const double n = Number(F_Random, {ZubRValue(-5.0)});
        EXPECT_GT(n, -5.0);
        EXPECT_LE(n, 0.0);
        EXPECT_LT(fZubRandom(3.0), 3.0);
        EXPECT_LT(iZubRandom(), 0x80000000u);
    }
}

TEST_F(RandomBuiltins, ChooseCopiesOneArgument) {
    EXPECT_EQ(Number(F_Choose), 0.0);

    ZubRValue text;
    ZubCreateString(&text, "only");
    const int32_t before = text.pRefString->m_refCount;
    const ZubRValue single = Call(F_Choose, {text});
    ASSERT_EQ(single.Kind(), VALUE_STRING);
    EXPECT_EQ(single.pRefString, text.pRefString);
    EXPECT_EQ(text.pRefString->m_refCount, before + 1);

    InitRandom(11);
    ExpectCovers(F_Choose, {ZubRValue(1.0), ZubRValue(2.0), ZubRValue(3.0)}, 1, 3);
    ZubRValue a(4.0), b(8.0);
    RValue* pointers[] = {&a, &b};
    ZubRValue fast;
    for (int i = 0; i < 20; ++i) {
        ZubKez_choose(&fast, 2, pointers);
        EXPECT_TRUE(fast.val == 4.0 || fast.val == 8.0);
    }
}

TEST_F(RandomBuiltins, ReadOnlySeedRefusesReseeding) {
    InitRandom(1);
    RndState before;
    GetRndState(&before);
    g_RandomSeedReadOnly = 1;
    const std::string message = "The random number seed is set to be read-only";
    EXPECT_EQ(ErrorOf(F_RandomSetSeed, {ZubRValue(9.0)}), message);
    EXPECT_EQ(ErrorOf(F_Randomize), message);

    g_fSuppressErrors = 1;
    Call(F_RandomSetSeed, {ZubRValue(9.0)});
    RndState after;
    GetRndState(&after);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    EXPECT_EQ(Code_Error_Occured, 1);
    ZubRandom();
}

TEST_F(RandomBuiltins, RandomizeStoresTheSeedItReturns) {
    const double seed = Number(F_Randomize);
    EXPECT_EQ(Number(F_RandomGetSeed), seed);
    RndState state;
    GetRndState(&state);
    EXPECT_EQ(state.state[0], (static_cast<uint32_t>(seed) * 214013u + 2531011u) & 0x7FFFFFFFu);
}

}  // namespace
