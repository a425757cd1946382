// Four decoding threads that advance decoding tasks every 16 ms; the pool
// spreads tasks over them, routes messages and collects finished tasks.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <mutex>

#include "ZubAL/src/DecodingTask.h"
#include "ZubAL/src/zubal_hooks.h"

// 1: each decoding thread runs on a host thread; 0: TickAll advances them.
using ThreadMode = int;

class DecodingThreadPool;

class DecodingThread {
public:
    explicit DecodingThread(DecodingThreadPool* pool);
    ~DecodingThread();
    void QueueTask(DecodingTask&& task);
    size_t GetNumTasks();
    // 1 queued for a live task, 2 the task has finished, 0 no such task.
    int PushMessage(int id, const DecodingTask::Message& message);
    void AddBufferedData();
    void Tick();
    void CheckSuspend();
    void GetCompletedTasks(std::list<DecodingTask>& out);
    bool ShouldQuit() const { return m_thread.stop_requested(); }

private:
    static void ThreadFn(void* self);
    static bool Holds(const std::list<DecodingTask>& tasks, int id);

    zubal::thread m_thread;
    zubal::mutex m_mutex;
    std::list<DecodingTask> m_active;
    std::list<DecodingTask> m_pending;
    std::list<DecodingTask> m_completed;
    std::deque<std::pair<int, DecodingTask::Message>> m_messages;
    DecodingThreadPool* m_pool;
    std::atomic<bool> m_started{false};
};

class DecodingThreadPool {
public:
    static constexpr int NUM_THREADS = 4;

    explicit DecodingThreadPool(const ThreadMode* mode);
    ~DecodingThreadPool();
    void Init();
    void Quit();
    // The index of the thread the task went to.
    int DelegateTask(DecodingTask&& task);
    void PushMessage(int id, const DecodingTask::Message& message);
    std::list<DecodingTask> GetCompletedTasks();
    void TickAll();
    void SuspendAll();
    void ResumeAll();
    ThreadMode GetMode() const { return *m_mode; }
    DecodingThread* GetThread(int index) { return m_threads[index].get(); }

private:
    friend class DecodingThread;
    std::array<std::unique_ptr<DecodingThread>, NUM_THREADS> m_threads;
    std::mutex m_mutex;
    std::atomic<int64_t> m_suspended{0};
    std::atomic<bool> m_suspendRequested{false};
    std::condition_variable m_condition;
    const ThreadMode* m_mode;
};
