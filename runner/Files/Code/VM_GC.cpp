#include "Files/Code/VM_GC.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Instance/ZubObject.h"
#include "Platform/MemoryManager.h"
#include "Platform/Timing.h"

int g_fGarbageCollection = 1;
int g_fDoGC = 1;
int g_MaxGen = 5;
int g_NewObjGCgen = 0;
int g_GenToCollectHint = -1;
int g_UseGCCollectHint = 1;
int g_IgnoreGen = 1;
int g_objectstouched = 0;
int g_disposeSlotID = -1;

CGCGeneration g_GCGens[GC_NUM_GENERATIONS];

namespace {

// The mark queue: objects waiting for their mark routine.
struct GCRef {
    ZubObjectBase* object;
    uint8_t ignoreGeneration;
};
GCRef* g_pGCRefs = nullptr;
int g_numGCRefs = 0;
int g_maxGCRefs = 0;

void GrowGCRefs() {
    g_maxGCRefs = g_maxGCRefs == 0 ? 1 : g_maxGCRefs * 2;
    g_pGCRefs = static_cast<GCRef*>(MemoryManager::ReAlloc(
        g_pGCRefs, sizeof(GCRef) * static_cast<size_t>(g_maxGCRefs), __FILE__, __LINE__, false));
}

void ClearRootMap(GCRootMap* map) {
    std::memset(static_cast<void*>(map->m_elements), 0, sizeof(GCRootMap::Element) * static_cast<size_t>(map->m_curSize));
    map->m_numUsed = 0;
    map->m_maxProbe = 0;
}

// New objects take the current stamp: a pass counts what is made while it
// runs as marked, and the barrier marks what is stored into it.
bool MarkedOrCreatedThisPass(const ZubObjectBase* object) {
    return object->m_gcStamp == ZubObjectBase::ms_currentCounter;
}

// While marking, an unmarked object of a collected generation that a marked
// object now refers to must still be marked.
bool NeedsMarkThisPass(const ZubObjectBase* object) {
    return !MarkedOrCreatedThisPass(object) && object->m_gcGeneration <= g_GCcollectinggen;
}

int g_consideringGCRef = 0;

}  // namespace

// ---------------------------------------------------------------- generations

CGCGeneration::CGCGeneration()
    : m_pRoots(new GCRootMap()),
      m_rangeMin(0x7FFFFFFF),
      m_rangeMax(-1),
      m_lastFrame(-1),
      m_baseTouched(0),
      m_baseCollected(0),
      m_touched(0),
      m_collected(0),
      m_efficiency(GC_INITIAL_EFFICIENCY),
      m_time(-1),
      m_prevTime(-1) {}

CGCGeneration::~CGCGeneration() { delete m_pRoots; }

void CGCGeneration::Reset() {
    ClearRootMap(m_pRoots);
    ClearRange();
    m_lastFrame = -1;
    m_baseTouched = m_baseCollected = m_touched = m_collected = 0;
    m_efficiency = GC_INITIAL_EFFICIENCY;
}

void CGCGeneration::AddLeafRoot(ZubObjectBase* object) {
    object->m_objFlags |= OBJ_FLAG_GC_ROOT;
    InsertRoot(object);
}

void CGCGeneration::AddContainerRoot(ZubObjectBase* object) {
    object->m_objFlags |= OBJ_FLAG_GC_ROOT | OBJ_FLAG_GC_CONTAINER_ROOT;
    InsertRoot(object);
}

void CGCGeneration::InsertRoot(ZubObjectBase* object) { m_pRoots->Insert(object, object); }

bool CGCGeneration::IsRoot(ZubObjectBase* object) const { return m_pRoots->FindPositionCheckKey(object) >= 0; }

void CGCGeneration::RemoveRoot(ZubObjectBase* object) { m_pRoots->DeleteCheckKey(object); }

void CGCGeneration::ShrinkRoots() {
    if (m_pRoots->m_curSize <= 16 || m_pRoots->m_numUsed * 16 >= m_pRoots->m_curSize) return;
    auto* smaller = new GCRootMap();
    for (auto& element : *m_pRoots) smaller->Insert(element.key, element.value);
    delete m_pRoots;
    m_pRoots = smaller;
}

void RemoveGCRoot(ZubObjectBase* object) {
    for (int gen = 0; gen <= object->m_gcGeneration && gen < GC_NUM_GENERATIONS; ++gen)
        g_GCGens[gen].RemoveRoot(object);
}

// ---------------------------------------------------------------- mark queue

void AddGCRefObj(ZubObjectBase* object, bool ignoreGeneration, ZubObjectBase* /*owner*/, bool /*fromValue*/) {
    if ((object->m_objFlags & OBJ_FLAG_GC_QUEUED) != 0 || MarkedOrCreatedThisPass(object)) return;
    if (!ignoreGeneration && object->m_gcGeneration > g_MaxGen) return;
    object->m_objFlags |= OBJ_FLAG_GC_QUEUED;
    if (g_numGCRefs == g_maxGCRefs) GrowGCRefs();
    g_pGCRefs[g_numGCRefs++] = GCRef{object, static_cast<uint8_t>(ignoreGeneration)};
}

void AddGCRefRValue(RValue* value, ZubObjectBase* owner) {
    ZubObjectBase* object = nullptr;
    switch (value->Kind()) {
    case VALUE_ARRAY:
        if (value->pArray != nullptr) object = value->pArray->m_pHolder;
        break;
    case VALUE_OBJECT:
    case VALUE_ACCESSOR: object = value->pObj; break;
    default: break;
    }
    if (object != nullptr) AddGCRefObj(object, false, owner, true);
}

void ResetGCRefs() {
    for (int i = g_consideringGCRef; i < g_numGCRefs; ++i) g_pGCRefs[i].object->m_objFlags &= ~OBJ_FLAG_GC_QUEUED;
    g_numGCRefs = 0;
    g_consideringGCRef = 0;
}

// ---------------------------------------------------------------- write barrier

void GCReportNotMainThread(const char* message) {
    ErrorIfNotMainThread(message);
#ifndef NDEBUG
    std::abort();
#endif
}

namespace {

// The barrier's work: while marking, or for a reference from an older
// object to a younger one.
[[gnu::noinline]] void RecordReference(ZubObjectBase* container, ZubObjectBase* child) {
    const bool marking = g_GCstate == GC_STATE_MARKING;
    bool queued = false;
    if (marking && MarkedOrCreatedThisPass(container) && NeedsMarkThisPass(child)) {
        AddGCRefObj(child, false, container, false);
        queued = true;
    }
    const int childGen = child->m_gcGeneration;
    const int containerGen = container->m_gcGeneration;
    if (childGen >= containerGen) return;
    g_GCGens[childGen].AddLeafRoot(child);
    if (marking && !queued && NeedsMarkThisPass(child)) AddGCRefObj(child, false, container, false);
    for (int gen = childGen + 1; gen < containerGen; ++gen) g_GCGens[gen].AddContainerRoot(container);
}

}  // namespace

void DeterminePotentialRoot(ZubObjectBase* container, ZubObjectBase* child) {
    if (!g_fGarbageCollection) return;
    GCErrorIfNotMainThread("You are copying a struct/array to another struct/array or a data structure on a thread");
    if (container == nullptr || child == nullptr) return;
    if (g_GCstate != GC_STATE_MARKING && child->m_gcGeneration >= container->m_gcGeneration) return;
    RecordReference(container, child);
}

void GCCollectHint(ZubObjectBase* object) {
    if (object != nullptr && object->m_gcGeneration > g_GenToCollectHint) g_GenToCollectHint = object->m_gcGeneration;
}

// ---------------------------------------------------------------- pass state

int32_t g_GCstate = GC_STATE_IDLE;
int32_t g_GCcollectinggen = 0;
int32_t g_GenToCollect = 0;
int32_t g_LastGenCollected = -1;
int32_t g_GCframe = 0;
uint8_t g_fForceSingleGC = 0;
uint8_t g_fDidGC = 0;

int64_t g_GC_opt_targetframeexectime = 100;
int64_t g_GC_opt_targetframeexectime_dynmargin = 2000;
int g_UseMultithreadedGC = 1;
int g_TargetMultithreadedGC = 1;
GCFrameTiming g_GCFrameTiming;

namespace {

constexpr int kRefChunkSize = 32;
constexpr float kMinRefsToTestMul = 3.0f;
constexpr float kRefsToTestBlend = 0.02f;
constexpr int kObjectThresh = 200;
constexpr int64_t kExecutionTimeThresh = 500;
constexpr float kGrowthThresh = 2.0f;
constexpr float kEfficiencyThresh = 4.0f;
constexpr float kEfficiencyThreshScale = 0.5f;
constexpr float kEfficiencyUpScale = 1.1f;
constexpr double kTimeScaleThresh = 2.0;

// Mark bitmap, one bit per slot.
uint32_t* g_pGCMap = nullptr;
int32_t g_GCMapSize = 0;
// Slots the sweep scans: [start, end).
int32_t g_GCrangestart = 0;
int32_t g_GCrangeend = 0;
// Unmarked objects of the scanned slots.
ZubObjectBase** g_pGCPreSweepList = nullptr;
int32_t g_numGCPreSweep = 0;
int32_t g_maxGCPreSweep = 0;
float g_GCminrefstotest = 0.0f;
int32_t g_GClastnumslotobjects = -1;
int64_t g_GC_prevframestarttime = 0;
int64_t g_GC_prevframeexectime = 0;

int FirstPreSweepSlot() { return g_numGCPreSweep > 0 ? g_pGCPreSweepList[0]->m_slot : -1; }

void SizeMarkMap(bool clearAll) {
    const int32_t words = (g_slotObjects.m_capacity + 31) / 32;
    if (words != g_GCMapSize)
        MemoryManager::SetLength(reinterpret_cast<void**>(&g_pGCMap), sizeof(uint32_t) * static_cast<size_t>(words),
                                 __FILE__, __LINE__);
    if (words > g_GCMapSize && !clearAll)
        std::memset(g_pGCMap + g_GCMapSize, 0, sizeof(uint32_t) * static_cast<size_t>(words - g_GCMapSize));
    g_GCMapSize = words;
    if (clearAll && words > 0) std::memset(g_pGCMap, 0, sizeof(uint32_t) * static_cast<size_t>(words));
}

// [lowest slot, highest slot + 1) over generations 0 .. g; empty as [0, 0).
void RangeOfGenerations(int g, int32_t* start, int32_t* end) {
    int32_t low = 0x7FFFFFFF;
    int32_t high = -1;
    for (int gen = 0; gen <= g; ++gen) {
        if (g_GCGens[gen].m_rangeMin < low) low = g_GCGens[gen].m_rangeMin;
        if (g_GCGens[gen].m_rangeMax > high) high = g_GCGens[gen].m_rangeMax;
    }
    *start = high < 0 ? 0 : low;
    *end = high + 1;
}

std::vector<ZubObjectBase* (*)()>& DynamicRootSources() {
    static std::vector<ZubObjectBase* (*)()> sources;
    return sources;
}

void QueueDynamicRoots() {
    for (ZubObjectBase* (*source)() : DynamicRootSources())
        if (ZubObjectBase* object = source()) AddGCRefObj(object, true, nullptr, false);
}

void BeginPass(int g) {
    ++ZubObjectBase::ms_currentCounter;
    g_GCcollectinggen = g;
    CGCGeneration& gen = g_GCGens[g];
    gen.m_prevTime = gen.m_time;
    gen.m_time = 0;
    gen.m_collected = 0;
    RangeOfGenerations(g, &g_GCrangestart, &g_GCrangeend);
    ResetGCRefs();
    g_GCstate = GC_STATE_MARKING;
    g_objectstouched = 0;
    g_MaxGen = g;
    for (auto& element : *gen.m_pRoots) AddGCRefObj(element.value, true, nullptr, false);
}

// Microseconds of marking allowed in this call.
int64_t MarkBudget(int64_t now) {
    const int64_t setting = g_GC_opt_targetframeexectime;
    if (setting >= 0) return setting;
    const GCFrameTiming& timing = g_GCFrameTiming;
    if (!timing.fixedRate) return -setting;
    const double rate = timing.frameRate.load(std::memory_order_relaxed);
    const int64_t frameEnd = timing.frameStart + static_cast<int64_t>(1000000.0 / (rate > 0.0 ? rate : 1.0));
    const int64_t preFlip = timing.preFlipDuration - (g_GC_prevframestarttime + g_GC_prevframeexectime);
    const int64_t left = frameEnd - now - (preFlip > 0 ? preFlip : 0) - g_GC_opt_targetframeexectime_dynmargin;
    return left > -setting ? left : -setting;
}

// Queue entries to mark before the clock is first read in this call.
int RefsBeforeFirstClockRead() {
    const int32_t used = g_slotObjects.m_count;
    int refs = 0;
    if (g_GClastnumslotobjects >= 0) {
        const int32_t grown = used > g_GClastnumslotobjects ? used - g_GClastnumslotobjects : 0;
        g_GCminrefstotest = (1.0f - kRefsToTestBlend) * g_GCminrefstotest +
                            kRefsToTestBlend * kMinRefsToTestMul * static_cast<float>(grown);
        refs = static_cast<int>(g_GCminrefstotest);
    }
    g_GClastnumslotobjects = used;
    return refs;
}

// Marks queued objects from the read position on; false when the deadline
// passed first (never when full).
bool DrainGCRefs(bool full, int minRefs, int64_t deadline, int* processed) {
    int k = 0;
    bool inTime = true;
    while (g_consideringGCRef < g_numGCRefs) {
        const GCRef ref = g_pGCRefs[g_consideringGCRef++];
        g_IgnoreGen = ref.ignoreGeneration;
        ref.object->Mark4GC(g_pGCMap, g_GCMapSize * 32);
        ref.object->m_objFlags &= ~OBJ_FLAG_GC_QUEUED;
        ++k;
        if (!full && k >= minRefs && k % kRefChunkSize == 0 && Timing_Time() > deadline) {
            inTime = false;
            break;
        }
    }
    *processed = k;
    return inTime;
}

void AppendPreSweep(ZubObjectBase* object) {
    if (g_numGCPreSweep == g_maxGCPreSweep) {
        g_maxGCPreSweep = g_maxGCPreSweep == 0 ? 1 : g_maxGCPreSweep * 2;
        g_pGCPreSweepList = static_cast<ZubObjectBase**>(MemoryManager::ReAlloc(
            g_pGCPreSweepList, sizeof(ZubObjectBase*) * static_cast<size_t>(g_maxGCPreSweep), __FILE__, __LINE__,
            false));
    }
    g_pGCPreSweepList[g_numGCPreSweep++] = object;
}

// Bits of word w that lie in [start, end).
uint32_t RangeMask(int32_t word, int32_t start, int32_t end) {
    const int32_t first = word * 32;
    uint32_t mask = ~0u;
    if (start > first) mask &= ~0u << (start - first);
    if (end < first + 32) mask &= ~0u >> (first + 32 - end);
    return mask;
}

// Lists the unmarked objects of the scan range; returns the marked count.
int FilterUnmarked() {
    g_numGCPreSweep = 0;
    int live = 0;
    const int32_t end = std::min(g_GCrangeend, g_slotObjects.m_capacity);
    for (int32_t word = g_GCrangestart / 32; word * 32 < end; ++word) {
        const uint32_t occupied = g_slotObjects.m_pAllocatedBits[word] & RangeMask(word, g_GCrangestart, end);
        const uint32_t marked = occupied & (word < g_GCMapSize ? g_pGCMap[word] : 0u);
        live += std::popcount(marked);
        for (uint32_t unmarked = occupied & ~marked; unmarked != 0; unmarked &= unmarked - 1)
            AppendPreSweep(g_slotObjects.m_pObjects[word * 32 + std::countr_zero(unmarked)]);
    }
    return live;
}

bool SweepCandidate(const ZubObjectBase* object, int g) {
    return object->m_gcGeneration <= g && !MarkedOrCreatedThisPass(object);
}

// Runs the dispose hooks of unreachable objects; true when any ran.
bool RunDisposeHooks(int g) {
    if (g_disposeSlotID < 0) g_disposeSlotID = Code_Variable_Find_Slot_From_Name(nullptr, "@@Dispose@@");
    if (g_disposeSlotID < 0) return false;
    bool ran = false;
    for (int i = 0; i < g_numGCPreSweep; ++i) {
        ZubObjectBase* object = g_pGCPreSweepList[i];
        if (!SweepCandidate(object, g) || (object->m_objFlags & OBJ_FLAG_GC_DISPOSED) != 0) continue;
        RValue* hook = object->GetDispose();
        if (hook == nullptr) continue;
        object->m_objFlags |= OBJ_FLAG_GC_DISPOSED;
        RValue result{};
        result.kind = VALUE_UNDEFINED;
        Call_RValue(reinterpret_cast<CInstance*>(object), &result, hook, 0, nullptr);
        FREE_RValue(&result);
        ran = true;
    }
    return ran;
}

void ForgetRoot(ZubObjectBase* object) {
    if ((object->m_objFlags & OBJ_FLAG_GC_CONTAINER_ROOT) != 0)
        RemoveGCRoot(object);
    else if ((object->m_objFlags & OBJ_FLAG_GC_ROOT) != 0)
        g_GCGens[object->m_gcGeneration].RemoveRoot(object);
}

// Takes the object out of the slot table for the collector thread to free.
void Detach(ZubObjectBase* object) {
    object->PreFree();
    g_slotObjects.freeSlot(object->m_slot);
    object->m_slot = -1;
    object->m_gcGeneration = 0;
    object->m_pClassName = nullptr;
    AppendObjectToGC(object);
}

// Frees the unreachable objects at once. Their values may still refer to the
// records of unreachable arrays, so the arrays let go of their elements first
// and are deleted last, once nothing can release a reference into them.
void FreeNow(const std::vector<ZubObjectBase*>& dead) {
    std::vector<GCArrayThing*> arrays;
    for (ZubObjectBase* object : dead)
        if (object->m_kind == OBJECT_KIND_ARRAY) arrays.push_back(static_cast<GCArrayThing*>(object));
    for (GCArrayThing* array : arrays) array->ReleaseElements();
    for (ZubObjectBase* object : dead)
        if (object->m_kind != OBJECT_KIND_ARRAY) ZubObjectBase::Free(object, true);
    for (GCArrayThing* array : arrays) ZubObjectBase::Free(array, true);
}

void Sweep(CGCGeneration& gen, int g, bool detach) {
    std::vector<ZubObjectBase*> dead;
    for (int i = g_numGCPreSweep - 1; i >= 0; --i) {
        ZubObjectBase* object = g_pGCPreSweepList[i];
        if (!SweepCandidate(object, g)) continue;
        ForgetRoot(object);
        if (detach)
            Detach(object);
        else
            dead.push_back(object);
        ++gen.m_collected;
    }
    FreeNow(dead);
}

// Survivors of a pass of g >= 2 moved up a generation: so do their roots.
void PromoteRoots(int g) {
    GCRootMap* emptied = g_GCGens[g - 2].m_pRoots;
    for (auto& element : *emptied) g_GCGens[g - 1].InsertRoot(element.key);
    for (int gen = g - 2; gen > 0; --gen) g_GCGens[gen].m_pRoots = g_GCGens[gen - 1].m_pRoots;
    ClearRootMap(emptied);
    g_GCGens[0].m_pRoots = emptied;
}

// Packs the objects of the young generations' slot ranges down, promoting
// those below generation g - 1.
void CompactSlots(int g, int firstFreedSlot) {
    const int h = g >= 2 ? g - 2 : g;
    int32_t start = 0;
    int32_t end = 0;
    RangeOfGenerations(h, &start, &end);
    if (end == 0) return;
    for (int gen = 0; gen <= h; ++gen) g_GCGens[gen].ClearRange();
    if (firstFreedSlot >= 0 && firstFreedSlot < start) start = firstFreedSlot;
    int32_t lastPlaced = start - 1;
    for (int32_t word = start / 32; word * 32 < end; ++word) {
        for (uint32_t bits = g_slotObjects.m_pAllocatedBits[word] & RangeMask(word, start, end); bits != 0;
             bits &= bits - 1) {
            const int32_t slot = word * 32 + std::countr_zero(bits);
            ZubObjectBase* object = g_slotObjects.m_pObjects[slot];
            if (object->m_gcGeneration < g - 1) ++object->m_gcGeneration;
            if (lastPlaced + 1 < slot) {
                g_slotObjects.moveSlot(slot, lastPlaced + 1);
                object->m_slot = lastPlaced + 1;
            }
            lastPlaced = object->m_slot;
            g_GCGens[object->m_gcGeneration].UpdateRange(lastPlaced);
        }
    }
    g_slotObjects.setFreeRange(lastPlaced > 0 ? lastPlaced : 0);
}

void RecordStatistics(CGCGeneration& gen, int g, int frame, int64_t elapsed) {
    if (gen.m_lastFrame == -1) {
        gen.m_baseTouched = g_objectstouched;
        gen.m_baseCollected = gen.m_collected;
    } else if (gen.m_lastFrame + 1 < frame) {
        bool olderSince = false;
        for (int older = g + 1; older < GC_NUM_GENERATIONS; ++older)
            olderSince = olderSince || g_GCGens[older].m_lastFrame > gen.m_lastFrame;
        if (olderSince) {
            gen.m_baseTouched = g_objectstouched;
            gen.m_efficiency = g_objectstouched > 0
                                   ? static_cast<float>(gen.m_collected) / static_cast<float>(g_objectstouched)
                                   : GC_INITIAL_EFFICIENCY;
        }
    }
    gen.m_lastFrame = frame;
    gen.m_touched = g_objectstouched;
    gen.m_time += elapsed;
    g_GC_prevframeexectime = elapsed;
}

// Leaves the pass to go on in the next call.
void Pause(CGCGeneration* gen, int64_t start) {
    const int64_t elapsed = Timing_Time() - start;
    if (gen != nullptr) gen->m_time += elapsed;
    g_GC_prevframeexectime = elapsed;
}

// Filters, disposes, sweeps, promotes and compacts once marking is done.
void FinishPass(int g, int frame, bool full, int64_t start) {
    CGCGeneration& gen = g_GCGens[g];
    const int live = FilterUnmarked();
    const int firstFreedSlot = FirstPreSweepSlot();
    if (g_numGCPreSweep > 0 && RunDisposeHooks(g)) {
        g_GCstate = GC_STATE_DISPOSED;
        g_GCrangestart = g_GCrangeend = 0;
        Pause(nullptr, start);
        return;
    }
    const bool detach = g_UseMultithreadedGC && !full;
    Sweep(gen, g, detach);
    if (detach) {
        if (g_ObjectsToGCSize > 0 || g_GCContext.m_arraysCount > 0)
            KickOffGCThread();
        else
            g_GCThreadExecutionTime.store(0, std::memory_order_relaxed);
    }
    if (g >= 2) PromoteRoots(g);
    const int32_t length = g_GCrangeend - g_GCrangestart;
    if (g >= 2 || (live > 0 && static_cast<double>(length) / live > 2.0)) CompactSlots(g, firstFreedSlot);
    RecordStatistics(gen, g, frame, Timing_Time() - start);
    g_GCstate = GC_STATE_IDLE;
    g_GCrangestart = g_GCrangeend = 0;
    g_fDidGC = 1;
}

// The generation the next routine pass collects after a pass of c.
int ChooseNextGeneration(int c) {
    CGCGeneration& gen = g_GCGens[c];
    if (gen.m_touched <= kObjectThresh && gen.m_time <= kExecutionTimeThresh) return 0;
    const int32_t baseLive = gen.m_baseTouched - gen.m_baseCollected;
    const float growth =
        baseLive > 0 ? static_cast<float>(gen.m_touched - gen.m_collected) / static_cast<float>(baseLive) : 0.0f;
    if (growth > kGrowthThresh) {
        if (c < 3) return c + 1;
        g_GCGens[3].m_baseTouched = g_GCGens[3].m_touched;
        return 3;
    }
    if (c <= 2 && gen.m_touched > 0) {
        if (gen.m_efficiency == 0.0f) return c + 1;
        if (gen.m_efficiency > 0.0f) {
            const float ratio = static_cast<float>(gen.m_collected) / static_cast<float>(gen.m_touched);
            const bool inefficient = ratio < kEfficiencyThresh && ratio / gen.m_efficiency < kEfficiencyThreshScale;
            gen.m_efficiency *= kEfficiencyUpScale;
            if (inefficient) return c + 1;
        }
    }
    if ((c == 1 || c == 2) && g_GCGens[c - 1].m_time > 0 &&
        static_cast<double>(gen.m_time) / static_cast<double>(g_GCGens[c - 1].m_time) > kTimeScaleThresh)
        return c + 1;
    return 0;
}

void ApplyCollectHint() {
    if (!g_UseGCCollectHint) return;
    const int hinted = std::min(g_GenToCollectHint, 2) + 1;
    if (hinted > g_GenToCollect) g_GenToCollect = hinted;
    g_GenToCollectHint = -1;
}

}  // namespace

// ---------------------------------------------------------------- passes

void MarkAndSweepGen(int g, int frame, bool full) {
    if (!g_fGarbageCollection) {
        g_fDidGC = 1;
        return;
    }
    const int64_t start = Timing_Time();
    const bool newPass = g_GCstate == GC_STATE_IDLE;
    SizeMarkMap(newPass);
    if (newPass) {
        if (g >= GC_NUM_GENERATIONS) {
            g_GC_prevframestarttime = start - g_GCFrameTiming.frameStart;
            return;
        }
        BeginPass(g);
    }
    g = g_GCcollectinggen;
    CGCGeneration& gen = g_GCGens[g];
    const int64_t budget = MarkBudget(start);
    g_GC_prevframestarttime = start - g_GCFrameTiming.frameStart;
    QueueDynamicRoots();
    int processed = 0;
    if (!DrainGCRefs(full, RefsBeforeFirstClockRead(), start + budget, &processed)) {
        Pause(&gen, start);
        return;
    }
    if (!full && processed > 0 && gen.m_time > 0 && gen.m_prevTime - gen.m_time > budget) {
        Pause(&gen, start);
        return;
    }
    if (g_UseMultithreadedGC) {
        if (!full && !IsGCThreadDone()) {
            Pause(nullptr, start);
            return;
        }
        WaitForGCThread();
        ResetObjectGCList();
    }
    g_UseMultithreadedGC = g_TargetMultithreadedGC;
    g_MaxGen = GC_NUM_GENERATIONS;
    FinishPass(g, frame, full, start);
}

void DoGenerationalGC(int generation) {
    g_fDidGC = 0;
    if (!g_fGarbageCollection) return;
    if (!g_fDoGC && !g_fForceSingleGC) return;
    const bool full = generation >= 0 || g_fForceSingleGC;
    g_fForceSingleGC = 0;
    if (full) {
        g_GCstate = GC_STATE_IDLE;
        if (generation >= 0) g_GenToCollect = generation;
    }
    if (g_GCstate == GC_STATE_IDLE) {
        if (generation < 0) ApplyCollectHint();
        for (int gen = 0; gen < g_GenToCollect && gen < GC_NUM_GENERATIONS; ++gen) g_GCGens[gen].ShrinkRoots();
    }
    MarkAndSweepGen(g_GenToCollect, g_GCframe, full);
    if (g_GCstate == GC_STATE_DISPOSED) {
        g_LastGenCollected = g_GenToCollect;
        ++g_GCframe;
        g_GCstate = GC_STATE_IDLE;
        return;
    }
    if (!g_fDidGC) return;
    g_LastGenCollected = g_GenToCollect;
    g_GenToCollect = ChooseNextGeneration(g_LastGenCollected);
    ++g_GCframe;
}

void GC_AddDynamicRootSource(ZubObjectBase* (*source)()) { DynamicRootSources().push_back(source); }
