#include <gtest/gtest.h>

#include <cstdint>

#include "Files/Code/VM_ContextStack.h"

namespace {

ZubObjectBase* Fake(uintptr_t n) { return reinterpret_cast<ZubObjectBase*>(0x1000 * n); }

class GCContextStackTest : public ::testing::Test {
protected:
    void SetUp() override { SetContextStackSize(0); }
    void TearDown() override {
        SetContextStackSize(0);
        g_fGarbageCollection = 1;
    }
};

TEST_F(GCContextStackTest, SnapshotRestoresEntriesAndHeightAfterADeepUnwind) {
    PushContextStack(Fake(1));
    PushContextStack(Fake(2));
    const ContextStackSnapshot atTry;
    PopContextStack(2);
    for (uintptr_t n = 3; n < 40; ++n) PushContextStack(Fake(n));

    atTry.Restore();
    EXPECT_EQ(GetContextStackSize(), 2);
    EXPECT_EQ(GetContextStackTop(), Fake(2));
    PopContextStack(1);
    EXPECT_EQ(GetContextStackTop(), Fake(1));
}

TEST_F(GCContextStackTest, PushingDoesNothingWhileTheCollectorIsOff) {
    g_fGarbageCollection = 0;
    PushContextStack(Fake(1));
    EXPECT_EQ(GetContextStackSize(), 0);
    EXPECT_EQ(GetContextStackTop(), nullptr);
}

}  // namespace
