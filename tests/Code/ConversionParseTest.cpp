#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "Files/Code/Code_Conversion.h"
#include "ValueTestUtil.h"

namespace {

// Restores strict conversion after a test that turns it off.
struct ConversionParse : testing::Test {
    void TearDown() override { g_strictStringNumberConversion = 1; }
};

struct IntegerCase {
    const char* text;
    bool ok32;
    int32_t value32;
    bool ok64;
    int64_t value64;
};

TEST_F(ConversionParse, IntegerGrammar) {
    const IntegerCase cases[] = {
        {"12", true, 12, true, 12},
        {"  12", true, 12, true, 12},
        {"-7", true, -7, true, -7},
        {"1_000", true, 1000, true, 1000},
        {"1__000_", true, 1000, true, 1000},
        {"0xFF_FF", true, 65535, true, 65535},
        {"0xff", true, 255, true, 255},
        {"0xff_ff", false, 0, false, 0},
        {"0b1010_0101", true, 165, true, 165},
        {"0x", false, 0, false, 0},
        {"0X1F", false, 0, false, 0},
        {"12abc", false, 0, false, 0},
        {"", false, 0, false, 0},
        {"0x1_0000_0000", true, INT32_MIN, true, 0x100000000LL},
        {"9_999_999_999", true, INT32_MIN + 999, true, 9999999999LL},
    };
    for (const IntegerCase& c : cases) {
        int32_t v32 = 0;
        int64_t v64 = 0;
        EXPECT_EQ(tryParseInt32(c.text, &v32), c.ok32) << c.text;
        EXPECT_EQ(tryParseInt64(c.text, &v64), c.ok64) << c.text;
        if (c.ok32) {
            EXPECT_EQ(v32, c.value32) << c.text;
        }
        if (c.ok64) {
            EXPECT_EQ(v64, c.value64) << c.text;
        }
    }
}

TEST_F(ConversionParse, DoubleGrammar) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {"12", true, 12},       {" 2.5e1", true, 25}, {"ref 7", true, 7},    {"ref x", false, 0},
        {"0xFF_FF", true, 65535}, {"0X1F", true, 31}, {"1_000", false, 1},   {"12abc", false, 12},
        {"abc", false, 0},      {"", false, 0},       {"0b11", true, 3},
    };
    for (const Case& c : cases) {
        double v = -1;
        EXPECT_EQ(tryParseDouble(c.text, &v), c.ok) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
}

TEST_F(ConversionParse, PrefixIsEnoughWhenConversionIsNotStrict) {
    g_strictStringNumberConversion = 0;
    double d;
    int64_t i64;
    int32_t i32;
    EXPECT_TRUE(tryParseDouble("12abc", &d));
    EXPECT_EQ(d, 12);
    EXPECT_TRUE(tryParseInt64("0x10zz", &i64));
    EXPECT_EQ(i64, 16);
    EXPECT_FALSE(tryParseInt32("12abc", &i32));
}

TEST_F(ConversionParse, Bool) {
    struct Case {
        const char* text;
        bool ok;
        bool value;
    };
    const Case cases[] = {{"true", true, true}, {"TRUE", true, true}, {"1", true, true},   {"0.5", true, false},
                          {"False", true, false}, {"yes", false, false}, {"0.6", true, true}};
    for (const Case& c : cases) {
        bool v = !c.value;
        EXPECT_EQ(tryParseBool(c.text, &v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

TEST_F(ConversionParse, ConvertersReportOnlyWhenAsked) {
    bool failed = false;
    EXPECT_EQ(ConvertStringToDouble("abc", false, &failed), 0);
    EXPECT_TRUE(failed);
    EXPECT_EQ(valuetest::ErrorOf([&] { ConvertStringToDouble("abc", true, &failed); }),
              "unable to convert string \"abc\" to float");
    EXPECT_EQ(valuetest::ErrorOf([&] { ConvertStringToInt64("x", true, &failed); }),
              "unable to convert string \"x\" to int64");
    EXPECT_EQ(valuetest::ErrorOf([&] { ConvertStringToBool("yes", true, &failed); }),
              "unable to convert string \"yes\" to bool");
    EXPECT_EQ(ConvertStringToInt64("0x1F", true, &failed), 31);
    EXPECT_FALSE(failed);
}

TEST_F(ConversionParse, GeneralRadix) {
    char* end;
    const char text[] = "z_zz!";
    EXPECT_EQ(underbar_strtol("7_7", &end, 8), 63);
    EXPECT_EQ(underbar_strtoll("1_0", &end, 36), 36);
    EXPECT_EQ(*end, '\0');
    EXPECT_EQ(underbar_strtol(text, &end, 36), 35);  // lowercase letters do not continue a group
    EXPECT_EQ(end, text + 2);
    EXPECT_TRUE(is_base_digit('F', 16));
    EXPECT_FALSE(is_base_digit('f', 16));
    EXPECT_FALSE(is_base_digit('2', 2));
    EXPECT_FALSE(is_base_digit('0', 37));
}

}  // namespace
