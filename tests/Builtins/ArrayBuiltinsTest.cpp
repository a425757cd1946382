// The array built-ins: the range rule, searches, callbacks, order and the
// set operations.
#include <cmath>

#include "ArrayFixture.h"
#include "Files/Code/Code_Error.h"

namespace {

using Numbers = std::vector<double>;

struct RangeCase {
    int length;
    double offset;
    double count;
    ArrayRange expected;
};

TEST(ArrayRangeRule, OffsetsAndLengthsClampAndSetTheDirection) {
    const RangeCase cases[] = {
        {3, 0, 3, {0, 3, 1}},          {3, -1, 3, {2, 1, 1}},  {3, 2, -3, {2, 3, -1}},
        {3, 0, 2.9, {0, 2, 1}},        {3, 0, -0.0, {0, 0, 1}}, {3, 7, 3, {2, 1, 1}},
        {3, -9, 3, {0, 3, 1}},         {3, NAN, 3, {0, 3, 1}},  {0, 4, -2, {0, 0, 1}},
        {5, 1, -10, {1, 2, -1}},
    };
    for (const RangeCase& c : cases) {
        const ArrayRange r = computeIterationValues(c.length, c.offset, c.count);
        EXPECT_EQ(r.start, c.expected.start) << c.length << " " << c.offset << " " << c.count;
        EXPECT_EQ(r.count, c.expected.count) << c.length << " " << c.offset << " " << c.count;
        EXPECT_EQ(r.step, c.expected.step) << c.length << " " << c.offset << " " << c.count;
    }
}

using ArrayBuiltins = ArrayFixture;

TEST_F(ArrayBuiltins, SearchesFollowTheRange) {
    const ZubRValue a = Array({5, 6, 7});
    EXPECT_EQ(Call(F_ArrayGetIndex, {a, ZubRValue(7), ZubRValue(-1)}).val, 2.0);
    EXPECT_EQ(Call(F_ArrayGetIndex, {a, ZubRValue(5), ZubRValue(2), ZubRValue(-3)}).val, 0.0);
    EXPECT_EQ(Call(F_ArrayGetIndex, {a, ZubRValue(5), ZubRValue(1)}).val, -1.0);
    EXPECT_EQ(Call(F_ArrayGetIndex, {a, ZubRValue(6.000001)}).val, 1.0);
}

TEST_F(ArrayBuiltins, AnOffsetOutsideTheArrayWarnsAndGivesTheDefault) {
    const ZubRValue a = Array({1, 2});
    ZubRValue found;
    const std::string out = Warnings([&] { found = Call(F_ArrayContains, {a, ZubRValue(1), ZubRValue(5)}); });
    EXPECT_NE(out.find("array_contains :: index is not within the array bounds.\n"), std::string::npos) << out;
    EXPECT_EQ(found.kind, VALUE_BOOL);
    EXPECT_EQ(found.val, 0.0);
    EXPECT_EQ(Warnings([&] { found = Call(F_ArrayContains, {Array({}), ZubRValue(1)}); }), "");
    EXPECT_EQ(found.val, 0.0);
    const std::string each = Warnings([&] { Call(F_ArrayForEach, {a, EvenTest(), ZubRValue(-3)}); });
    EXPECT_NE(each.find("array_for_each :: index is not within the array bounds.\n"), std::string::npos) << each;
    EXPECT_TRUE(s_calls.empty());
}

TEST_F(ArrayBuiltins, ContainsExtWithAndWithoutAll) {
    EXPECT_EQ(Call(F_ArrayContainsExt, {Array({1, 1}), Array({1, 2}), ZubRValue(true)}).val, 0.0);
    EXPECT_EQ(Call(F_ArrayContainsExt, {Array({1, 2, 1}), Array({1, 2}), ZubRValue(true)}).val, 1.0);
    EXPECT_EQ(Call(F_ArrayContainsExt, {Array({1, 1}), Array({1, 2})}).val, 1.0);
    EXPECT_EQ(Call(F_ArrayContainsExt, {Array({3}), Array({})}).val, 1.0);
    EXPECT_EQ(Call(F_ArrayContainsExt, {Array({}), Array({1})}).val, 0.0);
}

TEST_F(ArrayBuiltins, ReduceAccumulatesAndRefusesNothingToReduce) {
    EXPECT_EQ(ErrorOf([&] { Call(F_ArrayReduce, {Array({}), Callback(Sum, 3)}); }),
              "array_reduce :: called with both empty array and no initial value");
    EXPECT_EQ(Call(F_ArrayReduce, {Array({}), Callback(Sum, 3), ZubRValue(10)}).val, 10.0);
    EXPECT_EQ(Call(F_ArrayReduce, {Array({4}), Callback(Sum, 3)}).val, 4.0);
    EXPECT_TRUE(s_calls.empty());
    EXPECT_EQ(Call(F_ArrayReduce, {Array({1, 2, 3}), Callback(Sum, 3)}).val, 6.0);
    EXPECT_EQ(s_calls, (std::vector<Numbers>{{1, 2, 1}, {3, 3, 2}}));
}

TEST_F(ArrayBuiltins, CallbackFamilies) {
    const ZubRValue a = Array({1, 2, 3, 4});
    EXPECT_EQ(Call(F_ArrayFindIndex, {a, EvenTest()}).val, 1.0);
    EXPECT_EQ(Call(F_ArrayAny, {Array({1, 3}), EvenTest()}).val, 0.0);
    EXPECT_EQ(Call(F_ArrayAll, {Array({}), EvenTest()}).val, 1.0);
    EXPECT_EQ(Call(F_ArrayAll, {a, EvenTest(), ZubRValue(1), ZubRValue(1)}).val, 1.0);
    EXPECT_EQ(Elements(Call(F_ArrayFilter, {a, EvenTest()})), (Numbers{2, 4}));
    EXPECT_EQ(Elements(Call(F_ArrayCopyWhile, {Array({2, 4, 5, 6}), EvenTest()})), (Numbers{2, 4}));
    EXPECT_EQ(Elements(Call(F_ArrayMap, {a, EvenTest(), ZubRValue(-1), ZubRValue(-2)})), (Numbers{1, 0}));
    s_calls.clear();
    Call(F_ArrayForEach, {a, EvenTest(), ZubRValue(3), ZubRValue(-2)});
    EXPECT_EQ(s_calls, (std::vector<Numbers>{{4, 3}, {3, 2}}));
}

TEST_F(ArrayBuiltins, InPlaceFilterPacksTheKeptElements) {
    const ZubRValue a = Array({1, 2, 3, 4});
    EXPECT_EQ(Call(F_ArrayFilterExt, {a, EvenTest()}).val, 2.0);
    EXPECT_EQ(Elements(a), (Numbers{2, 4, 3, 4}));
    const ZubRValue b = Array({1, 2, 3});
    EXPECT_EQ(Call(F_ArrayMapExt, {b, EvenTest()}).val, 3.0);
    EXPECT_EQ(Elements(b), (Numbers{0, 1, 0}));
}

TEST_F(ArrayBuiltins, StructureChanges) {
    ZubRValue a = Array({1, 2, 3});
    Call(F_ArrayInsert, {a, ZubRValue(-1), ZubRValue(9)});
    EXPECT_EQ(Elements(a), (Numbers{1, 2, 9, 3}));
    Call(F_ArrayDelete, {a, ZubRValue(-1), ZubRValue(1)});
    Call(F_ArrayDelete, {a, ZubRValue(0), ZubRValue(-1)});
    EXPECT_EQ(Elements(a), (Numbers{2, 9}));
    Call(F_ArrayPush, {a, ZubRValue(7), ZubRValue(8)});
    EXPECT_EQ(Call(F_ArrayPop, {a}).val, 8.0);
    EXPECT_EQ(Call(F_ArrayShift, {a}).val, 2.0);
    EXPECT_EQ(Elements(a), (Numbers{9, 7}));
    const ZubRValue one = Array({1});
    Call(F_ArrayInsert, {one, ZubRValue(5), ZubRValue(4)});
    EXPECT_EQ(Elements(one), (Numbers{1, 0, 0, 0, 0, 4}));
    const std::string out = Warnings([&] { Call(F_ArrayDelete, {Array({}), ZubRValue(0), ZubRValue(1)}); });
    EXPECT_NE(out.find("array_delete :: index is not within the array bounds.\n"), std::string::npos);
    Call(F_ArrayResize, {a, ZubRValue(4)});
    EXPECT_EQ(Elements(a), (Numbers{9, 7, 0, 0}));
    Call(F_ArrayCopy, {a, ZubRValue(3), Array({5, 6}), ZubRValue(0), ZubRValue(2)});
    EXPECT_EQ(Elements(a), (Numbers{9, 7, 0, 5, 6}));
    EXPECT_EQ(Elements(Call(F_ArrayCreate, {ZubRValue(3), ZubRValue(2)})), (Numbers{2, 2, 2}));
}

TEST_F(ArrayBuiltins, SortWithFlagsAndComparators) {
    const ZubRValue a = Array({3, 1, 2, 5, 4});
    Call(F_ArraySort, {a, ZubRValue(true)});
    EXPECT_EQ(Elements(a), (Numbers{1, 2, 3, 4, 5}));
    Call(F_ArraySort, {a, Callback(Descending, 2)});
    EXPECT_EQ(Elements(a), (Numbers{5, 4, 3, 2, 1}));
    Call(F_ArraySort, {a, ZubRValue(false)});
    EXPECT_EQ(Elements(a), (Numbers{5, 4, 3, 2, 1}));
    int index = -1;
    ASSERT_TRUE(Code_Function_Find("is_even", &index));
    s_calls.clear();
    Call(F_ArraySort, {a, ZubRValue(index)});
    EXPECT_FALSE(s_calls.empty());
}

TEST_F(ArrayBuiltins, ReverseAndEquality) {
    EXPECT_EQ(Elements(Call(F_ArrayReverse, {Array({1, 2, 3})})), (Numbers{3, 2, 1}));
    EXPECT_EQ(Elements(Call(F_ArrayReverse, {Array({1, 2, 3}), ZubRValue(2), ZubRValue(-3)})), (Numbers{1, 2, 3}));
    const ZubRValue a = Array({1, 2, 3, 4});
    EXPECT_EQ(Call(F_ArrayReverseExt, {a, ZubRValue(1)}).val, 3.0);
    EXPECT_EQ(Elements(a), (Numbers{1, 4, 3, 2}));
    EXPECT_EQ(Call(F_ArrayEquals, {Array({1}), Array({1.000001})}).val, 1.0);
    EXPECT_EQ(Call(F_ArrayEquals, {Array({1}), Array({1, 1})}).val, 0.0);
    ZubRValue nestedA = Array({1});
    ZubRValue nestedB = Array({1});
    AddRValueToArray(&nestedA, &static_cast<const RValue&>(Array({2})));
    AddRValueToArray(&nestedB, &static_cast<const RValue&>(Array({2})));
    EXPECT_EQ(Call(F_ArrayEquals, {nestedA, nestedB}).val, 1.0);
}

TEST_F(ArrayBuiltins, ShufflesKeepTheElements) {
    const ZubRValue a = Array({1, 2, 3, 4, 5});
    Numbers shuffled = Elements(Call(F_ArrayShuffle, {a}));
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, (Numbers{1, 2, 3, 4, 5}));
    EXPECT_EQ(Elements(Call(F_ArrayShuffle, {a, ZubRValue(0), ZubRValue(-1)})), (Numbers{1}));
    Call(F_ArrayShuffleExt, {a, ZubRValue(1), ZubRValue(3)});
    EXPECT_EQ(Elements(a)[0], 1.0);
    EXPECT_EQ(Elements(a)[4], 5.0);
}

TEST_F(ArrayBuiltins, SetOperationsCompareByHash) {
    EXPECT_EQ(Elements(Call(F_ArrayIntersection, {Array({1, 2, 2, 3}), Array({2, 3, 3}), Array({3, 2})})),
              (Numbers{2, 3}));
    EXPECT_EQ(Elements(Call(F_ArrayUnion, {Array({1, 2}), Array({2, 3, 1})})), (Numbers{1, 2, 3}));
    EXPECT_EQ(Elements(Call(F_ArrayConcat, {Array({1}), Array({}), Array({2, 3})})), (Numbers{1, 2, 3}));
    EXPECT_EQ(Elements(Call(F_ArrayUnique, {Array({1, 1, 2, 1, 3})})), (Numbers{1, 2, 3}));
    const ZubRValue a = Array({1, 1, 2, 1});
    EXPECT_EQ(Call(F_ArrayUniqueExt, {a}).val, 2.0);
    EXPECT_EQ(Elements(a), (Numbers{1, 2, 2, 1}));
    EXPECT_EQ(ErrorOf([&] { Call(F_ArrayUnion, {Array({1})}); }),
              "array_union :: needs at least 2 arguments to operate on");
}

TEST_F(ArrayBuiltins, UniqueKeepsAnInt32BesideANumber) {
    ZubRValue a = Array({1, 1});
    RValue int32{};
    int32.v32 = 1;
    int32.kind = VALUE_INT32;
    AddRValueToArray(&a, &int32);
    EXPECT_EQ(Call(F_ArrayUnique, {a}).pArray->length, 2);
}

}  // namespace
