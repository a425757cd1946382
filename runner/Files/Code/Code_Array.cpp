#include "Files/Code/Code_Array.h"

#include <cstdarg>
#include <cstddef>

#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/Javascript_Core.h"
#include "Files/Code/VM_GC.h"
#include "Platform/MemoryManager.h"

uint8_t g_fCopyOnWriteEnabled = 1;
int64_t g_CurrentArrayOwner = 0;
ZubObjectBase* g_pGetRValueContainer = nullptr;
int64_t g_pArraySetContainer = 0;
uint8_t g_fIndexOutOfRange = 0;
int32_t g_nIndexOutOfRange1 = 0;
int32_t g_nIndexOutOfRange2 = 0;
int32_t g_nMaxIndexRange1 = 0;
int32_t g_nMaxIndexRange2 = 0;
uint32_t g_flagBitPattern = 0;

namespace {

constexpr const char* kCodeMain = "Files/Code/Code_Main";
constexpr const char* kFunctionGraphics = "Files/Function/Function_Graphics";
constexpr int kWholeArray = 0x7FFFFFFF;

void SetUndefined(RValue* value) {
    value->v64 = 0;
    value->flags = 0;
    value->kind = VALUE_UNDEFINED;
}

bool HasRecord(const RValue* value) { return value->Kind() == VALUE_ARRAY && value->pArray != nullptr; }

ZubObjectBase* OrGlobal(ZubObjectBase* container) { return container != nullptr ? container : g_pGlobal; }

// Element storage of exactly capacity slots; added slots read as the number 0.
void SetCapacity(RefDynamicArrayOfRValue* array, int capacity, const char* file, int line) {
    MemoryManager::SetLength(reinterpret_cast<void**>(&array->m_Array),
                             sizeof(RValue) * static_cast<size_t>(capacity), file, line);
    array->capacity = capacity;
}

// Makes index valid for a write: the length covers it and the capacity grows
// to exactly index + 1, or by half under the grow-by-half flag.
void GrowForIndex(RefDynamicArrayOfRValue* array, int index, int line) {
    if (index < array->length) return;
    array->length = index + 1;
    if (index < array->capacity) return;
    int64_t capacity = index + 1;
    if ((array->m_flags & ARRAY_FLAG_GROW_BY_HALF) != 0) {
        const int64_t byHalf = static_cast<int64_t>(array->capacity) * 3 / 2;
        if (byHalf > capacity) capacity = byHalf;
    }
    SetCapacity(array, static_cast<int>(capacity), kCodeMain, line);
}

// Releases the value and makes it a new empty array, reported against the
// container.
void CreateArrayInPlace(RValue* value, ZubObjectBase* container) {
    FREE_RValue(value);
    value->pArray = ARRAY_RefAlloc();
    value->flags = 0;
    value->kind = VALUE_ARRAY;
    DeterminePotentialRoot(container, value->pArray->m_pHolder);
}

// Gives the value its own copy of its array, owned by the running code.
void CopyForWrite(RValue* value, ZubObjectBase* container) {
    value->pArray = CopyRefArrayAndUnref(value->pArray, g_CurrentArrayOwner, 0, kWholeArray);
    DeterminePotentialRoot(container, value->pArray->m_pHolder);
}

bool NeedsCopyForWrite(const RefDynamicArrayOfRValue* array) {
    return g_fCopyOnWriteEnabled && array->m_Owner != g_CurrentArrayOwner && array->m_refCount != 1;
}

void CheckWritable(const RefDynamicArrayOfRValue* array) {
    if ((array->m_flags & ARRAY_FLAG_IMMUTABLE) != 0) ZubError("Unable to write to immutable array");
}

void SetOutOfRange(int index, int limit) {
    g_fIndexOutOfRange = 1;
    g_nIndexOutOfRange1 = index;
    g_nIndexOutOfRange2 = 0;
    g_nMaxIndexRange1 = limit;
    g_nMaxIndexRange2 = -1;
}

// Where a write through a negative index lands once its error is reported,
// so that compiled code always has a cell to store into.
RValue* ScratchElement() {
    static RValue scratch{};
    FREE_RValue(&scratch);
    SetUndefined(&scratch);
    return &scratch;
}

RValue* NegativeIndexElement(int index, int length) {
    ZubError("index out of bounds request %d maximum size is %d", index, length);
    return ScratchElement();
}

// The counted copy over an array the caller has released already.
void CopyOverReleasedArray(RValue* target, const RValue* value) {
    const uint32_t previousKind = target->Kind();
    target->kind = value->kind;
    target->flags = value->flags;
    if (KIND_NEEDS_RELEASE(value->kind)) {
        COPY_RValue_do__Post(target, value);
        return;
    }
    if (value->Kind() == VALUE_UNDEFINED) COPY_RValue_UndefinedHint(previousKind, target->ptr);
    target->v64 = value->v64;
}

bool IsInsideStorage(const RefDynamicArrayOfRValue* array, const RValue* value) {
    const auto begin = reinterpret_cast<uintptr_t>(array->m_Array);
    const auto address = reinterpret_cast<uintptr_t>(value);
    return array->m_Array != nullptr && address >= begin &&
           address < begin + sizeof(RValue) * static_cast<size_t>(array->capacity);
}

// Reference mode: element index of the array as a reference to an array,
// the element made an empty array when it is not one.
void MakeElementReference(RValue* result, RefDynamicArrayOfRValue* array, int index) {
    RValue* element = &array->m_Array[index];
    if (element->Kind() != VALUE_ARRAY) {
        FREE_RValue(element);
        element->pArray = ARRAY_RefAlloc();
        element->flags = 0;
        element->kind = VALUE_ARRAY;
        DeterminePotentialRoot(array->m_pHolder, element->pArray->m_pHolder);
    }
    result->ptr = element;
    result->flags = g_flagBitPattern;
    result->kind = VALUE_PTR;
    g_pArraySetContainer = reinterpret_cast<int64_t>(array->m_pHolder);
}

// Reference mode with extension: the index becomes valid, then a record
// owned elsewhere is copied.
void ExtendForReference(RValue* source, int index) {
    RefDynamicArrayOfRValue* array = source->pArray;
    if (index >= array->length) {
        array->length = index + 1;
        if (array->length > array->capacity) SetCapacity(array, array->length, kCodeMain, 1184);
    }
    if (g_fCopyOnWriteEnabled && array->m_Owner != g_CurrentArrayOwner)
        CopyForWrite(source, OrGlobal(g_pGetRValueContainer));
}

// The property-aware read and store of one element, plain copies inline.
void ReadElement(RValue* result, const RValue* element, ZubObjectBase* self) {
    if (IsNativeProperty(element))
        GET_RValue_Property(result, element, self, ARRAY_INDEX_NO_INDEX);
    else if (result != element)
        COPY_RValue(result, element);
}

void StoreElement(RValue* element, const RValue* value, ZubObjectBase* self) {
    if (IsNativeProperty(element))
        SET_RValue_Property(element, value, self, ARRAY_INDEX_NO_INDEX);
    else if (element != value)
        COPY_RValue(element, value);
}

void ReleaseElements(RefDynamicArrayOfRValue* array) {
    for (int i = 0; i < array->length; ++i) {
        FREE_RValue(&array->m_Array[i]);
        SetUndefined(&array->m_Array[i]);
    }
}

}  // namespace

// ---------------------------------------------------------------- holder

GCArrayThing::GCArrayThing() : ZubObjectBase(0, VALUE_UNSET), m_pArray(new RefDynamicArrayOfRValue{}) {
    RegisterWithCollector();
    m_kind = OBJECT_KIND_ARRAY;
}

GCArrayThing::~GCArrayThing() {
    if (m_pArray == nullptr) return;
    ::ReleaseElements(m_pArray);
    MemoryManager::Free(m_pArray->m_Array, false);
    delete m_pArray;
    m_pArray = nullptr;
}

bool GCArrayThing::Mark4GC(uint32_t* bits, int count) {
    if (!ZubObjectBase::Mark4GC(bits, count)) return false;
    for (int i = 0; i < m_pArray->length; ++i) AddGCRefRValue(&m_pArray->m_Array[i], this);
    return true;
}

void GCArrayThing::ReleaseElements() {
    if (m_pArray != nullptr) ::ReleaseElements(m_pArray);
}

void GCArrayThing::Free(bool keepTable) {
    FreeVars(this, keepTable, nullptr);
    delete this;
}

void GCArrayThing::ThreadFree(bool keepTable, GCContext* ctx) {
    FreeVars(this, keepTable, ctx);
    for (int i = 0; i < m_pArray->length; ++i) {
        RValue* element = &m_pArray->m_Array[i];
        const uint32_t kind = element->Kind();
        if (ctx != nullptr && (kind == VALUE_STRING || kind == VALUE_ARRAY)) {
            ctx->AddRValToDecRef(element, 0);
            continue;
        }
        FREE_RValue(element);
        SetUndefined(element);
    }
    m_pArray->length = 0;
    if (ctx == nullptr)
        delete this;
    else
        ctx->AddArrayToFree(this);
}

// ---------------------------------------------------------------- creation and copies

RefDynamicArrayOfRValue* ARRAY_RefAlloc() {
    auto* holder = new GCArrayThing();
    RefDynamicArrayOfRValue* array = holder->m_pArray;
    array->m_pHolder = holder;
    if (g_fCopyOnWriteEnabled) {
        array->m_refCount = 1;
        array->m_Owner = 0;
    }
    return array;
}

RefDynamicArrayOfRValue* CopyRefArrayAndUnref(RefDynamicArrayOfRValue* source, int64_t owner, int start,
                                              int count) {
    if (source == nullptr) return nullptr;
    RefDynamicArrayOfRValue* copy = ARRAY_RefAlloc();
    copy->m_Owner = owner;
    if (count == kWholeArray) count = source->length;
    copy->length = count;
    copy->capacity = count;
    if (count >= 1) SetCapacity(copy, count, kCodeMain, 925);
    PushContextStack(copy->m_pHolder);
    for (int i = 0; i < count; ++i) COPY_RValue(&copy->m_Array[i], &source->m_Array[start + i]);
    PopContextStack(1);
    Array_DecRef(source);
    return copy;
}

void DEEP_COPY_RValue(RValue* dest, const RValue* src) {
    dest->kind = src->kind;
    dest->flags = src->flags;
    switch (src->Kind()) {
    case VALUE_STRING:
        dest->pRefString = src->pRefString;
        if (dest->pRefString != nullptr) dest->pRefString->inc();
        break;
    case VALUE_ARRAY:
        dest->pArray = CopyRefArrayAndUnref(src->pArray, g_CurrentArrayOwner, 0, kWholeArray);
        break;
    case VALUE_INT32:
        dest->v32 = src->v32;
        break;
    default:
        dest->v64 = src->v64;
        break;
    }
}

RValue& ZubKez_CreateConstantArray(RValue& result, ZubObjectBase* self, int count, ...) {
    result.pArray = ARRAY_RefAlloc();
    result.flags = 0;
    result.kind = VALUE_ARRAY;
    const int64_t savedOwner = g_CurrentArrayOwner;
    g_CurrentArrayOwner = 0;
    PushContextStack(self);
    va_list elements;
    va_start(elements, count);
    for (int i = 0; i < count; ++i)
        SET_RValue_Array(&result, const_cast<RValue*>(va_arg(elements, const RValue*)), self, i);
    va_end(elements);
    PopContextStack(1);
    g_CurrentArrayOwner = savedOwner;
    return result;
}

void CreateArray(RValue* value, int count, ...) {
    RefDynamicArrayOfRValue* array = ARRAY_RefAlloc();
    array->length = count;
    array->capacity = count;
    array->m_Array = static_cast<RValue*>(
        MemoryManager::Alloc(sizeof(RValue) * static_cast<size_t>(count), kFunctionGraphics, 2085, true));
    va_list numbers;
    va_start(numbers, count);
    for (int i = 0; i < count; ++i) {
        array->m_Array[i].val = va_arg(numbers, double);
        array->m_Array[i].flags = 0;
        array->m_Array[i].kind = VALUE_REAL;
    }
    va_end(numbers);
    value->pArray = array;
    value->flags = 0;
    value->kind = VALUE_ARRAY;
}

void AddRValueToArray(RefDynamicArrayOfRValue* array, const RValue* value) {
    const int index = array->length;
    array->length = index + 1;
    if (index >= array->capacity) SetCapacity(array, array->length, kFunctionGraphics, 2133);
    RValue* last = &array->m_Array[index];
    FREE_RValue(last);
    SetUndefined(last);
    PushContextStack(array->m_pHolder);
    COPY_RValue(last, value);
    PopContextStack(1);
}

void AddRValueToArray(RValue* arrayValue, const RValue* value) {
    if (HasRecord(arrayValue)) AddRValueToArray(arrayValue->pArray, value);
}

int32_t ArrayGetLength(const RValue* value) { return HasRecord(value) ? value->pArray->length : -1; }

// ---------------------------------------------------------------- element access

RValue* ARRAY_LVAL_RValue(RValue* value, int index) {
    if (!HasRecord(value)) {
        CreateArrayInPlace(value, OrGlobal(GetContextStackTop()));
        value->pArray->m_Owner = g_CurrentArrayOwner;
    } else if (NeedsCopyForWrite(value->pArray)) {
        CopyForWrite(value, OrGlobal(GetContextStackTop()));
    }
    RefDynamicArrayOfRValue* array = value->pArray;
    CheckWritable(array);
    GrowForIndex(array, index, 1418);
    if (index < 0) return NegativeIndexElement(index, array->length);
    return &array->m_Array[index];
}

RValue* ARRAY_RVAL_RValue(RValue* value, int index) {
    if (value->Kind() == VALUE_UNSET) {
        ZubError("ARRAY argument is unset");
        return nullptr;
    }
    if (!HasRecord(value) || index < 0 || index >= value->pArray->length) return nullptr;
    return &value->pArray->m_Array[index];
}

void SET_RValue_Array(RValue* arrayValue, RValue* value, ZubObjectBase* self, int index) {
    RefDynamicArrayOfRValue* array = arrayValue->pArray;
    CheckWritable(array);
    const bool inside = IsInsideStorage(array, value);
    const ptrdiff_t offset = inside ? value - array->m_Array : 0;
    GrowForIndex(array, index, 1275);
    if (inside) value = array->m_Array + offset;
    if (index < 0) {
        SetOutOfRange(index, array->length);
        return;
    }
    PushContextStack(array->m_pHolder);
    StoreElement(&array->m_Array[index], value, self);
    PopContextStack(1);
}

void SET_RValue(RValue* target, RValue* value, ZubObjectBase* self, int index) {
    const bool noIndex = index == ARRAY_INDEX_NO_INDEX;
    if (noIndex && target->Kind() != VALUE_ARRAY) {
        SET_RValue_Property(target, value, self, index);
        return;
    }
    if (target->kind == VALUE_OBJECT && IsNativeProperty(target)) {
        SET_RValue_Property(target, value, self, index);
        return;
    }
    if (noIndex) {
        FREE_RValue(target);
        CopyOverReleasedArray(target, value);
        return;
    }
    if (HasRecord(target)) {
        if (NeedsCopyForWrite(target->pArray)) CopyForWrite(target, OrGlobal(GetContextStackTop()));
        if (target->pArray->m_Owner == 0) target->pArray->m_Owner = g_CurrentArrayOwner;
        SET_RValue_Array(target, value, self, index);
        return;
    }
    CreateArrayInPlace(target, GetContextStackTop());
    if (target->pArray->m_Owner == 0) target->pArray->m_Owner = g_CurrentArrayOwner;
    SET_RValue_Array(target, value, self, index);
}

bool GET_RValue(RValue* result, RValue* source, ZubObjectBase* self, int index, bool referenceMode, bool extend) {
    if (index == ARRAY_INDEX_NO_INDEX) {
        if (IsNativeProperty(source)) {
            GET_RValue_Property(result, source, self, index);
            return true;
        }
        if (HasRecord(source)) Array_SetOwner(source->pArray);
        if (result != source) COPY_RValue(result, source);
        return true;
    }
    if (source->Kind() != VALUE_ARRAY) {
        if (!referenceMode) {
            if (IsNativeProperty(source)) {
                GET_RValue_Property(result, source, self, index);
                return true;
            }
            ZubError("trying to index a variable which is not an array");
            if (result != source) COPY_RValue(result, source);
            return true;
        }
        CreateArrayInPlace(source, OrGlobal(g_pGetRValueContainer));
    }
    if (source->pArray != nullptr && source->pArray->m_Owner == 0) source->pArray->m_Owner = g_CurrentArrayOwner;
    if (index >= 0 && source->pArray != nullptr) {
        if (referenceMode && extend) ExtendForReference(source, index);
        RefDynamicArrayOfRValue* array = source->pArray;
        if (index < array->length && array->m_Array != nullptr) {
            if (referenceMode) {
                MakeElementReference(result, array, index);
                return true;
            }
            ReadElement(result, &array->m_Array[index], self);
            g_pArraySetContainer = 0;
            return true;
        }
    }
    SetOutOfRange(index, HasRecord(source) ? source->pArray->length : 0);
    result->val = 0.0;
    result->flags = 0;
    result->kind = VALUE_REAL;
    return false;
}
