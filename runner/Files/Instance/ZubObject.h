// Script objects: the member table, the object record every object value
// points at, its pools and the global object slot table.
#pragma once

#include <cstdint>

#include "Files/Base/CHashMap.h"
#include "Files/Code/RValue.h"

struct CWeakRef;
struct GCArrayThing;
struct CInstance;
struct ZubRValue;

// The compiled-code signature (native property getters and setters).
using PFUNC_KEZ = ZubRValue* (*)(CInstance* self, CInstance* other, ZubRValue& result, int argc, ZubRValue** args);

// Object kinds (m_kind); every kind below OBJECT_KIND_MAX has a free list.
enum : int32_t {
    OBJECT_KIND_ZUBOBJECTBASE = 0,
    OBJECT_KIND_CINSTANCE = 1,
    OBJECT_KIND_ACCESSOR = 2,
    OBJECT_KIND_SCRIPTREF = 3,
    OBJECT_KIND_PROPERTY = 4,
    OBJECT_KIND_ARRAY = 5,
    OBJECT_KIND_WEAKREF = 6,
    OBJECT_KIND_CONTAINER = 7,
    OBJECT_KIND_SHARED_PROTO = 29,
    OBJECT_KIND_MAX = 30,
};

// Bits of m_objFlags.
enum : uint32_t {
    OBJ_FLAG_EXTENSIBLE = 1,
    OBJ_FLAG_GC_DISPOSED = 2,
    OBJ_FLAG_CONSTRUCTOR = 4,
    OBJ_FLAG_CONSTRUCTOR_NAME = 8,
    OBJ_FLAG_GC_QUEUED = 0x10,
    OBJ_FLAG_GC_ROOT = 0x20,
    OBJ_FLAG_GC_CONTAINER_ROOT = 0x40,
};

// Property hooks (the property model installs them).
using GetOwnPropertyFunc = void (*)(ZubObjectBase* object, RValue* out, const char* name);
using DeletePropertyFunc = void (*)(ZubObjectBase* object, RValue* out, const char* name, bool strict);
using DefineOwnPropertyFunc = int (*)(ZubObjectBase* object, const char* name, RValue* descriptor,
                                      bool throwOnRefusal);

// Work the collector thread leaves for the main thread: freed member cells,
// string and array values whose reference is still to be dropped, and array
// holders still to be deleted.
struct GCContext {
    RValue* m_pCellHead;
    RValue* m_pCellTail;
    uint64_t m_cellCount;
    RValue** m_pDecRefValues;
    uint8_t* m_pDecRefFreeCell;  // 1: the cell itself is freed after the drop
    int32_t m_decRefCapacity;
    int32_t m_decRefCount;
    GCArrayThing** m_pArraysToFree;
    int32_t m_arraysCapacity;
    int32_t m_arraysCount;

    void AddRValToDecRef(RValue* value, uint8_t freeCell);
    void AddArrayToFree(GCArrayThing* holder);
};

// Members by slot id: open addressing with Robin Hood placement on the hash
// (slot + 1) & 0x7FFFFFFF, so equal hashes mean equal slots; hash 0 is empty.
struct StructVarsMap {
    struct Element {
        RValue* v;
        int32_t k;
        uint32_t hash;
    };

    int32_t m_curSize;
    int32_t m_numUsed;
    int32_t m_curMask;
    int32_t m_growThreshold;
    Element* m_elements;

    static uint32_t HashOf(int slot) { return static_cast<uint32_t>(slot + 1) & 0x7FFFFFFFu; }

    // Index of the slot's element, or -1.
    int FindIndex(int slot) const {
        const uint32_t h = HashOf(slot);
        int index = static_cast<int>(h) & m_curMask;
        int distance = 0;
        while (m_elements[index].hash != h) {
            const uint32_t other = m_elements[index].hash;
            if (other == 0 || ProbeDistance(index, other) < distance) return -1;
            index = (index + 1) & m_curMask;
            ++distance;
        }
        return index;
    }
    RValue* Find(int slot) const {
        const int index = FindIndex(slot);
        return index < 0 ? nullptr : m_elements[index].v;
    }
    int ProbeDistance(int index, uint32_t hash) const {
        return (index + m_curSize - static_cast<int>(hash & static_cast<uint32_t>(m_curMask))) & m_curMask;
    }

    // Adds the member, or replaces the cell of an existing one.
    void Insert(int slot, RValue* cell);
    // Removes the member, keeping every probe chain intact.
    void DeleteCheckKey(int slot);
    // Empties the table, keeping its elements array.
    void Clear();

private:
    void Place(uint32_t hash, int slot, RValue* cell);
    void Grow();
};

// A map of capacity 8; Free releases the elements array and the map.
StructVarsMap* StructVarsMap_Create();
void StructVarsMap_Free(StructVarsMap* map);

struct CInstanceBase {
    virtual ~CInstanceBase() = default;
    // Member for reading (through the prototype chain).
    virtual RValue* InternalGetZubVarRef(int slot) = 0;
    // Member for writing (own storage).
    virtual RValue* InternalGetZubVarRefL(int slot) = 0;

    RValue& GetZubVarRef(int slot) { return *InternalGetZubVarRef(slot); }
    RValue& GetZubVarRefL(int slot) { return *InternalGetZubVarRefL(slot); }
};

struct ZubObjectBase : CInstanceBase {
    StructVarsMap* m_zubvarsMap;
    ZubObjectBase* m_pNext;
    ZubObjectBase* m_pPrev;
    ZubObjectBase* m_pProto;
    const char* m_pClassName;
    GetOwnPropertyFunc m_pfnGetOwn;
    DeletePropertyFunc m_pfnDelete;
    DefineOwnPropertyFunc m_pfnDefine;
    CWeakRef** m_pWeakRefs;
    uint32_t m_numWeakRefs;
    uint32_t m_memberCount;
    uint32_t m_objFlags;
    uint32_t m_memberCapacity;
    uint64_t m_visitWord;
    int32_t m_gcGeneration;
    uint32_t m_gcStamp;
    int32_t m_slot;
    int32_t m_kind;
    int32_t m_memberInitKind;
    int32_t m_memberCursor;

    static ZubObjectBase* ms_pFreeList[OBJECT_KIND_MAX];
    static uint32_t ms_currentCounter;

    // Clears every field; no slot, no generation (subclasses take them).
    ZubObjectBase(int memberCount, int initKind);
    ~ZubObjectBase() override;
    ZubObjectBase(const ZubObjectBase&) = delete;
    ZubObjectBase& operator=(const ZubObjectBase&) = delete;

    // A plain object of the kind, reused from the kind's free list when
    // possible, with a slot, a generation and flags 1.
    static ZubObjectBase* Alloc(unsigned memberCount, int initKind, int kind, bool unused = false);
    // Frees an object the collector found unreachable (main thread).
    static void Free(ZubObjectBase* object, bool keepTable);
    // The same on the collector thread.
    static void ThreadFree(ZubObjectBase* object, bool keepTable, GCContext* ctx);
    // Releases every member; with a context, strings and arrays are queued.
    static void FreeVars(ZubObjectBase* object, bool keepTable, GCContext* ctx);
    // Deletes every pooled object.
    static void FreeAll();

    // Installs a native property (getter and setter run on reads and
    // writes) as the member; unbound properties run on the reading self.
    void SetProperty(const char* name, bool unbound, PFUNC_KEZ getter, PFUNC_KEZ setter, uint32_t flags);

    // Takes a slot and a generation as a new collector object.
    void RegisterWithCollector();

    RValue* InternalGetZubVarRef(int slot) override;
    RValue* InternalGetZubVarRefL(int slot) override;
    virtual bool Mark4GC(uint32_t* bits, int count);
    virtual bool MarkThisOnly4GC(uint32_t* bits, int count);
    virtual bool MarkOnlyChildren4GC(uint32_t* bits, int count);
    virtual void Free(bool keepTable);
    virtual void ThreadFree(bool keepTable, GCContext* ctx);
    virtual void PreFree();
    // The "@@Dispose@@" member when it holds an object, else null.
    virtual RValue* GetDispose();

    bool IsExtensible() const { return (m_objFlags & OBJ_FLAG_EXTENSIBLE) != 0; }

    // Own member, created (kind m_memberInitKind) when missing.
    RValue* InternalGetZubVar(int slot);
    // Own member or null.
    RValue* InternalReadZubVar(int slot) const {
        return m_zubvarsMap != nullptr ? m_zubvarsMap->Find(slot) : nullptr;
    }
    void AllocVars();
    void AssignVars(ZubObjectBase* source, bool merge);

    // Weak references pointing at this object.
    void AddWeakReference(CWeakRef* weakRef);
    void DetachWeakReference(CWeakRef* weakRef);

    // By name.
    bool HasValue(const char* name) const;
    RValue* FindValue(const char* name) const;
    RValue* FindOrAllocValue(const char* name);

    // The Add family: null, and nothing changed, when not extensible.
    RValue* Add(const char* name, ZubObjectBase* value, uint32_t flags);
    RValue* Add(const char* name, bool value, uint32_t flags);
    RValue* Add(const char* name, int value, uint32_t flags);
    RValue* Add(const char* name, double value, uint32_t flags);
    RValue* Add(const char* name, long long value, uint32_t flags);
    RValue* Add(const char* name, const char* value, uint32_t flags);
    RValue* Add(const char* name, void* value, uint32_t flags);
    RValue* Add(const char* name, const RValue& value, uint32_t flags);
    RValue* AddNull(const char* name, uint32_t flags);
    RValue* AddRef(const char* name, long long value, uint32_t flags);
    RValue* Add(int slot, ZubObjectBase* value, uint32_t flags);
    RValue* Add(int slot, bool value, uint32_t flags);
    RValue* Add(int slot, int value, uint32_t flags);
    RValue* Add(int slot, double value, uint32_t flags);
    RValue* Add(int slot, long long value, uint32_t flags);
    RValue* Add(int slot, const char* value, uint32_t flags);
    RValue* Add(int slot, void* value, uint32_t flags);
    RValue* Add(int slot, const RValue& value, uint32_t flags);
    RValue* AddNull(int slot, uint32_t flags);
    RValue* AddRef(int slot, long long value, uint32_t flags);

private:
    RValue* AddSlot(int slot, uint32_t flags, uint32_t kind, int64_t payload);
    // The member of a typed Add with its old value released; null when the
    // object is not extensible.
    RValue* PrepareAdd(int slot);
    void FreeMembers(bool keepTable, GCContext* ctx);
    void ReleaseWeakRefs();
};

// The named member of a non-null object, or null with *found false.
RValue* GetObjectVar(ZubObjectBase* object, const char* name, bool* found);
// Calls the named member with the object as self when it holds a method.
void CallObjectFunc(ZubObjectBase* object, const char* name, int argc, RValue* args);

// Points at an object without keeping it alive; cleared when it is freed.
// Scripts see a "WeakRef" struct whose read-only member "ref" is the target.
struct CWeakRef : ZubObjectBase {
    ZubObjectBase* m_pTarget;

    CWeakRef();
    // Leaves the old target's list; entering the new one is the caller's
    // step (AddWeakReference).
    void SetReference(ZubObjectBase* target);
    void DetachReference(ZubObjectBase* object);
    void PreFree() override;
    void Free(bool keepTable) override;
    void ThreadFree(bool keepTable, GCContext* ctx) override;
};

// Makes the object a "WeakRef" struct with its read-only member "ref".
void JS_WeakRefObjectConstructor(RValue& value, CInstance* self, CInstance* other, int argc, RValue* args);
// Getter of "ref": the target, undefined once it was freed.
ZubRValue* WeakRef_prop_GetRef(CInstance* self, CInstance* other, ZubRValue& result, int argc, ZubRValue** args);

// The global object slot table: slot -> object, with a stack of free ranges
// and one bit per slot in use.
template <typename T>
struct ZubSlot {
    T** m_pObjects = nullptr;
    int32_t m_capacity = 0;
    int32_t m_count = 0;
    int32_t m_hint = 0;
    int32_t* m_pFreeRanges = nullptr;
    int32_t m_rangeCount = 0;
    uint32_t* m_pAllocatedBits = nullptr;
    int32_t m_bitWords = 0;

    ZubSlot() = default;
    ~ZubSlot();
    ZubSlot(const ZubSlot&) = delete;
    ZubSlot& operator=(const ZubSlot&) = delete;

    int allocSlot(T* object);
    void freeSlot(int slot);
    // Moves the object of slot from into the free slot to.
    void moveSlot(int from, int to);
    // Replaces the free ranges with [first, capacity - 1].
    void setFreeRange(int first);
    T* get(int slot) const { return slot >= 0 && slot < m_capacity ? m_pObjects[slot] : nullptr; }

private:
    void grow();
    int takeFromRanges();
    int searchFromHint() const;
};
extern ZubSlot<ZubObjectBase> g_slotObjects;

// Objects freed on the collector thread, per kind, waiting to join the
// allocator's free lists.
extern ZubObjectBase* g_pObjectGCFreeList[OBJECT_KIND_MAX];
extern ZubObjectBase* g_pObjectGCFreeListTail[OBJECT_KIND_MAX];

// Keeps every object it holds alive.
struct GCObjectContainer : ZubObjectBase {
    CHashMap<ZubObjectBase*, ZubObjectBase*, 3>* m_pObjects;

    GCObjectContainer();
    ~GCObjectContainer() override;
    bool Mark4GC(uint32_t* bits, int count) override;
    void Free(bool keepTable) override;
    void ThreadFree(bool keepTable, GCContext* ctx) override;
    void AddObject(ZubObjectBase* object);
    void RemoveObject(ZubObjectBase* object);
};
extern GCObjectContainer* g_pGCObjectContainer;

// Keeps the object alive in the global container (nothing before it exists).
void AddGlobalObject(ZubObjectBase* object);
void RemoveGlobalObject(ZubObjectBase* object);
