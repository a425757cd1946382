#include "Platform/Thread.h"

#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "Platform/Console.h"

Mutex::Mutex(const char* name) { Init(name); }

Mutex::~Mutex() { pthread_mutex_destroy(&m_mutex); }

void Mutex::Init(const char*) {
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&m_mutex, &attr);
    pthread_mutexattr_destroy(&attr);
}

bool Mutex::Lock() { return pthread_mutex_lock(&m_mutex) == 0; }

void Mutex::Unlock() { pthread_mutex_unlock(&m_mutex); }

bool CThread::Start(ThreadFunction function, void* argument, const char*, ePriority) {
    m_argument = argument;
    m_function = function;
    m_running = true;

    m_pWake = new WakeData;
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    if (pthread_mutex_init(&m_pWake->mutex, &attr) != 0)
        dbg_csol.Output("Error creating thread wake mutex\n");
    pthread_mutexattr_destroy(&attr);
    if (pthread_cond_init(&m_pWake->cond, nullptr) != 0)
        dbg_csol.Output("Error creating thread wake condition variable\n");

    m_startResult = pthread_create(&m_handle, nullptr, &CThread::Entry, this);
    if (m_startResult != 0) {
        m_running = false;
        return false;
    }
    return true;
}

void* CThread::Entry(void* self) {
    auto* thread = static_cast<CThread*>(self);
    thread->m_function(thread->m_passSelf ? thread : thread->m_argument);
    thread->m_running = false;
    return nullptr;
}

void CThread::WaitForExit() { pthread_join(m_handle, nullptr); }

void CThread::LockConditionMutex() {
    pthread_mutex_lock(&m_pWake->mutex);
    ++m_pWake->depth;
}

void CThread::UnlockConditionMutex() {
    --m_pWake->depth;
    pthread_mutex_unlock(&m_pWake->mutex);
}

int CThread::SleepUntilWoken(int timeoutMicros) {
    LockConditionMutex();
    // Hold exactly one level of the wake mutex for the wait.
    while (m_pWake->depth > 1) UnlockConditionMutex();

    m_sleeping.exchange(true);
    int rc;
    if (timeoutMicros < 0) {
        rc = pthread_cond_wait(&m_pWake->cond, &m_pWake->mutex);
    } else {
        timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        long long total = now.tv_sec * 1000000LL + now.tv_nsec / 1000 + timeoutMicros;
        timespec until;
        until.tv_sec = total / 1000000;
        until.tv_nsec = (total % 1000000) * 1000;
        rc = pthread_cond_timedwait(&m_pWake->cond, &m_pWake->mutex, &until);
    }
    m_sleeping.exchange(false);
    UnlockConditionMutex();

    if (rc == 0) return 0;
    return rc == ETIMEDOUT ? 1 : -1;
}

void CThread::WakeUp() {
    LockConditionMutex();
    if (m_sleeping) {
        pthread_cond_signal(&m_pWake->cond);
        m_sleeping.exchange(false);
    }
    UnlockConditionMutex();
}

void CThread::CleanPlatformSpecificData() {
    if (!m_pWake) return;
    pthread_mutex_destroy(&m_pWake->mutex);
    pthread_cond_destroy(&m_pWake->cond);
    delete m_pWake;
    m_pWake = nullptr;
}

void CThread::Sleep(int milliseconds) {
    timespec t{0, milliseconds * 1000000L};
    nanosleep(&t, nullptr);
}

int CThread::GetNumAvailableHardwareThreads() {
    return static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
}
