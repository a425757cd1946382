#include "Files/Function/Function_GC.h"

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/VM_GC.h"
#include "Files/Instance/ZubObject.h"

namespace {

constexpr uint32_t kMemberFlags = ERV_Enumerable | ERV_Configurable | ERV_Writable;

void SetReal(RValue& result, double value) {
    result.val = value;
    result.flags = 0;
    result.kind = VALUE_REAL;
}

// Live objects per generation, counted over the slot table.
void CountObjectsPerGeneration(double counts[GC_NUM_GENERATIONS]) {
    int seen = 0;
    for (int slot = 0; slot < g_slotObjects.m_capacity && seen < g_slotObjects.m_count; ++slot) {
        const ZubObjectBase* object = g_slotObjects.m_pObjects[slot];
        if (object == nullptr) continue;
        ++seen;
        if (object->m_gcGeneration >= 0 && object->m_gcGeneration < GC_NUM_GENERATIONS)
            counts[object->m_gcGeneration] += 1.0;
    }
}

void AddGenerationCounts(ZubObjectBase* stats) {
    double counts[GC_NUM_GENERATIONS] = {};
    CountObjectsPerGeneration(counts);
    RValue array{};
    CreateArray(&array, GC_NUM_GENERATIONS, counts[0], counts[1], counts[2], counts[3], counts[4]);
    stats->Add("num_objects_in_generation", array, kMemberFlags);
    FREE_RValue(&array);
}

}  // namespace

void F_GCCollect(RValue&, CInstance*, CInstance*, int, RValue*) {
    g_fForceSingleGC = 1;
    g_GenToCollect = 3;
}

void F_GCEnable(RValue&, CInstance*, CInstance*, int, RValue* args) { g_fDoGC = ZubGetBool(args, 0) ? 1 : 0; }

void F_GCIsEnabled(RValue& result, CInstance*, CInstance*, int, RValue*) { SetReal(result, g_fDoGC ? 1.0 : 0.0); }

void F_GCGetStats(RValue& result, CInstance*, CInstance*, int, RValue*) {
    ZubSetInstance(&result);
    ZubObjectBase* stats = result.pObj;
    const bool finished = g_fDidGC && g_LastGenCollected >= 0 && g_LastGenCollected < GC_NUM_GENERATIONS;
    const CGCGeneration* last = finished ? &g_GCGens[g_LastGenCollected] : nullptr;
    stats->Add("objects_touched", last != nullptr ? static_cast<double>(last->m_touched) : 0.0, kMemberFlags);
    stats->Add("objects_collected", last != nullptr ? static_cast<double>(last->m_collected) : 0.0, kMemberFlags);
    stats->Add("traversal_time", last != nullptr ? static_cast<double>(last->m_time) : 0.0, kMemberFlags);
    stats->Add("collection_time", static_cast<double>(g_GCThreadExecutionTime.load(std::memory_order_relaxed)),
               kMemberFlags);
    stats->Add("gc_frame", static_cast<double>(g_GCframe), kMemberFlags);
    stats->Add("generation_collected", static_cast<double>(g_LastGenCollected), kMemberFlags);
    stats->Add("num_generations", static_cast<double>(GC_NUM_GENERATIONS), kMemberFlags);
    AddGenerationCounts(stats);
}

void F_GCTargetFrameTime(RValue&, CInstance*, CInstance*, int, RValue* args) {
    g_GC_opt_targetframeexectime = ZubGetInt64(args, 0);
}

void F_GCGetTargetFrameTime(RValue& result, CInstance*, CInstance*, int, RValue*) {
    result.v64 = g_GC_opt_targetframeexectime;
    result.flags = 0;
    result.kind = VALUE_INT64;
}
