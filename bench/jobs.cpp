// Job throughput of the JobManager against a plain std::thread pool (one
// mutex and condition variable over a queue) with the same number of workers.
#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "Platform/JobManager.h"

namespace {

constexpr int kBatch = 1000;
constexpr int kChain = 64;

std::atomic<int> g_done{0};

void CountJob(int64_t) { g_done.fetch_add(1, std::memory_order_relaxed); }

void WaitForDone(int count) {
    while (g_done.load(std::memory_order_relaxed) < count) std::this_thread::yield();
}

int NumWorkers() { return JobManager::NumWorkersFor(CThread::GetNumAvailableHardwareThreads()); }

struct StartedJobManager : JobManager {
    StartedJobManager() { Init(); }
};

JobManager& Jobs() {
    static StartedJobManager jobs;
    return jobs;
}

class ThreadPool {
public:
    struct Job {
        JobFunction function;
        int64_t argument;
    };

    explicit ThreadPool(int workers) {
        for (int i = 0; i < workers; ++i) m_threads.emplace_back([this] { Run(); });
    }
    ~ThreadPool() {
        {
            std::lock_guard lock(m_mutex);
            m_quit = true;
        }
        m_wake.notify_all();
        for (std::thread& thread : m_threads) thread.join();
    }

    void Add(JobFunction function, int64_t argument) {
        {
            std::lock_guard lock(m_mutex);
            m_queue.push_back({function, argument});
        }
        m_wake.notify_one();
    }

private:
    void Run() {
        for (;;) {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_quit || !m_queue.empty(); });
            if (m_queue.empty()) return;
            const Job job = m_queue.front();
            m_queue.pop_front();
            lock.unlock();
            job.function(job.argument);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_queue;
    std::vector<std::thread> m_threads;
    bool m_quit = false;
};

ThreadPool& Pool() {
    static ThreadPool pool(NumWorkers());
    return pool;
}

void BM_JobManagerEmptyJobs(benchmark::State& state) {
    JobManager& jobs = Jobs();
    for (auto _ : state) {
        g_done = 0;
        for (int i = 0; i < kBatch; ++i) jobs.AddNewJob(&CountJob, nullptr, i, -1, nullptr, 0, false);
        WaitForDone(kBatch);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_JobManagerEmptyJobs)->UseRealTime();

void BM_ThreadPoolEmptyJobs(benchmark::State& state) {
    ThreadPool& pool = Pool();
    for (auto _ : state) {
        g_done = 0;
        for (int i = 0; i < kBatch; ++i) pool.Add(&CountJob, i);
        WaitForDone(kBatch);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_ThreadPoolEmptyJobs)->UseRealTime();

// Each job holds its own token and waits for the previous job's.
void BM_JobManagerTokenChain(benchmark::State& state) {
    JobManager& jobs = Jobs();
    for (auto _ : state) {
        g_done = 0;
        int previous = -1;
        for (int i = 0; i < kChain; ++i) {
            const int token = jobs.GenTaskToken();
            jobs.AddNewJob(&CountJob, nullptr, i, token, &previous, previous >= 0 ? 1 : 0, false);
            jobs.ReleaseTaskToken(token);
            previous = token;
        }
        WaitForDone(kChain);
    }
    state.SetItemsProcessed(state.iterations() * kChain);
}
BENCHMARK(BM_JobManagerTokenChain)->UseRealTime();

// The pool's form of a chain: each job queues the next when it is done.
void ChainLink(int64_t remaining) {
    g_done.fetch_add(1, std::memory_order_relaxed);
    if (remaining > 1) Pool().Add(&ChainLink, remaining - 1);
}

void BM_ThreadPoolChain(benchmark::State& state) {
    ThreadPool& pool = Pool();
    for (auto _ : state) {
        g_done = 0;
        pool.Add(&ChainLink, kChain);
        WaitForDone(kChain);
    }
    state.SetItemsProcessed(state.iterations() * kChain);
}
BENCHMARK(BM_ThreadPoolChain)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
