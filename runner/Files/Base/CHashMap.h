// The engine's open-addressing hash map: Robin Hood placement, backward-shift
// deletion, power-of-two sizes of 2^N slots at first.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "Files/Support/Support_Hash.h"
#include "Platform/MemoryManager.h"

struct ZubObjectBase;

// Key hashes. A key type not listed here brings its own pair of functions.
inline uint32_t CHashMapCalculateHash(int key)
{
    return static_cast<uint32_t>(key) * 0x9E3779B1u + 1u;
}

inline uint32_t CHashMapCalculateHash(uint64_t key)
{
    return static_cast<uint32_t>((key * 0x9E3779B97F4A7C55ull) >> 32) + 1u;
}

inline uint32_t CHashMapCalculateHash(const char* key)
{
    return murmurhash(key, static_cast<uint32_t>(std::strlen(key)), 0);
}

inline uint32_t CHashMapCalculateHash(const ZubObjectBase* key)
{
    return static_cast<uint32_t>((reinterpret_cast<uintptr_t>(key) >> 6) * 7 + 1);
}

inline uint32_t CHashMapCalculateHash(const void* key)
{
    return static_cast<uint32_t>((reinterpret_cast<uintptr_t>(key) >> 8) + 1);
}

inline uint32_t CHashMapCalculateHash(const unsigned char* key)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(key)) + 1u;
}

template <typename R, typename... A>
uint32_t CHashMapCalculateHash(R (*key)(A...))
{
    return static_cast<uint32_t>((reinterpret_cast<uintptr_t>(key) >> 8) + 1);
}

// Key equality: values for numbers and pointers, contents for texts.
inline bool CHashMapCompareKeys(int a, int b) { return a == b; }
inline bool CHashMapCompareKeys(uint64_t a, uint64_t b) { return a == b; }
inline bool CHashMapCompareKeys(const void* a, const void* b) { return a == b; }

inline bool CHashMapCompareKeys(const char* a, const char* b)
{
    return a == b || std::strcmp(a, b) == 0;
}

template <typename R, typename... A>
bool CHashMapCompareKeys(R (*a)(A...), R (*b)(A...))
{
    return a == b;
}

template <typename K, typename V, int N>
class CHashMap {
public:
    struct Element {
        V value;
        K key;
        uint32_t hash;  // the key's hash without its top bit; 0 marks an empty slot
    };
    static_assert(std::is_trivially_copyable_v<Element>, "slots live in zero-filled raw memory");

    // Told of a slot's key and value just before an insert overwrites them or
    // a delete removes them.
    using DeleteHook = void (*)(K* key, V* value);

    int m_curSize;
    int m_numUsed;
    int m_curMask;
    int m_growThreshold;
    Element* m_elements;
    DeleteHook m_deleteValue;
    int m_maxProbe;  // longest insertion walk since the last rebuild
    int m_probeGrowThreshold;

    CHashMap()
        : m_curSize(1 << N), m_numUsed(0), m_curMask((1 << N) - 1), m_elements(AllocElements(1 << N)),
          m_deleteValue(nullptr), m_maxProbe(0)
    {
        SetThresholds();
    }

    ~CHashMap() { FreeElements(m_elements); }

    CHashMap(const CHashMap&) = delete;
    CHashMap& operator=(const CHashMap&) = delete;

    // Adds the pair, or replaces the key and value stored under an equal key.
    void Insert(K key, V value)
    {
        if (m_numUsed > m_growThreshold || (m_maxProbe > 16 && m_numUsed > m_probeGrowThreshold))
            Grow();
        ++m_numUsed;
        Place(StoredHash(key), key, value);
    }

    // Accepts the first slot with the key's hash, without comparing keys.
    V* Find(K key) { return ValueAt(FindPosition(key)); }
    V* FindCheckKey(K key) { return ValueAt(FindPositionCheckKey(key)); }

    // Slot index of the key, or -1.
    int FindPosition(K key) const { return Search<false>(key); }
    int FindPositionCheckKey(K key) const { return Search<true>(key); }

    // Removes the first slot with the key's hash, even when its key differs.
    void Delete(K key) { RemoveAt(FindPosition(key)); }
    void DeleteCheckKey(K key) { RemoveAt(FindPositionCheckKey(key)); }

    void Grow() { Rebuild(m_curSize * 2); }

    // Rebuilds at the smallest power-of-two size, at least 8, that keeps the
    // load at or under 0.6, when that is not larger than the current size.
    void Shrink()
    {
        const int wanted = static_cast<int>(static_cast<float>(m_numUsed) * 1.6666666f);
        uint32_t mask = static_cast<uint32_t>(wanted > 8 ? wanted : 8) - 1;
        mask |= mask >> 1;
        mask |= mask >> 2;
        mask |= mask >> 4;
        mask |= mask >> 8;
        mask |= mask >> 16;
        if (mask < static_cast<uint32_t>(m_curSize))
            Rebuild(static_cast<int>(mask) + 1);
    }

    // Visits the occupied slots in ascending index order.
    class Iterator {
    public:
        Iterator(Element* slot, Element* end) : m_slot(slot), m_end(end) { SkipEmpty(); }
        Element& operator*() const { return *m_slot; }
        Element* operator->() const { return m_slot; }
        Iterator& operator++()
        {
            ++m_slot;
            SkipEmpty();
            return *this;
        }
        bool operator==(const Iterator& other) const { return m_slot == other.m_slot; }

    private:
        void SkipEmpty()
        {
            while (m_slot != m_end && m_slot->hash == 0)
                ++m_slot;
        }
        Element* m_slot;
        Element* m_end;
    };

    Iterator begin() { return Iterator(m_elements, m_elements + m_curSize); }
    Iterator end() { return Iterator(m_elements + m_curSize, m_elements + m_curSize); }

private:
    static Element* AllocElements(int count)
    {
        return static_cast<Element*>(
            MemoryManager::Alloc(sizeof(Element) * static_cast<size_t>(count), "Files/Base/CHashMap", __LINE__, true));
    }

    static void FreeElements(Element* elements) { MemoryManager::Free(elements, false); }

    // A key whose masked hash is 0 is stored as 1, so it never reads as empty.
    static uint32_t StoredHash(K key)
    {
        const uint32_t hash = CHashMapCalculateHash(key) & 0x7FFFFFFFu;
        return hash | static_cast<uint32_t>(hash == 0);
    }

    // How far the slot at index sits from the home of the hash it holds.
    uint32_t Displacement(uint32_t index, uint32_t hash) const
    {
        return (index - hash) & static_cast<uint32_t>(m_curMask);
    }

    void SetThresholds()
    {
        m_growThreshold = static_cast<int>(0.6f * static_cast<float>(m_curSize));
        m_probeGrowThreshold = static_cast<int>(0.4f * static_cast<float>(m_curSize));
    }

    template <bool CheckKey>
    int Search(K key) const
    {
        const uint32_t hash = StoredHash(key);
        const uint32_t mask = static_cast<uint32_t>(m_curMask);
        uint32_t index = hash & mask;
        for (uint32_t walked = 0;; ++walked, index = (index + 1) & mask) {
            const Element& slot = m_elements[index];
            if (slot.hash == 0)
                return -1;
            if (slot.hash == hash && (!CheckKey || CHashMapCompareKeys(slot.key, key)))
                return static_cast<int>(index);
            if (Displacement(index, slot.hash) < walked)
                return -1;
        }
    }

    V* ValueAt(int position) { return position < 0 ? nullptr : &m_elements[position].value; }

    // Walks from the hash's home, handing the carried entry over to any slot
    // that sits nearer its own home; m_numUsed already counts the entry.
    void Place(uint32_t hash, K key, V value)
    {
        Element carried{value, key, hash};
        const uint32_t mask = static_cast<uint32_t>(m_curMask);
        uint32_t index = hash & mask;
        uint32_t distance = 0;
        for (int steps = 0;; ++steps, ++distance, index = (index + 1) & mask) {
            Element& slot = m_elements[index];
            if (slot.hash == 0) {
                slot = carried;
                NoteProbe(steps);
                return;
            }
            if (slot.hash == carried.hash && CHashMapCompareKeys(slot.key, carried.key)) {
                if (m_deleteValue)
                    m_deleteValue(&slot.key, &slot.value);
                slot.value = carried.value;
                slot.key = carried.key;
                --m_numUsed;
                NoteProbe(steps);
                return;
            }
            const uint32_t own = Displacement(index, slot.hash);
            if (own < distance) {
                std::swap(carried, slot);
                distance = own;
            }
        }
    }

    void NoteProbe(int steps)
    {
        if (steps > m_maxProbe)
            m_maxProbe = steps;
    }

    // Empties the slot and pulls the rest of its run back by one.
    void RemoveAt(int position)
    {
        if (position < 0)
            return;
        const uint32_t mask = static_cast<uint32_t>(m_curMask);
        uint32_t hole = static_cast<uint32_t>(position);
        if (m_deleteValue)
            m_deleteValue(&m_elements[hole].key, &m_elements[hole].value);
        for (uint32_t next = (hole + 1) & mask;
             m_elements[next].hash != 0 && Displacement(next, m_elements[next].hash) != 0;
             hole = next, next = (next + 1) & mask)
            m_elements[hole] = m_elements[next];
        m_elements[hole].hash = 0;
        --m_numUsed;
    }

    // Re-places every entry into a fresh table of the given size.
    void Rebuild(int size)
    {
        Element* old = m_elements;
        const int oldSize = m_curSize;
        m_curSize = size;
        m_curMask = size - 1;
        m_elements = AllocElements(size);
        m_numUsed = 0;
        m_maxProbe = 0;
        SetThresholds();
        for (int i = 0; i < oldSize; ++i) {
            if (old[i].hash == 0)
                continue;
            ++m_numUsed;
            Place(old[i].hash, old[i].key, old[i].value);
        }
        FreeElements(old);
    }
};
