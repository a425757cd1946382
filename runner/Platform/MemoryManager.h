// The engine's memory manager: fixed-cell pools for small requests, the
// system allocator with a 64-byte block header for everything else.
#pragma once

#include <sanitizer/asan_interface.h>

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// An exclusive spin lock that backs off, then yields, while it is held
// elsewhere. It is constant initialised and trivially destructible, so the
// manager can use it before static constructors run and after static
// destructors ran.
class MM_SpinLock {
public:
    constexpr MM_SpinLock() = default;
    MM_SpinLock(const MM_SpinLock&) = delete;
    MM_SpinLock& operator=(const MM_SpinLock&) = delete;

    void Lock() {
        if (m_held.exchange(true, std::memory_order_acquire)) LockContended();
    }
    void Unlock() { m_held.store(false, std::memory_order_release); }

private:
    void LockContended();

    std::atomic<bool> m_held{false};
};

extern MM_SpinLock g_MemoryMutex;
extern int32_t g_FrameCounter;

using MemoryReportCallback = void (*)(void* user, const char* key, int64_t value);

class MemoryManager {
public:
    static void Init();
    static void Quit();
    static void CheckMemory();
    static char* GetStackTrace();
    static void Memory_Tick();

    static void* Alloc(size_t size, const char* file, int line, bool clear);
    static void* _Alloc(size_t size, const char* file, int line, bool clear);
    static void* AllocAligned(size_t size, int alignment, const char* file, int line, bool clear);
    static void Free(const void* p, bool lockHeld);
    static void* ReAlloc(void* p, size_t size, const char* file, int line, bool clear);
    static void SetLength(void** p, size_t size, const char* file, int line);
    static bool IsAllocated(const void* p);
    static void DumpMemory(MemoryReportCallback callback, void* user, bool quiet);
    // Prints the memory report and raises the allocation error for `size`.
    static void ReportAllocFailure(size_t size);

    // Bytes live in system blocks (pool pages included, pool cells not).
    static int64_t m_Total;
    static int64_t m_InUse;
    static int64_t m_Peak;
    static int32_t m_StandardCount;
    static uint32_t m_StandardSize;
};

// Holds g_MemoryMutex for a scope.
class MM_AutoMutex {
public:
    MM_AutoMutex() { g_MemoryMutex.Lock(); }
    ~MM_AutoMutex() { g_MemoryMutex.Unlock(); }
    MM_AutoMutex(const MM_AutoMutex&) = delete;
    MM_AutoMutex& operator=(const MM_AutoMutex&) = delete;
};

// Holds the release stripe lock of an address for a scope (none when `lock`
// is false).
class MM_RA_AutoMutex {
public:
    MM_RA_AutoMutex(const void* p, bool lock);
    ~MM_RA_AutoMutex();
    MM_RA_AutoMutex(const MM_RA_AutoMutex&) = delete;
    MM_RA_AutoMutex& operator=(const MM_RA_AutoMutex&) = delete;

    static int StripeOf(const void* p);

private:
    int m_stripe;
};

// A pool of fixed-size cells.
class CBucketBase {
public:
    virtual void Check() = 0;
    virtual int GetSize() = 0;
    // Returns the cell to the pool; false when the pool does not own it.
    virtual bool Free(void* cell) = 0;

    // Index of a registered pool's per-thread cell cache; -1 when unregistered.
    int CacheSlot() const { return m_cacheSlot; }

protected:
    constexpr explicit CBucketBase(int cacheSlot) : m_cacheSlot(cacheSlot) {}
    ~CBucketBase() = default;

private:
    int m_cacheSlot;
};

// Pool checking state (bucketCheck).
extern int checkCounter;
extern int curCheckSize;
extern char* g_checkFail;

void* bucketAlloc(size_t size, bool clear);
int64_t bucketFreeSize();
int bucketSize(const void* p);
bool bucketFree(const void* p);
void bucketCheck(char* tag);
CBucketBase* globalPageListFindAddr(const void* p);
// Enters a page's first and last byte; false when the list cannot grow.
bool addPageToGlobalPageList(void* first, void* last);
void printPageInfo(int pageSize, int cellSize);
// Cells held in the threads' caches of the registered pool with that slot.
int bucketCachedCells(int cacheSlot);

// Free cells are poisoned for AddressSanitizer; their first 8 bytes link them.
inline void* MM_ReadLink(void* cell) {
    ASAN_UNPOISON_MEMORY_REGION(cell, sizeof(void*));
    void* next = *static_cast<void**>(cell);
    ASAN_POISON_MEMORY_REGION(cell, sizeof(void*));
    return next;
}

inline void MM_WriteLink(void* cell, void* next) {
    ASAN_UNPOISON_MEMORY_REGION(cell, sizeof(void*));
    *static_cast<void**>(cell) = next;
    ASAN_POISON_MEMORY_REGION(cell, sizeof(void*));
}

// Cells of CellSize bytes (a power of two of at least 8), aligned to their
// size, taken from pages of PageSize bytes. Registered pools enter their pages
// in the global page list, so that Free(p) finds them by address; others check
// their own pages. Registered pools are the manager's, one per cell size: the
// manager puts a per-thread cache of cells in front of each (MemoryManager.cpp)
// and moves cells between cache and pool in batches. A pool's own Alloc and
// Free work on its shared free list.
//
// Counts of a registered pool: every cell of its pages is on the shared free
// list (GetFreeCount), in some thread's cache (GetCachedCount), or held by the
// program (GetUsedCount); m_used counts the last two together, and
// bucketFreeSize the first two.
template <int CellSize, int PageSize, bool Registered>
class CBucket final : public CBucketBase {
    static_assert(CellSize >= 8 && (CellSize & (CellSize - 1)) == 0);
    static_assert(PageSize >= 2 * CellSize);
    static_assert(!Registered || CellSize <= 512 || CellSize == 16384);

public:
    static constexpr size_t kPageBytes = size_t(PageSize) + CellSize + 16;
    static constexpr int kCellsPerPage = PageSize / CellSize - 1;
    static constexpr int kCacheSlot = !Registered ? -1 : CellSize == 16384 ? 7 : std::bit_width(unsigned(CellSize)) - 4;

    constexpr CBucket() : CBucketBase(kCacheSlot) {}

    void* Alloc(bool clear);
    bool AddPage();
    void Check() override;
    int GetSize() override { return CellSize; }
    bool Free(void* cell) override;

    // Unlinks up to `count` cells from the free list as a null-terminated
    // chain at *head, adding a page when the list is empty; returns how many
    // (0 when no page could be added).
    int TakeCells(int count, void** head);
    // Pushes the chain of `count` cells from `first` to `last`.
    void ReturnCells(void* first, void* last, int count);

    int GetUsedCount();
    int GetFreeCount();
    int GetCachedCount() { return Registered ? bucketCachedCells(kCacheSlot) : 0; }
    MM_SpinLock& GetLock() { return m_lock; }

private:
    static char* FirstCell(char* page);
    bool OwnsPage(const void* p);
    void PushLocked(void* first, void* last, int count);

    void* m_pages = nullptr;
    void* m_freeList = nullptr;
    int32_t m_used = 0;
    int32_t m_free = 0;
    MM_SpinLock m_lock;
};

template <int C, int P, bool R>
char* CBucket<C, P, R>::FirstCell(char* page) {
    auto address = reinterpret_cast<uintptr_t>(page) + 16 + C;
    return page + (address - address % C - reinterpret_cast<uintptr_t>(page));
}

template <int C, int P, bool R>
void* CBucket<C, P, R>::Alloc(bool clear) {
    void* cell;
    if (TakeCells(1, &cell) == 0) return nullptr;
    ASAN_UNPOISON_MEMORY_REGION(cell, C);
    if (clear) memset(cell, 0, C);
    return cell;
}

template <int C, int P, bool R>
int CBucket<C, P, R>::TakeCells(int count, void** head) {
    m_lock.Lock();
    while (m_freeList == nullptr) {
        m_lock.Unlock();
        if (!AddPage()) return 0;
        m_lock.Lock();
    }
    void* last = m_freeList;
    int taken = 1;
    while (taken < count) {
        void* next = MM_ReadLink(last);
        if (next == nullptr) break;
        last = next;
        ++taken;
    }
    *head = m_freeList;
    m_freeList = MM_ReadLink(last);
    MM_WriteLink(last, nullptr);
    m_used += taken;
    m_free -= taken;
    m_lock.Unlock();
    return taken;
}

// The page is obtained and threaded without the pool lock, then spliced onto
// the free list: the first cell links to the old head, each later cell to the
// one before it, and the last cell becomes the head.
template <int C, int P, bool R>
bool CBucket<C, P, R>::AddPage() {
    auto* page = static_cast<char*>(MemoryManager::_Alloc(kPageBytes, "Platform/MemoryManager", __LINE__, false));
    if (page == nullptr) {
        MemoryManager::ReportAllocFailure(kPageBytes);
        return false;
    }
    memset(page + 16, 0x78, kPageBytes - 16);
    auto** words = reinterpret_cast<void**>(page);
    words[1] = R ? static_cast<CBucketBase*>(this) : nullptr;
    char* first = FirstCell(page);
    char* last = first + size_t(kCellsPerPage - 1) * C;
    for (char* cell = first + C; cell <= last; cell += C) *reinterpret_cast<void**>(cell) = cell - C;
    ASAN_POISON_MEMORY_REGION(first, size_t(kCellsPerPage) * C);
    if constexpr (R) {
        if (!addPageToGlobalPageList(page, page + kPageBytes - 1)) {
            MemoryManager::Free(page, false);
            MemoryManager::ReportAllocFailure(kPageBytes);
            return false;
        }
    } else {
        printPageInfo(P, C);
    }

    m_lock.Lock();
    words[0] = m_pages;
    m_pages = page;
    MM_WriteLink(first, m_freeList);
    m_freeList = last;
    m_free += kCellsPerPage;
    m_lock.Unlock();
    return true;
}

template <int C, int P, bool R>
bool CBucket<C, P, R>::OwnsPage(const void* p) {
    auto address = reinterpret_cast<uintptr_t>(p);
    for (void* page = m_pages; page != nullptr; page = *static_cast<void**>(page)) {
        auto start = reinterpret_cast<uintptr_t>(page);
        if (address > start && address < start + kPageBytes) return true;
    }
    return false;
}

template <int C, int P, bool R>
void CBucket<C, P, R>::PushLocked(void* first, void* last, int count) {
    MM_WriteLink(last, m_freeList);
    m_freeList = first;
    m_used -= count;
    m_free += count;
}

template <int C, int P, bool R>
bool CBucket<C, P, R>::Free(void* cell) {
    m_lock.Lock();
    const bool owned = R || OwnsPage(cell);
    if (owned) {
        ASAN_POISON_MEMORY_REGION(cell, C);
        PushLocked(cell, cell, 1);
    }
    m_lock.Unlock();
    return owned;
}

template <int C, int P, bool R>
void CBucket<C, P, R>::ReturnCells(void* first, void* last, int count) {
    m_lock.Lock();
    PushLocked(first, last, count);
    m_lock.Unlock();
}

template <int C, int P, bool R>
void CBucket<C, P, R>::Check() {
    m_lock.Lock();
    for (void* cell = m_freeList; cell != nullptr; cell = MM_ReadLink(cell)) {
        if (!R && !OwnsPage(cell)) abort();
        ++checkCounter;
    }
    m_lock.Unlock();
}

template <int C, int P, bool R>
int CBucket<C, P, R>::GetUsedCount() {
    m_lock.Lock();
    int used = m_used;
    m_lock.Unlock();
    return used - GetCachedCount();
}

template <int C, int P, bool R>
int CBucket<C, P, R>::GetFreeCount() {
    m_lock.Lock();
    int count = m_free;
    m_lock.Unlock();
    return count;
}

// The manager's pools, smallest cells first.
extern CBucket<8, 131072, true> _8byte;
extern CBucket<16, 262144, true> _16byte;
extern CBucket<32, 262144, true> _32byte;
extern CBucket<64, 524288, true> _64byte;
extern CBucket<128, 524288, true> _128byte;
extern CBucket<256, 1048576, true> _256byte;
extern CBucket<512, 2097152, true> _512byte;
extern CBucket<16384, 262144, true> _16Kbyte;

void* zub_malloc(size_t size);
void* zub_calloc(size_t count, size_t size);
void* zub_realloc(void* p, size_t size);
char* zub_strdup(const char* text);
void zub_free(void* p);
