// The collector thread: frees the objects a pass swept and detached, then
// leaves the string and array releases for the main thread to merge.
#include <pthread.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/VM_GC.h"
#include "Files/Instance/ZubObject.h"
#include "Platform/Console.h"
#include "Platform/MemoryManager.h"
#include "Platform/Timing.h"

ZubObjectBase** g_pObjectsToGC = nullptr;
int32_t g_ObjectsToGCSize = 0;
int32_t g_ObjectsToGCCapacity = 0;
int32_t g_ObjectsToGCSizeSnapshot = 0;
std::atomic<int32_t> g_ObjectGCbuildframe{0};
std::atomic<int32_t> g_ObjectGCcleanframe{0};
std::atomic<int32_t> g_GCThreadExecutionTime{0};
GCContext g_GCContext;

namespace {

constexpr double kThreadWaitMargin = 0.7;
constexpr double kThreadWaitBlend = 0.02;
constexpr int64_t kMaxThreadSpan = 40000;

struct GCThread {
    std::thread thread;
    std::mutex termMutex;  // "TermMutex": guards the stop flag and the wake-up
    std::condition_variable wake;
    bool stop = false;
};
// Never destroyed at exit: a thread left running ends with the process.
GCThread* g_pGCThread = nullptr;

[[noreturn]] void BadFreeList(const char* message) {
    dbg_csol.Output("%s", message);
    std::abort();
}

void DeleteWaitingArrays() {
    GCContext& ctx = g_GCContext;
    for (int i = ctx.m_arraysCount - 1; i >= 0; --i) {
        GCArrayThing* holder = ctx.m_pArraysToFree[i];
        if (holder == nullptr) BadFreeList("NULL array found in free list\n");
        if (holder->m_pArray == nullptr) BadFreeList("Array in free list is malformed\n");
        delete holder;
    }
    ctx.m_arraysCount = 0;
}

// The batch handed over: array holders of the previous batch first, then
// the snapshot of detached objects.
void FreeBatch() {
    DeleteWaitingArrays();
    for (int i = 0; i < g_ObjectsToGCSizeSnapshot; ++i) ZubObjectBase::ThreadFree(g_pObjectsToGC[i], true, &g_GCContext);
}

bool BatchPending() {
    return g_ObjectGCcleanframe.load(std::memory_order_acquire) <
           g_ObjectGCbuildframe.load(std::memory_order_acquire);
}

void FinishBatch() { g_ObjectGCcleanframe.fetch_add(1, std::memory_order_release); }

int64_t FrameTime() {
    const double rate = g_GCFrameTiming.frameRate.load(std::memory_order_relaxed);
    return static_cast<int64_t>(1000000.0 / (rate < 2.0 ? 1.0 : rate));
}

// Sleeps a share of what is left of the frame, adapting from 0 up.
class ThreadSleep {
public:
    int64_t Next(int64_t remaining) {
        if (m_first) {
            m_first = false;
            m_sleep = 0.0;
        } else if (m_sleep > kThreadWaitMargin * static_cast<double>(remaining)) {
            m_sleep = kThreadWaitMargin * static_cast<double>(remaining);
        } else {
            m_sleep += kThreadWaitBlend * (static_cast<double>(remaining) - m_sleep);
        }
        if (m_sleep < 0.0) m_sleep = 0.0;
        return static_cast<int64_t>(m_sleep);
    }

private:
    bool m_first = true;
    double m_sleep = 0.0;
};

// Waits the time, or until a batch or the stop request arrives; true to stop.
bool WaitOrStop(GCThread& self, int64_t micros) {
    std::unique_lock lock(self.termMutex);
    self.wake.wait_for(lock, std::chrono::microseconds(micros), [&] { return self.stop || BatchPending(); });
    return self.stop;
}

void GCThreadFunc(GCThread* self) {
    pthread_setname_np(pthread_self(), "GC Thread");
    {
        std::lock_guard lock(self->termMutex);
        if (self->stop) return;
    }
    ThreadSleep sleep;
    bool first = true;
    int64_t previousStart = 0;
    for (;;) {
        const int64_t now = Timing_Time();
        const bool pending = BatchPending();
        int64_t deadline = -1;
        if (!first) {
            const int64_t frame = FrameTime();
            const int64_t span = std::min({pending ? now - previousStart : frame, frame, kMaxThreadSpan});
            deadline = now + span;
        }
        if (pending) {
            FreeBatch();
            FinishBatch();
        }
        if (deadline >= 0) {
            g_GCThreadExecutionTime.store(static_cast<int32_t>(Timing_Time() - now), std::memory_order_relaxed);
            if (WaitOrStop(*self, sleep.Next(deadline - Timing_Time()))) return;
        }
        previousStart = now;
        first = false;
    }
}

// Without a running thread the batch is freed on the calling thread.
void FreePendingBatchHere() {
    if (!BatchPending()) return;
    FreeBatch();
    FinishBatch();
}

void DropDeferredReference(RValue* value) {
    switch (value->Kind()) {
    case VALUE_STRING: FREE_RValue__Pre(value); break;
    case VALUE_ARRAY:
        if (value->pArray != nullptr) Array_DecRef(value->pArray);
        break;
    default: BadFreeList("Invalid rval found in decref list\n");
    }
    value->v64 = 0;
    value->kind = VALUE_UNSET;
}

// Gives the cells freed on the thread back to the main free list.
void ReturnCells(GCContext& ctx) {
    for (RValue* cell = ctx.m_pCellHead; cell != nullptr;) {
        RValue* next = *reinterpret_cast<RValue**>(cell);
        FreeRValue(cell, nullptr);
        cell = next;
    }
    ctx.m_pCellHead = ctx.m_pCellTail = nullptr;
    ctx.m_cellCount = 0;
}

}  // namespace

void AppendObjectToGC(ZubObjectBase* object) {
    if (g_ObjectsToGCSize == g_ObjectsToGCCapacity) {
        g_ObjectsToGCCapacity = g_ObjectsToGCCapacity == 0 ? 1 : g_ObjectsToGCCapacity * 2;
        g_pObjectsToGC = static_cast<ZubObjectBase**>(MemoryManager::ReAlloc(
            g_pObjectsToGC, sizeof(ZubObjectBase*) * static_cast<size_t>(g_ObjectsToGCCapacity), __FILE__, __LINE__,
            false));
    }
    g_pObjectsToGC[g_ObjectsToGCSize++] = object;
}

void StartGCThread() {
    if (g_pGCThread != nullptr) return;
    g_pGCThread = new GCThread();
    g_pGCThread->thread = std::thread(GCThreadFunc, g_pGCThread);
}

void EndGCThread() {
    if (g_pGCThread == nullptr) return;
    {
        std::lock_guard lock(g_pGCThread->termMutex);
        g_pGCThread->stop = true;
    }
    g_pGCThread->wake.notify_all();
    g_pGCThread->thread.join();
    delete g_pGCThread;
    g_pGCThread = nullptr;
}

void KickOffGCThread() {
    g_ObjectsToGCSizeSnapshot = g_ObjectsToGCSize;
    g_ObjectGCbuildframe.fetch_add(1, std::memory_order_release);
    if (g_pGCThread == nullptr) {
        FreePendingBatchHere();
        return;
    }
    { std::lock_guard lock(g_pGCThread->termMutex); }
    g_pGCThread->wake.notify_one();
}

bool IsGCThreadDone() { return !BatchPending(); }

void WaitForGCThread() {
    if (g_pGCThread == nullptr) {
        FreePendingBatchHere();
        return;
    }
    for (int spins = 0; !IsGCThreadDone(); ++spins)
        if (spins > 64) std::this_thread::yield();
}

void ResetObjectGCList() {
    for (int kind = 0; kind < OBJECT_KIND_MAX; ++kind) {
        if (g_pObjectGCFreeList[kind] == nullptr) continue;
        g_pObjectGCFreeListTail[kind]->m_pNext = ZubObjectBase::ms_pFreeList[kind];
        ZubObjectBase::ms_pFreeList[kind] = g_pObjectGCFreeList[kind];
        g_pObjectGCFreeList[kind] = g_pObjectGCFreeListTail[kind] = nullptr;
    }
    GCContext& ctx = g_GCContext;
    for (int i = ctx.m_decRefCount - 1; i >= 0; --i) {
        DropDeferredReference(ctx.m_pDecRefValues[i]);
        if (ctx.m_pDecRefFreeCell[i]) FreeRValue(ctx.m_pDecRefValues[i], nullptr);
    }
    ctx.m_decRefCount = 0;
    ReturnCells(ctx);
    g_ObjectsToGCSize = 0;
    g_ObjectsToGCSizeSnapshot = 0;
}

namespace {

void DrainGCThread() {
    if (!g_UseMultithreadedGC) return;
    WaitForGCThread();
    ResetObjectGCList();
}

}  // namespace

void DoFullGC() {
    if (!g_fGarbageCollection) return;
    const int doGC = g_fDoGC;
    g_fDoGC = 1;
    DoGenerationalGC(GC_NUM_GENERATIONS - 1);
    DrainGCThread();
    g_fDoGC = doGC;
}

void ResetGC() {
    if (!g_fGarbageCollection) return;
    DrainGCThread();
    g_GenToCollect = 0;
    g_GCframe = 0;
    for (CGCGeneration& gen : g_GCGens) gen.Reset();
}

void FreeAllObjects() {
    if (!g_fGarbageCollection) return;
    DrainGCThread();
    if (g_pGlobal != nullptr) RemoveGCRoot(g_pGlobal);
    g_pGlobal = nullptr;
    g_pGCObjectContainer = nullptr;
}
