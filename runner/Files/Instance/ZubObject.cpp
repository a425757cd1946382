#include "Files/Instance/ZubObject.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/Javascript_Core.h"
#include "Files/Code/ZubRValue.h"
#include "Files/Code/VM_GC.h"
#include "Platform/Console.h"
#include "Platform/MemoryManager.h"

#define ZUB_ASSERT(cond) ((cond) ? (void)0 : AssertionFailed(#cond, __FILE__, __LINE__))

namespace {

[[noreturn]] void AssertionFailed(const char* expression, const char* file, int line) {
    dbg_csol.Output("Assertion failed: %s (%s:%d)\n", expression, file, line);
    std::abort();
}

constexpr int kInitialMapSize = 8;

int GrowThreshold(int capacity) { return static_cast<int>(static_cast<float>(capacity) * 0.6f); }

StructVarsMap::Element* AllocElements(int count) {
    return static_cast<StructVarsMap::Element*>(
        MemoryManager::Alloc(sizeof(StructVarsMap::Element) * static_cast<size_t>(count), __FILE__, __LINE__, true));
}

bool IsPooledKind(int kind) {
    return kind == OBJECT_KIND_ZUBOBJECTBASE || kind == OBJECT_KIND_ACCESSOR || kind == OBJECT_KIND_PROPERTY;
}

bool HoldsObject(const RValue* value) {
    const uint32_t kind = value->Kind();
    return (kind == VALUE_OBJECT || kind == VALUE_ACCESSOR) && value->pObj != nullptr;
}

void SetUndefined(RValue* value) {
    value->v64 = 0;
    value->flags = 0;
    value->kind = VALUE_UNDEFINED;
}

}  // namespace

// ---------------------------------------------------------------- member table

StructVarsMap* StructVarsMap_Create() {
    auto* map = static_cast<StructVarsMap*>(MemoryManager::Alloc(sizeof(StructVarsMap), __FILE__, __LINE__, true));
    map->m_curSize = kInitialMapSize;
    map->m_numUsed = 0;
    map->m_curMask = kInitialMapSize - 1;
    map->m_growThreshold = GrowThreshold(kInitialMapSize);
    map->m_elements = AllocElements(kInitialMapSize);
    return map;
}

void StructVarsMap_Free(StructVarsMap* map) {
    if (map == nullptr) return;
    MemoryManager::Free(map->m_elements, false);
    MemoryManager::Free(map, false);
}

void StructVarsMap::Insert(int slot, RValue* cell) {
    if (m_numUsed > m_growThreshold) Grow();
    ++m_numUsed;
    Place(HashOf(slot), slot, cell);
}

void StructVarsMap::Place(uint32_t hash, int slot, RValue* cell) {
    Element carried{cell, slot, hash};
    int index = static_cast<int>(hash) & m_curMask;
    for (int distance = 0;; ++distance, index = (index + 1) & m_curMask) {
        Element& element = m_elements[index];
        if (element.hash == 0) {
            element = carried;
            return;
        }
        const int own = ProbeDistance(index, element.hash);
        if (own < distance) {
            std::swap(carried, element);
            distance = own;
        } else if (own == distance && element.hash == carried.hash && element.k == carried.k) {
            element.v = carried.v;
            --m_numUsed;
            return;
        }
    }
}

void StructVarsMap::Grow() {
    Element* old = m_elements;
    const int oldSize = m_curSize;
    m_curSize = oldSize * 2;
    m_curMask = m_curSize - 1;
    m_growThreshold = GrowThreshold(m_curSize);
    m_elements = AllocElements(m_curSize);
    for (int i = 0; i < oldSize; ++i)
        if (old[i].hash != 0) Place(old[i].hash, old[i].k, old[i].v);
    MemoryManager::Free(old, false);
}

void StructVarsMap::DeleteCheckKey(int slot) {
    int hole = FindIndex(slot);
    if (hole < 0) return;
    for (int next = (hole + 1) & m_curMask;
         m_elements[next].hash != 0 && ProbeDistance(next, m_elements[next].hash) != 0;
         hole = next, next = (next + 1) & m_curMask)
        m_elements[hole] = m_elements[next];
    m_elements[hole] = Element{};
    --m_numUsed;
}

void StructVarsMap::Clear() {
    std::memset(static_cast<void*>(m_elements), 0, sizeof(Element) * static_cast<size_t>(m_curSize));
    m_numUsed = 0;
}

// ---------------------------------------------------------------- object record

ZubObjectBase* ZubObjectBase::ms_pFreeList[OBJECT_KIND_MAX];
uint32_t ZubObjectBase::ms_currentCounter = 0;
ZubObjectBase* g_pObjectGCFreeList[OBJECT_KIND_MAX];
ZubObjectBase* g_pObjectGCFreeListTail[OBJECT_KIND_MAX];

ZubObjectBase::ZubObjectBase(int memberCount, int initKind)
    : m_zubvarsMap(nullptr),
      m_pNext(nullptr),
      m_pPrev(nullptr),
      m_pProto(nullptr),
      m_pClassName(nullptr),
      m_pfnGetOwn(nullptr),
      m_pfnDelete(nullptr),
      m_pfnDefine(nullptr),
      m_pWeakRefs(nullptr),
      m_numWeakRefs(0),
      m_memberCount(static_cast<uint32_t>(memberCount)),
      m_objFlags(OBJ_FLAG_EXTENSIBLE),
      m_memberCapacity(static_cast<uint32_t>(memberCount)),
      m_visitWord(0),
      m_gcGeneration(0),
      m_gcStamp(ms_currentCounter),
      m_slot(-1),
      m_kind(OBJECT_KIND_ZUBOBJECTBASE),
      m_memberInitKind(initKind),
      m_memberCursor(0) {}

ZubObjectBase::~ZubObjectBase() {
    if (m_zubvarsMap != nullptr) {
        for (int i = 0; i < m_zubvarsMap->m_curSize; ++i) {
            RValue* cell = m_zubvarsMap->m_elements[i].v;
            if (m_zubvarsMap->m_elements[i].hash == 0 || cell == nullptr) continue;
            FREE_RValue(cell);
            SetUndefined(cell);
            FreeRValue(cell, nullptr);
        }
        StructVarsMap_Free(m_zubvarsMap);
        m_zubvarsMap = nullptr;
    }
    MemoryManager::Free(m_pWeakRefs, false);
    m_pWeakRefs = nullptr;
    m_numWeakRefs = 0;
    m_pProto = nullptr;
}

ZubObjectBase* ZubObjectBase::Alloc(unsigned memberCount, int initKind, int kind, bool) {
    ZubObjectBase* object = nullptr;
    if (kind >= 0 && kind < OBJECT_KIND_MAX) object = ms_pFreeList[kind];
    if (object != nullptr) {
        ms_pFreeList[kind] = object->m_pNext;
        object->m_pNext = nullptr;
        object->m_pPrev = nullptr;
        object->m_pProto = nullptr;
        object->m_memberCount = memberCount;
        if (memberCount > object->m_memberCapacity) object->m_memberCapacity = memberCount;
        object->m_memberInitKind = initKind;
        object->m_kind = kind;
    } else {
        object = new ZubObjectBase(static_cast<int>(memberCount), initKind);
        object->m_kind = kind;
    }
    object->RegisterWithCollector();
    return object;
}

void ZubObjectBase::RegisterWithCollector() {
    m_slot = g_slotObjects.allocSlot(this);
    m_gcGeneration = GetNewObjGCGen();
    m_gcStamp = ms_currentCounter;
    m_objFlags = OBJ_FLAG_EXTENSIBLE;
    if (g_fGarbageCollection) g_GCGens[m_gcGeneration].UpdateRange(m_slot);
}

// ---------------------------------------------------------------- members by slot

void ZubObjectBase::AllocVars() {
    m_zubvarsMap = StructVarsMap_Create();
    m_memberCursor = 0;
}

RValue* ZubObjectBase::InternalGetZubVar(int slot) {
    if (m_zubvarsMap == nullptr) AllocVars();
    RValue* cell = m_zubvarsMap->Find(slot);
    if (cell != nullptr) return cell;
    cell = GetRValue();
    cell->ptr = nullptr;
    cell->flags = 0;
    cell->kind = static_cast<uint32_t>(m_memberInitKind);
    m_zubvarsMap->Insert(slot, cell);
    return cell;
}

RValue* ZubObjectBase::InternalGetZubVarRefL(int slot) { return InternalGetZubVar(slot); }

RValue* ZubObjectBase::InternalGetZubVarRef(int slot) {
    RValue* cell = InternalReadZubVar(slot);
    for (ZubObjectBase* proto = m_pProto; cell == nullptr && proto != nullptr; proto = proto->m_pProto)
        cell = proto->InternalReadZubVar(slot);
    if (cell == nullptr) return InternalGetZubVar(slot);
    if (!IsNativeProperty(cell)) return cell;
    auto* temporary = static_cast<RValue*>(NurseryAlloc(sizeof(RValue)));
    SetUndefined(temporary);
    GET_RValue_Property(temporary, cell, this, static_cast<int>(0x80000000u));
    return temporary;
}

void ZubObjectBase::AssignVars(ZubObjectBase* source, bool merge) {
    if (source == nullptr || source->m_zubvarsMap == nullptr) return;
    if (!merge) ZUB_ASSERT(m_zubvarsMap == NULL);
    if (m_zubvarsMap == nullptr) AllocVars();
    const StructVarsMap* from = source->m_zubvarsMap;
    PushContextStack(this);
    for (int i = 0; i < from->m_curSize; ++i) {
        const StructVarsMap::Element& element = from->m_elements[i];
        if (element.hash == 0 || element.v->Kind() == VALUE_UNSET) continue;
        RValue* cell = InternalGetZubVar(element.k);
        if (cell != element.v) COPY_RValue(cell, element.v);
    }
    PopContextStack(1);
}

// ---------------------------------------------------------------- members by name

bool ZubObjectBase::HasValue(const char* name) const {
    const RValue* cell = FindValue(name);
    return cell != nullptr && cell->Kind() != VALUE_UNSET;
}

RValue* ZubObjectBase::FindValue(const char* name) const {
    if (m_zubvarsMap == nullptr) return nullptr;
    const int slot = Code_Variable_Find_Slot_From_Name(const_cast<ZubObjectBase*>(this), name);
    return slot < 0 ? nullptr : m_zubvarsMap->Find(slot);
}

RValue* ZubObjectBase::FindOrAllocValue(const char* name) {
    const int slot = Code_Variable_FindAlloc_Slot_From_Name(this, name);
    ZUB_ASSERT(slot != -1);
    return InternalGetZubVar(slot);
}

void ZubObjectBase::SetProperty(const char* name, bool unbound, PFUNC_KEZ getter, PFUNC_KEZ setter,
                                uint32_t flags) {
    RValue* cell = FindOrAllocValue(name);
    FREE_RValue(cell);
    SetUndefined(cell);
    ZubObjectBase* property = CreateProperty(unbound ? nullptr : this, getter, setter);
    cell->pObj = property;
    cell->kind = VALUE_OBJECT;
    cell->flags = flags;
    DeterminePotentialRoot(this, property);
}

RValue* GetObjectVar(ZubObjectBase* object, const char* name, bool* found) {
    RValue* cell = object != nullptr ? object->FindValue(name) : nullptr;
    *found = cell != nullptr;
    return cell;
}

void CallObjectFunc(ZubObjectBase* object, const char* name, int argc, RValue* args) {
    RValue* member = object != nullptr ? object->FindValue(name) : nullptr;
    if (member == nullptr || member->Kind() != VALUE_OBJECT || member->pObj == nullptr ||
        member->pObj->m_kind != OBJECT_KIND_SCRIPTREF)
        return;
    RValue result;
    SetUndefined(&result);
    Call_RValue(reinterpret_cast<CInstance*>(object), &result, member, argc, args);
    FREE_RValue(&result);
}

// ---------------------------------------------------------------- the Add family

RValue* ZubObjectBase::PrepareAdd(int slot) {
    if (!IsExtensible()) return nullptr;
    RValue* cell = InternalGetZubVar(slot);
    FREE_RValue(cell);
    return cell;
}

RValue* ZubObjectBase::AddSlot(int slot, uint32_t flags, uint32_t kind, int64_t payload) {
    RValue* cell = PrepareAdd(slot);
    if (cell == nullptr) return nullptr;
    cell->v64 = payload;
    cell->kind = kind;
    cell->flags = flags;
    return cell;
}

static int64_t Bits(double value) {
    int64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

RValue* ZubObjectBase::Add(int slot, ZubObjectBase* value, uint32_t flags) {
    RValue* cell = AddSlot(slot, flags, VALUE_OBJECT, 0);
    if (cell == nullptr) return nullptr;
    cell->pObj = value;
    DeterminePotentialRoot(this, value);
    return cell;
}

RValue* ZubObjectBase::Add(int slot, bool value, uint32_t flags) {
    return AddSlot(slot, flags, VALUE_BOOL, Bits(value ? 1.0 : 0.0));
}

RValue* ZubObjectBase::Add(int slot, int value, uint32_t flags) {
    return AddSlot(slot, flags, VALUE_REAL, Bits(static_cast<double>(value)));
}

RValue* ZubObjectBase::Add(int slot, double value, uint32_t flags) {
    return AddSlot(slot, flags, VALUE_REAL, Bits(value));
}

RValue* ZubObjectBase::Add(int slot, long long value, uint32_t flags) {
    return AddSlot(slot, flags, VALUE_INT64, value);
}

RValue* ZubObjectBase::Add(int slot, const char* value, uint32_t flags) {
    RValue* cell = PrepareAdd(slot);
    if (cell == nullptr) return nullptr;
    ZubSetString(cell, value);
    cell->flags = flags;
    return cell;
}

RValue* ZubObjectBase::Add(int slot, void* value, uint32_t flags) {
    RValue* cell = AddSlot(slot, flags, VALUE_PTR, 0);
    if (cell != nullptr) cell->ptr = value;
    return cell;
}

RValue* ZubObjectBase::Add(int slot, const RValue& value, uint32_t flags) {
    if (!IsExtensible()) return nullptr;
    RValue* cell = InternalGetZubVar(slot);
    if (cell != &value) {
        PushContextStack(this);
        COPY_RValue(cell, &value);
        PopContextStack(1);
    }
    cell->flags = flags;
    return cell;
}

RValue* ZubObjectBase::AddNull(int slot, uint32_t flags) { return AddSlot(slot, flags, VALUE_NULL, 0); }

RValue* ZubObjectBase::AddRef(int slot, long long value, uint32_t flags) {
    return AddSlot(slot, flags, VALUE_REF, value);
}

static int SlotOfName(ZubObjectBase* object, const char* name) {
    const int slot = Code_Variable_FindAlloc_Slot_From_Name(object, name);
    ZUB_ASSERT(slot != -1);
    return slot;
}

RValue* ZubObjectBase::Add(const char* name, ZubObjectBase* value, uint32_t flags) {
    return Add(SlotOfName(this, name), value, flags);
}
RValue* ZubObjectBase::Add(const char* name, bool value, uint32_t flags) {
    return Add(SlotOfName(this, name), value, flags);
}
RValue* ZubObjectBase::Add(const char* name, int value, uint32_t flags) {
    return Add(SlotOfName(this, name), value, flags);
}
RValue* ZubObjectBase::Add(const char* name, double value, uint32_t flags) {
    return Add(SlotOfName(this, name), value, flags);
}
RValue* ZubObjectBase::Add(const char* name, long long value, uint32_t flags) {
    return Add(SlotOfName(this, name), value, flags);
}
RValue* ZubObjectBase::Add(const char* name, const char* value, uint32_t flags) {
    return Add(SlotOfName(this, name), value, flags);
}
RValue* ZubObjectBase::Add(const char* name, void* value, uint32_t flags) {
    return Add(SlotOfName(this, name), value, flags);
}
RValue* ZubObjectBase::Add(const char* name, const RValue& value, uint32_t flags) {
    return Add(SlotOfName(this, name), value, flags);
}
RValue* ZubObjectBase::AddNull(const char* name, uint32_t flags) { return AddNull(SlotOfName(this, name), flags); }
RValue* ZubObjectBase::AddRef(const char* name, long long value, uint32_t flags) {
    return AddRef(SlotOfName(this, name), value, flags);
}

// ---------------------------------------------------------------- marking

bool ZubObjectBase::Mark4GC(uint32_t* bits, int count) {
    const bool ignoreGeneration = g_IgnoreGen != 0;
    g_IgnoreGen = 0;
    if (!ignoreGeneration && m_gcGeneration > g_MaxGen) return false;
    if (m_gcStamp == ms_currentCounter) return false;
    m_gcStamp = ms_currentCounter;
    ++g_objectstouched;
    m_objFlags &= ~OBJ_FLAG_GC_DISPOSED;
    if (m_slot >= 0 && m_slot < count) bits[m_slot >> 5] |= 1u << (m_slot & 31);
    if (m_pProto != nullptr) AddGCRefObj(m_pProto, false, this, false);
    if (m_zubvarsMap != nullptr)
        for (int i = 0; i < m_zubvarsMap->m_curSize; ++i)
            if (m_zubvarsMap->m_elements[i].hash != 0) AddGCRefRValue(m_zubvarsMap->m_elements[i].v, this);
    for (uint32_t i = 0; i < m_numWeakRefs; ++i) AddGCRefObj(m_pWeakRefs[i], false, this, false);
    return true;
}

bool ZubObjectBase::MarkThisOnly4GC(uint32_t* bits, int count) {
    if (m_gcStamp == ms_currentCounter) return false;
    m_gcStamp = ms_currentCounter;
    if (m_slot >= 0 && m_slot < count) bits[m_slot >> 5] |= 1u << (m_slot & 31);
    return true;
}

bool ZubObjectBase::MarkOnlyChildren4GC(uint32_t* bits, int count) {
    if (m_pProto != nullptr) m_pProto->MarkThisOnly4GC(bits, count);
    if (m_zubvarsMap != nullptr)
        for (int i = 0; i < m_zubvarsMap->m_curSize; ++i) {
            const StructVarsMap::Element& element = m_zubvarsMap->m_elements[i];
            if (element.hash != 0 && HoldsObject(element.v)) element.v->pObj->MarkThisOnly4GC(bits, count);
        }
    return true;
}

// ---------------------------------------------------------------- freeing

void ZubObjectBase::Free(ZubObjectBase* object, bool keepTable) {
    if (object->m_kind == OBJECT_KIND_SCRIPTREF) {
        g_slotObjects.freeSlot(object->m_slot);
        object->PreFree();
        delete object;
        return;
    }
    if (object->m_slot >= 0) {
        g_slotObjects.freeSlot(object->m_slot);
        object->m_slot = -1;
        object->m_gcGeneration = 0;
    }
    object->m_pProto = nullptr;
    object->m_pClassName = nullptr;
    object->m_objFlags = OBJ_FLAG_EXTENSIBLE;
    const int kind = object->m_kind;
    object->Free(keepTable);
    if (!IsPooledKind(kind)) return;
    object->m_pNext = ms_pFreeList[kind];
    ms_pFreeList[kind] = object;
}

void ZubObjectBase::ThreadFree(ZubObjectBase* object, bool keepTable, GCContext* ctx) {
    const int kind = object->m_kind;
    object->ThreadFree(keepTable, ctx);
    if (!IsPooledKind(kind)) return;
    object->m_pNext = g_pObjectGCFreeList[kind];
    if (g_pObjectGCFreeList[kind] == nullptr) g_pObjectGCFreeListTail[kind] = object;
    g_pObjectGCFreeList[kind] = object;
}

void ZubObjectBase::Free(bool keepTable) {
    PreFree();
    FreeVars(this, keepTable, nullptr);
}

void ZubObjectBase::ThreadFree(bool keepTable, GCContext* ctx) { FreeVars(this, keepTable, ctx); }

void ZubObjectBase::FreeVars(ZubObjectBase* object, bool keepTable, GCContext* ctx) {
    object->FreeMembers(keepTable, ctx);
    object->m_pProto = nullptr;
    ZUB_ASSERT(object->m_pWeakRefs == NULL);
    ZUB_ASSERT(object->m_numWeakRefs == 0);
}

void ZubObjectBase::FreeMembers(bool keepTable, GCContext* ctx) {
    StructVarsMap* map = m_zubvarsMap;
    if (map == nullptr) return;
    for (int i = 0; i < map->m_curSize; ++i) {
        if (map->m_elements[i].hash == 0) continue;
        RValue* cell = map->m_elements[i].v;
        const uint32_t kind = cell->Kind();
        if (ctx != nullptr && (kind == VALUE_STRING || kind == VALUE_ARRAY)) {
            ctx->AddRValToDecRef(cell, 1);
            continue;
        }
        FREE_RValue(cell);
        SetUndefined(cell);
        FreeRValue(cell, ctx);
    }
    if (keepTable && map->m_curSize <= kInitialMapSize) {
        map->Clear();
        return;
    }
    StructVarsMap_Free(map);
    m_zubvarsMap = nullptr;
}

void ZubObjectBase::PreFree() { ReleaseWeakRefs(); }

void ZubObjectBase::ReleaseWeakRefs() {
    for (uint32_t i = 0; i < m_numWeakRefs; ++i) m_pWeakRefs[i]->DetachReference(this);
    MemoryManager::Free(m_pWeakRefs, false);
    m_pWeakRefs = nullptr;
    m_numWeakRefs = 0;
}

void ZubObjectBase::FreeAll() {
    for (ZubObjectBase*& head : ms_pFreeList) {
        while (head != nullptr) {
            ZubObjectBase* next = head->m_pNext;
            delete head;
            head = next;
        }
    }
}

RValue* ZubObjectBase::GetDispose() {
    if (g_disposeSlotID < 0) return nullptr;
    RValue* cell = InternalReadZubVar(g_disposeSlotID);
    return cell != nullptr && cell->Kind() == VALUE_OBJECT ? cell : nullptr;
}

// ---------------------------------------------------------------- weak references

void ZubObjectBase::AddWeakReference(CWeakRef* weakRef) {
    for (uint32_t i = 0; i < m_numWeakRefs; ++i) ZUB_ASSERT(m_pWeakRefs[i] != weakRef);
    m_pWeakRefs = static_cast<CWeakRef**>(
        MemoryManager::ReAlloc(m_pWeakRefs, sizeof(CWeakRef*) * (m_numWeakRefs + 1), __FILE__, __LINE__, false));
    m_pWeakRefs[m_numWeakRefs++] = weakRef;
    DeterminePotentialRoot(this, weakRef);
}

void ZubObjectBase::DetachWeakReference(CWeakRef* weakRef) {
    for (uint32_t i = 0; i < m_numWeakRefs; ++i) {
        if (m_pWeakRefs[i] != weakRef) continue;
        m_pWeakRefs[i] = m_pWeakRefs[--m_numWeakRefs];
        return;
    }
}

CWeakRef::CWeakRef() : ZubObjectBase(0, VALUE_UNSET), m_pTarget(nullptr) {
    RegisterWithCollector();
    m_kind = OBJECT_KIND_WEAKREF;
    RValue self{};
    self.pObj = this;
    self.kind = VALUE_OBJECT;
    JS_WeakRefObjectConstructor(self, nullptr, nullptr, 0, nullptr);
}

void JS_WeakRefObjectConstructor(RValue& value, CInstance*, CInstance*, int, RValue*) {
    ZubObjectBase* object = value.pObj;
    object->m_pClassName = "WeakRef";
    if (object->IsExtensible()) object->SetProperty("ref", false, WeakRef_prop_GetRef, nullptr, 0);
}

ZubRValue* WeakRef_prop_GetRef(CInstance* self, CInstance*, ZubRValue& result, int argc, ZubRValue** args) {
    const bool noIndex = argc > 0 && args[0]->Kind() == VALUE_INT64 && args[0]->v64 == INT32_MIN;
    if (!noIndex) {
        ZubError("trying to index a property which is not an array");
        return &result;
    }
    ZubObjectBase* target = reinterpret_cast<CWeakRef*>(self)->m_pTarget;
    result.v64 = 0;
    result.pObj = target;
    result.flags = 0;
    result.kind = target != nullptr ? VALUE_OBJECT : VALUE_UNDEFINED;
    return &result;
}

void CWeakRef::SetReference(ZubObjectBase* target) {
    if (m_pTarget != nullptr && m_pTarget != target) m_pTarget->DetachWeakReference(this);
    m_pTarget = target;
}

void CWeakRef::DetachReference(ZubObjectBase* object) {
    ZUB_ASSERT(object == m_pTarget);
    m_pTarget = nullptr;
}

void CWeakRef::PreFree() {
    if (m_pTarget != nullptr) m_pTarget->DetachWeakReference(this);
    m_pTarget = nullptr;
    ZubObjectBase::PreFree();
}

void CWeakRef::Free(bool keepTable) {
    PreFree();
    FreeVars(this, keepTable, nullptr);
    delete this;
}

void CWeakRef::ThreadFree(bool keepTable, GCContext* ctx) {
    FreeVars(this, keepTable, ctx);
    delete this;
}

// ---------------------------------------------------------------- always-live objects

GCObjectContainer* g_pGCObjectContainer = nullptr;

GCObjectContainer::GCObjectContainer()
    : ZubObjectBase(g_nInstanceVariables, VALUE_UNSET), m_pObjects(new CHashMap<ZubObjectBase*, ZubObjectBase*, 3>()) {
    AllocVars();
    m_slot = g_slotObjects.allocSlot(this);
    if (g_fGarbageCollection) {
        m_gcGeneration = GetNewObjGCGen();
        g_GCGens[m_gcGeneration].UpdateRange(m_slot);
    }
    m_kind = OBJECT_KIND_CONTAINER;
}

GCObjectContainer::~GCObjectContainer() { delete m_pObjects; }

bool GCObjectContainer::Mark4GC(uint32_t* bits, int count) {
    if (!ZubObjectBase::Mark4GC(bits, count)) return false;
    for (auto& element : *m_pObjects) AddGCRefObj(element.value, false, this, false);
    return true;
}

void GCObjectContainer::Free(bool keepTable) {
    FreeVars(this, keepTable, nullptr);
    delete this;
}

void GCObjectContainer::ThreadFree(bool keepTable, GCContext* ctx) {
    FreeVars(this, keepTable, ctx);
    delete this;
}

void GCObjectContainer::AddObject(ZubObjectBase* object) {
    m_pObjects->Insert(object, object);
    DeterminePotentialRoot(this, object);
}

void GCObjectContainer::RemoveObject(ZubObjectBase* object) {
    m_pObjects->DeleteCheckKey(object);
    if (m_pObjects->m_numUsed * 4 < m_pObjects->m_curSize) m_pObjects->Shrink();
}

void AddGlobalObject(ZubObjectBase* object) {
    if (g_pGCObjectContainer != nullptr) g_pGCObjectContainer->AddObject(object);
}

void RemoveGlobalObject(ZubObjectBase* object) {
    if (g_pGCObjectContainer != nullptr) g_pGCObjectContainer->RemoveObject(object);
}

// ---------------------------------------------------------------- collector hand-over

// Capacity doubling from 1 for the context's lists.
static int32_t DoubledCapacity(int32_t capacity) { return capacity == 0 ? 1 : capacity * 2; }

template <typename T>
static void Resize(T** array, int32_t capacity) {
    *array = static_cast<T*>(
        MemoryManager::ReAlloc(*array, sizeof(T) * static_cast<size_t>(capacity), __FILE__, __LINE__, false));
}

void GCContext::AddRValToDecRef(RValue* value, uint8_t freeCell) {
    if (m_decRefCount == m_decRefCapacity) {
        m_decRefCapacity = DoubledCapacity(m_decRefCapacity);
        Resize(&m_pDecRefValues, m_decRefCapacity);
        Resize(&m_pDecRefFreeCell, m_decRefCapacity);
    }
    m_pDecRefValues[m_decRefCount] = value;
    m_pDecRefFreeCell[m_decRefCount] = freeCell;
    ++m_decRefCount;
}

void GCContext::AddArrayToFree(GCArrayThing* holder) {
    if (m_arraysCount == m_arraysCapacity) {
        m_arraysCapacity = DoubledCapacity(m_arraysCapacity);
        Resize(&m_pArraysToFree, m_arraysCapacity);
    }
    m_pArraysToFree[m_arraysCount++] = holder;
}

// ---------------------------------------------------------------- object slot table

template <typename T>
ZubSlot<T>::~ZubSlot() {
    MemoryManager::Free(m_pObjects, false);
    MemoryManager::Free(m_pFreeRanges, false);
    MemoryManager::Free(m_pAllocatedBits, false);
}

template <typename T>
void ZubSlot<T>::grow() {
    const int32_t oldCapacity = m_capacity;
    m_capacity = (3 * oldCapacity + 3) / 2;
    MemoryManager::SetLength(reinterpret_cast<void**>(&m_pObjects), sizeof(T*) * static_cast<size_t>(m_capacity),
                             __FILE__, __LINE__);
    MemoryManager::SetLength(reinterpret_cast<void**>(&m_pFreeRanges),
                             sizeof(int32_t) * 2 * static_cast<size_t>(m_capacity), __FILE__, __LINE__);
    m_pFreeRanges[m_rangeCount++] = oldCapacity;
    m_pFreeRanges[m_rangeCount++] = m_capacity - 1;
    m_bitWords = (m_capacity + 31) / 32;
    MemoryManager::SetLength(reinterpret_cast<void**>(&m_pAllocatedBits),
                             sizeof(uint32_t) * static_cast<size_t>(m_bitWords), __FILE__, __LINE__);
}

template <typename T>
int ZubSlot<T>::takeFromRanges() {
    while (m_rangeCount > 0) {
        int32_t& first = m_pFreeRanges[m_rangeCount - 2];
        const int32_t last = m_pFreeRanges[m_rangeCount - 1];
        const int candidate = first;
        if (first < last)
            ++first;
        else
            m_rangeCount -= 2;
        if (m_pObjects[candidate] == nullptr) return candidate;
    }
    return -1;
}

template <typename T>
int ZubSlot<T>::searchFromHint() const {
    for (int i = 0; i < m_capacity; ++i) {
        const int slot = (m_hint + i) % m_capacity;
        if (m_pObjects[slot] == nullptr) return slot;
    }
    return -1;
}

template <typename T>
int ZubSlot<T>::allocSlot(T* object) {
    GCErrorIfNotMainThread(
        "You are allocating a struct/array on a thread\n"
        "(putting a struct or array into a data structure on a thread does this)");
    if (m_count == m_capacity) grow();
    int slot = takeFromRanges();
    if (slot < 0) slot = searchFromHint();
    m_pObjects[slot] = object;
    m_hint = slot;
    m_pAllocatedBits[slot >> 5] |= 1u << (slot & 31);
    ++m_count;
    return slot;
}

template <typename T>
void ZubSlot<T>::freeSlot(int slot) {
    if (slot < 0 || slot >= m_capacity || m_pObjects[slot] == nullptr) return;
    m_pObjects[slot] = nullptr;
    // The ranges are hints (stale ones pile up when slots are found by
    // search): when the stack is full, forget them and search from the hint.
    if (m_rangeCount + 2 > 2 * m_capacity) m_rangeCount = 0;
    m_pFreeRanges[m_rangeCount++] = slot;
    m_pFreeRanges[m_rangeCount++] = slot;
    if (slot < m_hint) m_hint = slot;
    m_pAllocatedBits[slot >> 5] &= ~(1u << (slot & 31));
    --m_count;
}

template <typename T>
void ZubSlot<T>::moveSlot(int from, int to) {
    m_pObjects[to] = m_pObjects[from];
    m_pObjects[from] = nullptr;
    m_pAllocatedBits[to >> 5] |= 1u << (to & 31);
    m_pAllocatedBits[from >> 5] &= ~(1u << (from & 31));
}

template <typename T>
void ZubSlot<T>::setFreeRange(int first) {
    m_pFreeRanges[0] = first;
    m_pFreeRanges[1] = m_capacity - 1;
    m_rangeCount = 2;
}

template struct ZubSlot<ZubObjectBase>;
ZubSlot<ZubObjectBase> g_slotObjects;
