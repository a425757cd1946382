// Method values.
#pragma once

#include "Files/Code/RValue.h"

struct CInstance;

// method(context, function): a method value bound to the context.
void F_Method(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Calls a method value with other = self; 1 when the value is not a method.
int Call_RValue(CInstance* self, RValue* result, RValue* function, int argc, RValue* args);
