// Checksums and hashes: CRC-32, MD5, SHA-1, MurmurHash3, and two bit tricks.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

// CRC-32 table of the reflected polynomial 0xEDB88320 (the same as zlib's).
extern std::array<uint32_t, 256> g_crcTable;
extern bool g_crcTableInitialised;

void InitFastCRC();
// True when every table entry matches a fresh computation.
bool CheckFastCRC();

// CRC-32 register preset to 0xFFFFFFFF and returned without the final
// inversion: the complement of the zlib CRC-32 of the same bytes.
uint32_t CalcCRC(const char* text);
uint32_t CalcCRC(const char* text, uint32_t crc);
uint32_t CalcCRC(const char* data, int length);
uint32_t CalcCRC(const char* data, int length, uint32_t crc);
// The value's bytes, least significant first.
uint32_t CalcCRC(int value);
uint32_t CalcCRC(uint64_t value);
// As CalcCRC(text); 0xFFFFFFFF for a null pointer.
uint32_t CalcCRC_string(const char* text);

struct MD5_CTX {
    uint32_t bitCount[2];  // low word first
    uint32_t state[4];
    uint8_t block[64];
    uint8_t digest[16];  // written by MD5Final
};

void MD5Init(MD5_CTX* ctx);
void MD5Update(MD5_CTX* ctx, const uint8_t* data, uint32_t length);
void MD5Final(MD5_CTX* ctx);

struct SHA1Context {
    uint32_t messageDigest[5];  // host order; written out big-endian for the usual 20 bytes
    uint32_t lengthLow;         // message length in bits
    uint32_t lengthHigh;
    uint8_t messageBlock[64];
    int messageBlockIndex;
    int computed;
    int corrupted;
};

void SHA1Reset(SHA1Context* ctx);
void SHA1Input(SHA1Context* ctx, const uint8_t* data, uint32_t length);
// 1 with the digest in the context, 0 when the context is corrupted.
int SHA1Result(SHA1Context* ctx);

// MurmurHash3, x86 32-bit variant.
inline uint32_t murmurhash(const char* data, uint32_t length, uint32_t seed)
{
    constexpr uint32_t c1 = 0xcc9e2d51;
    constexpr uint32_t c2 = 0x1b873593;
    const auto* bytes = reinterpret_cast<const uint8_t*>(data);
    const uint32_t blocks = length / 4;
    uint32_t h = seed;
    for (uint32_t i = 0; i < blocks; ++i) {
        uint32_t k;
        std::memcpy(&k, bytes + i * 4, 4);
        if constexpr (std::endian::native == std::endian::big)
            k = __builtin_bswap32(k);
        k *= c1;
        k = std::rotl(k, 15);
        k *= c2;
        h ^= k;
        h = std::rotl(h, 13);
        h = h * 5 + 0xe6546b64;
    }
    const uint8_t* tail = bytes + blocks * 4;
    uint32_t k = 0;
    switch (length & 3) {
    case 3:
        k ^= uint32_t(tail[2]) << 16;
        [[fallthrough]];
    case 2:
        k ^= uint32_t(tail[1]) << 8;
        [[fallthrough]];
    case 1:
        k ^= tail[0];
        k *= c1;
        k = std::rotl(k, 15);
        k *= c2;
        h ^= k;
    }
    h ^= length;
    h ^= h >> 16;
    h *= 0x85ebca6b;
    h ^= h >> 13;
    h *= 0xc2b2ae35;
    h ^= h >> 16;
    return h;
}

// The smallest power of two >= v; 0 for 0 and for values above 2^31.
constexpr uint32_t NextPowerOfTwo(uint32_t v)
{
    --v;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return v + 1;
}

// floor(log2 v) through a de Bruijn sequence; 0 for 0.
constexpr int FastLog2(uint32_t v)
{
    constexpr int table[32] = {0,  9,  1,  10, 13, 21, 2,  29, 11, 14, 16, 18, 22, 25, 3, 30,
                               8,  12, 20, 28, 15, 17, 24, 7,  19, 27, 23, 6,  26, 5,  4, 31};
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return table[(v * 0x07C4ACDDu) >> 27];
}
