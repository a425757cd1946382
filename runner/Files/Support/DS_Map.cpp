#include "Files/Support/DS_Map.h"

#include <cstring>

#include "Files/Code/Code_Compare.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/VM_GC.h"
#include "Files/Code/ZubRValue.h"
#include "Files/Support/DS_Serialise.h"
#include "Files/Support/Support_Hash.h"
#include "Files/Support/Support_Stream.h"
#include "Platform/MemoryManager.h"

namespace {

constexpr int32_t kDefaultBuckets = 256;
constexpr int32_t kMapVersion = 403;
constexpr int32_t kMapVersionBase = 400;
constexpr const char* kHashFile = "Platform/Hash";

// Kinds a key may have in Set: real, string, array, pointer, undefined,
// object, int32, int64, bool and ref.
constexpr uint32_t kKeyKinds = (1u << VALUE_REAL) | (1u << VALUE_STRING) | (1u << VALUE_ARRAY) | (1u << VALUE_PTR) |
                               (1u << VALUE_UNDEFINED) | (1u << VALUE_OBJECT) | (1u << VALUE_INT32) |
                               (1u << VALUE_INT64) | (1u << VALUE_BOOL) | (1u << VALUE_REF);

bool IsLegalKey(const RValue* key) {
    const uint32_t kind = key->Kind();
    return kind <= VALUE_REF && ((kKeyKinds >> kind) & 1u) != 0;
}

uint32_t CRCOfDouble(double number) {
    uint64_t bits;
    std::memcpy(&bits, &number, sizeof(bits));
    return CalcCRC(bits);
}

// Two texts are the same key when their bytes are; everything else is
// compared as scripts compare values.
bool SameKey(const RValue* stored, const RValue* key) {
    if (stored->Kind() == VALUE_STRING && key->Kind() == VALUE_STRING && stored->pRefString != nullptr &&
        key->pRefString != nullptr) {
        const char* a = stored->pRefString->get();
        const char* b = key->pRefString->get();
        if (a != nullptr && b != nullptr) return a == b || std::strcmp(a, b) == 0;
    }
    return ZubCompareVal(stored, key, theprec, false) == 0;
}

MapStore* NewStore() {
    auto* store = static_cast<MapStore*>(MemoryManager::Alloc(sizeof(MapStore), kHashFile, 291, true));
    store->k.kind = VALUE_UNDEFINED;
    store->v.kind = VALUE_UNDEFINED;
    return store;
}

void FreeStore(MapStore* store) {
    FREE_RValue(&store->k);
    FREE_RValue(&store->v);
    MemoryManager::Free(store, false);
}

}  // namespace

// ---------------------------------------------------------------- hash table

Hash<MapStore>::Hash(int32_t buckets)
    : m_pBuckets(static_cast<Bucket*>(
          MemoryManager::Alloc(sizeof(Bucket) * static_cast<size_t>(buckets), kHashFile, 172, true))),
      m_HashMask(buckets - 1) {}

Hash<MapStore>::~Hash() { MemoryManager::Free(m_pBuckets, false); }

void Hash<MapStore>::Append(uint32_t hash, MapStore* entry) {
    auto* node = static_cast<Node*>(MemoryManager::Alloc(sizeof(Node), kHashFile, 291, false));
    Bucket& bucket = BucketOf(hash);
    node->m_pPrev = bucket.m_pLast;
    node->m_pNext = nullptr;
    node->m_Hash = static_cast<int32_t>(hash);
    node->m_pObj = entry;
    if (bucket.m_pLast != nullptr)
        bucket.m_pLast->m_pNext = node;
    else
        bucket.m_pFirst = node;
    bucket.m_pLast = node;
    ++m_Count;
}

void Hash<MapStore>::Unlink(Node* node) {
    Bucket& bucket = BucketOf(static_cast<uint32_t>(node->m_Hash));
    if (node->m_pPrev != nullptr)
        node->m_pPrev->m_pNext = node->m_pNext;
    else
        bucket.m_pFirst = node->m_pNext;
    if (node->m_pNext != nullptr)
        node->m_pNext->m_pPrev = node->m_pPrev;
    else
        bucket.m_pLast = node->m_pPrev;
    MemoryManager::Free(node, false);
    --m_Count;
}

Hash<MapStore>::Node* Hash<MapStore>::FirstFrom(int32_t bucket) const {
    for (int32_t b = bucket; b <= m_HashMask; ++b)
        if (m_pBuckets[b].m_pFirst != nullptr) return m_pBuckets[b].m_pFirst;
    return nullptr;
}

Hash<MapStore>::Node* Hash<MapStore>::Next(const Node* node) const {
    if (node->m_pNext != nullptr) return node->m_pNext;
    return FirstFrom(static_cast<int32_t>(static_cast<uint32_t>(node->m_Hash) & static_cast<uint32_t>(m_HashMask)) +
                     1);
}

Hash<MapStore>::Node* Hash<MapStore>::Last() const {
    for (int32_t b = m_HashMask; b >= 0; --b)
        if (m_pBuckets[b].m_pLast != nullptr) return m_pBuckets[b].m_pLast;
    return nullptr;
}

void Hash<MapStore>::RemoveAllNodes() {
    for (int32_t b = 0; b <= m_HashMask; ++b) {
        Node* node = m_pBuckets[b].m_pFirst;
        while (node != nullptr) {
            Node* next = node->m_pNext;
            MemoryManager::Free(node, false);
            node = next;
        }
        m_pBuckets[b] = Bucket{};
    }
    m_Count = 0;
}

// ---------------------------------------------------------------- keys

uint32_t DS_MapKeyHash(const RValue* key) {
    switch (key->Kind()) {
    case VALUE_ARRAY:
    case VALUE_PTR:
    case VALUE_VEC3:
    case VALUE_OBJECT:
    case VALUE_VEC4:
    case VALUE_VEC44:
    case VALUE_ACCESSOR: return CalcCRC(static_cast<uint64_t>(key->v64));
    case VALUE_STRING: return CalcCRC_string(key->pRefString != nullptr ? key->pRefString->get() : nullptr);
    case VALUE_UNDEFINED:
    case VALUE_UNSET: return 0;
    case VALUE_REAL: return CRCOfDouble(key->val);
    default: return CRCOfDouble(REAL_RValue_Ex(key));
    }
}

// ---------------------------------------------------------------- the map

// The CRC table is constant-initialised, so no map needs to build it.
CDS_Map::CDS_Map() : CDS_Container(DS_KIND_MAP), m_table(kDefaultBuckets) {}

CDS_Map::CDS_Map(int32_t buckets) : CDS_Container(DS_KIND_MAP), m_table(buckets >= 1 ? buckets : kDefaultBuckets) {}

CDS_Map::~CDS_Map() { Clear(); }

CDS_Map::Node* CDS_Map::FindNode(const RValue* key, uint32_t hash) {
    for (Node* node = m_table.BucketOf(hash).m_pFirst; node != nullptr; node = node->m_pNext)
        if (static_cast<uint32_t>(node->m_Hash) == hash && SameKey(&node->m_pObj->k, key)) return node;
    return nullptr;
}

MapStore* CDS_Map::Find(const RValue* key) {
    Node* node = FindNode(key, DS_MapKeyHash(key));
    return node != nullptr ? node->m_pObj : nullptr;
}

void CDS_Map::Append(uint32_t hash, const RValue* key, const RValue* value) {
    MapStore* store = NewStore();
    StoreValue(&store->k, key);
    StoreValue(&store->v, value);
    m_table.Append(hash, store);
}

bool CDS_Map::Add(const RValue* key, const RValue* value) {
    const uint32_t hash = DS_MapKeyHash(key);
    if (FindNode(key, hash) != nullptr) return false;
    Append(hash, key, value);
    return true;
}

bool CDS_Map::Add(const char* key, double number, const char* text) {
    ZubRValue k;
    ZubRValue v(number);
    ZubCreateString(&k, key);
    if (text != nullptr) ZubCreateString(&v, text);
    return Add(&k, &v);
}

void CDS_Map::AppendUnchecked(const RValue* key, const RValue* value) { Append(DS_MapKeyHash(key), key, value); }

void CDS_Map::Set(const RValue* key, const RValue* value, RValue* previous) {
    if (!IsLegalKey(key)) ZubError("Illegal key type for ds_map");
    const uint32_t hash = DS_MapKeyHash(key);
    Node* node = FindNode(key, hash);
    if (node == nullptr) {
        if (previous != nullptr) COPY_RValue(previous, value);
        Append(hash, key, value);
        return;
    }
    MapStore* store = node->m_pObj;
    if (previous != nullptr) COPY_RValue(previous, &store->v);
    StoreValue(&store->k, key);
    StoreValue(&store->v, value);
}

bool CDS_Map::Replace(const RValue* key, const RValue* value) {
    MapStore* store = Find(key);
    if (store == nullptr) {
        Add(key, value);
        return false;
    }
    StoreValue(&store->v, value);
    return true;
}

void CDS_Map::RemoveNode(Node* node) {
    MapStore* store = node->m_pObj;
    m_table.Unlink(node);
    FreeStore(store);
}

void CDS_Map::Delete(const RValue* key) {
    Node* node = FindNode(key, DS_MapKeyHash(key));
    if (node != nullptr) RemoveNode(node);
}

MapStore* CDS_Map::FindFirst() const {
    Node* node = FirstNode();
    return node != nullptr ? node->m_pObj : nullptr;
}

MapStore* CDS_Map::FindLast() const {
    Node* node = m_table.Last();
    return node != nullptr ? node->m_pObj : nullptr;
}

// Every entry with the key's hash sits in its bucket, so the first match in
// iteration order is the first match in that bucket.
MapStore* CDS_Map::FindNext(const RValue* key) {
    Node* node = FindNode(key, DS_MapKeyHash(key));
    if (node == nullptr) return nullptr;
    Node* next = m_table.Next(node);
    return next != nullptr ? next->m_pObj : nullptr;
}

// Matches by comparison alone, so the walk covers every bucket in order.
MapStore* CDS_Map::FindPrevious(const RValue* key) const {
    const Node* before = nullptr;
    for (const Node* node = FirstNode(); node != nullptr; node = m_table.Next(node)) {
        if (ZubCompareVal(&node->m_pObj->k, key, theprec, false) == 0)
            return before != nullptr ? before->m_pObj : nullptr;
        before = node;
    }
    return nullptr;
}

void CDS_Map::RemoveAll(bool cascade) {
    for (Node* node = FirstNode(); node != nullptr; node = m_table.Next(node)) {
        MapStore* store = node->m_pObj;
        if (cascade) DS_ReleaseStored(&store->v);
        FreeStore(store);
    }
    m_table.RemoveAllNodes();
}

void CDS_Map::Clear() {
    DS_ClearScope scope(this);
    RemoveAll(true);
    DetachProxy();
}

void CDS_Map::Assign(CDS_Map* source) {
    if (source == this) return;
    RemoveAll(false);
    if (source->Proxy() != nullptr) EnsureProxy();
    for (Node* node = source->FirstNode(); node != nullptr; node = source->NextNode(node))
        Append(static_cast<uint32_t>(node->m_Hash), &node->m_pObj->k, &node->m_pObj->v);
}

void CDS_Map::ReportValues4GC(ZubObjectBase* proxy) {
    for (Node* node = FirstNode(); node != nullptr; node = m_table.Next(node)) {
        AddGCRefRValue(&node->m_pObj->k, proxy);
        AddGCRefRValue(&node->m_pObj->v, proxy);
    }
}

// ---------------------------------------------------------------- text forms

char* CDS_Map::WriteToString() const {
    CStream stream(0);
    stream.WriteInteger(kMapVersion);
    stream.WriteInteger(Size());
    for (const Node* node = FirstNode(); node != nullptr; node = m_table.Next(node)) {
        WriteValue(&stream, &node->m_pObj->k);
        WriteValue(&stream, &node->m_pObj->v);
    }
    char* text = nullptr;
    stream.ConvertToString(&text);
    return text;
}

bool CDS_Map::ReadFromString(const char* text, bool) {
    Clear();
    if (text == nullptr || text[0] == '\0' || text[1] == '\0') return false;
    if (DS_IsOldMapText(text))
        return DS_ReadOldMapText(text, [this](const RValue& key, const RValue& value) { AppendUnchecked(&key, &value); });
    CStream stream(0);
    stream.ConvertFromString(text);
    const int readCode = DS_ReadCodeOfVersion(stream.ReadInteger(), kMapVersionBase);
    if (readCode < 0) return false;
    const int32_t count = stream.ReadInteger();
    if (!DS_CountFits(&stream, static_cast<int64_t>(count) * 2, readCode)) return false;
    ZubRValue key;
    ZubRValue value;
    for (int32_t i = 0; i < count; ++i) {
        if (!ReadValue(&key, &stream, readCode) || !ReadValue(&value, &stream, readCode)) return false;
        Add(&key, &value);
    }
    return true;
}

// ---------------------------------------------------------------- handles

int32_t DS_MapCreate(CDS_Map* map) { return themaps.Add(map); }
