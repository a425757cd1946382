#include "Files/Function/Function_Data_Structures_Stack.h"

#include <cstdarg>

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/ZubRValue.h"
#include "Files/Support/DS_Stack.h"

using Function_Data_Structures::thequeues;
using Function_Data_Structures::thestacks;

namespace {

// The container named by the argument; null (after the script error) when
// none.
CDS_Stack* StackArg(const RValue* args, int index) {
    return thestacks.GetAs<CDS_Stack>(thestacks.GetArg(args, index));
}

CDS_Queue* QueueArg(const RValue* args, int index) {
    return thequeues.GetAs<CDS_Queue>(thequeues.GetArg(args, index));
}

// A queue by plain table index, validated like a script argument.
CDS_Queue* QueueOfIndex(int queue) {
    RValue arg{};
    arg.val = queue;
    arg.kind = VALUE_REAL;
    return QueueArg(&arg, 0);
}

void SetReal(RValue& result, double value) {
    result.val = value;
    result.flags = 0;
    result.kind = VALUE_REAL;
}

void SetUndefined(RValue& result) {
    FREE_RValue(&result);
    result.v64 = 0;
    result.flags = 0;
    result.kind = VALUE_UNDEFINED;
}

// A copy of the entry, or undefined for none.
void CopyOrUndefined(RValue& result, const RValue* entry) {
    if (entry != nullptr)
        COPY_RValue(&result, entry);
    else
        SetUndefined(result);
}

// The text and legacy flag of a read built-in; null text when missing.
const char* ReadArgs(int argc, RValue* args, bool* legacy) {
    *legacy = argc > 2 && ZubGetInt32(args, 2) > 0;
    return ZubGetString(args, 1);
}

void WriteText(RValue& result, char* text) {
    ZubCreateString(&result, text);
    ZubFree(text);
}

}  // namespace

// ---------------------------------------------------------------- stack

void F_DsStackCreate(RValue& result, CInstance*, CInstance*, int, RValue*) {
    DS_MakeHandle(&result, REF_DS_STACK, thestacks.Add(new CDS_Stack()));
}

void F_DsStackDestroy(RValue&, CInstance*, CInstance*, int, RValue* args) {
    thestacks.Destroy(thestacks.GetArg(args, 0));
}

void F_DsStackClear(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Stack* stack = StackArg(args, 0)) stack->Clear();
}

void F_DsStackCopy(RValue&, CInstance*, CInstance*, int, RValue* args) {
    CDS_Stack* destination = StackArg(args, 0);
    const CDS_Stack* source = StackArg(args, 1);
    if (destination != nullptr && source != nullptr) destination->Assign(source);
}

void F_DsStackSize(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (const CDS_Stack* stack = StackArg(args, 0)) SetReal(result, stack->Size());
}

void F_DsStackEmpty(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (const CDS_Stack* stack = StackArg(args, 0)) SetReal(result, stack->Empty() ? 1.0 : 0.0);
}

void F_DsStackPush(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    CDS_Stack* stack = StackArg(args, 0);
    if (stack == nullptr) return;
    for (int i = 1; i < argc; ++i) stack->Push(&args[i]);
}

void F_DsStackPop(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    CDS_Stack* stack = StackArg(args, 0);
    if (stack != nullptr && !stack->Pop(&result)) SetUndefined(result);
}

void F_DsStackTop(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (const CDS_Stack* stack = StackArg(args, 0)) CopyOrUndefined(result, stack->Top());
}

void F_DsStackWrite(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (const CDS_Stack* stack = StackArg(args, 0)) WriteText(result, stack->WriteToString());
}

void F_DsStackRead(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    CDS_Stack* stack = StackArg(args, 0);
    if (stack == nullptr) return;
    bool legacy = false;
    if (const char* text = ReadArgs(argc, args, &legacy)) stack->ReadFromString(text, legacy);
}

ZubRValue& ZubKez_ds_stack_create(ZubRValue& result) {
    FREE_RValue(&result);
    DS_MakeHandle(&result, REF_DS_STACK, thestacks.Add(new CDS_Stack()));
    return result;
}

void ZubKez_ds_stack_push(int argc, ZubRValue** args) {
    CDS_Stack* stack = StackArg(args[0], 0);
    if (stack == nullptr) return;
    for (int i = 1; i < argc; ++i) stack->Push(args[i]);
}

// ---------------------------------------------------------------- queue

void F_DsQueueCreate(RValue& result, CInstance*, CInstance*, int, RValue*) {
    DS_MakeHandle(&result, REF_DS_QUEUE, DsQueueCreate());
}

void F_DsQueueDestroy(RValue&, CInstance*, CInstance*, int, RValue* args) {
    thequeues.Destroy(thequeues.GetArg(args, 0));
}

void F_DsQueueClear(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Queue* queue = QueueArg(args, 0)) queue->Clear();
}

void F_DsQueueCopy(RValue&, CInstance*, CInstance*, int, RValue* args) {
    CDS_Queue* destination = QueueArg(args, 0);
    const CDS_Queue* source = QueueArg(args, 1);
    if (destination != nullptr && source != nullptr) destination->Assign(source);
}

void F_DsQueueSize(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (const CDS_Queue* queue = QueueArg(args, 0)) SetReal(result, queue->Size());
}

void F_DsQueueEmpty(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (const CDS_Queue* queue = QueueArg(args, 0)) SetReal(result, queue->Empty() ? 1.0 : 0.0);
}

void F_DsQueueEnqueue(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    CDS_Queue* queue = QueueArg(args, 0);
    if (queue == nullptr) return;
    for (int i = 1; i < argc; ++i) queue->Enqueue(&args[i]);
}

void F_DsQueueDequeue(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    CDS_Queue* queue = QueueArg(args, 0);
    if (queue != nullptr && !queue->Dequeue(&result)) SetUndefined(result);
}

void F_DsQueueHead(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (const CDS_Queue* queue = QueueArg(args, 0)) CopyOrUndefined(result, queue->Head());
}

void F_DsQueueTail(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (const CDS_Queue* queue = QueueArg(args, 0)) CopyOrUndefined(result, queue->Tail());
}

void F_DsQueueWrite(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (const CDS_Queue* queue = QueueArg(args, 0)) WriteText(result, queue->WriteToString());
}

void F_DsQueueRead(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    CDS_Queue* queue = QueueArg(args, 0);
    if (queue == nullptr) return;
    bool legacy = false;
    if (const char* text = ReadArgs(argc, args, &legacy)) queue->ReadFromString(text, legacy);
}

// ---------------------------------------------------------------- native queue entry points

int DsQueueCreate() { return thequeues.Add(new CDS_Queue()); }

void DsQueueEnqueue(int queue, int count, ...) {
    if (queue < 0) return;
    CDS_Queue* target = QueueOfIndex(queue);
    if (target == nullptr) return;
    va_list pairs;
    va_start(pairs, count);
    for (int i = 0; i < count; ++i) {
        const double number = va_arg(pairs, double);
        const char* text = va_arg(pairs, const char*);
        ZubRValue value(number);
        if (text != nullptr) ZubCreateString(&value, text);
        target->Enqueue(&value);
    }
    va_end(pairs);
}

void DsQueueEnqueuePtr(int queue, int count, ...) {
    if (queue < 0) return;
    CDS_Queue* target = QueueOfIndex(queue);
    if (target == nullptr) return;
    va_list pairs;
    va_start(pairs, count);
    for (int i = 0; i < count; ++i) {
        RValue value{};
        value.val = va_arg(pairs, double);
        if (void* pointer = va_arg(pairs, void*)) {
            value.ptr = pointer;
            value.kind = VALUE_PTR;
        }
        target->Enqueue(&value);
    }
    va_end(pairs);
}

void DsQueueDequeue(int queue, RValue& result) {
    if (queue < 0) return;
    CDS_Queue* target = QueueOfIndex(queue);
    if (target != nullptr && !target->Dequeue(&result)) SetUndefined(result);
}

int DsQueueSize(int queue) {
    if (queue < 0) return 0;
    const CDS_Queue* target = QueueOfIndex(queue);
    return target != nullptr ? target->Size() : 0;
}

void DsQueueClear(int queue) {
    if (queue < 0) return;
    if (CDS_Queue* target = QueueOfIndex(queue)) target->Clear();
}
