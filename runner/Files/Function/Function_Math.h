// Math and geometry built-ins, their fast paths for compiled code and the
// engine-wide math epsilon.
#pragma once

#include <cstdint>

#include "Files/Code/RValue.h"

struct CInstance;

// Tolerance of every script comparison of numbers and of the domain checks
// of sqrt, arcsin and arccos.
extern double g_KezMathEpsilon;

// Tells compiled code that one of its cached variables changed:
// (variable number, new value). Variable 1 is the math epsilon.
using KezVariableUpdate = void (*)(int variable, double* value);
extern KezVariableUpdate g_pKezVariableUpdate;
constexpr int KEZ_VARIABLE_EPSILON = 1;

// Fast paths for compiled code.
double ZubKez_abs(double x);
double ZubKez_sign(double x);
double ZubKez_sin(double x);
double ZubKez_cos(double x);
double ZubKez_degtorad(double x);
RValue* ZubKez_min(RValue* result, int argc, RValue** args);
RValue* ZubKez_max(RValue* result, int argc, RValue** args);
double ZubKez_clamp(double value, double lo, double hi);
float ZubKez_point_direction(float x1, float y1, float x2, float y2);
float ZubKez_lengthdir_x(float len, float dir);
float ZubKez_lengthdir_y(float len, float dir);

#define ZUB_MATH_BUILTIN(name) void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
ZUB_MATH_BUILTIN(F_Abs);
ZUB_MATH_BUILTIN(F_Round);
ZUB_MATH_BUILTIN(F_Floor);
ZUB_MATH_BUILTIN(F_Ceil);
ZUB_MATH_BUILTIN(F_Sign);
ZUB_MATH_BUILTIN(F_Frac);
ZUB_MATH_BUILTIN(F_Sqrt);
ZUB_MATH_BUILTIN(F_Sqr);
ZUB_MATH_BUILTIN(F_Exp);
ZUB_MATH_BUILTIN(F_Ln);
ZUB_MATH_BUILTIN(F_Log10);
ZUB_MATH_BUILTIN(F_Log2);
ZUB_MATH_BUILTIN(F_Sin);
ZUB_MATH_BUILTIN(F_Cos);
ZUB_MATH_BUILTIN(F_Tan);
ZUB_MATH_BUILTIN(F_ArcTan);
ZUB_MATH_BUILTIN(F_DSin);
ZUB_MATH_BUILTIN(F_DCos);
ZUB_MATH_BUILTIN(F_DTan);
ZUB_MATH_BUILTIN(F_DArcTan);
ZUB_MATH_BUILTIN(F_ArcSin);
ZUB_MATH_BUILTIN(F_ArcCos);
ZUB_MATH_BUILTIN(F_DArcSin);
ZUB_MATH_BUILTIN(F_DArcCos);
ZUB_MATH_BUILTIN(F_DegToRad);
ZUB_MATH_BUILTIN(F_RadToDeg);
ZUB_MATH_BUILTIN(F_ArcTan2);
ZUB_MATH_BUILTIN(F_DArcTan2);
ZUB_MATH_BUILTIN(F_Power);
ZUB_MATH_BUILTIN(F_Logn);
ZUB_MATH_BUILTIN(F_Min);
ZUB_MATH_BUILTIN(F_Max);
ZUB_MATH_BUILTIN(F_Mean);
ZUB_MATH_BUILTIN(F_Median);
ZUB_MATH_BUILTIN(F_Clamp);
ZUB_MATH_BUILTIN(F_Lerp);
ZUB_MATH_BUILTIN(F_MathSetEpsilon);
ZUB_MATH_BUILTIN(F_MathGetEpsilon);
ZUB_MATH_BUILTIN(F_PointDistance);
ZUB_MATH_BUILTIN(F_PointDistance3D);
ZUB_MATH_BUILTIN(F_DotProduct);
ZUB_MATH_BUILTIN(F_DotProduct3D);
ZUB_MATH_BUILTIN(F_DotProductNormalised);
ZUB_MATH_BUILTIN(F_DotProduct3DNormalised);
ZUB_MATH_BUILTIN(F_PointDirection);
ZUB_MATH_BUILTIN(F_LengthdirX);
ZUB_MATH_BUILTIN(F_LengthdirY);
ZUB_MATH_BUILTIN(F_AngleDifference);
#undef ZUB_MATH_BUILTIN
