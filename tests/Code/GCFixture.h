// A collector set up as the loader leaves it: a global object and the
// always-live container in generation 4, the global object a root of
// generation 4, new objects in generation 0 and slots handed out in order.
// Every object is freed and the collector reset between tests.
#pragma once

#include <gtest/gtest.h>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/VM_GC.h"
#include "Files/Instance/ZubObject.h"

class GCFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ResetCollector();
        g_NewObjGCgen = 4;
        global = NewStruct();
        container = new GCObjectContainer();
        g_pGlobal = global;
        g_pGCObjectContainer = container;
        g_GCGens[4].AddContainerRoot(global);
        global->Add("always_live", static_cast<ZubObjectBase*>(container), 0);
        g_NewObjGCgen = 0;
    }

    void TearDown() override {
        EndGCThread();
        ResetCollector();
    }

    static ZubObjectBase* NewStruct() { return ZubObjectBase::Alloc(0, VALUE_UNSET, OBJECT_KIND_ZUBOBJECTBASE); }

    static RValue ObjectValue(ZubObjectBase* object) {
        RValue v{};
        v.pObj = object;
        v.kind = VALUE_OBJECT;
        return v;
    }

    static RValue Undefined() {
        RValue v{};
        v.kind = VALUE_UNDEFINED;
        return v;
    }

    // A pooled object still in the slot table (freed ones stay readable in
    // their pool).
    static bool Alive(const ZubObjectBase* object) {
        return object->m_slot >= 0 && g_slotObjects.get(object->m_slot) == object;
    }

    ZubObjectBase* global = nullptr;
    GCObjectContainer* container = nullptr;

private:
    static void ResetCollector() {
        WaitForGCThread();
        ResetObjectGCList();
        ResetGCRefs();
        FreeEveryObject();
        for (CGCGeneration& gen : g_GCGens) gen.Reset();
        g_GCstate = GC_STATE_IDLE;
        g_GenToCollect = 0;
        g_GenToCollectHint = -1;
        g_LastGenCollected = -1;
        g_GCframe = 0;
        g_fDoGC = 1;
        g_fForceSingleGC = 0;
        g_fDidGC = 0;
        g_NewObjGCgen = 0;
        g_MaxGen = 5;
        g_IgnoreGen = 1;
        g_UseMultithreadedGC = g_TargetMultithreadedGC = 1;
        g_GC_opt_targetframeexectime = 100;
        g_disposeSlotID = -1;  // the variable tables may differ between tests
        g_pGlobal = nullptr;
        g_pGCObjectContainer = nullptr;
    }

    static void FreeEveryObject() {
        g_fCopyOnWriteEnabled = 0;  // array references between holders are not followed
        for (int slot = 0; slot < g_slotObjects.m_capacity; ++slot)
            if (ZubObjectBase* object = g_slotObjects.get(slot)) ZubObjectBase::Free(object, false);
        ZubObjectBase::FreeAll();
        g_fCopyOnWriteEnabled = 1;
        if (g_slotObjects.m_capacity > 0) g_slotObjects.setFreeRange(0);
        g_slotObjects.m_hint = 0;
    }
};
