// The one comparison of two script values.
#pragma once

#include "Files/Code/RValue.h"

// 0 equal (numbers within epsilon), -1 a is less, 1 a is greater or the two
// are unequal without an order, -2 incomparable (a number against undefined,
// a NaN difference). With report set, a string that does not convert and an
// array against a number, integer, bool, ref or object raise script errors.
int ZubCompareVal(const RValue* a, const RValue* b, double epsilon, bool report);
