// Script arrays: the record behind an array value, its collector holder,
// copy-on-write and element access.
#pragma once

#include <cstdint>

#include "Files/Code/RValue.h"
#include "Files/Instance/ZubObject.h"

// Bits of RefDynamicArrayOfRValue::m_flags.
enum : int32_t {
    ARRAY_FLAG_IMMUTABLE = 1,
    ARRAY_FLAG_GROW_BY_HALF = 2,
};

// The index value meaning "no index".
constexpr int ARRAY_INDEX_NO_INDEX = static_cast<int>(0x80000000u);

struct RefDynamicArrayOfRValue {
    GCArrayThing* m_pHolder;
    RValue* m_Array;    // capacity elements
    int64_t m_Owner;    // copy-on-write owner token, 0 for none
    int32_t m_refCount; // counted only while copy-on-write is enabled
    int32_t m_flags;
    int32_t m_reserved;
    int32_t length;
    int32_t capacity;
};

// The collector object that owns an array record.
struct GCArrayThing : ZubObjectBase {
    RefDynamicArrayOfRValue* m_pArray;

    // A zeroed record, a slot and a generation.
    GCArrayThing();
    ~GCArrayThing() override;
    bool Mark4GC(uint32_t* bits, int count) override;
    void Free(bool keepTable) override;
    void ThreadFree(bool keepTable, GCContext* ctx) override;
    // Releases every element, leaving them undefined; the record stays.
    void ReleaseElements();
};

// g_fCopyOnWriteEnabled and g_CurrentArrayOwner (RValue.h) live with the arrays.
// The object whose member the current variable read works on (null: g_pGlobal).
extern ZubObjectBase* g_pGetRValueContainer;
// Holder of the array whose element the last reference-mode read handed out.
extern int64_t g_pArraySetContainer;
// Out-of-range indication of array reads.
extern uint8_t g_fIndexOutOfRange;
extern int32_t g_nIndexOutOfRange1;
extern int32_t g_nIndexOutOfRange2;
extern int32_t g_nMaxIndexRange1;
extern int32_t g_nMaxIndexRange2;
// Stamp in the flags word of every element reference.
extern uint32_t g_flagBitPattern;

// Record accessors (no checks).
inline int32_t Array_GetRef(const RefDynamicArrayOfRValue* a) { return a->m_refCount; }
inline int32_t Array_IncRef(RefDynamicArrayOfRValue* a) {
    if (g_fCopyOnWriteEnabled == 1) ++a->m_refCount;
    return a->m_refCount;
}
inline int32_t Array_DecRef(RefDynamicArrayOfRValue* a) {
    if (g_fCopyOnWriteEnabled == 1) --a->m_refCount;
    return a->m_refCount;
}
inline void Array_SetOwner(RefDynamicArrayOfRValue* a) {
    if (g_fCopyOnWriteEnabled && a->m_Owner == 0) a->m_Owner = g_CurrentArrayOwner;
}
inline int64_t Array_GetOwner(const RefDynamicArrayOfRValue* a) { return a->m_Owner; }
inline int32_t Array_GetLength(const RefDynamicArrayOfRValue* a) { return a->length; }
inline RValue* Array_GetEntry(RefDynamicArrayOfRValue* a, int i) { return &a->m_Array[i]; }

// A new holder with an empty record (refCount 1 under copy-on-write).
RefDynamicArrayOfRValue* ARRAY_RefAlloc();
// A copy owned by owner of count elements from start (0x7FFFFFFF: the
// length); the source loses one count under copy-on-write.
RefDynamicArrayOfRValue* CopyRefArrayAndUnref(RefDynamicArrayOfRValue* source, int64_t owner, int start,
                                              int count);
// Copies without releasing dest; an array gets its own copy.
void DEEP_COPY_RValue(RValue* dest, const RValue* src);
// Array literal of compiled code: each extra argument is a const RValue*.
RValue& ZubKez_CreateConstantArray(RValue& result, ZubObjectBase* self, int count, ...);
// Makes value (not released) an array of count numbers; each extra argument
// is a double.
void CreateArray(RValue* value, int count, ...);
void AddRValueToArray(RefDynamicArrayOfRValue* array, const RValue* value);
void AddRValueToArray(RValue* arrayValue, const RValue* value);
// Length of an array value with a record, else -1.
int32_t ArrayGetLength(const RValue* value);

// Element access; index ARRAY_INDEX_NO_INDEX means the value itself.
bool GET_RValue(RValue* result, RValue* source, ZubObjectBase* self, int index, bool referenceMode = false,
                bool extend = false);
void SET_RValue(RValue* target, RValue* value, ZubObjectBase* self, int index);
void SET_RValue_Array(RValue* arrayValue, RValue* value, ZubObjectBase* self, int index);
// Element for writing, the value made an array (and copied) as needed. A
// negative index reports an error and yields a scratch cell.
RValue* ARRAY_LVAL_RValue(RValue* value, int index);
// Element for reading, or null.
RValue* ARRAY_RVAL_RValue(RValue* value, int index);
