// Byte buffers: typed access with alignment, wrap-around and growth.
#include "Files/Buffer/IBuffer.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <vector>

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_String.h"
#include "Platform/MemoryManager.h"

namespace {

constexpr const char* SOURCE_FILE = "Files/Buffer/IBuffer";

bool IsValidType(eBuffer_Type type) { return type >= buffer_u8 && type <= buffer_text; }
bool IsTextType(eBuffer_Type type) { return type == buffer_string || type == buffer_text; }

void SetReal(RValue* value, double number) {
    FREE_RValue(value);
    value->val = number;
    value->flags = 0;
    value->kind = VALUE_REAL;
}

void SetInt32(RValue* value, int32_t number) {
    FREE_RValue(value);
    value->v64 = number;
    value->flags = 0;
    value->kind = VALUE_INT32;
}

void SetInt64(RValue* value, int64_t number) {
    FREE_RValue(value);
    value->v64 = number;
    value->flags = 0;
    value->kind = VALUE_INT64;
}

// A string value holding a copy of `length` bytes of text.
void SetText(RValue* value, const uint8_t* text, uint32_t length) {
    char* copy = static_cast<char*>(MemoryManager::Alloc(size_t(length) + 1, SOURCE_FILE, __LINE__, false));
    if (length != 0) memcpy(copy, text, length);
    copy[length] = '\0';
    auto* record = new RefString(nullptr);
    record->m_thing = copy;
    record->m_size = static_cast<int32_t>(length);
    FREE_RValue(value);
    value->pRefString = record;
    value->flags = 0;
    value->kind = VALUE_STRING;
}

template <typename T>
T LoadLE(const uint8_t* bytes) {
    T value;
    memcpy(&value, bytes, sizeof(T));
    return value;
}

template <typename T>
void StoreLE(uint8_t* bytes, T value) {
    memcpy(bytes, &value, sizeof(T));
}

// The bytes a typed write stores: a small value in `bytes`, or a text.
struct EncodedValue {
    uint8_t bytes[8];
    const uint8_t* data = bytes;
    uint32_t count = 0;
};

// Converts the value for the type; false when the type is unknown or the
// text cannot be had.
bool EncodeValue(eBuffer_Type type, RValue* value, EncodedValue* out) {
    out->count = static_cast<uint32_t>(IBuffer::SizeOf(type));
    switch (type) {
    case buffer_u8:
    case buffer_s8: out->bytes[0] = static_cast<uint8_t>(ZubGetInt32(value, 0)); return true;
    case buffer_u16: StoreLE(out->bytes, static_cast<uint16_t>(ZubGetUint32(value, 0))); return true;
    case buffer_s16: StoreLE(out->bytes, static_cast<int16_t>(ZubGetInt32(value, 0))); return true;
    case buffer_u32: StoreLE(out->bytes, ZubGetUint32(value, 0)); return true;
    case buffer_s32: StoreLE(out->bytes, ZubGetInt32(value, 0)); return true;
    case buffer_f16: {
        const float narrowed = static_cast<float>(ZubGetReal(value, 0));
        StoreLE(out->bytes, half_from_float(std::bit_cast<uint32_t>(narrowed)));
        return true;
    }
    case buffer_f32: StoreLE(out->bytes, ZubGetFloat(value, 0)); return true;
    case buffer_f64: StoreLE(out->bytes, ZubGetReal(value, 0)); return true;
    case buffer_bool: out->bytes[0] = ZubGetBool(value, 0) ? 1 : 0; return true;
    case buffer_u64: StoreLE(out->bytes, INT64_RValue(value)); return true;
    case buffer_string:
    case buffer_text: {
        const char* text = ZubGetString(value, 0);
        if (text == nullptr) return false;
        out->data = reinterpret_cast<const uint8_t*>(text);
        out->count = static_cast<uint32_t>(strlen(text)) + (type == buffer_string ? 1 : 0);
        return true;
    }
    }
    return false;
}

// Converts the stored bytes of a non-text type into the result.
void DecodeValue(eBuffer_Type type, const uint8_t* bytes, RValue* result) {
    switch (type) {
    case buffer_u8: SetInt32(result, bytes[0]); break;
    case buffer_s8: SetInt32(result, static_cast<int8_t>(bytes[0])); break;
    case buffer_u16: SetInt32(result, LoadLE<uint16_t>(bytes)); break;
    case buffer_s16: SetInt32(result, LoadLE<int16_t>(bytes)); break;
    case buffer_u32: SetInt64(result, LoadLE<uint32_t>(bytes)); break;
    case buffer_s32: SetInt32(result, LoadLE<int32_t>(bytes)); break;
    case buffer_f16: SetReal(result, std::bit_cast<float>(half_to_float(LoadLE<uint16_t>(bytes)))); break;
    case buffer_f32: SetReal(result, LoadLE<float>(bytes)); break;
    case buffer_f64: SetReal(result, LoadLE<double>(bytes)); break;
    case buffer_bool: SetInt32(result, bytes[0]); break;
    case buffer_u64: SetInt64(result, LoadLE<int64_t>(bytes)); break;
    default: break;
    }
}

// Walks `count` bytes from `start` of a block of `size` bytes, continuing
// at byte 0 after the end; move(offset in block, offset in walk, length) is
// called once per piece. Returns the offset after the last byte and how
// many times the end was reached.
template <typename Move>
uint32_t WalkWrapped(uint32_t start, uint32_t size, uint32_t count, uint64_t* wraps, Move move) {
    uint32_t at = start;
    uint32_t done = 0;
    *wraps = 0;
    while (done < count) {
        const uint32_t piece = std::min(count - done, size - at);
        move(at, done, piece);
        done += piece;
        at += piece;
        if (at == size) {
            at = 0;
            ++*wraps;
        }
    }
    return at;
}

// Fixed-size copies for the value widths, so they compile to plain moves.
void CopyValueBytes(uint8_t* to, const uint8_t* from, uint32_t count) {
    switch (count) {
    case 0: break;
    case 1: *to = *from; break;
    case 2: memcpy(to, from, 2); break;
    case 4: memcpy(to, from, 4); break;
    case 8: memcpy(to, from, 8); break;
    default: memcpy(to, from, count); break;
    }
}

uint32_t WrapPhaseAfter(uint32_t phase, uint64_t wraps, uint32_t size, uint32_t alignment) {
    return static_cast<uint32_t>((phase + (wraps % alignment) * (size % alignment)) % alignment);
}

}  // namespace

int IBuffer::SizeOf(eBuffer_Type type) {
    switch (type) {
    case buffer_u8:
    case buffer_s8:
    case buffer_bool: return 1;
    case buffer_u16:
    case buffer_s16:
    case buffer_f16: return 2;
    case buffer_u32:
    case buffer_s32:
    case buffer_f32: return 4;
    case buffer_f64:
    case buffer_u64: return 8;
    default: return 0;
    }
}

int IBuffer::GetPOW2Alignment(int n) {
    if (n < 2) return 1;
    if (n > 512) return 1024;
    return static_cast<int>(std::bit_ceil(static_cast<uint32_t>(n)));
}

IBuffer::IBuffer() = default;

IBuffer::IBuffer(int size, eBuffer_Format kind, int alignment)
    : m_Alignment(GetPOW2Alignment(alignment)), m_Type(kind) {
    const int32_t wanted = std::max(size, 0);
    const size_t bytes = size_t(wanted) + size_t(m_Alignment);
    m_pRawData = MemoryManager::Alloc(bytes, SOURCE_FILE, __LINE__, true);
    if (m_pRawData == nullptr) return;
    const auto address = reinterpret_cast<uintptr_t>(m_pRawData);
    const auto aligned = (address + uintptr_t(m_Alignment) - 1) & ~uintptr_t(m_Alignment - 1);
    m_pData = static_cast<uint8_t*>(m_pRawData) + (aligned - address);
    m_Size = wanted;
    m_AllocSize = static_cast<uint32_t>(bytes);
}

IBuffer::IBuffer(void* memory, int size, eBuffer_Format kind, int alignment, bool owns)
    : m_pRawData(memory),
      m_pData(static_cast<uint8_t*>(memory)),
      m_Size(std::max(size, 0)),
      m_Alignment(GetPOW2Alignment(alignment)),
      m_Type(kind),
      m_bOwnsMemory(owns) {
    m_AllocSize = static_cast<uint32_t>(m_Size) + static_cast<uint32_t>(m_Alignment);
}

IBuffer::~IBuffer() {
    if (m_bOwnsMemory) MemoryManager::Free(m_pRawData, false);
    FREE_RValue(&m_Temp);
    m_pRawData = nullptr;
    m_pData = nullptr;
    m_Size = 0;
    m_AllocSize = 0;
}

void IBuffer::GrowUsedSize(int64_t end) {
    m_UsedSize = static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(m_UsedSize, end), m_Size));
}

void IBuffer::AlignPosition() {
    if (m_Alignment == 1 && m_Type != buffer_wrap) return;
    const uint64_t alignment = uint64_t(m_Alignment);
    const uint64_t phase = uint64_t(m_WrapOffset);
    uint64_t position = ((Position() + phase + alignment - 1) & ~(alignment - 1)) - phase;
    if (m_Type == buffer_wrap && m_Size > 0 && position >= Capacity()) {
        const uint64_t wraps = position / Capacity();
        m_WrapOffset = static_cast<int32_t>(WrapPhaseAfter(m_WrapOffset, wraps, Capacity(), m_Alignment));
        position %= Capacity();
    }
    m_Tell = static_cast<int32_t>(static_cast<uint32_t>(position));
}

// Grows a grow buffer to cover `end`: -1 when that cannot be, else 0.
int IBuffer::GrowToFit(uint64_t end) {
    if (end > uint64_t(INT32_MAX)) return -1;
    uint64_t size = m_Size == 0 ? 4 : uint64_t(m_Size);
    while (size < end) size *= 2;
    Resize(static_cast<int>(std::min<uint64_t>(size, INT32_MAX)));
    return uint64_t(m_Size) >= end ? 0 : -1;
}

// Copies bytes to the position and advances it, wrapping in a wrap buffer.
void IBuffer::StoreBytes(uint32_t at, const uint8_t* bytes, uint32_t count) {
    if (m_Type != buffer_wrap) {
        CopyValueBytes(m_pData + at, bytes, count);
        m_Tell = static_cast<int32_t>(at + count);
        GrowUsedSize(int64_t(at) + count);
        return;
    }
    uint64_t wraps;
    const uint32_t end = WalkWrapped(at, Capacity(), count, &wraps, [&](uint32_t to, uint32_t from, uint32_t length) {
        memcpy(m_pData + to, bytes + from, length);
    });
    m_Tell = static_cast<int32_t>(end);
    m_WrapOffset = static_cast<int32_t>(WrapPhaseAfter(m_WrapOffset, wraps, Capacity(), m_Alignment));
    GrowUsedSize(wraps != 0 ? int64_t(m_Size) : int64_t(end));
}

// The text from `at` to the first zero byte or the end of the buffer.
void IBuffer::ReadText(uint32_t at, RValue* result) {
    const uint32_t available = at < Capacity() ? Capacity() - at : 0;
    const uint8_t* start = m_pData + at;
    const void* zero = available != 0 ? memchr(start, 0, available) : nullptr;
    const uint32_t length =
        zero != nullptr ? static_cast<uint32_t>(static_cast<const uint8_t*>(zero) - start) : available;
    SetText(result, start, length);
}

int IBuffer::Write(eBuffer_Type type, RValue* value) {
    AlignPosition();
    const uint32_t at = Position();
    if (at >= Capacity() && m_Type != buffer_grow) return -2;
    EncodedValue encoded;
    if (!IsValidType(type) || !EncodeValue(type, value, &encoded)) return -1;
    const uint64_t end = uint64_t(at) + encoded.count;
    if (end > Capacity()) {
        if (m_Type == buffer_grow) {
            if (GrowToFit(end) != 0) return -1;
        } else if (m_Type != buffer_wrap) {
            return -2;
        }
    }
    StoreBytes(at, encoded.data, encoded.count);
    return 0;
}

int IBuffer::Read(eBuffer_Type type, RValue* result) {
    SetReal(result, 0.0);
    AlignPosition();
    const uint32_t at = Position();
    if (at >= Capacity()) {
        SetReal(result, -3.0);
        return -1;
    }
    if (!IsValidType(type)) return -1;
    if (IsTextType(type)) {
        ReadText(at, result);
        m_Tell = static_cast<int32_t>(at + static_cast<uint32_t>(result->pRefString->size()) + 1);
        return 0;
    }
    const uint32_t count = static_cast<uint32_t>(SizeOf(type));
    if (m_Type != buffer_wrap) {
        if (uint64_t(at) + count > Capacity()) {
            SetReal(result, -3.0);
            return -1;
        }
        m_Tell = static_cast<int32_t>(at + count);
        DecodeValue(type, m_pData + at, result);
        return 0;
    }
    uint8_t bytes[8];
    uint64_t wraps;
    const uint32_t end = WalkWrapped(at, Capacity(), count, &wraps, [&](uint32_t from, uint32_t to, uint32_t length) {
        memcpy(bytes + to, m_pData + from, length);
    });
    m_Tell = static_cast<int32_t>(end);
    m_WrapOffset = static_cast<int32_t>(WrapPhaseAfter(m_WrapOffset, wraps, Capacity(), m_Alignment));
    DecodeValue(type, bytes, result);
    return 0;
}

void IBuffer::Peek(int offset, eBuffer_Type type, RValue* result) {
    if (offset < 0) return;
    const uint32_t count = static_cast<uint32_t>(SizeOf(type));
    uint32_t at = static_cast<uint32_t>(offset);
    if (m_Type == buffer_wrap) {
        if (m_Size == 0) return;
        at %= Capacity();
    } else if (uint64_t(at) + count > Capacity()) {
        return;
    }
    if (IsTextType(type)) {
        ReadText(at, result);
        return;
    }
    SetReal(result, 0.0);
    if (!IsValidType(type)) return;
    uint8_t bytes[8];
    uint64_t wraps;
    WalkWrapped(at, Capacity(), count, &wraps,
                [&](uint32_t from, uint32_t to, uint32_t length) { memcpy(bytes + to, m_pData + from, length); });
    DecodeValue(type, bytes, result);
}

void IBuffer::Poke(int offset, eBuffer_Type type, RValue* value) {
    if (offset < 0 || !IsValidType(type)) return;
    EncodedValue encoded;
    if (!EncodeValue(type, value, &encoded)) return;
    uint32_t at = static_cast<uint32_t>(offset);
    if (m_Type == buffer_wrap) {
        if (m_Size == 0) return;
        at %= Capacity();
    } else if (uint64_t(at) + encoded.count > Capacity()) {
        return;
    }
    uint64_t wraps;
    WalkWrapped(at, Capacity(), encoded.count, &wraps, [&](uint32_t to, uint32_t from, uint32_t length) {
        memcpy(m_pData + to, encoded.data + from, length);
    });
    GrowUsedSize(int64_t(at) + encoded.count);
}

int IBuffer::WriteArray(eBuffer_Type type, const uint8_t* bytes, int count) {
    if (type != buffer_u8) return -4;
    if (count <= 0 || bytes == nullptr) return 0;
    const uint64_t end = uint64_t(Position()) + uint32_t(count);
    if (end > Capacity()) {
        if (m_Type != buffer_grow || end > uint64_t(INT32_MAX)) return -2;
        Resize(static_cast<int>(std::max<uint64_t>(std::min<uint64_t>(2 * uint64_t(m_Size), INT32_MAX), end)));
        if (end > Capacity()) return -2;
    }
    memcpy(m_pData + Position(), bytes, uint32_t(count));
    m_Tell = static_cast<int32_t>(end);
    GrowUsedSize(int64_t(end));
    return 0;
}

int IBuffer::Seek(eBuffer_Seek base, int offset) {
    switch (base) {
    case buffer_seek_start:
        m_Tell = std::max(offset, 0);
        m_WrapOffset = 0;
        break;
    case buffer_seek_relative: {
        int64_t position = int64_t(Position()) + offset;
        if (m_Type == buffer_wrap && m_Size > 0) {
            const int64_t size = m_Size;
            const int64_t alignment = m_Alignment;
            const int64_t wraps = position < 0 ? (-position + size - 1) / size : position / size;
            const int64_t step = position < 0 ? alignment - size % alignment : size % alignment;
            m_WrapOffset = static_cast<int32_t>((m_WrapOffset + (wraps % alignment) * step) % alignment);
            position = ((position % size) + size) % size;
        }
        m_Tell = static_cast<int32_t>(std::clamp<int64_t>(position, 0, INT32_MAX));
        break;
    }
    case buffer_seek_end:
        m_Tell = offset > m_Size ? 0 : m_Size - std::max(offset, 0);
        m_WrapOffset = 0;
        break;
    default: break;
    }
    return m_Tell;
}

void IBuffer::Resize(int size) {
    if (size < 0) return;
    const size_t bytes = size_t(size) + size_t(m_Alignment);
    void* block = MemoryManager::Alloc(bytes, SOURCE_FILE, __LINE__, false);
    if (block == nullptr) return;
    const auto address = reinterpret_cast<uintptr_t>(block);
    const auto aligned = (address + uintptr_t(m_Alignment) - 1) & ~uintptr_t(m_Alignment - 1);
    auto* data = static_cast<uint8_t*>(block) + (aligned - address);
    const size_t kept = std::min<size_t>(size_t(m_Size), size_t(size));
    if (kept != 0) memcpy(data, m_pData, kept);
    memset(data + kept, 0, bytes - (aligned - address) - kept);
    if (m_bOwnsMemory) MemoryManager::Free(m_pRawData, false);
    m_pRawData = block;
    m_pData = data;
    m_bOwnsMemory = true;
    m_Size = size;
    m_AllocSize = static_cast<uint32_t>(bytes);
    if (Position() >= Capacity()) {
        m_Tell = 0;
        m_WrapOffset = 0;
    }
    GrowUsedSize(Position());
}

int IBuffer::Write(const char* text) {
    ZubCreateString(&m_Temp, text != nullptr ? text : "\x04");
    const int result = Write(buffer_string, &m_Temp);
    FREE_RValue(&m_Temp);
    m_Temp.kind = VALUE_UNDEFINED;
    return result;
}

char* IBuffer::ReadString() {
    Read(buffer_string, &m_Temp);
    char* copy = nullptr;
    if (m_Temp.Kind() == VALUE_STRING && m_Temp.pRefString != nullptr) copy = ZubStrDup(m_Temp.pRefString->get());
    FREE_RValue(&m_Temp);
    m_Temp.kind = VALUE_UNDEFINED;
    return copy;
}

int IBuffer::RawWriteWrap(const uint8_t* bytes, uint32_t count) {
    if (m_Size == 0) return 0;
    uint64_t wraps;
    const uint32_t end = WalkWrapped(Position() % Capacity(), Capacity(), count, &wraps,
                                     [&](uint32_t to, uint32_t from, uint32_t length) {
                                         memcpy(m_pData + to, bytes + from, length);
                                     });
    m_Tell = static_cast<int32_t>(end);
    GrowUsedSize(wraps != 0 ? int64_t(m_Size) : int64_t(end));
    return static_cast<int>(count);
}

int IBuffer::Write(const void* bytes, size_t size, size_t count) {
    const auto total = static_cast<int32_t>(size * count);
    if (bytes == nullptr) return 0;
    if (total <= 0) {
        GrowUsedSize(Position());
        return 0;
    }
    const auto* source = static_cast<const uint8_t*>(bytes);
    if (m_Type == buffer_wrap) return RawWriteWrap(source, uint32_t(total));
    const uint64_t end = uint64_t(Position()) + uint32_t(total);
    if (m_Type == buffer_grow && end > Capacity()) {
        if (end > uint64_t(INT32_MAX)) return 0;
        Resize(static_cast<int>(end));
    }
    if (Position() >= Capacity()) return 0;
    const uint32_t written = std::min(uint32_t(total), Capacity() - Position());
    memcpy(m_pData + Position(), source, written);
    m_Tell = static_cast<int32_t>(Position() + written);
    GrowUsedSize(Position());
    return static_cast<int>(written);
}

int IBuffer::RawReadWrap(uint8_t* dest, uint32_t count) {
    if (m_Size == 0) return 0;
    uint64_t wraps;
    m_Tell = static_cast<int32_t>(WalkWrapped(Position() % Capacity(), Capacity(), count, &wraps,
                                              [&](uint32_t from, uint32_t to, uint32_t length) {
                                                  memcpy(dest + to, m_pData + from, length);
                                              }));
    return static_cast<int>(count);
}

int IBuffer::Read(void* dest, size_t size, size_t count) {
    const auto total = static_cast<int32_t>(size * count);
    if (dest == nullptr || total <= 0) return 0;
    auto* target = static_cast<uint8_t*>(dest);
    if (m_Type == buffer_wrap) return RawReadWrap(target, uint32_t(total));
    if (Position() >= Capacity()) return 0;
    const uint32_t read = std::min(uint32_t(total), Capacity() - Position());
    memcpy(target, m_pData + Position(), read);
    m_Tell = static_cast<int32_t>(Position() + read);
    return static_cast<int>(read);
}

int Buffer_Fast::Write(eBuffer_Type type, RValue* value) {
    if (type != buffer_u8) return -4;
    if (Position() >= Capacity()) return -2;
    const auto byte = static_cast<uint8_t>(ZubGetInt32(value, 0));
    m_UsedSize = std::max(m_UsedSize, m_Tell + 1);
    m_pData[m_Tell++] = byte;
    return 0;
}

int Buffer_Fast::Read(eBuffer_Type type, RValue* result) {
    SetReal(result, 0.0);
    if (type != buffer_u8) return -4;
    if (Position() >= Capacity()) return -2;
    result->val = m_pData[m_Tell++];
    return 0;
}

void Buffer_Fast::Peek(int offset, eBuffer_Type type, RValue* result) {
    SetReal(result, 0.0);
    if (type == buffer_u8 && offset >= 0 && offset < m_Size) result->val = m_pData[offset];
}

void Buffer_Fast::Poke(int offset, eBuffer_Type type, RValue* value) {
    if (type != buffer_u8 || offset < 0 || offset >= m_Size) return;
    const auto byte = static_cast<uint8_t>(ZubGetInt32(value, 0));
    m_UsedSize = std::max(m_UsedSize, offset + 1);
    m_pData[offset] = byte;
}

uint16_t half_from_float(uint32_t floatBits) {
    const auto sign = static_cast<uint16_t>((floatBits >> 16) & 0x8000);
    const uint32_t exponent = (floatBits >> 23) & 0xFF;
    const uint32_t fraction = floatBits & 0x7FFFFF;
    const uint32_t rounded = fraction + 2 * (fraction & 0x1000);
    if (exponent == 255 && (fraction & 0x400000) != 0) return sign | 0x7E00;
    if (exponent < 102) return sign;
    if (exponent < 113) return sign | static_cast<uint16_t>((rounded | 0x800000) >> (126 - exponent));
    if (exponent < 143) {
        if (rounded >= 0x800000) return sign | static_cast<uint16_t>((exponent - 111) << 10);
        return sign | static_cast<uint16_t>(((exponent - 112) << 10) | (rounded >> 13));
    }
    return sign | 0x7C00;
}

uint32_t half_to_float(uint16_t half) {
    const uint32_t sign = uint32_t(half & 0x8000) << 16;
    uint32_t exponent = (half >> 10) & 0x1F;
    uint32_t mantissa = half & 0x3FF;
    if (exponent == 31) return sign | 0x7F800000 | (mantissa << 13);
    if (exponent != 0) return sign | ((exponent + 112) << 23) | (mantissa << 13);
    if (mantissa == 0) return sign;
    exponent = 113;
    while ((mantissa & 0x400) == 0) {
        mantissa <<= 1;
        --exponent;
    }
    return sign | (exponent << 23) | ((mantissa & 0x3FF) << 13);
}

namespace {

constexpr uint16_t HALF_QUIET_NAN = 0x7E00;
constexpr uint16_t HALF_INFINITY = 0x7C00;

bool HalfIsNaN(uint16_t h) { return (h & 0x7FFF) > HALF_INFINITY; }
bool HalfIsInfinite(uint16_t h) { return (h & 0x7FFF) == HALF_INFINITY; }

// A finite half as significand * 2^exponent.
struct HalfParts {
    int64_t significand;
    int exponent;
};

HalfParts HalfDecompose(uint16_t h) {
    const int biased = (h >> 10) & 0x1F;
    const int64_t mantissa = h & 0x3FF;
    if (biased == 0) return {mantissa, -24};
    return {mantissa | 0x400, biased - 25};
}

// Rounds magnitude * 2^exponent to the nearest half, ties to even.
uint16_t HalfRound(uint16_t sign, uint64_t magnitude, int exponent) {
    if (magnitude == 0) return sign;
    const int top = exponent + static_cast<int>(std::bit_width(magnitude)) - 1;
    if (top > 15) return sign | HALF_INFINITY;
    const int quantum = std::max(top - 10, -24);
    const int shift = quantum - exponent;
    uint64_t kept = magnitude;
    if (shift > 0) {
        kept = magnitude >> shift;
        const uint64_t dropped = magnitude & ((uint64_t(1) << shift) - 1);
        const uint64_t halfway = uint64_t(1) << (shift - 1);
        if (dropped > halfway || (dropped == halfway && (kept & 1) != 0)) ++kept;
    } else {
        kept = magnitude << -shift;
    }
    const uint64_t bits = (uint64_t(quantum + 24) << 10) + kept;
    return sign | static_cast<uint16_t>(std::min<uint64_t>(bits, HALF_INFINITY));
}

}  // namespace

uint16_t half_add(uint16_t a, uint16_t b) {
    if (HalfIsNaN(a) || HalfIsNaN(b)) return HALF_QUIET_NAN;
    if (HalfIsInfinite(a) && HalfIsInfinite(b) && a != b) return HALF_QUIET_NAN;
    if (HalfIsInfinite(a)) return a;
    if (HalfIsInfinite(b)) return b;
    const HalfParts x = HalfDecompose(a);
    const HalfParts y = HalfDecompose(b);
    const int low = std::min(x.exponent, y.exponent);
    const int64_t sx = (x.significand << (x.exponent - low)) * ((a & 0x8000) != 0 ? -1 : 1);
    const int64_t sy = (y.significand << (y.exponent - low)) * ((b & 0x8000) != 0 ? -1 : 1);
    const int64_t sum = sx + sy;
    if (sum == 0) return static_cast<uint16_t>(a & b & 0x8000);
    const uint16_t sign = sum < 0 ? 0x8000 : 0;
    return HalfRound(sign, static_cast<uint64_t>(sum < 0 ? -sum : sum), low);
}

uint16_t half_mul(uint16_t a, uint16_t b) {
    const auto sign = static_cast<uint16_t>((a ^ b) & 0x8000);
    if (HalfIsNaN(a) || HalfIsNaN(b)) return HALF_QUIET_NAN;
    const bool zeroA = (a & 0x7FFF) == 0;
    const bool zeroB = (b & 0x7FFF) == 0;
    if (HalfIsInfinite(a) || HalfIsInfinite(b)) return (zeroA || zeroB) ? HALF_QUIET_NAN : sign | HALF_INFINITY;
    const HalfParts x = HalfDecompose(a);
    const HalfParts y = HalfDecompose(b);
    return HalfRound(sign, uint64_t(x.significand * y.significand), x.exponent + y.exponent);
}

namespace {

// The bytes of a fill value: as a typed write, except that u16 and u32 take
// the value as a signed 32-bit integer.
bool EncodeFillValue(eBuffer_Type type, RValue* value, EncodedValue* out) {
    if (type == buffer_u16 || type == buffer_u32) {
        const int32_t number = ZubGetInt32(value, 0);
        out->count = static_cast<uint32_t>(IBuffer::SizeOf(type));
        memcpy(out->bytes, &number, out->count);
        return true;
    }
    return EncodeValue(type, value, out);
}

// Doubles the written pattern until `total` bytes from `start` hold it.
void RepeatPattern(uint8_t* start, size_t pattern, size_t total) {
    size_t done = pattern;
    while (done < total) {
        const size_t piece = std::min(done, total - done);
        memcpy(start + done, start, piece);
        done += piece;
    }
}

}  // namespace

void IBuffer::Fill(int offset, int count, eBuffer_Type type, RValue* value, int stride, bool zeroGaps) {
    if (m_Size == 0 || !IsValidType(type)) return;
    EncodedValue encoded;
    if (!EncodeFillValue(type, value, &encoded)) return;
    const bool wrap = m_Type == buffer_wrap;
    int64_t length = count < 0 ? m_Size : count;
    int64_t at;
    if (wrap) {
        at = offset % m_Size;
        if (at < 0) at += m_Size;
    } else {
        if (offset < 0 || offset >= m_Size) return;
        at = offset;
        length = std::min<int64_t>(length, m_Size - at);
    }
    const int64_t width = stride <= 0 ? encoded.count : std::min<int64_t>(encoded.count, stride);
    if (width == 0 || length < width) return;
    const int64_t end = at + length;
    const int64_t alignment = m_Alignment;
    auto put = [&](int64_t from, int64_t bytes, const uint8_t* source) {
        for (int64_t done = 0; done < bytes;) {
            const int64_t place = from + done;
            const int64_t index = place % m_Size;
            const int64_t piece = std::min(bytes - done, int64_t(m_Size) - index);
            if (source != nullptr) memcpy(m_pData + index, source + done, size_t(piece));
            else memset(m_pData + index, 0, size_t(piece));
            done += piece;
        }
        GrowUsedSize(std::min<int64_t>(from + bytes, m_Size));
    };
    const int64_t step = stride > 0 ? stride : (width + alignment - 1) / alignment * alignment;
    if (!wrap && (zeroGaps || step == width) && (stride > 0 || at % alignment == 0)) {
        // One element padded with zeros to the step, repeated; the padding
        // after the last element only when a whole element's room is left.
        const int64_t last = at + (length - width) / step * step;
        const int64_t stop = end - (last + width) >= width ? std::min(last + step, end) : last + width;
        const size_t first = size_t(std::min(step, stop - at));
        std::vector<uint8_t> cell(first, 0);
        memcpy(cell.data(), encoded.data, size_t(std::min<int64_t>(width, int64_t(first))));
        memcpy(m_pData + at, cell.data(), first);
        RepeatPattern(m_pData + at, first, size_t(stop - at));
        GrowUsedSize(stop);
        return;
    }
    int64_t point = at;
    int64_t elementStart = at;
    bool element = !(stride <= 0 && at % alignment != 0);
    for (;;) {
        if (element) {
            elementStart = point;
            put(point, width, encoded.data);
            point += width;
        } else {
            int64_t next = stride > 0 ? elementStart + stride : (point + alignment - 1) / alignment * alignment;
            next = std::min(next, end);
            if (next > point) {
                if (zeroGaps) put(point, next - point, nullptr);
                else GrowUsedSize(std::min<int64_t>(next, m_Size));
            }
            point = next;
        }
        if (end - point < width) return;
        element = !element;
    }
}
