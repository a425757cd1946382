#include "Files/Support/Support_Hash.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<char> RandomBytes(size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<char> bytes(count);
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

uint32_t ZlibCrc(const char* data, size_t length)
{
    return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(length)));
}

std::string MD5Hex(const std::vector<std::string>& pieces)
{
    MD5_CTX ctx;
    MD5Init(&ctx);
    for (const std::string& piece : pieces)
        MD5Update(&ctx, reinterpret_cast<const uint8_t*>(piece.data()), static_cast<uint32_t>(piece.size()));
    MD5Final(&ctx);
    std::string hex;
    char digits[3];
    for (uint8_t byte : ctx.digest) {
        std::snprintf(digits, sizeof digits, "%02x", byte);
        hex += digits;
    }
    return hex;
}

std::string SHA1Hex(const SHA1Context& ctx)
{
    std::string hex;
    char digits[9];
    for (uint32_t word : ctx.messageDigest) {
        std::snprintf(digits, sizeof digits, "%08X", word);
        hex += digits;
    }
    return hex;
}

void SHA1Feed(SHA1Context* ctx, const std::string& text, int repeat)
{
    for (int i = 0; i < repeat; ++i)
        SHA1Input(ctx, reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()));
}

}  // namespace

TEST(CalcCRC, TableMatchesZlibAndSelfCheck)
{
    InitFastCRC();
    EXPECT_TRUE(g_crcTableInitialised);
    EXPECT_TRUE(CheckFastCRC());
    const z_crc_t* zlibTable = get_crc_table();
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(g_crcTable[i], zlibTable[i]) << i;

    const uint32_t saved = g_crcTable[77];
    g_crcTable[77] ^= 1;
    EXPECT_FALSE(CheckFastCRC());
    g_crcTable[77] = saved;
}

TEST(CalcCRC, IsTheComplementOfZlibCrc32)
{
    for (size_t length : {1u, 2u, 3u, 7u, 64u, 1001u, 4096u}) {
        const std::vector<char> data = RandomBytes(length, static_cast<unsigned>(length));
        EXPECT_EQ(CalcCRC(data.data(), static_cast<int>(length)) ^ 0xFFFFFFFFu, ZlibCrc(data.data(), length))
            << "length " << length;
    }
}

TEST(CalcCRC, EveryShortLengthAndAlignmentMatchesZlib)
{
    std::vector<char> data = RandomBytes(48, 21);
    for (char& c : data)
        c = static_cast<char>(c == 0 ? 1 : c);  // the text forms stop at a zero
    for (size_t offset = 0; offset < 8; ++offset) {
        for (size_t length = 0; length + offset < data.size(); ++length) {
            const char* p = data.data() + offset;
            const uint32_t zlib = ZlibCrc(p, length) ^ 0xFFFFFFFFu;
            ASSERT_EQ(CalcCRC(p, static_cast<int>(length)), zlib) << offset << "+" << length;
            const std::string text(p, length);
            ASSERT_EQ(CalcCRC(text.c_str()), zlib) << offset << "+" << length;
        }
    }
    const uint64_t number = 0x0123456789ABCDEFull;
    EXPECT_EQ(CalcCRC(number), ZlibCrc(reinterpret_cast<const char*>(&number), 8) ^ 0xFFFFFFFFu);
}

TEST(CalcCRC, EmptyInputLeavesTheRegister)
{
    const char data[] = "abc";
    EXPECT_EQ(CalcCRC(""), 0xFFFFFFFFu);
    EXPECT_EQ(CalcCRC("", 0x1234u), 0x1234u);
    EXPECT_EQ(CalcCRC(data, 0), 0xFFFFFFFFu);
    EXPECT_EQ(CalcCRC(data, -3), 0xFFFFFFFFu);
    EXPECT_EQ(CalcCRC(data, 0, 0x1234u), 0x1234u);
    EXPECT_EQ(CalcCRC(data, -3, 0x1234u), 0x1234u);
    EXPECT_EQ(CalcCRC_string(nullptr), 0xFFFFFFFFu);
    EXPECT_EQ(CalcCRC_string(""), 0xFFFFFFFFu);
}

TEST(CalcCRC, TextFormsStopAtTheTerminator)
{
    EXPECT_EQ(CalcCRC("hello world"), CalcCRC("hello world", 11));
    EXPECT_EQ(CalcCRC_string("hello world"), CalcCRC("hello world", 11));
    EXPECT_EQ(CalcCRC(" world", CalcCRC("hello")), CalcCRC("hello world"));
}

TEST(CalcCRC, ContinuesFromAnEarlierRegister)
{
    const std::vector<char> data = RandomBytes(257, 9);
    const uint32_t whole = CalcCRC(data.data(), 257);
    for (int k = 0; k <= 257; ++k)
        ASSERT_EQ(CalcCRC(data.data() + k, 257 - k, CalcCRC(data.data(), k)), whole) << "split at " << k;
}

TEST(CalcCRC, NumbersHashTheirLittleEndianBytes)
{
    EXPECT_EQ(CalcCRC(1), CalcCRC("\x01\x00\x00\x00", 4));
    EXPECT_EQ(CalcCRC(-2), CalcCRC("\xFE\xFF\xFF\xFF", 4));
    EXPECT_EQ(CalcCRC(uint64_t{0x0102030405060708}), CalcCRC("\x08\x07\x06\x05\x04\x03\x02\x01", 8));
}

TEST(BitTricks, NextPowerOfTwo)
{
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0, 0}, {1, 1}, {2, 2}, {3, 4}, {5, 8}, {64, 64}, {65, 128}, {0x80000000u, 0x80000000u}, {0x80000001u, 0},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(NextPowerOfTwo(in), out) << in;
}

TEST(BitTricks, FastLog2)
{
    const std::pair<uint32_t, int> cases[] = {
        {0, 0}, {1, 0}, {2, 1}, {3, 1}, {1000, 9}, {1024, 10}, {0x80000000u, 31}, {0xFFFFFFFFu, 31},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(FastLog2(in), out) << in;
    for (int bit = 0; bit < 32; ++bit)
        EXPECT_EQ(FastLog2(1u << bit), bit);
}

TEST(MD5, GivesTheReferenceDigests)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [text, digest] : cases)
        EXPECT_EQ(MD5Hex({text}), digest) << '"' << text << '"';
}

TEST(MD5, PiecesGiveTheSameDigestAsOneCall)
{
    const std::vector<char> bytes = RandomBytes(300, 4);
    const std::string whole(bytes.begin(), bytes.end());
    EXPECT_EQ(MD5Hex({whole.substr(0, 1), whole.substr(1, 62), whole.substr(63, 130), whole.substr(193)}),
              MD5Hex({whole}));
}

struct SHA1Case {
    std::string text;
    int repeat;
    std::string digest;
};

TEST(SHA1, GivesTheReferenceDigests)
{
    const SHA1Case cases[] = {
        {"", 1, "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
        {"abc", 1, "A9993E364706816ABA3E25717850C26C9CD0D89D"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", 1, "84983E441C3BD26EBAAE4AA1F95129E5E54670F1"},
        {std::string(1000, 'a'), 1000, "34AA973CD4C4DAA4F61EEB2BDBAD27316534016F"},
        {"0123456701234567012345670123456701234567012345670123456701234567", 10,
         "DEA356A2CDDD90C7A7ECEDC5EBB563934F460452"},
    };
    for (const SHA1Case& c : cases) {
        SHA1Context ctx;
        SHA1Reset(&ctx);
        SHA1Feed(&ctx, c.text, c.repeat);
        ASSERT_EQ(SHA1Result(&ctx), 1);
        EXPECT_EQ(SHA1Hex(ctx), c.digest) << c.text.substr(0, 20) << " x" << c.repeat;
    }
}

TEST(SHA1, InputAfterTheResultCorruptsTheContext)
{
    SHA1Context ctx;
    SHA1Reset(&ctx);
    SHA1Feed(&ctx, "abc", 1);
    ASSERT_EQ(SHA1Result(&ctx), 1);
    ASSERT_EQ(SHA1Result(&ctx), 1);
    SHA1Feed(&ctx, "", 1);
    EXPECT_EQ(SHA1Result(&ctx), 1);

    SHA1Feed(&ctx, "d", 1);
    EXPECT_EQ(SHA1Result(&ctx), 0);
    EXPECT_EQ(SHA1Hex(ctx), "A9993E364706816ABA3E25717850C26C9CD0D89D");
}

// The published self-check of MurmurHash3 x86 32: hash the keys {}, {0},
// {0, 1} ... {0 .. 254} with seeds 256 down to 1, then hash those results.
TEST(Murmurhash, PassesTheReferenceVerification)
{
    uint8_t key[256];
    uint8_t hashes[256 * 4];
    for (int i = 0; i < 256; ++i) {
        key[i] = static_cast<uint8_t>(i);
        const uint32_t h = murmurhash(reinterpret_cast<const char*>(key), static_cast<uint32_t>(i), 256u - i);
        for (int b = 0; b < 4; ++b)
            hashes[i * 4 + b] = static_cast<uint8_t>(h >> (8 * b));
    }
    EXPECT_EQ(murmurhash(reinterpret_cast<const char*>(hashes), sizeof hashes, 0), 0xB0F57EE3u);
    EXPECT_EQ(murmurhash("", 0, 0), 0u);
}
