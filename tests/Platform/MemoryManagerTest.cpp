#include "Platform/MemoryManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <new>
#include <set>
#include <vector>

#include "Files/Run/Run_Main.h"

namespace {

constexpr const char* kTestFile = "tests/Platform/MemoryManagerTest";

uint32_t WordAt(const void* p, int offset) {
    uint32_t word;
    memcpy(&word, static_cast<const char*>(p) + offset, sizeof word);
    return word;
}

const void* PointerAt(const void* p, int offset) {
    const void* pointer;
    memcpy(&pointer, static_cast<const char*>(p) + offset, sizeof pointer);
    return pointer;
}

bool HasHeader(const void* p) { return WordAt(p, -36) == 0xDEADC0DE && WordAt(p, -32) == 0xBAADB00B; }

void Fill(void* p, size_t size, uint8_t seed) {
    auto* bytes = static_cast<uint8_t*>(p);
    for (size_t i = 0; i < size; ++i) bytes[i] = uint8_t(seed + i * 31);
}

bool Holds(const void* p, size_t size, uint8_t seed) {
    const auto* bytes = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < size; ++i)
        if (bytes[i] != uint8_t(seed + i * 31)) return false;
    return true;
}

bool AllZero(const void* p, size_t from, size_t to) {
    const auto* bytes = static_cast<const uint8_t*>(p);
    for (size_t i = from; i < to; ++i)
        if (bytes[i] != 0) return false;
    return true;
}

void* Alloc(size_t size) { return MemoryManager::Alloc(size, kTestFile, 7, false); }

void Free(const void* p) { MemoryManager::Free(p, false); }

class MemoryManagerTest : public testing::Test {
protected:
    void SetUp() override { MemoryManager::Init(); }
};

struct Routing {
    size_t size;
    CBucketBase* pool;  // null: the system path
};

TEST_F(MemoryManagerTest, RoutesEachSizeToItsPoolOrTheSystem) {
    const Routing cases[] = {
        {1, &_8byte},      {8, &_8byte},       {9, &_16byte},    {16, &_16byte},   {17, &_32byte},
        {33, &_64byte},    {65, &_128byte},    {129, &_256byte}, {256, &_256byte}, {257, &_512byte},
        {512, &_512byte},  {16384, &_16Kbyte}, {513, nullptr},   {16383, nullptr}, {16385, nullptr},
    };
    for (const Routing& c : cases) {
        SCOPED_TRACE(c.size);
        void* p = Alloc(c.size);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(globalPageListFindAddr(p), c.pool);
        if (c.pool != nullptr) {
            EXPECT_EQ(bucketSize(p), c.pool->GetSize());
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % uintptr_t(c.pool->GetSize()), 0u);
        } else {
            EXPECT_TRUE(HasHeader(p));
            EXPECT_EQ(bucketSize(p), 0);
        }
        Free(p);
    }
}

TEST_F(MemoryManagerTest, SystemBlockHeaderRecordsTheRequest) {
    g_GlobalGameFrame = 77;
    auto* p = static_cast<char*>(MemoryManager::Alloc(1000, kTestFile, 4321, false));
    g_GlobalGameFrame = 0;
    EXPECT_EQ(PointerAt(p, -64), nullptr);
    EXPECT_EQ(PointerAt(p, -56), kTestFile);
    EXPECT_EQ(PointerAt(p, -48), nullptr);  // no object event running
    EXPECT_EQ(WordAt(p, -40), 1000u);
    EXPECT_EQ(WordAt(p, -28), 4321u);
    EXPECT_EQ(WordAt(p, -24), 77u);
    EXPECT_EQ(PointerAt(p, -16), nullptr);
    EXPECT_EQ(PointerAt(p, -8), nullptr);  // no stale aligned marker
    Free(p);
}

TEST_F(MemoryManagerTest, SystemBlocksMoveTheCounters) {
    const int64_t total = MemoryManager::m_Total;
    const int32_t count = MemoryManager::m_StandardCount;
    const uint32_t standardSize = MemoryManager::m_StandardSize;
    void* p = Alloc(5000);
    EXPECT_EQ(MemoryManager::m_Total, total + 5000);
    EXPECT_EQ(MemoryManager::m_InUse, MemoryManager::m_Total);
    EXPECT_EQ(MemoryManager::m_StandardCount, count + 1);
    EXPECT_EQ(MemoryManager::m_StandardSize, standardSize + 5000);
    EXPECT_GE(MemoryManager::m_Peak, total + 5000);
    const int64_t peak = MemoryManager::m_Peak;
    Free(p);
    EXPECT_EQ(MemoryManager::m_Total, total);
    EXPECT_EQ(MemoryManager::m_StandardCount, count);
    EXPECT_EQ(MemoryManager::m_StandardSize, standardSize);
    EXPECT_EQ(MemoryManager::m_Peak, peak);
}

TEST_F(MemoryManagerTest, PoolCellsLeaveTheCountersAlone) {
    void* warm = Alloc(64);
    const int64_t total = MemoryManager::m_Total;
    void* p = Alloc(64);
    EXPECT_EQ(MemoryManager::m_Total, total);
    Free(p);
    Free(warm);
    EXPECT_EQ(MemoryManager::m_Total, total);
}

TEST_F(MemoryManagerTest, BlocksOfFourGigabytesAndMoreKeepTheirSize) {
    const size_t size = (size_t(5) << 30) + 3;
    const int64_t total = MemoryManager::m_Total;
    void* p = Alloc(size);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(MemoryManager::m_Total, total + int64_t(size));
    EXPECT_EQ(MemoryManager::ReAlloc(p, size, kTestFile, 1, false), p);
    Free(p);
    EXPECT_EQ(MemoryManager::m_Total, total);
}

TEST_F(MemoryManagerTest, EverySizeZeroRequestYieldsNull) {
    const int64_t total = MemoryManager::m_Total;
    EXPECT_EQ(Alloc(0), nullptr);
    EXPECT_EQ(MemoryManager::AllocAligned(0, 64, kTestFile, 1, false), nullptr);
    EXPECT_EQ(MemoryManager::ReAlloc(nullptr, 0, kTestFile, 1, false), nullptr);
    EXPECT_EQ(zub_malloc(0), nullptr);
    EXPECT_EQ(zub_calloc(0, 16), nullptr);
    EXPECT_EQ(zub_calloc(16, 0), nullptr);
    MemoryManager::Free(nullptr, false);
    zub_free(nullptr);
    EXPECT_EQ(MemoryManager::m_Total, total);
}

TEST_F(MemoryManagerTest, ZeroByteNewYieldsABlockOfItsOwn) {
    void* blocks[] = {::operator new(0), ::operator new[](0), ::operator new(0, std::nothrow),
                      ::operator new[](0, std::nothrow), ::operator new(0)};
    const std::set<void*> distinct(std::begin(blocks), std::end(blocks));
    EXPECT_EQ(distinct.size(), std::size(blocks));
    EXPECT_EQ(distinct.count(nullptr), 0u);
    ::operator delete(blocks[0]);
    ::operator delete[](blocks[1]);
    ::operator delete(blocks[2], std::nothrow);
    ::operator delete[](blocks[3], std::nothrow);
    ::operator delete(blocks[4]);
}

TEST_F(MemoryManagerTest, FreedCellIsTheNextOneHandedOut) {
    for (size_t size : {size_t(8), size_t(24), size_t(100), size_t(512), size_t(16384)}) {
        SCOPED_TRACE(size);
        void* first = Alloc(size);
        void* second = Alloc(size);
        Free(first);
        Free(second);
        EXPECT_EQ(Alloc(size), second);
        EXPECT_EQ(Alloc(size), first);
        Free(first);
        Free(second);
    }
}

TEST_F(MemoryManagerTest, CellsAreFreeCachedOrUsed) {
    constexpr int kCells = 1000;
    std::vector<void*> cells(kCells);
    const int used = _64byte.GetUsedCount();
    for (void*& cell : cells) cell = Alloc(64);
    EXPECT_EQ(_64byte.GetUsedCount(), used + kCells);
    const int64_t freeBytes = bucketFreeSize();
    const int cellsNow = _64byte.GetFreeCount() + _64byte.GetCachedCount() + _64byte.GetUsedCount();
    for (void* cell : cells) Free(cell);
    EXPECT_EQ(_64byte.GetUsedCount(), used);
    EXPECT_EQ(_64byte.GetFreeCount() + _64byte.GetCachedCount() + _64byte.GetUsedCount(), cellsNow);
    EXPECT_EQ(bucketFreeSize(), freeBytes + kCells * 64);
    EXPECT_LE(_64byte.GetCachedCount(), 128);  // the thread keeps at most 128 and hands the rest back
}

TEST_F(MemoryManagerTest, FreeCellsAreCountedInBucketFreeSize) {
    void* warm = Alloc(200);
    const int64_t freeBytes = bucketFreeSize();
    const int used = _256byte.GetUsedCount();
    void* p = Alloc(200);
    EXPECT_EQ(bucketFreeSize(), freeBytes - 256);
    EXPECT_EQ(_256byte.GetUsedCount(), used + 1);
    Free(p);
    Free(warm);
    EXPECT_EQ(bucketFreeSize(), freeBytes + 256);
}

struct Resize {
    size_t from;
    size_t to;
    bool keepsAddress;
};

TEST_F(MemoryManagerTest, ReAllocKeepsOrMovesTheBlockAndItsBytes) {
    const Resize cases[] = {
        {20, 32, true},  // a cell asked for exactly its cell size
        {20, 24, false}, {32, 16, false}, {600, 600, true},     {600, 1000, false},
        {1000, 600, false}, {100, 16384, false}, {16384, 16384, true},
    };
    for (const Resize& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        void* p = Alloc(c.from);
        Fill(p, c.from, 5);
        void* q = MemoryManager::ReAlloc(p, c.to, kTestFile, 1, false);
        EXPECT_EQ(q == p, c.keepsAddress);
        EXPECT_TRUE(Holds(q, std::min(c.from, c.to), 5));
        Free(q);
    }
}

TEST_F(MemoryManagerTest, ReAllocToZeroFreesAndOfNullAllocates) {
    void* p = Alloc(20);
    EXPECT_EQ(MemoryManager::ReAlloc(p, 0, kTestFile, 1, false), nullptr);
    EXPECT_EQ(Alloc(20), p);
    Free(p);
    void* q = MemoryManager::ReAlloc(nullptr, 40, kTestFile, 1, false);
    EXPECT_EQ(globalPageListFindAddr(q), &_64byte);
    Free(q);
}

TEST_F(MemoryManagerTest, ReAllocWithClearZeroesTheGrownPart) {
    void* dirty = Alloc(1000);
    memset(dirty, 0xEE, 1000);
    Free(dirty);
    void* p = Alloc(600);
    Fill(p, 600, 9);
    auto* q = static_cast<char*>(MemoryManager::ReAlloc(p, 1000, kTestFile, 1, true));
    EXPECT_TRUE(Holds(q, 600, 9));
    EXPECT_TRUE(AllZero(q, 600, 1000));
    Free(q);
}

TEST_F(MemoryManagerTest, AlignedBlockIsReleasedThroughItsHolder) {
    const int64_t total = MemoryManager::m_Total;
    auto* p = static_cast<char*>(MemoryManager::AllocAligned(1000, 64, kTestFile, 1, false));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 64, 0u);
    EXPECT_EQ(MemoryManager::m_Total, total + 1063);
    EXPECT_TRUE(MemoryManager::IsAllocated(p));
    Free(p);
    EXPECT_EQ(MemoryManager::m_Total, total);
}

TEST_F(MemoryManagerTest, AlignedBlockReAllocKeepsItsBytes) {
    auto* p = static_cast<char*>(MemoryManager::AllocAligned(1000, 256, kTestFile, 1, false));
    Fill(p, 1000, 3);
    void* q = MemoryManager::ReAlloc(p, 2000, kTestFile, 1, false);
    EXPECT_TRUE(Holds(q, 1000, 3));
    Free(q);
}

TEST_F(MemoryManagerTest, AlignedRequestThatFitsACellTakesTheCellAsItIs) {
    void* p = MemoryManager::AllocAligned(100, 64, kTestFile, 1, false);
    EXPECT_EQ(globalPageListFindAddr(p), &_256byte);
    Free(p);
    EXPECT_EQ(Alloc(129), p);
    Free(p);
}

TEST_F(MemoryManagerTest, IsAllocatedTellsSystemBlocksFromEverythingElse) {
    void* block = Alloc(600);
    void* aligned = MemoryManager::AllocAligned(600, 64, kTestFile, 1, false);
    void* cell = Alloc(32);
    auto* data = static_cast<char*>(Alloc(4096));
    memset(data, 0, 4096);
    EXPECT_TRUE(MemoryManager::IsAllocated(block));
    EXPECT_TRUE(MemoryManager::IsAllocated(aligned));
    EXPECT_FALSE(MemoryManager::IsAllocated(cell));
    EXPECT_FALSE(MemoryManager::IsAllocated(nullptr));
    EXPECT_FALSE(MemoryManager::IsAllocated(data + 100));
    for (void* p : {block, aligned, cell, static_cast<void*>(data)}) Free(p);
}

TEST_F(MemoryManagerTest, CStyleFormsClearAsDocumented) {
    auto* p = static_cast<uint8_t*>(zub_malloc(100));
    memset(p, 0xAB, 100);
    zub_free(p);
    auto* reused = static_cast<uint8_t*>(zub_malloc(100));
    ASSERT_EQ(reused, p);
    EXPECT_EQ(reused[99], 0xAB);  // zub_malloc never clears
    zub_free(reused);
    void* fromNew = ::operator new(100);
    ASSERT_EQ(fromNew, p);
    EXPECT_TRUE(AllZero(fromNew, 0, 100));
    ::operator delete(fromNew);

    auto* zeroed = static_cast<uint8_t*>(zub_calloc(10, 30));
    EXPECT_TRUE(AllZero(zeroed, 0, 300));
    zeroed = static_cast<uint8_t*>(zub_realloc(zeroed, 700));
    EXPECT_TRUE(AllZero(zeroed, 0, 700));
    zub_free(zeroed);

    char* copy = zub_strdup("pooled");
    EXPECT_STREQ(copy, "pooled");
    zub_free(copy);
}

TEST_F(MemoryManagerTest, UnregisteredPoolKeepsItsOwnPages) {
    static CBucket<32768, 1048576, false> pool;
    const int64_t total = MemoryManager::m_Total;
    void* cell = pool.Alloc(true);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(cell) % 32768, 0u);
    EXPECT_TRUE(AllZero(cell, 0, 32768));
    EXPECT_EQ(MemoryManager::m_Total, total + int64_t(decltype(pool)::kPageBytes));
    EXPECT_EQ(globalPageListFindAddr(cell), nullptr);
    EXPECT_EQ(pool.GetFreeCount(), decltype(pool)::kCellsPerPage - 1);

    void* foreign = Alloc(64);
    EXPECT_FALSE(pool.Free(foreign));
    Free(foreign);
    EXPECT_TRUE(pool.Free(cell));
    EXPECT_EQ(pool.GetUsedCount(), 0);
    EXPECT_EQ(pool.Alloc(false), cell);
    EXPECT_TRUE(pool.Free(cell));

    checkCounter = 0;
    pool.Check();
    EXPECT_EQ(checkCounter, decltype(pool)::kCellsPerPage);
}

TEST_F(MemoryManagerTest, BucketCheckCountsEveryFreeCell) {
    void* cell = Alloc(8);
    char tag[] = "check";
    bucketCheck(tag);
    EXPECT_EQ(g_checkFail, tag);
    EXPECT_EQ(curCheckSize, 16384);
    const int64_t freeCells = int64_t(_8byte.GetFreeCount()) + _16byte.GetFreeCount() + _32byte.GetFreeCount() +
                              _64byte.GetFreeCount() + _128byte.GetFreeCount() + _256byte.GetFreeCount() +
                              _512byte.GetFreeCount() + _16Kbyte.GetFreeCount();
    EXPECT_EQ(checkCounter, freeCells);
    Free(cell);
}

}  // namespace
