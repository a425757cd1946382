#include "ZubAL/src/zubal_hooks.h"

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>

#include "ZubAL/src/FileManager.h"

namespace zubal {
namespace {

void* DefaultAlloc(size_t size) { return std::calloc(1, size); }
void* DefaultAllocAligned(size_t, size_t size) { return std::calloc(1, size); }
void DefaultFree(void* ptr) { std::free(ptr); }
const zubal_alloc_fns_t kDefaultAlloc = {DefaultAlloc, DefaultAllocAligned, DefaultFree};

void DefaultLog(int, const char* text) { std::fputs(text, stdout); }
const zubal_log_fns_t kDefaultLog = {DefaultLog};

void* DefaultMutexCreate() { return new std::recursive_mutex; }
void DefaultMutexDestroy(void* h) { delete static_cast<std::recursive_mutex*>(h); }
void DefaultMutexLock(void* h) { static_cast<std::recursive_mutex*>(h)->lock(); }
void DefaultMutexUnlock(void* h) { static_cast<std::recursive_mutex*>(h)->unlock(); }
const zubal_mutex_fns_t kDefaultMutex = {DefaultMutexCreate, DefaultMutexDestroy, DefaultMutexLock, DefaultMutexUnlock};

struct default_thread {
    std::thread thread;
    std::atomic<bool> stopRequested{false};
};

void DefaultThreadCreate(void** handle, zubal_thread_fn function, void* argument)
{
    auto* record = new default_thread;
    record->thread = std::thread(function, argument);
    *handle = record;
}

void DefaultThreadJoin(void* handle)
{
    auto* record = static_cast<default_thread*>(handle);
    if (record->thread.joinable()) {
        record->stopRequested.exchange(true);
        record->thread.join();
    }
    delete record;
}

void DefaultThreadSleep(int milliseconds)
{
    if (milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

bool DefaultThreadStopRequested(void* handle) { return static_cast<default_thread*>(handle)->stopRequested.load(); }

const zubal_thrd_fns_t kDefaultThread = {DefaultThreadCreate, DefaultThreadJoin, DefaultThreadSleep,
                                         DefaultThreadStopRequested};

zubal_alloc_fns_t g_alloc = kDefaultAlloc;
zubal_log_fns_t g_log = kDefaultLog;
zubal_mutex_fns_t g_mutex = kDefaultMutex;
zubal_thrd_fns_t g_thread = kDefaultThread;

int64_t SteadyNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
std::atomic<int64_t (*)()> g_clock{SteadyNow};

}  // namespace

void* malloc(size_t size) { return g_alloc.alloc(size); }
void* aligned_alloc(size_t alignment, size_t size) { return g_alloc.alloc_aligned(alignment, size); }
void free(void* ptr) { g_alloc.free(ptr); }

int64_t now_ns() { return g_clock.load()(); }
void set_clock(int64_t (*clock)()) { g_clock = clock ? clock : SteadyNow; }

void log::init(const zubal_log_fns_t* fns) { g_log = fns ? *fns : kDefaultLog; }

void log::_prelog(int level, const char* format, ...)
{
    char text[1024] = {};
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (g_log.log)
        g_log.log(level, text);
}

void mutex::init(const zubal_mutex_fns_t* fns) { g_mutex = fns ? *fns : kDefaultMutex; }
mutex::mutex() : m_handle(g_mutex.create()) {}
mutex::mutex(mutex&& other) noexcept : m_handle(other.m_handle) { other.m_handle = nullptr; }
mutex::~mutex()
{
    if (m_handle)
        g_mutex.destroy(m_handle);
}
void mutex::lock() { g_mutex.lock(m_handle); }
void mutex::unlock() { g_mutex.unlock(m_handle); }

void thread::init(const zubal_thrd_fns_t* fns) { g_thread = fns ? *fns : kDefaultThread; }
void thread::sleep(int milliseconds) { g_thread.sleep(milliseconds); }
thread::thread(zubal_thread_fn function, void* argument) { g_thread.create(&m_handle, function, argument); }
thread::thread(thread&& other) noexcept { std::swap(m_handle, other.m_handle); }
thread& thread::operator=(thread&& other) noexcept
{
    std::swap(m_handle, other.m_handle);
    return *this;
}
thread::~thread() { join(); }
void thread::join()
{
    if (!m_handle)
        return;
    g_thread.join(m_handle);
    m_handle = nullptr;
}
bool thread::stop_requested() const { return m_handle && g_thread.stop_requested(m_handle); }

}  // namespace zubal

using zubal::error::set;

zubal_result_t ZubAL_SetAllocatorFunctions(const zubal_alloc_fns_t* fns)
{
    if (fns && !(fns->alloc && fns->alloc_aligned && fns->free))
        return set(ZUBAL_ERR_NULL_PARAMETER, "Required allocator function was not supplied\n");
    zubal::g_alloc = fns ? *fns : zubal::kDefaultAlloc;
    return ZUBAL_OK;
}

zubal_result_t ZubAL_SetFilesystemFunctions(const zubal_fs_fns_t* fns)
{
    if (fns && !(fns->open && fns->close && fns->read && fns->seek && fns->tell))
        return set(ZUBAL_ERR_NULL_PARAMETER, "Required filesystem function was not supplied\n");
    zubal::FileManager::SetCallbacks(fns);
    return ZUBAL_OK;
}

zubal_result_t ZubAL_SetLogFunctions(const zubal_log_fns_t* fns)
{
    if (fns && !fns->log)
        return set(ZUBAL_ERR_NULL_PARAMETER, "Required logging function was not supplied\n");
    zubal::log::init(fns);
    return ZUBAL_OK;
}

zubal_result_t ZubAL_SetMutexFunctions(const zubal_mutex_fns_t* fns)
{
    if (fns && !(fns->create && fns->destroy && fns->lock && fns->unlock))
        return set(ZUBAL_ERR_NULL_PARAMETER, "Required mutex function was not supplied\n");
    zubal::mutex::init(fns);
    return ZUBAL_OK;
}

zubal_result_t ZubAL_SetThreadFunctions(const zubal_thrd_fns_t* fns)
{
    if (fns && !(fns->create && fns->join && fns->sleep && fns->stop_requested))
        return set(ZUBAL_ERR_NULL_PARAMETER, "Required thread function was not supplied\n");
    zubal::thread::init(fns);
    return ZUBAL_OK;
}
