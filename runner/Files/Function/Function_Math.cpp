#include "Files/Function/Function_Math.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"

double g_KezMathEpsilon = 0.00001;
KezVariableUpdate g_pKezVariableUpdate = nullptr;

namespace {

constexpr double kPi = 3.141592653589793;
constexpr float kPiF = 3.1415927f;
constexpr double kLn2 = 0.6931471805599453;
// Doubles at or beyond this magnitude are whole and do not fit an int64.
constexpr double kTwoTo63 = 9223372036854775808.0;
constexpr float kSnapFraction = 0.0001f;

void SetNumber(RValue& result, double value) {
    result.kind = VALUE_REAL;
    result.val = value;
}

double Round(double x) {
    if (!(std::fabs(x) < kTwoTo63)) return x;
    return static_cast<double>(std::llrint(x));
}

double Sign(double x) {
    if (x > 0) return 1.0;
    return x == 0 ? 0.0 : -1.0;
}

double Frac(double x) {
    double whole;
    return std::modf(x, &whole);
}

bool InUnitRange(double x) { return x >= -1.0 - g_KezMathEpsilon && x <= 1.0 + g_KezMathEpsilon; }

double ClampUnit(double x) { return std::clamp(x, -1.0, 1.0); }

// Applies f to the first argument read as a double.
template <double (*F)(double)>
void Unary(RValue& result, RValue* args) {
    SetNumber(result, F(ZubGetReal(args, 0)));
}

double Sqr(double x) { return x * x; }
double Exp(double x) { return std::exp(x); }
double Ln(double x) { return std::log(x); }
double Log10(double x) { return std::log10(x); }
double Log2(double x) { return std::log(x) / kLn2; }
double Sin(double x) { return std::sin(x); }
double Cos(double x) { return std::cos(x); }
double Tan(double x) { return std::tan(x); }
double ArcTan(double x) { return std::atan(x); }
double DegToRad(double x) { return x * kPi / 180.0; }
double RadToDeg(double x) { return x * 180.0 / kPi; }
double DSin(double x) { return std::sin(DegToRad(x)); }
double DCos(double x) { return std::cos(DegToRad(x)); }
double DTan(double x) { return std::tan(DegToRad(x)); }
double DArcTan(double x) { return RadToDeg(std::atan(x)); }
double Floor(double x) { return std::floor(x); }
double Ceil(double x) { return std::ceil(x); }
double Abs(double x) { return std::fabs(x); }

// The index of the smallest (or largest) key; ties and NaN keys keep the
// earlier argument.
template <typename Key>
int ExtremeIndex(int argc, Key key, bool wantMin) {
    int chosen = 0;
    double best = key(0);
    for (int i = 1; i < argc; ++i) {
        const double candidate = key(i);
        if (wantMin ? best > candidate : best < candidate) {
            chosen = i;
            best = candidate;
        }
    }
    return chosen;
}

RValue* FastExtreme(RValue* result, int argc, RValue** args, bool wantMin) {
    if (argc <= 0) {
        FREE_RValue(result);
        SetNumber(*result, 0.0);
        return result;
    }
    const int chosen = ExtremeIndex(argc, [args](int i) { return ZubGetReal(args[i], 0); }, wantMin);
    COPY_RValue(result, args[chosen]);
    return result;
}

void Extreme(RValue& result, int argc, RValue* args, bool wantMin) {
    if (argc <= 0) {
        SetNumber(result, 0.0);
        return;
    }
    const int chosen = ExtremeIndex(argc, [args](int i) { return ZubGetReal(args, i); }, wantMin);
    COPY_RValue(&result, &args[chosen]);
}

// Ascending, NaN after every number.
bool MedianLess(double a, double b) { return !std::isnan(a) && (std::isnan(b) || a < b); }

float Snap(float v) {
    float whole;
    const float fraction = std::modf(v, &whole);
    return std::fabs(fraction) < kSnapFraction ? whole : v;
}

float NormalisedDot2(const RValue* args) {
    const float x1 = ZubGetFloat(args, 0), y1 = ZubGetFloat(args, 1);
    const float x2 = ZubGetFloat(args, 2), y2 = ZubGetFloat(args, 3);
    return (x1 * x2 + y1 * y2) / (std::sqrt(x2 * x2 + y2 * y2) * std::sqrt(x1 * x1 + y1 * y1));
}

float NormalisedDot3(const RValue* args) {
    const float x1 = ZubGetFloat(args, 0), y1 = ZubGetFloat(args, 1), z1 = ZubGetFloat(args, 2);
    const float x2 = ZubGetFloat(args, 3), y2 = ZubGetFloat(args, 4), z2 = ZubGetFloat(args, 5);
    const float dot = x1 * x2 + y1 * y2 + z1 * z2;
    return dot / (std::sqrt(x2 * x2 + y2 * y2 + z2 * z2) * std::sqrt(x1 * x1 + y1 * y1 + z1 * z1));
}

// The inverse sine or cosine of x after the domain check.
void InverseTrig(RValue& result, double x, bool sine, bool degrees) {
    result.kind = VALUE_REAL;
    if (!InUnitRange(x)) {
        ZubErrorC(sine ? "Error in function arcsin()." : "Error in function arccos().");
        return;
    }
    const double angle = sine ? std::asin(ClampUnit(x)) : std::acos(ClampUnit(x));
    result.val = degrees ? RadToDeg(angle) : angle;
}

}  // namespace

double ZubKez_abs(double x) { return std::fabs(x); }

double ZubKez_sign(double x) { return x >= 0 ? (x > 0 ? 1.0 : 0.0) : -1.0; }

double ZubKez_sin(double x) { return std::sin(x); }

double ZubKez_cos(double x) { return std::cos(x); }

double ZubKez_degtorad(double x) { return DegToRad(x); }

RValue* ZubKez_min(RValue* result, int argc, RValue** args) { return FastExtreme(result, argc, args, true); }

RValue* ZubKez_max(RValue* result, int argc, RValue** args) { return FastExtreme(result, argc, args, false); }

double ZubKez_clamp(double value, double lo, double hi) {
    const double m = lo > value ? lo : value;
    return hi < m ? hi : m;
}

float ZubKez_point_direction(float x1, float y1, float x2, float y2) {
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    if (dx == 0.0f) {
        if (dy > 0.0f) return 270.0f;
        return dy < 0.0f ? 90.0f : 0.0f;
    }
    const float a = std::atan2(dy, dx) * 180.0f / kPiF;
    return a > 0.0f ? 360.0f - a : -a;
}

float ZubKez_lengthdir_x(float len, float dir) { return Snap(std::cos(dir * kPiF / 180.0f) * len); }

float ZubKez_lengthdir_y(float len, float dir) { return Snap(std::sin(dir * -kPiF / 180.0f) * len); }

void F_Abs(RValue& result, CInstance*, CInstance*, int, RValue* args) { Unary<Abs>(result, args); }
void F_Round(RValue& result, CInstance*, CInstance*, int, RValue* args) { Unary<Round>(result, args); }
void F_Floor(RValue& result, CInstance*, CInstance*, int, RValue* args) { Unary<Floor>(result, args); }
void F_Ceil(RValue& result, CInstance*, CInstance*, int, RValue* args) { Unary<Ceil>(result, args); }
void F_Sign(RValue& result, CInstance*, CInstance*, int, RValue* args) { Unary<Sign>(result, args); }
void F_Frac(RValue& result, CInstance*, CInstance*, int, RValue* args) { Unary<Frac>(result, args); }
void F_Sqr(RValue& result, CInstance*, CInstance*, int, RValue* args) { Unary<Sqr>(result, args); }
void F_Exp(RValue& result, CInstance*, CInstance*, int, RValue* args) { Unary<Exp>(result, args); }
void F_Ln(RValue& result, CInstance*, CInstance*, int, RValue* args) { Unary<Ln>(result, args); }
void F_Log10(RValue& result, CInstance*, CInstance*, int, RValue* args) { Unary<Log10>(result, args); }
void F_Log2(RValue& result, CInstance*, CInstance*, int, RValue* args) { Unary<Log2>(result, args); }
void F_Sin(RValue& result, CInstance*, CInstance*, int, RValue* args) { Unary<Sin>(result, args); }
void F_Cos(RValue& result, CInstance*, CInstance*, int, RValue* args) { Unary<Cos>(result, args); }
void F_Tan(RValue& result, CInstance*, CInstance*, int, RValue* args) { Unary<Tan>(result, args); }
void F_ArcTan(RValue& result, CInstance*, CInstance*, int, RValue* args) { Unary<ArcTan>(result, args); }
void F_DSin(RValue& result, CInstance*, CInstance*, int, RValue* args) { Unary<DSin>(result, args); }
void F_DCos(RValue& result, CInstance*, CInstance*, int, RValue* args) { Unary<DCos>(result, args); }
void F_DTan(RValue& result, CInstance*, CInstance*, int, RValue* args) { Unary<DTan>(result, args); }
void F_DArcTan(RValue& result, CInstance*, CInstance*, int, RValue* args) { Unary<DArcTan>(result, args); }
void F_DegToRad(RValue& result, CInstance*, CInstance*, int, RValue* args) { Unary<DegToRad>(result, args); }
void F_RadToDeg(RValue& result, CInstance*, CInstance*, int, RValue* args) { Unary<RadToDeg>(result, args); }

void F_Sqrt(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    result.kind = VALUE_REAL;
    const double x = ZubGetReal(args, 0);
    if (x >= -g_KezMathEpsilon) {
        result.val = std::sqrt(std::max(x, 0.0));
        return;
    }
    ZubErrorC(std::isnan(x) ? "Cannot apply sqrt to NaN" : "Cannot apply sqrt to negative number.");
}

void F_ArcSin(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    result.kind = VALUE_REAL;
    const float x = ZubGetFloat(args, 0);
    if (!InUnitRange(x)) {
        ZubErrorC("Error in function arcsin().");
        return;
    }
    result.val = std::asin(static_cast<double>(std::clamp(x, -1.0f, 1.0f)));
}

void F_ArcCos(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    InverseTrig(result, ZubGetReal(args, 0), false, false);
}

void F_DArcSin(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    InverseTrig(result, ZubGetReal(args, 0), true, true);
}

void F_DArcCos(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    InverseTrig(result, ZubGetReal(args, 0), false, true);
}

void F_ArcTan2(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetNumber(result, std::atan2(ZubGetReal(args, 0), ZubGetReal(args, 1)));
}

void F_DArcTan2(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetNumber(result, RadToDeg(std::atan2(ZubGetReal(args, 0), ZubGetReal(args, 1))));
}

void F_Power(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetNumber(result, std::pow(ZubGetReal(args, 0), ZubGetReal(args, 1)));
}

void F_Logn(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const double base = ZubGetReal(args, 0);
    SetNumber(result, std::log(ZubGetReal(args, 1)) / std::log(base));
}

void F_Min(RValue& result, CInstance*, CInstance*, int argc, RValue* args) { Extreme(result, argc, args, true); }

void F_Max(RValue& result, CInstance*, CInstance*, int argc, RValue* args) { Extreme(result, argc, args, false); }

void F_Mean(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    double sum = 0.0;
    for (int i = 0; i < argc; ++i) sum += ZubGetReal(args, i);
    SetNumber(result, argc > 0 ? sum / argc : 0.0);
}

void F_Median(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc <= 0) {
        SetNumber(result, 0.0);
        return;
    }
    std::vector<double> values(static_cast<size_t>(argc));
    for (int i = 0; i < argc; ++i) values[static_cast<size_t>(i)] = ZubGetReal(args, i);
    std::sort(values.begin(), values.end(), MedianLess);
    SetNumber(result, values[static_cast<size_t>(argc / 2)]);
}

void F_Clamp(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetNumber(result, ZubKez_clamp(ZubGetReal(args, 0), ZubGetReal(args, 1), ZubGetReal(args, 2)));
}

void F_Lerp(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const double a = ZubGetReal(args, 0);
    const double b = ZubGetReal(args, 1);
    SetNumber(result, ZubGetReal(args, 2) * (b - a) + a);
}

void F_MathSetEpsilon(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const double e = ZubGetReal(args, 0);
    if (!(e >= 0.0 && e < 1.0)) return;
    g_KezMathEpsilon = e == 0.0 ? 1e-11 : e;
    if (g_pKezVariableUpdate) g_pKezVariableUpdate(KEZ_VARIABLE_EPSILON, &g_KezMathEpsilon);
}

void F_MathGetEpsilon(RValue& result, CInstance*, CInstance*, int, RValue*) { SetNumber(result, g_KezMathEpsilon); }

void F_PointDistance(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const float dx = ZubGetFloat(args, 2) - ZubGetFloat(args, 0);
    const float dy = ZubGetFloat(args, 3) - ZubGetFloat(args, 1);
    SetNumber(result, std::sqrt(dx * dx + dy * dy));
}

void F_PointDistance3D(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const float dx = ZubGetFloat(args, 3) - ZubGetFloat(args, 0);
    const float dy = ZubGetFloat(args, 4) - ZubGetFloat(args, 1);
    const float dz = ZubGetFloat(args, 5) - ZubGetFloat(args, 2);
    SetNumber(result, std::sqrt(dx * dx + dy * dy + dz * dz));
}

void F_DotProduct(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetNumber(result, ZubGetReal(args, 0) * ZubGetReal(args, 2) + ZubGetReal(args, 1) * ZubGetReal(args, 3));
}

void F_DotProduct3D(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetNumber(result, ZubGetReal(args, 0) * ZubGetReal(args, 3) + ZubGetReal(args, 1) * ZubGetReal(args, 4) +
                          ZubGetReal(args, 2) * ZubGetReal(args, 5));
}

void F_DotProductNormalised(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetNumber(result, NormalisedDot2(args));
}

void F_DotProduct3DNormalised(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetNumber(result, NormalisedDot3(args));
}

void F_PointDirection(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetNumber(result, ZubKez_point_direction(ZubGetFloat(args, 0), ZubGetFloat(args, 1), ZubGetFloat(args, 2),
                                             ZubGetFloat(args, 3)));
}

void F_LengthdirX(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetNumber(result, ZubKez_lengthdir_x(ZubGetFloat(args, 0), ZubGetFloat(args, 1)));
}

void F_LengthdirY(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetNumber(result, ZubKez_lengthdir_y(ZubGetFloat(args, 0), ZubGetFloat(args, 1)));
}

void F_AngleDifference(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const float a = ZubGetFloat(args, 0);
    const float b = ZubGetFloat(args, 1);
    SetNumber(result, std::fmod(std::fmod(a - b, 360.0f) + 540.0f, 360.0f) - 180.0f);
}
