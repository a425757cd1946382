#include "Files/Base/CHashMap.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Two different texts whose MurmurHash3 values agree in their low 31 bits.
constexpr const char* kCollidingA = "key58187";
constexpr const char* kCollidingB = "key79314";

// An int key whose hash lands in the given slot of a table with that mask.
int KeyWithHome(uint32_t home, uint32_t mask, const std::set<int>& taken)
{
    for (int key = 0;; ++key) {
        if (!taken.count(key) && (CHashMapCalculateHash(key) & 0x7FFFFFFF & mask) == home)
            return key;
    }
}

// The found value, or INT_MIN for an absent key.
int ValueOf(const int* found) { return found ? *found : INT_MIN; }

template <typename Map>
std::vector<std::pair<int, int>> Contents(Map& map)
{
    std::vector<std::pair<int, int>> out;
    for (auto& slot : map)
        out.emplace_back(slot.key, slot.value);
    return out;
}

}  // namespace

TEST(CHashMap, KeyHashesFollowTheirFormulas)
{
    EXPECT_EQ(CHashMapCalculateHash(1), 0x9E3779B2u);
    EXPECT_EQ(CHashMapCalculateHash(-1), 0x61C8864Fu + 1u);
    EXPECT_EQ(CHashMapCalculateHash(uint64_t{1}), 0x9E3779B9u + 1u);
    EXPECT_EQ(CHashMapCalculateHash(reinterpret_cast<void*>(0x12345600)), 0x123456u + 1u);
    EXPECT_EQ(CHashMapCalculateHash(reinterpret_cast<ZubObjectBase*>(0x1000)), 0x40u * 7u + 1u);
    EXPECT_EQ(CHashMapCalculateHash(reinterpret_cast<unsigned char*>(0x1234)), 0x1235u);
    EXPECT_EQ(CHashMapCalculateHash("hello"), murmurhash("hello", 5, 0));
}

TEST(CHashMap, StringKeysCompareByContent)
{
    CHashMap<const char*, int, 3> map;
    std::string first = "speed";
    std::string second = "speed";
    map.Insert(first.c_str(), 1);
    EXPECT_EQ(ValueOf(map.FindCheckKey(second.c_str())), 1);
    EXPECT_EQ(map.FindCheckKey("sped"), nullptr);
}

TEST(CHashMap, SingleSlotMapGrowsOnSecondAndThirdInsert)
{
    CHashMap<int, int, 0> map;
    EXPECT_EQ(map.m_curSize, 1);
    map.Insert(10, 1);
    EXPECT_EQ(map.m_curSize, 1);
    map.Insert(20, 2);
    EXPECT_EQ(map.m_curSize, 2);
    map.Insert(30, 3);
    EXPECT_EQ(map.m_curSize, 4);
    EXPECT_EQ(map.m_numUsed, 3);
    for (int key : {10, 20, 30})
        EXPECT_EQ(ValueOf(map.Find(key)), key / 10);
    EXPECT_EQ(map.Find(40), nullptr);
}

TEST(CHashMap, GrowsAboveSixtyPercentLoad)
{
    CHashMap<int, int, 10> map;
    for (int key = 0; key < 615; ++key)
        map.Insert(key, key);
    EXPECT_EQ(map.m_curSize, 1024);
    map.Insert(615, 615);
    EXPECT_EQ(map.m_curSize, 2048);
    EXPECT_EQ(map.m_growThreshold, 1228);
    EXPECT_EQ(map.m_probeGrowThreshold, 819);
}

struct LongWalkCase {
    int collidingKeys;
    int expectedMaxProbe;
    int sizeAfter411;
};

class CHashMapLongWalk : public testing::TestWithParam<LongWalkCase> {};

TEST_P(CHashMapLongWalk, GrowsAboveFortyPercentOnlyAfterAWalkOfMoreThanSixteen)
{
    CHashMap<int, int, 10> map;
    // Multiples of 1024 all share one home slot, so the n-th walks n - 1 slots.
    for (int i = 0; i < GetParam().collidingKeys; ++i)
        map.Insert(i * 1024, i);
    // Fillers stay clear of that cluster so they do not lengthen the walk.
    for (int key = 1; map.m_numUsed < 410; ++key) {
        if ((CHashMapCalculateHash(key) & 1023) >= 64)
            map.Insert(key, key);
    }
    EXPECT_EQ(map.m_maxProbe, GetParam().expectedMaxProbe);
    EXPECT_EQ(map.m_curSize, 1024);
    map.Insert(-1, -1);
    EXPECT_EQ(map.m_curSize, GetParam().sizeAfter411);
    EXPECT_EQ(map.m_numUsed, 411);
}

INSTANTIATE_TEST_SUITE_P(Walks, CHashMapLongWalk,
                         testing::Values(LongWalkCase{17, 16, 1024}, LongWalkCase{18, 17, 2048}));

TEST(CHashMap, InsertOfAnEqualKeyReplacesAndTellsTheHook)
{
    static std::vector<std::pair<std::string, int>> seen;
    seen.clear();
    CHashMap<const char*, int, 3> map;
    map.m_deleteValue = [](const char** key, int* value) { seen.emplace_back(*key, *value); };
    std::string original = "hp";
    std::string replacement = "hp";
    map.Insert(original.c_str(), 1);
    map.Insert(replacement.c_str(), 2);

    EXPECT_EQ(map.m_numUsed, 1);
    EXPECT_EQ(ValueOf(map.FindCheckKey("hp")), 2);
    EXPECT_EQ(map.begin()->key, replacement.c_str());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], std::make_pair(std::string("hp"), 1));

    map.DeleteCheckKey("hp");
    EXPECT_EQ(map.m_numUsed, 0);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].second, 2);
}

TEST(CHashMap, DeleteInsideAClusterKeepsTheRestReachable)
{
    CHashMap<int, int, 4> map;
    // Four keys sharing home slot 1 fill slots 1 to 4; a fifth sits at its home 5.
    const std::vector<int> cluster = {0, 16, 32, 48};
    for (int key : cluster)
        map.Insert(key, key);
    const int atHome = KeyWithHome(5, 15, {cluster.begin(), cluster.end()});
    map.Insert(atHome, atHome);
    ASSERT_EQ(map.FindPosition(48), 4);
    ASSERT_EQ(map.FindPosition(atHome), 5);

    map.Delete(16);
    EXPECT_EQ(map.Find(16), nullptr);
    EXPECT_EQ(map.FindPosition(0), 1);
    EXPECT_EQ(map.FindPosition(32), 2);
    EXPECT_EQ(map.FindPosition(48), 3);
    EXPECT_EQ(map.FindPosition(atHome), 5);
    EXPECT_EQ(map.m_elements[4].hash, 0u);
    EXPECT_EQ(map.m_numUsed, 4);
}

TEST(CHashMap, DeleteMatchesOnHashWhileDeleteCheckKeyComparesTexts)
{
    ASSERT_EQ(CHashMapCalculateHash(kCollidingA) & 0x7FFFFFFF, CHashMapCalculateHash(kCollidingB) & 0x7FFFFFFF);
    CHashMap<const char*, int, 3> map;
    map.Insert(kCollidingA, 1);

    EXPECT_NE(map.Find(kCollidingB), nullptr);
    EXPECT_EQ(map.FindCheckKey(kCollidingB), nullptr);

    map.DeleteCheckKey(kCollidingB);
    EXPECT_EQ(map.m_numUsed, 1);
    map.Delete(kCollidingB);
    EXPECT_EQ(map.m_numUsed, 0);
    EXPECT_EQ(map.FindCheckKey(kCollidingA), nullptr);
}

TEST(CHashMap, HashEqualKeysAreStoredSeparately)
{
    CHashMap<const char*, int, 3> map;
    map.Insert(kCollidingA, 1);
    map.Insert(kCollidingB, 2);
    EXPECT_EQ(map.m_numUsed, 2);
    EXPECT_EQ(ValueOf(map.FindCheckKey(kCollidingA)), 1);
    EXPECT_EQ(ValueOf(map.FindCheckKey(kCollidingB)), 2);
}

TEST(CHashMap, KeysWhoseHashMasksToZeroAreKept)
{
    // Inverse of the multiplier modulo 2^32 by Newton's iteration.
    uint32_t inverse = 0x9E3779B1u;
    for (int i = 0; i < 5; ++i)
        inverse *= 2 - 0x9E3779B1u * inverse;
    const int hashZero = static_cast<int>(0xFFFFFFFFu * inverse);
    const int hashTopBitOnly = static_cast<int>(0x7FFFFFFFu * inverse);
    ASSERT_EQ(CHashMapCalculateHash(hashZero), 0u);
    ASSERT_EQ(CHashMapCalculateHash(hashTopBitOnly), 0x80000000u);

    CHashMap<int, int, 3> map;
    map.Insert(hashZero, 1);
    map.Insert(hashTopBitOnly, 2);
    map.Insert(7, 3);
    EXPECT_EQ(map.m_numUsed, 3);
    EXPECT_EQ(ValueOf(map.FindCheckKey(hashZero)), 1);
    EXPECT_EQ(ValueOf(map.FindCheckKey(hashTopBitOnly)), 2);
    EXPECT_EQ(Contents(map).size(), 3u);
    map.DeleteCheckKey(hashZero);
    EXPECT_EQ(map.FindCheckKey(hashZero), nullptr);
    EXPECT_EQ(ValueOf(map.FindCheckKey(hashTopBitOnly)), 2);
}

struct ShrinkCase {
    int entries;
    int expectedSize;
};

class CHashMapShrink : public testing::TestWithParam<ShrinkCase> {};

TEST_P(CHashMapShrink, RebuildsAtTheSmallestSizeKeepingSixtyPercent)
{
    CHashMap<int, int, 4> map;
    for (int key = 0; key < GetParam().entries; ++key)
        map.Insert(key, key);
    ASSERT_EQ(map.m_curSize, 16);
    const auto* before = map.m_elements;

    map.Shrink();
    EXPECT_EQ(map.m_curSize, GetParam().expectedSize);
    EXPECT_EQ(map.m_curMask, GetParam().expectedSize - 1);
    EXPECT_NE(map.m_elements, before);
    EXPECT_EQ(map.m_numUsed, GetParam().entries);
    for (int key = 0; key < GetParam().entries; ++key)
        EXPECT_EQ(ValueOf(map.Find(key)), key);
}

INSTANTIATE_TEST_SUITE_P(Sizes, CHashMapShrink,
                         testing::Values(ShrinkCase{0, 8}, ShrinkCase{3, 8}, ShrinkCase{4, 8},
                                         ShrinkCase{5, 8}, ShrinkCase{10, 16}));

TEST(CHashMap, ShrinkNeverGoesBelowEightSlots)
{
    CHashMap<int, int, 3> map;
    map.Insert(1, 1);
    map.Shrink();
    EXPECT_EQ(map.m_curSize, 8);
}

TEST(CHashMap, ShrinkLeavesATableThatWouldHaveToGrow)
{
    CHashMap<int, int, 4> map;
    map.m_growThreshold = map.m_curSize;  // a fuller table than inserts alone make
    for (int key = 0; key < 12; ++key)
        map.Insert(key, key);
    const auto* before = map.m_elements;
    map.Shrink();
    EXPECT_EQ(map.m_curSize, 16);
    EXPECT_EQ(map.m_elements, before);
}

// Random inserts, replaces, deletes, finds and shrinks checked against
// std::unordered_map.
template <typename Map, typename KeyOf>
void RunAgainstReference(Map& map, KeyOf keyOf, unsigned seed)
{
    std::mt19937 random(seed);
    std::unordered_map<int, int> reference;
    for (int step = 0; step < 60000; ++step) {
        const int id = static_cast<int>(random() % 600);
        const auto key = keyOf(id);
        switch (random() % 8) {
        case 0:
        case 1:
        case 2:
            map.Insert(key, step);
            reference[id] = step;
            break;
        case 3:
        case 4:
            map.DeleteCheckKey(key);
            reference.erase(id);
            if (map.m_numUsed * 4 < map.m_curSize)
                map.Shrink();
            break;
        default: {
            const int* found = map.FindCheckKey(key);
            const auto expected = reference.find(id);
            ASSERT_EQ(found != nullptr, expected != reference.end()) << "step " << step;
            if (found) {
                ASSERT_EQ(*found, expected->second) << "step " << step;
            }
        }
        }
        ASSERT_EQ(map.m_numUsed, static_cast<int>(reference.size())) << "step " << step;
    }
    size_t visited = 0;
    for (auto& slot : map) {
        ++visited;
        EXPECT_GT(slot.hash, 0u);
        EXPECT_EQ(ValueOf(map.FindCheckKey(slot.key)), slot.value);
    }
    EXPECT_EQ(visited, reference.size());
    for (const auto& [id, value] : reference)
        EXPECT_EQ(ValueOf(map.FindCheckKey(keyOf(id))), value);
}

TEST(CHashMap, IntMapMatchesUnorderedMap)
{
    // Multiples of 32 crowd a few home slots, so clusters run into each other.
    CHashMap<int, int, 0> map;
    RunAgainstReference(map, [](int id) { return (id % 2) ? -32 * id : id; }, 1);
}

TEST(CHashMap, StringMapMatchesUnorderedMap)
{
    std::vector<std::string> names;
    for (int id = 0; id < 600; ++id)
        names.push_back("name_" + std::to_string(id));
    CHashMap<const char*, int, 3> map;
    RunAgainstReference(map, [&](int id) { return names[id].c_str(); }, 2);
}

TEST(CHashMap, IterationVisitsEachEntryOnceInSlotOrder)
{
    CHashMap<int, int, 3> map;
    for (int key = 100; key < 140; ++key)
        map.Insert(key, -key);
    std::set<int> keys;
    int lastIndex = -1;
    for (auto& slot : map) {
        const int index = static_cast<int>(&slot - map.m_elements);
        EXPECT_GT(index, lastIndex);
        lastIndex = index;
        EXPECT_EQ(slot.value, -slot.key);
        EXPECT_TRUE(keys.insert(slot.key).second);
    }
    EXPECT_EQ(keys.size(), 40u);
}

TEST(CHashMap, PointerAndWideKeysWork)
{
    int a = 0, b = 0;
    CHashMap<void*, int, 3> pointers;
    pointers.Insert(&a, 1);
    pointers.Insert(&b, 2);
    EXPECT_EQ(ValueOf(pointers.FindCheckKey(&b)), 2);

    CHashMap<uint64_t, int, 3> wide;
    wide.Insert(0x100000000ull, 1);
    wide.Insert(1, 2);
    EXPECT_EQ(ValueOf(wide.FindCheckKey(0x100000000ull)), 1);
    EXPECT_EQ(ValueOf(wide.FindCheckKey(1)), 2);

    using Function = int (*)(int);
    CHashMap<Function, int, 3> functions;
    const Function negate = [](int x) { return -x; };
    functions.Insert(negate, 5);
    EXPECT_EQ(ValueOf(functions.FindCheckKey(negate)), 5);
}
