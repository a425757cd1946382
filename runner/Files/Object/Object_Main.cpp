#include "Files/Object/Object_Main.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "Files/Object/Object_Class.h"
#include "Files/Room/Wad.h"
#include "Platform/Console.h"
#include "Platform/MemoryManager.h"
#include "Platform/Timing.h"

int Current_Object = -1;
int g_ObjectNumber = 0;
int g_DummyObjectIndex = 0;
bool g_fManagedObjectTypes = false;

namespace {

constexpr int BUCKET_COUNT = 512;
constexpr const char* INTERNAL_PREFIX = "__ZubInternalObject__";
constexpr int MAX_PARENT_INDEX = 99999;

// Chained hash from object index to type: 512 buckets of {head, tail}, nodes
// appended at their bucket's tail. Registry order is bucket by bucket, each
// in chain order.
class ObjectHash {
public:
    struct Node {
        Node* m_pPrev;
        Node* m_pNext;
        int32_t m_ID;
        CObjectHox* m_pObj;
    };

    ObjectHash()
        : m_pBuckets(static_cast<Bucket*>(
              MemoryManager::Alloc(sizeof(Bucket) * BUCKET_COUNT, "Platform/Hash", __LINE__, true))) {}

    // Destroys every type still registered.
    ~ObjectHash() {
        for (int b = 0; b < BUCKET_COUNT; ++b)
            while (m_pBuckets[b].m_pFirst != nullptr) delete Remove(m_pBuckets[b].m_pFirst);
        if (m_Count != 0) {
            dbg_csol.Output("Assertion failed: m_Count == 0 (%s:%d)\n", __FILE__, __LINE__);
            std::abort();
        }
        MemoryManager::Free(m_pBuckets, false);
    }

    ObjectHash(const ObjectHash&) = delete;
    ObjectHash& operator=(const ObjectHash&) = delete;

    void Insert(int key, CObjectHox* value) {
        auto* node = static_cast<Node*>(MemoryManager::Alloc(sizeof(Node), "Platform/Hash", __LINE__, true));
        Bucket& bucket = BucketOf(key);
        *node = {bucket.m_pLast, nullptr, key, value};
        (bucket.m_pLast != nullptr ? bucket.m_pLast->m_pNext : bucket.m_pFirst) = node;
        bucket.m_pLast = node;
        ++m_Count;
    }

    Node* Find(int key) const {
        Node* node = BucketOf(key).m_pFirst;
        while (node != nullptr && node->m_ID != key) node = node->m_pNext;
        return node;
    }

    // Unlinks and frees the node; answers its type.
    CObjectHox* Remove(Node* node) {
        Bucket& bucket = BucketOf(node->m_ID);
        (node->m_pPrev != nullptr ? node->m_pPrev->m_pNext : bucket.m_pFirst) = node->m_pNext;
        (node->m_pNext != nullptr ? node->m_pNext->m_pPrev : bucket.m_pLast) = node->m_pPrev;
        CObjectHox* value = node->m_pObj;
        MemoryManager::Free(node, false);
        --m_Count;
        return value;
    }

    template <typename F>
    void ForEach(F&& function) const {
        for (int b = 0; b < BUCKET_COUNT; ++b)
            for (Node* node = m_pBuckets[b].m_pFirst; node != nullptr; node = node->m_pNext) function(node->m_pObj);
    }

    // The first type, in registry order, for which the test holds; or null.
    template <typename F>
    CObjectHox* FindFirst(F&& test) const {
        for (int b = 0; b < BUCKET_COUNT; ++b)
            for (Node* node = m_pBuckets[b].m_pFirst; node != nullptr; node = node->m_pNext)
                if (test(node->m_pObj)) return node->m_pObj;
        return nullptr;
    }

private:
    struct Bucket {
        Node* m_pFirst;
        Node* m_pLast;
    };

    Bucket& BucketOf(int key) const { return m_pBuckets[key & (BUCKET_COUNT - 1)]; }

    Bucket* m_pBuckets;
    int m_Count = 0;
};

ObjectHash* g_ObjectHash = nullptr;

ObjectHash& Registry() {
    if (g_ObjectHash == nullptr) g_ObjectHash = new ObjectHash();
    return *g_ObjectHash;
}

bool IsInternalName(const char* name) {
    return name != nullptr && std::strncmp(name, INTERNAL_PREFIX, std::strlen(INTERNAL_PREFIX)) == 0;
}

bool LoadType(const WadView& file, int index, uint32_t offset) {
    auto* type = new CObjectHox(index);
    if (!type->LoadFromChunk(file, offset)) {
        delete type;
        return false;
    }
    const uint32_t nameAt = file.U32(offset);
    const char* name = nameAt != 0 ? file.Text(nameAt) : nullptr;
    if (nameAt != 0 && name == nullptr) {
        dbg_csol.Output("OBJT: object %d: name at offset %u lies outside the file\n", index, nameAt);
        delete type;
        return false;
    }
    type->SetName(name);
    Registry().Insert(index, type);
    return true;
}

// A parent is -1 or a slot of the object table, and no chain of parents
// comes back to where it started.
bool CheckParent(const CObjectHox* type, uint32_t count) {
    const int parent = type->m_parentObjectIndex;
    if (parent == -1) return true;
    if (parent < 0 || static_cast<uint32_t>(parent) >= count) {
        dbg_csol.Output("OBJT: object %d (%s): parent index %d is out of range\n", type->m_index,
                        Object_Name(type->m_index), parent);
        return false;
    }
    uint32_t steps = 0;
    for (const CObjectHox* ancestor = Object_Data(parent); ancestor != nullptr;
         ancestor = Object_Data(ancestor->m_parentObjectIndex)) {
        if (++steps > count) {
            dbg_csol.Output("OBJT: object %d (%s): its chain of parents loops\n", type->m_index,
                            Object_Name(type->m_index));
            return false;
        }
    }
    return true;
}

bool CheckParents(uint32_t count) {
    return g_ObjectHash->FindFirst([count](const CObjectHox* type) { return !CheckParent(type, count); }) == nullptr;
}

}  // namespace

void Object_Init() {
    FINALIZE_Object_Main();
    g_fManagedObjectTypes = false;
    Registry();
}

bool Object_Load(const uint8_t* chunk, uint32_t size, const uint8_t* base) {
    const WadView file{base, g_pWADEndAddress >= base ? static_cast<uint64_t>(g_pWADEndAddress - base) : 0};
    uint64_t at = 0;
    if (!file.OffsetOf(chunk, size, at) || size < 4 || file.U32(at) > (size - 4) / 4) {
        dbg_csol.Output("OBJT: chunk of %u bytes does not hold its object table inside the file\n", size);
        return false;
    }
    const uint32_t count = file.U32(at);
    Registry();
    g_ObjectNumber = static_cast<int>(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t offset = file.U32(at + 4 + 4 * uint64_t{i});
        if (offset != 0 && !LoadType(file, static_cast<int>(i), offset)) return false;
    }
    if (!CheckParents(count)) return false;
    PatchParents();
    CreateDummyObject();
    return true;
}

bool Object_Prepare() { return true; }

void PatchParents() {
    Registry().ForEach([](CObjectHox* type) {
        const int parentIndex = type->m_parentObjectIndex;
        CObjectHox* parent = parentIndex >= 0 && parentIndex <= MAX_PARENT_INDEX ? Object_Data(parentIndex) : nullptr;
        if (parent == nullptr) return;
        type->m_pParent = parent;
        parent->m_children->Insert(type->m_index, type);
    });
    const int64_t start = Timing_Time();
    g_ObjectHash->ForEach([](CObjectHox* type) { type->CopyParentEvents(); });
    g_ObjectHash->ForEach([](CObjectHox* type) { type->ExpandCollisionEvents(); });
    dbg_csol.Output("Collision Event time(microsecs)=%ld\n", static_cast<long>(Timing_Time() - start));
}

int Object_Add() {
    const int index = g_ObjectNumber;
    auto* type = new CObjectHox(index);
    type->SetName((INTERNAL_PREFIX + std::to_string(index)).c_str());
    Registry().Insert(index, type);
    ++g_ObjectNumber;
    return index;
}

void CreateDummyObject() { g_DummyObjectIndex = Object_Add(); }

bool Object_Exists(int index) { return Object_Data(index) != nullptr; }

CObjectHox* Object_Data(int index) {
    if (g_ObjectHash == nullptr) return nullptr;
    const ObjectHash::Node* node = g_ObjectHash->Find(index);
    return node != nullptr ? node->m_pObj : nullptr;
}

const char* Object_Name(int index) {
    const CObjectHox* type = Object_Data(index);
    return type != nullptr && type->m_pName != nullptr ? type->m_pName : "<undefined>";
}

int Object_Find(const char* name) {
    if (g_ObjectHash == nullptr || name == nullptr) return -1;
    const CObjectHox* type = g_ObjectHash->FindFirst(
        [name](const CObjectHox* t) { return t->m_pName != nullptr && std::strcmp(t->m_pName, name) == 0; });
    return type != nullptr ? type->m_index : -1;
}

void Object_List(std::vector<int32_t>& indices) {
    if (g_ObjectHash == nullptr) return;
    g_ObjectHash->ForEach([&indices](const CObjectHox* type) {
        if (!IsInternalName(type->m_pName)) indices.push_back(type->m_index);
    });
}

bool Object_IsLive(const CObjectHox* type) {
    bool live = false;
    if (g_ObjectHash != nullptr && type != nullptr)
        g_ObjectHash->ForEach([&](const CObjectHox* each) { live = live || each == type; });
    return live;
}

bool Object_Delete(int index) {
    if (g_ObjectHash == nullptr) return true;
    if (ObjectHash::Node* node = g_ObjectHash->Find(index)) delete g_ObjectHash->Remove(node);
    return true;
}

void Object_ClearAllInstanceInfo() {
    if (g_ObjectHash != nullptr) g_ObjectHash->ForEach([](CObjectHox* type) { type->ClearInstanceInfo(); });
}

// Inherited handlers are dropped first, so that no type outlives a handler
// it shares with an ancestor.
void FINALIZE_Object_Main() {
    if (g_ObjectHash != nullptr) {
        g_ObjectHash->ForEach([](CObjectHox* type) { type->ClearParentEvents(); });
        Object_Delete(g_DummyObjectIndex);
    }
    g_DummyObjectIndex = 0;
    g_ObjectNumber = 0;
    delete g_ObjectHash;
    g_ObjectHash = nullptr;
}
