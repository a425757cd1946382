#include "Files/Code/Code_Serialise.h"

#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_String.h"

namespace {

// Smallest record of an array element: its kind word.
constexpr int64_t kMinRecordBytes = 4;

void WriteField(IBuffer* buffer, eBuffer_Type type, uint32_t kind, int64_t payload) {
    RValue field{};
    field.v64 = payload;
    field.kind = kind;
    buffer->Write(type, &field);
}

void WriteInt(IBuffer* buffer, int32_t value) { WriteField(buffer, buffer_s32, VALUE_INT32, value); }

void WriteReal(IBuffer* buffer, double value) {
    RValue field{};
    field.val = value;
    field.kind = VALUE_REAL;
    buffer->Write(buffer_f64, &field);
}

void WriteArray(IBuffer* buffer, const RValue* value) {
    const RefDynamicArrayOfRValue* array = value->pArray;
    const int32_t length = array != nullptr ? array->length : 0;
    WriteInt(buffer, length);
    for (int32_t i = 0; i < length; ++i) RValue_Serialise(buffer, &array->m_Array[i]);
}

bool IsKnownKind(uint32_t kind) {
    const uint32_t low = kind & MASK_KIND_RVALUE;
    return low <= VALUE_REF || low == VALUE_UNSET;
}

int64_t BytesLeft(const IBuffer* buffer) {
    const int64_t left = int64_t(buffer->m_Size) - buffer->m_Tell;
    return left > 0 ? left : 0;
}

bool ReadInt(IBuffer* buffer, int32_t* out) {
    RValue field{};
    if (buffer->Read(buffer_s32, &field) != 0) return false;
    *out = field.v32;
    return true;
}

bool ReadPayload(IBuffer* buffer, eBuffer_Type type, RValue* out) {
    RValue field{};
    if (buffer->Read(type, &field) != 0) return false;
    out->v64 = field.v64;
    return true;
}

bool ReadText(IBuffer* buffer, RValue* out) {
    out->kind = VALUE_UNDEFINED;
    if (BytesLeft(buffer) == 0) return false;
    char* text = buffer->ReadString();
    ZubCreateString(out, text);
    ZubStrFree(text);
    return true;
}

bool ReadValue(IBuffer* buffer, RValue* out, int depth);

bool ReadArray(IBuffer* buffer, RValue* out, int depth) {
    out->pArray = ARRAY_RefAlloc();
    out->kind = VALUE_ARRAY;
    int32_t length = 0;
    if (depth >= SERIALISE_MAX_DEPTH || !ReadInt(buffer, &length)) return false;
    if (length < 0 || length * kMinRecordBytes > BytesLeft(buffer)) return false;
    for (int32_t i = 0; i < length; ++i) {
        RValue element{};
        const bool ok = ReadValue(buffer, &element, depth + 1);
        AddRValueToArray(out->pArray, &element);
        FREE_RValue(&element);
        if (!ok) return false;
    }
    return true;
}

bool ReadValue(IBuffer* buffer, RValue* out, int depth) {
    out->v64 = 0;
    out->flags = 0;
    out->kind = VALUE_UNDEFINED;
    int32_t kind = 0;
    if (!ReadInt(buffer, &kind) || !IsKnownKind(static_cast<uint32_t>(kind))) return false;
    out->kind = static_cast<uint32_t>(kind);
    switch (out->Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: return ReadPayload(buffer, buffer_f64, out);
    case VALUE_STRING: return ReadText(buffer, out);
    case VALUE_ARRAY: return ReadArray(buffer, out, depth);
    case VALUE_PTR:
    case VALUE_INT64:
    case VALUE_REF: return ReadPayload(buffer, buffer_u64, out);
    case VALUE_INT32: return ReadInt(buffer, &out->v32);
    default: return true;
    }
}

}  // namespace

void RValue_Serialise(IBuffer* buffer, const RValue* value) {
    WriteField(buffer, buffer_u32, VALUE_INT64, value->kind);
    switch (value->Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: WriteReal(buffer, value->val); break;
    case VALUE_STRING: buffer->Write(value->pRefString != nullptr ? value->pRefString->get() : nullptr); break;
    case VALUE_ARRAY: WriteArray(buffer, value); break;
    case VALUE_PTR:
    case VALUE_INT64:
    case VALUE_REF: WriteField(buffer, buffer_u64, VALUE_INT64, value->v64); break;
    case VALUE_INT32: WriteInt(buffer, value->v32); break;
    default: break;
    }
}

bool RValue_DeSerialise(IBuffer* buffer, RValue* value) { return ReadValue(buffer, value, 0); }
