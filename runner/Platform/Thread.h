// Threads and locks over POSIX threads.
#pragma once

#include <pthread.h>

#include <atomic>

// A recursive mutex. The name given at creation is not kept.
class Mutex {
public:
    explicit Mutex(const char* name = nullptr);
    ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    // Initialises the mutex in place (for mutexes inside other objects).
    void Init(const char* name);
    bool Lock();
    void Unlock();

private:
    pthread_mutex_t m_mutex;
};

// An exclusive, non-recursive lock: the platform reader-writer lock always
// taken for writing.
class SLock {
public:
    SLock() { Init(); }
    ~SLock() { pthread_rwlock_destroy(&m_lock); }
    SLock(const SLock&) = delete;
    SLock& operator=(const SLock&) = delete;

    void Init() { pthread_rwlock_init(&m_lock, nullptr); }
    void Lock() { pthread_rwlock_wrlock(&m_lock); }
    void Unlock() { pthread_rwlock_unlock(&m_lock); }

private:
    pthread_rwlock_t m_lock;
};

// A thread with a wake-up channel: an idle thread sleeps until it is woken
// or a time runs out.
class CThread {
public:
    enum ePriority { ePriority_Low = 0, ePriority_Normal = 1, ePriority_High = 2 };
    using ThreadFunction = void* (*)(void*);

    struct WakeData {
        pthread_mutex_t mutex;  // recursive
        pthread_cond_t cond;
        std::atomic<int> depth{0};  // levels of the wake mutex taken through the wrapper
    };

    CThread() = default;
    virtual ~CThread() = default;

    // The name and the priority are accepted and not applied.
    bool Start(ThreadFunction function, void* argument, const char* name, ePriority priority);
    void WaitForExit();
    void LockConditionMutex();
    void UnlockConditionMutex();
    // Waits until woken (0), the timeout in microseconds runs out (1) or the
    // wait fails (-1); a negative timeout waits without limit. Returns holding
    // no level of the wake mutex.
    int SleepUntilWoken(int timeoutMicros);
    // Wakes the thread when it is waiting; otherwise nothing is remembered.
    void WakeUp();
    void CleanPlatformSpecificData();

    static void Sleep(int milliseconds);
    static int GetNumAvailableHardwareThreads();

    pthread_t m_handle{};
    int m_startResult = 0;
    bool m_quitRequested = false;
    std::atomic<bool> m_running{false};
    bool m_passSelf = true;
    void* m_argument = nullptr;
    ThreadFunction m_function = nullptr;
    Mutex* m_pTermMutex = nullptr;
    std::atomic<bool> m_sleeping{false};
    WakeData* m_pWake = nullptr;

private:
    static void* Entry(void* self);
};
