// The timeline_ built-ins.
#pragma once

#include "Files/Code/RValue.h"

struct CInstance;

void F_TimelineExists(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TimelineGetName(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TimelineAdd(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TimelineDelete(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TimelineMomentClear(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TimelineClear(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TimelineMomentAddScript(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TimelineSize(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TimelineMaxMoment(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
