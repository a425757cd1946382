#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../Code/GCFixture.h"
#include "../Code/ObjectFixture.h"
#include "../Code/ValueTestUtil.h"
#include "CoreFixture.h"
#include "Files/Code/Code_Compare.h"
#include "Files/Code/Code_Function.h"
#include "Files/Support/DS_Core.h"

using namespace dscore;
using namespace valuetest;

namespace {

// ---------------------------------------------------------------- handle tables

TEST(CoreHandleTable, FreedIndexIsReusedAndUsedCountNeverFalls) {
    CDS_Table table(REF_DS_LIST);
    EXPECT_EQ(table.Add(new TestContainer(DS_KIND_LIST, "a")), 0);
    EXPECT_EQ(table.Add(new TestContainer(DS_KIND_LIST, "b")), 1);
    table.Destroy(0);
    EXPECT_FALSE(table.IsValid(0));
    EXPECT_EQ(table.Add(new TestContainer(DS_KIND_LIST, "c")), 0);
    EXPECT_EQ(table.Used(), 2);
    table.DestroyAll();
    EXPECT_EQ(table.Used(), 2);
    EXPECT_EQ(table.Get(1), nullptr);
}

TEST(CoreHandleTable, GrowsSixteenSlotsAtATimeAndCountsLiveEntries) {
    CDS_Table table(REF_DS_MAP);
    for (int i = 0; i < 17; ++i) EXPECT_EQ(table.Add(new TestContainer(DS_KIND_MAP, "m")), i);
    EXPECT_EQ(table.Capacity(), 32);
    table.Destroy(16);
    table.Destroy(3);
    int32_t last = 0;
    int32_t count = 0;
    EXPECT_EQ(table.CountEntries(&last, &count), 15);
    EXPECT_EQ(last, 15);
    EXPECT_EQ(count, 17);
    EXPECT_EQ(table.Add(new TestContainer(DS_KIND_MAP, "m")), 3);
    table.DestroyAll();
    EXPECT_EQ(table.CountEntries(&last, &count), 0);
    EXPECT_EQ(last, -1);
}

// A handle argument of a list built-in, read through the list table.
class CoreHandleArgument : public ObjectFixture {
protected:
    void SetUp() override {
        ObjectFixture::SetUp();
        g_pFunction = &m_function;
        m_index = thelists.Add(new TestContainer(DS_KIND_LIST, "arg"));
    }
    void TearDown() override {
        thelists.Destroy(m_index);
        g_pFunction = nullptr;
        ObjectFixture::TearDown();
    }

    RFunction m_function{"ds_list_size", nullptr, 1};
    int32_t m_index = -1;
};

TEST_F(CoreHandleArgument, AcceptsItsOwnRefAndThePlainIndex) {
    const ZubRValue ref = Ref(REF_DS_LIST, m_index);
    const ZubRValue number(static_cast<double>(m_index));
    EXPECT_EQ(thelists.GetArg(&ref, 0), m_index);
    EXPECT_EQ(thelists.GetArg(&number, 0), m_index);
}

TEST_F(CoreHandleArgument, RefusesOtherKindsAndStaleIndices) {
    const std::string badType = "ds_list_size argument 1 incorrect type (%s) expecting a ds_list";
    ZubRValue object = OfKind(VALUE_OBJECT);
    object.pObj = nullptr;
    const struct {
        ZubRValue handle;
        std::string message;
    } cases[] = {
        {Ref(REF_DS_MAP, m_index), "ds_list_size argument 1 incorrect type (ds_map) expecting a ds_list"},
        {OfKind(VALUE_UNDEFINED), "ds_list_size argument 1 incorrect type (undefined) expecting a ds_list"},
        {object, "ds_list_size argument 1 incorrect type (struct) expecting a ds_list"},
        {ZubRValue(-1.0), "ds_list_size argument 1 invalid reference to (ds_list) - requested -1 max is " +
                              std::to_string(thelists.Used())},
        {Ref(REF_DS_LIST, thelists.Used()), "ds_list_size argument 1 invalid reference to (ds_list) - requested " +
                                                std::to_string(thelists.Used()) + " max is " +
                                                std::to_string(thelists.Used())},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf([&] { thelists.GetArg(&c.handle, 0); }), c.message);
}

TEST_F(CoreHandleArgument, RefusesAFreedSlot) {
    const int32_t freed = thelists.Add(new TestContainer(DS_KIND_LIST, "freed"));
    thelists.Destroy(freed);
    const ZubRValue ref = Ref(REF_DS_LIST, freed);
    EXPECT_NE(ErrorOf([&] { thelists.GetArg(&ref, 0); }).find("invalid reference to (ds_list)"), std::string::npos);
}

// ---------------------------------------------------------------- ds_exists

// Live maps at least up to index 3 and one live list.
class CoreExists : public ::testing::Test {
protected:
    void SetUp() override {
        do m_maps.push_back(themaps.Add(new TestContainer(DS_KIND_MAP, "map")));
        while (m_maps.back() < 3);
        m_list = thelists.Add(new TestContainer(DS_KIND_LIST, "list"));
    }
    void TearDown() override {
        for (int32_t index : m_maps) themaps.Destroy(index);
        thelists.Destroy(m_list);
    }

    std::vector<int32_t> m_maps;
    int32_t m_list = -1;
};

TEST_F(CoreExists, AnswersByKindNumberReferenceTypeAndSlot) {
    const int32_t map = m_maps.back();
    const struct {
        const char* what;
        ZubRValue handle;
        int32_t kind;
        bool expected;
    } cases[] = {
        {"map ref as map", Ref(REF_DS_MAP, map), DS_KIND_MAP, true},
        {"plain index as map", ZubRValue(static_cast<double>(map)), DS_KIND_MAP, true},
        {"int32 index as list", ZubInt32Value(m_list), DS_KIND_LIST, true},
        {"undefined", OfKind(VALUE_UNDEFINED), DS_KIND_MAP, false},
        {"kind number 7", Ref(REF_DS_MAP, map), 7, false},
        {"kind number 0", ZubRValue(static_cast<double>(map)), 0, false},
        {"list ref asked as map", Ref(REF_DS_LIST, map), DS_KIND_MAP, false},
        {"negative ref index", Ref(REF_DS_MAP, -1), DS_KIND_MAP, false},
        {"index past the used count", ZubRValue(static_cast<double>(themaps.Used())), DS_KIND_MAP, false},
        {"empty stack table", ZubRValue(0.0), DS_KIND_STACK, false},
    };
    for (const auto& c : cases) EXPECT_EQ(DS_Exists(&c.handle, c.kind), c.expected) << c.what;
}

TEST_F(CoreExists, ListRefWithIndexThreeIsNotAMap) {
    ZubRValue result;
    ZubRValue args[2] = {Ref(REF_DS_LIST, 3), ZubRValue(1.0)};
    F_DsExists(result, nullptr, nullptr, 2, args);
    EXPECT_EQ(result.Kind(), VALUE_BOOL);
    EXPECT_EQ(result.val, 0.0);
    args[0] = Ref(REF_DS_MAP, 3);
    F_DsExists(result, nullptr, nullptr, 2, args);
    EXPECT_EQ(result.val, 1.0);
}

TEST_F(CoreExists, FreedSlotNoLongerExists) {
    const int32_t map = m_maps.back();
    themaps.Destroy(map);
    const ZubRValue ref = Ref(REF_DS_MAP, map);
    EXPECT_FALSE(DS_Exists(&ref, DS_KIND_MAP));
}

// ---------------------------------------------------------------- cascade destruction

// Containers in the global tables, destroyed or cleared through marks.
class CoreCascade : public ::testing::Test {
protected:
    void SetUp() override { Destructions().clear(); }

    static int32_t NewMap(const char* name) { return themaps.Add(new TestContainer(DS_KIND_MAP, name)); }
    static int32_t NewList(const char* name) { return thelists.Add(new TestContainer(DS_KIND_LIST, name)); }
    static TestContainer* Map(int32_t index) { return themaps.GetAs<TestContainer>(index); }
    static TestContainer* List(int32_t index) { return thelists.GetAs<TestContainer>(index); }
};

TEST_F(CoreCascade, ClearingEitherSideOfACycleDestroysTheOtherOnce) {
    for (bool clearList : {true, false}) {
        Destructions().clear();
        const int32_t map = NewMap("map");
        const int32_t list = NewList("list");
        List(list)->Add(Number(map), DS_MARK_MAP);
        Map(map)->Add(Number(list), DS_MARK_LIST);
        if (clearList) List(list)->Clear();
        else Map(map)->Clear();
        EXPECT_EQ(Destructions()[clearList ? "map" : "list"], 1);
        EXPECT_EQ(Destructions()[clearList ? "list" : "map"], 0);
        EXPECT_TRUE(clearList ? thelists.IsValid(list) : themaps.IsValid(map));
        thelists.Destroy(list);
        themaps.Destroy(map);
    }
}

TEST_F(CoreCascade, LongerCyclesAcrossKindsDestroyEachContainerOnce) {
    // list A -> map B -> list C -> map D -> list A, and D also -> map B.
    const int32_t a = NewList("A");
    const int32_t b = NewMap("B");
    const int32_t c = NewList("C");
    const int32_t d = NewMap("D");
    List(a)->Add(Number(b), DS_MARK_MAP);
    Map(b)->Add(Number(c), DS_MARK_LIST);
    List(c)->Add(Number(d), DS_MARK_MAP);
    Map(d)->Add(Number(a), DS_MARK_LIST);
    Map(d)->Add(Number(b), DS_MARK_MAP);
    thelists.Destroy(a);
    for (const char* name : {"A", "B", "C", "D"}) EXPECT_EQ(Destructions()[name], 1) << name;
    EXPECT_FALSE(thelists.IsValid(c));
    EXPECT_FALSE(themaps.IsValid(d));
}

TEST_F(CoreCascade, UnmarkedStaleAndOutOfRangeEntriesArePassedOver) {
    const int32_t holder = NewList("holder");
    const int32_t plain = NewMap("plain");
    const int32_t freed = NewMap("freed");
    themaps.Destroy(freed);
    List(holder)->Add(Number(plain));
    List(holder)->Add(Number(freed), DS_MARK_MAP);
    List(holder)->Add(Number(-1), DS_MARK_MAP);
    List(holder)->Add(Number(1e9), DS_MARK_LIST);
    List(holder)->Add(Str("x"), DS_MARK_MAP);
    List(holder)->Clear();
    EXPECT_TRUE(themaps.IsValid(plain));
    EXPECT_EQ(Destructions()["freed"], 1);
    themaps.Destroy(plain);
    thelists.Destroy(holder);
}

TEST_F(CoreCascade, FreeAllDestroysEveryKindAndForgetsAsyncLoad) {
    NewMap("m");
    NewList("l");
    Function_Data_Structures::thestacks.Add(new TestContainer(DS_KIND_STACK, "s"));
    Function_Data_Structures::thequeues.Add(new TestContainer(DS_KIND_QUEUE, "q"));
    g_HTTP_AsyncLoad = 4;
    FreeAllDataStructures();
    for (const char* name : {"m", "l", "s", "q"}) EXPECT_EQ(Destructions()[name], 1) << name;
    EXPECT_EQ(g_HTTP_AsyncLoad, -1);
    int32_t last = 0;
    int32_t count = 0;
    EXPECT_EQ(CountDsMapEntries(&last, &count), 0);
    EXPECT_EQ(CountDsListEntries(&last, &count), 0);
}

// ---------------------------------------------------------------- collector proxy

class CoreProxy : public GCFixture {};

TEST_F(CoreProxy, KeepsStoredArraysAliveUntilTheContainerGoes) {
    auto* holder = new TestContainer(DS_KIND_LIST, "gc");
    RValue number = Number(1);
    holder->Add(number);
    EXPECT_EQ(holder->Proxy(), nullptr);

    RValue array{};
    array.kind = VALUE_UNDEFINED;
    CreateArray(&array, 1, 5.0);
    GCArrayThing* thing = array.pArray->m_pHolder;
    const int thingSlot = thing->m_slot;
    holder->Add(array);
    FREE_RValue(&array);
    DS_GCProxy* proxy = holder->Proxy();
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->m_kind, OBJECT_KIND_CONTAINER);
    EXPECT_EQ(proxy->m_dsKind, DS_KIND_LIST);

    DoFullGC();
    EXPECT_TRUE(Alive(thing));
    EXPECT_TRUE(Alive(proxy));

    delete holder;
    EXPECT_EQ(proxy->m_dsKind, DS_KIND_DETACHED);
    DoFullGC();
    EXPECT_NE(g_slotObjects.get(thingSlot), thing);
}

// ---------------------------------------------------------------- comparison and precision

// Arrays and error objects belong to the collector: the fixture frees them.
class CoreValues : public ObjectFixture {};

TEST_F(CoreValues, ComparisonAtTheDefaultPrecision) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    ZubRValue array1 = OfKind(VALUE_UNDEFINED);
    ZubRValue array2 = OfKind(VALUE_UNDEFINED);
    CreateArray(&array1, 2, 1.0, 2.0);
    CreateArray(&array2, 2, 1.0, 2.0);
    const struct {
        const char* what;
        ZubRValue a;
        ZubRValue b;
        int expected;
    } cases[] = {
        {"0.1 + 0.2 and 0.3", ZubRValue(0.1 + 0.2), ZubRValue(0.3), 0},
        {"beyond the precision", ZubRValue(1.0), ZubRValue(1.0 + 1e-7), -1},
        {"NaN and NaN", ZubRValue(kNaN), ZubRValue(kNaN), -2},
        {"+inf and +inf", ZubRValue(kInf), ZubRValue(kInf), 0},
        {"+inf and -inf", ZubRValue(kInf), ZubRValue(-kInf), 1},
        {"int32 16777217 and 16777216.0", ZubInt32Value(16777217), ZubRValue(16777216.0), 0},
        {"\"10\" and 10", Str("10"), ZubRValue(10.0), 0},
        {"\"abc\" and 10", Str("abc"), ZubRValue(10.0), 1},
        {"undefined and 0", OfKind(VALUE_UNDEFINED), ZubRValue(0.0), -2},
        {"equal arrays", array1, array2, 1},
    };
    for (const auto& c : cases) {
        std::string error = ErrorOf([&] { EXPECT_EQ(ZubCompareVal(&c.a, &c.b, theprec, false), c.expected) << c.what; });
        EXPECT_EQ(error, "") << c.what;
    }
}

TEST(CorePrecision, StoresTheAbsoluteValue) {
    const double saved = theprec;
    EXPECT_EQ(DS_SetPrecision(-0.5), 0.5);
    EXPECT_EQ(theprec, 0.5);
    ZubRValue args[1] = {ZubRValue(-0.25)};
    ZubRValue result;
    F_DsSetPrecision(result, nullptr, nullptr, 1, args);
    EXPECT_EQ(theprec, 0.25);
    DS_SetPrecision(saved);
}

// ---------------------------------------------------------------- grid operations

TEST_F(CoreValues, DoOperationAssignsAddsAndMultiplies) {
    const struct {
        const char* what;
        int op;
        ZubRValue dst;
        ZubRValue src;
        ZubRValue expected;
    } cases[] = {
        {"assign", 1, ZubRValue(1.0), Str("s"), Str("s")},
        {"add numbers", 2, ZubRValue(1.5), ZubInt32Value(2), ZubRValue(3.5)},
        {"add bools", 2, ZubRValue(true), ZubRValue(true), ZubRValue(2.0)},
        {"join strings", 2, Str("ab"), Str("cd"), Str("abcd")},
        {"string and number assigns", 2, Str("ab"), ZubRValue(3.0), ZubRValue(3.0)},
        {"number and string assigns", 2, ZubRValue(3.0), Str("ab"), Str("ab")},
        {"multiply", 3, ZubRValue(1.5), ZubInt64Value(4), ZubRValue(6.0)},
        {"multiply with a string", 3, ZubRValue(1.5), Str("2"), ZubRValue(1.5)},
        {"unknown op", 9, ZubRValue(1.5), ZubRValue(2.0), ZubRValue(1.5)},
    };
    for (const auto& c : cases) {
        ZubRValue dst = c.dst;
        DoOperation(c.op, &dst, &c.src);
        EXPECT_EQ(dst.Kind(), c.expected.Kind()) << c.what;
        EXPECT_EQ(ZubCompareVal(&dst, &c.expected, 0.0, false), 0) << c.what;
    }
}

TEST_F(CoreValues, DoOperationJoinsStringsUpTo1023Bytes) {
    ZubRValue dst = Str(std::string(1000, 'a').c_str());
    const ZubRValue src = Str(std::string(100, 'b').c_str());
    DoOperation(2, &dst, &src);
    EXPECT_EQ(std::string(dst.pRefString->get()), std::string(1000, 'a') + std::string(23, 'b'));
}

// ---------------------------------------------------------------- mutex

TEST(CoreMutex, OneRecursiveMutexForEveryThread) {
    std::vector<Mutex*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&seen, i] { seen[i] = &DS_GetMutex(); });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(std::set<Mutex*>(seen.begin(), seen.end()).size(), 1u);
    DS_AutoMutex outer;
    DS_AutoMutex inner;
    EXPECT_EQ(&DS_GetMutex(), seen[0]);
}

}  // namespace
