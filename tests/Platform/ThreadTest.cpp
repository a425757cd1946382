#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Platform/Thread.h"

namespace {

using Clock = std::chrono::steady_clock;

int64_t MillisSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

void* Nothing(void*) { return nullptr; }

// A thread that has run and ended; its wake channel stays usable.
class FinishedThread : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_thread.Start(&Nothing, nullptr, "Test Thread", CThread::ePriority_Normal));
        m_thread.WaitForExit();
    }
    void TearDown() override { m_thread.CleanPlatformSpecificData(); }

    CThread m_thread;
};

bool TakenWithin(const std::atomic<bool>& taken, int millis) {
    const auto start = Clock::now();
    while (!taken && MillisSince(start) < millis) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return taken;
}

// Locks `lock` `levels` times, then checks another thread gets it only after
// the last unlock.
template <typename Lock>
void ExpectHeldUntilLastUnlock(Lock& lock, int levels) {
    for (int i = 0; i < levels; ++i) lock.Lock();
    std::atomic<bool> taken{false};
    std::thread other([&] {
        lock.Lock();
        taken = true;
        lock.Unlock();
    });
    EXPECT_FALSE(TakenWithin(taken, 30)) << "while all " << levels << " levels are held";
    for (int i = 1; i < levels; ++i) {
        lock.Unlock();
        EXPECT_FALSE(TakenWithin(taken, 30)) << "after unlock " << i << " of " << levels;
    }
    lock.Unlock();
    other.join();
    EXPECT_TRUE(taken);
}

void* g_received;
void* RecordReceived(void* got) {
    g_received = got;
    return nullptr;
}

}  // namespace

TEST(CThread, FunctionReceivesTheThreadOrItsArgument) {
    int argument = 42;
    for (bool passSelf : {true, false}) {
        CThread thread;
        thread.m_passSelf = passSelf;
        ASSERT_TRUE(thread.Start(&RecordReceived, &argument, "Test Thread", CThread::ePriority_Normal));
        thread.WaitForExit();
        thread.CleanPlatformSpecificData();
        EXPECT_EQ(g_received, passSelf ? static_cast<void*>(&thread) : static_cast<void*>(&argument));
        EXPECT_EQ(thread.m_argument, &argument);
        EXPECT_FALSE(thread.m_running);
    }
}

TEST(CThread, WakeUpEndsALongSleepAtOnce) {
    static std::atomic<int> s_result{-2};
    CThread thread;
    ASSERT_TRUE(thread.Start(
        [](void* self) -> void* {
            s_result = static_cast<CThread*>(self)->SleepUntilWoken(10000000);
            return nullptr;
        },
        nullptr, "Sleeper", CThread::ePriority_Normal));
    while (!thread.m_sleeping) std::this_thread::yield();
    const auto start = Clock::now();
    thread.WakeUp();
    thread.WaitForExit();
    thread.CleanPlatformSpecificData();
    EXPECT_EQ(s_result, 0);
    EXPECT_LT(MillisSince(start), 5000);
}

TEST_F(FinishedThread, WakeUpBeforeTheWaitIsLost) {
    m_thread.WakeUp();
    const auto start = Clock::now();
    EXPECT_EQ(m_thread.SleepUntilWoken(50000), 1);
    EXPECT_GE(MillisSince(start), 45);
    EXPECT_FALSE(m_thread.m_sleeping);
}

TEST_F(FinishedThread, SleepReturnsHoldingNoLevelOfTheWakeMutex) {
    m_thread.LockConditionMutex();
    m_thread.LockConditionMutex();
    EXPECT_EQ(m_thread.SleepUntilWoken(10000), 1);
    EXPECT_EQ(m_thread.m_pWake->depth, 0);
    int tryResult = -1;
    std::thread other([&] {
        tryResult = pthread_mutex_trylock(&m_thread.m_pWake->mutex);
        if (tryResult == 0) pthread_mutex_unlock(&m_thread.m_pWake->mutex);
    });
    other.join();
    EXPECT_EQ(tryResult, 0);
}

TEST(Mutex, IsHeldUntilEveryLevelIsUnlocked) {
    Mutex mutex("TestMutex");
    ExpectHeldUntilLastUnlock(mutex, 3);
}

TEST(SLock, ExcludesOtherThreads) {
    SLock lock;
    ExpectHeldUntilLastUnlock(lock, 1);
}
