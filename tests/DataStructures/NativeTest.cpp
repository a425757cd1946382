#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Files/Code/Code_Error.h"
#include "Files/Support/DS_Native.h"
#include "MapFixture.h"

using namespace maptest;

namespace {

class NativeMaps : public MapFixture {
protected:
    static const RValue* ValueOf(int32_t map, const char* key) {
        const ZubRValue name = Str(key);
        const MapStore* store = GetDsMap(map)->Find(&name);
        return store != nullptr ? &store->v : nullptr;
    }
};

TEST_F(NativeMaps, CreateDsMapBuildsStringKeysWithNumberOrTextValues) {
    const int32_t map = CreateDsMap(3, "status", 200.0, nullptr, "url", 0.0, "http://x", "status", 404.0, nullptr);
    ASSERT_NE(GetDsMap(map), nullptr);
    EXPECT_EQ(GetDsMap(map)->Size(), 2);
    EXPECT_EQ(ValueOf(map, "status")->kind, VALUE_REAL);
    EXPECT_EQ(ValueOf(map, "status")->val, 200.0);
    EXPECT_EQ(TextOf(*ValueOf(map, "url")), "http://x");
}

TEST_F(NativeMaps, GetDsMapOutsideTheTable) {
    EXPECT_EQ(GetDsMap(-1), nullptr);
    EXPECT_EQ(GetDsMap(themaps.Capacity() + 5), nullptr);
}

TEST_F(NativeMaps, AddToDsMapNeedsAKeyAndALiveMapAndKeepsPresentKeys) {
    const int32_t map = CreateDsMap(0);
    EXPECT_TRUE(AddToDsMap(map, "n", 1.0));
    EXPECT_TRUE(AddToDsMap(map, "n", 2.0));
    EXPECT_EQ(ValueOf(map, "n")->val, 1.0);
    EXPECT_TRUE(AddToDsMap(map, "t", "text"));
    EXPECT_TRUE(AddBoolToDsMap(map, "b", true));
    EXPECT_EQ(ValueOf(map, "b")->kind, VALUE_BOOL);
    EXPECT_FALSE(AddToDsMap(map, nullptr, 3.0));
    DestroyDsMap(map, true);
    EXPECT_FALSE(AddToDsMap(map, "n", 3.0));
    EXPECT_FALSE(AddBoolToDsMap(map, "b", false));
}

TEST_F(NativeMaps, DestroyDsMapReportsAStaleIndexUnlessQuiet) {
    const int32_t map = CreateDsMap(0);
    testing::internal::CaptureStdout();
    DestroyDsMap(map, false);
    DestroyDsMap(map, false);
    DestroyDsMap(map, true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "DestroyDsMap Attempting to destroy map that has already been destroyed " + std::to_string(map) + "\n");
    EXPECT_FALSE(themaps.IsValid(map));
}

TEST_F(NativeMaps, InternalAddFormsAnswerWhetherTheKeyWasNew) {
    const int32_t map = CreateDsMap(0);
    EXPECT_TRUE(F_DsMapAdd_Internal(map, "n", 1.5));
    EXPECT_FALSE(F_DsMapAdd_Internal(map, "n", 2.5));
    EXPECT_TRUE(F_DsMapAdd_Internal(map, "big", int64_t{1} << 40, false));
    EXPECT_EQ(ValueOf(map, "big")->kind, VALUE_INT64);
    EXPECT_TRUE(F_DsMapAdd_Internal(map, "s", "text"));
    const ZubRValue value = Str("copied");
    EXPECT_TRUE(F_DsMapAdd_Internal(map, "v", &value));
    EXPECT_EQ(TextOf(*ValueOf(map, "v")), "copied");
    EXPECT_TRUE(F_DsMapAdd_Internal(map, 7.0, 1.0));
    EXPECT_FALSE(F_DsMapAdd_Internal(map, 7.0, "again"));
    EXPECT_EQ(GetDsMap(map)->Size(), 5);
    EXPECT_FALSE(F_DsMapAdd_Internal(-1, "n", 1.0));
}

TEST_F(NativeMaps, ExportedMapAddsStoreTheirKinds) {
    const int map = dsMapCreate();
    const int list = dsListCreate();
    int pointee = 0;
    ZubRValue rvalue = Str("r");
    dsMapAddInt(map, "int", 5);
    dsMapAddDouble(map, "double", 0.5);
    dsMapAddInt64(map, "int64", 9);
    dsMapAddString(map, "string", "s");
    dsMapAddPtr(map, "ptr", &pointee);
    dsMapAddList(map, "list", list);
    dsMapAddRValue(map, "rvalue", &rvalue);
    dsMapAddInt(map, "int", 6);
    EXPECT_EQ(ValueOf(map, "int")->kind, VALUE_REAL);
    EXPECT_EQ(ValueOf(map, "int")->val, 5.0);
    EXPECT_EQ(ValueOf(map, "double")->val, 0.5);
    EXPECT_EQ(ValueOf(map, "int64")->kind, VALUE_INT64);
    EXPECT_EQ(TextOf(*ValueOf(map, "string")), "s");
    EXPECT_EQ(ValueOf(map, "ptr")->kind, VALUE_PTR);
    EXPECT_EQ(ValueOf(map, "ptr")->ptr, &pointee);
    EXPECT_EQ(ValueOf(map, "list")->kind, VALUE_REAL | DS_MARK_LIST);
    EXPECT_EQ(TextOf(*ValueOf(map, "rvalue")), "r");
    dsMapClear(map);
    EXPECT_EQ(GetDsMap(map)->Size(), 0);
    EXPECT_FALSE(thelists.IsValid(list));
}

TEST_F(NativeMaps, ExportedFunctionsCheckTheIndexAsScriptsDo) {
    EXPECT_NE(ErrorOf([] { dsMapAddInt(-1, "n", 1); }), "");
    EXPECT_NE(ErrorOf([] { dsListAddInt(-1, 1); }), "");
    EXPECT_EQ(ErrorOf([] { dsListGetSize(-1); }), "Data structure with index does not exist.");
}

// ---------------------------------------------------------------- lists

class NativeLists : public MapFixture {};

TEST_F(NativeLists, AddsAndReads) {
    const int list = dsListCreate();
    const int map = dsMapCreate();
    dsListAddInt(list, 5);
    dsListAddInt64(list, 6);
    dsListAddDouble(list, 7.5);
    dsListAddString(list, "eight");
    dsListAddMap(list, map);
    ASSERT_EQ(dsListGetSize(list), 5);
    const CDS_List* entries = thelists.GetAs<CDS_List>(list);
    EXPECT_EQ(entries->GetValue(0)->kind, VALUE_REAL);
    EXPECT_EQ(entries->GetValue(1)->kind, VALUE_INT64);
    EXPECT_EQ(entries->GetValue(4)->kind, VALUE_REAL | DS_MARK_MAP);
    EXPECT_EQ(dsListGetValueDouble(list, 0), 5.0);
    EXPECT_EQ(dsListGetValueDouble(list, 2), 7.5);
    EXPECT_EQ(dsListGetValueDouble(list, 5), 0.0);
    EXPECT_EQ(dsListGetValueDouble(list, -1), 0.0);
    EXPECT_STREQ(dsListGetValueString(list, 3), "eight");
    EXPECT_EQ(dsListGetValueString(list, 0), nullptr);
    EXPECT_EQ(dsListGetValueString(list, 9), nullptr);
    dsListClear(list);
    EXPECT_EQ(dsListGetSize(list), 0);
    EXPECT_FALSE(themaps.IsValid(map));
    DestroyDsList(list);
    DestroyDsList(list);
    EXPECT_FALSE(thelists.IsValid(list));
}

// Extension and engine threads fill one list and one map while the main
// thread reads them.
TEST_F(NativeLists, ThreadsFillListsAndMapsUnderTheMutex) {
    constexpr int kThreads = 4;
    constexpr int kEach = 2000;
    const int list = dsListCreate();
    const int32_t map = CreateDsMap(0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([=] {
            for (int i = 0; i < kEach; ++i) {
                dsListAddInt(list, i);
                AddToDsMap(map, std::to_string(t * kEach + i).c_str(), 1.0 * i);
            }
        });
    }
    int lastSize = 0;
    while (lastSize < kThreads * kEach) {
        const int size = dsListGetSize(list);
        ASSERT_GE(size, lastSize);
        lastSize = size;
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(dsListGetSize(list), kThreads * kEach);
    EXPECT_EQ(GetDsMap(map)->Size(), kThreads * kEach);
}

}  // namespace
