#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_String.h"
#include "Files/Function/Function_GC.h"
#include "GCFixture.h"

namespace {

class GCTest : public GCFixture {
protected:
    static RValue Call(void (*builtin)(RValue&, CInstance*, CInstance*, int, RValue*), RValue arg = Undefined()) {
        RValue result = Undefined();
        builtin(result, nullptr, nullptr, 1, &arg);
        return result;
    }

    static double Member(const RValue& value, const char* name) { return value.pObj->FindValue(name)->val; }
};

TEST_F(GCTest, StoringAYoungStructIntoTheGlobalObjectRootsBoth) {
    ZubObjectBase* young = NewStruct();
    global->Add("member", ObjectValue(young), 7);

    EXPECT_TRUE(g_GCGens[0].IsRoot(young));
    EXPECT_NE(young->m_objFlags & OBJ_FLAG_GC_ROOT, 0u);
    EXPECT_FALSE(g_GCGens[0].IsRoot(global));
    for (int gen = 1; gen <= 3; ++gen) {
        EXPECT_TRUE(g_GCGens[gen].IsRoot(global)) << gen;
        EXPECT_FALSE(g_GCGens[gen].IsRoot(young)) << gen;
    }
    EXPECT_EQ(global->m_objFlags & (OBJ_FLAG_GC_ROOT | OBJ_FLAG_GC_CONTAINER_ROOT), 0x60u);
}

TEST_F(GCTest, StoringAnOlderObjectIntoAYoungerOneAddsNoRoot) {
    ZubObjectBase* young = NewStruct();
    young->Add("global", ObjectValue(global), 7);
    for (int gen = 0; gen <= 3; ++gen) {
        EXPECT_FALSE(g_GCGens[gen].IsRoot(young)) << gen;
        EXPECT_FALSE(g_GCGens[gen].IsRoot(global)) << gen;
    }
}

TEST_F(GCTest, FullPassFreesOnlyWhatNoRootReaches) {
    ZubObjectBase* member = NewStruct();
    global->Add("member", ObjectValue(member), 7);
    ZubObjectBase* nested = NewStruct();
    member->Add("nested", ObjectValue(nested), 7);
    ZubObjectBase* alwaysLive = NewStruct();
    AddGlobalObject(alwaysLive);
    ZubObjectBase* garbage = NewStruct();
    garbage->Add("cycle", ObjectValue(garbage), 7);

    DoFullGC();
    EXPECT_TRUE(g_fDidGC);
    EXPECT_EQ(g_LastGenCollected, 4);
    for (ZubObjectBase* kept : {global, static_cast<ZubObjectBase*>(container), member, nested, alwaysLive})
        EXPECT_TRUE(Alive(kept));
    EXPECT_FALSE(Alive(garbage));
    EXPECT_EQ(g_GCGens[4].m_collected, 1);
}

TEST_F(GCTest, DisabledCollectorStillRunsTheForcedPassOfGcCollect) {
    ZubObjectBase* garbage = NewStruct();
    RValue no{};
    no.kind = VALUE_BOOL;
    Call(F_GCEnable, no);
    EXPECT_EQ(Call(F_GCIsEnabled).val, 0.0);

    DoGenerationalGC(-1);
    EXPECT_FALSE(g_fDidGC);
    EXPECT_TRUE(Alive(garbage));

    Call(F_GCCollect);
    DoGenerationalGC(-1);
    EXPECT_TRUE(g_fDidGC);
    EXPECT_EQ(g_LastGenCollected, 3);
    EXPECT_FALSE(Alive(garbage));
}

// Any object value stands for the hook here: whether the call succeeds does
// not matter to the collector (errors are suppressed for a hook that cannot
// be called).
TEST_F(GCTest, DisposeHookRunsOnceThenTheNextPassFreesTheObject) {
    g_fSuppressErrors = 1;
    ZubObjectBase* disposable = NewStruct();
    disposable->Add("@@Dispose@@", ObjectValue(NewStruct()), 0);

    DoFullGC();
    EXPECT_FALSE(g_fDidGC);  // the pass ended when the hook ran
    EXPECT_TRUE(Alive(disposable));
    EXPECT_NE(disposable->m_objFlags & OBJ_FLAG_GC_DISPOSED, 0u);
    DoFullGC();
    EXPECT_TRUE(g_fDidGC);
    EXPECT_FALSE(Alive(disposable));
    g_fSuppressErrors = 0;
    Code_Error_Occured = 0;
}

// A batch the collector thread has not finished holds a routine pass
// between its marking and its sweep.
TEST_F(GCTest, ObjectsCreatedOrStoredWhileMarkingAreNotSweptByThatPass) {
    ZubObjectBase* holder = NewStruct();
    global->Add("holder", ObjectValue(holder), 7);
    ZubObjectBase* orphan = NewStruct();
    ZubObjectBase* garbage = NewStruct();
    g_ObjectGCbuildframe.fetch_add(1);

    DoGenerationalGC(-1);
    ASSERT_EQ(g_GCstate, GC_STATE_MARKING);
    ZubObjectBase* created = NewStruct();
    holder->Add("orphan", ObjectValue(orphan), 7);
    WaitForGCThread();
    DoGenerationalGC(-1);

    ASSERT_TRUE(g_fDidGC);
    EXPECT_FALSE(Alive(garbage));
    EXPECT_TRUE(Alive(created));
    EXPECT_TRUE(Alive(orphan));
    DoGenerationalGC(-1);
    EXPECT_FALSE(Alive(created));
}

TEST_F(GCTest, Generation2PassPromotesSurvivorsAndPacksTheirSlots) {
    std::vector<ZubObjectBase*> kept;
    for (int i = 0; i < 8; ++i) {
        ZubObjectBase* object = NewStruct();
        if (i % 2 != 0) continue;
        global->Add(("kept" + std::to_string(i)).c_str(), ObjectValue(object), 7);
        kept.push_back(object);
    }
    const int first = kept.front()->m_slot;

    DoGenerationalGC(2);
    std::vector<int> slots;
    for (ZubObjectBase* object : kept) {
        EXPECT_EQ(object->m_gcGeneration, 1);
        EXPECT_TRUE(g_GCGens[1].IsRoot(object));
        EXPECT_FALSE(g_GCGens[0].IsRoot(object));
        slots.push_back(object->m_slot);
    }
    std::sort(slots.begin(), slots.end());
    EXPECT_EQ(slots, (std::vector<int>{first, first + 1, first + 2, first + 3}));
    EXPECT_EQ(g_GCGens[1].m_rangeMin, first);
    EXPECT_EQ(g_GCGens[1].m_rangeMax, first + 3);
    EXPECT_EQ(g_GCGens[0].m_rangeMax, -1);
    EXPECT_EQ(NewStruct()->m_slot, first + 4);
}

TEST_F(GCTest, DroppingAGeneration3StructDeepensTheNextRoutinePass) {
    g_NewObjGCgen = 3;
    ZubObjectBase* old = NewStruct();
    g_NewObjGCgen = 0;
    global->Add("old", ObjectValue(old), 7);
    global->Add("old", Undefined(), 7);
    EXPECT_EQ(g_GenToCollectHint, 3);

    DoGenerationalGC(-1);
    EXPECT_TRUE(g_fDidGC);
    EXPECT_EQ(g_LastGenCollected, 3);
}

TEST_F(GCTest, StatsOfACallThatFinishedNoPassAreZero) {
    global->Add("kept", ObjectValue(NewStruct()), 7);
    NewStruct();
    DoGenerationalGC(0);
    RValue stats = Call(F_GCGetStats);
    EXPECT_EQ(Member(stats, "objects_touched"), 1.0);
    EXPECT_EQ(Member(stats, "objects_collected"), 1.0);
    EXPECT_EQ(Member(stats, "gc_frame"), 1.0);

    g_fDoGC = 0;
    DoGenerationalGC(-1);
    stats = Call(F_GCGetStats);
    EXPECT_EQ(Member(stats, "objects_touched"), 0.0);
    EXPECT_EQ(Member(stats, "objects_collected"), 0.0);
    EXPECT_EQ(Member(stats, "traversal_time"), 0.0);
    EXPECT_EQ(Member(stats, "num_generations"), 5.0);
    EXPECT_EQ(Member(stats, "generation_collected"), 0.0);
    const RefDynamicArrayOfRValue* perGeneration = stats.pObj->FindValue("num_objects_in_generation")->pArray;
    ASSERT_EQ(perGeneration->length, 5);
    EXPECT_EQ(perGeneration->m_Array[4].val, 2.0);  // the global object and the container
}

TEST_F(GCTest, TargetFrameTimeRoundTrips) {
    for (const int64_t budget : {100LL, -500LL, 0LL}) {
        RValue value{};
        value.v64 = budget;
        value.kind = VALUE_INT64;
        Call(F_GCTargetFrameTime, value);
        const RValue read = Call(F_GCGetTargetFrameTime);
        EXPECT_EQ(read.kind, VALUE_INT64);
        EXPECT_EQ(read.v64, budget);
    }
}

bool ThreadNamed(const std::string& name) {
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string line;
        if (std::getline(comm, line) && line == name) return true;
    }
    return false;
}

TEST_F(GCTest, CollectorThreadFreesSweptObjectsAndLeavesReleasesToTheMainThread) {
    StartGCThread();
    ZubObjectBase* garbage = NewStruct();
    RValue text{};
    ZubCreateString(&text, "shared");
    garbage->Add("text", text, 7);
    ASSERT_EQ(text.pRefString->m_refCount, 2);

    DoGenerationalGC(-1);
    EXPECT_EQ(garbage->m_slot, -1);
    WaitForGCThread();
    EXPECT_TRUE(ThreadNamed("GC Thread"));
    EXPECT_EQ(text.pRefString->m_refCount, 2);
    ResetObjectGCList();
    EXPECT_EQ(text.pRefString->m_refCount, 1);
    EXPECT_EQ(ZubObjectBase::ms_pFreeList[OBJECT_KIND_ZUBOBJECTBASE], garbage);
    FREE_RValue(&text);
}

TEST(GCThreadSafety, AllocatingOffTheMainThreadIsReported) {
    ZubSlot<ZubObjectBase> table;
    auto* object = reinterpret_cast<ZubObjectBase*>(uintptr_t{0x1000});
    auto allocateOnAThread = [&] { std::thread([&] { table.allocSlot(object); }).join(); };
#ifdef NDEBUG
    testing::internal::CaptureStdout();
    allocateOnAThread();
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("THREAD SAFETY ERROR, this code can only be executed on the main thread:\n"
                          "You are allocating a struct/array on a thread"),
              std::string::npos);
    EXPECT_EQ(table.get(0), object);
#else
    EXPECT_DEATH(allocateOnAThread(), "");  // the report goes to the debug console
#endif
}

}  // namespace
