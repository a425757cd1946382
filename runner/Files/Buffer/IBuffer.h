// Byte buffers: a block with a position, a used size and an alignment, read
// and written as typed little-endian values.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Files/Code/RValue.h"

enum eBuffer_Format : int32_t {
    buffer_fixed = 0,
    buffer_grow = 1,
    buffer_wrap = 2,
    buffer_fast = 3,
    buffer_vbuffer = 4,  // behaves as buffer_fixed
};

enum eBuffer_Type : int32_t {
    buffer_u8 = 1,
    buffer_s8 = 2,
    buffer_u16 = 3,
    buffer_s16 = 4,
    buffer_u32 = 5,
    buffer_s32 = 6,
    buffer_f16 = 7,
    buffer_f32 = 8,
    buffer_f64 = 9,
    buffer_bool = 10,
    buffer_string = 11,
    buffer_u64 = 12,
    buffer_text = 13,
};

enum eBuffer_Seek : int32_t {
    buffer_seek_start = 0,
    buffer_seek_relative = 1,
    buffer_seek_end = 2,
};

class IBuffer {
public:
    // An empty grow buffer of alignment 1 that owns no memory yet.
    IBuffer();
    // A zeroed block of `size` bytes; a failed allocation leaves size 0.
    IBuffer(int size, eBuffer_Format kind, int alignment);
    // Wraps the given memory as it is (not moved to the alignment).
    IBuffer(void* memory, int size, eBuffer_Format kind, int alignment, bool owns);
    virtual ~IBuffer();
    IBuffer(const IBuffer&) = delete;
    IBuffer& operator=(const IBuffer&) = delete;

    // Typed write at the aligned position: 0, -1 (bad type, no text, size
    // overflow) or -2 (does not fit).
    virtual int Write(eBuffer_Type type, RValue* value);
    // buffer_u8 bytes at the position, unaligned: 0, -2 (does not fit) or -4
    // (another type).
    virtual int WriteArray(eBuffer_Type type, const uint8_t* bytes, int count);
    // Typed read at the aligned position: 0 or -1 (the result is the number
    // -3 when the read ran past the end).
    virtual int Read(eBuffer_Type type, RValue* result);
    // Moves the position; returns the new one.
    virtual int Seek(eBuffer_Seek base, int offset);
    // Typed access at an offset, without touching the position.
    virtual void Peek(int offset, eBuffer_Type type, RValue* result);
    virtual void Poke(int offset, eBuffer_Type type, RValue* value);
    // A new block of `size` bytes keeping what fits; negative sizes and failed
    // allocations change nothing.
    virtual void Resize(int size);

    // Files, text forms, digests and compression of ranges (IBuffer_Files).
    // The used-bytes range written whole into the save area.
    virtual bool Save(const char* file, int offset, int length);
    // The file (save area, else bundle) copied in at destOffset.
    virtual bool Load(const char* file, int srcOffset, int count, int destOffset);
    virtual void Base64encode(RValue* result, int offset, int length);
    virtual bool Base64decode(const char* text, int destOffset, int count);
    virtual void MD5(RValue* result, int offset, int length);
    virtual void SHA1(RValue* result, int offset, int length);
    virtual void CRC32(RValue* result, int offset, int length);
    // A new block (MemoryManager) holding the zlib stream of the used-bytes
    // range, or null.
    virtual uint8_t* Compress(int offset, int length, unsigned& outSize);
    // A new block holding the inflated used bytes, or null.
    virtual uint8_t* Decompress(unsigned& outSize);

    // Bulk copies, fills and surfaces (IBuffer_Copy); none moves the
    // position but GetSurface.
    virtual void Copy(int srcOffset, int count, IBuffer* dest, int destOffset, bool skipWhenUnused);
    virtual void Fill(int offset, int count, eBuffer_Type type, RValue* value, int stride, bool zeroGaps);
    virtual void GetSurface(int surface);
    virtual bool GetSurfaceDepth(int surface);
    virtual void SetSurface(int surface, int offset);
    virtual bool SetSurfaceDepth(int surface, int offset);

    // Copies into a buffer without touching its position; the destination
    // offset after the last byte copied, or -1.
    static int CopyMemoryToBuffer(IBuffer* dest, const uint8_t* src, int srcSize, int srcOffset, int count,
                                  int destOffset, bool grow, bool destWrap, bool srcWrap);
    static int CopyMemoryToMemory(uint8_t* dest, int destSize, const uint8_t* src, int srcSize, int srcOffset,
                                  int count, int destOffset, bool destWrap, bool srcWrap);

    // Writes the text as buffer_string; null is written as "\x04".
    int Write(const char* text);
    // A buffer_string read as a heap copy (ZubStrDup) or null.
    char* ReadString();
    // Raw transfer of size * count bytes at the position; the number of
    // bytes moved.
    int Write(const void* bytes, size_t size, size_t count);
    int Read(void* dest, size_t size, size_t count);
    // A new block holding the range (with wrap over the size, continuing at
    // byte 0; without over the used bytes); false when a pointer is null.
    bool SaveToFileInMemory(char** outData, int* outSize, int offset, int length, bool wrap);
    bool LoadFromFileInMemory(const char* data, int size, int srcOffset, int count, int destOffset);

    // Byte count of a type; 0 for the two text types and unknown types.
    static int SizeOf(eBuffer_Type type);
    // 1 for n < 2, else the smallest power of two not below n, at most 1024.
    static int GetPOW2Alignment(int n);

    void* m_pRawData = nullptr;
    uint32_t m_AllocSize = 0;
    uint8_t* m_pData = nullptr;
    int32_t m_Size = 0;
    int32_t m_Alignment = 1;
    int32_t m_Type = buffer_grow;
    int32_t m_Tell = 0;
    int32_t m_UsedSize = 0;
    int32_t m_WrapOffset = 0;
    RValue m_Temp{};  // the number 0
    bool m_bOwnsMemory = true;
    int32_t m_RefCount = 0;

    void GrowUsedSize(int64_t end);

protected:
    uint32_t Position() const { return static_cast<uint32_t>(m_Tell); }
    uint32_t Capacity() const { return static_cast<uint32_t>(m_Size); }

private:
    void AlignPosition();
    int GrowToFit(uint64_t end);
    void StoreBytes(uint32_t at, const uint8_t* bytes, uint32_t count);
    void ReadText(uint32_t at, RValue* result);
    int RawWriteWrap(const uint8_t* bytes, uint32_t count);
    int RawReadWrap(uint8_t* dest, uint32_t count);
};

// Every kind but buffer_fast.
class Buffer_Standard : public IBuffer {
public:
    using IBuffer::IBuffer;
};

// Single unsigned bytes only, never aligned.
class Buffer_Fast : public IBuffer {
public:
    using IBuffer::IBuffer;
    using IBuffer::Read;
    using IBuffer::Write;

    int Write(eBuffer_Type type, RValue* value) override;
    int Read(eBuffer_Type type, RValue* result) override;
    void Peek(int offset, eBuffer_Type type, RValue* result) override;
    void Poke(int offset, eBuffer_Type type, RValue* value) override;
};

// IEEE 754 binary16 on bit patterns.
uint16_t half_from_float(uint32_t floatBits);
uint32_t half_to_float(uint16_t half);
uint16_t half_add(uint16_t a, uint16_t b);
uint16_t half_mul(uint16_t a, uint16_t b);
