#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "../Code/GCFixture.h"
#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Error.h"
#include "MapFixture.h"

using namespace maptest;

namespace {

// ---------------------------------------------------------------- keys

class MapKeys : public MapFixture {};

TEST_F(MapKeys, NumbersOfEveryKindAreOneKeyAndTheStringIsAnother) {
    const ZubRValue map = NewMap();
    EXPECT_EQ(Number(Call(F_DsMapAdd, {map, 1, Str("real")})), 1.0);
    EXPECT_EQ(Number(Call(F_DsMapAdd, {map, 1.0, Str("again")})), 0.0);
    EXPECT_EQ(Number(Call(F_DsMapAdd, {map, ZubInt32Value(1), Str("int32")})), 0.0);
    EXPECT_EQ(Number(Call(F_DsMapAdd, {map, ZubInt64Value(1), Str("int64")})), 0.0);
    EXPECT_EQ(Number(Call(F_DsMapAdd, {map, true, Str("bool")})), 0.0);
    EXPECT_EQ(Number(Call(F_DsMapAdd, {map, Str("1"), Str("string")})), 1.0);
    EXPECT_EQ(Number(Call(F_DsMapSize, {map})), 2.0);
    EXPECT_EQ(TextOf(Call(F_DsMapFindValue, {map, true})), "real");
    EXPECT_EQ(TextOf(Call(F_DsMapFindValue, {map, Str("1")})), "string");
}

TEST_F(MapKeys, SetOverwritesTheStoredKeyWithTheGivenKind) {
    const ZubRValue map = NewMap();
    Call(F_DsMapAdd, {map, 1, Str("a")});
    Call(F_DsMapSet, {map, true, Str("b")});
    const ZubRValue first = Call(F_DsMapFindFirst, {map});
    EXPECT_EQ(first.Kind(), VALUE_BOOL);
    EXPECT_EQ(first.val, 1.0);
    EXPECT_EQ(TextOf(Call(F_DsMapFindValue, {map, 1})), "b");
    EXPECT_EQ(Number(Call(F_DsMapSize, {map})), 1.0);
}

TEST_F(MapKeys, SetRefusesKindsAMapCannotHold) {
    const ZubRValue map = NewMap();
    for (uint32_t kind : {VALUE_VEC3, VALUE_VEC4, VALUE_VEC44, VALUE_ACCESSOR, VALUE_NULL, VALUE_ITERATOR}) {
        EXPECT_EQ(ErrorOf([&] { Call(F_DsMapSet, {map, OfKind(kind), 1}); }), "Illegal key type for ds_map")
            << kind;
    }
    EXPECT_EQ(Number(Call(F_DsMapSize, {map})), 0.0);
}

TEST_F(MapKeys, UndefinedIsAKeyAndAbsentKeysAnswerUndefined) {
    const ZubRValue map = NewMap();
    Call(F_DsMapSet, {map, OfKind(VALUE_UNDEFINED), 7});
    EXPECT_EQ(Number(Call(F_DsMapFindValue, {map, OfKind(VALUE_UNDEFINED)})), 7.0);
    for (TRoutine builtin : {F_DsMapFindValue, F_DsMapIsMap, F_DsMapIsList, F_DsMapFindNext, F_DsMapFindPrevious})
        EXPECT_EQ(Call(builtin, {map, Str("absent")}).Kind(), VALUE_UNDEFINED);
    EXPECT_EQ(Number(Call(F_DsMapExists, {map, Str("absent")})), 0.0);
    EXPECT_EQ(Number(Call(F_DsMapExists, {map, OfKind(VALUE_UNDEFINED)})), 1.0);
}

TEST_F(MapKeys, SetPreAndSetPostAnswerTheNewAndTheOldValue) {
    const ZubRValue map = NewMap();
    EXPECT_EQ(Number(Call(F_DsMapSetPost, {map, Str("k"), 1})), 1.0);
    EXPECT_EQ(Number(Call(F_DsMapSetPost, {map, Str("k"), 2})), 1.0);
    EXPECT_EQ(Number(Call(F_DsMapSetPre, {map, Str("k"), 3})), 3.0);
    EXPECT_EQ(Number(Call(F_DsMapFindValue, {map, Str("k")})), 3.0);
}

TEST_F(MapKeys, ReplaceAnswersWhetherTheKeyWasThereAndDeleteRemoves) {
    const ZubRValue map = NewMap();
    EXPECT_EQ(Number(Call(F_DsMapReplace, {map, Str("k"), 1})), 0.0);
    EXPECT_EQ(Number(Call(F_DsMapReplace, {map, Str("k"), 2})), 1.0);
    EXPECT_EQ(Number(Call(F_DsMapFindValue, {map, Str("k")})), 2.0);
    Call(F_DsMapDelete, {map, Str("k")});
    Call(F_DsMapDelete, {map, Str("k")});
    EXPECT_EQ(Number(Call(F_DsMapEmpty, {map})), 1.0);
}

TEST_F(MapKeys, NaNKeysAreAddedButNeverFound) {
    const ZubRValue map = NewMap();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(Number(Call(F_DsMapAdd, {map, nan, 1})), 1.0);
    EXPECT_EQ(Number(Call(F_DsMapAdd, {map, nan, 2})), 1.0);
    EXPECT_EQ(Number(Call(F_DsMapExists, {map, nan})), 0.0);
    EXPECT_EQ(Number(Call(F_DsMapSize, {map})), 2.0);
}

// ---------------------------------------------------------------- iteration order

class MapOrder : public MapFixture {
protected:
    // The keys from find_first on through find_next.
    static std::vector<double> Walk(const ZubRValue& map) {
        std::vector<double> keys;
        for (ZubRValue key = Call(F_DsMapFindFirst, {map}); key.Kind() != VALUE_UNDEFINED;
             key = Call(F_DsMapFindNext, {map, key}))
            keys.push_back(key.val);
        return keys;
    }
};

TEST_F(MapOrder, BucketsInOrderThenOldestFirst) {
    const ZubRValue map = Call(F_DsMapCreate, {16});
    std::vector<double> keys;
    for (int i = 0; i < 40; ++i) keys.push_back(i * 7 % 40);
    for (double key : keys) Call(F_DsMapAdd, {map, key, key});
    std::vector<double> expected = keys;
    std::stable_sort(expected.begin(), expected.end(), [](double a, double b) {
        const ZubRValue ka(a);
        const ZubRValue kb(b);
        return (DS_MapKeyHash(&ka) & 15) < (DS_MapKeyHash(&kb) & 15);
    });
    EXPECT_EQ(Walk(map), expected);
    EXPECT_EQ(Call(F_DsMapFindLast, {map}).val, expected.back());
    EXPECT_EQ(Call(F_DsMapFindPrevious, {map, expected[1]}).val, expected[0]);
    EXPECT_EQ(Call(F_DsMapFindPrevious, {map, expected[0]}).Kind(), VALUE_UNDEFINED);
    EXPECT_EQ(Call(F_DsMapFindNext, {map, expected.back()}).Kind(), VALUE_UNDEFINED);
}

TEST_F(MapOrder, BucketCountsBelowOneGiveTheDefaultTable) {
    for (double buckets : {0.0, -1.0, -300.0}) {
        const ZubRValue map = Call(F_DsMapCreate, {buckets});
        for (int i = 0; i < 300; ++i) Call(F_DsMapAdd, {map, i, i});
        const std::vector<double> walked = Walk(map);
        ASSERT_EQ(walked.size(), 300u);
        const ZubRValue first(walked.front());
        const ZubRValue last(walked.back());
        EXPECT_LE(DS_MapKeyHash(&first) & 255, DS_MapKeyHash(&last) & 255);
        EXPECT_EQ(Call(F_DsMapFindValue, {map, 299}).val, 299.0);
    }
}

TEST_F(MapOrder, KeysAndValuesToArrays) {
    const ZubRValue map = NewMap();
    const ZubRValue empty = Call(F_DsMapKeysToArray, {map});
    ASSERT_EQ(empty.Kind(), VALUE_ARRAY);
    EXPECT_EQ(ArrayGetLength(&empty), 0);

    for (int i = 1; i <= 3; ++i) Call(F_DsMapAdd, {map, i, i * 10});
    ZubRValue given = OfKind(VALUE_UNDEFINED);
    CreateArray(&given, 2, -1.0, -2.0);
    const ZubRValue keys = Call(F_DsMapKeysToArray, {map, given});
    ASSERT_EQ(keys.pArray, given.pArray);
    ASSERT_EQ(ArrayGetLength(&given), 5);
    EXPECT_EQ(given.pArray->m_Array[1].val, -2.0);
    const ZubRValue values = Call(F_DsMapValuesToArray, {map});
    ASSERT_EQ(ArrayGetLength(&values), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Call(F_DsMapFindValue, {map, static_cast<const ZubRValue&>(given.pArray->m_Array[2 + i])}).val, values.pArray->m_Array[i].val);
    }
    EXPECT_EQ(ErrorOf([&] { Call(F_DsMapValuesToArray, {map, 4}); }), "expected array got number\n");
}

// ---------------------------------------------------------------- nested marks

class MapNested : public MapFixture {};

TEST_F(MapNested, DestroyCascadesIntoMarkedContainersButDeleteDoesNot) {
    const ZubRValue map = NewMap();
    const ZubRValue list = NewList();
    const ZubRValue inner = NewMap();
    EXPECT_EQ(Number(Call(F_DsMapAddList, {map, Str("l"), list})), 1.0);
    EXPECT_EQ(Number(Call(F_DsMapAddMap, {map, Str("m"), inner})), 1.0);
    EXPECT_EQ(Call(F_DsMapIsList, {map, Str("l")}).val, 1.0);
    EXPECT_EQ(Call(F_DsMapIsMap, {map, Str("l")}).val, 0.0);
    const ZubRValue found = Call(F_DsMapFindValue, {map, Str("m")});
    EXPECT_EQ(found.kind, VALUE_REF);
    EXPECT_EQ(found.v32, inner.v32);

    const ZubRValue other = NewMap();
    const ZubRValue kept = NewList();
    Call(F_DsMapAddList, {other, Str("l"), kept});
    Call(F_DsMapDelete, {other, Str("l")});
    Call(F_DsMapDestroy, {other});
    EXPECT_TRUE(thelists.IsValid(kept.v32));

    Call(F_DsMapDestroy, {map});
    EXPECT_FALSE(thelists.IsValid(list.v32));
    EXPECT_FALSE(themaps.IsValid(inner.v32));
}

TEST_F(MapNested, AMapListCycleIsDestroyedOnce) {
    const ZubRValue map = NewMap();
    const ZubRValue list = NewList();
    Call(F_DsMapAddList, {map, Str("l"), list});
    Call(F_DsListAdd, {list, map});
    Call(F_DsListMarkAsMap, {list, 0});
    Call(F_DsMapClear, {map});
    EXPECT_FALSE(thelists.IsValid(list.v32));
    EXPECT_TRUE(themaps.IsValid(map.v32));
    EXPECT_EQ(Number(Call(F_DsMapSize, {map})), 0.0);
}

TEST_F(MapNested, AddingAMarkedHandleNeedsALiveContainer) {
    const ZubRValue map = NewMap();
    const ZubRValue freed = NewList();
    Call(F_DsListDestroy, {freed});
    EXPECT_NE(ErrorOf([&] { Call(F_DsMapAddList, {map, Str("l"), freed}); }), "");
    EXPECT_NE(ErrorOf([&] { Call(F_DsMapAddMap, {map, Str("m"), NewList()}); }), "");
    EXPECT_EQ(Number(Call(F_DsMapSize, {map})), 0.0);
}

TEST_F(MapNested, ReplaceMarkedChecksTheNestedIndex) {
    const ZubRValue map = NewMap();
    const ZubRValue inner = NewMap();
    const ZubRValue list = NewList();
    const ZubRValue freed = NewMap();
    Call(F_DsMapDestroy, {freed});
    EXPECT_EQ(ErrorOf([&] { Call(F_DsMapReplaceMap, {map, Str("m"), map}); }), "Unable to use same map for replace");
    EXPECT_EQ(ErrorOf([&] { Call(F_DsMapReplaceMap, {map, Str("m"), freed}); }), "Invalid map index for value");
    EXPECT_EQ(ErrorOf([&] { Call(F_DsMapReplaceList, {map, Str("l"), -1}); }), "Invalid list index for value");
    EXPECT_EQ(Number(Call(F_DsMapSize, {map})), 0.0);

    EXPECT_EQ(Number(Call(F_DsMapReplaceMap, {map, Str("m"), inner})), 0.0);
    EXPECT_EQ(Number(Call(F_DsMapReplaceList, {map, Str("m"), list})), 1.0);
    EXPECT_EQ(Call(F_DsMapIsList, {map, Str("m")}).val, 1.0);
    Call(F_DsMapClear, {map});
    EXPECT_TRUE(themaps.IsValid(inner.v32));
    EXPECT_FALSE(thelists.IsValid(list.v32));
}

// ---------------------------------------------------------------- copies

class MapCopy : public MapFixture {};

TEST_F(MapCopy, CopiesEveryEntryAndLeavesTheOldMarkedChildrenAlive) {
    const ZubRValue source = NewMap();
    for (int i = 0; i < 20; ++i) Call(F_DsMapAdd, {source, Str(std::to_string(i).c_str()), i});
    const ZubRValue destination = NewMap();
    const ZubRValue child = NewList();
    Call(F_DsMapAddList, {destination, Str("child"), child});
    Call(F_DsMapCopy, {destination, source});
    EXPECT_TRUE(thelists.IsValid(child.v32));
    EXPECT_EQ(TextOf(Call(F_DsMapWrite, {destination})), TextOf(Call(F_DsMapWrite, {source})));
    EXPECT_EQ(Number(Call(F_DsMapExists, {destination, Str("child")})), 0.0);

    const ZubRValue small = Call(F_DsMapCreate, {4});
    Call(F_DsMapCopy, {small, source});
    EXPECT_EQ(Number(Call(F_DsMapSize, {small})), 20.0);
    EXPECT_EQ(Number(Call(F_DsMapFindValue, {small, Str("19")})), 19.0);
}

TEST_F(MapCopy, CopyOntoItselfKeepsTheEntries) {
    const ZubRValue map = NewMap();
    Call(F_DsMapAdd, {map, Str("k"), 1});
    Call(F_DsMapCopy, {map, map});
    EXPECT_EQ(Number(Call(F_DsMapFindValue, {map, Str("k")})), 1.0);
}

TEST_F(MapCopy, AStaleSharedMarkDoesNotReachTheContainerThatReusedTheIndex) {
    const ZubRValue original = NewMap();
    const ZubRValue list = NewList();
    const ZubRValue map = NewMap();
    Call(F_DsMapAddList, {original, Str("l"), list});
    Call(F_DsMapAddMap, {original, Str("m"), map});
    const ZubRValue copy = NewMap();
    Call(F_DsMapCopy, {copy, original});
    Call(F_DsMapDestroy, {original});
    const ZubRValue newList = NewList();
    const ZubRValue reusedOriginal = NewMap();
    const ZubRValue newMap = NewMap();
    ASSERT_EQ(newList.v32, list.v32);
    ASSERT_EQ(newMap.v32, map.v32);
    Call(F_DsMapDestroy, {copy});
    EXPECT_TRUE(thelists.IsValid(newList.v32));
    EXPECT_TRUE(themaps.IsValid(newMap.v32));
}

// ---------------------------------------------------------------- handles

class MapHandles : public MapFixture {};

TEST_F(MapHandles, DestroyingTwiceOnlyWarns) {
    const ZubRValue map = NewMap();
    Call(F_DsMapDestroy, {map});
    testing::internal::CaptureStdout();
    Call(F_DsMapDestroy, {map});
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Warning! - <unknown>(0) : ds_map_destroy::Attempting to destroy a dsmap that is already null at index " +
                  std::to_string(map.v32) + "\n\n");
}

TEST_F(MapHandles, AddToAMissingMap) {
    const ZubRValue map = NewMap();
    Call(F_DsMapDestroy, {map});
    const ZubRValue key = Str("k");
    const ZubRValue value(1.0);
    EXPECT_NE(ErrorOf([&] { Call(F_DsMapAdd, {map, key, value}); }), "");
    bool added = true;
    EXPECT_EQ(ErrorOf([&] { added = ZubKez_ds_map_add(map.v32, &key, &value); }),
              "Data structure with index " + std::to_string(map.v32) + ", does not exist");
    g_fSuppressErrors = 1;
    EXPECT_FALSE(ZubKez_ds_map_add(-1, &key, &value));
    g_fSuppressErrors = 0;
    Code_Error_Occured = 0;
    const ZubRValue live = NewMap();
    EXPECT_TRUE(ZubKez_ds_map_add(live.v32, &key, &value));
    EXPECT_FALSE(ZubKez_ds_map_add(live.v32, &key, &value));
}

// ---------------------------------------------------------------- text forms

class MapText : public MapFixture {};

TEST_F(MapText, WriteThenReadGivesTheSameEntries) {
    const ZubRValue map = NewMap();
    Call(F_DsMapAdd, {map, Str("name"), Str("card")});
    Call(F_DsMapAdd, {map, 2, ZubInt64Value(1LL << 40)});
    Call(F_DsMapAdd, {map, true, OfKind(VALUE_UNDEFINED)});
    const ZubRValue text = Call(F_DsMapWrite, {map});
    EXPECT_EQ(TextOf(text).substr(0, 16), "9301000003000000");
    const ZubRValue copy = NewMap();
    Call(F_DsMapRead, {copy, text});
    EXPECT_EQ(TextOf(Call(F_DsMapWrite, {copy})), TextOf(text));
    EXPECT_EQ(Call(F_DsMapFindValue, {copy, 2}).v64, 1LL << 40);
}

TEST_F(MapText, OlderTextAndRefusedTexts) {
    const ZubRValue map = NewMap();
    Call(F_DsMapRead, {map, Str("3:41:42,")});
    EXPECT_EQ(TextOf(Call(F_DsMapFindValue, {map, Str("A")})), "B");
    Call(F_DsMapRead, {map, Str("0:3FF0000000000000:4000000000000000")});
    EXPECT_EQ(Number(Call(F_DsMapFindValue, {map, 1})), 2.0);
    for (const char* refused : {"x", "", "2C01000000000000"}) {
        Call(F_DsMapAdd, {map, Str("k"), 1});
        Call(F_DsMapRead, {map, Str(refused)});
        EXPECT_EQ(Number(Call(F_DsMapSize, {map})), 0.0) << refused;
    }
}

TEST_F(MapText, ACountBeyondTheTextIsRefused) {
    const ZubRValue map = NewMap();
    Call(F_DsMapRead, {map, Str("93010000FFFFFF7F")});
    EXPECT_EQ(Number(Call(F_DsMapSize, {map})), 0.0);
}

// ---------------------------------------------------------------- collector

class MapCollector : public GCFixture {
protected:
    void TearDown() override {
        FreeAllDataStructures();
        GCFixture::TearDown();
    }
};

TEST_F(MapCollector, KeysAndValuesStayAliveWhileTheMapHoldsThem) {
    const ZubRValue map = Call(F_DsMapCreate, {});
    ZubRValue key = OfKind(VALUE_UNDEFINED);
    ZubRValue value = OfKind(VALUE_UNDEFINED);
    CreateArray(&key, 1, 1.0);
    CreateArray(&value, 1, 2.0);
    GCArrayThing* keyThing = key.pArray->m_pHolder;
    GCArrayThing* valueThing = value.pArray->m_pHolder;
    const int keySlot = keyThing->m_slot;
    Call(F_DsMapAdd, {map, key, value});
    key = ZubRValue(0.0);
    value = ZubRValue(0.0);
    ASSERT_NE(themaps.GetAs<CDS_Map>(map.v32)->Proxy(), nullptr);
    DoFullGC();
    EXPECT_TRUE(Alive(keyThing));
    EXPECT_TRUE(Alive(valueThing));
    Call(F_DsMapDestroy, {map});
    DoFullGC();
    EXPECT_NE(g_slotObjects.get(keySlot), keyThing);
}

}  // namespace
