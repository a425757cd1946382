#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Function.h"
#include "Files/Instance/Instance_Class.h"
#include "Platform/MemoryManager.h"
#include "ValueTestUtil.h"

using namespace valuetest;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A growable text buffer that starts small, as callers of STRING_RValue do.
struct TextBuffer {
    int capacity = 4;
    char* buffer = static_cast<char*>(MemoryManager::Alloc(capacity, __FILE__, __LINE__, true));
    char* cursor = buffer;
    TextBuffer() = default;
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;
    ~TextBuffer() { MemoryManager::Free(buffer, false); }
};

std::string TextForm(const RValue& value) {
    TextBuffer text;
    STRING_RValue(&text.cursor, &text.buffer, &text.capacity, &value);
    EXPECT_EQ(text.cursor, text.buffer + std::strlen(text.buffer));
    return text.buffer;
}

TEST(Conversion, Int32OfOutOfRangeNumbersIsTheMostNegative) {
    EXPECT_EQ(INT32_RValue(&static_cast<const RValue&>(ZubRValue(3e9))), INT32_MIN);
    EXPECT_EQ(INT32_RValue(&static_cast<const RValue&>(ZubRValue(-3e9))), INT32_MIN);
    EXPECT_EQ(INT32_RValue(&static_cast<const RValue&>(ZubRValue(kNaN))), INT32_MIN);
    EXPECT_EQ(INT32_RValue(&static_cast<const RValue&>(ZubRValue(-2147483648.9))), INT32_MIN);
    EXPECT_EQ(INT32_RValue(&static_cast<const RValue&>(ZubRValue(2147483647.9))), INT32_MAX);
    EXPECT_EQ(INT32_RValue(&static_cast<const RValue&>(ZubRValue(-7.9))), -7);
}

TEST(Conversion, Int64OfSpecialNumbers) {
    EXPECT_EQ(INT64_RValue(&static_cast<const RValue&>(ZubRValue(kInf))), INT64_MAX);
    EXPECT_EQ(INT64_RValue(&static_cast<const RValue&>(ZubRValue(-kInf))), INT64_MIN);
    EXPECT_EQ(INT64_RValue(&static_cast<const RValue&>(ZubRValue(kNaN))), 0);
    EXPECT_EQ(INT64_RValue(&static_cast<const RValue&>(ZubRValue(1e30))), INT64_MAX);
    EXPECT_EQ(INT64_RValue(&static_cast<const RValue&>(ZubRValue(-3.5))), -3);
}

TEST(Conversion, KindsConvertAsTheirPayload) {
    const ZubRValue i32 = ZubInt32Value(-5);
    const ZubRValue i64 = ZubInt64Value(0x100000007LL);
    const ZubRValue yes = ZubRValue(true);
    const ZubRValue ref = Ref(0x1000001, 4);
    const ZubRValue hex = Str("ff");
    const ZubRValue empty = OfKind(VALUE_STRING);
    EXPECT_EQ(REAL_RValue_Ex(&i32), -5.0);
    EXPECT_EQ(INT32_RValue(&i64), 7);
    EXPECT_EQ(INT64_RValue(&i32), -5);
    EXPECT_EQ(REAL_RValue_Ex(&ref), 4.0);
    EXPECT_TRUE(BOOL_RValue(&yes));
    EXPECT_FALSE(BOOL_RValue(&i32));
    EXPECT_EQ(PTR_RValue(&hex), reinterpret_cast<void*>(0xff));
    EXPECT_EQ(PTR_RValue(&i32), reinterpret_cast<void*>(intptr_t{-5}));
    EXPECT_EQ(REAL_RValue_Ex(&empty), 0.0);
    EXPECT_FALSE(BOOL_RValue(&empty));
}

TEST(Conversion, InstancesConvertToTheirId) {
    CInstance instance(100007);
    ZubRValue value = OfKind(VALUE_OBJECT);
    value.pObj = &instance;
    EXPECT_EQ(REAL_RValue_Ex(&value), 100007.0);
    EXPECT_EQ(INT32_RValue(&value), 100007);
    EXPECT_EQ(INT64_RValue(&value), 100007);
    value.pObj = nullptr;
    EXPECT_EQ(ErrorOf([&] { INT32_RValue(&value); }), "I32 argument incorrect type 6");
    EXPECT_EQ(ErrorOf([&] { REAL_RValue_Ex(&value); }), "REAL argument incorrect type struct");
}

TEST(Conversion, FailuresNameTheKind) {
    const ZubRValue abc = Str("abc");
    const ZubRValue array = OfKind(VALUE_ARRAY);
    const ZubRValue undefined = OfKind(VALUE_UNDEFINED);
    const ZubRValue unset;
    const ZubRValue vec3 = OfKind(VALUE_VEC3);
    const ZubRValue odd = OfKind(99);
    EXPECT_EQ(ErrorOf([&] { REAL_RValue_Ex(&abc); }), "unable to convert string \"abc\" to number");
    EXPECT_EQ(ErrorOf([&] { INT32_RValue(&abc); }), "unable to convert string \"abc\" to integer");
    EXPECT_EQ(ErrorOf([&] { INT64_RValue(&abc); }), "unable to convert string \"abc\" to int64");
    EXPECT_EQ(ErrorOf([&] { BOOL_RValue(&abc); }), "unable to convert string \"abc\" to bool");
    EXPECT_EQ(ErrorOf([&] { REAL_RValue_Ex(&array); }), "REAL argument incorrect type array");
    EXPECT_EQ(ErrorOf([&] { INT32_RValue(&array); }), "I32 argument is array");
    EXPECT_EQ(ErrorOf([&] { INT64_RValue(&array); }), "INT64 argument is array");
    EXPECT_EQ(ErrorOf([&] { BOOL_RValue(&array); }), "bool argument is array");
    EXPECT_EQ(ErrorOf([&] { REAL_RValue_Ex(&undefined); }), "REAL argument incorrect type undefined");
    EXPECT_EQ(ErrorOf([&] { INT64_RValue(&undefined); }), "I64 argument is undefined");
    EXPECT_EQ(ErrorOf([&] { PTR_RValue(&undefined); }), "PTR argument is undefined");
    EXPECT_FALSE(BOOL_RValue(&undefined));
    EXPECT_EQ(ErrorOf([&] { REAL_RValue_Ex(&unset); }), "REAL argument is unset");
    EXPECT_EQ(ErrorOf([&] { BOOL_RValue(&unset); }), "bool argument is unset");
    EXPECT_EQ(ErrorOf([&] { REAL_RValue_Ex(&vec3); }), "REAL argument incorrect type vec3");
    EXPECT_EQ(ErrorOf([&] { PTR_RValue(&vec3); }), "PTR argument incorrect type 4");
    EXPECT_EQ(ErrorOf([&] { REAL_RValue_Ex(&odd); }), "REAL argument incorrect type unknown");
}

TEST(Conversion, SuppressedErrorsGiveZero) {
    const ZubRValue abc = Str("abc");
    g_fSuppressErrors = 1;
    EXPECT_EQ(REAL_RValue_Ex(&abc), 0.0);
    EXPECT_EQ(INT32_RValue(&abc), 0);
    g_fSuppressErrors = 0;
    Code_Error_Occured = 0;
}

TEST(Conversion, NumberTextForms) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {3.0, "3"},       {2.5, "2.50"},  {1e20, "100000000000000000000.00"}, {1e15, "1000000000000000"},
        {-0.004, "-0.00"}, {kNaN, "NaN"}, {kInf, "inf"},                       {-kInf, "-inf"},
        {-2.0, "-2"},
    };
    for (const Case& c : cases) EXPECT_EQ(TextForm(ZubRValue(c.value)), c.text) << c.value;
}

TEST(Conversion, OtherTextForms) {
    EXPECT_EQ(TextForm(Str("a\"b")), "a\"b");
    EXPECT_EQ(TextForm(OfKind(VALUE_STRING)), "");
    EXPECT_EQ(TextForm(ZubInt32Value(-4)), "-4");
    EXPECT_EQ(TextForm(ZubInt64Value(1LL << 40)), "1099511627776");
    EXPECT_EQ(TextForm(ZubRValue(true)), "1");
    EXPECT_EQ(TextForm(OfKind(VALUE_UNDEFINED)), "undefined");
    EXPECT_EQ(TextForm(OfKind(VALUE_PTR)), "null");
    EXPECT_EQ(TextForm(OfKind(VALUE_OBJECT)), "null");
    EXPECT_EQ(TextForm(OfKind(VALUE_NULL)), "");
    EXPECT_EQ(TextForm(Ref(0x1000001, 3)), "ref sprite 3");
    EXPECT_EQ(TextForm(Ref(0x2000002, 5)), "ref ds_map 5");
    EXPECT_EQ(ErrorOf([] { TextForm(ZubRValue()); }), "STRING argument is unset");
}

TEST(Conversion, ArrayTextQuotesStringsInside) {
    ZubRValue inner = OfKind(VALUE_UNDEFINED);
    CreateArray(&inner, 1, 2.0);
    ZubRValue array = OfKind(VALUE_UNDEFINED);
    ZubRValue one(1.0);
    ZubRValue a = Str("a");
    SET_RValue(&array, &one, nullptr, 0);
    SET_RValue(&array, &a, nullptr, 1);
    SET_RValue(&array, &inner, nullptr, 2);
    EXPECT_EQ(TextForm(array), "[ 1,\"a\",[ 2 ] ]");
    EXPECT_EQ(g_incQuotesSTRING_RValue, 0);
    EXPECT_EQ(g_stringVisitedCurrent, 0);
    ZubRValue empty = OfKind(VALUE_UNDEFINED);
    CreateArray(&empty, 0);
    EXPECT_EQ(TextForm(empty), "[  ]");
}

TEST(Conversion, ArrayContainingItselfPrintsAWarning) {
    ZubRValue array = OfKind(VALUE_UNDEFINED);
    CreateArray(&array, 1, 5.0);
    RValue* element = Array_GetEntry(array.pArray, 0);
    element->kind = VALUE_ARRAY;
    element->pArray = array.pArray;
    EXPECT_EQ(TextForm(array), "[ \"Warning: recursive array found\" ]");
    EXPECT_EQ(g_stringVisitedCurrent, 0);
    element->kind = VALUE_REAL;
}

TEST(Conversion, HashesAndRefNames) {
    const ZubRValue n(3.9);
    EXPECT_EQ(HASH_RValue(&n), 3u);
    uint64_t bits;
    std::memcpy(&bits, &n.val, sizeof bits);
    EXPECT_EQ(HASH_RValue64(&n), bits);
    const ZubRValue undefined = OfKind(VALUE_UNDEFINED);
    EXPECT_EQ(HASH_RValue(&undefined), 1u);
    EXPECT_EQ(HASH_RValue64(&undefined), 1u);
    const ZubRValue text = Str("abc");
    EXPECT_EQ(HASH_RValue(&text), CalcCRC_string("abc"));
    const ZubRValue i32 = ZubInt32Value(-1);
    EXPECT_EQ(HASH_RValue64(&i32), ~0ull);
    EXPECT_EQ(ErrorOf([] {
                  const ZubRValue unset;
                  HASH_RValue(&unset);
              }),
              "HASH argument is unset");

    EXPECT_STREQ(RefName(0x1000001), "sprite");
    EXPECT_STREQ(RefName(0x4000001), "instance");
    EXPECT_STREQ(RefName(0x1234), "unknown");
    EXPECT_EQ(Name2Ref("tileset"), 0x100000Du);
    EXPECT_EQ(Name2Ref("Sprite"), 0xFFFFFFFFu);
}

TEST(Conversion, VisitedSetStaysSorted) {
    int things[40];
    for (int i = 0; i < 40; i += 2) STRING_AddVisited(&things[i]);
    for (int i = 39; i > 0; i -= 2) STRING_AddVisited(&things[i]);
    for (int i = 1; i < g_stringVisitedCurrent; ++i)
        EXPECT_LT(g_stringVisitedList[i - 1], g_stringVisitedList[i]);
    EXPECT_TRUE(STRING_HasBeenVisited(&things[17]));
    for (int& thing : things) STRING_RemoveVisited(&thing);
    EXPECT_EQ(g_stringVisitedCurrent, 0);
    EXPECT_FALSE(STRING_HasBeenVisited(&things[17]));
    EXPECT_LT(lowToHighFunc(&things[0], &things[1]), 0);
}

TEST(ConversionDeathTest, RemovingAnUnvisitedContainerStops) {
    int thing = 0;
    EXPECT_DEATH(STRING_RemoveVisited(&thing), "pAns != NULL");
}

// Reads arguments as the built-in "abs".
struct ArgumentReader : testing::Test {
    RFunction abs{"abs", nullptr, 1};
    void SetUp() override { g_pFunction = &abs; }
    void TearDown() override { g_pFunction = nullptr; }
};

TEST_F(ArgumentReader, ErrorsNameTheBuiltinAndTheArgument) {
    ZubRValue args[2] = {OfKind(VALUE_UNDEFINED), ZubRValue(4.0)};
    CreateArray(&args[0], 1, 1.0);
    EXPECT_EQ(ErrorOf([&] { ZubGetReal(args, 0); }), "abs argument 1 incorrect type (array) expecting a Number (ZubGR)");
    EXPECT_EQ(ErrorOf([&] { ZubGetInt32(args, 0); }), "abs argument 1 incorrect type (array) expecting a Number (ZubGI32)");
    EXPECT_EQ(ErrorOf([&] { ZubGetInt64(args, 0); }), "abs argument 1 incorrect type (array) expecting a Number");
    EXPECT_EQ(ErrorOf([&] { ZubGetBool(args, 0); }), "abs argument 1 incorrect type (array) expecting a Boolean (ZubGB)");
    EXPECT_EQ(ErrorOf([&] { ZubGetPtr(args, 1); }), "abs argument 2 incorrect type (number) expecting a Pointer");
    EXPECT_EQ(ErrorOf([&] { ZubGetArray(args, 1); }), "abs :: argument 1 is not an array");
    EXPECT_EQ(ErrorOf([&] { ZubGetStruct(args, 1); }), "abs argument 2 incorrect type (number) needs to be a struct");
    EXPECT_EQ(ErrorOf([&] { ZubGetMethod(args, 1, nullptr, nullptr); }),
              "abs :: argument 1 is neither a method or a function");
    EXPECT_EQ(ZubGetArray(args, 0), args[0].pArray);
    args[0].pArray->m_flags |= ARRAY_FLAG_IMMUTABLE;
    EXPECT_EQ(ErrorOf([&] { ZubGetArray(args, 0, true); }), "abs :: argument 0 cannot be an immutable array");
    const ZubRValue number(1.0);
    EXPECT_EQ(ErrorOf([&] { ZubGetArray(&number, 0); }), "abs :: argument 0 is not an array");
    g_pFunction = nullptr;
    EXPECT_EQ(ErrorOf([&] { ZubGetReal(args, 0); }),
              "Unknown Function argument 1 incorrect type (array) expecting a Number (ZubGR)");
}

TEST_F(ArgumentReader, NumbersFromEveryKind) {
    const ZubRValue args[] = {ZubRValue(3e9), ZubRValue(-1.5), Str("12"), Str("0x1F"), Str("12abc"),
                              ZubInt64Value(0x1FFFFFFFFLL), ZubRValue(true), Str("0xFFFFFFFFFF")};
    EXPECT_EQ(ZubGetInt32(args, 0), -1294967296);
    EXPECT_EQ(ZubGetUint32(args, 0), 3000000000u);
    EXPECT_EQ(ZubGetUint32(args, 1), 0xFFFFFFFFu);
    EXPECT_EQ(ZubGetReal(args, 2), 12.0);
    EXPECT_EQ(ZubGetInt32(args, 3), 31);
    EXPECT_TRUE(std::isnan(ZubGetReal(args, 4)));
    EXPECT_EQ(ZubGetInt32(args, 5), -1);
    EXPECT_EQ(ZubGetInt64(args, 5), 0x1FFFFFFFFLL);
    EXPECT_EQ(ZubGetReal(args, 6), 1.0);
    EXPECT_TRUE(ZubGetBool(args, 6));
    EXPECT_EQ(ZubGetInt64(args, 7), 0xFFFFFFFFFFLL);
    EXPECT_EQ(ZubGetFloat(args, 1), -1.5f);
    EXPECT_EQ(ZubGetPtrOrInt(args, 5), 0x1FFFFFFFFLL);
    const ZubRValue text = Str("-2");
    EXPECT_EQ(ZubGetFloat(&text, 0), -2.0f);
    EXPECT_EQ(ErrorOf([&] { ZubGetReal(&text, 0); }), "abs argument 1 incorrect type (string) expecting a Number (ZubGR)");
}

TEST_F(ArgumentReader, DigitTextGoesThroughTheLanguageNumberConversion) {
    struct Case {
        const char* text;
        double value;  // NaN: not a number
    };
    const Case cases[] = {{"12 ", 12}, {"1e3", 1000}, {"0x", 0}, {"0xG", kNaN}, {"7\xC2\xA0", 7}, {"1_000", kNaN},
                          {"0xffffffff", 4294967295.0}};
    for (const Case& c : cases) {
        const ZubRValue text = Str(c.text);
        const double value = ZubGetReal(&text, 0);
        if (std::isnan(c.value)) {
            EXPECT_TRUE(std::isnan(value)) << c.text;
        } else {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST_F(ArgumentReader, StringsAreTextFormsInTheNursery) {
    const ZubRValue args[] = {Str("hello"), ZubRValue(2.5), OfKind(VALUE_STRING), OfKind(VALUE_VEC3), ZubRValue()};
    EXPECT_EQ(ZubGetString(args, 0), args[0].pRefString->get());
    EXPECT_STREQ(ZubGetString(args, 1), "2.50");
    EXPECT_STREQ(ZubGetString(args, 2), "");
    EXPECT_EQ(ErrorOf([&] { ZubGetString(args, 3); }), "abs argument 4 incorrect type (vec3) expecting a String (ZubGS)");
    EXPECT_EQ(ErrorOf([&] { ZubGetString(args, 4); }), "abs argument 5 incorrect type (unknown) expecting a String (ZubGS)");
}

TEST_F(ArgumentReader, InstancesAndStructs) {
    CInstance instance(100003);
    ZubRValue arg = OfKind(VALUE_OBJECT);
    arg.pObj = &instance;
    EXPECT_EQ(ZubGetInt32(&arg, 0), 100003);
    EXPECT_EQ(ErrorOf([&] { ZubGetReal(&arg, 0); }), "abs argument 1 incorrect type (struct) expecting a Number (ZubGR)");
    EXPECT_EQ(ErrorOf([&] { ZubGetStruct(&arg, 0); }), "abs argument 1 cannot be an instance");
    EXPECT_EQ(ErrorOf([] { ZubEnsureSelfInstance(nullptr); }), "abs() must be called in an instance context");
    ZubEnsureSelfInstance(&instance);
}

TEST_F(ArgumentReader, References) {
    int a = 1;
    void* table[] = {&a, nullptr, &a};
    const ZubRValue args[] = {Ref(0x2000002, 2), Ref(0x2000001, 0), ZubRValue(1.0), OfKind(VALUE_UNDEFINED),
                              ZubRValue(7.0)};
    EXPECT_EQ(ZubGetRef(args, 0, 0x2000002, 3, table), 2);
    EXPECT_EQ(ErrorOf([&] { ZubGetRef(args, 1, 0x2000002, 3, table); }),
              "abs argument 2 incorrect type (ds_list) expecting a ds_map");
    EXPECT_EQ(ZubGetRef(args, 1, 0x2000002, 3, table, false, true), -1);
    EXPECT_EQ(ErrorOf([&] { ZubGetRef(args, 2, 0x2000002, 3, table); }),
              "abs argument 3 invalid reference to (ds_map) - requested 1 max is 3");
    EXPECT_EQ(ZubGetRef(args, 2, 0x2000002, 3, table, true), 1);
    EXPECT_EQ(ErrorOf([&] { ZubGetRef(args, 3, 0x2000002, 3, table); }),
              "abs argument 4 incorrect type (undefined) expecting a ds_map");
    const ZubRefValidator small = [](int32_t index) { return index < 5; };
    EXPECT_EQ(ErrorOf([&] { ZubGetRef(args, 4, 0x8000001, small); }),
              "abs argument 5 invalid reference to (buffer) - requested 7");
    EXPECT_EQ(ZubGetRef(args, 2, 0x8000001, small), 1);
}

}  // namespace
