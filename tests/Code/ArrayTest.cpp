#include <gtest/gtest.h>

#include <string>

#include "Files/Code/Code_String.h"
#include "ObjectFixture.h"
#include "Platform/MemoryManager.h"

namespace {

class ArrayTest : public ObjectFixture {
protected:
    static RValue NewArray() {
        RValue array{};
        array.pArray = ARRAY_RefAlloc();
        array.kind = VALUE_ARRAY;
        return array;
    }

    static RValue NumberArray(std::initializer_list<double> numbers) {
        RValue array = NewArray();
        for (double number : numbers) {
            RValue element = Number(number);
            AddRValueToArray(&array, &element);
        }
        return array;
    }

    static void ExpectNumbers(const RValue& array, std::initializer_list<double> numbers) {
        ASSERT_EQ(ArrayGetLength(&array), static_cast<int>(numbers.size()));
        int i = 0;
        for (double number : numbers) {
            const RValue& element = array.pArray->m_Array[i++];
            EXPECT_EQ(element.kind, VALUE_REAL) << "element " << i - 1;
            EXPECT_EQ(element.val, number) << "element " << i - 1;
        }
    }
};

TEST_F(ArrayTest, WritingPastTheEndFillsWithZeros) {
    RValue array = NewArray();
    RValue seven = Number(7);
    SET_RValue(&array, &seven, nullptr, 5);
    ExpectNumbers(array, {0, 0, 0, 0, 0, 7});
    EXPECT_EQ(array.pArray->capacity, 6);

    RValue* element = ARRAY_LVAL_RValue(&array, 8);
    EXPECT_EQ(element, &array.pArray->m_Array[8]);
    EXPECT_EQ(ArrayGetLength(&array), 9);
    EXPECT_EQ(array.pArray->capacity, 9);
}

TEST_F(ArrayTest, GrowByHalfFlagGrowsGeometrically) {
    RValue array = NumberArray({1, 2, 3, 4});
    array.pArray->m_flags |= ARRAY_FLAG_GROW_BY_HALF;
    RValue five = Number(5);
    SET_RValue(&array, &five, nullptr, 4);
    EXPECT_EQ(array.pArray->capacity, 6);
    SET_RValue(&array, &five, nullptr, 20);
    EXPECT_EQ(array.pArray->capacity, 21);
}

TEST_F(ArrayTest, WriteByAnotherOwnerCopiesOnlyASharedArray) {
    g_CurrentArrayOwner = 1;
    RValue caller = NumberArray({1, 2});
    RValue callee{};
    COPY_RValue(&callee, &caller);
    RefDynamicArrayOfRValue* shared = caller.pArray;
    EXPECT_EQ(shared->m_Owner, 1);
    EXPECT_EQ(Array_GetRef(shared), 2);

    g_CurrentArrayOwner = 2;
    RValue nine = Number(9);
    SET_RValue(&callee, &nine, nullptr, 0);
    EXPECT_NE(callee.pArray, shared);
    EXPECT_EQ(callee.pArray->m_Owner, 2);
    EXPECT_EQ(Array_GetRef(shared), 1);
    ExpectNumbers(caller, {1, 2});
    ExpectNumbers(callee, {9, 2});

    g_CurrentArrayOwner = 3;
    *ARRAY_LVAL_RValue(&caller, 1) = Number(8);
    EXPECT_EQ(caller.pArray, shared);
    ExpectNumbers(caller, {1, 8});
    FREE_RValue(&callee);
}

TEST_F(ArrayTest, ElementWriteThroughASharedValueCopies) {
    g_CurrentArrayOwner = 1;
    RValue original = NumberArray({1, 2, 3});
    RValue copy{};
    COPY_RValue(&copy, &original);
    g_CurrentArrayOwner = 2;
    RValue* element = ARRAY_LVAL_RValue(&copy, 2);
    element->val = 30;
    ExpectNumbers(original, {1, 2, 3});
    ExpectNumbers(copy, {1, 2, 30});
    FREE_RValue(&copy);
}

TEST_F(ArrayTest, WithoutCopyOnWriteWritesGoToTheSharedRecord) {
    g_fCopyOnWriteEnabled = 0;
    RValue array = NumberArray({1});
    EXPECT_EQ(Array_GetRef(array.pArray), 0);
    RValue alias{};
    COPY_RValue(&alias, &array);
    EXPECT_EQ(Array_GetRef(array.pArray), 0);
    g_CurrentArrayOwner = 5;
    RValue two = Number(2);
    SET_RValue(&alias, &two, nullptr, 0);
    EXPECT_EQ(alias.pArray, array.pArray);
    ExpectNumbers(array, {2});
}

TEST_F(ArrayTest, ConstantArrayIsExactlySizedAndUnowned) {
    g_CurrentArrayOwner = 42;
    RValue a = Number(1);
    RValue b{};
    ZubCreateString(&b, "two");
    RValue c = NumberArray({3});
    RValue result{};
    ZubKez_CreateConstantArray(result, nullptr, 3, &a, &b, &c);
    ASSERT_EQ(result.kind, VALUE_ARRAY);
    EXPECT_EQ(result.pArray->length, 3);
    EXPECT_EQ(result.pArray->capacity, 3);
    EXPECT_EQ(result.pArray->m_Owner, 0);
    EXPECT_EQ(g_CurrentArrayOwner, 42);
    EXPECT_EQ(result.pArray->m_Array[1].pRefString, b.pRefString);
    EXPECT_EQ(b.pRefString->m_refCount, 2);
    EXPECT_EQ(result.pArray->m_Array[2].pArray, c.pArray);
    FREE_RValue(&b);
}

TEST_F(ArrayTest, CreateArrayHoldsTheGivenNumbers) {
    RValue array{};
    CreateArray(&array, 3, 1.5, -2.0, 8.0);
    ExpectNumbers(array, {1.5, -2.0, 8.0});
    EXPECT_EQ(array.pArray->capacity, 3);
    EXPECT_EQ(ArrayGetLength(&array), 3);
    RValue number = Number(1);
    EXPECT_EQ(ArrayGetLength(&number), -1);
}

TEST_F(ArrayTest, ReadsOutsideTheArraySetTheIndication) {
    RValue array = NumberArray({4, 5});
    struct Case {
        int index;
        int limit;
    } cases[] = {{-1, 2}, {2, 2}, {100, 2}};
    for (const Case& c : cases) {
        g_fIndexOutOfRange = 0;
        RValue result = Number(99);
        EXPECT_FALSE(GET_RValue(&result, &array, nullptr, c.index)) << c.index;
        EXPECT_EQ(result.kind, VALUE_REAL);
        EXPECT_EQ(result.val, 0.0);
        EXPECT_EQ(g_fIndexOutOfRange, 1);
        EXPECT_EQ(g_nIndexOutOfRange1, c.index);
        EXPECT_EQ(g_nIndexOutOfRange2, 0);
        EXPECT_EQ(g_nMaxIndexRange1, c.limit);
        EXPECT_EQ(g_nMaxIndexRange2, -1);
    }
    RValue result = Undefined();
    EXPECT_TRUE(GET_RValue(&result, &array, nullptr, 1));
    EXPECT_EQ(result.val, 5.0);
    EXPECT_EQ(g_pArraySetContainer, 0);
}

TEST_F(ArrayTest, IndexingANonArrayIsAnError) {
    RValue number = Number(3);
    RValue result = Undefined();
    try {
        GET_RValue(&result, &number, nullptr, 0);
        FAIL() << "no error";
    } catch (const ZubErrorException& e) {
        EXPECT_STREQ(e.what(), "trying to index a variable which is not an array");
    }
    g_fSuppressErrors = 1;
    EXPECT_TRUE(GET_RValue(&result, &number, nullptr, 0));
    EXPECT_EQ(result.val, 3.0);

    RValue unset{};
    unset.kind = VALUE_UNSET;
    EXPECT_EQ(ARRAY_RVAL_RValue(&unset, 0), nullptr);
    EXPECT_EQ(Code_Error_Occured, 1);
}

TEST_F(ArrayTest, ReadOnlyElements) {
    RValue array = NumberArray({1, 2});
    EXPECT_EQ(ARRAY_RVAL_RValue(&array, 1), &array.pArray->m_Array[1]);
    EXPECT_EQ(ARRAY_RVAL_RValue(&array, 2), nullptr);
    EXPECT_EQ(ARRAY_RVAL_RValue(&array, -1), nullptr);
    RValue number = Number(1);
    EXPECT_EQ(ARRAY_RVAL_RValue(&number, 0), nullptr);
}

TEST_F(ArrayTest, ImmutableArraysRefuseWrites) {
    RValue array = NumberArray({1});
    array.pArray->m_flags |= ARRAY_FLAG_IMMUTABLE;
    RValue two = Number(2);
    for (auto write : {+[](RValue* a, RValue* v) { SET_RValue(a, v, nullptr, 0); },
                       +[](RValue* a, RValue*) { ARRAY_LVAL_RValue(a, 0); }}) {
        try {
            write(&array, &two);
            FAIL() << "no error";
        } catch (const ZubErrorException& e) {
            EXPECT_STREQ(e.what(), "Unable to write to immutable array");
        }
    }
    ExpectNumbers(array, {1});
}

TEST_F(ArrayTest, NegativeIndexWriteIsReportedAndStoresNowhere) {
    RValue array = NumberArray({1, 2});
    try {
        ARRAY_LVAL_RValue(&array, -3);
        FAIL() << "no error";
    } catch (const ZubErrorException& e) {
        EXPECT_STREQ(e.what(), "index out of bounds request -3 maximum size is 2");
    }

    g_fSuppressErrors = 1;
    RValue text{};
    ZubCreateString(&text, "kept");
    for (int store = 0; store < 2; ++store) {
        RValue* element = ARRAY_LVAL_RValue(&array, -1);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->kind, VALUE_UNDEFINED);
        COPY_RValue(element, &text);
    }
    EXPECT_EQ(text.pRefString->m_refCount, 2);  // the scratch cell let go of the first store
    ExpectNumbers(array, {1, 2});

    RValue three = Number(3);
    g_fIndexOutOfRange = 0;
    SET_RValue(&array, &three, nullptr, -1);
    EXPECT_EQ(g_fIndexOutOfRange, 1);
    EXPECT_EQ(g_nMaxIndexRange1, 2);
    ExpectNumbers(array, {1, 2});
    FREE_RValue(&text);
}

TEST_F(ArrayTest, StoringAnElementIntoItsOwnGrowingArray) {
    RValue array = NewArray();
    RValue text{};
    ZubCreateString(&text, "first");
    SET_RValue(&array, &text, nullptr, 0);
    FREE_RValue(&text);
    SET_RValue(&array, &array.pArray->m_Array[0], nullptr, 10);
    ASSERT_EQ(array.pArray->m_Array[10].kind, VALUE_STRING);
    EXPECT_STREQ(array.pArray->m_Array[10].pRefString->get(), "first");
    EXPECT_EQ(array.pArray->m_Array[0].pRefString->m_refCount, 2);
}

TEST_F(ArrayTest, IndexedStoreTurnsAStringIntoAnArray) {
    RValue variable{};
    ZubCreateString(&variable, "text");
    RValue holder{};
    COPY_RValue(&holder, &variable);
    RValue one = Number(1);
    SET_RValue(&variable, &one, nullptr, 0);
    ASSERT_EQ(variable.kind, VALUE_ARRAY);
    ExpectNumbers(variable, {1});
    EXPECT_EQ(holder.pRefString->m_refCount, 1);
    FREE_RValue(&holder);
}

TEST_F(ArrayTest, ReferenceReadWithExtensionMakesAnInnerArray) {
    RValue outer = NumberArray({1});
    RValue reference = Undefined();
    g_flagBitPattern = 0x5A5A;
    ASSERT_TRUE(GET_RValue(&reference, &outer, nullptr, 3, true, true));
    RefDynamicArrayOfRValue* record = outer.pArray;
    EXPECT_EQ(record->length, 4);
    EXPECT_EQ(record->capacity, 4);
    EXPECT_EQ(reference.kind, VALUE_PTR);
    EXPECT_EQ(reference.flags, 0x5A5Au);
    EXPECT_EQ(reference.ptr, &record->m_Array[3]);
    EXPECT_EQ(record->m_Array[3].kind, VALUE_ARRAY);
    EXPECT_EQ(ArrayGetLength(&record->m_Array[3]), 0);
    EXPECT_EQ(g_pArraySetContainer, reinterpret_cast<int64_t>(record->m_pHolder));
}

TEST_F(ArrayTest, WholeValueReadAndWrite) {
    RValue array = NumberArray({1});
    RValue copy = Undefined();
    EXPECT_TRUE(GET_RValue(&copy, &array, nullptr, ARRAY_INDEX_NO_INDEX));
    EXPECT_EQ(copy.pArray, array.pArray);
    EXPECT_EQ(Array_GetRef(array.pArray), 2);

    RValue five = Number(5);
    SET_RValue(&copy, &five, nullptr, ARRAY_INDEX_NO_INDEX);
    EXPECT_EQ(copy.kind, VALUE_REAL);
    EXPECT_EQ(Array_GetRef(array.pArray), 1);
}

TEST_F(ArrayTest, DeepCopyGivesAnIndependentArray) {
    RValue array = NumberArray({1, 2});
    RValue copy{};
    DEEP_COPY_RValue(&copy, &array);
    ASSERT_NE(copy.pArray, array.pArray);
    copy.pArray->m_Array[0].val = 10;
    ExpectNumbers(array, {1, 2});
    ExpectNumbers(copy, {10, 2});
}

TEST_F(ArrayTest, HolderFreedOnTheCollectorThreadDefersStrings) {
    RValue array = NewArray();
    RValue text{};
    ZubCreateString(&text, "deferred");
    AddRValueToArray(&array, &text);
    RValue one = Number(1);
    AddRValueToArray(&array, &one);
    GCArrayThing* holder = array.pArray->m_pHolder;

    GCContext ctx{};
    g_slotObjects.freeSlot(holder->m_slot);
    holder->ThreadFree(false, &ctx);
    ASSERT_EQ(ctx.m_decRefCount, 1);
    EXPECT_EQ(ctx.m_pDecRefFreeCell[0], 0);
    EXPECT_EQ(ctx.m_arraysCount, 1);
    EXPECT_EQ(holder->m_pArray->length, 0);
    EXPECT_EQ(text.pRefString->m_refCount, 2);

    FREE_RValue(ctx.m_pDecRefValues[0]);
    EXPECT_EQ(text.pRefString->m_refCount, 1);
    delete ctx.m_pArraysToFree[0];
    MemoryManager::Free(ctx.m_pDecRefValues, false);
    MemoryManager::Free(ctx.m_pDecRefFreeCell, false);
    MemoryManager::Free(ctx.m_pArraysToFree, false);
    FREE_RValue(&text);
}

}  // namespace
