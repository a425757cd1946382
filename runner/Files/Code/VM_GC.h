// The generational collector's state that objects read when they are made
// and marked. The collection passes are not running yet: new objects join
// g_NewObjGCgen and the mark queue takes nothing.
#pragma once

#include <cstdint>

#include "Files/Code/RValue.h"

constexpr int GC_NUM_GENERATIONS = 5;

struct CGCGeneration {
    int32_t m_rangeMin = 0x7FFFFFFF;  // lowest slot of an object of this generation
    int32_t m_rangeMax = -1;          // highest

    void UpdateRange(int slot) {
        if (slot < m_rangeMin) m_rangeMin = slot;
        if (slot > m_rangeMax) m_rangeMax = slot;
    }
};
extern CGCGeneration g_GCGens[GC_NUM_GENERATIONS];

extern int g_NewObjGCgen;  // generation of new objects
extern int g_MaxGen;       // objects of a higher generation are not marked
extern int g_IgnoreGen;    // the next mark ignores g_MaxGen
extern int g_objectstouched;
extern int g_disposeSlotID;  // slot of "@@Dispose@@", -1 until known

inline int GetNewObjGCGen() { return g_NewObjGCgen; }

// Queue an object, or what a value refers to, for marking.
void AddGCRefObj(ZubObjectBase* object, bool ignoreGeneration, ZubObjectBase* owner, bool fromValue);
void AddGCRefRValue(RValue* value, ZubObjectBase* owner);
