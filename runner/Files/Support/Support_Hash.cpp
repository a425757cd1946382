#include "Files/Support/Support_Hash.h"

#include <algorithm>

namespace {

constexpr uint32_t CrcEntry(uint32_t index)
{
    uint32_t c = index;
    for (int bit = 0; bit < 8; ++bit)
        c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    return c;
}

constexpr std::array<uint32_t, 256> CrcTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i)
        table[i] = CrcEntry(i);
    return table;
}

inline uint32_t CrcByte(uint32_t crc, uint8_t byte)
{
    return (crc >> 8) ^ g_crcTable[(crc ^ byte) & 0xFF];
}

// Slicing by eight: slice k gives the CRC of a byte followed by k zero bytes,
// so eight bytes take eight lookups with no chain between them.
using CrcSlices = std::array<std::array<uint32_t, 256>, 8>;

constexpr CrcSlices CrcSliceTables()
{
    CrcSlices slices{};
    slices[0] = CrcTable();
    for (int k = 1; k < 8; ++k) {
        for (uint32_t i = 0; i < 256; ++i)
            slices[k][i] = (slices[k - 1][i] >> 8) ^ slices[0][slices[k - 1][i] & 0xFF];
    }
    return slices;
}

constinit const CrcSlices kCrcSlices = CrcSliceTables();

inline uint32_t CrcEight(uint32_t crc, uint32_t low, uint32_t high)
{
    low ^= crc;
    return kCrcSlices[7][low & 0xFF] ^ kCrcSlices[6][(low >> 8) & 0xFF] ^ kCrcSlices[5][(low >> 16) & 0xFF] ^
           kCrcSlices[4][low >> 24] ^ kCrcSlices[3][high & 0xFF] ^ kCrcSlices[2][(high >> 8) & 0xFF] ^
           kCrcSlices[1][(high >> 16) & 0xFF] ^ kCrcSlices[0][high >> 24];
}

inline uint32_t LoadLE32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline uint32_t LoadBE32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

inline void StoreLE32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

inline void StoreBE32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

constexpr uint32_t kMD5Sines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

constexpr int kMD5Shifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// The MD5 block function: four passes of sixteen steps.
void MD5Transform(uint32_t state[4], const uint8_t block[64])
{
    uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = LoadLE32(block + i * 4);
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        const int pass = i / 16;
        uint32_t f;
        int word;
        switch (pass) {
        case 0:
            f = (b & c) | (~b & d);
            word = i;
            break;
        case 1:
            f = (d & b) | (~d & c);
            word = (5 * i + 1) % 16;
            break;
        case 2:
            f = b ^ c ^ d;
            word = (3 * i + 5) % 16;
            break;
        default:
            f = c ^ (b | ~d);
            word = (7 * i) % 16;
            break;
        }
        const uint32_t next = b + std::rotl(a + f + kMD5Sines[i] + x[word], kMD5Shifts[pass][i % 4]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

// Eighty steps over the buffered block; the block index goes back to 0.
void SHA1ProcessMessageBlock(SHA1Context* ctx)
{
    constexpr uint32_t k[4] = {0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xCA62C1D6};
    uint32_t w[80];
    for (int t = 0; t < 16; ++t)
        w[t] = LoadBE32(ctx->messageBlock + t * 4);
    for (int t = 16; t < 80; ++t)
        w[t] = std::rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
    uint32_t a = ctx->messageDigest[0], b = ctx->messageDigest[1], c = ctx->messageDigest[2];
    uint32_t d = ctx->messageDigest[3], e = ctx->messageDigest[4];
    for (int t = 0; t < 80; ++t) {
        uint32_t f;
        if (t < 20)
            f = (b & c) | (~b & d);
        else if (t < 40 || t >= 60)
            f = b ^ c ^ d;
        else
            f = (b & c) | (b & d) | (c & d);
        const uint32_t temp = std::rotl(a, 5) + f + e + w[t] + k[t / 20];
        e = d;
        d = c;
        c = std::rotl(b, 30);
        b = a;
        a = temp;
    }
    ctx->messageDigest[0] += a;
    ctx->messageDigest[1] += b;
    ctx->messageDigest[2] += c;
    ctx->messageDigest[3] += d;
    ctx->messageDigest[4] += e;
    ctx->messageBlockIndex = 0;
}

// 0x80, zeros to 56 mod 64, then the bit length big-endian, high word first.
void SHA1PadMessage(SHA1Context* ctx)
{
    ctx->messageBlock[ctx->messageBlockIndex++] = 0x80;
    if (ctx->messageBlockIndex > 56) {
        std::memset(ctx->messageBlock + ctx->messageBlockIndex, 0, 64 - ctx->messageBlockIndex);
        SHA1ProcessMessageBlock(ctx);
    }
    std::memset(ctx->messageBlock + ctx->messageBlockIndex, 0, 56 - ctx->messageBlockIndex);
    StoreBE32(ctx->messageBlock + 56, ctx->lengthHigh);
    StoreBE32(ctx->messageBlock + 60, ctx->lengthLow);
    SHA1ProcessMessageBlock(ctx);
}

// Adds the bits of length bytes to the 64-bit message length; false when it
// passes 2^64 bits.
bool SHA1AdvanceLength(SHA1Context* ctx, uint32_t length)
{
    const uint64_t before = uint64_t(ctx->lengthHigh) << 32 | ctx->lengthLow;
    const uint64_t after = before + uint64_t(length) * 8;
    ctx->lengthLow = uint32_t(after);
    ctx->lengthHigh = uint32_t(after >> 32);
    return after > before;
}

}  // namespace

// Constant-initialised, so the table is valid even before InitFastCRC runs.
constinit std::array<uint32_t, 256> g_crcTable = CrcTable();
bool g_crcTableInitialised = false;

void InitFastCRC()
{
    if (g_crcTableInitialised)
        return;
    for (uint32_t i = 0; i < 256; ++i)
        g_crcTable[i] = CrcEntry(i);
    g_crcTableInitialised = true;
}

bool CheckFastCRC()
{
    for (uint32_t i = 0; i < 256; ++i) {
        if (g_crcTable[i] != CrcEntry(i))
            return false;
    }
    return true;
}

uint32_t CalcCRC(const char* text)
{
    return CalcCRC(text, 0xFFFFFFFFu);
}

uint32_t CalcCRC(const char* text, uint32_t crc)
{
    return CalcCRC(text, static_cast<int>(std::strlen(text)), crc);
}

uint32_t CalcCRC(const char* data, int length)
{
    return CalcCRC(data, length, 0xFFFFFFFFu);
}

uint32_t CalcCRC(const char* data, int length, uint32_t crc)
{
    const auto* p = reinterpret_cast<const uint8_t*>(data);
    for (; length >= 8; length -= 8, p += 8)
        crc = CrcEight(crc, LoadLE32(p), LoadLE32(p + 4));
    for (; length > 0; --length, ++p)
        crc = CrcByte(crc, *p);
    return crc;
}

uint32_t CalcCRC(int value)
{
    const auto v = static_cast<uint32_t>(value);
    uint32_t crc = 0xFFFFFFFFu;
    crc = CrcByte(crc, static_cast<uint8_t>(v));
    crc = CrcByte(crc, static_cast<uint8_t>(v >> 8));
    crc = CrcByte(crc, static_cast<uint8_t>(v >> 16));
    crc = CrcByte(crc, static_cast<uint8_t>(v >> 24));
    return crc;
}

uint32_t CalcCRC(uint64_t value)
{
    return CrcEight(0xFFFFFFFFu, static_cast<uint32_t>(value), static_cast<uint32_t>(value >> 32));
}

uint32_t CalcCRC_string(const char* text)
{
    return text == nullptr ? 0xFFFFFFFFu : CalcCRC(text);
}

void MD5Init(MD5_CTX* ctx)
{
    ctx->bitCount[0] = 0;
    ctx->bitCount[1] = 0;
    ctx->state[0] = 0x67452301;
    ctx->state[1] = 0xefcdab89;
    ctx->state[2] = 0x98badcfe;
    ctx->state[3] = 0x10325476;
}

void MD5Update(MD5_CTX* ctx, const uint8_t* data, uint32_t length)
{
    uint32_t used = (ctx->bitCount[0] >> 3) & 0x3F;
    const uint32_t bits = length << 3;
    ctx->bitCount[0] += bits;
    if (ctx->bitCount[0] < bits)
        ++ctx->bitCount[1];
    ctx->bitCount[1] += length >> 29;
    while (length > 0) {
        const uint32_t take = std::min(64 - used, length);
        std::memcpy(ctx->block + used, data, take);
        used += take;
        data += take;
        length -= take;
        if (used == 64) {
            MD5Transform(ctx->state, ctx->block);
            used = 0;
        }
    }
}

void MD5Final(MD5_CTX* ctx)
{
    uint8_t bits[8];
    StoreLE32(bits, ctx->bitCount[0]);
    StoreLE32(bits + 4, ctx->bitCount[1]);
    static const uint8_t padding[64] = {0x80};
    const uint32_t used = (ctx->bitCount[0] >> 3) & 0x3F;
    MD5Update(ctx, padding, used < 56 ? 56 - used : 120 - used);
    MD5Update(ctx, bits, 8);
    for (int i = 0; i < 4; ++i)
        StoreLE32(ctx->digest + i * 4, ctx->state[i]);
}

void SHA1Reset(SHA1Context* ctx)
{
    ctx->lengthLow = 0;
    ctx->lengthHigh = 0;
    ctx->messageBlockIndex = 0;
    ctx->messageDigest[0] = 0x67452301;
    ctx->messageDigest[1] = 0xEFCDAB89;
    ctx->messageDigest[2] = 0x98BADCFE;
    ctx->messageDigest[3] = 0x10325476;
    ctx->messageDigest[4] = 0xC3D2E1F0;
    ctx->computed = 0;
    ctx->corrupted = 0;
}

void SHA1Input(SHA1Context* ctx, const uint8_t* data, uint32_t length)
{
    if (length == 0)
        return;
    if (ctx->computed || ctx->corrupted || !SHA1AdvanceLength(ctx, length)) {
        ctx->corrupted = 1;
        return;
    }
    while (length > 0) {
        const uint32_t take = std::min(uint32_t(64 - ctx->messageBlockIndex), length);
        std::memcpy(ctx->messageBlock + ctx->messageBlockIndex, data, take);
        ctx->messageBlockIndex += int(take);
        data += take;
        length -= take;
        if (ctx->messageBlockIndex == 64)
            SHA1ProcessMessageBlock(ctx);
    }
}

int SHA1Result(SHA1Context* ctx)
{
    if (ctx->corrupted)
        return 0;
    if (!ctx->computed) {
        SHA1PadMessage(ctx);
        ctx->computed = 1;
    }
    return 1;
}
