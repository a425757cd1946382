#include "ZubAL/src/DecodingThreadPool.h"

#include <chrono>

DecodingThread::DecodingThread(DecodingThreadPool* pool) : m_pool(pool)
{
    if (pool->GetMode() == 1) {
        m_thread = zubal::thread(ThreadFn, this);
        m_started = true;
    }
}

DecodingThread::~DecodingThread() { m_thread.join(); }

void DecodingThread::ThreadFn(void* self)
{
    auto* thread = static_cast<DecodingThread*>(self);
    while (!thread->m_started)
        zubal::thread::sleep(1);
    DecodingThreadPool* pool = thread->m_pool;
    while (!thread->ShouldQuit()) {
        thread->CheckSuspend();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(16);
        thread->Tick();
        std::unique_lock<std::mutex> lock(pool->m_mutex);
        pool->m_condition.wait_until(lock, deadline,
                                     [&] { return pool->m_suspendRequested.load() || thread->ShouldQuit(); });
    }
}

bool DecodingThread::Holds(const std::list<DecodingTask>& tasks, int id)
{
    for (const DecodingTask& task : tasks)
        if (task.GetId() == id)
            return true;
    return false;
}

void DecodingThread::QueueTask(DecodingTask&& task)
{
    zubal::lock_guard lock(m_mutex);
    m_pending.push_back(std::move(task));
}

size_t DecodingThread::GetNumTasks()
{
    zubal::lock_guard lock(m_mutex);
    return m_active.size() + m_pending.size();
}

int DecodingThread::PushMessage(int id, const DecodingTask::Message& message)
{
    zubal::lock_guard lock(m_mutex);
    if (Holds(m_active, id) || Holds(m_pending, id)) {
        m_messages.emplace_back(id, message);
        return 1;
    }
    return Holds(m_completed, id) ? 2 : 0;
}

void DecodingThread::AddBufferedData()
{
    zubal::lock_guard lock(m_mutex);
    m_active.splice(m_active.end(), m_pending);
    for (const auto& [id, message] : m_messages)
        for (DecodingTask& task : m_active)
            if (task.GetId() == id) {
                task.PushMessage(message);
                break;
            }
    m_messages.clear();
}

void DecodingThread::Tick()
{
    AddBufferedData();
    const bool threaded = m_pool->GetMode() == 1;
    for (auto it = m_active.begin(); it != m_active.end();) {
        if (threaded)
            CheckSuspend();
        DecodingTask& task = *it;
        if (task.GetState() == DecodingTask::TaskNew)
            task.Setup();
        if (task.GetState() == DecodingTask::TaskSettingUp)
            task.CheckSetup();
        if (task.GetState() == DecodingTask::TaskRunning)
            task.Run();
        auto next = std::next(it);
        if (task.Finished()) {
            zubal::lock_guard lock(m_mutex);
            m_completed.splice(m_completed.end(), m_active, it);
        }
        it = next;
    }
}

void DecodingThread::CheckSuspend()
{
    std::unique_lock<std::mutex> lock(m_pool->m_mutex);
    if (!m_pool->m_suspendRequested)
        return;
    if (++m_pool->m_suspended == DecodingThreadPool::NUM_THREADS)
        m_pool->m_condition.notify_all();
    m_pool->m_condition.wait(lock, [this] { return !m_pool->m_suspendRequested.load(); });
}

void DecodingThread::GetCompletedTasks(std::list<DecodingTask>& out)
{
    zubal::lock_guard lock(m_mutex);
    out.splice(out.end(), m_completed);
}

DecodingThreadPool::DecodingThreadPool(const ThreadMode* mode) : m_mode(mode) { Init(); }

DecodingThreadPool::~DecodingThreadPool() { Quit(); }

void DecodingThreadPool::Init()
{
    for (auto& thread : m_threads)
        if (!thread)
            thread = std::make_unique<DecodingThread>(this);
}

void DecodingThreadPool::Quit()
{
    for (auto& thread : m_threads) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_condition.notify_all();
        }
        thread.reset();
    }
}

int DecodingThreadPool::DelegateTask(DecodingTask&& task)
{
    int best = 0;
    size_t fewest = m_threads[0]->GetNumTasks();
    for (int i = 1; i < NUM_THREADS; ++i) {
        const size_t count = m_threads[i]->GetNumTasks();
        if (count < fewest) {
            fewest = count;
            best = i;
        }
    }
    m_threads[best]->QueueTask(std::move(task));
    return best;
}

void DecodingThreadPool::PushMessage(int id, const DecodingTask::Message& message)
{
    for (auto& thread : m_threads) {
        const int answer = thread->PushMessage(id, message);
        if (answer == 1)
            return;
        if (answer == 2) {
            zubal::log::_prelog(zubal::log::Warning,
                                "Warning: Message for sound with id %d was rejected as it has finished and is waiting "
                                "to deinitialise\n",
                                id);
            return;
        }
    }
    zubal::log::_prelog(zubal::log::Error, "Error: Could not find decoding task for sound with id %d\n", id);
}

std::list<DecodingTask> DecodingThreadPool::GetCompletedTasks()
{
    std::list<DecodingTask> completed;
    for (auto& thread : m_threads)
        thread->GetCompletedTasks(completed);
    return completed;
}

void DecodingThreadPool::TickAll()
{
    if (*m_mode != 0)
        return;
    for (auto& thread : m_threads)
        thread->Tick();
}

void DecodingThreadPool::SuspendAll()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_suspendRequested = true;
    m_condition.notify_all();
    if (*m_mode == 1)
        m_condition.wait(lock, [this] { return m_suspended.load() >= NUM_THREADS; });
}

void DecodingThreadPool::ResumeAll()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_suspended = 0;
    m_suspendRequested = false;
    m_condition.notify_all();
}
