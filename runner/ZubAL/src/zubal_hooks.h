// Host hooks of the audio library: memory, files, logging, mutexes and
// threads. The host installs its tables before ZubAL_Init; null installs
// the defaults.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ZubAL/src/zubal_error.h"

extern "C" {

typedef struct zubal_alloc_fns_t {
    void* (*alloc)(size_t size);
    void* (*alloc_aligned)(size_t alignment, size_t size);
    void (*free)(void* ptr);
} zubal_alloc_fns_t;

typedef int (*zubal_file_opened_fn)(void* file, void* userData);
typedef int (*zubal_file_error_fn)(void* userData);

typedef struct zubal_fs_fns_t {
    int (*open)(const char* path, void* userData, zubal_file_opened_fn onOpened, zubal_file_error_fn onError);
    int (*close)(void* file);
    size_t (*read)(void* buffer, size_t size, size_t count, void* file);
    int (*seek)(void* file, int64_t offset, int whence);
    int64_t (*tell)(void* file);
} zubal_fs_fns_t;

typedef struct zubal_log_fns_t {
    void (*log)(int level, const char* text);
} zubal_log_fns_t;

typedef struct zubal_mutex_fns_t {
    void* (*create)(void);
    void (*destroy)(void* handle);
    void (*lock)(void* handle);
    void (*unlock)(void* handle);
} zubal_mutex_fns_t;

typedef void (*zubal_thread_fn)(void* argument);

typedef struct zubal_thrd_fns_t {
    // Stores the new thread's handle in *handle.
    void (*create)(void** handle, zubal_thread_fn function, void* argument);
    void (*join)(void* handle);
    void (*sleep)(int milliseconds);
    bool (*stop_requested)(void* handle);
} zubal_thrd_fns_t;

zubal_result_t ZubAL_SetAllocatorFunctions(const zubal_alloc_fns_t* fns);
zubal_result_t ZubAL_SetFilesystemFunctions(const zubal_fs_fns_t* fns);
zubal_result_t ZubAL_SetLogFunctions(const zubal_log_fns_t* fns);
zubal_result_t ZubAL_SetMutexFunctions(const zubal_mutex_fns_t* fns);
zubal_result_t ZubAL_SetThreadFunctions(const zubal_thrd_fns_t* fns);
}

namespace zubal {

void* malloc(size_t size);
void* aligned_alloc(size_t alignment, size_t size);
void free(void* ptr);

// Steady-clock nanoseconds; tests may install their own clock.
int64_t now_ns();
void set_clock(int64_t (*clock)());

namespace log {
enum Level { Unsupported = 1, Error = 2, Warning = 3, Note = 4, Extra = 5 };
void init(const zubal_log_fns_t* fns);
void _prelog(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
}  // namespace log

class mutex {
public:
    static void init(const zubal_mutex_fns_t* fns);
    mutex();
    mutex(mutex&& other) noexcept;
    mutex(const mutex&) = delete;
    mutex& operator=(const mutex&) = delete;
    ~mutex();
    void lock();
    void unlock();

private:
    void* m_handle;
};

// Holds a zubal::mutex locked for a scope.
class lock_guard {
public:
    explicit lock_guard(mutex& m) : m_mutex(m) { m_mutex.lock(); }
    ~lock_guard() { m_mutex.unlock(); }
    lock_guard(const lock_guard&) = delete;
    lock_guard& operator=(const lock_guard&) = delete;

private:
    mutex& m_mutex;
};

class thread {
public:
    static void init(const zubal_thrd_fns_t* fns);
    static void sleep(int milliseconds);
    thread() = default;
    thread(zubal_thread_fn function, void* argument);
    thread(thread&& other) noexcept;
    thread& operator=(thread&& other) noexcept;
    thread(const thread&) = delete;
    thread& operator=(const thread&) = delete;
    ~thread();
    // Requests the thread to stop and waits for it.
    void join();
    bool stop_requested() const;
    bool joinable() const { return m_handle != nullptr; }

private:
    void* m_handle = nullptr;
};

}  // namespace zubal
