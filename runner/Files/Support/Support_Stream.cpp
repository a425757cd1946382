// CStream: growable byte stream, hexadecimal text form and zlib compression.
#include "Files/Support/Support_Stream.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Files/IO/LoadSave.h"
#include "Platform/Console.h"
#include "Platform/MemoryManager.h"

#define ZUB_ASSERT(cond) ((cond) ? (void)0 : AssertionFailed(#cond, __FILE__, __LINE__))

namespace {

constexpr const char* SOURCE_FILE = "Files/Support/Support_Stream";
constexpr int ZCHUNK = 16384;

[[noreturn]] void AssertionFailed(const char* expression, const char* file, int line) {
    dbg_csol.Output("Assertion failed: %s (%s:%d)\n", expression, file, line);
    std::abort();
}

uint8_t* AllocBytes(int64_t size, bool clear) {
    if (size <= 0) return nullptr;
    return static_cast<uint8_t*>(MemoryManager::Alloc(size_t(size), SOURCE_FILE, __LINE__, clear));
}

char IntToHex(int digit) { return "0123456789ABCDEF"[digit & 0xF]; }

bool isHexdigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

int Hex2Int(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return c - 'a' + 10;
}

void* MyZAlloc(void*, uInt items, uInt size) {
    return MemoryManager::Alloc(size_t(items) * size, SOURCE_FILE, __LINE__, true);
}

void MyZFree(void*, void* block) { MemoryManager::Free(block, false); }

z_stream NewZStream() {
    z_stream stream{};
    stream.zalloc = MyZAlloc;
    stream.zfree = MyZFree;
    return stream;
}

// Appends what zlib left in the window; false when the output cannot grow.
bool AppendWindow(CStream* output, const uint8_t* window, const z_stream& stream) {
    const int64_t have = ZCHUNK - int64_t(stream.avail_out);
    return have == 0 || output->Write(window, have) == have;
}

}  // namespace

CStream::CStream(int size) : m_Size(std::max(size, 0)), m_pData(AllocBytes(size, true)) {
    if (m_pData == nullptr) m_Size = 0;
}

CStream::~CStream() { Clear(); }

void CStream::Clear() {
    if (!m_External) MemoryManager::Free(m_pData, false);
    m_pData = nullptr;
    m_Size = 0;
}

void CStream::Free(CStream* stream) { delete stream; }

int64_t CStream::Seek(int64_t offset, int origin) {
    switch (origin) {
    case 0: m_Position = offset; break;
    case 1: m_Position += offset; break;
    case 2: m_Position = m_Size + offset; break;
    default: break;
    }
    return m_Position;
}

int64_t CStream::Remaining() const {
    return (m_Position >= 0 && m_Position < m_Size) ? m_Size - m_Position : 0;
}

void CStream::ReplaceData(uint8_t* data, int64_t size) {
    Clear();
    m_External = false;
    m_pData = data;
    m_Size = data != nullptr ? size : 0;
}

// Grows to cover count more bytes at the position: twice the size, or the
// end when that is more; new bytes read as zero. A view is first copied into
// a block of its own.
bool CStream::EnsureRoom(int64_t count) {
    if (m_Position < 0) return false;
    const int64_t end = m_Position + count;
    if (end <= m_Size) return true;
    const int64_t size = std::max(2 * m_Size, end);
    uint8_t* data;
    if (m_External) {
        data = AllocBytes(size, true);
        if (data != nullptr && m_Size > 0) memcpy(data, m_pData, size_t(m_Size));
    } else {
        data = static_cast<uint8_t*>(MemoryManager::ReAlloc(m_pData, size_t(size), SOURCE_FILE, __LINE__, true));
        if (data == nullptr) MemoryManager::Free(m_pData, false);
    }
    m_External = false;
    m_pData = data;
    if (data == nullptr) {
        m_Size = 0;
        return false;
    }
    memset(data + m_Size, 0, size_t(size - m_Size));
    m_Size = size;
    return true;
}

void CStream::LoadFromMemory(void* block, int64_t length) {
    if (!m_External && m_pData != block) MemoryManager::Free(m_pData, false);
    m_pData = static_cast<uint8_t*>(block);
    m_Size = length;
    m_Position = 0;
}

void CStream::LoadFromFile(const char* name, int skip) {
    ReplaceData(nullptr, 0);
    int length = 0;
    void* block = LoadSave::SaveFileExists(name) ? LoadSave::ReadSaveFile(name, &length)
                                                 : LoadSave::ReadBundleFile(name, &length);
    if (block == nullptr) return;
    if (skip >= 0 && skip < length) {
        uint8_t* data = AllocBytes(length - skip, false);
        if (data != nullptr) memcpy(data, static_cast<uint8_t*>(block) + skip, size_t(length - skip));
        ReplaceData(data, length - skip);
    }
    MemoryManager::Free(block, false);
}

bool CStream::SaveToFile(const char* name) {
    if (m_pData == nullptr) return false;
    const int64_t length = std::clamp<int64_t>(m_Position, 0, m_Size);
    return LoadSave::WriteFile(name, m_pData, static_cast<int>(length));
}

int64_t CStream::Write(const void* source, int64_t count) {
    if (count <= 0 || source == nullptr || !EnsureRoom(count)) return 0;
    memcpy(m_pData + m_Position, source, size_t(count));
    m_Position += count;
    return count;
}

int64_t CStream::Read(void* destination, int64_t count) {
    if (destination == nullptr || count <= 0) return 0;
    const int64_t taken = std::min(count, Remaining());
    if (taken == 0) return 0;
    memcpy(destination, m_pData + m_Position, size_t(taken));
    m_Position += taken;
    return taken;
}

bool CStream::TakeExact(void* destination, int64_t count) {
    if (Remaining() < count) return false;
    return Read(destination, count) == count;
}

int64_t CStream::_AllocExtraSpace(int64_t count) {
    if (count <= 0 || !EnsureRoom(count)) return 0;
    return count;
}

int64_t CStream::CopyFrom(CStream* source, int64_t count, bool external) {
    if (count < 0) return 0;
    if (count == 0) {
        const int64_t whole = source->m_Size;
        const int64_t copied = Write(source->m_pData, whole);
        source->m_Position = whole;
        return copied;
    }
    const int64_t taken = std::min(count, source->Remaining());
    if (external) {
        ReplaceData(nullptr, 0);
        m_External = true;
        m_pData = taken > 0 ? source->m_pData + source->m_Position : nullptr;
        m_Size = taken;
        m_Position = taken;
    } else if (Write(source->m_pData + source->m_Position, taken) != taken) {
        return 0;
    }
    source->m_Position += taken;
    return taken;
}

void CStream::WriteInteger(int32_t value) { Write(&value, sizeof value); }

void CStream::WriteInteger64(int64_t value) { Write(&value, sizeof value); }

void CStream::WriteReal(double value) { Write(&value, sizeof value); }

void CStream::WriteBoolean(bool value) {
    const uint8_t bytes[4] = {static_cast<uint8_t>(value ? 1 : 0), 0, 0, 0};
    Write(bytes, sizeof bytes);
}

void CStream::WriteString(const char* text) {
    const auto length = static_cast<int32_t>(text != nullptr ? strlen(text) : 0);
    WriteInteger(length);
    Write(text, length);
}

int32_t CStream::ReadInteger() {
    int32_t value = 0;
    return TakeExact(&value, sizeof value) ? value : 0;
}

int64_t CStream::ReadInteger64() {
    int64_t value = 0;
    return TakeExact(&value, sizeof value) ? value : 0;
}

double CStream::ReadReal() {
    double value = 0.0;
    return TakeExact(&value, sizeof value) ? value : 0.0;
}

bool CStream::ReadBoolean() {
    uint8_t bytes[4] = {};
    if (!TakeExact(bytes, sizeof bytes)) return false;
    return (bytes[0] | bytes[1] | bytes[2] | bytes[3]) != 0;
}

// The block holds only the bytes that are there, so a stored length past
// the end allocates nothing more.
char* CStream::ReadString() {
    if (Remaining() < 4) return static_cast<char*>(MemoryManager::Alloc(1, SOURCE_FILE, __LINE__, true));
    const int32_t length = ReadInteger();
    if (length <= 0) return nullptr;
    const int64_t taken = std::min<int64_t>(length, Remaining());
    auto* text = static_cast<char*>(MemoryManager::Alloc(size_t(taken) + 1, SOURCE_FILE, __LINE__, true));
    Read(text, taken);
    return text;
}

void CStream::ReadString(char*& Result) {
    ZUB_ASSERT(Result == NULL);
    Result = ReadString();
}

CStream* CStream::ReadStream() {
    const int32_t length = ReadInteger();
    auto* stream = new CStream(0);
    stream->CopyFrom(this, length);
    stream->m_Position = 0;
    return stream;
}

void CStream::ConvertToString(char** result) {
    const int64_t count = std::min(m_Position, m_Size);
    if (count <= 0) {
        *result = nullptr;
        return;
    }
    auto* text = static_cast<char*>(MemoryManager::Alloc(size_t(count) * 2 + 1, SOURCE_FILE, __LINE__, false));
    for (int64_t i = 0; i < count; ++i) {
        text[2 * i] = IntToHex(m_pData[i] >> 4);
        text[2 * i + 1] = IntToHex(m_pData[i]);
    }
    text[2 * count] = '\0';
    *result = text;
}

int CStream::ConvertFromString(const char* text) {
    if (text == nullptr || text[0] == '\0') return 0;
    int digits = 0;
    while (isHexdigit(text[digits]) && isHexdigit(text[digits + 1])) digits += 2;
    uint8_t* data = AllocBytes(digits / 2, false);
    for (int i = 0; data != nullptr && i < digits / 2; ++i)
        data[i] = static_cast<uint8_t>(Hex2Int(text[2 * i]) << 4 | Hex2Int(text[2 * i + 1]));
    ReplaceData(data, digits / 2);
    m_Position = 0;
    return digits;
}

int64_t CStream::WriteCompressedStream(CStream* source) {
    const int64_t position = source->m_Position;
    source->m_Position = 0;
    CStream compressed(0);
    ZCompressStream(source, &compressed, Z_DEFAULT_COMPRESSION);
    source->m_Position = position;
    WriteInteger(compressed.GetSize());
    Write(compressed.m_pData, compressed.m_Size);
    return position;
}

CStream* CStream::ReadCompressedStream() {
    const int32_t length = ReadInteger();
    if (length <= 0 || length > Remaining()) return nullptr;
    CStream view(0);
    view.CopyFrom(this, length, true);
    view.m_Position = 0;
    dbg_csol.Output("ZDecompressStream %d\n", length);
    auto* output = new CStream(0);
    if (ZDecompressStream(&view, output) != 0) {
        delete output;
        return nullptr;
    }
    dbg_csol.Output("Done ZDecompressStream\n");
    output->m_Position = 0;
    return output;
}

int64_t CStream::SkipCompressedStream() {
    const int32_t length = ReadInteger();
    m_Position += std::clamp<int64_t>(length, 0, Remaining());
    return m_Position;
}

int ZCompressStream(CStream* input, CStream* output, int level) {
    z_stream stream = NewZStream();
    int ret = deflateInit(&stream, level);
    if (ret != Z_OK) return ret;
    uint8_t in[ZCHUNK];
    uint8_t out[ZCHUNK];
    int flush;
    do {
        const int64_t taken = input->Read(in, ZCHUNK);
        stream.avail_in = static_cast<uInt>(taken);
        stream.next_in = in;
        flush = (taken < ZCHUNK || input->GetPosition() >= input->m_Size) ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.avail_out = ZCHUNK;
            stream.next_out = out;
            ret = deflate(&stream, flush);
            ZUB_ASSERT(ret != Z_STREAM_ERROR);
            if (!AppendWindow(output, out, stream)) {
                deflateEnd(&stream);
                return -1;
            }
        } while (stream.avail_out == 0);
        ZUB_ASSERT(stream.avail_in == 0);
    } while (flush != Z_FINISH);
    ZUB_ASSERT(ret == Z_STREAM_END);
    deflateEnd(&stream);
    return 0;
}

int ZDecompressStream(CStream* input, CStream* output) {
    z_stream stream = NewZStream();
    int ret = inflateInit(&stream);
    if (ret != Z_OK) return ret;
    uint8_t in[ZCHUNK];
    uint8_t out[ZCHUNK];
    do {
        stream.avail_in = static_cast<uInt>(input->Read(in, ZCHUNK));
        stream.next_in = in;
        if (stream.avail_in == 0) {
            inflateEnd(&stream);
            return Z_DATA_ERROR;
        }
        do {
            stream.avail_out = ZCHUNK;
            stream.next_out = out;
            ret = inflate(&stream, Z_NO_FLUSH);
            ZUB_ASSERT(ret != Z_STREAM_ERROR);
            if (ret == Z_NEED_DICT) ret = Z_DATA_ERROR;
            if (ret == Z_DATA_ERROR || ret == Z_MEM_ERROR) {
                inflateEnd(&stream);
                return ret;
            }
            if (!AppendWindow(output, out, stream)) {
                inflateEnd(&stream);
                return -1;
            }
        } while (stream.avail_out == 0);
    } while (ret != Z_STREAM_END);
    inflateEnd(&stream);
    return 0;
}
