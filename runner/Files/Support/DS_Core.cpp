#include "Files/Support/DS_Core.h"

#include <atomic>
#include <cmath>
#include <cstdio>

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/VM_ContextStack.h"
#include "Files/Code/VM_GC.h"
#include "Platform/MemoryManager.h"

double theprec = 1e-08;
int32_t g_HTTP_AsyncLoad = -1;

CDS_Table themaps(REF_DS_MAP);
CDS_Table thelists(REF_DS_LIST);
namespace Function_Data_Structures {
CDS_Table thestacks(REF_DS_STACK);
CDS_Table thequeues(REF_DS_QUEUE);
CDS_Table thegrids(REF_DS_GRID);
CDS_Table theprio(REF_DS_PRIORITY);
}  // namespace Function_Data_Structures

double DS_SetPrecision(double precision) {
    theprec = std::fabs(precision);
    return theprec;
}

Mutex& DS_GetMutex() {
    static Mutex* const mutex = new Mutex("DsMutex");
    return *mutex;
}

// ---------------------------------------------------------------- collector proxy

DS_GCProxy::DS_GCProxy(int32_t kind, CDS_Container* container)
    : ZubObjectBase(0, VALUE_UNSET), m_dsKind(kind), m_pContainer(container) {
    RegisterWithCollector();
    m_kind = OBJECT_KIND_CONTAINER;
    AddGlobalObject(this);
}

void DS_GCProxy::Detach() {
    m_dsKind = DS_KIND_DETACHED;
    m_pContainer = nullptr;
    RemoveGlobalObject(this);
}

bool DS_GCProxy::Mark4GC(uint32_t* bits, int count) {
    if (!ZubObjectBase::Mark4GC(bits, count)) return false;
    if (m_dsKind != DS_KIND_DETACHED && m_pContainer != nullptr) m_pContainer->ReportValues4GC(this);
    return true;
}

void DS_GCProxy::Free(bool keepTable) {
    FreeVars(this, keepTable, nullptr);
    delete this;
}

void DS_GCProxy::ThreadFree(bool keepTable, GCContext* ctx) {
    FreeVars(this, keepTable, ctx);
    delete this;
}

// ---------------------------------------------------------------- containers

namespace {

bool IsCollectorTracked(uint32_t kind) {
    return kind == VALUE_ARRAY || kind == VALUE_OBJECT || kind == VALUE_ACCESSOR;
}

}  // namespace

namespace {

std::atomic<uint32_t> g_containerSerial{1};

}  // namespace

CDS_Container::CDS_Container(int32_t dsKind) : m_dsKind(dsKind), m_serial(g_containerSerial.fetch_add(1)) {}

CDS_Container::~CDS_Container() { DetachProxy(); }

void CDS_Container::TrackValue(const RValue* value) {
    if (IsCollectorTracked(value->Kind())) EnsureProxy();
}

void CDS_Container::EnsureProxy() {
    if (m_pProxy == nullptr) m_pProxy = new DS_GCProxy(m_dsKind, this);
}

void CDS_Container::DetachProxy() {
    if (m_pProxy == nullptr) return;
    m_pProxy->Detach();
    m_pProxy = nullptr;
}

void CDS_Container::StoreValue(RValue* slot, const RValue* source) {
    TrackValue(source);
    // Only collector-tracked values need the proxy as the write's container;
    // native threads store numbers and strings without touching the stack.
    const uint32_t kind = source->kind & MASK_KIND_RVALUE;
    if (kind != VALUE_ARRAY && kind != VALUE_OBJECT && kind != VALUE_ACCESSOR) {
        COPY_RValue(slot, source);
        return;
    }
    const int height = GetContextStackSize();
    PushContextStack(m_pProxy);
    COPY_RValue(slot, source);
    SetContextStackSize(height);
}

DS_ClearScope::DS_ClearScope(CDS_Container* container) : m_pContainer(container) { ++m_pContainer->m_clearDepth; }

DS_ClearScope::~DS_ClearScope() { --m_pContainer->m_clearDepth; }

// ---------------------------------------------------------------- handle tables

CDS_Table::~CDS_Table() {
    if (m_pSlots != nullptr) MemoryManager::Free(m_pSlots, false);
}

int32_t CDS_Table::FindFreeIndex() {
    for (int32_t i = 0; i < m_used; ++i)
        if (m_pSlots[i] == nullptr) return i;
    if (m_used >= m_capacity) {
        const size_t bytes = static_cast<size_t>(m_used + 16) * sizeof(void*);
        MemoryManager::SetLength(reinterpret_cast<void**>(&m_pSlots), bytes, "Files/Function/Function_Data_Structures",
                                 __LINE__);
        m_capacity = m_used + 16;
    }
    return m_used++;
}

int32_t CDS_Table::Add(CDS_Container* container) {
    DS_AutoMutex lock;
    const int32_t index = FindFreeIndex();
    Set(index, container);
    return index;
}

void CDS_Table::Destroy(int32_t index) {
    CDS_Container* container = Get(index);
    if (container == nullptr) return;
    m_pSlots[index] = nullptr;
    delete container;
}

void CDS_Table::DestroyAll() {
    for (int32_t i = 0; i < m_used; ++i) Destroy(i);
}

int32_t CDS_Table::GetArg(const RValue* args, int index) const {
    return ZubGetRef(args, index, m_refType, m_used, m_pSlots);
}

int32_t CDS_Table::CountEntries(int32_t* last, int32_t* count) const {
    int32_t live = 0;
    *last = -1;
    for (int32_t i = 0; i < m_used; ++i) {
        if (m_pSlots[i] == nullptr) continue;
        ++live;
        *last = i;
    }
    *count = m_used;
    return live;
}

CDS_Table* DS_TableOfKind(int32_t dsKind) {
    switch (dsKind) {
    case DS_KIND_MAP: return &themaps;
    case DS_KIND_LIST: return &thelists;
    case DS_KIND_STACK: return &Function_Data_Structures::thestacks;
    case DS_KIND_QUEUE: return &Function_Data_Structures::thequeues;
    case DS_KIND_GRID: return &Function_Data_Structures::thegrids;
    case DS_KIND_PRIORITY: return &Function_Data_Structures::theprio;
    default: return nullptr;
    }
}

int32_t FindFreeDsListIndex() { return thelists.FindFreeIndex(); }

int32_t FindFreeDsMapIndex() {
    DS_AutoMutex lock;
    return themaps.FindFreeIndex();
}

int32_t CountDsListEntries(int32_t* last, int32_t* count) { return thelists.CountEntries(last, count); }

int32_t CountDsMapEntries(int32_t* last, int32_t* count) { return themaps.CountEntries(last, count); }

// ---------------------------------------------------------------- nested marks

namespace {

// The index a marked value names; false for kinds that hold no number.
bool NestedIndex(const RValue* value, int32_t* index) {
    RValue plain = *value;
    DS_ClearMarks(&plain);
    switch (plain.kind) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_BOOL:
    case VALUE_REF: *index = INT32_RValue(&plain); return true;
    default: return false;
    }
}

}  // namespace

namespace {

uint32_t IdentityOf(const CDS_Container* container) {
    return DS_IDENTITY_TAG | (container->Serial() & ~DS_IDENTITY_TAG);
}

// A value marked with an identity names only that container.
bool NamesContainer(const RValue* value, const CDS_Container* container) {
    return (value->flags & DS_IDENTITY_TAG) == 0 || value->flags == IdentityOf(container);
}

}  // namespace

void DS_SetMark(RValue* value, uint32_t mark) {
    value->kind |= mark;
    int32_t index;
    if (!NestedIndex(value, &index)) return;
    DS_AutoMutex lock;
    const CDS_Container* nested = ((mark & DS_MARK_MAP) != 0 ? themaps : thelists).Get(index);
    if (nested != nullptr) value->flags = IdentityOf(nested);
}

void DS_DestroyNested(const RValue* value) {
    const uint32_t marks = value->kind & DS_MARKS;
    int32_t index;
    if (marks == 0 || !NestedIndex(value, &index)) return;
    CDS_Table& table = (marks & DS_MARK_MAP) != 0 ? themaps : thelists;
    DS_AutoMutex lock;
    const CDS_Container* nested = table.Get(index);
    if (nested == nullptr || nested->IsClearing() || !NamesContainer(value, nested)) return;
    table.Destroy(index);
}

CDS_Container* DS_MarkedContainer(const RValue* value) {
    const uint32_t marks = value->kind & DS_MARKS;
    int32_t index;
    if (marks == 0 || !NestedIndex(value, &index)) return nullptr;
    CDS_Container* nested = ((marks & DS_MARK_MAP) != 0 ? themaps : thelists).Get(index);
    return nested != nullptr && NamesContainer(value, nested) ? nested : nullptr;
}

void DS_ReleaseStored(RValue* value) {
    DS_DestroyNested(value);
    FREE_RValue(value);
    value->v64 = 0;
    value->flags = 0;
    value->kind = VALUE_UNDEFINED;
}

// ---------------------------------------------------------------- ds_exists

namespace {

bool RefExistsIn(const CDS_Table& table, const RValue* handle) {
    const auto refType = static_cast<uint32_t>(static_cast<uint64_t>(handle->v64) >> 32);
    return refType == table.RefType() && table.IsValid(handle->v32);
}

}  // namespace

bool DS_Exists(const RValue* handle, int32_t dsKind) {
    if (handle->Kind() == VALUE_UNDEFINED) return false;
    DS_AutoMutex lock;
    const CDS_Table* table = DS_TableOfKind(dsKind);
    if (table == nullptr) return false;
    if (handle->kind == VALUE_REF) return RefExistsIn(*table, handle);
    return table->IsValid(INT32_RValue(handle));
}

void F_DsSetPrecision(RValue&, CInstance*, CInstance*, int, RValue* args) { DS_SetPrecision(ZubGetReal(args, 0)); }

void F_DsExists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    result.kind = VALUE_BOOL;
    result.flags = 0;
    result.val = 0.0;
    if (DS_Exists(&args[0], ZubGetInt32(args, 1))) result.val = 1.0;
}

// ---------------------------------------------------------------- grid operations

namespace {

const char* TextOrEmpty(const RValue* value) {
    return value->pRefString != nullptr && value->pRefString->get() != nullptr ? value->pRefString->get() : "";
}

void SetReal(RValue* dst, double value) {
    FREE_RValue(dst);
    dst->val = value;
    dst->flags = 0;
    dst->kind = VALUE_REAL;
}

void AddValues(RValue* dst, const RValue* src) {
    const uint32_t dk = dst->Kind();
    const uint32_t sk = src->Kind();
    if (dk == VALUE_REAL && sk == VALUE_REAL) {
        dst->val += src->val;
        dst->kind = VALUE_REAL;
        return;
    }
    if (dk == VALUE_STRING && sk == VALUE_STRING) {
        char joined[1024];
        std::snprintf(joined, sizeof(joined), "%s%s", TextOrEmpty(dst), TextOrEmpty(src));
        ZubCreateString(dst, joined);
        return;
    }
    if (dk == VALUE_STRING || sk == VALUE_STRING || dk == VALUE_OBJECT || sk == VALUE_OBJECT) {
        COPY_RValue(dst, src);
        return;
    }
    SetReal(dst, REAL_RValue_Ex(dst) + REAL_RValue_Ex(src));
}

}  // namespace

void DoOperation(int op, RValue* dst, const RValue* src) {
    switch (op) {
    case 1:
        // A cell copied onto itself would be released before it is read.
        if (dst != src) COPY_RValue(dst, src);
        return;
    case 2: AddValues(dst, src); return;
    case 3:
        if (dst->kind == VALUE_STRING || src->kind == VALUE_STRING) return;
        SetReal(dst, REAL_RValue_Ex(dst) * REAL_RValue_Ex(src));
        return;
    default: return;
    }
}

void FreeAllDataStructures() {
    DS_AutoMutex lock;
    themaps.DestroyAll();
    thelists.DestroyAll();
    Function_Data_Structures::thestacks.DestroyAll();
    Function_Data_Structures::thequeues.DestroyAll();
    Function_Data_Structures::thegrids.DestroyAll();
    Function_Data_Structures::theprio.DestroyAll();
    g_HTTP_AsyncLoad = -1;
}
