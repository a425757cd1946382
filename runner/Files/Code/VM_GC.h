// The generational, incremental mark-and-sweep collector: generations and
// their root sets, the write barrier, the mark queue, the collection passes
// and the collector thread that frees what a pass found unreachable.
#pragma once

#include <atomic>
#include <cstdint>

#include "Files/Base/CHashMap.h"
#include "Files/Code/RValue.h"
#include "Files/Run/Run_Thread.h"

struct GCContext;

constexpr int GC_NUM_GENERATIONS = 5;
constexpr float GC_INITIAL_EFFICIENCY = 4096.0f;

// A root set: object -> itself, keyed by address, 16 buckets at first.
using GCRootMap = CHashMap<ZubObjectBase*, ZubObjectBase*, 4>;

struct CGCGeneration {
    GCRootMap* m_pRoots;
    int32_t m_rangeMin;   // lowest slot of an object of this generation
    int32_t m_rangeMax;   // highest, -1 when empty
    int32_t m_lastFrame;  // collector frame of the last finished pass, -1 never
    int32_t m_baseTouched;
    int32_t m_baseCollected;
    int32_t m_touched;    // objects marked in the last finished pass
    int32_t m_collected;  // objects freed in it
    float m_efficiency;
    int64_t m_time;       // microseconds of the current or last pass
    int64_t m_prevTime;

    CGCGeneration();
    ~CGCGeneration();
    CGCGeneration(const CGCGeneration&) = delete;
    CGCGeneration& operator=(const CGCGeneration&) = delete;

    // Empties roots and range and forgets every statistic but the times.
    void Reset();
    void AddLeafRoot(ZubObjectBase* object);
    void AddContainerRoot(ZubObjectBase* object);
    void InsertRoot(ZubObjectBase* object);
    bool IsRoot(ZubObjectBase* object) const;
    void RemoveRoot(ZubObjectBase* object);
    void UpdateRange(int slot) {
        if (slot < m_rangeMin) m_rangeMin = slot;
        if (slot > m_rangeMax) m_rangeMax = slot;
    }
    void ClearRange() {
        m_rangeMin = 0x7FFFFFFF;
        m_rangeMax = -1;
    }
    // Rebuilds a root map of more than 16 buckets that is under 1/16 used.
    void ShrinkRoots();
};
extern CGCGeneration g_GCGens[GC_NUM_GENERATIONS];

// Settings and state.
extern int g_fDoGC;              // routine passes allowed (gc_enable)
extern int g_MaxGen;             // objects of a higher generation are not queued
extern int g_NewObjGCgen;        // generation of new objects
extern int g_GenToCollectHint;   // deepest generation of a dropped object
extern int g_UseGCCollectHint;
extern int g_IgnoreGen;          // the next mark ignores g_MaxGen
extern int g_objectstouched;     // objects marked in the pass
extern int g_disposeSlotID;      // slot of "@@Dispose@@", -1 until known

// Pass state.
enum : int32_t { GC_STATE_IDLE = 0, GC_STATE_MARKING = 1, GC_STATE_DISPOSED = 2 };
extern int32_t g_GCstate;
extern int32_t g_GCcollectinggen;
extern int32_t g_GenToCollect;
extern int32_t g_LastGenCollected;
extern int32_t g_GCframe;         // +1 after every finished pass
extern uint8_t g_fForceSingleGC;  // the next routine call runs a forced pass
extern uint8_t g_fDidGC;          // the last call finished a pass

// Tunables.
extern int64_t g_GC_opt_targetframeexectime;  // marking budget (µs); -n: at least n
extern int64_t g_GC_opt_targetframeexectime_dynmargin;
extern int g_UseMultithreadedGC;
extern int g_TargetMultithreadedGC;

// What the main loop tells the collector about the current frame.
struct GCFrameTiming {
    int64_t frameStart = 0;              // Timing_Time() at the frame's start
    std::atomic<double> frameRate{30.0}; // the game timer's frames per second
    bool fixedRate = false;              // the timer runs at a fixed rate
    int64_t preFlipDuration = -1;        // negative when not measured
};
extern GCFrameTiming g_GCFrameTiming;

// Hand-over to the collector thread.
extern ZubObjectBase** g_pObjectsToGC;
extern int32_t g_ObjectsToGCSize;
extern int32_t g_ObjectsToGCSizeSnapshot;
extern std::atomic<int32_t> g_ObjectGCbuildframe;
extern std::atomic<int32_t> g_ObjectGCcleanframe;
extern std::atomic<int32_t> g_GCThreadExecutionTime;
extern GCContext g_GCContext;
// Appends a swept, detached object to the next batch.
void AppendObjectToGC(ZubObjectBase* object);

inline int GetNewObjGCGen() { return g_NewObjGCgen; }

// Reports a collector call made off the main thread. The call goes on and
// races with the main thread: fatal in debug builds.
void GCReportNotMainThread(const char* message);
inline void GCErrorIfNotMainThread(const char* message) {
    if (!IsMainThread()) GCReportNotMainThread(message);
}

// Queue an object, or what a value refers to, for marking.
void AddGCRefObj(ZubObjectBase* object, bool ignoreGeneration, ZubObjectBase* owner, bool fromValue);
void AddGCRefRValue(RValue* value, ZubObjectBase* owner);
// Forgets the queue, clearing the queued flag of what was not yet marked.
void ResetGCRefs();
// Takes the object out of the root sets of generations 0 .. its own.
void RemoveGCRoot(ZubObjectBase* object);

// Registers a source of a dynamic root: an object (or null) queued, forced,
// at every marking call.
void GC_AddDynamicRootSource(ZubObjectBase* (*source)());

// A routine pass (generation < 0) or a forced pass of the generation.
void DoGenerationalGC(int generation);
void MarkAndSweepGen(int generation, int frame, bool full);
// A forced pass of every generation that also drains the collector thread.
void DoFullGC();
// Shutdown: drains, then forgets every generation's roots and statistics.
void ResetGC();
// Shutdown: drains and forgets the global object and the global container,
// so that the next full pass frees everything.
void FreeAllObjects();

// The collector thread ("GC Thread").
void StartGCThread();
void EndGCThread();
void KickOffGCThread();
bool IsGCThreadDone();
// Waits until the thread has finished the batch handed over; without a
// running thread the batch is freed here.
void WaitForGCThread();
// Merges what the thread freed into the allocator's lists (thread idle).
void ResetObjectGCList();
