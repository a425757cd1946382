// ds_map: the script language's hash map from value to value, addressed by
// a ds_map handle. The bucket count is fixed for the map's life; entries
// are visited bucket by bucket, oldest first inside a bucket.
#pragma once

#include <cstdint>

#include "Files/Code/RValue.h"
#include "Files/Support/DS_Core.h"

// One entry: the key and its value (the value may carry a nested mark).
struct MapStore {
    RValue k;
    RValue v;
};

template <typename T>
class Hash;

// Chained buckets; new entries go to the tail of their bucket.
template <>
class Hash<MapStore> {
public:
    struct Node {
        Node* m_pPrev;
        Node* m_pNext;
        int32_t m_Hash;
        MapStore* m_pObj;
    };
    struct Bucket {
        Node* m_pFirst;
        Node* m_pLast;
    };

    // `buckets` buckets with the mask buckets - 1.
    explicit Hash(int32_t buckets);
    // Frees the buckets; the entries must be gone.
    ~Hash();
    Hash(const Hash&) = delete;
    Hash& operator=(const Hash&) = delete;

    Bucket& BucketOf(uint32_t hash) { return m_pBuckets[hash & static_cast<uint32_t>(m_HashMask)]; }
    // Appends a node for the entry at its bucket's tail.
    void Append(uint32_t hash, MapStore* entry);
    // Unlinks and frees the node (not its entry).
    void Unlink(Node* node);
    // The first node in iteration order from bucket `bucket` on, or null.
    Node* FirstFrom(int32_t bucket) const;
    // The node after `node` in iteration order, or null.
    Node* Next(const Node* node) const;
    Node* Last() const;
    // Frees every node; the caller has released the entries.
    void RemoveAllNodes();

    int32_t Count() const { return m_Count; }

private:
    Bucket* m_pBuckets;
    int32_t m_HashMask;
    int32_t m_Count = 0;
};

class CDS_Map : public CDS_Container {
public:
    using Node = Hash<MapStore>::Node;

    // 256 buckets.
    CDS_Map();
    // `buckets` buckets; a count below 1 gives 256.
    explicit CDS_Map(int32_t buckets);
    // Clears (with the cascade of marked values) and frees the table.
    ~CDS_Map() override;

    MapStore* Find(const RValue* key);
    // Copies the pair in; false (nothing changed) when the key is present.
    bool Add(const RValue* key, const RValue* value);
    // A string key with a string value (text given) or a real (text null).
    bool Add(const char* key, double number, const char* text);
    // Stores the pair, overwriting the key and value of an equal key;
    // previous, when given, receives the value held before (a new key: a
    // copy of value). A key of a kind maps do not hold is a script error.
    void Set(const RValue* key, const RValue* value, RValue* previous);
    // Overwrites the value of a present key (true) or adds the pair (false).
    bool Replace(const RValue* key, const RValue* value);
    // Removes the entry of an equal key; a marked container stays alive.
    void Delete(const RValue* key);
    bool Exists(const RValue* key) { return Find(key) != nullptr; }
    bool Empty() const { return m_table.Count() == 0; }
    int32_t Size() const { return m_table.Count(); }

    MapStore* FindFirst() const;
    MapStore* FindLast() const;
    // The entry after (before) the one whose key equals key, or null.
    MapStore* FindNext(const RValue* key);
    MapStore* FindPrevious(const RValue* key) const;

    // Destroys marked containers and removes every entry.
    void Clear();
    // Becomes a copy of the source (marks included); this map's old marked
    // containers stay alive. Copying a map onto itself changes nothing.
    void Assign(CDS_Map* source);

    // The hexadecimal text form; a heap block the caller frees (ZubFree).
    char* WriteToString() const;
    // Clears, then rebuilds the map from a text form (current or older);
    // false for a text that is not one. Maps have no legacy form.
    bool ReadFromString(const char* text, bool legacy);

    void ReportValues4GC(ZubObjectBase* proxy) override;

    // Iteration in bucket order, oldest first inside a bucket.
    Node* FirstNode() const { return m_table.FirstFrom(0); }
    Node* NextNode(const Node* node) const { return m_table.Next(node); }

private:
    Node* FindNode(const RValue* key, uint32_t hash);
    void Append(uint32_t hash, const RValue* key, const RValue* value);
    // Appends the pair without looking for an equal key (older text form).
    void AppendUnchecked(const RValue* key, const RValue* value);
    // Unlinks the node and frees its entry (key and value released).
    void RemoveNode(Node* node);
    // Releases every entry, cascading into marked containers or not.
    void RemoveAll(bool cascade);

    Hash<MapStore> m_table;
};

// The key's hash: by kind, the address, the text or the number's bits.
uint32_t DS_MapKeyHash(const RValue* key);

// Stores a new map in the lowest free handle slot (under the mutex); its
// index.
int32_t DS_MapCreate(CDS_Map* map);
