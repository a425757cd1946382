#include "Platform/JobManager.h"

#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "Files/Code/Code_Error.h"
#include "Files/Run/Run_Main.h"
#include "Platform/Console.h"
#include "Platform/Timing.h"

JobManager* g_pJobMan = nullptr;
int64_t DBG_threadstartuptime = 0;

namespace {

std::atomic<int64_t> g_CurrJobID{0};

constexpr int kInitialCapacity = 8;
constexpr int kMaxPickAttempts = 8;
constexpr int64_t kIdleLimit = 10000000;
constexpr int64_t kBlockedBackoff = 250;

class MutexLock {
public:
    explicit MutexLock(Mutex& mutex) : m_mutex(mutex) { m_mutex.Lock(); }
    ~MutexLock() { m_mutex.Unlock(); }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

private:
    Mutex& m_mutex;
};

void RequestQuit(CThread* thread) {
    MutexLock lock(*thread->m_pTermMutex);
    thread->m_quitRequested = true;
}

bool QuitRequested(CThread* thread) {
    MutexLock lock(*thread->m_pTermMutex);
    return thread->m_quitRequested;
}

void* JobWorkerThreadFunc(void* self) {
    auto* thread = static_cast<CThread*>(self);
    auto* worker = static_cast<JobWorker*>(thread->m_argument);
    while (!QuitRequested(thread)) worker->Process();
    worker->m_state = JobWorker::eState_Finished;
    return nullptr;
}

}  // namespace

int64_t GetNextJobID() { return g_CurrJobID.fetch_add(1); }

bool JobTask::HasUnsatisfiedDependencies(JobManager& manager) const {
    return m_pDependencies && manager.CheckTaskTokensExist(m_pDependencies, m_numDependencies);
}

JobWorker::JobWorker(JobManager& manager, bool threaded, int index)
    : m_threaded(threaded),
      m_pQueue(new JobTask*[kInitialCapacity]()),
      m_capacity(kInitialCapacity),
      m_index(index),
      m_pMutex(new Mutex("JobWorker")),
      m_manager(manager) {}

JobWorker::~JobWorker() {
    Terminate();
    delete m_pMutex;
    delete[] m_pQueue;
}

int64_t JobWorker::AddNewJob(JobFunction function, JobFunction cancelFunction, int64_t argument, int token,
                             const int* dependencies, int numDependencies) {
    if (!function) return -1;
    JobTask* task = MakeTask(function, cancelFunction, argument, token, dependencies, numDependencies);
    const int64_t id = task->m_id;

    bool holdingWake = m_threaded && m_pThread;
    if (holdingWake) LockWake();
    m_pMutex->Lock();
    Enqueue(task);
    if (m_threaded) WakeOrStart(holdingWake);
    m_pMutex->Unlock();
    if (holdingWake) UnlockWake();
    return id;
}

JobTask* JobWorker::MakeTask(JobFunction function, JobFunction cancelFunction, int64_t argument, int token,
                             const int* dependencies, int numDependencies) {
    // A token that could not be acquired is not held (nor released later).
    const bool holdsToken = token >= 0 && m_manager.AcquireTaskToken(token);
    auto* task = new JobTask;
    task->m_id = GetNextJobID();
    task->m_function = function;
    task->m_cancelFunction = cancelFunction;
    task->m_argument = argument;
    task->m_token = holdsToken ? token : -1;
    if (dependencies && numDependencies > 0) {
        task->m_pDependencies = new int[numDependencies];
        std::copy(dependencies, dependencies + numDependencies, task->m_pDependencies);
        task->m_numDependencies = numDependencies;
    }
    return task;
}

void JobWorker::Enqueue(JobTask* task) {
    if (m_numTasks >= m_capacity - 1) GrowQueue();
    m_pQueue[m_tail] = task;
    m_tail = (m_tail + 1) % m_capacity;
    ++m_numTasks;
    m_peak = std::max(m_peak, m_numTasks.load());
}

void JobWorker::GrowQueue() {
    const int oldCapacity = m_capacity;
    m_capacity = oldCapacity > 0 ? oldCapacity * 2 : 2;
    auto** queue = new JobTask*[m_capacity]();
    std::copy(m_pQueue, m_pQueue + oldCapacity, queue);
    delete[] m_pQueue;
    m_pQueue = queue;
    // A wrapped ring continues after the old end.
    if (m_tail < m_head) {
        std::copy(queue, queue + m_tail, queue + oldCapacity);
        m_tail += oldCapacity;
    }
}

void JobWorker::WakeOrStart(bool& holdingWake) {
    WaitWhileStopping();
    ReapFinishedThread(holdingWake);
    if (m_state == eState_Stopped)
        Start();
    else if (m_state == eState_Idle)
        m_pThread->WakeUp();
}

// A thread told to stop ends without taking any worker lock.
void JobWorker::WaitWhileStopping() const {
    while (m_state == eState_Stopping) sched_yield();
}

void JobWorker::ReapFinishedThread(bool& holdingWake) {
    if (m_state != eState_Finished) return;
    if (holdingWake) {
        UnlockWake();
        holdingWake = false;
    }
    FreeThread();
    m_state = eState_Stopped;
}

void JobWorker::Start() {
    const int64_t began = Timing_Time();
    if (m_pThread) {
        dbg_csol.Output("Job worker thread %d being restarted incorrectly\n", m_index);
        RequestQuit(m_pThread);
        m_pThread->WakeUp();
        FreeThread();
    }
    m_pThread = new CThread;
    m_pThread->m_pTermMutex = new Mutex("TermMutex");
    if (m_pThread->Start(&JobWorkerThreadFunc, this, "Job Worker Thread", CThread::ePriority_Normal)) {
        m_state = eState_Running;
    } else {
        DeleteThread();
    }
    DBG_threadstartuptime = Timing_Time() - began;
}

void JobWorker::FreeThread() {
    m_pThread->WaitForExit();
    DeleteThread();
}

void JobWorker::DeleteThread() {
    m_pThread->CleanPlatformSpecificData();
    delete m_pThread->m_pTermMutex;
    delete m_pThread;
    m_pThread = nullptr;
}

void JobWorker::Process() {
    if (m_numTasks > 0) {
        m_state = eState_Running;
        if (!ExecuteJob() && m_threaded) Timing_Sleep(kBlockedBackoff, false);
        return;
    }
    if (m_threaded) LockWake();
    m_pMutex->Lock();
    const bool sleep = m_numTasks == 0 && GoIdle();
    m_pMutex->Unlock();
    if (!m_threaded) return;
    if (sleep)
        m_pThread->SleepUntilWoken(kIdleLimit);
    else
        UnlockWake();
}

bool JobWorker::GoIdle() {
    if (m_state == eState_Stopping) return false;
    const int64_t now = Timing_Time();
    if (m_state != eState_Idle) {
        m_idleSince = now;
        m_state = eState_Idle;
        return true;
    }
    if (!m_threaded || now - m_idleSince < kIdleLimit) return true;
    m_state = eState_Stopping;
    RequestQuit(m_pThread);
    return false;
}

bool JobWorker::ExecuteJob() {
    m_pMutex->Lock();
    if (m_numTasks == 0) {
        m_pMutex->Unlock();
        return true;
    }
    const int position = FindRunnable();
    if (position < 0) {
        m_pMutex->Unlock();
        return false;
    }
    JobTask* task = m_pQueue[position];
    m_pQueue[position] = m_pQueue[m_head];
    // Current before it leaves the queue, so HasJobFinished never misses it.
    m_currentJob = task->m_id;
    m_head = (m_head + 1) % m_capacity;
    --m_numTasks;
    m_pMutex->Unlock();

    Dispose(task, task->m_function);
    m_currentJob = -1;
    return true;
}

int JobWorker::FindRunnable() {
    for (int i = m_head; i != m_tail; i = (i + 1) % m_capacity)
        if (!m_pQueue[i]->HasUnsatisfiedDependencies(m_manager)) return i;
    return -1;
}

void JobWorker::Dispose(JobTask* task, JobFunction run) {
    if (run) run(task->m_argument);
    if (task->m_token >= 0) m_manager.ReleaseTaskToken(task->m_token);
    delete task;
}

bool JobWorker::RemoveJob(int64_t id) {
    JobTask* removed = nullptr;
    {
        MutexLock lock(*m_pMutex);
        for (int i = m_head; i != m_tail && !removed; i = (i + 1) % m_capacity) {
            if (m_pQueue[i]->m_id != id) continue;
            removed = m_pQueue[i];
            RemoveAt(i);
        }
    }
    if (!removed) return false;
    Dispose(removed, removed->m_cancelFunction);
    return true;
}

void JobWorker::RemoveAt(int position) {
    for (int i = position, next = (i + 1) % m_capacity; next != m_tail; i = next, next = (next + 1) % m_capacity)
        m_pQueue[i] = m_pQueue[next];
    m_tail = (m_tail + m_capacity - 1) % m_capacity;
    --m_numTasks;
}

bool JobWorker::HasJobFinished(int64_t id) {
    MutexLock lock(*m_pMutex);
    if (m_currentJob == id) return false;
    for (int i = m_head; i != m_tail; i = (i + 1) % m_capacity)
        if (m_pQueue[i]->m_id == id) return false;
    return true;
}

void JobWorker::CleanupFinishedThread() {
    if (!m_pThread) return;
    bool holdingWake = true;
    LockWake();
    m_pMutex->Lock();
    ReapFinishedThread(holdingWake);
    m_pMutex->Unlock();
    if (holdingWake) UnlockWake();
}

void JobWorker::Terminate() {
    StopThread();
    std::vector<JobTask*> dropped;
    {
        MutexLock lock(*m_pMutex);
        for (int i = m_head; i != m_tail; i = (i + 1) % m_capacity) dropped.push_back(m_pQueue[i]);
        m_head = m_tail = 0;
        m_numTasks = 0;
    }
    for (JobTask* task : dropped)
        Dispose(task, task->m_cancelFunction ? task->m_cancelFunction : task->m_function);
}

void JobWorker::StopThread() {
    if (m_pThread) {
        // The wake lock first, so the thread is either asleep and woken, or
        // sees the stop before it would sleep.
        LockWake();
        m_pMutex->Lock();
        if (m_state != eState_Stopping && m_state != eState_Finished) {
            m_state = eState_Stopping;
            RequestQuit(m_pThread);
            m_pThread->WakeUp();
        }
        m_pMutex->Unlock();
        UnlockWake();
        FreeThread();
    }
    m_state = eState_Stopped;
}

void JobWorker::LockWake() { m_pThread->LockConditionMutex(); }

void JobWorker::UnlockWake() { m_pThread->UnlockConditionMutex(); }

JobManager::~JobManager() {
    for (int i = 0; i < m_numWorkers; ++i) delete m_pWorkers[i];
    delete[] m_pWorkers;
    delete m_pMainThreadWorker;
    delete m_pTokens;
    delete m_pMutex;
}

int JobManager::NumWorkersFor(int hardwareThreads) { return hardwareThreads < 4 ? 1 : hardwareThreads - 2; }

void JobManager::Init(int hardwareThreads) {
    m_numWorkers = NumWorkersFor(hardwareThreads);
    m_pWorkers = new JobWorker*[m_numWorkers];
    for (int i = 0; i < m_numWorkers; ++i) m_pWorkers[i] = new JobWorker(*this, true, i);
    m_pMainThreadWorker = new JobWorker(*this, false, -1);
    m_nextToken = 0;
    m_pTokens = new CHashMap<int, int, 3>;
    m_pMutex = new Mutex("JobManager");
}

int64_t JobManager::AddNewJob(JobFunction function, JobFunction cancelFunction, int64_t argument, int token,
                              const int* dependencies, int numDependencies, bool mainThread) {
    JobWorker* worker = mainThread || m_numWorkers == 0 ? m_pMainThreadWorker : PickWorker();
    return worker->AddNewJob(function, cancelFunction, argument, token, dependencies, numDependencies);
}

JobWorker* JobManager::PickWorker() const {
    const int attempts = std::min(m_numWorkers, kMaxPickAttempts);
    JobWorker* best = nullptr;
    for (int i = 0; i < attempts; ++i) {
        JobWorker* worker = m_pWorkers[attempts == m_numWorkers ? i : rand() % m_numWorkers];
        const int tasks = worker->GetNumTasks();
        if (tasks == 0 && worker->GetState() == JobWorker::eState_Idle) return worker;
        if (!best || tasks < best->GetNumTasks()) best = worker;
    }
    return best;
}

int64_t JobManager::Process(int64_t budget) {
    const int64_t deadline = Timing_Time() + budget;
    if (m_pMainThreadWorker->GetNumTasks() > 0) {
        do {
            m_pMainThreadWorker->Process();
        } while (m_pMainThreadWorker->GetNumTasks() > 0 && Timing_Time() < deadline);
    }
    if (m_numWorkers > 0) m_pWorkers[g_GlobalGameFrame % m_numWorkers]->CleanupFinishedThread();
    return std::max<int64_t>(0, deadline - Timing_Time());
}

int JobManager::GenTaskToken() {
    MutexLock lock(*m_pMutex);
    const int token = m_nextToken.fetch_add(1);
    if (m_nextToken < 0) m_nextToken = 0;
    m_pTokens->Insert(token, 1);
    return token;
}

bool JobManager::AcquireTaskToken(int token) {
    MutexLock lock(*m_pMutex);
    int* count = m_pTokens->FindCheckKey(token);
    if (!count) {
        ZubError("JobManager::AcquireTaskToken() - token %d doesn't exist\n", token);
        return false;
    }
    ++*count;
    return true;
}

void JobManager::ReleaseTaskToken(int token) {
    MutexLock lock(*m_pMutex);
    int* count = m_pTokens->FindCheckKey(token);
    if (!count) {
        ZubError("JobManager::ReleaseTaskToken() - token %d doesn't exist\n", token);
        return;
    }
    if (*count < 1) {
        ZubError("JobManager::ReleaseTaskToken() - token %d has invalid refcount %d - have you missed an acquire?\n",
                 token, *count - 1);
        return;
    }
    if (*count == 1)
        m_pTokens->DeleteCheckKey(token);
    else
        --*count;
}

bool JobManager::CheckTaskTokenExists(int token) {
    MutexLock lock(*m_pMutex);
    return m_pTokens->FindCheckKey(token) != nullptr;
}

bool JobManager::CheckTaskTokensExist(const int* tokens, int count) {
    if (!tokens || count <= 0) return false;
    MutexLock lock(*m_pMutex);
    for (int i = 0; i < count; ++i)
        if (m_pTokens->FindCheckKey(tokens[i])) return true;
    return false;
}

bool JobManager::RemoveJob(int64_t id) {
    for (int i = 0; i < m_numWorkers; ++i)
        if (m_pWorkers[i]->RemoveJob(id)) return true;
    return m_pMainThreadWorker->RemoveJob(id);
}

bool JobManager::HasJobFinished(int64_t id) {
    for (int i = 0; i < m_numWorkers; ++i)
        if (!m_pWorkers[i]->HasJobFinished(id)) return false;
    return m_pMainThreadWorker->HasJobFinished(id);
}

int JobManager::GetNumTasks() const {
    int total = m_pMainThreadWorker->GetNumTasks();
    for (int i = 0; i < m_numWorkers; ++i) total += m_pWorkers[i]->GetNumTasks();
    return total;
}

void JobManager::Terminate() {
    for (int i = 0; i < m_numWorkers; ++i) m_pWorkers[i]->Terminate();
    m_pMainThreadWorker->Terminate();
}
