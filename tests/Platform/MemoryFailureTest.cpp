#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Files/Code/Code_Error.h"
#include "Files/Debug/Debug_Memory.h"
#include "Platform/MemoryManager.h"

#ifdef RUNNER_SANITIZE
// The failure tests need failed system allocations to come back as null.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
#endif

namespace {

constexpr const char* kTestFile = "tests/Platform/MemoryFailureTest";
constexpr size_t kHuge = SIZE_MAX / 2;

std::string ReportLine(const char* label, int64_t bytes) {
    char line[160];
    snprintf(line, sizeof line, "%s = %lld (0x%08llx) bytes %.2fMB\n", label, (long long)bytes,
             (unsigned long long)bytes, double(float(bytes) * (1.0f / 1024.0f) * (1.0f / 1024.0f)));
    return line;
}

const char* const kNumberPart = " = [0-9]+ \\(0x[0-9a-f]{8,}\\) bytes [0-9]+\\.[0-9]{2}MB\n";

class MemoryFailureTest : public testing::Test {
protected:
    // Leaves a free cell in a pool, so the free figure is not zero.
    void SetUp() override {
        MemoryManager::Init();
        MemoryManager::Free(MemoryManager::Alloc(24, kTestFile, 1, false), false);
    }
};

struct FailingCall {
    const char* name;
    size_t reported;
    std::function<void*()> call;
};

TEST_F(MemoryFailureTest, FailedAllocationPrintsTheReportAndRaisesTheError) {
    const FailingCall cases[] = {
        {"Alloc", kHuge, [] { return MemoryManager::Alloc(kHuge, kTestFile, 1, false); }},
        {"Alloc past the header", SIZE_MAX, [] { return MemoryManager::Alloc(SIZE_MAX, kTestFile, 1, true); }},
        {"zub_malloc", kHuge, [] { return zub_malloc(kHuge); }},
        {"zub_calloc overflowing", SIZE_MAX, [] { return zub_calloc(kHuge, 4); }},
        {"operator new[]", kHuge, [] { return ::operator new[](kHuge); }},
        {"ReAlloc of null", kHuge, [] { return MemoryManager::ReAlloc(nullptr, kHuge, kTestFile, 1, false); }},
    };
    for (const FailingCall& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStdout();
        const int64_t freeBytes = bucketFreeSize();
        std::string error;
        try {
            c.call();
        } catch (const ZubErrorException& e) {
            error = e.what();
        }
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(error, "Memory allocation failed: Attempting to allocate " + std::to_string(c.reported) + " bytes\n");
        EXPECT_THAT(output, testing::MatchesRegex(std::string("(Total memory used") + kNumberPart + ")?" +
                                                  "Free memory" + kNumberPart + "Peak memory used" + kNumberPart));
        EXPECT_THAT(output, testing::HasSubstr(ReportLine("Free memory", freeBytes)));
    }
}

TEST_F(MemoryFailureTest, FailedReAllocLeavesTheBlockAllocated) {
    auto* p = static_cast<char*>(MemoryManager::Alloc(700, kTestFile, 1, false));
    memset(p, 0x5A, 700);
    testing::internal::CaptureStdout();
    EXPECT_THROW(MemoryManager::ReAlloc(p, kHuge, kTestFile, 1, false), ZubErrorException);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(MemoryManager::IsAllocated(p));
    EXPECT_EQ(p[699], 0x5A);
    MemoryManager::Free(p, false);
}

using Entries = std::vector<std::pair<std::string, int64_t>>;

void Collect(void* user, const char* key, int64_t value) { static_cast<Entries*>(user)->emplace_back(key, value); }

TEST_F(MemoryFailureTest, DumpMemoryHandsNonZeroFiguresToTheCallbackInOrder) {
    Entries entries;
    entries.reserve(3);
    testing::internal::CaptureStdout();
    const int64_t freeBytes = bucketFreeSize();
    MemoryManager::DumpMemory(&Collect, &entries, true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    std::vector<std::string> keys;
    for (const auto& [key, value] : entries) {
        keys.push_back(key);
        EXPECT_NE(value, 0) << key;
        if (key == "free") {
            EXPECT_EQ(value, freeBytes);
        }
    }
    EXPECT_THAT(keys, testing::AnyOf(testing::ElementsAre("totalUsed", "free", "peakUsage"),
                                     testing::ElementsAre("free", "peakUsage")));
}

TEST_F(MemoryFailureTest, HeapQueryCountsPoolFreeBytesAndRaisesThePeak) {
    int64_t used = 0, freeBytes = 0, peak = 0;
    const int64_t peakBefore = MemoryManager::m_Peak;
    {
        MM_AutoMutex lock;
        Debug_QueryHeapMem(&used, &freeBytes, &peak);
    }
    EXPECT_EQ(freeBytes, bucketFreeSize());
    EXPECT_GE(used, 0);
    EXPECT_GE(peak, used);
    EXPECT_GE(peak, peakBefore);
    EXPECT_EQ(MemoryManager::m_Peak, peak);
}

TEST(MemoryManagerDeathTest, ReAllocOfAnAddressNeverGivenOutStopsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    MemoryManager::Init();
    char foreign[256] = {};
    EXPECT_DEATH(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            MemoryManager::ReAlloc(foreign + 128, 10, kTestFile, 1, false);
        },
        "Why are we reallocing a block that we didn't alloc\\?!");
}

#ifdef RUNNER_SANITIZE
TEST(MemoryManagerDeathTest, FreedCellIsPoisonedForAddressSanitizer) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    MemoryManager::Init();
    EXPECT_DEATH(
        {
            auto* cell = static_cast<volatile char*>(MemoryManager::Alloc(24, kTestFile, 1, false));
            MemoryManager::Free(const_cast<char*>(cell), false);
            cell[10] = 1;
        },
        "use-after-poison");
}
#endif

// Runs in a fresh process, where pooling is still off.
void AllocateBeforeInitAndFreeAfter() {
    void* early = MemoryManager::Alloc(8, kTestFile, 1, false);
    const bool hadHeader = MemoryManager::IsAllocated(early);
    const int64_t total = MemoryManager::m_Total;
    MemoryManager::Init();
    MemoryManager::Free(early, false);
    const bool released = MemoryManager::m_Total == total - 8;
    void* pooled = MemoryManager::Alloc(8, kTestFile, 1, false);
    _exit(hadHeader && released && globalPageListFindAddr(pooled) == &_8byte ? 0 : 1);
}

TEST(MemoryManagerDeathTest, BlocksFromBeforeInitAreReleasedAfterIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(AllocateBeforeInitAndFreeAfter(), testing::ExitedWithCode(0), "");
}

}  // namespace
