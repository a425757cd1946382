// CStream: a growable in-memory byte stream with one read and write
// position; little-endian typed values, a hexadecimal text form and zlib
// compression of whole streams.
#pragma once

#include <cstdint>

class CStream {
public:
    // A cleared block of `size` bytes (none for 0).
    explicit CStream(int size);
    ~CStream();
    CStream(const CStream&) = delete;
    CStream& operator=(const CStream&) = delete;

    // Frees owned data; the stream is then empty.
    void Clear();
    // Frees the stream and its owned data; null does nothing.
    static void Free(CStream* stream);

    uint8_t* GetMemory() const { return m_pData; }
    int64_t GetPosition() const { return m_Position; }
    int32_t GetSize() const { return static_cast<int32_t>(m_Size); }
    void SetPosition(int position) { m_Position = position; }
    // Origin 0 start, 1 current, 2 end; nothing is clamped.
    int64_t Seek(int64_t offset, int origin);

    // Reads the block in place of the stream's bytes (not copied).
    void LoadFromMemory(void* block, int64_t length);
    // The named file (save area, else bundle) after its first `skip` bytes.
    void LoadFromFile(const char* name, int skip);
    // Writes bytes 0 to the position into the save area; false on failure.
    bool SaveToFile(const char* name);

    int64_t Write(const void* source, int64_t count);
    int64_t WriteBuffer(const void* source, int64_t count) { return Write(source, count); }
    // Copies what is there of `count` bytes; the number copied.
    int64_t Read(void* destination, int64_t count);
    int64_t ReadBuffer(void* destination, int64_t count) { return Read(destination, count); }
    // Room for count more bytes at the position: count, or 0.
    int64_t _AllocExtraSpace(int64_t count);
    int64_t CopyFrom(CStream* source, int64_t count) { return CopyFrom(source, count, false); }
    // Count 0 appends the whole source; with external this stream becomes a
    // view of the source's next count bytes.
    int64_t CopyFrom(CStream* source, int64_t count, bool external);

    void WriteInteger(int32_t value);
    void WriteInteger64(int64_t value);
    void WriteReal(double value);
    void WriteBoolean(bool value);
    // Int32 byte length (0 for null), then the bytes.
    void WriteString(const char* text);
    // 0 (false) without moving when fewer bytes than the width remain.
    int32_t ReadInteger();
    int64_t ReadInteger64();
    double ReadReal();
    bool ReadBoolean();
    // A new zero-terminated block (ZubFree) of what remains of the stored
    // text, null for length 0, empty when the length field is missing.
    char* ReadString();
    void ReadString(char*& result);
    // A new stream of the next stored block, positioned at 0.
    CStream* ReadStream();

    // Two upper-case hex digits per byte before the position, or null.
    void ConvertToString(char** result);
    // Replaces the stream with the bytes of the leading hex digit pairs;
    // returns the number of digits used.
    int ConvertFromString(const char* text);

    // Appends the source, compressed, with an int32 length in front; returns
    // the source's position.
    int64_t WriteCompressedStream(CStream* source);
    // The next compressed block inflated into a new stream; null when the
    // block is cut short or does not inflate.
    CStream* ReadCompressedStream();
    // Moves past the next compressed block; returns the new position.
    int64_t SkipCompressedStream();

    bool m_External = false;
    int64_t m_Size = 0;
    int64_t m_Position = 0;
    uint8_t* m_pData = nullptr;

private:
    bool EnsureRoom(int64_t count);
    int64_t Remaining() const;
    // Takes the next `count` bytes only when all are there.
    bool TakeExact(void* destination, int64_t count);
    // Replaces the bytes with an owned block of `size` bytes.
    void ReplaceData(uint8_t* data, int64_t size);
};

// 0 or a zlib error code; output is appended at the output's position.
int ZCompressStream(CStream* input, CStream* output, int level);
int ZDecompressStream(CStream* input, CStream* output);

inline bool IsBigEndian() { return false; }
