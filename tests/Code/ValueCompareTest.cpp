#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Compare.h"
#include "Files/Instance/ZubObject.h"
#include "ValueTestUtil.h"

using namespace valuetest;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kEps = 0.00001;

struct Case {
    const char* what;
    ZubRValue a;
    ZubRValue b;
    int expected;
};

ZubRValue Array() {
    ZubRValue v = OfKind(VALUE_UNDEFINED);
    CreateArray(&v, 1, 1.0);
    return v;
}

TEST(ValueCompare, PairsOfKinds) {
    const ZubRValue array = Array();
    ZubRValue object = OfKind(VALUE_OBJECT);
    object.pObj = ZubObjectBase::Alloc(0, static_cast<int>(VALUE_UNSET), OBJECT_KIND_ZUBOBJECTBASE);
    ZubRValue lowPtr = OfKind(VALUE_PTR, 0x1000);
    ZubRValue highPtr = OfKind(VALUE_PTR, 0x2000);
    const Case cases[] = {
        {"near numbers", ZubRValue(0.1 + 0.2), ZubRValue(0.3), 0},
        {"less", ZubRValue(1.0), ZubRValue(2.0), -1},
        {"greater", ZubRValue(2.0), ZubRValue(1.0), 1},
        {"bool and number", ZubRValue(true), ZubRValue(1.0), 0},
        {"equal infinities", ZubRValue(kInf), ZubRValue(kInf), 0},
        {"NaN", ZubRValue(kNaN), ZubRValue(1.0), -2},
        {"number and int32 as floats", ZubRValue(16777217.0), ZubInt32Value(16777216), 0},
        {"number NaN and int32", ZubRValue(kNaN), ZubInt32Value(1), 1},
        {"int32 and number", ZubInt32Value(3), ZubRValue(2.5), 1},
        {"number and int64", ZubRValue(2.0), ZubInt64Value(3), -1},
        {"string and number", Str("10"), ZubRValue(9.0), 1},
        {"number and string", ZubRValue(9.0), Str("10"), -1},
        {"bad string and number", Str("abc"), ZubRValue(1.0), 1},
        {"int32 pair", ZubInt32Value(-1), ZubInt32Value(1), -1},
        {"int32 and int64", ZubInt32Value(-1), ZubInt64Value(-1), 0},
        {"refs compare 64 bits", Ref(0x1000001, 1), Ref(0x1000002, 1), -1},
        {"ref and int32 compare 32 bits", Ref(0x1000001, 1), ZubInt32Value(1), 0},
        {"bool and int32", ZubRValue(true), ZubInt32Value(1), 0},
        {"string and int32", Str("0x10"), ZubInt32Value(16), 0},
        {"int64 and string", ZubInt64Value(5), Str("6"), -1},
        {"string and bool", Str("TRUE"), ZubRValue(true), 0},
        {"strings", Str("abc"), Str("abd"), -1},
        {"missing and empty text", OfKind(VALUE_STRING), Str(""), 0},
        {"missing and other text", Str("x"), OfKind(VALUE_STRING), 1},
        {"pointers in reverse", lowPtr, highPtr, 1},
        {"same object", object, object, 0},
        {"same array", array, array, 0},
        {"other array", array, Array(), 1},
        {"array and undefined", array, OfKind(VALUE_UNDEFINED), 1},
        {"no array and undefined", OfKind(VALUE_ARRAY), OfKind(VALUE_UNDEFINED), 0},
        {"array and number without report", array, ZubRValue(1.0), 1},
        {"number and undefined", ZubRValue(1.0), OfKind(VALUE_UNDEFINED), -2},
        {"undefined and object", OfKind(VALUE_UNDEFINED), object, -2},
        {"undefined pair", OfKind(VALUE_UNDEFINED), OfKind(VALUE_UNDEFINED), 0},
        {"string and array", Str("a"), array, 1},
        {"number and null", ZubRValue(1.0), OfKind(VALUE_NULL), -1},
        {"null and number", OfKind(VALUE_NULL), ZubRValue(1.0), 1},
        {"string and undefined", Str("a"), OfKind(VALUE_UNDEFINED), 1},
    };
    for (const Case& c : cases) EXPECT_EQ(ZubCompareVal(&c.a, &c.b, kEps, false), c.expected) << c.what;
}

TEST(ValueCompare, ErrorsWithReport) {
    const ZubRValue array = Array();
    const ZubRValue number(1.0);
    const ZubRValue bad = Str("abc");
    const ZubRValue unset;
    EXPECT_EQ(ErrorOf([&] { ZubCompareVal(&array, &number, kEps, true); }), "Illegal array use");
    EXPECT_EQ(ErrorOf([&] { ZubCompareVal(&bad, &number, kEps, true); }),
              "unable to convert string \"abc\" to float");
    EXPECT_EQ(ErrorOf([&] { ZubCompareVal(&bad, &array, kEps, true); }), "");
    EXPECT_EQ(ErrorOf([&] { ZubCompareVal(&unset, &number, kEps, false); }), "Cannot compare unset variables");
    EXPECT_EQ(ErrorOf([&] { ZubCompareVal(&array, &unset, kEps, false); }), "Cannot compare unset variables");
    EXPECT_EQ(ErrorOf([&] { ZubCompareVal(&unset, &bad, kEps, false); }), "");
}

}  // namespace
