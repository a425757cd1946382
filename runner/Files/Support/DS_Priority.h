// ds_priority: pairs of a value and a priority kept unsorted in insertion
// order; minimum and maximum are linear scans, the lowest index winning
// ties, and a removal moves the last pair into the hole.
#pragma once

#include <cstdint>

#include "Files/Code/RValue.h"
#include "Files/Support/DS_Core.h"

class CDS_Priority : public CDS_Container {
public:
    CDS_Priority();
    ~CDS_Priority() override;

    // Appends the pair (growing by 16 pairs at a time).
    void Add(const RValue* value, const RValue* priority);
    // Gives the first pair whose value matches the new priority.
    void Change(const RValue* value, const RValue* priority);
    // The priority of the first pair whose value matches, or null.
    RValue* Find(const RValue* value) const;
    // Removes the first pair whose value matches.
    void Delete(const RValue* value);
    // Removes the pair of the lowest (highest) priority, moving its value
    // into `out`; false, `out` untouched, when empty.
    bool DeleteMin(RValue* out) { return RemoveAt(BestIndex(-1), out); }
    bool DeleteMax(RValue* out) { return RemoveAt(BestIndex(1), out); }
    // The value of the lowest (highest) priority, or null when empty.
    RValue* FindMin() const { return ValueAt(BestIndex(-1)); }
    RValue* FindMax() const { return ValueAt(BestIndex(1)); }
    bool Empty() const { return m_count == 0; }
    int32_t Size() const { return m_count; }
    // Releases every pair, frees both arrays and detaches the proxy.
    void Clear();
    // Becomes a copy of the source; assigning itself changes nothing.
    void Assign(const CDS_Priority* source);

    // The hexadecimal text form; a heap block the caller frees (ZubFree).
    char* WriteToString() const;
    // Rebuilds the queue from a text form. False, with the queue unchanged,
    // for an unknown header, a negative count, a count the text cannot hold
    // or a corrupt value.
    bool ReadFromString(const char* text, bool legacy);

    // The values, then the priorities.
    void ReportValues4GC(ZubObjectBase* proxy) override;

private:
    bool Reserve(int64_t capacity);
    int32_t IndexOf(const RValue* value) const;
    // The index of the lowest (sign -1) or highest (sign 1) priority, the
    // first of equals; -1 when empty.
    int32_t BestIndex(int sign) const;
    RValue* ValueAt(int32_t index) const { return index >= 0 ? &m_pValues[index] : nullptr; }
    // Releases pair `index` (its value moved into `out` when given) and
    // moves the last pair into its place.
    bool RemoveAt(int32_t index, RValue* out);
    void ReleasePairs();

    int32_t m_count = 0;
    int32_t m_capacity = 0;
    int32_t m_priorityCapacity = 0;
    RValue* m_pValues = nullptr;
    RValue* m_pPriorities = nullptr;
};

int32_t CountDsPrioEntries(int32_t* last, int32_t* count);
