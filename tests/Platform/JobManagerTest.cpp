#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Files/Code/Code_Error.h"
#include "Platform/JobManager.h"

namespace {

using Clock = std::chrono::steady_clock;

// What the jobs did, in order: a job records its argument, a cancel function
// the negated argument.
struct Log {
    std::mutex mutex;
    std::vector<int64_t> entries;

    void Add(int64_t value) {
        std::lock_guard lock(mutex);
        entries.push_back(value);
    }
    std::vector<int64_t> Entries() {
        std::lock_guard lock(mutex);
        return entries;
    }
};

Log g_log;
std::atomic<bool> g_gateOpen{false};
std::atomic<bool> g_gateReached{false};

void Record(int64_t argument) { g_log.Add(argument); }
void RecordCancel(int64_t argument) { g_log.Add(-argument); }
void WaitAtGate(int64_t) {
    g_gateReached = true;
    while (!g_gateOpen) std::this_thread::yield();
}

std::vector<int64_t> Sequence(int64_t count) {
    std::vector<int64_t> values;
    for (int64_t i = 0; i < count; ++i) values.push_back(i);
    return values;
}

class JobManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_log.entries.clear();
        g_gateOpen = false;
        g_gateReached = false;
        m_jobs.Init(2);  // one worker thread
    }
    void TearDown() override {
        m_jobs.Terminate();
        g_fSuppressErrors = 0;
    }

    int64_t Add(int64_t argument, bool mainThread, int token = -1, const int* dependencies = nullptr,
                int numDependencies = 0, JobFunction function = &Record) {
        return m_jobs.AddNewJob(function, &RecordCancel, argument, token, dependencies, numDependencies, mainThread);
    }

    // Gives the frame's time to the jobs until `done` holds (at most 5 s).
    template <typename Done>
    bool RunUntil(Done done) {
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (Clock::now() > deadline) return false;
            m_jobs.Process(1000);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }

    JobManager m_jobs;
};

std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const ZubErrorException& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(JobManager, WorkerCountFollowsTheHardwareThreads) {
    struct Case {
        int hardwareThreads;
        int workers;
    };
    for (const Case& c : {Case{1, 1}, Case{2, 1}, Case{3, 1}, Case{4, 2}, Case{16, 14}}) {
        JobManager jobs;
        jobs.Init(c.hardwareThreads);
        EXPECT_EQ(jobs.GetNumWorkers(), c.workers) << c.hardwareThreads << " hardware threads";
    }
}

TEST_F(JobManagerTest, BlockedJobWaitsWhileLaterJobsRun) {
    for (bool mainThread : {true, false}) {
        g_log.entries.clear();
        const int token = m_jobs.GenTaskToken();
        const int64_t blocked = Add(1, mainThread, -1, &token, 1);
        const int64_t free = Add(2, mainThread);

        ASSERT_TRUE(RunUntil([&] { return m_jobs.HasJobFinished(free); })) << mainThread;
        EXPECT_EQ(g_log.Entries(), std::vector<int64_t>{2});
        EXPECT_FALSE(m_jobs.HasJobFinished(blocked));

        m_jobs.ReleaseTaskToken(token);
        ASSERT_TRUE(RunUntil([&] { return m_jobs.HasJobFinished(blocked); })) << mainThread;
        EXPECT_EQ(g_log.Entries(), (std::vector<int64_t>{2, 1}));
        EXPECT_EQ(m_jobs.GetNumTasks(), 0);
    }
}

TEST_F(JobManagerTest, FinalJobRunsAfterEveryJobHoldingItsToken) {
    JobManager jobs;
    jobs.Init(16);
    const int token = jobs.GenTaskToken();
    constexpr int kDecoders = 40;
    for (int i = 0; i < kDecoders; ++i) jobs.AddNewJob(&Record, nullptr, i, token, nullptr, 0, false);
    jobs.ReleaseTaskToken(token);
    const int64_t final = jobs.AddNewJob(&Record, nullptr, -1, -1, &token, 1, false);

    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (!jobs.HasJobFinished(final) && Clock::now() < deadline) std::this_thread::yield();
    const std::vector<int64_t> log = g_log.Entries();
    ASSERT_EQ(log.size(), kDecoders + 1u);
    EXPECT_EQ(log.back(), -1);
    EXPECT_FALSE(jobs.CheckTaskTokenExists(token));
    jobs.Terminate();
}

TEST_F(JobManagerTest, JobIsUnfinishedWhileRunningAndWorkerRestartsAfterTerminate) {
    const int64_t gated = Add(0, false, -1, nullptr, 0, &WaitAtGate);
    ASSERT_TRUE(RunUntil([] { return g_gateReached.load(); }));
    EXPECT_FALSE(m_jobs.HasJobFinished(gated));
    g_gateOpen = true;
    ASSERT_TRUE(RunUntil([&] { return m_jobs.HasJobFinished(gated); }));

    m_jobs.Terminate();
    EXPECT_EQ(m_jobs.m_pWorkers[0]->GetState(), JobWorker::eState_Stopped);
    EXPECT_EQ(m_jobs.m_pWorkers[0]->m_pThread, nullptr);

    const int64_t next = Add(7, false);
    ASSERT_TRUE(RunUntil([&] { return m_jobs.HasJobFinished(next); }));
    EXPECT_EQ(g_log.Entries(), std::vector<int64_t>{7});
}

// The idle time is wound back instead of waited for.
TEST_F(JobManagerTest, ThreadIdleForTenSecondsEndsAndTheNextJobStartsAnother) {
    JobWorker& worker = *m_jobs.m_pWorkers[0];
    for (bool reapedByFrame : {false, true}) {
        g_log.entries.clear();
        const int64_t first = Add(1, false);
        ASSERT_TRUE(RunUntil(
            [&] { return m_jobs.HasJobFinished(first) && worker.GetState() == JobWorker::eState_Idle; }));
        worker.m_pMutex->Lock();
        worker.m_idleSince -= 10000000;
        worker.m_pMutex->Unlock();
        worker.m_pThread->WakeUp();
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        while (worker.GetState() != JobWorker::eState_Finished && Clock::now() < deadline) std::this_thread::yield();
        ASSERT_EQ(worker.GetState(), JobWorker::eState_Finished);

        if (reapedByFrame) {
            m_jobs.Process(0);
            EXPECT_EQ(worker.GetState(), JobWorker::eState_Stopped);
            EXPECT_EQ(worker.m_pThread, nullptr);
        }
        const int64_t next = Add(2, false);
        ASSERT_TRUE(RunUntil([&] { return m_jobs.HasJobFinished(next); })) << reapedByFrame;
        EXPECT_EQ(g_log.Entries(), (std::vector<int64_t>{1, 2}));
    }
}

TEST_F(JobManagerTest, ProcessWithNoBudgetRunsOneMainThreadJob) {
    for (int i = 0; i < 3; ++i) Add(i, true);
    EXPECT_EQ(m_jobs.Process(0), 0);
    EXPECT_EQ(g_log.Entries(), std::vector<int64_t>{0});
    EXPECT_EQ(m_jobs.GetNumTasks(), 2);
    EXPECT_GT(m_jobs.Process(1000000), 0);
    EXPECT_EQ(g_log.Entries(), Sequence(3));
}

// Fills the ring of 8 to its limit after running `ranFirst` jobs (so the ring
// wraps when that is not 0), then adds the job that makes it grow.
TEST_F(JobManagerTest, GrowingTheQueueKeepsItsOrder) {
    for (int ranFirst : {0, 4}) {
        g_log.entries.clear();
        JobManager jobs;
        jobs.Init(2);
        const JobWorker& worker = *jobs.m_pMainThreadWorker;
        int64_t next = 0;
        auto add = [&] { jobs.AddNewJob(&Record, nullptr, next++, -1, nullptr, 0, true); };
        for (int i = 0; i < 7; ++i) add();
        for (int i = 0; i < ranFirst; ++i) jobs.Process(0);
        for (int i = 0; i < ranFirst; ++i) add();
        ASSERT_EQ(worker.m_capacity, 8);
        ASSERT_EQ(worker.m_tail < worker.m_head, ranFirst > 0);

        add();
        EXPECT_EQ(worker.m_capacity, 16);
        jobs.Process(1000000);
        EXPECT_EQ(g_log.Entries(), Sequence(next)) << ranFirst << " ran first";
    }
}

TEST_F(JobManagerTest, TokensLiveUntilTheLastReference) {
    const int token = m_jobs.GenTaskToken();
    const int other = m_jobs.GenTaskToken();
    EXPECT_NE(token, other);
    m_jobs.AcquireTaskToken(token);
    m_jobs.ReleaseTaskToken(token);
    EXPECT_TRUE(m_jobs.CheckTaskTokenExists(token));
    m_jobs.ReleaseTaskToken(token);
    EXPECT_FALSE(m_jobs.CheckTaskTokenExists(token));

    const int tokens[] = {token, other};
    EXPECT_TRUE(m_jobs.CheckTaskTokensExist(tokens, 2));
    EXPECT_FALSE(m_jobs.CheckTaskTokensExist(tokens, 1));
    EXPECT_FALSE(m_jobs.CheckTaskTokensExist(nullptr, 2));
    EXPECT_FALSE(m_jobs.CheckTaskTokensExist(tokens + 1, 0));
}

TEST_F(JobManagerTest, MissingTokensAreReported) {
    const int token = m_jobs.GenTaskToken();
    m_jobs.ReleaseTaskToken(token);
    const std::string missing = std::to_string(token);
    EXPECT_EQ(ErrorOf([&] { m_jobs.ReleaseTaskToken(token); }),
              "JobManager::ReleaseTaskToken() - token " + missing + " doesn't exist\n");
    EXPECT_EQ(ErrorOf([&] { m_jobs.AcquireTaskToken(token); }),
              "JobManager::AcquireTaskToken() - token " + missing + " doesn't exist\n");
    EXPECT_EQ(ErrorOf([&] { Add(1, true, token); }),
              "JobManager::AcquireTaskToken() - token " + missing + " doesn't exist\n");
    EXPECT_EQ(m_jobs.AddNewJob(nullptr, &RecordCancel, 1, -1, nullptr, 0, true), -1);
    EXPECT_EQ(m_jobs.GetNumTasks(), 0);
}

TEST_F(JobManagerTest, JobQueuedWithAMissingTokenDoesNotHoldIt) {
    const int token = m_jobs.GenTaskToken();
    m_jobs.ReleaseTaskToken(token);
    g_fSuppressErrors = 1;
    Code_Error_Occured = 0;
    Add(3, true, token);
    EXPECT_EQ(Code_Error_Occured, 1);

    Code_Error_Occured = 0;
    m_jobs.Process(1000000);
    EXPECT_EQ(Code_Error_Occured, 0);
    EXPECT_EQ(g_log.Entries(), std::vector<int64_t>{3});
}

TEST_F(JobManagerTest, DroppedJobGivesBackItsToken) {
    struct Case {
        const char* name;
        void (*drop)(JobManager&, int64_t);
    };
    const Case cases[] = {
        {"RemoveJob", [](JobManager& jobs, int64_t id) { EXPECT_TRUE(jobs.RemoveJob(id)); }},
        {"Terminate", [](JobManager& jobs, int64_t) { jobs.Terminate(); }},
    };
    for (const Case& c : cases) {
        g_log.entries.clear();
        const int token = m_jobs.GenTaskToken();
        const int64_t holder = Add(5, true, token);
        m_jobs.ReleaseTaskToken(token);
        ASSERT_TRUE(m_jobs.CheckTaskTokenExists(token));

        c.drop(m_jobs, holder);
        EXPECT_EQ(g_log.Entries(), std::vector<int64_t>{-5}) << c.name;
        EXPECT_FALSE(m_jobs.CheckTaskTokenExists(token)) << c.name;
        EXPECT_TRUE(m_jobs.HasJobFinished(holder)) << c.name;
        EXPECT_EQ(m_jobs.GetNumTasks(), 0) << c.name;
    }
}

TEST_F(JobManagerTest, RemoveJobKeepsTheOtherJobsInOrder) {
    int64_t ids[4];
    for (int i = 0; i < 4; ++i) ids[i] = Add(i + 1, true);
    EXPECT_TRUE(m_jobs.RemoveJob(ids[1]));
    EXPECT_FALSE(m_jobs.RemoveJob(ids[1]));
    m_jobs.Process(1000000);
    EXPECT_EQ(g_log.Entries(), (std::vector<int64_t>{-2, 1, 3, 4}));
}
