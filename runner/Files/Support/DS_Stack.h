// ds_stack (LIFO) and ds_queue (FIFO): the sequential containers addressed
// by handle, with their text forms.
#pragma once

#include <cstdint>

#include "Files/Code/RValue.h"
#include "Files/Support/DS_Core.h"

class CDS_Stack : public CDS_Container {
public:
    CDS_Stack();
    ~CDS_Stack() override;

    // Stores a copy on top (growing by 16 entries at a time).
    void Push(const RValue* value);
    // Moves the top entry's value into `out` (released first); false, and
    // `out` untouched, when empty.
    bool Pop(RValue* out);
    // The top entry, or null when empty.
    RValue* Top() const { return m_count > 0 ? &m_pEntries[m_count - 1] : nullptr; }
    bool Empty() const { return m_count == 0; }
    int32_t Size() const { return m_count; }
    // Releases every entry and frees the array.
    void Clear();
    // Becomes a copy of the source; assigning itself changes nothing.
    void Assign(const CDS_Stack* source);

    // The hexadecimal text form; a heap block the caller frees (ZubFree).
    char* WriteToString() const;
    // Rebuilds the stack from a text form. False, with the stack unchanged,
    // for an unknown header, a negative count, a count the text cannot hold
    // or a corrupt value.
    bool ReadFromString(const char* text, bool legacy);

    void ReportValues4GC(ZubObjectBase* proxy) override;

private:
    bool Reserve(int64_t capacity);
    void ReleaseEntries();

    int32_t m_count = 0;
    int32_t m_capacity = 0;
    RValue* m_pEntries = nullptr;
};

class CDS_Queue : public CDS_Container {
public:
    CDS_Queue();
    ~CDS_Queue() override;

    // Stores a copy in slot tail (growing by 16 slots at a time).
    void Enqueue(const RValue* value);
    // Moves the head entry's value into `out` (released first), leaving the
    // slot 0, and compacts a long consumed prefix; false, and `out`
    // untouched, when empty.
    bool Dequeue(RValue* out);
    // The oldest and the newest entry, or null when empty.
    RValue* Head() const { return m_head < m_tail ? &m_pSlots[m_head] : nullptr; }
    RValue* Tail() const { return m_head < m_tail ? &m_pSlots[m_tail - 1] : nullptr; }
    bool Empty() const { return m_head == m_tail; }
    int32_t Size() const { return m_tail - m_head; }
    // Head and tail 0, every slot undefined, capacity 0; the slot array is
    // kept.
    void Clear();
    // Becomes a copy of the source; assigning itself changes nothing.
    void Assign(const CDS_Queue* source);

    // The hexadecimal text form; a heap block the caller frees (ZubFree).
    char* WriteToString() const;
    // Rebuilds the queue from a text form. False, with the queue unchanged,
    // for an unknown header, positions outside 0 <= head <= tail <= slot
    // count, a slot count the text cannot hold or a corrupt value.
    bool ReadFromString(const char* text, bool legacy);

    void ReportValues4GC(ZubObjectBase* proxy) override;

private:
    bool Reserve(int64_t capacity);
    void Compact();

    int32_t m_tail = 0;
    int32_t m_head = 0;
    int32_t m_capacity = 0;
    RValue* m_pSlots = nullptr;
};

int32_t CountDsStackEntries(int32_t* last, int32_t* count);
int32_t CountDsQueueEntries(int32_t* last, int32_t* count);
