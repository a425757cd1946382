// The element accessors of compiled code: plain, pre and post writes, nested
// elements, length queries and array references.
#include "ArrayFixture.h"
#include "Files/Code/Code_Error.h"

namespace {

using Numbers = std::vector<double>;

class ArrayAccess : public ArrayFixture {
protected:
    void TearDown() override {
        g_fDoWallpaper = false;
        ArrayFixture::TearDown();
    }

    // A reference to element index of the array, as compiled code makes it.
    ZubRValue ReferenceTo(const ZubRValue& array, int index) {
        return Call(F_ArrayGet, {array, ZubRValue(index), ZubRValue(true)});
    }
};

TEST_F(ArrayAccess, ReadsMaskTheSignBitOfTheIndex) {
    const ZubRValue a = Array({1, 2, 3});
    EXPECT_EQ(Call(F_ArrayGetSanitised, {a, ZubRValue(1)}).val, 2.0);
    EXPECT_EQ(ErrorOf([&] { Call(F_ArrayGetSanitised, {a, ZubRValue(-1)}); }),
              "array_get :: Index [2147483647] out of range [3]");
    EXPECT_EQ(ErrorOf([&] { Call(F_ArrayGet, {ZubRValue(4), ZubRValue(0)}); }),
              "array_get :: argument 0 is not an array 0(00000000)");
    ZubRValue out;
    EXPECT_EQ(ErrorOf([&] { ZubKez_array_get(out, const_cast<ZubRValue*>(&a), 3, false); }),
              "array_get :: Index [3] out of range [3]");
    ZubRValue five(5);
    ZubKez_array_get(out, &five, 0, false);
    EXPECT_EQ(out.Kind(), VALUE_UNDEFINED);
}

TEST_F(ArrayAccess, SetGrowsWhileSetPostNeedsAnExistingElement) {
    const ZubRValue a = Array({1, 2});
    Call(F_ArraySet, {a, ZubRValue(5), ZubRValue(9)});
    EXPECT_EQ(Elements(a), (Numbers{1, 2, 0, 0, 0, 9}));
    const ZubRValue b = Array({1, 2});
    EXPECT_EQ(ErrorOf([&] { Call(F_ArraySetPost, {b, ZubRValue(5), ZubRValue(9)}); }),
              "array_set_post :: variable Index [5] out of range [2]");
    EXPECT_EQ(Elements(b), (Numbers{1, 2}));
    EXPECT_EQ(Call(F_ArraySetPost, {b, ZubRValue(1), ZubRValue(7)}).val, 2.0);
    EXPECT_EQ(Call(F_ArraySetPre, {b, ZubRValue(0), ZubRValue(8)}).val, 8.0);
    EXPECT_EQ(Elements(b), (Numbers{8, 7}));
}

TEST_F(ArrayAccess, SetterMessages) {
    const ZubRValue a = Array({1});
    EXPECT_EQ(ErrorOf([&] { Call(F_ArraySet, {a, ZubRValue(0)}); }), "array_set :: takes 3 arguments");
    EXPECT_EQ(ErrorOf([&] { Call(F_ArraySet, {ZubRValue(1), ZubRValue(0), ZubRValue(0)}); }),
              "array_set :: argument 0 is not an array");
    EXPECT_EQ(ErrorOf([&] { Call(F_ArraySet, {a, ZubRValue(-1), ZubRValue(0)}); }),
              "array_set :: variable Index [-1] out of range [1]");
    EXPECT_EQ(ErrorOf([&] { Call(F_ArraySetPre, {ZubRValue(1), ZubRValue(0), ZubRValue(0)}); }),
              "array_set_pre :: argument 0 is not an array");
    EXPECT_EQ(ErrorOf([&] { Call(F_ArraySet2D, {a, ZubRValue(0), ZubRValue(0)}); }),
              "array_set_2d :: takes 4 arguments");
}

TEST_F(ArrayAccess, NestedWritesMakeAndExtendInnerArrays) {
    const ZubRValue a = Array({1, 7});
    Call(F_ArraySet2D, {a, ZubRValue(1), ZubRValue(2), ZubRValue(5)});
    EXPECT_EQ(Elements(a.pArray->m_Array[1]), (Numbers{0, 0, 5}));
    EXPECT_EQ(Call(F_ArrayGet2D, {a, ZubRValue(1), ZubRValue(2)}).val, 5.0);
    EXPECT_EQ(Call(F_ArrayLength2D, {a, ZubRValue(1)}).val, 3.0);
    const ZubRValue b = Array({1});
    Call(F_ArraySet2D, {b, ZubRValue(3), ZubRValue(0), ZubRValue(4)});
    EXPECT_EQ(b.pArray->length, 4);
    EXPECT_EQ(Call(F_ArraySet2DPost, {b, ZubRValue(3), ZubRValue(0), ZubRValue(6)}).val, 4.0);
    EXPECT_EQ(Call(F_ArraySet2DPre, {b, ZubRValue(3), ZubRValue(0), ZubRValue(8)}).val, 8.0);
    EXPECT_EQ(Call(F_ArrayGet2D, {b, ZubRValue(3), ZubRValue(0)}).val, 8.0);
    EXPECT_EQ(ErrorOf([&] { Call(F_ArrayGet2D, {a, ZubRValue(0), ZubRValue(0)}); }),
              "array_get_2D :: first referenced entry is not an array");
    EXPECT_EQ(ErrorOf([&] { Call(F_ArrayGet2D, {a, ZubRValue(1), ZubRValue(3)}); }),
              "array_get_2d :: variable Index [3] out of range [3]");
}

TEST_F(ArrayAccess, LengthQueriesNeverFail) {
    const ZubRValue a = Array({1, 2});
    EXPECT_EQ(Call(F_ArrayLength1D, {a}).val, 2.0);
    EXPECT_EQ(Call(F_ArrayLength1D, {ZubRValue(3)}).val, 0.0);
    EXPECT_EQ(Call(F_ArrayLength2D, {a, ZubRValue(-1)}).val, 0.0);
    EXPECT_EQ(Call(F_ArrayLength2D, {a, ZubRValue(0)}).val, 0.0);
    EXPECT_EQ(Call(F_ArrayLength2D, {ZubRValue(1), ZubRValue(0)}).val, 0.0);
    EXPECT_EQ(Call(F_ArrayHeight2D, {a}).val, 2.0);
    EXPECT_EQ(Call(F_ArrayHeight2D, {a, ZubRValue(0)}).val, 0.0);
}

TEST_F(ArrayAccess, WritesThroughReferencesReachTheNestedArray) {
    const ZubRValue a = Array({1, 2});
    const ZubRValue reference = ReferenceTo(a, 0);
    ASSERT_EQ(reference.kind, VALUE_PTR);
    Call(F_ArraySet, {reference, ZubRValue(1), ZubRValue(6)});
    EXPECT_EQ(Elements(a.pArray->m_Array[0]), (Numbers{0, 6}));
    EXPECT_EQ(Call(F_ArrayGet, {reference, ZubRValue(1)}).val, 6.0);
    EXPECT_EQ(ErrorOf([&] { Call(F_ArrayGetSanitised, {reference, ZubRValue(1)}); }),
              "array_get :: argument 0 is not an array 3(00000003)");
}

TEST_F(ArrayAccess, WallpaperModeAcceptsOnlyFreshlyStampedReferences) {
    g_fDoWallpaper = true;
    const ZubRValue a = Array({1});
    const ZubRValue reference = ReferenceTo(a, 0);
    const uint32_t stamp = g_flagBitPattern;
    Call(F_ArraySet, {reference, ZubRValue(0), ZubRValue(3)});
    EXPECT_EQ(g_flagBitPattern, stamp + 16);
    EXPECT_EQ(Elements(a.pArray->m_Array[0]), (Numbers{3}));
    EXPECT_EQ(ErrorOf([&] { Call(F_ArraySet, {reference, ZubRValue(0), ZubRValue(4)}); }),
              "array_set :: argument 0 is not an array");
    EXPECT_EQ(Elements(a.pArray->m_Array[0]), (Numbers{3}));
}

TEST_F(ArrayAccess, SetOwnerSetsTheCurrentOwner) {
    const int64_t saved = g_CurrentArrayOwner;
    Call(F_ArraySetOwner, {ZubRValue(42)});
    EXPECT_EQ(g_CurrentArrayOwner, 42);
    g_CurrentArrayOwner = saved;
}

}  // namespace
