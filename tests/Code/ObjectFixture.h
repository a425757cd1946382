// A fixture that leaves no script object behind: every object still holding
// a slot is freed, then the pools are emptied.
#pragma once

#include <gtest/gtest.h>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/VM_GC.h"
#include "Files/Instance/ZubObject.h"

class ObjectFixture : public ::testing::Test {
protected:
    void SetUp() override {
        g_fCopyOnWriteEnabled = 1;
        g_CurrentArrayOwner = 0;
        g_fSuppressErrors = 0;
        g_fIndexOutOfRange = 0;
        g_MaxGen = 5;
        g_IgnoreGen = 1;
    }

    void TearDown() override {
        // Array references between holders are not followed while freeing.
        g_fCopyOnWriteEnabled = 0;
        for (int slot = 0; slot < g_slotObjects.m_capacity; ++slot)
            if (ZubObjectBase* object = g_slotObjects.get(slot)) ZubObjectBase::Free(object, false);
        ZubObjectBase::FreeAll();
        g_fCopyOnWriteEnabled = 1;
        g_CurrentArrayOwner = 0;
        g_fSuppressErrors = 0;
    }

    static ZubObjectBase* NewStruct() { return ZubObjectBase::Alloc(0, VALUE_UNSET, OBJECT_KIND_ZUBOBJECTBASE); }

    static RValue Number(double value) {
        RValue v{};
        v.val = value;
        v.kind = VALUE_REAL;
        return v;
    }

    static RValue Undefined() {
        RValue v{};
        v.kind = VALUE_UNDEFINED;
        return v;
    }
};
