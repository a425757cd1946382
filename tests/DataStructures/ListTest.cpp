#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Error.h"
#include "Files/Function/Function_Data_Structures_List.h"
#include "Files/Support/DS_List.h"
#include "ListStackFixture.h"

using namespace dstest;
using namespace valuetest;

namespace {

class ListBuiltins : public BuiltinFixture {
protected:
    ZubRValue NewList() { return Call(F_DsListCreate, {}); }

    static CDS_List* ListOf(const RValue& handle) { return thelists.GetAs<CDS_List>(handle.v32); }

    // A new list holding the values in order.
    ZubRValue ListOfValues(const std::vector<ZubRValue>& values) {
        ZubRValue list = NewList();
        for (const ZubRValue& value : values) ListOf(list)->Add(&value);
        return list;
    }

    std::vector<double> Numbers(const ZubRValue& handle) {
        std::vector<double> numbers;
        for (int32_t i = 0; i < ListOf(handle)->Size(); ++i) {
            const ZubRValue entry = Call(F_DsListFindValue, {handle, i});
            EXPECT_EQ(entry.kind, VALUE_REAL) << "entry " << i;
            numbers.push_back(entry.val);
        }
        return numbers;
    }

    std::string Write(const ZubRValue& handle) { return Text(Call(F_DsListWrite, {handle})); }
};

// ---------------------------------------------------------------- positions

TEST_F(ListBuiltins, SetPastTheEndFillsTheGapWithZeros) {
    const ZubRValue list = NewList();
    Call(F_DsListSet, {list, 5, 9});
    EXPECT_EQ(Call(F_DsListSize, {list}).val, 6.0);
    EXPECT_EQ(Numbers(list), (std::vector<double>{0, 0, 0, 0, 0, 9}));
}

TEST_F(ListBuiltins, SetPostAnswersTheOldContentAndSetPreTheValueGiven) {
    const ZubRValue list = ListOfValues({Str("old")});
    EXPECT_EQ(Text(Call(F_DsListSetPost, {list, 0, 1})), "old");
    const ZubRValue beyond = Call(F_DsListSetPost, {list, 3, 2});
    EXPECT_EQ(beyond.kind, VALUE_REAL);
    EXPECT_EQ(beyond.val, 0.0);
    EXPECT_EQ(Text(Call(F_DsListSetPre, {list, 1, Str("new")})), "new");
    EXPECT_EQ(Text(Call(F_DsListFindValue, {list, 1})), "new");
    EXPECT_EQ(Call(F_DsListSize, {list}).val, 4.0);
}

TEST_F(ListBuiltins, NegativeAndOutOfRangePositions) {
    const ZubRValue list = ListOfValues({1, 2});
    testing::internal::CaptureStdout();
    Call(F_DsListSet, {list, -1, 5});
    EXPECT_NE(testing::internal::GetCapturedStdout().find("LIST " + std::to_string(list.v32) +
                                                          " index is negative (-1)\n"),
              std::string::npos);
    EXPECT_EQ(ErrorOf([&] { Call(F_DsListSetPost, {list, -2, 5}); }), "DS_LIST index is negative (-2)\n");
    EXPECT_EQ(ErrorOf([&] { Call(F_DsListReplace, {list, 2, 5}); }),
              "ds_list_replace :: Trying to access an out-of-bounds index [| 2]");
    EXPECT_EQ(ErrorOf([&] { Call(F_DsListReplace, {list, -1, 5}); }),
              "ds_list_replace :: Trying to access an out-of-bounds index [| -1]");
    Call(F_DsListInsert, {list, 3, 5});
    Call(F_DsListInsert, {list, -1, 5});
    Call(F_DsListDelete, {list, 2});
    Call(F_DsListDelete, {list, -1});
    EXPECT_EQ(Numbers(list), (std::vector<double>{1, 2}));
    EXPECT_EQ(Call(F_DsListFindValue, {list, 2}).kind, VALUE_UNDEFINED);
    EXPECT_EQ(Call(F_DsListFindValue, {list, -1}).kind, VALUE_UNDEFINED);
}

TEST_F(ListBuiltins, InsertReplaceAndDeleteInsideTheList) {
    const ZubRValue list = ListOfValues({1, 2});
    Call(F_DsListInsert, {list, 2, 3});
    Call(F_DsListInsert, {list, 0, 0});
    Call(F_DsListReplace, {list, 1, 10});
    Call(F_DsListDelete, {list, 2});
    EXPECT_EQ(Numbers(list), (std::vector<double>{0, 10, 3}));
    Call(F_DsListAdd, {list, 4, 5});
    Call(F_DsListAdd, {list});
    EXPECT_EQ(Numbers(list), (std::vector<double>{0, 10, 3, 4, 5}));
}

TEST_F(ListBuiltins, GrowsPastManyAppendsKeepingEveryEntry) {
    const ZubRValue list = NewList();
    std::vector<double> expected;
    for (int i = 0; i < 1000; ++i) {
        Call(F_DsListAdd, {list, i});
        expected.push_back(i);
    }
    EXPECT_EQ(Numbers(list), expected);
}

// ---------------------------------------------------------------- search and order

TEST_F(ListBuiltins, FindUsesTheContainerComparison) {
    const ZubRValue list = ListOfValues({Str("10"), 0.1 + 0.2, OfKind(VALUE_UNDEFINED)});
    const struct {
        const char* what;
        ZubRValue value;
        double expected;
    } cases[] = {
        {"number against text", 10, 0},
        {"within the precision", 0.3, 1},
        {"undefined", OfKind(VALUE_UNDEFINED), 2},
        {"absent", 7, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(Call(F_DsListFindIndex, {list, c.value}).val, c.expected) << c.what;
}

TEST_F(ListBuiltins, SortOrdersBothWays) {
    const ZubRValue numbers = ListOfValues({3, 1, 2});
    Call(F_DsListSort, {numbers, false});
    EXPECT_EQ(Numbers(numbers), (std::vector<double>{3, 2, 1}));
    Call(F_DsListSort, {numbers, true});
    EXPECT_EQ(Numbers(numbers), (std::vector<double>{1, 2, 3}));

    const ZubRValue texts = ListOfValues({Str("b"), Str("B"), Str("a")});
    Call(F_DsListSort, {texts, true});
    EXPECT_EQ(Text(Call(F_DsListFindValue, {texts, 0})), "B");
    EXPECT_EQ(Text(Call(F_DsListFindValue, {texts, 2})), "b");
}

TEST_F(ListBuiltins, ShuffleKeepsEveryEntry) {
    const ZubRValue list = ListOfValues({1, 2, 3, 4, 5, 6, 7, 8});
    Call(F_DsListShuffle, {list});
    std::vector<double> numbers = Numbers(list);
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8}));
    Call(F_DsListShuffle, {NewList()});
}

// ---------------------------------------------------------------- marks and cascades

TEST_F(ListBuiltins, MarksStayInsideAndAreClearedOnTheWayOut) {
    const ZubRValue nested = NewList();
    const ZubRValue list = ListOfValues({nested, 7});
    const ZubRValue marked = Call(F_DsListMarkAsList, {list, 0});
    EXPECT_EQ(marked.kind, VALUE_REF);
    EXPECT_EQ(marked.v64, nested.v64);
    EXPECT_EQ(Call(F_DsListIsList, {list, 0}).kind, VALUE_BOOL);
    EXPECT_EQ(Call(F_DsListIsList, {list, 0}).val, 1.0);
    EXPECT_EQ(Call(F_DsListIsMap, {list, 0}).val, 0.0);
    EXPECT_EQ(Call(F_DsListFindValue, {list, 0}).kind, VALUE_REF);
    EXPECT_NE(ListOf(list)->GetValue(0)->kind & DS_MARK_LIST, 0u);

    EXPECT_EQ(Call(F_DsListMarkAsMap, {list, 2}).val, -1.0);
    EXPECT_EQ(Call(F_DsListIsMap, {list, 2}).kind, VALUE_UNDEFINED);
    EXPECT_EQ(Call(F_DsListSize, {list}).val, 2.0);
}

TEST_F(ListBuiltins, ClearDestroysMarkedContainersAndDeleteDoesNot) {
    const ZubRValue kept = NewList();
    const ZubRValue destroyed = NewList();
    const ZubRValue list = ListOfValues({kept, destroyed});
    Call(F_DsListMarkAsList, {list, 0});
    Call(F_DsListMarkAsList, {list, 1});
    Call(F_DsListDelete, {list, 0});
    Call(F_DsListClear, {list});
    EXPECT_NE(ListOf(kept), nullptr);
    EXPECT_EQ(ListOf(destroyed), nullptr);
    EXPECT_EQ(Call(F_DsListEmpty, {list}).val, 1.0);
}

TEST_F(ListBuiltins, OverwritingAMarkedEntryDropsTheMark) {
    const ZubRValue nested = NewList();
    const ZubRValue list = ListOfValues({nested});
    Call(F_DsListMarkAsList, {list, 0});
    Call(F_DsListSet, {list, 0, nested});
    Call(F_DsListClear, {list});
    EXPECT_NE(ListOf(nested), nullptr);
}

TEST_F(ListBuiltins, DestroyPassesOverAFreedSlotButNotAnIndexNeverHandedOut) {
    const ZubRValue list = NewList();
    Call(F_DsListDestroy, {list});
    Call(F_DsListDestroy, {list});
    EXPECT_EQ(ListOf(list), nullptr);
    const int32_t beyond = thelists.Used();
    EXPECT_EQ(ErrorOf([&] { Call(F_DsListDestroy, {beyond}, "ds_list_destroy"); }),
              "ds_list_destroy argument 1 invalid reference to (ds_list) - requested " + std::to_string(beyond) +
                  " max is " + std::to_string(beyond));
}

TEST_F(ListBuiltins, AnotherKindOfHandleIsRefused) {
    EXPECT_EQ(ErrorOf([&] { Call(F_DsListSize, {Ref(REF_DS_MAP, 0)}, "ds_list_size"); }),
              "ds_list_size argument 1 incorrect type (ds_map) expecting a ds_list");
    EXPECT_EQ(ErrorOf([&] { F_DsListGetCDS(-1); }), "Data structure with index does not exist.");
    g_fSuppressErrors = 1;
    EXPECT_EQ(F_DsListSize_Internal(thelists.Used()), 0);
    g_fSuppressErrors = 0;
}

// ---------------------------------------------------------------- copies

TEST_F(ListBuiltins, CopyTakesEntriesAndMarks) {
    const ZubRValue nested = NewList();
    const ZubRValue source = ListOfValues({nested, Str("text")});
    Call(F_DsListMarkAsList, {source, 0});
    const ZubRValue copy = ListOfValues({1, 2, 3, 4});
    Call(F_DsListCopy, {copy, source});
    EXPECT_EQ(Call(F_DsListSize, {copy}).val, 2.0);
    EXPECT_EQ(Call(F_DsListIsList, {copy, 0}).val, 1.0);
    EXPECT_EQ(Text(Call(F_DsListFindValue, {copy, 1})), "text");
    Call(F_DsListCopy, {copy, copy});
    EXPECT_EQ(Text(Call(F_DsListFindValue, {copy, 1})), "text");
    EXPECT_EQ(Call(F_DsListSize, {copy}).val, 2.0);
}

// ---------------------------------------------------------------- text form

TEST_F(ListBuiltins, WritesVersion303AndReadsItBack) {
    ZubRValue inner = OfKind(VALUE_UNDEFINED);
    CreateArray(&inner, 1, 3.0);
    ZubRValue array = OfKind(VALUE_UNDEFINED);
    CreateArray(&array, 1, 2.0);
    AddRValueToArray(&array, &inner);
    const ZubRValue source = ListOfValues({1, Str("a"), array, OfKind(VALUE_UNDEFINED)});

    const std::string text = Write(source);
    EXPECT_EQ(text, "2F010000" "04000000"
                    "00000000" "000000000000F03F"
                    "01000000" "01000000" "61"
                    "02000000" "02000000" "00000000" "0000000000000040"
                    "02000000" "01000000" "00000000" "0000000000000840"
                    "05000000");

    const ZubRValue copy = ListOfValues({9});
    Call(F_DsListRead, {copy, Str(text.c_str())});
    EXPECT_EQ(Write(copy), text);
    const RValue* readArray = ListOf(copy)->GetValue(2);
    ASSERT_EQ(readArray->kind, VALUE_ARRAY);
    EXPECT_NE(readArray->pArray, array.pArray);
}

TEST_F(ListBuiltins, LegacyFormReadsKindNumberAndText) {
    // kind 0, 7.0, "" then kind 1, 0.0, "hi"
    const std::string text =
        HexText().Int(303).Int(2).Real(7).Int(0).Int(VALUE_STRING).Int(0).Int(0).Str() + "02000000" "6869";
    const ZubRValue list = NewList();
    Call(F_DsListRead, {list, Str(text.c_str()), 1});
    EXPECT_EQ(Call(F_DsListFindValue, {list, 0}).val, 7.0);
    EXPECT_EQ(Text(Call(F_DsListFindValue, {list, 1})), "hi");
}

TEST_F(ListBuiltins, CorruptTextsLeaveTheListUnchanged) {
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"not hexadecimal", "zz"},
        {"unknown version", HexText().Int(304).Int(0).Str()},
        {"negative count", HexText().Int(303).Int(-1).Str()},
        {"count beyond the bytes", HexText().Int(303).Int(1000).Real(1).Str()},
        {"text beyond the bytes", HexText().Int(303).Int(1).Int(VALUE_STRING).Int(100).Str() + "6161"},
    };
    const ZubRValue list = ListOfValues({Str("kept"), 2});
    const std::string before = Write(list);
    for (const auto& c : cases) {
        EXPECT_FALSE(ListOf(list)->ReadFromString(c.text.c_str(), false)) << c.what;
        EXPECT_EQ(Write(list), before) << c.what;
    }
}

TEST_F(ListBuiltins, EntriesMissingAtTheEndReadAsZero) {
    const std::string text = HexText().Int(303).Int(2).Real(5).Str();
    const ZubRValue list = NewList();
    EXPECT_TRUE(ListOf(list)->ReadFromString(text.c_str(), false));
    EXPECT_EQ(Numbers(list), (std::vector<double>{5, 0}));
}

// ---------------------------------------------------------------- collector

TEST_F(ListBuiltins, StoredArraysStayAliveUntilTheListIsCleared) {
    const ZubRValue list = Call(F_DsListCreate, {});
    CDS_List* stored = thelists.GetAs<CDS_List>(list.v32);
    Call(F_DsListAdd, {list, 1});
    EXPECT_EQ(stored->Proxy(), nullptr);
    ZubRValue array = OfKind(VALUE_UNDEFINED);
    CreateArray(&array, 1, 5.0);
    GCArrayThing* thing = array.pArray->m_pHolder;
    const int slot = thing->m_slot;
    Call(F_DsListAdd, {list, array});
    array = 0;
    ASSERT_NE(stored->Proxy(), nullptr);
    DoFullGC();
    EXPECT_TRUE(Alive(thing));
    Call(F_DsListClear, {list});
    EXPECT_EQ(stored->Proxy(), nullptr);
    DoFullGC();
    EXPECT_NE(g_slotObjects.get(slot), thing);
}

}  // namespace
