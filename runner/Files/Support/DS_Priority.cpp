#include "Files/Support/DS_Priority.h"

#include <vector>

#include "Files/Code/Code_Compare.h"
#include "Files/Code/VM_GC.h"
#include "Files/Code/ZubRValue.h"
#include "Files/Support/DS_Entries.h"
#include "Files/Support/DS_Serialise.h"
#include "Files/Support/Support_Stream.h"
#include "Platform/MemoryManager.h"

namespace {

constexpr int32_t kPriorityVersion = 503;
constexpr int32_t kPriorityVersionBase = 500;
constexpr int32_t kGrowth = 16;

bool Matches(const RValue* a, const RValue* b) { return ZubCompareVal(a, b, theprec, false) == 0; }

void MoveEntry(RValue* from, RValue* to) {
    *to = *from;
    DS_ZeroEntries(from, 1);
}

}  // namespace

CDS_Priority::CDS_Priority() : CDS_Container(DS_KIND_PRIORITY) {}

CDS_Priority::~CDS_Priority() { Clear(); }

bool CDS_Priority::Reserve(int64_t capacity) {
    int32_t valueCapacity = m_capacity;
    if (!DS_ResizeEntries(&m_pValues, &valueCapacity, capacity)) return false;
    if (!DS_ResizeEntries(&m_pPriorities, &m_priorityCapacity, capacity)) return false;
    m_capacity = valueCapacity;
    return true;
}

void CDS_Priority::Add(const RValue* value, const RValue* priority) {
    if (m_count >= m_capacity && !Reserve(int64_t{m_count} + kGrowth)) return;
    StoreValue(&m_pValues[m_count], value);
    StoreValue(&m_pPriorities[m_count], priority);
    ++m_count;
}

int32_t CDS_Priority::IndexOf(const RValue* value) const {
    for (int32_t i = 0; i < m_count; ++i)
        if (Matches(&m_pValues[i], value)) return i;
    return -1;
}

void CDS_Priority::Change(const RValue* value, const RValue* priority) {
    const int32_t index = IndexOf(value);
    if (index < 0) return;
    TrackValue(value);
    StoreValue(&m_pPriorities[index], priority);
}

RValue* CDS_Priority::Find(const RValue* value) const {
    const int32_t index = IndexOf(value);
    return index >= 0 ? &m_pPriorities[index] : nullptr;
}

void CDS_Priority::Delete(const RValue* value) { RemoveAt(IndexOf(value), nullptr); }

int32_t CDS_Priority::BestIndex(int sign) const {
    if (m_count == 0) return -1;
    int32_t best = 0;
    for (int32_t i = 1; i < m_count; ++i)
        if (ZubCompareVal(&m_pPriorities[i], &m_pPriorities[best], theprec, false) == sign) best = i;
    return best;
}

bool CDS_Priority::RemoveAt(int32_t index, RValue* out) {
    if (index < 0) return false;
    if (out != nullptr) {
        FREE_RValue(out);
        MoveEntry(&m_pValues[index], out);
    }
    FREE_RValue(&m_pValues[index]);
    FREE_RValue(&m_pPriorities[index]);
    DS_ZeroEntries(&m_pValues[index], 1);
    DS_ZeroEntries(&m_pPriorities[index], 1);
    const int32_t last = --m_count;
    if (index != last) {
        MoveEntry(&m_pValues[last], &m_pValues[index]);
        MoveEntry(&m_pPriorities[last], &m_pPriorities[index]);
    }
    return true;
}

void CDS_Priority::ReleasePairs() {
    for (int32_t i = 0; i < m_count; ++i) {
        FREE_RValue(&m_pValues[i]);
        FREE_RValue(&m_pPriorities[i]);
    }
    DS_ZeroEntries(m_pValues, m_count);
    DS_ZeroEntries(m_pPriorities, m_count);
    m_count = 0;
}

void CDS_Priority::Clear() {
    ReleasePairs();
    MemoryManager::Free(m_pValues, false);
    MemoryManager::Free(m_pPriorities, false);
    m_pValues = m_pPriorities = nullptr;
    m_capacity = m_priorityCapacity = 0;
    DetachProxy();
}

void CDS_Priority::Assign(const CDS_Priority* source) {
    if (source == this) return;
    ReleasePairs();
    if (!Reserve(source->m_capacity)) return;
    if (source->Proxy() != nullptr) EnsureProxy();
    for (int32_t i = 0; i < source->m_count; ++i) {
        StoreValue(&m_pValues[i], &source->m_pValues[i]);
        StoreValue(&m_pPriorities[i], &source->m_pPriorities[i]);
    }
    m_count = source->m_count;
}

char* CDS_Priority::WriteToString() const {
    CStream stream(0);
    stream.WriteInteger(kPriorityVersion);
    stream.WriteInteger(m_count);
    for (int32_t i = 0; i < m_count; ++i) WriteValue(&stream, &m_pPriorities[i]);
    for (int32_t i = 0; i < m_count; ++i) WriteValue(&stream, &m_pValues[i]);
    return DS_StreamText(&stream);
}

bool CDS_Priority::ReadFromString(const char* text, bool legacy) {
    CStream stream(0);
    stream.ConvertFromString(text);
    const int readCode = DS_ReadHeaderCode(&stream, kPriorityVersionBase, legacy);
    if (readCode < 0) return false;
    const int32_t count = stream.ReadInteger();
    std::vector<ZubRValue> pairs;
    if (count < 0 || !DS_ReadValues(&stream, int64_t{count} * 2, readCode, &pairs)) return false;
    Clear();
    if (!Reserve(count)) return false;
    for (int32_t i = 0; i < count; ++i) {
        StoreValue(&m_pPriorities[i], &pairs[static_cast<size_t>(i)]);
        StoreValue(&m_pValues[i], &pairs[static_cast<size_t>(count + i)]);
    }
    m_count = count;
    return true;
}

void CDS_Priority::ReportValues4GC(ZubObjectBase* proxy) {
    for (int32_t i = 0; i < m_count; ++i) AddGCRefRValue(&m_pValues[i], proxy);
    for (int32_t i = 0; i < m_count; ++i) AddGCRefRValue(&m_pPriorities[i], proxy);
}

int32_t CountDsPrioEntries(int32_t* last, int32_t* count) {
    return Function_Data_Structures::theprio.CountEntries(last, count);
}
