#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <barrier>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

#include "Platform/MemoryManager.h"

namespace {

constexpr const char* kTestFile = "tests/Platform/MemoryThreadsTest";
constexpr int kThreads = 6;
constexpr int kSlots = 64;
constexpr int kSteps = 20000;
constexpr int kBurst = 3000;
constexpr size_t kSizes[] = {1, 8, 13, 16, 31, 64, 100, 200, 256, 300, 512, 513, 1000, 4000, 16384, 20000};
constexpr size_t kBurstSizes[] = {8, 16, 32, 64};
// Cells of a pool that creating and joining a thread does not use itself.
constexpr size_t kCellSize = 512;

struct Block {
    uint8_t* p = nullptr;
    size_t size = 0;
    uint8_t seed = 0;
};

struct Random {
    uint64_t state;
    uint32_t Next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return uint32_t(state >> 16);
    }
};

void Fill(Block& block) {
    for (size_t i = 0; i < block.size; ++i) block.p[i] = uint8_t(block.seed + i);
}

bool Holds(const Block& block, size_t size) {
    for (size_t i = 0; i < size; ++i)
        if (block.p[i] != uint8_t(block.seed + i)) return false;
    return true;
}

int PoolCellsInUse() {
    return _8byte.GetUsedCount() + _16byte.GetUsedCount() + _32byte.GetUsedCount() + _64byte.GetUsedCount() +
           _128byte.GetUsedCount() + _256byte.GetUsedCount() + _512byte.GetUsedCount() + _16Kbyte.GetUsedCount();
}

void* AllocAny(Random& random, size_t size) {
    switch (random.Next() % 3) {
        case 0: return MemoryManager::Alloc(size, kTestFile, 1, false);
        case 1: return MemoryManager::AllocAligned(size, 64, kTestFile, 1, false);
        default: return zub_calloc(1, size);
    }
}

// Allocates, checks, resizes and frees blocks in its slots; counts blocks
// found changed.
void Churn(Random& random, std::array<Block, kSlots>& slots, std::atomic<int>& damaged) {
    for (int step = 0; step < kSteps; ++step) {
        Block& block = slots[random.Next() % kSlots];
        if (block.p == nullptr) {
            block.size = kSizes[random.Next() % std::size(kSizes)];
            block.p = static_cast<uint8_t*>(AllocAny(random, block.size));
            block.seed = uint8_t(random.Next());
            Fill(block);
            continue;
        }
        if (!Holds(block, block.size)) ++damaged;
        if (random.Next() % 2 == 0) {
            MemoryManager::Free(block.p, false);
            block = Block{};
            continue;
        }
        const size_t size = kSizes[random.Next() % std::size(kSizes)];
        block.p = static_cast<uint8_t*>(zub_realloc(block.p, size));
        if (!Holds(block, std::min(size, block.size))) ++damaged;
        block.size = size;
        Fill(block);
    }
}

// Fills many small cells at once, so pools add pages while others free.
void Burst(Random& random, std::vector<Block>& cells) {
    for (Block& cell : cells) {
        cell.size = kBurstSizes[random.Next() % std::size(kBurstSizes)];
        cell.p = static_cast<uint8_t*>(MemoryManager::Alloc(cell.size, kTestFile, 1, false));
        cell.seed = uint8_t(random.Next());
        Fill(cell);
    }
}

void Release(const std::vector<Block>& blocks, std::atomic<int>& damaged) {
    for (const Block& block : blocks) {
        if (!Holds(block, block.size)) ++damaged;
        MemoryManager::Free(block.p, false);
    }
}

TEST(MemoryManagerThreads, ConcurrentAllocationsKeepTheirContents) {
    MemoryManager::Init();
    std::vector<std::vector<Block>> handedOver(kThreads);
    std::vector<std::vector<Block>> bursts(kThreads, std::vector<Block>(kBurst));
    for (auto& blocks : handedOver) blocks.reserve(kSlots);
    std::vector<std::thread> threads;
    threads.reserve(kThreads);
    std::barrier allDone(kThreads);
    std::atomic<int> damaged{0};
    const int cellsInUse = PoolCellsInUse();

    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            Random random{0x9E3779B97F4A7C15ull * uint64_t(t + 1)};
            std::array<Block, kSlots> slots{};
            Burst(random, bursts[t]);
            Churn(random, slots, damaged);
            for (const Block& block : slots)
                if (block.p != nullptr) handedOver[t].push_back(block);
            allDone.arrive_and_wait();
            // Each thread releases what its neighbour allocated.
            Release(handedOver[(t + 1) % kThreads], damaged);
            Release(bursts[(t + 1) % kThreads], damaged);
        });
    }
    for (std::thread& thread : threads) thread.join();

    EXPECT_EQ(damaged.load(), 0);
    EXPECT_EQ(PoolCellsInUse(), cellsInUse);
}

TEST(MemoryManagerThreads, CellFreedOnAnotherThreadServesThatThreadNext) {
    MemoryManager::Init();
    void* cell = MemoryManager::Alloc(kCellSize, kTestFile, 1, false);
    const int used = _512byte.GetUsedCount();
    const int cached = _512byte.GetCachedCount();
    void* reused = nullptr;
    int cachedByThread = 0;
    std::thread([&] {
        MemoryManager::Free(cell, false);
        reused = MemoryManager::Alloc(kCellSize, kTestFile, 1, false);
        MemoryManager::Free(reused, false);
        cachedByThread = _512byte.GetCachedCount() - cached;
    }).join();

    EXPECT_EQ(reused, cell);
    EXPECT_GT(cachedByThread, 0);
    // The thread's exit handed its cached cells back to the pool.
    EXPECT_EQ(_512byte.GetCachedCount(), cached);
    EXPECT_EQ(_512byte.GetUsedCount(), used - 1);
}

// Frees its block when destroyed: as a thread-local object at thread exit,
// before the thread's caches are flushed; as a static one after main.
struct FreedAtExit {
    void* block = nullptr;
    ~FreedAtExit() { MemoryManager::Free(block, false); }
};

thread_local FreedAtExit t_freedAtExit;

// Key destructor of a key made after the manager's: it runs once the thread's
// caches are gone.
void AllocateAndFreeLate(void* block) {
    MemoryManager::Free(block, false);
    MemoryManager::Free(MemoryManager::Alloc(kCellSize, kTestFile, 1, false), false);
}

TEST(MemoryManagerThreads, ReleasesDuringThreadExitReachThePool) {
    MemoryManager::Init();
    pthread_key_t key;
    ASSERT_EQ(pthread_key_create(&key, &AllocateAndFreeLate), 0);
    const int used = _512byte.GetUsedCount();
    const int cached = _512byte.GetCachedCount();
    std::thread([key] {
        t_freedAtExit.block = MemoryManager::Alloc(kCellSize, kTestFile, 1, false);
        pthread_setspecific(key, MemoryManager::Alloc(kCellSize, kTestFile, 1, false));
    }).join();
    pthread_key_delete(key);

    EXPECT_EQ(_512byte.GetUsedCount(), used);
    EXPECT_EQ(_512byte.GetCachedCount(), cached);
}

// Static destructors and exit handlers release and allocate after main.
void ExitWithLateReleases() {
    static FreedAtExit freedAtExit{MemoryManager::Alloc(kCellSize, kTestFile, 1, false)};
    atexit([] { MemoryManager::Free(MemoryManager::Alloc(24, kTestFile, 1, false), false); });
    exit(0);
}

TEST(MemoryManagerDeathTest, ExitReleasesLateWithoutHarm) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    MemoryManager::Init();
    EXPECT_EXIT(ExitWithLateReleases(), testing::ExitedWithCode(0), "");
}

// The child allocates and frees; it is stopped after a few seconds when it
// hangs on a lock that the churning thread held at the fork.
void AllocateInChild() {
    alarm(2);
    void* cell = MemoryManager::Alloc(8, kTestFile, 1, false);
    void* block = MemoryManager::Alloc(700, kTestFile, 1, false);
    MemoryManager::Free(cell, false);
    MemoryManager::Free(block, false);
    _exit(0);
}

TEST(MemoryManagerThreads, ForkedChildFindsEveryLockFree) {
    MemoryManager::Init();
    std::atomic<bool> stop{false};
    std::thread churn([&] {
        while (!stop.load()) {
            for (size_t size : {size_t(8), size_t(700)})
                MemoryManager::Free(MemoryManager::Alloc(size, kTestFile, 1, false), false);
        }
    });
    int failedChildren = 0;
    for (int i = 0; i < 20; ++i) {
        const pid_t child = fork();
        if (child == 0) AllocateInChild();
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failedChildren;
    }
    stop = true;
    churn.join();
    EXPECT_EQ(failedChildren, 0);
}

}  // namespace
