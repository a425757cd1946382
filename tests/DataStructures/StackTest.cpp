#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Files/Code/Code_Array.h"
#include "Files/Function/Function_Data_Structures_Stack.h"
#include "Files/Support/DS_Stack.h"
#include "ListStackFixture.h"

using namespace dstest;
using namespace valuetest;
using Function_Data_Structures::thequeues;
using Function_Data_Structures::thestacks;

namespace {

class StackBuiltins : public BuiltinFixture {
protected:
    ZubRValue NewStack() { return Call(F_DsStackCreate, {}); }
    ZubRValue NewQueue() { return Call(F_DsQueueCreate, {}); }

    static CDS_Stack* StackOf(const RValue& handle) { return thestacks.GetAs<CDS_Stack>(handle.v32); }
    static CDS_Queue* QueueOf(const RValue& handle) { return thequeues.GetAs<CDS_Queue>(handle.v32); }

    std::string WriteStack(const ZubRValue& handle) { return Text(Call(F_DsStackWrite, {handle})); }
    std::string WriteQueue(const ZubRValue& handle) { return Text(Call(F_DsQueueWrite, {handle})); }
};

// ---------------------------------------------------------------- stack

TEST_F(StackBuiltins, PushesInArgumentOrderAndPopsFromTheTop) {
    const ZubRValue stack = NewStack();
    Call(F_DsStackPush, {stack, 1, 2, 3});
    Call(F_DsStackPush, {stack});
    EXPECT_EQ(Call(F_DsStackSize, {stack}).val, 3.0);
    EXPECT_EQ(Call(F_DsStackPop, {stack}).val, 3.0);
    EXPECT_EQ(Call(F_DsStackTop, {stack}).val, 2.0);
    EXPECT_EQ(Call(F_DsStackSize, {stack}).val, 2.0);
    EXPECT_EQ(Call(F_DsStackEmpty, {stack}).val, 0.0);
}

TEST_F(StackBuiltins, EmptyContainersAnswerUndefined) {
    const ZubRValue stack = NewStack();
    const ZubRValue queue = NewQueue();
    const std::vector<std::function<ZubRValue()>> reads = {
        [&] { return Call(F_DsStackPop, {stack}); },   [&] { return Call(F_DsStackTop, {stack}); },
        [&] { return Call(F_DsQueueDequeue, {queue}); }, [&] { return Call(F_DsQueueHead, {queue}); },
        [&] { return Call(F_DsQueueTail, {queue}); },
    };
    for (size_t i = 0; i < reads.size(); ++i) EXPECT_EQ(reads[i]().kind, VALUE_UNDEFINED) << "read " << i;
    EXPECT_EQ(Call(F_DsStackSize, {stack}).val, 0.0);
    EXPECT_EQ(Call(F_DsQueueSize, {queue}).val, 0.0);
    EXPECT_EQ(Call(F_DsQueueEmpty, {queue}).val, 1.0);
}

TEST_F(StackBuiltins, PopHandsOverTheStoredValue) {
    const ZubRValue stack = NewStack();
    Call(F_DsStackPush, {stack, Str("card")});
    EXPECT_EQ(Text(Call(F_DsStackTop, {stack})), "card");
    EXPECT_EQ(Text(Call(F_DsStackPop, {stack})), "card");
    EXPECT_TRUE(StackOf(stack)->Empty());
}

TEST_F(StackBuiltins, EmptyStackWritesHeaderAndCount) { EXPECT_EQ(WriteStack(NewStack()), "6700000000000000"); }

TEST_F(StackBuiltins, StackTextRoundTripsAndCopies) {
    const ZubRValue stack = NewStack();
    Call(F_DsStackPush, {stack, 1, Str("two")});
    const std::string text = WriteStack(stack);
    EXPECT_EQ(text, HexText().Int(103).Int(2).Real(1).String("two").Str());
    const ZubRValue other = NewStack();
    Call(F_DsStackPush, {other, 9});
    Call(F_DsStackRead, {other, Str(text.c_str())});
    EXPECT_EQ(WriteStack(other), text);

    const ZubRValue copy = NewStack();
    Call(F_DsStackCopy, {copy, stack});
    Call(F_DsStackCopy, {copy, copy});
    EXPECT_EQ(WriteStack(copy), text);
    Call(F_DsStackClear, {stack});
    EXPECT_EQ(WriteStack(copy), text);
    EXPECT_EQ(WriteStack(stack), "6700000000000000");
}

TEST_F(StackBuiltins, OlderHeadersAndTheLegacyFlagPickTheReadCode) {
    const ZubRValue stack = NewStack();
    const std::string rows = HexText().Int(101).Int(1).Int(VALUE_ARRAY).Int(1).Int(1).Real(4).Str();
    Call(F_DsStackRead, {stack, Str(rows.c_str())});
    const RValue* top = StackOf(stack)->Top();
    ASSERT_EQ(top->kind, VALUE_ARRAY);
    ASSERT_EQ(top->pArray->length, 1);
    EXPECT_EQ(top->pArray->m_Array[0].kind, VALUE_ARRAY);

    const std::string legacy = HexText().Int(103).Int(1).Real(6).Int(0).Str();
    Call(F_DsStackRead, {stack, Str(legacy.c_str()), 1});
    EXPECT_EQ(Call(F_DsStackPop, {stack}).val, 6.0);
}

TEST_F(StackBuiltins, CorruptStackTextsLeaveTheStackUnchanged) {
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"not hexadecimal", "stack"},
        {"unknown header", HexText().Int(104).Int(0).Str()},
        {"queue header", HexText().Int(203).Int(0).Int(0).Int(0).Str()},
        {"negative count", HexText().Int(103).Int(-5).Str()},
        {"count beyond the bytes", HexText().Int(103).Int(0x7FFFFFFF).Real(1).Str()},
        {"text beyond the bytes", HexText().Int(103).Int(1).Int(VALUE_STRING).Int(64).Str()},
        {"legacy value cut short", HexText().Int(103).Int(1).Real(1).Str()},
    };
    const ZubRValue stack = NewStack();
    Call(F_DsStackPush, {stack, Str("kept")});
    const std::string before = WriteStack(stack);
    for (const auto& c : cases) {
        const bool legacy = std::string(c.what) == "legacy value cut short";
        EXPECT_FALSE(StackOf(stack)->ReadFromString(c.text.c_str(), legacy)) << c.what;
        EXPECT_EQ(WriteStack(stack), before) << c.what;
    }
}

TEST_F(StackBuiltins, FastEntryPointsCreateAndPush) {
    ZubRValue stack = OfKind(VALUE_UNDEFINED);
    EXPECT_EQ(&ZubKez_ds_stack_create(stack), &stack);
    EXPECT_EQ(stack.kind, VALUE_REF);
    EXPECT_EQ(static_cast<uint32_t>(static_cast<uint64_t>(stack.v64) >> 32), REF_DS_STACK);
    ZubRValue a = 1;
    ZubRValue b = Str("b");
    ZubRValue* args[] = {&stack, &a, &b};
    ZubKez_ds_stack_push(3, args);
    EXPECT_EQ(Text(Call(F_DsStackPop, {stack})), "b");
    EXPECT_EQ(Call(F_DsStackPop, {stack}).val, 1.0);
}

TEST_F(StackBuiltins, HandlesOfAnotherKindOrDestroyedAreRefused) {
    const ZubRValue queue = NewQueue();
    EXPECT_EQ(ErrorOf([&] { Call(F_DsStackPush, {queue, 1}, "ds_stack_push"); }),
              "ds_stack_push argument 1 incorrect type (ds_queue) expecting a ds_stack");
    const ZubRValue stack = NewStack();
    Call(F_DsStackDestroy, {stack});
    EXPECT_NE(ErrorOf([&] { Call(F_DsStackPop, {stack}, "ds_stack_pop"); }).find("invalid reference to (ds_stack)"),
              std::string::npos);
    EXPECT_EQ(NewStack().v64, stack.v64);
}

// ---------------------------------------------------------------- queue

TEST_F(StackBuiltins, QueueIsFirstInFirstOut) {
    const ZubRValue queue = NewQueue();
    Call(F_DsQueueEnqueue, {queue, 1, 2, 3});
    EXPECT_EQ(Call(F_DsQueueHead, {queue}).val, 1.0);
    EXPECT_EQ(Call(F_DsQueueTail, {queue}).val, 3.0);
    EXPECT_EQ(Call(F_DsQueueDequeue, {queue}).val, 1.0);
    EXPECT_EQ(Call(F_DsQueueSize, {queue}).val, 2.0);
}

TEST_F(StackBuiltins, DequeueCompactsALongConsumedPrefix) {
    const ZubRValue queue = NewQueue();
    for (int i = 0; i < 20; ++i) Call(F_DsQueueEnqueue, {queue, i});
    for (int i = 0; i < 17; ++i) EXPECT_EQ(Call(F_DsQueueDequeue, {queue}).val, i);
    HexText expected;
    expected.Int(203).Int(3).Int(0).Int(32).Real(17).Real(18).Real(19);
    for (int i = 0; i < 29; ++i) expected.Real(0);
    EXPECT_EQ(WriteQueue(queue), expected.Str());
    EXPECT_EQ(Call(F_DsQueueDequeue, {queue}).val, 17.0);
}

TEST_F(StackBuiltins, QueueSlotsAfterAClearReadUndefined) {
    const ZubRValue queue = NewQueue();
    Call(F_DsQueueEnqueue, {queue, Str("a"), 2});
    Call(F_DsQueueClear, {queue});
    EXPECT_EQ(WriteQueue(queue), HexText().Int(203).Int(0).Int(0).Int(0).Str());
    Call(F_DsQueueEnqueue, {queue, 5});
    HexText reused;
    reused.Int(203).Int(1).Int(0).Int(16).Real(5);
    for (int i = 0; i < 15; ++i) reused.Int(VALUE_UNDEFINED);
    EXPECT_EQ(WriteQueue(queue), reused.Str());

    const ZubRValue fresh = NewQueue();
    Call(F_DsQueueEnqueue, {fresh, 5});
    HexText zeros;
    zeros.Int(203).Int(1).Int(0).Int(16).Real(5);
    for (int i = 0; i < 15; ++i) zeros.Real(0);
    EXPECT_EQ(WriteQueue(fresh), zeros.Str());
}

TEST_F(StackBuiltins, QueueTextRoundTripsAndCopies) {
    const ZubRValue queue = NewQueue();
    Call(F_DsQueueEnqueue, {queue, 1, Str("b"), 3});
    Call(F_DsQueueDequeue, {queue});
    const std::string text = WriteQueue(queue);
    const ZubRValue other = NewQueue();
    Call(F_DsQueueRead, {other, Str(text.c_str())});
    EXPECT_EQ(WriteQueue(other), text);
    EXPECT_EQ(Text(Call(F_DsQueueHead, {other})), "b");

    const ZubRValue copy = NewQueue();
    Call(F_DsQueueEnqueue, {copy, 7});
    Call(F_DsQueueCopy, {copy, queue});
    Call(F_DsQueueCopy, {copy, copy});
    EXPECT_EQ(WriteQueue(copy), text);
    EXPECT_EQ(Call(F_DsQueueSize, {copy}).val, 2.0);
}

TEST_F(StackBuiltins, CorruptQueueTextsLeaveTheQueueUnchanged) {
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"unknown header", HexText().Int(204).Int(0).Int(0).Int(0).Str()},
        {"head after tail", HexText().Int(203).Int(0).Int(1).Int(1).Real(1).Str()},
        {"negative head", HexText().Int(203).Int(0).Int(-1).Int(1).Real(1).Str()},
        {"tail beyond the slots", HexText().Int(203).Int(2).Int(0).Int(1).Real(1).Str()},
        {"negative slot count", HexText().Int(203).Int(0).Int(0).Int(-1).Str()},
        {"slots beyond the bytes", HexText().Int(203).Int(1).Int(0).Int(1000000).Real(1).Str()},
        {"text beyond the bytes", HexText().Int(203).Int(1).Int(0).Int(1).Int(VALUE_STRING).Int(9).Str()},
    };
    const ZubRValue queue = NewQueue();
    Call(F_DsQueueEnqueue, {queue, Str("kept"), 2});
    const std::string before = WriteQueue(queue);
    for (const auto& c : cases) {
        EXPECT_FALSE(QueueOf(queue)->ReadFromString(c.text.c_str(), false)) << c.what;
        EXPECT_EQ(WriteQueue(queue), before) << c.what;
    }
}

TEST_F(StackBuiltins, NativeQueueEntryPoints) {
    EXPECT_EQ(DsQueueSize(-1), 0);
    DsQueueEnqueue(-1, 1, 1.0, static_cast<const char*>(nullptr));
    const int queue = DsQueueCreate();
    DsQueueEnqueue(queue, 2, 1.0, static_cast<const char*>(nullptr), 0.0, "a");
    int marker = 0;
    DsQueueEnqueuePtr(queue, 2, 4.0, static_cast<void*>(nullptr), 0.0, static_cast<void*>(&marker));
    EXPECT_EQ(DsQueueSize(queue), 4);

    ZubRValue value = OfKind(VALUE_UNDEFINED);
    DsQueueDequeue(queue, value);
    EXPECT_EQ(value.kind, VALUE_REAL);
    EXPECT_EQ(value.val, 1.0);
    DsQueueDequeue(queue, value);
    EXPECT_EQ(Text(value), "a");
    DsQueueDequeue(queue, value);
    EXPECT_EQ(value.val, 4.0);
    DsQueueDequeue(queue, value);
    EXPECT_EQ(value.kind, VALUE_PTR);
    EXPECT_EQ(value.ptr, &marker);
    DsQueueEnqueue(queue, 1, 1.0, static_cast<const char*>(nullptr));
    DsQueueClear(queue);
    EXPECT_EQ(DsQueueSize(queue), 0);
    EXPECT_NE(ErrorOf([&] { DsQueueSize(queue + 1); }).find("invalid reference to (ds_queue)"), std::string::npos);
}

// ---------------------------------------------------------------- collector

TEST_F(StackBuiltins, StoredArraysStayAliveWhileTheyAreLive) {
    const struct {
        const char* what;
        std::function<ZubRValue()> create;
        TRoutine store;
        TRoutine clear;
    } cases[] = {
        {"stack", [&] { return Call(F_DsStackCreate, {}); }, F_DsStackPush, F_DsStackClear},
        {"queue", [&] { return Call(F_DsQueueCreate, {}); }, F_DsQueueEnqueue, F_DsQueueClear},
    };
    for (const auto& c : cases) {
        const ZubRValue container = c.create();
        ZubRValue array = OfKind(VALUE_UNDEFINED);
        CreateArray(&array, 1, 5.0);
        GCArrayThing* thing = array.pArray->m_pHolder;
        const int slot = thing->m_slot;
        Call(c.store, {container, array});
        array = 0;
        DoFullGC();
        EXPECT_TRUE(Alive(thing)) << c.what;
        Call(c.clear, {container});
        DoFullGC();
        EXPECT_NE(g_slotObjects.get(slot), thing) << c.what;
    }
}

}  // namespace
