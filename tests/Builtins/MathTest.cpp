#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Files/Code/Code_Error.h"
#include "Files/Code/ZubRValue.h"
#include "Files/Function/Function_Math.h"

namespace {

using Builtin = void (*)(RValue&, CInstance*, CInstance*, int, RValue*);

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

ZubRValue Call(Builtin builtin, std::vector<ZubRValue> args = {}) {
    ZubRValue result;
    result.kind = VALUE_UNDEFINED;
    builtin(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
    return result;
}

std::vector<ZubRValue> Numbers(std::initializer_list<double> values) {
    std::vector<ZubRValue> args;
    for (double v : values) args.emplace_back(v);
    return args;
}

double Number(Builtin builtin, std::initializer_list<double> values = {}) {
    const ZubRValue result = Call(builtin, Numbers(values));
    EXPECT_EQ(result.Kind(), VALUE_REAL);
    return result.val;
}

std::string ErrorOf(Builtin builtin, std::initializer_list<double> values) {
    try {
        Call(builtin, Numbers(values));
    } catch (const ZubErrorException& e) {
        return e.what();
    }
    return "";
}

ZubRValue Int32(int32_t v) {
    ZubRValue value;
    value.v64 = 0;
    value.v32 = v;
    value.kind = VALUE_INT32;
    return value;
}

class MathBuiltins : public ::testing::Test {
protected:
    void SetUp() override {
        g_KezMathEpsilon = 0.00001;
        g_pKezVariableUpdate = nullptr;
        g_fSuppressErrors = 0;
    }
    void TearDown() override { SetUp(); }
};

struct Case {
    const char* name;
    Builtin builtin;
    std::initializer_list<double> args;
    double expected;
};

TEST_F(MathBuiltins, NumericResults) {
    const Case cases[] = {
        {"round 0.5", F_Round, {0.5}, 0.0},
        {"round 1.5", F_Round, {1.5}, 2.0},
        {"round 2.5", F_Round, {2.5}, 2.0},
        {"round -2.7", F_Round, {-2.7}, -3.0},
        {"round inf", F_Round, {kInf}, kInf},
        {"round 1e19", F_Round, {1e19}, 1e19},
        {"round -1e300", F_Round, {-1e300}, -1e300},
        {"sign -4", F_Sign, {-4.0}, -1.0},
        {"sign 0", F_Sign, {0.0}, 0.0},
        {"sign nan", F_Sign, {kNaN}, -1.0},
        {"frac -1.25", F_Frac, {-1.25}, -0.25},
        {"sqrt tiny negative", F_Sqrt, {-0.000001}, 0.0},
        {"sqrt 9", F_Sqrt, {9.0}, 3.0},
        {"log2 8", F_Log2, {8.0}, 3.0},
        {"logn base first", F_Logn, {2.0, 1024.0}, 10.0},
        {"arcsin just above 1", F_ArcSin, {1.000001}, M_PI / 2},
        {"darccos -1", F_DArcCos, {-1.0}, 180.0},
        {"dsin 90", F_DSin, {90.0}, 1.0},
        {"darctan2", F_DArcTan2, {1.0, 1.0}, 45.0},
        {"mean", F_Mean, {1.0, 2.0, 6.0}, 3.0},
        {"mean none", F_Mean, {}, 0.0},
        {"median one", F_Median, {5.0}, 5.0},
        {"median even takes upper", F_Median, {4.0, 1.0, 3.0, 2.0}, 3.0},
        {"median nan last", F_Median, {kNaN, 1.0, 2.0}, 2.0},
        {"median none", F_Median, {}, 0.0},
        {"clamp inside", F_Clamp, {5.0, 0.0, 10.0}, 5.0},
        {"clamp reversed bounds", F_Clamp, {5.0, 10.0, 0.0}, 0.0},
        {"lerp beyond", F_Lerp, {2.0, 4.0, 1.5}, 5.0},
        {"point_distance", F_PointDistance, {1.0, 1.0, 4.0, 5.0}, 5.0},
        {"point_distance_3d", F_PointDistance3D, {0, 0, 0, 2, 3, 6}, 7.0},
        {"dot_product", F_DotProduct, {1, 2, 3, 4}, 11.0},
        {"dot_product_3d", F_DotProduct3D, {1, 2, 3, 4, 5, 6}, 32.0},
        {"dot normalised", F_DotProductNormalised, {2, 0, 0, 5}, 0.0},
        {"dot 3d normalised", F_DotProduct3DNormalised, {0, 0, 3, 0, 0, 2}, 1.0},
        {"point_direction down", F_PointDirection, {0, 0, 0, 10}, 270.0},
        {"point_direction up", F_PointDirection, {0, 0, 0, -10}, 90.0},
        {"point_direction same point", F_PointDirection, {3, 3, 3, 3}, 0.0},
        {"point_direction up right", F_PointDirection, {0, 0, 10, -10}, 45.0},
        {"point_direction left", F_PointDirection, {0, 0, -10, 0}, 180.0},
        {"lengthdir_x 90", F_LengthdirX, {10, 90}, 0.0},
        {"lengthdir_y 90", F_LengthdirY, {10, 90}, -10.0},
        {"lengthdir_x 180", F_LengthdirX, {10, 180}, -10.0},
        {"angle_difference 10 350", F_AngleDifference, {10, 350}, 20.0},
        {"angle_difference 350 10", F_AngleDifference, {350, 10}, -20.0},
        {"angle_difference 180 0", F_AngleDifference, {180, 0}, -180.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double got = Number(c.builtin, c.args);
        if (c.builtin == F_PointDirection || c.builtin == F_LengthdirX || c.builtin == F_LengthdirY ||
            c.builtin == F_AngleDifference || c.builtin == F_Round) {
            EXPECT_EQ(got, c.expected);
        } else {
            EXPECT_NEAR(got, c.expected, 1e-6);
        }
    }
}

TEST_F(MathBuiltins, RoundingThroughAnIntegerLosesTheNegativeZero) {
    const double got = Number(F_Round, {-0.5});
    EXPECT_EQ(got, 0.0);
    EXPECT_FALSE(std::signbit(got));
    EXPECT_TRUE(std::isnan(Number(F_Round, {kNaN})));
}

TEST_F(MathBuiltins, DomainErrors) {
    const struct {
        Builtin builtin;
        double x;
        const char* message;
    } cases[] = {
        {F_Sqrt, -0.1, "Cannot apply sqrt to negative number."},
        {F_Sqrt, kNaN, "Cannot apply sqrt to NaN"},
        {F_ArcSin, 1.1, "Error in function arcsin()."},
        {F_DArcSin, -1.1, "Error in function arcsin()."},
        {F_ArcCos, 1.1, "Error in function arccos()."},
        {F_DArcCos, kNaN, "Error in function arccos()."},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.builtin, {c.x}), c.message) << c.message << " for " << c.x;

    g_fSuppressErrors = 1;
    EXPECT_EQ(Call(F_Sqrt, Numbers({-4.0})).Kind(), VALUE_REAL);
}

TEST_F(MathBuiltins, MinAndMaxKeepTheChosenArgument) {
    EXPECT_EQ(Number(F_Min), 0.0);
    EXPECT_EQ(Number(F_Max), 0.0);

    const ZubRValue low = Call(F_Min, {ZubRValue(3.0), Int32(1), ZubRValue(1.0)});
    EXPECT_EQ(low.Kind(), VALUE_INT32);
    EXPECT_EQ(low.v32, 1);

    const ZubRValue high = Call(F_Max, {ZubInt64Value(5), ZubRValue(5.0)});
    EXPECT_EQ(high.Kind(), VALUE_INT64);
    EXPECT_EQ(high.v64, 5);

    EXPECT_TRUE(std::isnan(Number(F_Max, {kNaN, 7.0})));

    ZubRValue a(2.0), b = Int32(-8);
    RValue* pointers[] = {&a, &b};
    ZubRValue fast;
    EXPECT_EQ(ZubKez_min(&fast, 2, pointers)->Kind(), VALUE_INT32);
    EXPECT_EQ(ZubKez_max(&fast, 2, pointers)->val, 2.0);
}

TEST_F(MathBuiltins, EpsilonAcceptsOnlyTheUnitRange) {
    static int hookedVariable = 0;
    static double hookedValue = 0;
    g_pKezVariableUpdate = [](int variable, double* value) {
        hookedVariable = variable;
        hookedValue = *value;
    };

    Call(F_MathSetEpsilon, Numbers({0.0}));
    EXPECT_EQ(Number(F_MathGetEpsilon), 1e-11);
    EXPECT_EQ(hookedVariable, 1);
    EXPECT_EQ(hookedValue, 1e-11);

    Call(F_MathSetEpsilon, Numbers({0.25}));
    for (double rejected : {1.0, -0.5, kNaN}) {
        Call(F_MathSetEpsilon, Numbers({rejected}));
        EXPECT_EQ(g_KezMathEpsilon, 0.25);
    }
    EXPECT_NEAR(Number(F_Sqrt, {-0.2}), 0.0, 0.0);
}

TEST_F(MathBuiltins, FastPathsMatchTheBuiltins) {
    EXPECT_EQ(ZubKez_point_direction(0, 0, 0, 10), 270.0f);
    EXPECT_EQ(ZubKez_lengthdir_x(10, 90), 0.0f);
    EXPECT_EQ(ZubKez_clamp(5, 10, 0), 0.0);
    EXPECT_EQ(ZubKez_sign(-0.0), 0.0);
    EXPECT_EQ(ZubKez_sign(kNaN), -1.0);
    EXPECT_EQ(ZubKez_abs(-3.0), 3.0);
    EXPECT_DOUBLE_EQ(ZubKez_degtorad(180.0), M_PI);
}

}  // namespace
