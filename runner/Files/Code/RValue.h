// The script value: 16 bytes of payload, flags and kind.
#pragma once

#include <cstdint>

struct ZubObjectBase;
struct RefDynamicArrayOfRValue;
struct GCArrayThing;

// Value kinds (low 24 bits of the kind word).
enum : uint32_t {
    VALUE_REAL = 0,
    VALUE_STRING = 1,
    VALUE_ARRAY = 2,
    VALUE_PTR = 3,
    VALUE_VEC3 = 4,
    VALUE_UNDEFINED = 5,
    VALUE_OBJECT = 6,
    VALUE_INT32 = 7,
    VALUE_VEC4 = 8,
    VALUE_VEC44 = 9,
    VALUE_INT64 = 10,
    VALUE_ACCESSOR = 11,
    VALUE_NULL = 12,
    VALUE_BOOL = 13,
    VALUE_ITERATOR = 14,
    VALUE_REF = 15,
    VALUE_UNSET = 0xFFFFFF,
};
constexpr uint32_t MASK_KIND_RVALUE = 0x00FFFFFF;

// Flag bits.
enum : uint32_t {
    ERV_Enumerable = 1,
    ERV_Configurable = 2,
    ERV_Writable = 4,
    ERV_Owned = 8,  // a pointer value owns its pointee
};

// The pointee of a pointer value with ERV_Owned (stored as a ZubOwnedObject*),
// deleted when the value is released with FREE_RValue__Pre.
struct ZubOwnedObject {
    virtual ~ZubOwnedObject() = default;
};

// Kinds 1 (string), 2 (array) and 6 (object) need work on copy and release.
inline bool KIND_NEEDS_RELEASE(uint32_t kind) { return ((0x46u >> (kind & 0x1F)) & 1u) != 0; }

// Reference-counted text. Bit 31 of the length marks constant text that is
// never freed.
template <typename T>
struct _RefThing {
    T m_thing;
    int32_t m_refCount;
    int32_t m_size;

    explicit _RefThing(T text);
    ~_RefThing();
    void inc() { ++m_refCount; }
    // Drops one reference under the value mutex; at zero frees the text
    // (unless constant) and deletes the record.
    void dec();
    T get() const { return m_thing; }
    int32_t size() const { return m_size & 0x7FFFFFFF; }
    bool isConstant() const { return (m_size & 0x80000000) != 0; }
};
using RefString = _RefThing<const char*>;
template <> RefString::_RefThing(const char* text);
template <> RefString::~_RefThing();
template <> void RefString::dec();

struct RValue {
    union {
        double val;
        int32_t v32;
        int64_t v64;
        void* ptr;
        RefString* pRefString;
        RefDynamicArrayOfRValue* pArray;
        ZubObjectBase* pObj;
    };
    uint32_t flags;
    uint32_t kind;

    uint32_t Kind() const { return kind & MASK_KIND_RVALUE; }
    ZubObjectBase* asObject() const;
};
static_assert(sizeof(RValue) == 16, "RValue is 16 bytes");

// Hooks of the garbage collector and the context stack.
extern int g_fGarbageCollection;
ZubObjectBase* GetContextStackTop();
void PushContextStack(ZubObjectBase* object);
void PopContextStack(int count);
void DeterminePotentialRoot(ZubObjectBase* container, ZubObjectBase* referenced);
void GCCollectHint(ZubObjectBase* object);

// Copy-on-write state of arrays.
extern uint8_t g_fCopyOnWriteEnabled;
extern int64_t g_CurrentArrayOwner;

// Releases what the value holds; the kind is left as it was.
void FREE_RValue__Pre(RValue* value);
// Second half of the counted copy, for kinds 1, 2 and 6.
void COPY_RValue_do__Post(RValue* dest, const RValue* src);
// The collector hint of a copy of undefined over an array or object.
void COPY_RValue_UndefinedHint(uint32_t previousKind, void* previousPayload);

inline void FREE_RValue(RValue* value) {
    if (KIND_NEEDS_RELEASE(value->kind)) FREE_RValue__Pre(value);
}

// The counted copy into a destination already released; `previousKind` is
// the destination's kind before the release.
inline void COPY_RValue_Released(RValue* dest, const RValue* src, uint32_t previousKind) {
    dest->kind = src->kind;
    dest->flags = src->flags;
    if (KIND_NEEDS_RELEASE(src->kind)) {
        COPY_RValue_do__Post(dest, src);
        return;
    }
    if ((src->kind & MASK_KIND_RVALUE) == VALUE_UNDEFINED)
        COPY_RValue_UndefinedHint(previousKind & MASK_KIND_RVALUE, dest->ptr);
    dest->v64 = src->v64;
}

// The counted copy.
inline void COPY_RValue(RValue* dest, const RValue* src) {
    const uint32_t previousKind = dest->kind;
    if (KIND_NEEDS_RELEASE(previousKind)) FREE_RValue__Pre(dest);
    COPY_RValue_Released(dest, src, previousKind);
}
