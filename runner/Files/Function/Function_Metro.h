// Built-ins of two other platforms, registered as stubs that answer 0 and
// say on the debug console that they are not supported here.
#pragma once

struct CInstance;
struct RValue;

void F_Zarn_Win8_NULL(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_Zarn_WinUWP_NULL(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
