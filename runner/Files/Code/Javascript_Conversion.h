// Conversions of the object model: the script language's number conversion.
#pragma once

#include "Files/Code/RValue.h"

// ToNumber: 0 success, 1 failure. Text gives a number, or an int64 for hex
// text that does not fit 32 signed bits (always with hex64); text that is not
// wholly a number gives NaN.
int F_JS_ToNumber(RValue* out, const RValue* value, bool hex64);
