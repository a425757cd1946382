// Release and counted copy of values, and the reference-counted text.
#include "Files/Code/RValue.h"

#include <cstring>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/VM_Exec.h"
#include "Files/Instance/ZubObject.h"
#include "Platform/MemoryManager.h"

template <>
RefString::_RefThing(const char* text) : m_thing(nullptr), m_refCount(1), m_size(0) {
    if (text == nullptr) return;
    const size_t length = std::strlen(text);
    char* copy = static_cast<char*>(MemoryManager::Alloc(length + 1, "Files/Code/VM_Exec", 14243, false));
    std::memcpy(copy, text, length + 1);
    m_thing = copy;
    m_size = static_cast<int32_t>(length);
}

namespace {

// Frees owned text and forgets it; the caller holds the value mutex.
void ReleaseText(RefString* record) {
    if (record->m_thing != nullptr && !record->isConstant()) MemoryManager::Free(record->m_thing, false);
    record->m_thing = nullptr;
    record->m_size = 0;
}

}  // namespace

template <>
RefString::~_RefThing() {
    LOCK_RVALUE_MUTEX();
    ReleaseText(this);
    UNLOCK_RVALUE_MUTEX();
}

template <>
void RefString::dec() {
    LOCK_RVALUE_MUTEX();
    if (--m_refCount == 0) {
        ReleaseText(this);
        delete this;
    }
    UNLOCK_RVALUE_MUTEX();
}

void FREE_RValue__Pre(RValue* value) {
    switch (value->Kind()) {
    case VALUE_STRING:
        if (value->pRefString != nullptr) value->pRefString->dec();
        value->pRefString = nullptr;
        break;
    case VALUE_ARRAY:
        if (g_fCopyOnWriteEnabled == 1 && value->pArray != nullptr) {
            Array_DecRef(value->pArray);
            Array_SetOwner(value->pArray);
        }
        break;
    case VALUE_PTR:
        if ((value->flags & ERV_Owned) != 0 && value->ptr != nullptr) delete static_cast<ZubOwnedObject*>(value->ptr);
        break;
    default: break;
    }
}

void COPY_RValue_do__Post(RValue* dest, const RValue* src) {
    dest->v64 = src->v64;
    switch (src->Kind()) {
    case VALUE_STRING:
        if (dest->pRefString != nullptr) dest->pRefString->inc();
        break;
    case VALUE_ARRAY:
        if (dest->pArray == nullptr) break;
        if (g_fCopyOnWriteEnabled == 1) {
            Array_IncRef(dest->pArray);
            Array_SetOwner(dest->pArray);
        }
        DeterminePotentialRoot(GetContextStackTop(), dest->pArray->m_pHolder);
        break;
    case VALUE_OBJECT:
        if (dest->pObj != nullptr) DeterminePotentialRoot(GetContextStackTop(), dest->pObj);
        break;
    default: break;
    }
}

void COPY_RValue_UndefinedHint(uint32_t previousKind, void* previousPayload) {
    if (previousKind == VALUE_ARRAY) {
        if (previousPayload != nullptr)
            GCCollectHint(static_cast<RefDynamicArrayOfRValue*>(previousPayload)->m_pHolder);
    } else if (previousKind == VALUE_OBJECT || previousKind == VALUE_ACCESSOR) {
        GCCollectHint(static_cast<ZubObjectBase*>(previousPayload));
    }
}
