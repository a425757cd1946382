#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Compare.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_StrBuilder.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/ZubRValue.h"
#include "ValueTestUtil.h"

namespace {

using valuetest::ErrorOf;
using valuetest::Str;

ZubRValue Num(double v) { return ZubRValue(v); }
ZubRValue I32(int v) { return ZubInt32Value(v); }
ZubRValue I64(long long v) { return ZubInt64Value(v); }
ZubRValue Bool(bool v) { return ZubRValue(v); }
ZubRValue Undefined() { return valuetest::OfKind(VALUE_UNDEFINED); }
ZubRValue Ptr() { return valuetest::OfKind(VALUE_PTR); }

std::string TextOf(const RValue& v) { return v.pRefString->get() ? v.pRefString->get() : ""; }

// Payload of a value as the kind reads it, for table comparisons.
std::string Describe(const RValue& v) {
    switch (v.Kind()) {
    case VALUE_REAL: return "number " + std::to_string(v.val);
    case VALUE_INT32: return "int32 " + std::to_string(v.v32);
    case VALUE_INT64: return "int64 " + std::to_string(v.v64);
    case VALUE_BOOL: return "bool " + std::to_string(v.val);
    case VALUE_STRING: return "string \"" + TextOf(v) + "\"";
    default: return "kind " + std::to_string(v.Kind());
    }
}

enum class Op { Add, Sub, Mul, Div, Mod };

void Apply(ZubRValue& left, Op op, const ZubRValue& right) {
    switch (op) {
    case Op::Add: left += right; break;
    case Op::Sub: left -= right; break;
    case Op::Mul: left *= right; break;
    case Op::Div: left /= right; break;
    case Op::Mod: left %= right; break;
    }
}

class Operators : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        g_fSuppressErrors = 0;
        Code_Error_Occured = 0;
        g_KezMathEpsilon = 0.00001;
    }
};

struct CompoundCase {
    const char* name;
    std::function<ZubRValue()> left;
    Op op;
    std::function<ZubRValue()> right;
    std::string expected;
};

template <size_t N>
void ExpectResults(const CompoundCase (&cases)[N]) {
    for (const CompoundCase& c : cases) {
        ZubRValue left = c.left();
        Apply(left, c.op, c.right());
        EXPECT_EQ(Describe(left), c.expected) << c.name;
    }
}

TEST_F(Operators, CompoundAssignmentResultKinds) {
    const double inf = std::numeric_limits<double>::infinity();
    const CompoundCase cases[] = {
        {"int32 wraps", [] { return I32(INT_MAX); }, Op::Add, [] { return I32(1); }, "int32 -2147483648"},
        {"int32 + number", [] { return I32(5); }, Op::Add, [] { return Num(1); }, "number 6.000000"},
        {"int32 + int64", [] { return I32(5); }, Op::Add, [] { return I64(1); }, "int64 6"},
        {"int32 + bool", [] { return I32(5); }, Op::Add, [] { return Bool(true); }, "int32 6"},
        {"int64 + number", [] { return I64(5); }, Op::Add, [] { return Num(0.5); }, "number 5.500000"},
        {"int64 wraps", [] { return I64(LLONG_MAX); }, Op::Add, [] { return I32(1); }, "int64 " + std::to_string(LLONG_MIN)},
        {"bool + number", [] { return Bool(true); }, Op::Add, [] { return Num(1); }, "number 2.000000"},
        {"number + numeric string", [] { return Num(1); }, Op::Add, [] { return Str("2"); }, "number 3.000000"},
        {"string + string", [] { return Str("ab"); }, Op::Add, [] { return Str("cd"); }, "string \"abcd\""},
        {"string - number", [] { return Str("10"); }, Op::Sub, [] { return Num(4); }, "number 6.000000"},
        {"int32 - int64", [] { return I32(1); }, Op::Sub, [] { return I64(3); }, "int64 -2"},
        {"int32 * int32 wraps", [] { return I32(0x10000); }, Op::Mul, [] { return I32(0x10000); }, "int32 0"},
        {"int32 * int64", [] { return I32(3); }, Op::Mul, [] { return I64(4); }, "int64 12"},
        {"int64 * int32", [] { return I64(-3); }, Op::Mul, [] { return I32(4); }, "int64 -12"},
        {"int32 * number", [] { return I32(3); }, Op::Mul, [] { return Num(0.5); }, "number 1.500000"},
        {"int32 * string repeats", [] { return I32(3); }, Op::Mul, [] { return Str("ab"); }, "string \"ababab\""},
        {"number * string repeats", [] { return Num(2.9); }, Op::Mul, [] { return Str("xy"); }, "string \"xyxy\""},
        {"zero repeats", [] { return I32(0); }, Op::Mul, [] { return Str("ab"); }, "string \"\""},
        {"negative repeats", [] { return I32(-1); }, Op::Mul, [] { return Str("ab"); }, "string \"\""},
        {"int32 / int32 truncates", [] { return I32(7); }, Op::Div, [] { return I32(2); }, "int32 3"},
        {"int32 / int32 negative", [] { return I32(-7); }, Op::Div, [] { return I32(2); }, "int32 -3"},
        {"number / int32", [] { return Num(7); }, Op::Div, [] { return I32(2); }, "number 3.500000"},
        {"int32 / number", [] { return I32(7); }, Op::Div, [] { return Num(2); }, "number 3.500000"},
        {"string / int32", [] { return Str("7"); }, Op::Div, [] { return I32(2); }, "number 3.500000"},
        {"number / 0", [] { return Num(1); }, Op::Div, [] { return Num(0); }, "number " + std::to_string(inf)},
        {"int64 % int32", [] { return I64(-7); }, Op::Mod, [] { return I32(2); }, "int64 -1"},
        {"int32 % int64", [] { return I32(7); }, Op::Mod, [] { return I64(4); }, "int64 3"},
        {"number % number", [] { return Num(5.5); }, Op::Mod, [] { return Num(2); }, "number 1.500000"},
        {"int32 % number", [] { return I32(7); }, Op::Mod, [] { return Num(2.5); }, "number 2.000000"},
        {"string % number", [] { return Str("7"); }, Op::Mod, [] { return Num(4); }, "number 3.000000"},
    };
    ExpectResults(cases);
}

TEST_F(Operators, MostNegativeIntegerByMinusOneDoesNotTrap) {
    const CompoundCase cases[] = {
        {"int32 /", [] { return I32(INT_MIN); }, Op::Div, [] { return I32(-1); }, "int32 -2147483648"},
        {"int32 %", [] { return I32(INT_MIN); }, Op::Mod, [] { return I32(-1); }, "int32 0"},
        {"int64 /", [] { return I64(LLONG_MIN); }, Op::Div, [] { return I64(-1); }, "int64 " + std::to_string(LLONG_MIN)},
        {"int64 %", [] { return I64(LLONG_MIN); }, Op::Mod, [] { return I64(-1); }, "int64 0"},
        {"int64 / int32", [] { return I64(LLONG_MIN); }, Op::Div, [] { return I32(-1); }, "int64 " + std::to_string(LLONG_MIN)},
        {"int32 / int64 widens", [] { return I32(INT_MIN); }, Op::Div, [] { return I64(-1); }, "int64 2147483648"},
    };
    ExpectResults(cases);
}

struct ErrorCase {
    const char* name;
    std::function<ZubRValue()> left;
    Op op;
    std::function<ZubRValue()> right;
    std::string message;
};

TEST_F(Operators, BadOperandsRaiseScriptErrors) {
    const ErrorCase cases[] = {
        {"int32 / 0", [] { return I32(1); }, Op::Div, [] { return I32(0); }, "divide by zero"},
        {"int64 / 0", [] { return I64(1); }, Op::Div, [] { return I32(0); }, "divide by zero"},
        {"int32 % 0", [] { return I32(1); }, Op::Mod, [] { return I32(0); }, "unable to mod by 0"},
        {"number % 0", [] { return Num(1); }, Op::Mod, [] { return Num(0); }, "unable to mod by 0"},
        {"string + number", [] { return Str("ab"); }, Op::Add, [] { return Num(1); }, "unable to add a number to string"},
        {"number + text", [] { return Num(1); }, Op::Add, [] { return Str("x"); }, "unable to convert string \"x\" to number"},
        {"string * int32", [] { return Str("ab"); }, Op::Mul, [] { return I32(3); },
         "invalid type for *= lhs=ab (type=1), rhs=3 (type=7)"},
        {"undefined + number", Undefined, Op::Add, [] { return Num(1); },
         "invalid type for += lhs=undefined (type=5), rhs=1 (type=0)"},
        {"number / pointer", [] { return Num(1); }, Op::Div, Ptr, "invalid type for /= lhs=1 (type=0), rhs="},
        {"int32 % pointer", [] { return I32(1); }, Op::Mod, Ptr, "invalid type for %= lhs=1 (type=7), rhs="},
    };
    for (const ErrorCase& c : cases) {
        ZubRValue left = c.left();
        const ZubRValue right = c.right();
        EXPECT_EQ(ErrorOf([&] { Apply(left, c.op, right); }).substr(0, c.message.size()), c.message) << c.name;
    }
}

TEST_F(Operators, FailedStringAddLeavesTheStringUnchanged) {
    g_fSuppressErrors = 1;
    ZubRValue s = Str("ab");
    s += Num(1);
    s += 1;
    s += 2.5;
    EXPECT_EQ(Describe(s), "string \"ab\"");
    EXPECT_EQ(Code_Error_Occured, 1);
}

TEST_F(Operators, SuppressedZeroDivisorDoesNotTrap) {
    g_fSuppressErrors = 1;
    const CompoundCase cases[] = {
        {"int32 /", [] { return I32(INT_MIN); }, Op::Div, [] { return I32(0); }, "int32 0"},
        {"int64 /", [] { return I64(LLONG_MIN); }, Op::Div, [] { return I64(0); }, "int64 0"},
        {"int32 %", [] { return I32(5); }, Op::Mod, [] { return I32(0); }, "int32 0"},
        {"int64 %", [] { return I64(5); }, Op::Mod, [] { return I32(0); }, "int64 0"},
    };
    ExpectResults(cases);
    ZubRValue real = Num(5);
    real %= Num(0);
    EXPECT_TRUE(std::isnan(real.val));
    EXPECT_EQ(Code_Error_Occured, 1);
}

TEST_F(Operators, CompoundAssignmentsWithCOperands) {
    ZubRValue i32 = I32(5);
    i32 += 1LL;
    EXPECT_EQ(Describe(i32), "int32 6");
    i32 += 1.5;
    EXPECT_EQ(Describe(i32), "number 7.500000");

    ZubRValue i64 = I64(5);
    i64 += -1;
    EXPECT_EQ(Describe(i64), "int64 4");

    ZubRValue flag = Bool(true);
    flag += 1;
    EXPECT_EQ(Describe(flag), "number 2.000000");

    ZubRValue bits = Num(5);
    bits |= 2;
    EXPECT_EQ(Describe(bits), "int64 7");
    ZubRValue small = I32(4);
    small |= 0x100000001LL;
    EXPECT_EQ(Describe(small), "int32 5");

    EXPECT_EQ(ErrorOf([] {
                  ZubRValue u = Undefined();
                  u |= 1;
              }),
              "invalid type for |= lhs=undefined (type=5), rhs=1 (type=0)");
}

TEST_F(Operators, IncrementAndDecrement) {
    ZubRValue text = Str("4");
    ++text;
    EXPECT_EQ(Describe(text), "number 5.000000");

    ZubRValue top = I32(INT_MAX);
    ++top;
    EXPECT_EQ(Describe(top), "int32 -2147483648");

    ZubRValue bottom = I64(LLONG_MIN);
    --bottom;
    EXPECT_EQ(Describe(bottom), "int64 " + std::to_string(LLONG_MAX));

    ZubRValue counter = Num(1);
    const ZubRValue old = counter++;
    EXPECT_EQ(Describe(old), "number 1.000000");
    EXPECT_EQ(Describe(counter), "number 2.000000");

    EXPECT_EQ(ErrorOf([] {
                  ZubRValue u = Undefined();
                  --u;
              }),
              "invalid type for -- lhs=undefined (type=5), rhs=undefined (type=5)");
}

TEST_F(Operators, ResultKindDependsOnOperandOrder) {
    const ZubRValue i32 = I32(INT_MAX);
    EXPECT_EQ(Describe(i32 + 1), "int32 -2147483648");
    EXPECT_EQ(Describe(1 + i32), "number 2147483648.000000");

    const ZubRValue ab = Str("ab");
    EXPECT_EQ(Describe(3 * ab), "string \"ababab\"");
    EXPECT_EQ(ErrorOf([&] { (void)(ab * 3); }), "invalid type for *= lhs=ab (type=1), rhs=3 (type=7)");

    EXPECT_EQ(Describe(5LL * I32(2)), "int64 10");
    EXPECT_EQ(Describe(I32(7) / 2.0), "number 3.500000");
    EXPECT_EQ(Describe(I32(7) % 4), "int32 3");
    EXPECT_EQ(Describe(10 - Str("4")), "number 6.000000");
    EXPECT_EQ(Describe(ab + Str("c")), "string \"abc\"");
    EXPECT_EQ(Describe(ab), "string \"ab\"");

    ZubRValue twice = Str("ab");
    twice += twice;
    EXPECT_EQ(Describe(twice), "string \"abab\"");
}

TEST_F(Operators, ComparisonsUseTheMathEpsilon) {
    const ZubRValue sum = Num(0.1) + Num(0.2);
    EXPECT_TRUE(sum == Num(0.3));
    EXPECT_TRUE(sum == 0.3);
    EXPECT_FALSE(sum < 0.3);
    EXPECT_TRUE(sum <= 0.3);
    EXPECT_TRUE(sum >= 0.3);
    g_KezMathEpsilon = 0.0;
    EXPECT_FALSE(sum == 0.3);
    EXPECT_TRUE(sum > 0.3);

    EXPECT_TRUE(Num(1) < 2);
    EXPECT_TRUE(1 < Num(2));
    EXPECT_TRUE(2.5 > Num(2));
    EXPECT_TRUE(3LL > I64(2));
    EXPECT_TRUE(I32(5) == 5L);
    EXPECT_TRUE(I64(5) == 5LL);
    EXPECT_TRUE(Str("b") > Str("a"));
    EXPECT_TRUE(Num(1) != 2);
}

TEST_F(Operators, IncomparableValuesAreNeverOrdered) {
    const ZubRValue one = Num(1);
    const ZubRValue undefined = Undefined();
    EXPECT_FALSE(one < undefined);
    EXPECT_FALSE(one <= undefined);
    EXPECT_FALSE(one > undefined);
    EXPECT_FALSE(one >= undefined);
    EXPECT_FALSE(one == undefined);
    const ZubRValue nan = Num(std::nan(""));
    EXPECT_FALSE(nan < 1);
    EXPECT_FALSE(nan <= 1);
    EXPECT_FALSE(nan == 1);
}

TEST_F(Operators, InlineNumberComparisonMatchesTheEngineComparison) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::nan("");
    const double values[] = {0.0, -0.0, 1.0, 1.000001, 1.1, -2.0, 1e300, -1e300, inf, -inf, nan};
    for (double a : values) {
        for (double b : values) {
            const RValue ra = ZubCompareTemp(a);
            const RValue rb = ZubCompareTemp(b);
            EXPECT_EQ(ZubCompareReals(a, b, g_KezMathEpsilon), ZubCompareVal(&ra, &rb, g_KezMathEpsilon, true))
                << a << " vs " << b;
        }
    }
}

TEST_F(Operators, ComparisonWithAnObjectPointer) {
    auto* object = reinterpret_cast<ZubObjectBase*>(0x1000);
    ZubRValue value;
    value.kind = VALUE_OBJECT;
    value.pObj = object;
    EXPECT_TRUE(value == object);
    EXPECT_FALSE(value == reinterpret_cast<ZubObjectBase*>(0x2000));
}

TEST_F(Operators, ConstructorsMakeTheirKinds) {
    const ZubRValue unset;
    EXPECT_EQ(unset.kind, VALUE_UNSET);
    EXPECT_EQ(unset.ptr, nullptr);
    EXPECT_EQ(Describe(ZubRValue(3)), "number 3.000000");
    EXPECT_EQ(Describe(ZubRValue(true)), "bool 1.000000");

    const ZubRValue instance((14 << 24) | 5, true);
    EXPECT_EQ(instance.kind, VALUE_REF);
    EXPECT_EQ(instance.v64, (0x4000001LL << 32) | 5);
    EXPECT_EQ(ZubRValue((15 << 24) | 2, true).v64, (0x4000004LL << 32) | 2);
    EXPECT_EQ(ZubRValue((3 << 24) | 0xABCDEF, true).v64, (0x1000003LL << 32) | 0xABCDEF);
}

TEST_F(Operators, AssignmentCountsStringReferences) {
    ZubRValue a = Str("text");
    RefString* record = a.pRefString;
    {
        ZubRValue b;
        b = a;
        EXPECT_EQ(b.pRefString, record);
        EXPECT_EQ(record->m_refCount, 2);
        b = b;
        EXPECT_EQ(record->m_refCount, 2);
        b = 4;
        EXPECT_EQ(record->m_refCount, 1);
        EXPECT_EQ(Describe(b), "number 4.000000");
        b = &a;
        EXPECT_EQ(record->m_refCount, 2);
    }
    EXPECT_EQ(record->m_refCount, 1);
}

TEST_F(Operators, NumberAssignmentKeepsTheFlags) {
    ZubRValue v = Num(1);
    v.flags = ERV_Enumerable | ERV_Writable;
    v = 2.5;
    EXPECT_EQ(v.flags, ERV_Enumerable | ERV_Writable);
    EXPECT_EQ(Describe(v), "number 2.500000");
    EXPECT_EQ((v + 1).flags, ERV_Enumerable | ERV_Writable);
    EXPECT_EQ((v * Num(2)).flags, ERV_Enumerable | ERV_Writable);
}

TEST_F(Operators, RepeatBeyondTheLargestTextIsRefused) {
    ZubRValue count = I32(2000000000);
    testing::internal::CaptureStdout();
    const std::string message = ErrorOf([&] { count *= Str("ab"); });
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(message, "Memory allocation failed: Attempting to allocate 4000000001 bytes\n");

    g_fSuppressErrors = 1;
    testing::internal::CaptureStdout();
    count *= Str("ab");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(Describe(count), "string \"\"");
}

TEST_F(Operators, StringOperandsTurningIntoNumbersReleaseTheirText) {
    ZubRValue keep = Str("12");
    RefString* record = keep.pRefString;
    ZubRValue s = keep;
    ASSERT_EQ(record->m_refCount, 2);
    s -= Num(2);
    EXPECT_EQ(Describe(s), "number 10.000000");
    EXPECT_EQ(record->m_refCount, 1);
}

class ElementAccess : public Operators {
protected:
    void SetUp() override {
        Operators::SetUp();
        CreateArray(&array, 2, 10.0, 20.0);
    }
    void TearDown() override {
        PopContextStack(1000);
        Operators::TearDown();
    }
    ZubRValue array;
};

TEST_F(ElementAccess, ReadChecksKindAndBounds) {
    const ZubRValue& constArray = array;
    EXPECT_EQ(Describe(constArray[1]), "number 20.000000");
    EXPECT_EQ(ErrorOf([&] { (void)constArray[2]; }), "index out of bounds request 2 maximum size is 2");
    EXPECT_EQ(ErrorOf([&] { (void)constArray[-1]; }), "index out of bounds request -1 maximum size is 2");
    const ZubRValue number = Num(1);
    EXPECT_EQ(ErrorOf([&] { (void)number[0]; }), "trying to index variable that is not an array");

    g_fSuppressErrors = 1;
    EXPECT_EQ(&number[0], &number);
    EXPECT_EQ(Describe(constArray[7]), "number 0.000000");
}

TEST_F(ElementAccess, WriteGrowsAndPushesTheHolder) {
    array(4) = Num(5);
    EXPECT_EQ(GetContextStackTop(), array.pArray->m_pHolder);
    PopContextStack(1);
    EXPECT_EQ(array.pArray->length, 5);
    EXPECT_EQ(Describe(array.pArray->m_Array[4]), "number 5.000000");
    EXPECT_EQ(Describe(array.pArray->m_Array[3]), "number 0.000000");

    ZubRValue fresh;
    fresh(0) = Str("x");
    PopContextStack(1);
    ASSERT_EQ(fresh.Kind(), VALUE_ARRAY);
    EXPECT_EQ(Describe(fresh.pArray->m_Array[0]), "string \"x\"");
}

TEST_F(ElementAccess, NegativeWriteIndexHasAPlaceToStore) {
    g_fSuppressErrors = 1;
    array(-1) = Num(9);
    PopContextStack(1);
    EXPECT_EQ(array.pArray->length, 2);
    EXPECT_EQ(Code_Error_Occured, 1);
}

TEST(OperatorText, BuilderAppendsTextForms) {
    ZubStrBuilder builder;
    builder << Num(2.5) << Str("x") << I32(-3);
    EXPECT_STREQ(builder.GetText(), "2.50x-3");
    EXPECT_EQ(builder.m_length, 7);
}

TEST(OperatorText, EnsureSpaceGrowsByHalf) {
    ZubStrBuilder builder;
    builder.ensureSpace(10);
    EXPECT_EQ(builder.m_capacity, 15);
    builder.m_length = 14;
    builder.ensureSpace(4);
    EXPECT_EQ(builder.m_capacity, 22);
    builder.m_length = 20;
    builder.ensureSpace(40);
    EXPECT_EQ(builder.m_capacity, 90);
}

}  // namespace
