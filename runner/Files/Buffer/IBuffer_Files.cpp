// Buffers and the outside: files, Base64, digests and zlib compression.
#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Code_String.h"
#include "Files/IO/LoadSave.h"
#include "Files/Support/Support_Encoding.h"
#include "Files/Support/Support_Hash.h"
#include "Platform/Console.h"
#include "Platform/MemoryManager.h"

namespace {

constexpr const char* SOURCE_FILE = "Files/Buffer/IBuffer";
constexpr unsigned FIRST_INFLATE_BLOCK = 8192;

struct Range {
    int offset;
    int length;
};

// The used-bytes range of Save, Base64encode and Compress; empty when
// nothing is used.
Range UsedRange(const IBuffer& buffer, int offset, int length) {
    const int used = buffer.m_UsedSize;
    if (used <= 0) return {0, 0};
    offset = std::max(offset, 0);
    if (offset >= used) offset = used - 1;
    if (length < 0 || length > used - offset) length = used - offset;
    return {offset, length};
}

// Feeds the digest range (over the whole size; wrapping in a wrap buffer)
// to `feed` in pieces.
template <typename Feed>
void WalkDigestRange(const IBuffer& buffer, int offset, int length, Feed feed) {
    const int size = buffer.m_Size;
    if (size <= 0) return;
    int64_t remaining = length < 0 ? size : length;
    int at;
    if (buffer.m_Type == buffer_wrap) {
        at = offset % size;
        if (at < 0) at += size;
    } else {
        at = std::clamp(offset, 0, size - 1);
        remaining = std::min<int64_t>(remaining, size - at);
    }
    while (remaining > 0) {
        const int piece = static_cast<int>(std::min<int64_t>(remaining, size - at));
        feed(buffer.m_pData + at, uint32_t(piece));
        remaining -= piece;
        at = 0;
    }
}

void SetHexString(RValue* result, const uint8_t* bytes, int count) {
    char text[2 * 20 + 1];
    for (int i = 0; i < count; ++i) snprintf(text + 2 * i, 3, "%02x", bytes[i]);
    text[2 * count] = '\0';
    ZubCreateString(result, text);
}

// The digest of the range as lower-case hexadecimal (OpenSSL's digests give
// the same bytes as the engine's own MD5 and SHA-1, several times faster).
void Digest(const IBuffer& buffer, const EVP_MD* kind, RValue* result, int offset, int length) {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    EVP_DigestInit_ex(context, kind, nullptr);
    WalkDigestRange(buffer, offset, length,
                    [&](const uint8_t* bytes, uint32_t piece) { EVP_DigestUpdate(context, bytes, piece); });
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_DigestFinal_ex(context, digest, &size);
    EVP_MD_CTX_free(context);
    SetHexString(result, digest, int(size));
}

bool IsUrl(const char* name) { return strncmp(name, "http://", 7) == 0 || strncmp(name, "https://", 8) == 0; }

// The file's bytes from the save area, else the bundle; null when in neither.
void* ReadEitherArea(const char* file, int* size) {
    if (LoadSave::SaveFileExists(file)) return LoadSave::ReadSaveFile(file, size);
    if (LoadSave::BundleFileExists(file)) return LoadSave::ReadBundleFile(file, size);
    return nullptr;
}

}  // namespace

bool IBuffer::Save(const char* file, int offset, int length) {
    const Range range = UsedRange(*this, offset, length);
    return LoadSave::WriteFile(file, m_pData + range.offset, range.length);
}

bool IBuffer::Load(const char* file, int srcOffset, int count, int destOffset) {
    if (file == nullptr || IsUrl(file)) return false;
    int size = 0;
    void* block = ReadEitherArea(file, &size);
    if (block == nullptr) return false;
    LoadFromFileInMemory(static_cast<const char*>(block), size, srcOffset, count, destOffset);
    MemoryManager::Free(block, false);
    return true;
}

bool IBuffer::LoadFromFileInMemory(const char* data, int size, int srcOffset, int count, int destOffset) {
    if (data == nullptr) return false;
    CopyMemoryToBuffer(this, reinterpret_cast<const uint8_t*>(data), size, srcOffset, count, destOffset,
                       m_Type == buffer_grow || m_Size == 0, m_Type == buffer_wrap, false);
    return true;
}

bool IBuffer::SaveToFileInMemory(char** outData, int* outSize, int offset, int length, bool wrap) {
    if (outData == nullptr || outSize == nullptr) return false;
    *outData = nullptr;
    *outSize = 0;
    Range range{};
    if (wrap) {
        int64_t total = 0;
        WalkDigestRange(*this, offset, length, [&](const uint8_t*, uint32_t piece) { total += piece; });
        range.length = static_cast<int>(std::min<int64_t>(total, INT32_MAX));
    } else {
        range = UsedRange(*this, offset, length);
    }
    auto* block = static_cast<char*>(MemoryManager::Alloc(size_t(range.length) + 1, SOURCE_FILE, __LINE__, false));
    if (block == nullptr) return true;
    if (wrap) {
        size_t at = 0;
        WalkDigestRange(*this, offset, length, [&](const uint8_t* bytes, uint32_t piece) {
            memcpy(block + at, bytes, piece);
            at += piece;
        });
    } else if (range.length > 0) {
        memcpy(block, m_pData + range.offset, size_t(range.length));
    }
    *outData = block;
    *outSize = range.length;
    return true;
}

void IBuffer::Base64encode(RValue* result, int offset, int length) {
    if (result == nullptr) return;
    const Range range = UsedRange(*this, offset, length);
    const int capacity = static_cast<int>(4 * int64_t(range.length) / 3 + 4);
    auto* text = static_cast<char*>(MemoryManager::Alloc(size_t(capacity), SOURCE_FILE, __LINE__, false));
    if (text == nullptr) {
        ZubCreateString(result, "");
        return;
    }
    base64_encode(m_pData + range.offset, range.length, text, capacity);
    ZubCreateString(result, text);
    MemoryManager::Free(text, false);
}

bool IBuffer::Base64decode(const char* text, int destOffset, int count) {
    if (text == nullptr) return false;
    const int32_t length = base64_decoded_length(text);
    if (length <= 0) return false;
    auto* block = static_cast<uint8_t*>(MemoryManager::Alloc(size_t(length), SOURCE_FILE, __LINE__, false));
    base64_decode(text, length, block, false);
    CopyMemoryToBuffer(this, block, length, 0, count, destOffset, m_Type == buffer_grow || m_Size == 0,
                       m_Type == buffer_wrap, false);
    MemoryManager::Free(block, false);
    return true;
}

void IBuffer::MD5(RValue* result, int offset, int length) {
    if (result == nullptr || m_Size == 0) return;
    Digest(*this, EVP_md5(), result, offset, length);
}

void IBuffer::SHA1(RValue* result, int offset, int length) {
    if (result == nullptr) return;
    Digest(*this, EVP_sha1(), result, offset, length);
}

void IBuffer::CRC32(RValue* result, int offset, int length) {
    if (result == nullptr) return;
    uint32_t crc = 0xFFFFFFFFu;
    WalkDigestRange(*this, offset, length, [&](const uint8_t* bytes, uint32_t piece) {
        crc = CalcCRC(reinterpret_cast<const char*>(bytes), static_cast<int>(piece), crc);
    });
    FREE_RValue(result);
    result->kind = VALUE_REAL;
    result->flags = 0;
    result->val = double(crc);
}

uint8_t* IBuffer::Compress(int offset, int length, unsigned& outSize) {
    outSize = 0;
    const Range range = UsedRange(*this, offset, length);
    if (range.length <= 0) return nullptr;
    uLongf compressed = compressBound(uLong(range.length));
    auto* block = static_cast<uint8_t*>(MemoryManager::Alloc(compressed, SOURCE_FILE, __LINE__, false));
    if (block == nullptr) return nullptr;
    if (compress(block, &compressed, m_pData + range.offset, uLong(range.length)) != Z_OK) {
        MemoryManager::Free(block, false);
        return nullptr;
    }
    outSize = unsigned(compressed);
    return static_cast<uint8_t*>(MemoryManager::ReAlloc(block, compressed, SOURCE_FILE, __LINE__, false));
}

uint8_t* IBuffer::Decompress(unsigned& outSize) {
    outSize = 0;
    if (m_UsedSize <= 0 || m_pData == nullptr) return nullptr;
    z_stream stream{};
    stream.next_in = m_pData;
    stream.avail_in = uInt(m_UsedSize);
    const int started = inflateInit(&stream);
    if (started != Z_OK) {
        dbg_csol.Output("inflateInit failed with error:%d\n", started);
        return nullptr;
    }
    const uint64_t step = uint64_t(m_UsedSize) * 2 > FIRST_INFLATE_BLOCK + 1 ? uint64_t(m_UsedSize) * 2 : FIRST_INFLATE_BLOCK;
    uint64_t capacity = step;
    auto* block = static_cast<uint8_t*>(MemoryManager::Alloc(capacity, SOURCE_FILE, __LINE__, false));
    int status = Z_OK;
    while (block != nullptr) {
        stream.next_out = block + stream.total_out;
        stream.avail_out = uInt(capacity - stream.total_out);
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK) break;
        if (stream.avail_out == 0) {
            if (capacity + step > uint64_t(INT32_MAX)) {
                status = Z_MEM_ERROR;
                break;
            }
            capacity += step;
            block = static_cast<uint8_t*>(MemoryManager::ReAlloc(block, capacity, SOURCE_FILE, __LINE__, false));
        }
    }
    if (status != Z_STREAM_END) {
        dbg_csol.Output("inflate failed with error:%d %s\n", status, stream.msg != nullptr ? stream.msg : "");
        MemoryManager::Free(block, false);
        inflateEnd(&stream);
        return nullptr;
    }
    outSize = unsigned(stream.total_out);
    inflateEnd(&stream);
    return block;
}
