// Object types: the assets instances are made from. Only what instances
// and variable access use so far: name, parent and instance lists.
#pragma once

#include <cstdint>

struct CInstance;

// Nodes {next, previous, item}, appended at the tail.
template <typename T>
struct SLinkedList {
    struct Node {
        Node* m_pNext;
        Node* m_pPrev;
        T* m_pObj;
    };
    Node* m_pFirst = nullptr;
    Node* m_pLast = nullptr;
    int32_t m_Count = 0;

    SLinkedList() = default;
    ~SLinkedList() { Clear(); }
    SLinkedList(const SLinkedList&) = delete;
    SLinkedList& operator=(const SLinkedList&) = delete;

    void Append(T* item);
    // Removes the first node of the item; false when there is none.
    bool Remove(T* item);
    void Clear();
};

// Bits of CObjectHox::m_flags.
enum : uint32_t {
    OBJECT_FLAG_SOLID = 0x1,
    OBJECT_FLAG_VISIBLE = 0x2,
    OBJECT_FLAG_MANAGED = 0x80,
};

struct CObjectHox {
    char* m_pName = nullptr;
    CObjectHox* m_pParent = nullptr;
    SLinkedList<CInstance> m_instances;           // instances of exactly this type
    SLinkedList<CInstance> m_instancesRecursive;  // and of every descendant type
    uint32_t m_flags = 0x12;
    int32_t m_parentObjectIndex = -1;
    int32_t m_index;

    explicit CObjectHox(int index) : m_index(index) {}
    ~CObjectHox();
    CObjectHox(const CObjectHox&) = delete;
    CObjectHox& operator=(const CObjectHox&) = delete;

    // A private copy; null or empty text keeps no name.
    void SetName(const char* name);
    // Joins this type's lists and the recursive lists of every ancestor.
    void AddInstance(CInstance* instance);
    void RemoveInstance(CInstance* instance);
    // True when a type up the parent chain has the index.
    bool IsDecendentOf(int index) const;
};
