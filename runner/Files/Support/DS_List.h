// ds_list: the script language's growable list of values, addressed by a
// ds_list handle.
#pragma once

#include <cstdint>

#include "Files/Code/RValue.h"
#include "Files/Support/DS_Core.h"

class CDS_List : public CDS_Container {
public:
    CDS_List();
    // Clears (with the cascade of marked entries) and frees the items.
    ~CDS_List() override;

    // Appends a copy of the value.
    void Add(const RValue* value);
    // Moves the entries from index up by one and stores the value there;
    // nothing for an index outside 0 to size.
    void Insert(int32_t index, const RValue* value);
    // Stores the value at the index, growing the list to index + 1 (skipped
    // slots read as 0); previous, when given, receives the slot's old
    // content. A negative index is a script error.
    void Set(int32_t index, const RValue* value, RValue* previous);
    // Overwrites an existing entry; an index outside the list is a script
    // error.
    void Replace(int32_t index, const RValue* value);
    // Removes the entry (a marked entry's container is not destroyed);
    // nothing for an index outside the list.
    void Delete(int32_t index);
    // Index of the first entry equal to the value (theprec), or -1.
    int32_t Find(const RValue* value) const;
    // The entry (marks included), or null outside 0 to size - 1.
    RValue* GetValue(int32_t index) const { return index >= 0 && index < m_size ? &m_pItems[index] : nullptr; }
    // Adds a nested-structure mark (DS_MARK_LIST or DS_MARK_MAP) to the
    // entry; false outside the list.
    bool MarkEntry(int32_t index, uint32_t mark);

    // Unstable sort by ZubCompareVal; marks move with their entries.
    void Sort(bool ascending);
    // 8 x size swaps of two positions drawn from the engine's generator.
    void Shuffle();
    // Destroys marked containers, releases every entry, keeps the capacity.
    void Clear();
    // Becomes a copy of the source (marks included); null clears.
    void Assign(const CDS_List* source);

    bool Empty() const { return m_size == 0; }
    int32_t Size() const { return m_size; }

    // The hexadecimal text form; a heap block the caller frees (ZubFree).
    char* WriteToString() const;
    // Rebuilds the list from a text form; false (list unchanged) for an
    // unknown version or a count the text cannot hold.
    bool ReadFromString(const char* text, bool legacy);

    void ReportValues4GC(ZubObjectBase* proxy) override;

private:
    // Reallocates the items to the capacity; false (nothing changed) when
    // the memory manager fails.
    bool Reserve(int64_t capacity);
    void ReleaseAll();

    int32_t m_size = 0;
    int32_t m_capacity = 0;
    RValue* m_pItems = nullptr;
};

// Creates a list under the data-structure mutex; its table index.
int32_t DS_ListCreate();
// Destroys a live list (with its cascade); anything else is ignored.
void DS_ListDestroy(int32_t index);
// The list of a live index; else "Data structure with index does not exist."
// and null.
CDS_List* F_DsListGetCDS(int32_t index);
// The size of a live list; else the same error and 0.
int32_t F_DsListSize_Internal(int32_t index);
