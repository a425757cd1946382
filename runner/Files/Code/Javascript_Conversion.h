// Conversions of the object model: to number, to primitive, to string. Each
// returns 0 on success, 1 when the conversion failed and 2 when a script
// exception is unwinding.
#pragma once

#include "Files/Code/RValue.h"

struct ZubObjectBase;

// Hints of F_JS_ToPrimitive and F_JS_Object_DefaultValue.
enum : int { HINT_NUMBER = 0, HINT_STRING = 1, HINT_NONE = -1 };

// ToNumber. Text gives a number, or an int64 for hex text that does not fit
// 32 signed bits (always with hex64); text that is not wholly a number gives
// NaN. An object value with a null pointer reads as 0.
int F_JS_ToNumber(RValue* out, const RValue* value, bool hex64);
// Primitives are copied; objects go through F_JS_Object_DefaultValue; an
// object value with a null pointer gives null.
int F_JS_ToPrimitive(RValue* out, const RValue* value, int hint);
// "valueOf" / "toString" of the object, in the order the hint asks for.
int F_JS_Object_DefaultValue(ZubObjectBase* object, RValue* out, int hint);
// ToString: numbers in their shortest round-trip form ("1e+21", "1.5e-7").
// out is released first.
int F_JS_ToString(RValue* out, const RValue* value);
// The shortest decimal text of a finite number into buffer (at least 48
// bytes); answers the text length.
int JS_NumberToText(double value, char* buffer);
// True when every exponent bit is set (an infinity or a NaN).
bool zubisinf(const RValue* value);
