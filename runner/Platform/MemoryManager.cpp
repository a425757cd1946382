#include "Platform/MemoryManager.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <new>

#include "Files/Code/Code_Error.h"
#include "Files/Debug/Debug_Memory.h"
#include "Files/Object/Object_Main.h"
#include "Files/Run/Run_Main.h"
#include "Platform/Console.h"

namespace {

constexpr const char* kFileTag = "Platform/MemoryManager";
constexpr size_t kHeaderSize = 64;
constexpr uint32_t kHeaderMagic1 = 0xDEADC0DE;
constexpr uint32_t kHeaderMagic2 = 0xBAADB00B;
constexpr uint32_t kAlignedMarker = 0x1234ABCD;
constexpr uint32_t kAlignedOffsetFlag = 0x80000000;
constexpr int kStripeCount = 32;
constexpr int kMaxBackoff = 1024;
constexpr int kFirstPageListCapacity = 16;
constexpr int kCachedPools = 8;
// Cell sizes of the registered pools, by cache slot.
constexpr int kCachedCellSizes[kCachedPools] = {8, 16, 32, 64, 128, 256, 512, 16384};
// Cells a thread keeps per pool (at most 127 KiB of small cells and 64 KiB of
// 16 KiB buffers); a refill or a flush moves half of them.
constexpr int kCacheCapacity[kCachedPools] = {128, 128, 128, 128, 128, 128, 128, 4};

// The 64 bytes in front of a system block.
struct BlockHeader {
    uint64_t reserved0;
    const char* file;
    const char* objectName;
    uint32_t size;
    uint32_t magic1;
    uint32_t magic2;
    int32_t line;
    int32_t frame;
    uint32_t sizeHigh;  // upper half of the size, for blocks of 4 GiB and more
    uint64_t reserved48;
    uint64_t markerSlot;  // cleared, so no stale aligned marker is found over a new block
};
static_assert(sizeof(BlockHeader) == kHeaderSize);
static_assert(offsetof(BlockHeader, size) == 24 && offsetof(BlockHeader, magic1) == 28);
static_assert(offsetof(BlockHeader, magic2) == 32 && offsetof(BlockHeader, line) == 36);
static_assert(offsetof(BlockHeader, frame) == 40 && offsetof(BlockHeader, markerSlot) == 56);

struct alignas(64) StripeLock {
    MM_SpinLock lock;
};

// {first byte, last byte} pairs of the registered pools' pages, sorted by
// first byte. Readers take no lock: they retry while g_pagesSequence is odd
// or changed under them. Writers hold g_pagesLock. A list replaced by a
// larger one is never freed (`previous` keeps it), as a reader may still be
// inside it.
struct PageList {
    std::atomic<uintptr_t>* bounds;
    int pagedata_size;
    std::atomic<int> g_bucketNumPages;
    PageList* previous;
};

constinit std::atomic<bool> bucketsShouldInit{false};
constinit StripeLock g_MemoryReallocMutex[kStripeCount];
constinit MM_SpinLock g_pagesLock;
constinit std::atomic<PageList*> g_pages{nullptr};
constinit std::atomic<uint32_t> g_pagesSequence{0};

// A thread's free cells of one pool, last freed first, linked through their
// first 8 bytes and poisoned like the pool's own free cells. Only the owning
// thread changes it; the count is atomic so that other threads can add it up.
struct CellCache {
    void* head;
    std::atomic<int32_t> count;
};

enum class CacheState : int32_t {
    kUnstarted,
    kLive,
    kOff,  // flushed at thread exit, or never set up: the shared pools serve the thread
};

// The caches of one thread. Trivially destructible, so they stay usable until
// the key destructor flushes them (the main thread's are never flushed).
// `previous` and `next` link the live caches, under g_cachesLock.
struct ThreadCaches {
    CellCache pools[kCachedPools];
    CacheState state;
    ThreadCaches* previous;
    ThreadCaches* next;
};

constinit thread_local ThreadCaches t_caches{};

// Pages a thread found lately, one per slot, the slot chosen by address.
struct RecentPage {
    uintptr_t first;
    uintptr_t last;
    CBucketBase* pool;
};
constexpr int kRecentPages = 16;
constexpr int kRecentPageShift = 17;
constinit thread_local RecentPage t_recentPages[kRecentPages]{};
constinit MM_SpinLock g_cachesLock;
constinit ThreadCaches* g_liveCaches = nullptr;
constinit pthread_once_t g_cacheKeyOnce = PTHREAD_ONCE_INIT;
constinit pthread_key_t g_cacheKey = 0;
constinit bool g_cacheKeyCreated = false;

void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

uint32_t ReadWord(const void* address) {
    uint32_t word;
    memcpy(&word, address, sizeof word);
    return word;
}

void WriteWord(void* address, uint32_t word) { memcpy(address, &word, sizeof word); }

bool HasValidHeader(const char* p) {
    return ReadWord(p - 36) == kHeaderMagic1 && ReadWord(p - 32) == kHeaderMagic2;
}

size_t RecordedSize(const char* p) {
    return size_t(ReadWord(p - 40)) | size_t(ReadWord(p - 20)) << 32;
}

// The block holding an aligned address, or null when `p` carries no aligned
// marker or the block it points back to has no valid header.
const char* AlignedHolder(const char* p) {
    const uint32_t offsetWord = ReadWord(p - 4);
    if ((offsetWord & kAlignedOffsetFlag) == 0 || ReadWord(p - 8) != kAlignedMarker) return nullptr;
    const char* block = p - (offsetWord & ~kAlignedOffsetFlag);
    return HasValidHeader(block) ? block : nullptr;
}

void FillHeader(BlockHeader* header, size_t size, const char* file, int line) {
    header->reserved0 = 0;
    header->file = file;
    header->objectName = nullptr;
    if (Current_Object >= 0 && Object_Exists(Current_Object)) header->objectName = Object_Name(Current_Object);
    header->size = uint32_t(size);
    header->magic1 = kHeaderMagic1;
    header->magic2 = kHeaderMagic2;
    header->line = line;
    header->frame = g_GlobalGameFrame;
    header->sizeHigh = uint32_t(uint64_t(size) >> 32);
    header->reserved48 = 0;
    header->markerSlot = 0;
}

void* AllocSystemBlock(size_t size, const char* file, int line, bool clear) {
    if (size > SIZE_MAX - kHeaderSize) return nullptr;
    auto* header = static_cast<BlockHeader*>(malloc(size + kHeaderSize));
    if (header == nullptr) return nullptr;
    {
        MM_AutoMutex lock;
        FillHeader(header, size, file, line);
        MemoryManager::m_Total += int64_t(size);
        MemoryManager::m_Peak = std::max(MemoryManager::m_Peak, MemoryManager::m_Total);
        MemoryManager::m_InUse += int64_t(size);
        MemoryManager::m_StandardCount += 1;
        MemoryManager::m_StandardSize += uint32_t(size);
    }
    void* block = header + 1;
    if (clear) memset(block, 0, size);
    return block;
}

void FreeSystemBlock(const char* block) {
    const size_t size = RecordedSize(block);
    {
        MM_AutoMutex lock;
        MemoryManager::m_InUse -= int64_t(size);
        MemoryManager::m_Total -= int64_t(size);
        MemoryManager::m_StandardCount -= 1;
        MemoryManager::m_StandardSize -= uint32_t(size);
    }
    free(const_cast<char*>(block) - kHeaderSize);
}

void* AllocReported(size_t size, int line, bool clear) {
    if (size == 0) return nullptr;
    void* block = MemoryManager::_Alloc(size, kFileTag, line, clear);
    if (block == nullptr) MemoryManager::ReportAllocFailure(size);
    return block;
}

int PageListPosition(const PageList& list, uintptr_t address) {
    int low = 0;
    int high = 2 * list.g_bucketNumPages.load(std::memory_order_relaxed);
    while (low < high) {
        const int middle = (low + high) / 2;
        if (list.bounds[middle].load(std::memory_order_relaxed) < address)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

PageList* NewPageList(int capacity, PageList* previous) {
    const size_t words = 2 * size_t(capacity);
    void* memory = malloc(sizeof(PageList) + words * sizeof(std::atomic<uintptr_t>));
    if (memory == nullptr) return nullptr;
    auto* list = new (memory) PageList{nullptr, capacity, {0}, previous};
    list->bounds = reinterpret_cast<std::atomic<uintptr_t>*>(list + 1);
    for (size_t i = 0; i < words; ++i) new (&list->bounds[i]) std::atomic<uintptr_t>(0);
    return list;
}

// Publishes a copy of the list with a larger capacity; null when out of memory.
PageList* GrowPageList(PageList* list) {
    const int capacity = list == nullptr ? kFirstPageListCapacity : list->pagedata_size * 3 / 2;
    PageList* grown = NewPageList(capacity, list);
    if (grown == nullptr) return nullptr;
    if (list != nullptr) {
        const int count = list->g_bucketNumPages.load(std::memory_order_relaxed);
        for (int i = 0; i < 2 * count; ++i)
            grown->bounds[i].store(list->bounds[i].load(std::memory_order_relaxed), std::memory_order_relaxed);
        grown->g_bucketNumPages.store(count, std::memory_order_relaxed);
    }
    g_pages.store(grown, std::memory_order_release);
    return grown;
}

void InsertPage(PageList& list, uintptr_t first, uintptr_t last) {
    const int count = list.g_bucketNumPages.load(std::memory_order_relaxed);
    int slot = 0;
    while (slot < count && list.bounds[2 * slot].load(std::memory_order_relaxed) <= first) ++slot;

    const uint32_t sequence = g_pagesSequence.load(std::memory_order_relaxed);
    g_pagesSequence.store(sequence + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    for (int i = 2 * count + 1; i >= 2 * slot + 2; --i)
        list.bounds[i].store(list.bounds[i - 2].load(std::memory_order_relaxed), std::memory_order_relaxed);
    list.bounds[2 * slot].store(first, std::memory_order_relaxed);
    list.bounds[2 * slot + 1].store(last, std::memory_order_relaxed);
    list.g_bucketNumPages.store(count + 1, std::memory_order_relaxed);
    g_pagesSequence.store(sequence + 2, std::memory_order_release);
}

int PoolIndex(size_t size) { return size <= 8 ? 0 : std::bit_width(size - 1) - 3; }

// Calls `function` with the registered pool of a cache slot.
template <class Function>
decltype(auto) WithPool(int slot, Function function) {
    switch (slot) {
        case 0: return function(_8byte);
        case 1: return function(_16byte);
        case 2: return function(_32byte);
        case 3: return function(_64byte);
        case 4: return function(_128byte);
        case 5: return function(_256byte);
        case 6: return function(_512byte);
        default: return function(_16Kbyte);
    }
}

void AddCount(CellCache& cache, int32_t delta) {
    cache.count.store(cache.count.load(std::memory_order_relaxed) + delta, std::memory_order_relaxed);
}

// Hands the `count` most recently cached cells back to the pool.
void Flush(int slot, CellCache& cache, int count) {
    void* first = cache.head;
    void* last = first;
    for (int i = 1; i < count; ++i) last = MM_ReadLink(last);
    cache.head = MM_ReadLink(last);
    AddCount(cache, -count);
    WithPool(slot, [&](auto& pool) { pool.ReturnCells(first, last, count); });
}

// Fills an empty cache with half its capacity; false when the pool is out of
// memory.
bool Refill(int slot, CellCache& cache) {
    const int taken =
        WithPool(slot, [&](auto& pool) { return pool.TakeCells(kCacheCapacity[slot] / 2, &cache.head); });
    AddCount(cache, taken);
    return taken != 0;
}

void LinkCaches(ThreadCaches& caches) {
    g_cachesLock.Lock();
    caches.previous = nullptr;
    caches.next = g_liveCaches;
    if (g_liveCaches != nullptr) g_liveCaches->previous = &caches;
    g_liveCaches = &caches;
    g_cachesLock.Unlock();
}

void UnlinkCaches(ThreadCaches& caches) {
    g_cachesLock.Lock();
    (caches.previous != nullptr ? caches.previous->next : g_liveCaches) = caches.next;
    if (caches.next != nullptr) caches.next->previous = caches.previous;
    g_cachesLock.Unlock();
}

// Key destructor, run at thread exit: returns every cached cell. The thread's
// later allocations and releases go to the shared pools.
void TearDownCaches(void* value) {
    auto& caches = *static_cast<ThreadCaches*>(value);
    caches.state = CacheState::kOff;
    for (int slot = 0; slot < kCachedPools; ++slot) {
        CellCache& cache = caches.pools[slot];
        const int count = cache.count.load(std::memory_order_relaxed);
        if (count != 0) Flush(slot, cache, count);
    }
    UnlinkCaches(caches);
}

void CreateCacheKey() { g_cacheKeyCreated = pthread_key_create(&g_cacheKey, &TearDownCaches) == 0; }

// Sets up the thread's caches on its first pooled request; false when the
// thread goes without them.
bool StartCaches(ThreadCaches& caches) {
    if (caches.state == CacheState::kOff) return false;
    pthread_once(&g_cacheKeyOnce, &CreateCacheKey);
    if (!g_cacheKeyCreated || pthread_setspecific(g_cacheKey, &caches) != 0) {
        caches.state = CacheState::kOff;
        return false;
    }
    LinkCaches(caches);
    caches.state = CacheState::kLive;
    return true;
}

void* PopCell(CellCache& cache, int slot, bool clear) {
    void* cell = cache.head;
    ASAN_UNPOISON_MEMORY_REGION(cell, kCachedCellSizes[slot]);
    cache.head = *static_cast<void**>(cell);
    AddCount(cache, -1);
    if (clear) memset(cell, 0, size_t(kCachedCellSizes[slot]));
    return cell;
}

void PushCell(CellCache& cache, int slot, void* cell) {
    *static_cast<void**>(cell) = cache.head;
    ASAN_POISON_MEMORY_REGION(cell, kCachedCellSizes[slot]);
    cache.head = cell;
    AddCount(cache, 1);
}

// A cell from the thread's cache of the slot, refilled when empty; from the
// shared pool when the thread has no caches.
void* CachedAlloc(int slot, bool clear) {
    ThreadCaches& caches = t_caches;
    if (caches.state != CacheState::kLive && !StartCaches(caches))
        return WithPool(slot, [&](auto& pool) { return pool.Alloc(clear); });
    CellCache& cache = caches.pools[slot];
    if (cache.head == nullptr && !Refill(slot, cache)) return nullptr;
    return PopCell(cache, slot, clear);
}

// Puts the cell in the thread's cache of the slot, flushing half of a full
// one first; into the shared pool when the thread has no caches.
void CachedFree(int slot, void* cell) {
    ThreadCaches& caches = t_caches;
    if (caches.state != CacheState::kLive && !StartCaches(caches)) {
        WithPool(slot, [&](auto& pool) { pool.Free(cell); });
        return;
    }
    CellCache& cache = caches.pools[slot];
    const int count = cache.count.load(std::memory_order_relaxed);
    if (count >= kCacheCapacity[slot]) Flush(slot, cache, count / 2);
    PushCell(cache, slot, cell);
}

// The common cases, which MemoryManager::_Alloc and Free serve inline: the
// thread's cache of the slot has a cell to hand out, or room for one more.
inline bool CanPop(int slot) { return t_caches.state == CacheState::kLive && t_caches.pools[slot].head != nullptr; }

inline bool CanPush(int slot) {
    return t_caches.state == CacheState::kLive &&
           t_caches.pools[slot].count.load(std::memory_order_relaxed) < kCacheCapacity[slot];
}

struct PageBounds {
    uintptr_t first;  // 0: no page
    uintptr_t last;
};

// The registered page holding `address`, by bisection over the page list.
PageBounds SearchPageList(uintptr_t address) {
    for (;;) {
        const uint32_t sequence = g_pagesSequence.load(std::memory_order_acquire);
        const PageList* list = g_pages.load(std::memory_order_acquire);
        if (list == nullptr) return {0, 0};
        if (sequence & 1) {
            CpuRelax();
            continue;
        }
        const int position = PageListPosition(*list, address);
        PageBounds page{0, 0};
        if (position & 1) {
            page.first = list->bounds[position - 1].load(std::memory_order_relaxed);
            page.last = list->bounds[position].load(std::memory_order_relaxed);
        }
        std::atomic_thread_fence(std::memory_order_acquire);
        if (g_pagesSequence.load(std::memory_order_relaxed) == sequence) return page;
    }
}

// Each thread remembers the pages it found, by address; as pages are never
// removed or moved to another pool, a remembered page stays true.
inline RecentPage& RecentPageSlot(uintptr_t address) {
    return t_recentPages[(address >> kRecentPageShift) % kRecentPages];
}

// The pool of a page this thread remembers holding `p`, or null.
inline CBucketBase* RecentPool(const void* p) {
    const auto address = reinterpret_cast<uintptr_t>(p);
    const RecentPage& recent = RecentPageSlot(address);
    return address - recent.first <= recent.last - recent.first ? recent.pool : nullptr;
}

// The registered pool whose page holds `p`, or null.
inline CBucketBase* FindPool(const void* p) {
    if (CBucketBase* pool = RecentPool(p)) return pool;
    const auto address = reinterpret_cast<uintptr_t>(p);
    const PageBounds page = SearchPageList(address);
    if (page.first == 0) return nullptr;
    auto* pool = reinterpret_cast<CBucketBase* const*>(page.first)[1];
    RecentPageSlot(address) = {page.first, page.last, pool};
    return pool;
}

// The cache slot of the pool serving `size`, or -1 for the system path.
inline int PooledSlot(size_t size) {
    if (!bucketsShouldInit.load(std::memory_order_relaxed)) return -1;
    if (size <= 512) return PoolIndex(size);
    return size == 16384 ? _16Kbyte.kCacheSlot : -1;
}

inline void* PooledCell(size_t size, bool clear) {
    const int slot = PooledSlot(size);
    return slot < 0 ? nullptr : CachedAlloc(slot, clear);
}

// Free when `p` is not a cell of a remembered page that the thread's cache
// has room for; out of line, so that the common case stays short.
[[gnu::noinline]] void FreeBeyondCache(const void* p, bool lockHeld) {
    if (p == nullptr) return;
    if (CBucketBase* pool = FindPool(p)) {
        CachedFree(pool->CacheSlot(), const_cast<void*>(p));
        return;
    }
    MM_RA_AutoMutex stripe(p, !lockHeld);
    const char* bytes = static_cast<const char*>(p);
    const char* block = AlignedHolder(bytes);
    if (block == nullptr && HasValidHeader(bytes)) block = bytes;
    if (block != nullptr)
        FreeSystemBlock(block);
    else
        free(const_cast<void*>(p));
}

// _Alloc when the top of the thread's cache cannot serve it.
[[gnu::noinline]] void* AllocBeyondCache(size_t size, const char* file, int line, bool clear) {
    if (void* cell = PooledCell(size, clear)) return cell;
    return AllocSystemBlock(size, file, line, clear);
}

// Size the caller may use at `p`: a pool cell's size, a block's requested
// size, or an aligned address's share of its block; -1 when `p` is none.
int64_t UsableSize(const void* p) {
    if (CBucketBase* pool = FindPool(p)) return pool->GetSize();
    const char* bytes = static_cast<const char*>(p);
    if (HasValidHeader(bytes)) return int64_t(RecordedSize(bytes));
    if (const char* block = AlignedHolder(bytes)) return int64_t(RecordedSize(block)) - (bytes - block);
    return -1;
}

template <class... Pools>
int64_t FreeBytes(Pools&... pools) {
    return ((int64_t(pools.GetFreeCount() + pools.GetCachedCount()) * pools.GetSize()) + ...);
}

template <class... Pools>
void CheckPools(Pools&... pools) {
    ((curCheckSize = pools.GetSize(), pools.Check()), ...);
}

template <class... Pools>
void LockPools(Pools&... pools) {
    (pools.GetLock().Lock(), ...);
}

template <class... Pools>
void UnlockPools(Pools&... pools) {
    (pools.GetLock().Unlock(), ...);
}

// Around fork every lock of the manager is taken, in lock order, so that the
// child never starts with a lock held by a thread it does not have.
void LockAllForFork() {
    g_cachesLock.Lock();
    for (StripeLock& stripe : g_MemoryReallocMutex) stripe.lock.Lock();
    g_pagesLock.Lock();
    g_MemoryMutex.Lock();
    LockPools(_8byte, _16byte, _32byte, _64byte, _128byte, _256byte, _512byte, _16Kbyte);
}

void UnlockAllAfterFork() {
    UnlockPools(_8byte, _16byte, _32byte, _64byte, _128byte, _256byte, _512byte, _16Kbyte);
    g_MemoryMutex.Unlock();
    g_pagesLock.Unlock();
    for (StripeLock& stripe : g_MemoryReallocMutex) stripe.lock.Unlock();
    g_cachesLock.Unlock();
}

// The child has only the forking thread, so only its caches stay live; the
// other threads' cached cells count as used from then on.
void UnlockAllInChild() {
    ThreadCaches& caches = t_caches;
    g_liveCaches = caches.state == CacheState::kLive ? &caches : nullptr;
    caches.previous = nullptr;
    caches.next = nullptr;
    UnlockAllAfterFork();
}

[[maybe_unused]] const bool g_forkHandlersRegistered =
    pthread_atfork(&LockAllForFork, &UnlockAllAfterFork, &UnlockAllInChild) == 0;

}  // namespace

constinit MM_SpinLock g_MemoryMutex;
constinit int32_t g_FrameCounter = 0;
constinit int checkCounter = 0;
constinit int curCheckSize = 0;
constinit char* g_checkFail = nullptr;

constinit int64_t MemoryManager::m_Total = 0;
constinit int64_t MemoryManager::m_InUse = 0;
constinit int64_t MemoryManager::m_Peak = 0;
constinit int32_t MemoryManager::m_StandardCount = 0;
constinit uint32_t MemoryManager::m_StandardSize = 0;

constinit CBucket<8, 131072, true> _8byte;
constinit CBucket<16, 262144, true> _16byte;
constinit CBucket<32, 262144, true> _32byte;
constinit CBucket<64, 524288, true> _64byte;
constinit CBucket<128, 524288, true> _128byte;
constinit CBucket<256, 1048576, true> _256byte;
constinit CBucket<512, 2097152, true> _512byte;
constinit CBucket<16384, 262144, true> _16Kbyte;

void MM_SpinLock::LockContended() {
    for (int backoff = 1;;) {
        if (backoff <= kMaxBackoff) {
            for (int i = 0; i < backoff; ++i) CpuRelax();
            backoff *= 2;
        } else {
            sched_yield();
        }
        if (!m_held.load(std::memory_order_relaxed) && !m_held.exchange(true, std::memory_order_acquire)) return;
    }
}

int MM_RA_AutoMutex::StripeOf(const void* p) {
    const auto a = uint32_t(reinterpret_cast<uintptr_t>(p));
    return int((((a >> 8) ^ a) * 7u) % kStripeCount);
}

MM_RA_AutoMutex::MM_RA_AutoMutex(const void* p, bool lock) : m_stripe(lock ? StripeOf(p) : -1) {
    if (m_stripe >= 0) g_MemoryReallocMutex[m_stripe].lock.Lock();
}

MM_RA_AutoMutex::~MM_RA_AutoMutex() {
    if (m_stripe >= 0) g_MemoryReallocMutex[m_stripe].lock.Unlock();
}

void MemoryManager::Init() { bucketsShouldInit.store(true, std::memory_order_relaxed); }

void MemoryManager::Quit() {}

void MemoryManager::CheckMemory() {}

char* MemoryManager::GetStackTrace() { return nullptr; }

void MemoryManager::Memory_Tick() { ++g_FrameCounter; }

void* MemoryManager::Alloc(size_t size, const char* file, int line, bool clear) {
    if (size == 0) return nullptr;
    void* block = _Alloc(size, file, line, clear);
    if (block == nullptr) ReportAllocFailure(size);
    return block;
}

void* MemoryManager::_Alloc(size_t size, const char* file, int line, bool clear) {
    const int slot = PooledSlot(size);
    if (slot >= 0 && CanPop(slot)) return PopCell(t_caches.pools[slot], slot, clear);
    return AllocBeyondCache(size, file, line, clear);
}

void* MemoryManager::AllocAligned(size_t size, int alignment, const char* file, int line, bool clear) {
    if (size == 0 || size > SIZE_MAX - size_t(alignment) + 1) return nullptr;
    auto* block = static_cast<char*>(_Alloc(size + size_t(alignment) - 1, file, line, clear));
    if (block == nullptr) return nullptr;
    const auto address = reinterpret_cast<uintptr_t>(block);
    const uintptr_t offset = ((address + uintptr_t(alignment) - 1) & ~uintptr_t(alignment - 1)) - address;
    char* aligned = block + offset;
    if (offset != 0) {
        WriteWord(aligned - 8, kAlignedMarker);
        WriteWord(aligned - 4, uint32_t(offset) + kAlignedOffsetFlag);
    }
    return aligned;
}

void MemoryManager::Free(const void* p, bool lockHeld) {
    const CBucketBase* pool = RecentPool(p);
    if (pool != nullptr && CanPush(pool->CacheSlot()))
        PushCell(t_caches.pools[pool->CacheSlot()], pool->CacheSlot(), const_cast<void*>(p));
    else
        FreeBeyondCache(p, lockHeld);
}

void* MemoryManager::ReAlloc(void* p, size_t size, const char* file, int line, bool clear) {
    if (p == nullptr) return size == 0 ? nullptr : Alloc(size, file, line, clear);
    const int64_t oldSize = UsableSize(p);
    if (oldSize < 0) {
        dbg_csol.Output("Why are we reallocing a block that we didn't alloc?!\n");
        abort();
    }
    if (size == size_t(oldSize)) return p;
    if (size == 0) {
        Free(p, true);
        return nullptr;
    }
    void* block = _Alloc(size, file, line, clear);
    if (block == nullptr) {
        ReportAllocFailure(size);
        return nullptr;
    }
    memcpy(block, p, std::min(size_t(oldSize), size));
    Free(p, true);
    return block;
}

void MemoryManager::SetLength(void** p, size_t size, const char* file, int line) {
    *p = ReAlloc(*p, size, file, line, true);
}

bool MemoryManager::IsAllocated(const void* p) {
    if (p == nullptr || FindPool(p) != nullptr) return false;
    const char* bytes = static_cast<const char*>(p);
    MM_AutoMutex lock;
    return HasValidHeader(bytes) || AlignedHolder(bytes) != nullptr;
}

void MemoryManager::DumpMemory(MemoryReportCallback callback, void* user, bool quiet) {
    int64_t counts[3];
    {
        MM_AutoMutex lock;
        Debug_QueryHeapMem(&counts[0], &counts[1], &counts[2]);
    }
    static constexpr const char* kKeys[3] = {"totalUsed", "free", "peakUsage"};
    for (int i = 0; i < 3; ++i)
        if (callback != nullptr && counts[i] != 0) callback(user, kKeys[i], counts[i]);
    if (quiet) return;
    static constexpr const char* kLines[3] = {
        "Total memory used = %lld (0x%08llx) bytes %.2fMB\n",
        "Free memory = %lld (0x%08llx) bytes %.2fMB\n",
        "Peak memory used = %lld (0x%08llx) bytes %.2fMB\n",
    };
    for (int i = 0; i < 3; ++i) {
        if (counts[i] == 0) continue;
        const float megabytes = float(counts[i]) * (1.0f / 1024.0f) * (1.0f / 1024.0f);
        rel_csol.Output(kLines[i], (long long)counts[i], (unsigned long long)counts[i], double(megabytes));
    }
}

void MemoryManager::ReportAllocFailure(size_t size) {
    DumpMemory(nullptr, nullptr, false);
    ZubError("Memory allocation failed: Attempting to allocate %llu bytes\n", (unsigned long long)size);
}

void* bucketAlloc(size_t size, bool clear) { return PooledCell(size, clear); }

int64_t bucketFreeSize() {
    return FreeBytes(_8byte, _16byte, _32byte, _64byte, _128byte, _256byte, _512byte, _16Kbyte);
}

int bucketSize(const void* p) {
    CBucketBase* pool = FindPool(p);
    return pool == nullptr ? 0 : pool->GetSize();
}

bool bucketFree(const void* p) {
    CBucketBase* pool = FindPool(p);
    if (pool == nullptr) return false;
    CachedFree(pool->CacheSlot(), const_cast<void*>(p));
    return true;
}

void bucketCheck(char* tag) {
    g_checkFail = tag;
    checkCounter = 0;
    CheckPools(_8byte, _16byte, _32byte, _64byte, _128byte, _256byte, _512byte, _16Kbyte);
}

CBucketBase* globalPageListFindAddr(const void* p) { return FindPool(p); }

bool addPageToGlobalPageList(void* first, void* last) {
    g_pagesLock.Lock();
    PageList* list = g_pages.load(std::memory_order_relaxed);
    if (list == nullptr || list->g_bucketNumPages.load(std::memory_order_relaxed) + 1 >= list->pagedata_size)
        list = GrowPageList(list);
    if (list != nullptr) InsertPage(*list, reinterpret_cast<uintptr_t>(first), reinterpret_cast<uintptr_t>(last));
    g_pagesLock.Unlock();
    return list != nullptr;
}

void printPageInfo(int, int) {}

int bucketCachedCells(int cacheSlot) {
    int cells = 0;
    g_cachesLock.Lock();
    for (const ThreadCaches* caches = g_liveCaches; caches != nullptr; caches = caches->next)
        cells += caches->pools[cacheSlot].count.load(std::memory_order_relaxed);
    g_cachesLock.Unlock();
    return cells;
}

void* zub_malloc(size_t size) { return AllocReported(size, 579, false); }

void* zub_calloc(size_t count, size_t size) {
    size_t total;
    if (__builtin_mul_overflow(count, size, &total)) total = SIZE_MAX;
    return AllocReported(total, 94, true);
}

void* zub_realloc(void* p, size_t size) { return MemoryManager::ReAlloc(p, size, kFileTag, 98, true); }

char* zub_strdup(const char* text) {
    const size_t length = strlen(text);
    auto* copy = static_cast<char*>(AllocReported(length + 1, 94, true));
    if (copy != nullptr) memcpy(copy, text, length);
    return copy;
}

void zub_free(void* p) { MemoryManager::Free(p, false); }

// Every global new and delete goes through the manager; memory from new is
// always zero-filled, and a new of 0 bytes still yields its own address.
void* operator new(size_t size) { return AllocReported(std::max<size_t>(size, 1), 1246, true); }
void* operator new[](size_t size) { return AllocReported(std::max<size_t>(size, 1), 1252, true); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return AllocReported(std::max<size_t>(size, 1), 1272, true);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return AllocReported(std::max<size_t>(size, 1), 1278, true);
}

void operator delete(void* p) noexcept { MemoryManager::Free(p, false); }
void operator delete[](void* p) noexcept { MemoryManager::Free(p, false); }
void operator delete(void* p, size_t) noexcept { MemoryManager::Free(p, false); }
void operator delete[](void* p, size_t) noexcept { MemoryManager::Free(p, false); }
void operator delete(void* p, const std::nothrow_t&) noexcept { MemoryManager::Free(p, false); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { MemoryManager::Free(p, false); }
