// Object types: the assets instances are made from, with their event tables
// and the lists of their instances.
#pragma once

#include <cstdint>

#include "Files/Base/CHashMap.h"

struct CEvent;
struct CInstance;
struct WadView;

// Nodes {next, previous, item} from the memory manager, appended at the tail.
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
    OBJECT_FLAG_PERSISTENT = 0x4,
    OBJECT_FLAG_COLLISION_EVENTS = 0x8,  // has a collision event or is the other side of one
    OBJECT_FLAG_DEFAULT = 0x10,
    OBJECT_FLAG_IN_COLLISION = 0x20,     // (recursively) a collision target
    OBJECT_FLAG_COLLISIONS_EXPANDED = 0x40,
    OBJECT_FLAG_MANAGED = 0x80,
};

// Physics shapes.
enum : int32_t { PHYSICS_SHAPE_CIRCLE = 0, PHYSICS_SHAPE_BOX = 1, PHYSICS_SHAPE_POLYGON = 2 };

struct CObjectHox {
    char* m_pName = nullptr;
    CObjectHox* m_pParent = nullptr;
    CHashMap<int, CObjectHox*, 2>* m_children;     // direct child types by index
    CHashMap<uint64_t, CEvent*, 3>* m_eventsMap;   // own, inherited and expanded handlers
    float* m_physicsShapePoints = nullptr;         // x, y pairs
    bool m_physicsObject = false;
    bool m_physicsSensor = false;
    bool m_physicsAwake = false;
    bool m_physicsKinematic = false;
    int32_t m_physicsShape = PHYSICS_SHAPE_CIRCLE;
    int32_t m_physicsGroup = 0;
    float m_physicsDensity = 0.0f;
    float m_physicsRestitution = 0.0f;
    float m_physicsLinearDamping = 0.0f;
    float m_physicsAngularDamping = 0.0f;
    float m_physicsFriction = 0.0f;
    int32_t m_physicsShapePointCount = 0;
    SLinkedList<CInstance> m_instances;           // instances of exactly this type
    SLinkedList<CInstance> m_instancesRecursive;  // and of every descendant type
    uint32_t m_flags = OBJECT_FLAG_VISIBLE | OBJECT_FLAG_DEFAULT;
    int32_t m_spriteIndex = -1;
    int32_t m_depth = 0;
    int32_t m_parentObjectIndex = -1;
    int32_t m_maskIndex = -1;
    int32_t m_index;

    explicit CObjectHox(int index);
    ~CObjectHox();
    CObjectHox(const CObjectHox&) = delete;
    CObjectHox& operator=(const CObjectHox&) = delete;

    // Back to the state after construction: no name, no parent, no children,
    // no handlers (those this type defined are deleted), no instance nodes.
    void Clear();
    // Reads the type's record at the offset of the file, with its event
    // table. False, with the reason on the debug console, when any part of it
    // lies outside the file.
    bool LoadFromChunk(const WadView& file, uint64_t offset);

    // A private copy; null or empty text keeps no name.
    void SetName(const char* name);
    // Takes ownership of the text (freed with ZubStrFree).
    void SetNameRef(char* name);

    // Joins this type's lists and the recursive lists of every ancestor.
    void AddInstance(CInstance* instance);
    void RemoveInstance(CInstance* instance);
    // Frees the nodes of both instance lists.
    void ClearInstanceInfo();

    // The handler of the event, own or inherited, or null.
    CEvent* GetEventRecursive(int type, int number) const;
    // The handler only when this type defined it.
    CEvent* GetEventDirect(int type, int number) const;
    // The event type must be 0 to 14.
    bool HasEventRecursive(int type, int number) const;
    // True when a type up the parent chain has the index.
    bool IsDecendentOf(int index) const;

    // Copies every ancestor handler this type lacks, nearest ancestor first.
    void CopyParentEvents();
    // Adds the handler under (type, child) for each child of other that has
    // none here, and goes on into the children of those it added.
    void AddEventForChildrenRecursively(CEvent* event, const CObjectHox* other, int type);
    // Makes collision events with a type also fire for its descendants.
    void ExpandCollisionEvents();
    // Marks this type and its descendants as collision targets.
    void SetInCollisionRecursive();
    // Drops the handlers defined by other types.
    void ClearParentEvents();

private:
    void LoadFlags(const WadView& file, uint64_t offset);
    bool LoadPhysics(const WadView& file, uint64_t offset, uint64_t& eventsAt);
    bool LoadEvents(const WadView& file, uint64_t offset);
    bool LoadEventList(const WadView& file, int type, uint64_t offset);
    void DeleteOwnEvents();
    void ResetPhysics();
};
