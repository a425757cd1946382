// The ds_priority built-ins.
#pragma once

#include "Files/Code/RValue.h"

struct CInstance;

void F_DsPriorityCreate(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsPriorityDestroy(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsPriorityClear(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsPriorityCopy(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsPrioritySize(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsPriorityEmpty(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsPriorityAdd(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsPriorityChangePriority(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsPriorityFindPriority(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsPriorityDeleteValue(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsPriorityDeleteMin(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsPriorityFindMin(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsPriorityDeleteMax(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsPriorityFindMax(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsPriorityWrite(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsPriorityRead(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
