#include "Files/Support/DS_List.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Files/Code/Code_Compare.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/VM_GC.h"
#include "Files/Code/ZubRValue.h"
#include "Files/Function/Function_Random.h"
#include "Files/Support/DS_Serialise.h"
#include "Files/Support/Support_Stream.h"
#include "Platform/MemoryManager.h"

// The sort direction read by the comparison during a sort: 1 or -1.
int32_t g_ascending = 1;

namespace {

constexpr const char* kAllocTag = "Files/Support/Support_Data_Structures";
constexpr int32_t kWriteVersion = 303;
constexpr int32_t kVersionBase = 300;

void ZeroSlots(RValue* first, int64_t count) {
    if (count > 0) memset(static_cast<void*>(first), 0, static_cast<size_t>(count) * sizeof(RValue));
}

int CompareEntries(const void* a, const void* b) {
    return ZubCompareVal(static_cast<const RValue*>(a), static_cast<const RValue*>(b), theprec, false) * g_ascending;
}

// Reads `count` values ahead of a commit; false when the stream is corrupt.
bool ReadValues(CStream* stream, int32_t count, int readCode, std::vector<ZubRValue>* values) {
    values->resize(static_cast<size_t>(count));
    for (ZubRValue& value : *values)
        if (!ReadValue(&value, stream, readCode)) return false;
    return true;
}

}  // namespace

CDS_List::CDS_List() : CDS_Container(DS_KIND_LIST) {}

CDS_List::~CDS_List() {
    Clear();
    MemoryManager::Free(m_pItems, false);
}

bool CDS_List::Reserve(int64_t capacity) {
    const auto bytes = static_cast<size_t>(capacity) * sizeof(RValue);
    if (capacity > INT32_MAX) {
        MemoryManager::ReportAllocFailure(bytes);
        return false;
    }
    void* items = MemoryManager::ReAlloc(m_pItems, bytes, kAllocTag, __LINE__, true);
    if (items == nullptr && bytes != 0) return false;
    m_pItems = static_cast<RValue*>(items);
    m_capacity = static_cast<int32_t>(capacity);
    return true;
}

void CDS_List::Add(const RValue* value) {
    if (m_size >= m_capacity && !Reserve(int64_t{m_capacity} + std::max(16, m_capacity / 8))) return;
    StoreValue(&m_pItems[m_size], value);
    ++m_size;
}

void CDS_List::Insert(int32_t index, const RValue* value) {
    if (index < 0 || index > m_size) return;
    if (m_size >= m_capacity && !Reserve(int64_t{m_size} + 16)) return;
    RValue* slot = &m_pItems[index];
    memmove(static_cast<void*>(slot + 1), slot, static_cast<size_t>(m_size - index) * sizeof(RValue));
    slot->v64 = 0;
    slot->flags = 0;
    slot->kind = VALUE_UNSET;
    StoreValue(slot, value);
    ++m_size;
}

void CDS_List::Set(int32_t index, const RValue* value, RValue* previous) {
    if (index < 0) {
        ZubError("DS_LIST index is negative (%d)\n", index);
        return;
    }
    const int64_t size = std::max(int64_t{m_size}, int64_t{index} + 1);
    if (size >= m_capacity && !Reserve(size + 16)) return;
    m_size = static_cast<int32_t>(size);
    RValue* slot = &m_pItems[index];
    if (previous != nullptr) {
        COPY_RValue(previous, slot);
        DS_ClearMarks(previous);
    }
    StoreValue(slot, value);
}

void CDS_List::Replace(int32_t index, const RValue* value) {
    if (index < 0 || index >= m_size) {
        ZubError("ds_list_replace :: Trying to access an out-of-bounds index [| %d]", index);
        return;
    }
    StoreValue(&m_pItems[index], value);
}

void CDS_List::Delete(int32_t index) {
    if (index < 0 || index >= m_size) return;
    RValue* slot = &m_pItems[index];
    FREE_RValue(slot);
    memmove(static_cast<void*>(slot), slot + 1, static_cast<size_t>(m_size - index - 1) * sizeof(RValue));
    ZeroSlots(&m_pItems[m_size - 1], 1);
    --m_size;
}

int32_t CDS_List::Find(const RValue* value) const {
    for (int32_t i = 0; i < m_size; ++i)
        if (ZubCompareVal(&m_pItems[i], value, theprec, false) == 0) return i;
    return -1;
}

bool CDS_List::MarkEntry(int32_t index, uint32_t mark) {
    RValue* entry = GetValue(index);
    if (entry == nullptr) return false;
    DS_SetMark(entry, mark);
    return true;
}

void CDS_List::Sort(bool ascending) {
    g_ascending = ascending ? 1 : -1;
    if (m_size > 1) qsort(m_pItems, static_cast<size_t>(m_size), sizeof(RValue), CompareEntries);
}

void CDS_List::Shuffle() {
    for (int64_t n = int64_t{m_size} * 8; n > 0; --n) {
        const int32_t first = ZubRandom(m_size);
        const int32_t second = ZubRandom(m_size);
        std::swap(m_pItems[first], m_pItems[second]);
    }
}

void CDS_List::Clear() {
    DS_ClearScope scope(this);
    for (int32_t i = 0; i < m_size; ++i) DS_ReleaseStored(&m_pItems[i]);
    ZeroSlots(m_pItems, m_capacity);
    m_size = 0;
    DetachProxy();
}

void CDS_List::ReleaseAll() {
    for (int32_t i = 0; i < m_size; ++i) FREE_RValue(&m_pItems[i]);
    ZeroSlots(m_pItems, m_size);
    m_size = 0;
}

void CDS_List::Assign(const CDS_List* source) {
    if (source == this) return;
    if (source == nullptr) {
        Clear();
        return;
    }
    ReleaseAll();
    if (!Reserve(source->m_capacity)) return;
    if (source->Proxy() != nullptr) EnsureProxy();
    for (int32_t i = 0; i < source->m_size; ++i) StoreValue(&m_pItems[i], &source->m_pItems[i]);
    m_size = source->m_size;
}

char* CDS_List::WriteToString() const {
    CStream stream(0);
    stream.WriteInteger(kWriteVersion);
    stream.WriteInteger(m_size);
    for (int32_t i = 0; i < m_size; ++i) WriteValue(&stream, &m_pItems[i]);
    char* text = nullptr;
    stream.ConvertToString(&text);
    return text;
}

bool CDS_List::ReadFromString(const char* text, bool legacy) {
    CStream stream(0);
    stream.ConvertFromString(text);
    const int readCode = DS_ReadCodeOfVersion(stream.ReadInteger(), kVersionBase);
    if (readCode < 0) return false;
    const int code = legacy ? DS_READ_LEGACY : readCode;
    const int32_t count = stream.ReadInteger();
    std::vector<ZubRValue> values;
    if (!DS_CountFits(&stream, count, code) || !ReadValues(&stream, count, code, &values)) return false;
    Clear();
    if (!Reserve(count)) return false;
    for (const ZubRValue& value : values) StoreValue(&m_pItems[m_size++], &value);
    return true;
}

void CDS_List::ReportValues4GC(ZubObjectBase* proxy) {
    for (int32_t i = 0; i < m_size; ++i) AddGCRefRValue(&m_pItems[i], proxy);
}

int32_t DS_ListCreate() { return thelists.Add(new CDS_List()); }

void DS_ListDestroy(int32_t index) { thelists.Destroy(index); }

CDS_List* F_DsListGetCDS(int32_t index) {
    CDS_List* list = thelists.GetAs<CDS_List>(index);
    if (list == nullptr) ZubError("Data structure with index does not exist.");
    return list;
}

int32_t F_DsListSize_Internal(int32_t index) {
    const CDS_List* list = F_DsListGetCDS(index);
    return list != nullptr ? list->Size() : 0;
}
