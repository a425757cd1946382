#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Files/Function/Function_Data_Structures_Priority.h"
#include "Files/Support/DS_Priority.h"
#include "ListStackFixture.h"

using namespace dstest;
using namespace valuetest;

namespace {

class PriorityBuiltins : public BuiltinFixture {
protected:
    ZubRValue NewQueue(std::vector<std::pair<const char*, double>> pairs = {}) {
        ZubRValue queue = Call(F_DsPriorityCreate, {});
        for (const auto& [value, priority] : pairs) Call(F_DsPriorityAdd, {queue, Str(value), priority});
        return queue;
    }
    std::string MinOf(const ZubRValue& queue) { return Text(Call(F_DsPriorityFindMin, {queue})); }
    std::string MaxOf(const ZubRValue& queue) { return Text(Call(F_DsPriorityFindMax, {queue})); }
    std::string Write(const ZubRValue& queue) { return Text(Call(F_DsPriorityWrite, {queue})); }
};

TEST_F(PriorityBuiltins, LowestIndexWinsTiesAndRemovalMovesTheLastPairIn) {
    const ZubRValue queue = NewQueue({{"a", 5}, {"b", 1}, {"c", 1}});
    EXPECT_EQ(MinOf(queue), "b");
    EXPECT_EQ(Text(Call(F_DsPriorityDeleteMin, {queue})), "b");
    EXPECT_EQ(MinOf(queue), "c");
    EXPECT_EQ(MaxOf(queue), "a");
    EXPECT_EQ(Write(queue), HexText().Int(503).Int(2).Real(5).Real(1).String("a").String("c").Str());

    const ZubRValue equal = NewQueue({{"a", 1}, {"b", 1}, {"c", 1}});
    Call(F_DsPriorityDeleteValue, {equal, Str("a")});
    EXPECT_EQ(MinOf(equal), "c");
    EXPECT_EQ(MaxOf(equal), "c");
    EXPECT_EQ(Text(Call(F_DsPriorityDeleteMax, {equal})), "c");
    EXPECT_EQ(MinOf(equal), "b");
}

TEST_F(PriorityBuiltins, PrioritiesWithinThePrecisionCountAsEqual) {
    const ZubRValue queue = Call(F_DsPriorityCreate, {});
    Call(F_DsPriorityAdd, {queue, Str("first"), 1.0});
    Call(F_DsPriorityAdd, {queue, Str("second"), 1.0 - 1e-10});
    EXPECT_EQ(MinOf(queue), "first");
}

TEST_F(PriorityBuiltins, EmptyQueueAndMissingValues) {
    const ZubRValue queue = NewQueue();
    const ZubRValue deleted = Call(F_DsPriorityDeleteMin, {queue});
    EXPECT_EQ(deleted.kind, VALUE_REAL);
    EXPECT_EQ(deleted.val, 0.0);
    EXPECT_EQ(Call(F_DsPriorityDeleteMax, {queue}).val, 0.0);
    EXPECT_EQ(Call(F_DsPriorityFindMin, {queue}).kind, VALUE_UNDEFINED);
    EXPECT_EQ(Call(F_DsPriorityFindMax, {queue}).kind, VALUE_UNDEFINED);
    EXPECT_EQ(Call(F_DsPriorityFindPriority, {queue, Str("x")}).kind, VALUE_UNDEFINED);
    EXPECT_EQ(Call(F_DsPriorityEmpty, {queue}).val, 1.0);
}

TEST_F(PriorityBuiltins, ChangeAffectsOnlyTheFirstMatch) {
    const ZubRValue queue = NewQueue({{"x", 3}, {"x", 4}, {"y", 5}});
    Call(F_DsPriorityChangePriority, {queue, Str("absent"), 0});
    Call(F_DsPriorityChangePriority, {queue, Str("x"), 9});
    EXPECT_EQ(Call(F_DsPriorityFindPriority, {queue, Str("x")}).val, 9.0);
    EXPECT_EQ(MinOf(queue), "x");
    EXPECT_EQ(MaxOf(queue), "x");
    EXPECT_EQ(Call(F_DsPrioritySize, {queue}).val, 3.0);
}

TEST_F(PriorityBuiltins, TextRoundTripsAndCopies) {
    const ZubRValue queue = NewQueue({{"a", 2}, {"b", 1}});
    const std::string text = Write(queue);
    EXPECT_EQ(text.substr(0, 8), "F7010000");
    const ZubRValue other = NewQueue({{"z", 0}});
    Call(F_DsPriorityRead, {other, Str(text.c_str())});
    EXPECT_EQ(Write(other), text);

    const ZubRValue copy = NewQueue();
    Call(F_DsPriorityCopy, {copy, queue});
    Call(F_DsPriorityCopy, {copy, copy});
    EXPECT_EQ(Write(copy), text);
}

TEST_F(PriorityBuiltins, DamagedTextsChangeNothing) {
    const ZubRValue queue = NewQueue({{"keep", 1}});
    const std::string before = Write(queue);
    const std::vector<std::string> damaged = {
        HexText().Int(504).Int(0).Str(),                        // unknown header
        HexText().Int(503).Int(-1).Str(),                       // negative count
        HexText().Int(503).Int(0x40000000).Real(1).Str(),       // count beyond the text
    };
    for (const std::string& text : damaged) {
        Call(F_DsPriorityRead, {queue, Str(text.c_str())});
        EXPECT_EQ(Write(queue), before) << text;
    }
}

}  // namespace
