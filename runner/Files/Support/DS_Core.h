// What every ds_* container shares: handle tables, the data-structure mutex,
// nested-structure marks and their cascade, the collector proxy, the
// comparison precision and the grid value operations.
#pragma once

#include <cstdint>

#include "Files/Code/RValue.h"
#include "Files/Instance/ZubObject.h"
#include "Platform/Thread.h"

struct CInstance;

// Reference types of handles (upper 32 bits of a kind-15 value).
enum : uint32_t {
    REF_DS_LIST = 0x2000001,
    REF_DS_MAP = 0x2000002,
    REF_DS_GRID = 0x2000004,
    REF_DS_QUEUE = 0x2000008,
    REF_DS_STACK = 0x2000010,
    REF_DS_PRIORITY = 0x2000020,
};

// Container kind numbers (ds_exists, collector proxies).
enum : int32_t {
    DS_KIND_DETACHED = -1,
    DS_KIND_MAP = 1,
    DS_KIND_LIST = 2,
    DS_KIND_STACK = 3,
    DS_KIND_QUEUE = 4,
    DS_KIND_GRID = 5,
    DS_KIND_PRIORITY = 6,
};

// Nested-structure marks in the kind word of a list entry or map value.
constexpr uint32_t DS_MARK_MAP = 0x80000000u;
constexpr uint32_t DS_MARK_LIST = 0x40000000u;
constexpr uint32_t DS_MARKS = DS_MARK_MAP | DS_MARK_LIST;

// Tag bit of a stored value's flags that holds the serial of the container
// its mark names.
constexpr uint32_t DS_IDENTITY_TAG = 0x80000000u;

// A stored value handed to a script loses its marks (top byte cleared) and
// the identity of the container they named.
inline void DS_ClearMarks(RValue* value) {
    value->kind &= MASK_KIND_RVALUE;
    if ((value->flags & DS_IDENTITY_TAG) != 0) value->flags = 0;
}

// Makes `result` the handle (kind 15) of a container.
inline void DS_MakeHandle(RValue* result, uint32_t refType, int32_t index) {
    result->v64 = static_cast<int64_t>((static_cast<uint64_t>(refType) << 32) | static_cast<uint32_t>(index));
    result->flags = 0;
    result->kind = VALUE_REF;
}

// The tolerance of every container comparison (initially 1e-08).
extern double theprec;
// Stores |precision| in theprec and returns it.
double DS_SetPrecision(double precision);

// The recursive mutex "DsMutex", created once on first use (thread-safe).
Mutex& DS_GetMutex();

// Holds the data-structure mutex for a scope.
class DS_AutoMutex {
public:
    DS_AutoMutex() { DS_GetMutex().Lock(); }
    ~DS_AutoMutex() { DS_GetMutex().Unlock(); }
    DS_AutoMutex(const DS_AutoMutex&) = delete;
    DS_AutoMutex& operator=(const DS_AutoMutex&) = delete;
};

class CDS_Container;

// Stands for one container in the collector: a global root whose marking
// reports the container's values.
class DS_GCProxy : public ZubObjectBase {
public:
    DS_GCProxy(int32_t kind, CDS_Container* container);
    // Kind -1, container forgotten, out of the global roots.
    void Detach();

    bool Mark4GC(uint32_t* bits, int count) override;
    void Free(bool keepTable) override;
    void ThreadFree(bool keepTable, GCContext* ctx) override;

    int32_t m_dsKind;
    CDS_Container* m_pContainer;
};

// Base of every container kind.
class CDS_Container {
public:
    explicit CDS_Container(int32_t dsKind);
    // Detaches the proxy. A subclass's destructor releases its values with
    // the cascade (DS_ClearScope + DS_ReleaseStored) before this runs.
    virtual ~CDS_Container();
    CDS_Container(const CDS_Container&) = delete;
    CDS_Container& operator=(const CDS_Container&) = delete;

    // Reports every stored value with AddGCRefRValue(value, proxy).
    virtual void ReportValues4GC(ZubObjectBase* proxy) = 0;

    // Creates the proxy when the value refers to a collector-managed object
    // (array, object, accessor) and there is none yet.
    void TrackValue(const RValue* value);
    // Creates the proxy if there is none (copying a source that has one).
    void EnsureProxy();
    // Detaches and forgets the proxy (clear, destroy).
    void DetachProxy();
    // Counted copy of `source` into one of this container's slots, with the
    // proxy on the context stack as the owner written to.
    void StoreValue(RValue* slot, const RValue* source);

    int32_t Kind() const { return m_dsKind; }
    // Different for every container the process makes.
    uint32_t Serial() const { return m_serial; }
    DS_GCProxy* Proxy() const { return m_pProxy; }
    // True while the container's Clear runs: cascades pass it over.
    bool IsClearing() const { return m_clearDepth > 0; }

private:
    friend class DS_ClearScope;
    int32_t m_dsKind;
    uint32_t m_serial;
    int32_t m_clearDepth = 0;
    DS_GCProxy* m_pProxy = nullptr;
};

// Wrap a container's Clear (and its destructor's release of values) in
// one of these: holds the data-structure mutex and keeps the container from
// being destroyed by a cascade that cycles back to it.
class DS_ClearScope {
public:
    explicit DS_ClearScope(CDS_Container* container);
    ~DS_ClearScope();
    DS_ClearScope(const DS_ClearScope&) = delete;
    DS_ClearScope& operator=(const DS_ClearScope&) = delete;

private:
    DS_AutoMutex m_lock;
    CDS_Container* m_pContainer;
};

// One kind's handle table: slots (null is free) and the used count, the
// high-water mark of handed-out indices, which never falls.
class CDS_Table {
public:
    explicit CDS_Table(uint32_t refType) : m_refType(refType) {}
    ~CDS_Table();
    CDS_Table(const CDS_Table&) = delete;
    CDS_Table& operator=(const CDS_Table&) = delete;

    // The lowest free index, else the used count (growing by 16 slots);
    // the used count covers the index afterwards. Caller holds the mutex.
    int32_t FindFreeIndex();
    // FindFreeIndex and store, under the mutex.
    int32_t Add(CDS_Container* container);
    void Set(int32_t index, CDS_Container* container) { m_pSlots[index] = container; }

    bool IsValid(int32_t index) const { return index >= 0 && index < m_used && m_pSlots[index] != nullptr; }
    // The container, or null for an invalid index.
    CDS_Container* Get(int32_t index) const {
        return IsValid(index) ? static_cast<CDS_Container*>(m_pSlots[index]) : nullptr;
    }
    template <typename T>
    T* GetAs(int32_t index) const {
        return static_cast<T*>(Get(index));
    }

    // Nulls the slot, then deletes the container (its values cascade).
    // Invalid indices are ignored.
    void Destroy(int32_t index);
    // Destroys every live container; the used count stays.
    void DestroyAll();

    // A built-in's handle argument: a ref of this table's type or a plain
    // index, valid in this table, else the script error (ZubGetRef).
    int32_t GetArg(const RValue* args, int index) const;

    // The number of live containers; last gets the highest live index or -1,
    // count the used count.
    int32_t CountEntries(int32_t* last, int32_t* count) const;

    int32_t Used() const { return m_used; }
    int32_t Capacity() const { return m_capacity; }
    uint32_t RefType() const { return m_refType; }

private:
    uint32_t m_refType;
    int32_t m_capacity = 0;
    int32_t m_used = 0;
    void** m_pSlots = nullptr;
};

extern CDS_Table themaps;
extern CDS_Table thelists;
namespace Function_Data_Structures {
extern CDS_Table thestacks;
extern CDS_Table thequeues;
extern CDS_Table thegrids;
extern CDS_Table theprio;
}  // namespace Function_Data_Structures

// The table of a kind number (1 to 6), else null.
CDS_Table* DS_TableOfKind(int32_t dsKind);

// The index for a new list (caller holds the mutex) or map (locks itself).
int32_t FindFreeDsListIndex();
int32_t FindFreeDsMapIndex();
int32_t CountDsListEntries(int32_t* last, int32_t* count);
int32_t CountDsMapEntries(int32_t* last, int32_t* count);

// Adds a nested mark (DS_MARK_MAP or DS_MARK_LIST) to a stored value and,
// when the value names a live container of that kind, remembers which one:
// a copy of the value then never reaches a container that reused the index.
void DS_SetMark(RValue* value, uint32_t mark);
// Cascade step of a Clear: when the value carries a map or list mark and
// names a live container that is not itself being cleared, that container
// is destroyed (slot nulled first). Anything else is passed over.
void DS_DestroyNested(const RValue* value);
// The live container a marked value names (a map for DS_MARK_MAP, a list
// for DS_MARK_LIST), or null. Caller holds the mutex.
CDS_Container* DS_MarkedContainer(const RValue* value);
// Cascade step, then the value's release; the value is left undefined.
void DS_ReleaseStored(RValue* value);

// ds_exists on a handle value and a kind number.
bool DS_Exists(const RValue* handle, int32_t dsKind);

// Grid arithmetic: op 1 assign, 2 add, 3 multiply; other ops do nothing.
void DoOperation(int op, RValue* dst, const RValue* src);

// Index of the map that is async_load for the event being dispatched, -1
// when none.
extern int32_t g_HTTP_AsyncLoad;

// Destroys every container of every kind and forgets async_load.
void FreeAllDataStructures();

void F_DsSetPrecision(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsExists(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
