#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_StrBuilder.h"
#include "Files/Instance/ZubObject.h"
#include "Platform/MemoryManager.h"
#include "ValueTestUtil.h"

using namespace valuetest;

namespace {

RValue Undefined() {
    RValue v;
    v.v64 = 0;
    v.flags = 0;
    v.kind = VALUE_UNDEFINED;
    return v;
}

TEST(ValueString, CopiesShareTheTextWhichIsFreedOnceOnTheLastRelease) {
    const std::string text(40000, 'x');  // a system block, so the heap count shows it
    std::array<int, 3> order = {0, 1, 2};
    do {
        const int64_t before = MemoryManager::m_InUse;
        RValue values[3] = {Undefined(), Undefined(), Undefined()};
        ZubCreateString(&values[0], text.c_str());
        const int64_t withText = MemoryManager::m_InUse;
        EXPECT_GT(withText, before);
        COPY_RValue(&values[1], &values[0]);
        COPY_RValue(&values[2], &values[1]);
        RefString* record = values[0].pRefString;
        EXPECT_EQ(record, values[2].pRefString);
        EXPECT_EQ(record->m_refCount, 3);
        FREE_RValue(&values[order[0]]);
        FREE_RValue(&values[order[1]]);
        EXPECT_EQ(record->m_refCount, 1);
        EXPECT_EQ(MemoryManager::m_InUse, withText);
        EXPECT_EQ(std::string(record->get()), text);
        FREE_RValue(&values[order[2]]);
        EXPECT_EQ(MemoryManager::m_InUse, before);
        for (const RValue& v : values) EXPECT_EQ(v.pRefString, nullptr);
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(ValueString, ConstantTextIsNeverCopiedNorFreed) {
    static const char kText[] = "literal";
    RValue a = Undefined();
    RValue b = Undefined();
    a.flags = 7;
    ZubConstString(&a, kText);
    EXPECT_EQ(a.kind, VALUE_STRING);
    EXPECT_EQ(a.flags, 7u);
    EXPECT_EQ(a.pRefString->get(), kText);
    EXPECT_TRUE(a.pRefString->isConstant());
    EXPECT_EQ(a.pRefString->size(), 7);
    COPY_RValue(&b, &a);
    FREE_RValue(&a);
    FREE_RValue(&b);
    EXPECT_STREQ(kText, "literal");

    RValue none = Undefined();
    ZubConstString(&none, nullptr);
    EXPECT_EQ(none.pRefString->get(), nullptr);
    EXPECT_EQ(none.pRefString->m_size, 0);
    EXPECT_STREQ(ZubGetString(&none, 0), "");
    FREE_RValue(&none);
}

TEST(ValueString, CreateReleasesAndCopiesTheText) {
    char text[] = "abc";
    ZubRValue v = Str("old");
    v.flags = 5;
    ZubCreateString(&v, text);
    text[0] = 'z';
    EXPECT_STREQ(v.pRefString->get(), "abc");
    EXPECT_EQ(v.pRefString->size(), 3);
    EXPECT_EQ(v.flags, 0u);
    ZubCreateString(&v, static_cast<const char*>(nullptr));
    EXPECT_EQ(v.pRefString->get(), nullptr);
    EXPECT_EQ(v.pRefString->m_size, 0);
}

TEST(ValueString, RecordCopiesKeepTheFieldsAndLeaveTheSource) {
    static const char kText[] = "shared";
    RefString source(nullptr);
    source.m_thing = kText;
    source.m_refCount = 4;
    source.m_size = static_cast<int32_t>(6 | 0x80000000u);
    ZubRValue v = Str("x");
    ZubCreateString(&v, &source);
    EXPECT_NE(v.pRefString, &source);
    EXPECT_EQ(v.pRefString->get(), kText);
    EXPECT_EQ(v.pRefString->m_refCount, 4);
    EXPECT_TRUE(v.pRefString->isConstant());
    EXPECT_EQ(source.m_refCount, 4);
    v.pRefString->m_refCount = 1;
    source.m_thing = nullptr;
}

TEST(ValueString, ConcatenationMakesANewRecordAndKeepsOtherHolders) {
    ZubRValue a = Str("ab");
    ZubRValue keep = a;
    const ZubRValue b = Str("cd");
    a.flags = 3;
    ZubKez_AddString(&a, &b);
    EXPECT_STREQ(a.pRefString->get(), "abcd");
    EXPECT_EQ(a.pRefString->size(), 4);
    EXPECT_EQ(a.flags, 3u);
    EXPECT_STREQ(keep.pRefString->get(), "ab");
    EXPECT_EQ(keep.pRefString->m_refCount, 1);
    ZubRValue none = OfKind(VALUE_STRING);
    ZubKez_AddString(&none, &b);
    EXPECT_STREQ(none.pRefString->get(), "cd");

    char* joined = ZubKez_AddString("x", "yz");
    EXPECT_STREQ(joined, "xyz");
    ZubStrFree(joined);
    char* copy = ZubKez_AddString(static_cast<const char*>(nullptr), "q");
    EXPECT_STREQ(copy, "q");
    ZubStrFree(copy);
    const char* missing = nullptr;
    EXPECT_EQ(ZubKez_AddString(missing, missing), nullptr);
}

TEST(ValueKind, Names) {
    const std::pair<uint32_t, const char*> cases[] = {
        {VALUE_REAL, "number"}, {VALUE_STRING, "string"}, {VALUE_ARRAY, "array"},   {VALUE_PTR, "ptr"},
        {VALUE_VEC3, "vec3"},   {VALUE_UNDEFINED, "undefined"}, {VALUE_OBJECT, "struct"}, {VALUE_INT32, "int32"},
        {VALUE_VEC44, "vec44"}, {VALUE_INT64, "int64"}, {VALUE_ACCESSOR, "accessor"}, {VALUE_NULL, "null"},
        {VALUE_BOOL, "bool"},   {VALUE_ITERATOR, "iterator"}, {VALUE_REF, "ref"},   {VALUE_UNSET, "unknown"},
        {16, "unknown"},
    };
    for (const auto& [kind, name] : cases) {
        const ZubRValue v = OfKind(kind);
        EXPECT_STREQ(KindName(&v), name) << kind;
    }
    ZubObjectBase* method = ZubObjectBase::Alloc(0, static_cast<int>(VALUE_UNSET), OBJECT_KIND_SCRIPTREF);
    ZubRValue v = OfKind(VALUE_OBJECT);
    v.pObj = method;
    EXPECT_STREQ(KindName(&v), "method");
}

TEST(ValueKind, ObjectsOfValues) {
    ZubRValue v = OfKind(VALUE_UNDEFINED);
    ZubSetInstance(&v);
    ASSERT_EQ(v.kind, VALUE_OBJECT);
    EXPECT_EQ(v.pObj->m_kind, OBJECT_KIND_ZUBOBJECTBASE);
    EXPECT_EQ(v.asObject(), v.pObj);
    const ZubRValue noInstance(100001.0);
    EXPECT_EQ(ErrorOf([&] { noInstance.asObject(); }),
              "Unable to find any instance for object index '100001' name '(null)'");
    EXPECT_EQ(Ref(0x1000001, 0).asObject(), nullptr);
    EXPECT_EQ(Str("x").asObject(), nullptr);
}

TEST(ValueRelease, OwnedPointersAreDeleted) {
    struct Tracked : ZubOwnedObject {
        bool* deleted;
        explicit Tracked(bool* d) : deleted(d) {}
        ~Tracked() override { *deleted = true; }
    };
    bool deleted = false;
    Tracked notOwned(&deleted);
    RValue v = Undefined();
    v.kind = VALUE_PTR;
    v.ptr = static_cast<ZubOwnedObject*>(&notOwned);
    FREE_RValue__Pre(&v);
    EXPECT_FALSE(deleted);
    bool ownedDeleted = false;
    v.ptr = static_cast<ZubOwnedObject*>(new Tracked(&ownedDeleted));
    v.flags = ERV_Owned;
    FREE_RValue(&v);  // not a released kind
    EXPECT_FALSE(ownedDeleted);
    FREE_RValue__Pre(&v);
    EXPECT_TRUE(ownedDeleted);
}

TEST(ValueRelease, ArrayCopiesCountAndStampTheOwner) {
    ZubRValue array = OfKind(VALUE_UNDEFINED);
    CreateArray(&array, 2, 1.0, 2.0);
    RefDynamicArrayOfRValue* record = array.pArray;
    const int32_t count = record->m_refCount;
    const int64_t savedOwner = g_CurrentArrayOwner;
    g_CurrentArrayOwner = 42;
    record->m_Owner = 0;
    RValue copy = Undefined();
    COPY_RValue(&copy, &array);
    EXPECT_EQ(record->m_refCount, count + 1);
    EXPECT_EQ(record->m_Owner, 42);
    record->m_Owner = 0;
    g_CurrentArrayOwner = 7;
    FREE_RValue(&copy);
    EXPECT_EQ(record->m_refCount, count);
    EXPECT_EQ(record->m_Owner, 7);
    EXPECT_EQ(copy.pArray, record);  // the payload stays
    g_CurrentArrayOwner = savedOwner;
}

TEST(ValueNursery, OnlyTheLastAllocationIsGivenBack) {
    NurseryAlloc(4096);
    NurseryReset();  // the main buffer now holds every block below
    char* first = static_cast<char*>(NurseryAlloc(16));
    char* second = static_cast<char*>(NurseryAlloc(16));
    NurseryFree(first);
    EXPECT_EQ(NurseryAlloc(16), second + 16);
    NurseryReset();
    first = static_cast<char*>(NurseryAlloc(16));
    second = static_cast<char*>(NurseryAlloc(16));
    NurseryFree(second);
    EXPECT_EQ(NurseryAlloc(16), second);
    NurseryReset();
}

TEST(ValueNursery, OverflowChunksBecomeTheMainBufferAfterReset) {
    NurseryReset();
    const size_t big = 1 << 20;  // beyond anything asked before
    char* overflow = static_cast<char*>(NurseryAlloc(big));
    std::memset(overflow, 1, big);
    char* more = static_cast<char*>(NurseryAlloc(big / 4));
    EXPECT_EQ(more, overflow + big);  // the chunk had big * 3 / 2 bytes
    NurseryReset();
    char* a = static_cast<char*>(NurseryAlloc(big));
    char* b = static_cast<char*>(NurseryAlloc(big / 2));
    EXPECT_EQ(b, a + big);  // both fit the new main buffer
    NurseryCheck();
    NurseryReset();
}

TEST(ValuePool, CellsAreReusedAndCollectorCellsGoToTheContext) {
    RValue* cell = GetRValue();
    const size_t freeBefore = GetRValueFreeSize();
    FreeRValue(cell, nullptr);
    EXPECT_EQ(GetRValueFreeSize(), freeBefore + 16);
    EXPECT_EQ(GetRValue(), cell);

    GCContext context{};
    RValue* first = GetRValue();
    RValue* second = GetRValue();
    const size_t freeNow = GetRValueFreeSize();
    FreeRValue(first, &context);
    FreeRValue(second, &context);
    EXPECT_EQ(context.m_pCellHead, second);
    EXPECT_EQ(context.m_pCellTail, first);
    EXPECT_EQ(context.m_cellCount, 2u);
    EXPECT_EQ(GetRValueFreeSize(), freeNow);
    FreeRValue(first, nullptr);
    FreeRValue(second, nullptr);
    FreeRValue(cell, nullptr);
}

TEST(ValueText, HeapHelpers) {
    char* copy = ZubStrDup("dup");
    EXPECT_STREQ(copy, "dup");
    ZubStrFree(copy);
    EXPECT_EQ(ZubStrDup(nullptr), nullptr);
    EXPECT_EQ(Zubstrnlen("abc", 10), 3u);
    EXPECT_EQ(Zubstrnlen("abcdef", 4), 4u);
    char buffer[40];
    EXPECT_STREQ(zubitoa(-255, buffer, 16), "-ff");
    EXPECT_STREQ(zubitoa(INT32_MIN, buffer, 10), "-2147483648");
    EXPECT_STREQ(zubitoa(5, buffer, 2), "101");
    EXPECT_STREQ(zubitoa(5, buffer, 37), "");
}

TEST(ValueText, BuilderAppendsTextAndFormats) {
    ZubStrBuilder builder;
    EXPECT_STREQ(builder.GetText(), "");
    builder << "value=" << static_cast<const char*>(nullptr);
    builder.AddFormat("%d/%s", 12, std::string(300, 'y').c_str());
    EXPECT_EQ(std::string(builder.GetText()), "value=12/" + std::string(300, 'y'));
    EXPECT_EQ(builder.m_length, 309);
    EXPECT_GT(builder.m_capacity, builder.m_length);
}

}  // namespace
