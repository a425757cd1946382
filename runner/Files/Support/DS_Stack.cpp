#include "Files/Support/DS_Stack.h"

#include <cstring>
#include <vector>

#include "Files/Code/VM_GC.h"
#include "Files/Code/ZubRValue.h"
#include "Files/Support/DS_Entries.h"
#include "Files/Support/DS_Serialise.h"
#include "Files/Support/Support_Stream.h"
#include "Platform/MemoryManager.h"

namespace {

constexpr int32_t kStackVersion = 103;
constexpr int32_t kStackVersionBase = 100;
constexpr int32_t kQueueVersion = 203;
constexpr int32_t kQueueVersionBase = 200;
// Growth of both containers, in entries.
constexpr int32_t kGrowth = 16;
// Dequeue compacts once this many slots (and half the used ones) are consumed.
constexpr int32_t kCompactFrom = 16;

// Moves the entry's value into `out` and leaves the entry 0.
void MoveOut(RValue* entry, RValue* out) {
    FREE_RValue(out);
    *out = *entry;
    DS_ZeroEntries(entry, 1);
}

}  // namespace

// ---------------------------------------------------------------- stack

CDS_Stack::CDS_Stack() : CDS_Container(DS_KIND_STACK) {}

CDS_Stack::~CDS_Stack() { Clear(); }

bool CDS_Stack::Reserve(int64_t capacity) { return DS_ResizeEntries(&m_pEntries, &m_capacity, capacity); }

void CDS_Stack::Push(const RValue* value) {
    if (m_count >= m_capacity && !Reserve(int64_t{m_count} + kGrowth)) return;
    StoreValue(&m_pEntries[m_count], value);
    ++m_count;
}

bool CDS_Stack::Pop(RValue* out) {
    if (m_count == 0) return false;
    MoveOut(&m_pEntries[--m_count], out);
    return true;
}

void CDS_Stack::ReleaseEntries() {
    for (int32_t i = 0; i < m_count; ++i) FREE_RValue(&m_pEntries[i]);
    DS_ZeroEntries(m_pEntries, m_count);
    m_count = 0;
}

void CDS_Stack::Clear() {
    ReleaseEntries();
    MemoryManager::Free(m_pEntries, false);
    m_pEntries = nullptr;
    m_capacity = 0;
    DetachProxy();
}

void CDS_Stack::Assign(const CDS_Stack* source) {
    if (source == this) return;
    ReleaseEntries();
    if (!Reserve(source->m_capacity)) return;
    if (source->Proxy() != nullptr) EnsureProxy();
    for (int32_t i = 0; i < source->m_count; ++i) StoreValue(&m_pEntries[i], &source->m_pEntries[i]);
    m_count = source->m_count;
}

char* CDS_Stack::WriteToString() const {
    CStream stream(0);
    stream.WriteInteger(kStackVersion);
    stream.WriteInteger(m_count);
    for (int32_t i = 0; i < m_count; ++i) WriteValue(&stream, &m_pEntries[i]);
    return DS_StreamText(&stream);
}

bool CDS_Stack::ReadFromString(const char* text, bool legacy) {
    CStream stream(0);
    stream.ConvertFromString(text);
    const int readCode = DS_ReadHeaderCode(&stream, kStackVersionBase, legacy);
    if (readCode < 0) return false;
    const int32_t count = stream.ReadInteger();
    std::vector<ZubRValue> values;
    if (!DS_ReadValues(&stream, count, readCode, &values)) return false;
    Clear();
    if (!Reserve(count)) return false;
    for (const ZubRValue& value : values) StoreValue(&m_pEntries[m_count++], &value);
    return true;
}

void CDS_Stack::ReportValues4GC(ZubObjectBase* proxy) {
    for (int32_t i = 0; i < m_count; ++i) AddGCRefRValue(&m_pEntries[i], proxy);
}

// ---------------------------------------------------------------- queue

CDS_Queue::CDS_Queue() : CDS_Container(DS_KIND_QUEUE) {}

CDS_Queue::~CDS_Queue() {
    for (int32_t i = 0; i < m_capacity; ++i) FREE_RValue(&m_pSlots[i]);
    MemoryManager::Free(m_pSlots, false);
}

bool CDS_Queue::Reserve(int64_t capacity) { return DS_ResizeEntries(&m_pSlots, &m_capacity, capacity); }

void CDS_Queue::Enqueue(const RValue* value) {
    if (m_tail >= m_capacity && !Reserve(int64_t{m_tail} + kGrowth)) return;
    StoreValue(&m_pSlots[m_tail], value);
    ++m_tail;
}

bool CDS_Queue::Dequeue(RValue* out) {
    if (m_head == m_tail) return false;
    const int32_t head = m_head++;
    MoveOut(&m_pSlots[head], out);
    if (head >= kCompactFrom && head >= m_tail / 2) Compact();
    return true;
}

// Moves the live entries to slot 0; the consumed prefix is longer than
// what is live, so source and destination never overlap.
void CDS_Queue::Compact() {
    const int32_t live = m_tail - m_head;
    memcpy(static_cast<void*>(m_pSlots), &m_pSlots[m_head], static_cast<size_t>(live) * sizeof(RValue));
    DS_ZeroEntries(&m_pSlots[m_head], live);
    m_head = 0;
    m_tail = live;
}

void CDS_Queue::Clear() {
    for (int32_t i = 0; i < m_capacity; ++i) {
        RValue* slot = &m_pSlots[i];
        FREE_RValue(slot);
        slot->v64 = 0;
        slot->flags = 0;
        slot->kind = VALUE_UNDEFINED;
    }
    m_head = m_tail = m_capacity = 0;
    DetachProxy();
}

void CDS_Queue::Assign(const CDS_Queue* source) {
    if (source == this) return;
    for (int32_t i = 0; i < m_capacity; ++i) FREE_RValue(&m_pSlots[i]);
    DS_ZeroEntries(m_pSlots, m_capacity);
    m_head = m_tail = 0;
    if (!Reserve(source->m_capacity)) return;
    if (source->Proxy() != nullptr) EnsureProxy();
    for (int32_t i = 0; i < m_capacity; ++i) StoreValue(&m_pSlots[i], &source->m_pSlots[i]);
    m_head = source->m_head;
    m_tail = source->m_tail;
}

char* CDS_Queue::WriteToString() const {
    CStream stream(0);
    stream.WriteInteger(kQueueVersion);
    stream.WriteInteger(m_tail);
    stream.WriteInteger(m_head);
    stream.WriteInteger(m_capacity);
    for (int32_t i = 0; i < m_capacity; ++i) WriteValue(&stream, &m_pSlots[i]);
    return DS_StreamText(&stream);
}

bool CDS_Queue::ReadFromString(const char* text, bool legacy) {
    CStream stream(0);
    stream.ConvertFromString(text);
    const int readCode = DS_ReadHeaderCode(&stream, kQueueVersionBase, legacy);
    if (readCode < 0) return false;
    const int32_t tail = stream.ReadInteger();
    const int32_t head = stream.ReadInteger();
    const int32_t slots = stream.ReadInteger();
    if (head < 0 || head > tail || tail > slots) return false;
    std::vector<ZubRValue> values;
    if (!DS_ReadValues(&stream, slots, readCode, &values)) return false;
    Clear();
    if (!Reserve(slots)) return false;
    for (int32_t i = 0; i < slots; ++i) StoreValue(&m_pSlots[i], &values[static_cast<size_t>(i)]);
    m_head = head;
    m_tail = tail;
    return true;
}

void CDS_Queue::ReportValues4GC(ZubObjectBase* proxy) {
    for (int32_t i = m_head; i < m_tail; ++i) AddGCRefRValue(&m_pSlots[i], proxy);
}

int32_t CountDsStackEntries(int32_t* last, int32_t* count) {
    return Function_Data_Structures::thestacks.CountEntries(last, count);
}

int32_t CountDsQueueEntries(int32_t* last, int32_t* count) {
    return Function_Data_Structures::thequeues.CountEntries(last, count);
}
