// Background jobs on a small pool of worker threads, plus a worker that runs
// on the main thread in each frame's spare time. Jobs can hold a task token
// while queued and running, and wait for tokens before they may run.
//
// Jobs are queued, and the manager processed and terminated, from one thread
// (the main thread): that thread alone starts, joins and frees worker threads.
#pragma once

#include <atomic>
#include <cstdint>

#include "Files/Base/CHashMap.h"
#include "Platform/Thread.h"

class JobManager;

using JobFunction = void (*)(int64_t argument);

// Microseconds the last worker thread start took.
extern int64_t DBG_threadstartuptime;

int64_t GetNextJobID();

struct JobTask {
    int64_t m_id = -1;
    JobFunction m_function = nullptr;
    JobFunction m_cancelFunction = nullptr;  // run instead of the body when the job is dropped
    int64_t m_argument = 0;
    int m_token = -1;  // held while queued and running; -1 none
    int* m_pDependencies = nullptr;
    int m_numDependencies = 0;

    ~JobTask() { delete[] m_pDependencies; }
    bool HasUnsatisfiedDependencies(JobManager& manager) const;
};

class JobWorker {
public:
    enum eState { eState_Stopped = 0, eState_Running = 1, eState_Idle = 2, eState_Stopping = 3, eState_Finished = 4 };

    JobWorker(JobManager& manager, bool threaded, int index);
    ~JobWorker();
    JobWorker(const JobWorker&) = delete;
    JobWorker& operator=(const JobWorker&) = delete;

    int64_t AddNewJob(JobFunction function, JobFunction cancelFunction, int64_t argument, int token,
                      const int* dependencies, int numDependencies);
    void Process();
    bool ExecuteJob();
    void Start();
    bool RemoveJob(int64_t id);
    bool HasJobFinished(int64_t id);
    void CleanupFinishedThread();
    void Terminate();
    int GetNumTasks() const { return m_numTasks; }
    int GetState() const { return m_state; }

    bool m_threaded;
    CThread* m_pThread = nullptr;
    JobTask** m_pQueue;
    int m_head = 0;
    int m_tail = 0;
    std::atomic<int> m_numTasks{0};
    int m_capacity = 8;
    int m_peak = 0;
    int m_index;
    std::atomic<int> m_state{eState_Stopped};
    std::atomic<int64_t> m_currentJob{-1};
    Mutex* m_pMutex;
    int64_t m_idleSince = -1;

private:
    JobTask* MakeTask(JobFunction function, JobFunction cancelFunction, int64_t argument, int token,
                      const int* dependencies, int numDependencies);
    // Under the worker mutex.
    void Enqueue(JobTask* task);
    void GrowQueue();
    void WakeOrStart(bool& holdingWake);
    void WaitWhileStopping() const;
    void ReapFinishedThread(bool& holdingWake);
    // Marks the empty worker idle; false when its thread is to end instead of
    // sleeping.
    bool GoIdle();
    int FindRunnable();
    void RemoveAt(int position);

    // Runs `run` (when given) with the task's argument, gives back its token
    // and frees it.
    void Dispose(JobTask* task, JobFunction run);
    void StopThread();
    void FreeThread();
    void DeleteThread();
    void LockWake();
    void UnlockWake();

    JobManager& m_manager;
};

class JobManager {
public:
    JobManager() = default;
    ~JobManager();
    JobManager(const JobManager&) = delete;
    JobManager& operator=(const JobManager&) = delete;

    // Worker threads for a machine with that many hardware threads.
    static int NumWorkersFor(int hardwareThreads);

    void Init(int hardwareThreads = CThread::GetNumAvailableHardwareThreads());
    void Start() {}
    int64_t AddNewJob(JobFunction function, JobFunction cancelFunction, int64_t argument, int token,
                      const int* dependencies, int numDependencies, bool mainThread);
    // Runs main-thread jobs until the budget (microseconds) is spent; returns
    // what is left of it.
    int64_t Process(int64_t budget);

    int GenTaskToken();
    // False (after reporting it) when the token does not exist.
    bool AcquireTaskToken(int token);
    void ReleaseTaskToken(int token);
    bool CheckTaskTokenExists(int token);
    bool CheckTaskTokensExist(const int* tokens, int count);

    bool RemoveJob(int64_t id);
    bool HasJobFinished(int64_t id);
    int GetNumTasks() const;
    int GetNumWorkers() const { return m_numWorkers; }
    // Ends every worker thread and drops the queued jobs through their cancel
    // functions; later jobs start the threads again.
    void Terminate();

    JobWorker** m_pWorkers = nullptr;
    int m_numWorkers = 0;
    JobWorker* m_pMainThreadWorker = nullptr;
    std::atomic<int> m_nextToken{0};
    CHashMap<int, int, 3>* m_pTokens = nullptr;  // token -> reference count
    Mutex* m_pMutex = nullptr;

private:
    JobWorker* PickWorker() const;
};

extern JobManager* g_pJobMan;
