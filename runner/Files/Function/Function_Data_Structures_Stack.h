// The ds_stack and ds_queue built-ins, the fast stack entry points of
// compiled game code and the native queue entry points.
#pragma once

#include <cstdint>

#include "Files/Code/RValue.h"

struct CInstance;
struct ZubRValue;

void F_DsStackCreate(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsStackDestroy(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsStackClear(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsStackCopy(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsStackSize(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsStackEmpty(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsStackPush(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsStackPop(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsStackTop(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsStackWrite(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsStackRead(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

void F_DsQueueCreate(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsQueueDestroy(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsQueueClear(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsQueueCopy(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsQueueSize(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsQueueEmpty(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsQueueEnqueue(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsQueueDequeue(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsQueueHead(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsQueueTail(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsQueueWrite(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsQueueRead(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// ds_stack_create writing the handle into the result, which it returns.
ZubRValue& ZubKez_ds_stack_create(ZubRValue& result);
// ds_stack_push: args[0] is the stack handle, args[1 .. argc - 1] are pushed.
void ZubKez_ds_stack_push(int argc, ZubRValue** args);

// Queues by table index; a negative index does nothing, an index naming no
// live queue raises the handle error.
int DsQueueCreate();
// count pairs of (double, const char*): the text as a new string when not
// null, else the number.
void DsQueueEnqueue(int queue, int count, ...);
// count pairs of (double, void*): a pointer value when not null, else the
// number.
void DsQueueEnqueuePtr(int queue, int count, ...);
void DsQueueDequeue(int queue, RValue& result);
int DsQueueSize(int queue);
void DsQueueClear(int queue);
