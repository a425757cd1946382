#include <gtest/gtest.h>

#include <string>

#include "Files/Code/Code_Error.h"
#include "Files/Code/Javascript_Core.h"
#include "GCFixture.h"

namespace {

// A weak reference kept alive by the global object, pointing at a struct
// that nothing else holds.
class GCWeakRefTest : public GCFixture {
protected:
    void SetUp() override {
        GCFixture::SetUp();
        weak = new CWeakRef();
        global->Add("weak", ObjectValue(weak), 7);
        target = NewStruct();
        weak->SetReference(target);
        target->AddWeakReference(weak);
    }

    RValue* ReadRef() { return weak->InternalGetZubVarRef(Code_Variable_Find_Slot_From_Name(weak, "ref")); }

    CWeakRef* weak = nullptr;
    ZubObjectBase* target = nullptr;
};

TEST_F(GCWeakRefTest, RefReadsTheTargetUntilTheCollectorFreesIt) {
    EXPECT_STREQ(weak->m_pClassName, "WeakRef");
    const RValue* ref = ReadRef();
    ASSERT_EQ(ref->Kind(), VALUE_OBJECT);
    EXPECT_EQ(ref->pObj, target);

    DoFullGC();
    EXPECT_FALSE(Alive(target));
    EXPECT_TRUE(Alive(weak));
    EXPECT_EQ(weak->m_pTarget, nullptr);
    EXPECT_EQ(ReadRef()->Kind(), VALUE_UNDEFINED);
}

TEST_F(GCWeakRefTest, RoutinePassClearsTheReferenceBeforeTheThreadFreesTheTarget) {
    StartGCThread();
    DoGenerationalGC(-1);
    EXPECT_EQ(weak->m_pTarget, nullptr);
    WaitForGCThread();
    ResetObjectGCList();
    EXPECT_EQ(ReadRef()->Kind(), VALUE_UNDEFINED);
}

TEST_F(GCWeakRefTest, IndexingRefIsAnError) {
    RValue* member = weak->InternalReadZubVar(Code_Variable_Find_Slot_From_Name(weak, "ref"));
    RValue out{};
    out.kind = VALUE_UNDEFINED;
    std::string message;
    try {
        GET_RValue_Property(&out, member, weak, 0);
    } catch (const ZubErrorException& e) {
        message = e.what();
    }
    EXPECT_EQ(message, "trying to index a property which is not an array");
}

}  // namespace
