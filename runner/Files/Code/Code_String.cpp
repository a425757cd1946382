// String values, the value mutex, kind names and heap text helpers.
#include "Files/Code/Code_String.h"

#include <cstring>

#include "Files/Code/Code_Variable.h"
#include "Files/Instance/ZubObject.h"
#include "Platform/MemoryManager.h"
#include "Platform/Thread.h"

namespace {

Mutex& RValueMutex() {
    static Mutex mutex("MemoryManagerMutex");
    return mutex;
}

RefString* NewConstantRecord(const char* text) {
    auto* record = new RefString(nullptr);
    if (text != nullptr) {
        record->m_thing = text;
        record->m_size = static_cast<int32_t>(std::strlen(text) | 0x80000000u);
    }
    return record;
}

RefString* NewRecordCopy(const RefString* source) {
    auto* record = new RefString(nullptr);
    record->m_thing = source->m_thing;
    record->m_refCount = source->m_refCount;
    record->m_size = source->m_size;
    return record;
}

void SetStringRecord(RValue* value, RefString* record) {
    value->pRefString = record;
    value->kind = VALUE_STRING;
}

}  // namespace

void CREATE_RVALUE_MUTEX() { RValueMutex(); }
void LOCK_RVALUE_MUTEX() { RValueMutex().Lock(); }
void UNLOCK_RVALUE_MUTEX() { RValueMutex().Unlock(); }

void ZubCreateString(RValue* value, const char* text) {
    FREE_RValue(value);
    value->flags = 0;
    ZubSetString(value, text);
}

void ZubSetString(RValue* value, const char* text) { SetStringRecord(value, new RefString(text)); }

void ZubConstString(RValue* value, const char* text) { SetStringRecord(value, NewConstantRecord(text)); }

void ZubCreateString(RValue* value, const RefString* record) {
    FREE_RValue(value);
    value->flags = 0;
    ZubSetString(value, record);
}

void ZubSetString(RValue* value, const RefString* record) { SetStringRecord(value, NewRecordCopy(record)); }

void ZubKez_AddString(RValue* dest, const RValue* src) {
    RefString* a = dest->Kind() == VALUE_STRING ? dest->pRefString : nullptr;
    const RefString* b = src->Kind() == VALUE_STRING ? src->pRefString : nullptr;
    const size_t lengthA = (a != nullptr && a->get() != nullptr) ? static_cast<size_t>(a->size()) : 0;
    const size_t lengthB = (b != nullptr && b->get() != nullptr) ? static_cast<size_t>(b->size()) : 0;
    char* text = static_cast<char*>(ZubAlloc(lengthA + lengthB + 1));
    if (lengthA != 0) std::memcpy(text, a->get(), lengthA);
    if (lengthB != 0) std::memcpy(text + lengthA, b->get(), lengthB);
    text[lengthA + lengthB] = '\0';
    auto* record = new RefString(nullptr);
    record->m_thing = text;
    record->m_size = static_cast<int32_t>(lengthA + lengthB);
    SetStringRecord(dest, record);
    if (a != nullptr) a->dec();
}

char* ZubKez_AddString(const char* a, const char* b) {
    if (a == nullptr || b == nullptr) return ZubStrDup(a != nullptr ? a : b);
    const size_t lengthA = std::strlen(a);
    const size_t lengthB = std::strlen(b);
    char* text = static_cast<char*>(MemoryManager::Alloc(lengthA + lengthB + 1, "Files/Code/VM_Exec", 14201, false));
    std::memcpy(text, a, lengthA);
    std::memcpy(text + lengthA, b, lengthB + 1);
    return text;
}

void ZubSetInstance(RValue* value) {
    value->pObj = ZubObjectBase::Alloc(static_cast<unsigned>(g_nInstanceVariables), static_cast<int>(VALUE_UNSET),
                                       OBJECT_KIND_ZUBOBJECTBASE);
    value->kind = VALUE_OBJECT;
}

const char* KindName(uint32_t kind) {
    switch (kind & MASK_KIND_RVALUE) {
    case VALUE_REAL: return "number";
    case VALUE_STRING: return "string";
    case VALUE_ARRAY: return "array";
    case VALUE_PTR: return "ptr";
    case VALUE_VEC3: return "vec3";
    case VALUE_UNDEFINED: return "undefined";
    case VALUE_OBJECT: return "struct";
    case VALUE_INT32: return "int32";
    case VALUE_VEC4: return "vec4";
    case VALUE_VEC44: return "vec44";
    case VALUE_INT64: return "int64";
    case VALUE_ACCESSOR: return "accessor";
    case VALUE_NULL: return "null";
    case VALUE_BOOL: return "bool";
    case VALUE_ITERATOR: return "iterator";
    case VALUE_REF: return "ref";
    default: return "unknown";
    }
}

const char* KindName(const RValue* value) {
    if (value->Kind() == VALUE_OBJECT && value->pObj != nullptr && value->pObj->m_kind == OBJECT_KIND_SCRIPTREF)
        return "method";
    return KindName(value->kind);
}

void* ZubAlloc(size_t size) { return MemoryManager::Alloc(size, "Files/Code/Code_Main", 2021, false); }

void* ZubRealloc(void* block, size_t size) {
    return MemoryManager::ReAlloc(block, size, "Files/Code/Code_Main", 2026, false);
}

void ZubFree(void* block) { MemoryManager::Free(block, false); }

void ZubStrFree(const char* text) { MemoryManager::Free(text, false); }

char* ZubStrDup(const char* text) {
    if (text == nullptr) return nullptr;
    const size_t length = std::strlen(text);
    char* copy = static_cast<char*>(MemoryManager::Alloc(length + 1, "Files/Code/VM_Exec", 14243, false));
    std::memcpy(copy, text, length + 1);
    return copy;
}

size_t Zubstrnlen(const char* text, size_t limit) {
    const void* end = std::memchr(text, '\0', limit);
    return end != nullptr ? static_cast<size_t>(static_cast<const char*>(end) - text) : limit;
}

char* zubitoa(int value, char* buffer, int radix) {
    buffer[0] = '\0';
    if (radix < 2 || radix > 36) return buffer;
    char digits[40];
    int count = 0;
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    do {
        const uint32_t digit = magnitude % static_cast<uint32_t>(radix);
        digits[count++] = static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10);
        magnitude /= static_cast<uint32_t>(radix);
    } while (magnitude != 0);
    char* out = buffer;
    if (value < 0) *out++ = '-';
    while (count > 0) *out++ = digits[--count];
    *out = '\0';
    return buffer;
}
