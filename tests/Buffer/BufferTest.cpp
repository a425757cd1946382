#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/ZubRValue.h"
#include "Platform/MemoryManager.h"

namespace {

ZubRValue Int64(int64_t value) {
    ZubRValue v;
    v.v64 = value;
    v.kind = VALUE_INT64;
    return v;
}

ZubRValue Text(const char* text) {
    ZubRValue v;
    ZubCreateString(&v, text);
    return v;
}

std::vector<uint8_t> Bytes(const IBuffer& buffer) { return {buffer.m_pData, buffer.m_pData + buffer.m_Size}; }

// Sets every byte, so that untouched bytes show.
void Fill(IBuffer& buffer, uint8_t value) { memset(buffer.m_pData, value, size_t(buffer.m_Size)); }

// --- typed writes: alignment, wrap-around, growth ---------------------------

TEST(BufferWrite, AlignmentSkipsPaddingWithoutTouchingIt)
{
    Buffer_Standard buffer(12, buffer_fixed, 4);
    Fill(buffer, 0xEE);
    ZubRValue u16(0x1234), u32(0x0A0B0C0D);
    ASSERT_EQ(buffer.Write(buffer_u16, &u16), 0);
    ASSERT_EQ(buffer.Write(buffer_u32, &u32), 0);
    EXPECT_EQ(buffer.m_Tell, 8);
    EXPECT_EQ(buffer.m_UsedSize, 8);
    const std::vector<uint8_t> expected = {0x34, 0x12, 0xEE, 0xEE, 0x0D, 0x0C, 0x0B, 0x0A, 0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(Bytes(buffer), expected);
}

TEST(BufferWrite, WrapBufferContinuesAtByteZero)
{
    Buffer_Standard buffer(10, buffer_wrap, 1);
    buffer.Seek(buffer_seek_start, 6);
    ZubRValue value = Int64(0x0807060504030201);
    ASSERT_EQ(buffer.Write(buffer_u64, &value), 0);
    const std::vector<uint8_t> expected = {5, 6, 7, 8, 0, 0, 1, 2, 3, 4};
    EXPECT_EQ(Bytes(buffer), expected);
    EXPECT_EQ(buffer.m_Tell, 4);
    EXPECT_EQ(buffer.m_UsedSize, 10);
}

TEST(BufferWrite, WrapPhaseKeepsAlignmentAcrossTheEnd)
{
    Buffer_Standard buffer(10, buffer_wrap, 4);
    ZubRValue u64 = Int64(0x0807060504030201), u32a(0x44332211), u32b(0x0D0C0B0A);
    ASSERT_EQ(buffer.Write(buffer_u64, &u64), 0);
    ASSERT_EQ(buffer.Write(buffer_u32, &u32a), 0);
    EXPECT_EQ(buffer.m_Tell, 2);
    EXPECT_EQ(buffer.m_WrapOffset, 2);
    EXPECT_EQ(buffer.m_UsedSize, 10);
    EXPECT_EQ(Bytes(buffer), (std::vector<uint8_t>{0x33, 0x44, 3, 4, 5, 6, 7, 8, 0x11, 0x22}));
    ASSERT_EQ(buffer.Write(buffer_u32, &u32b), 0);  // stream offset 12 is aligned
    EXPECT_EQ(buffer.m_Tell, 6);
    EXPECT_EQ(buffer.m_pData[2], 0x0A);
}

TEST(BufferWrite, GrowBufferDoublesFromFour)
{
    Buffer_Standard buffer(0, buffer_grow, 1);
    ZubRValue u8(7);
    ZubRValue u64 = Int64(1);
    ASSERT_EQ(buffer.Write(buffer_u8, &u8), 0);
    EXPECT_EQ(buffer.m_Size, 4);
    ASSERT_EQ(buffer.Write(buffer_u64, &u64), 0);
    EXPECT_EQ(buffer.m_Size, 16);
    EXPECT_EQ(buffer.m_Tell, 9);
    EXPECT_EQ(buffer.m_pData[0], 7);
    EXPECT_EQ(buffer.m_UsedSize, 9);
}

TEST(BufferWrite, GrowBufferCoversAPositionPastItsEnd)
{
    Buffer_Standard buffer(8, buffer_grow, 1);
    buffer.Seek(buffer_seek_start, 50);
    ZubRValue value(1);
    ASSERT_EQ(buffer.Write(buffer_u32, &value), 0);
    EXPECT_EQ(buffer.m_Size, 64);
    EXPECT_EQ(buffer.m_Tell, 54);
}

TEST(BufferWrite, FailuresWriteNothing)
{
    struct Case {
        const char* name;
        eBuffer_Format kind;
        int position;
        int type;
        int expected;
    };
    const Case cases[] = {
        {"fixed at its end", buffer_fixed, 8, buffer_u8, -2},
        {"fixed, value past the end", buffer_fixed, 6, buffer_u32, -2},
        {"vbuffer as fixed", buffer_vbuffer, 6, buffer_u32, -2},
        {"type 0", buffer_fixed, 0, 0, -1},
        {"type 14", buffer_grow, 0, 14, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Buffer_Standard buffer(8, c.kind, 1);
        Fill(buffer, 0xEE);
        buffer.Seek(buffer_seek_start, c.position);
        ZubRValue value(1);
        EXPECT_EQ(buffer.Write(static_cast<eBuffer_Type>(c.type), &value), c.expected);
        EXPECT_EQ(buffer.m_Size, 8);
        EXPECT_EQ(buffer.m_UsedSize, 0);
        EXPECT_EQ(Bytes(buffer), std::vector<uint8_t>(8, 0xEE));
    }
}

TEST(BufferWrite, GrowBeyond32BitsFailsWithMinusOne)
{
    Buffer_Standard buffer(0, buffer_grow, 1);
    buffer.Seek(buffer_seek_start, INT_MAX - 2);
    ZubRValue value(1);
    EXPECT_EQ(buffer.Write(buffer_u32, &value), -1);
    EXPECT_EQ(buffer.m_Size, 0);
}

TEST(BufferWrite, FarPositionInAWrapBufferWrapsWithoutLooping)
{
    Buffer_Standard buffer(3, buffer_wrap, 2);
    buffer.Seek(buffer_seek_start, INT_MAX);
    ZubRValue value(9);
    ASSERT_EQ(buffer.Write(buffer_u8, &value), 0);
    // INT_MAX aligns to 2^31, which is 2 after 715827882 wraps of 3 bytes
    // (an even count: phase 0); the byte then reaches the end once more.
    EXPECT_EQ(buffer.m_pData[2], 9);
    EXPECT_EQ(buffer.m_Tell, 0);
    EXPECT_EQ(buffer.m_WrapOffset, 1);
}

TEST(BufferWrite, StringAndTextStoreTheirBytes)
{
    Buffer_Standard buffer(0, buffer_grow, 1);
    ZubRValue string = Text("ab"), text = Text("cd");
    ASSERT_EQ(buffer.Write(buffer_string, &string), 0);
    ASSERT_EQ(buffer.Write(buffer_text, &text), 0);
    EXPECT_EQ(buffer.m_Tell, 5);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.m_pData), 5), std::string("ab\0cd", 5));
}

TEST(BufferWrite, ValuesAreConvertedByType)
{
    struct Case {
        eBuffer_Type type;
        double value;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {buffer_u8, 300, {0x2C}},
        {buffer_s8, -1, {0xFF}},
        {buffer_u16, 65537, {0x01, 0x00}},
        {buffer_s16, -2, {0xFE, 0xFF}},
        {buffer_u32, 4294967295.0, {0xFF, 0xFF, 0xFF, 0xFF}},
        {buffer_s32, -3.9, {0xFD, 0xFF, 0xFF, 0xFF}},
        {buffer_f16, 1.0, {0x00, 0x3C}},
        {buffer_f32, 1.5, {0x00, 0x00, 0xC0, 0x3F}},
        {buffer_f64, 2.0, {0, 0, 0, 0, 0, 0, 0, 0x40}},
        {buffer_bool, 0.7, {0x01}},
        {buffer_u64, 258, {2, 1, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Buffer_Standard buffer(8, buffer_fixed, 1);
        ZubRValue value(c.value);
        ASSERT_EQ(buffer.Write(c.type, &value), 0);
        EXPECT_EQ(buffer.m_Tell, static_cast<int>(c.bytes.size()));
        EXPECT_EQ(std::vector<uint8_t>(buffer.m_pData, buffer.m_pData + c.bytes.size()), c.bytes);
    }
}

// --- typed reads -------------------------------------------------------------

TEST(BufferRead, BytesComeBackAsTheTypesKind)
{
    struct Case {
        eBuffer_Type type;
        std::vector<uint8_t> bytes;
        uint32_t kind;
        double value;
    };
    const Case cases[] = {
        {buffer_u8, {0xFF}, VALUE_INT32, 255},
        {buffer_s8, {0xFF}, VALUE_INT32, -1},
        {buffer_u16, {0xFF, 0xFF}, VALUE_INT32, 65535},
        {buffer_s16, {0xFF, 0xFF}, VALUE_INT32, -1},
        {buffer_u32, {0xFF, 0xFF, 0xFF, 0xFF}, VALUE_INT64, 4294967295.0},
        {buffer_s32, {0xFF, 0xFF, 0xFF, 0xFF}, VALUE_INT32, -1},
        {buffer_f16, {0x00, 0xC0}, VALUE_REAL, -2.0},
        {buffer_f32, {0x00, 0x00, 0xC0, 0x3F}, VALUE_REAL, 1.5},
        {buffer_f64, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}, VALUE_REAL, 1.0},
        {buffer_bool, {7}, VALUE_INT32, 7},
        {buffer_u64, {0, 0, 0, 0, 0, 0, 0, 0x80}, VALUE_INT64, -9223372036854775808.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Buffer_Standard buffer(8, buffer_fixed, 1);
        memcpy(buffer.m_pData, c.bytes.data(), c.bytes.size());
        ZubRValue result;
        ASSERT_EQ(buffer.Read(c.type, &result), 0);
        EXPECT_EQ(result.kind, c.kind);
        const double got = c.kind == VALUE_REAL ? result.val : c.kind == VALUE_INT64 ? double(result.v64) : result.v32;
        EXPECT_EQ(got, c.value);
        EXPECT_EQ(buffer.m_Tell, static_cast<int>(c.bytes.size()));
    }
}

TEST(BufferRead, PastTheEndGivesMinusThree)
{
    struct Case {
        const char* name;
        eBuffer_Format kind;
        int position;
        eBuffer_Type type;
    };
    const Case cases[] = {
        {"at the end", buffer_fixed, 8, buffer_u8},
        {"value crosses the end", buffer_fixed, 6, buffer_u32},
        {"grow does not wrap", buffer_grow, 6, buffer_u64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Buffer_Standard buffer(8, c.kind, 1);
        buffer.Seek(buffer_seek_start, c.position);
        ZubRValue result = Text("old");
        EXPECT_EQ(buffer.Read(c.type, &result), -1);
        EXPECT_EQ(result.kind, VALUE_REAL);
        EXPECT_EQ(result.val, -3.0);
        EXPECT_EQ(buffer.m_Tell, c.position);
    }
}

TEST(BufferRead, WrapBufferReadsAcrossTheEnd)
{
    Buffer_Standard buffer(4, buffer_wrap, 1);
    const uint8_t bytes[4] = {0x33, 0x44, 0x11, 0x22};
    memcpy(buffer.m_pData, bytes, 4);
    buffer.Seek(buffer_seek_start, 2);
    ZubRValue result;
    ASSERT_EQ(buffer.Read(buffer_u32, &result), 0);
    EXPECT_EQ(result.v64, 0x44332211);
    EXPECT_EQ(buffer.m_Tell, 2);
}

TEST(BufferRead, StringStopsAtZeroOrAtTheEnd)
{
    Buffer_Standard buffer(6, buffer_fixed, 1);
    memcpy(buffer.m_pData, "ab\0cde", 6);
    ZubRValue first, second, third;
    ASSERT_EQ(buffer.Read(buffer_string, &first), 0);
    EXPECT_STREQ(first.pRefString->get(), "ab");
    EXPECT_EQ(buffer.m_Tell, 3);
    ASSERT_EQ(buffer.Read(buffer_text, &second), 0);
    EXPECT_STREQ(second.pRefString->get(), "cde");
    EXPECT_EQ(buffer.m_Tell, 7);  // one past the end: no zero byte was found
    EXPECT_EQ(buffer.Read(buffer_string, &third), -1);
    EXPECT_EQ(third.val, -3.0);
}

TEST(BufferRead, TextHelpersRoundTrip)
{
    Buffer_Standard buffer(0, buffer_grow, 1);
    ASSERT_EQ(buffer.Write("hello"), 0);
    ASSERT_EQ(buffer.Write(static_cast<const char*>(nullptr)), 0);
    EXPECT_EQ(buffer.m_Temp.kind, VALUE_UNDEFINED);
    buffer.Seek(buffer_seek_start, 0);
    char* first = buffer.ReadString();
    char* second = buffer.ReadString();
    char* third = buffer.ReadString();
    EXPECT_STREQ(first, "hello");
    EXPECT_STREQ(second, "\x04");
    EXPECT_EQ(third, nullptr);
    ZubFree(first);
    ZubFree(second);
}

// --- peek, poke, seek, resize --------------------------------------------------

TEST(BufferPeekPoke, LeaveThePositionAndWrapInWrapBuffers)
{
    Buffer_Standard buffer(6, buffer_wrap, 4);
    buffer.Seek(buffer_seek_start, 1);
    ZubRValue value(0x44332211);
    buffer.Poke(10, buffer_u32, &value);  // 10 mod 6 = 4: bytes 4, 5, 0, 1
    EXPECT_EQ(Bytes(buffer), (std::vector<uint8_t>{0x33, 0x44, 0, 0, 0x11, 0x22}));
    EXPECT_EQ(buffer.m_UsedSize, 6);
    ZubRValue result;
    buffer.Peek(4, buffer_u32, &result);
    EXPECT_EQ(result.v64, 0x44332211);
    EXPECT_EQ(buffer.m_Tell, 1);
}

TEST(BufferPeekPoke, OutOfRangeDoesNothing)
{
    Buffer_Standard buffer(8, buffer_grow, 1);
    Fill(buffer, 0xEE);
    ZubRValue value(1);
    buffer.Poke(6, buffer_u32, &value);
    buffer.Poke(-1, buffer_u8, &value);
    buffer.Poke(0, static_cast<eBuffer_Type>(14), &value);
    EXPECT_EQ(buffer.m_Size, 8);
    EXPECT_EQ(Bytes(buffer), std::vector<uint8_t>(8, 0xEE));
    ZubRValue result = Text("kept");
    buffer.Peek(6, buffer_u32, &result);
    buffer.Peek(-1, buffer_u8, &result);
    EXPECT_STREQ(result.pRefString->get(), "kept");
}

TEST(BufferPeekPoke, PeekReadsTextAtAnOffset)
{
    Buffer_Standard buffer(8, buffer_fixed, 1);
    ZubRValue text = Text("xyz");
    buffer.Poke(2, buffer_string, &text);
    EXPECT_EQ(buffer.m_UsedSize, 6);
    ZubRValue result;
    buffer.Peek(3, buffer_string, &result);
    EXPECT_STREQ(result.pRefString->get(), "yz");
    EXPECT_EQ(buffer.m_Tell, 0);
}

TEST(BufferSeek, BasesAndBounds)
{
    struct Case {
        const char* name;
        eBuffer_Format kind;
        int start;
        eBuffer_Seek base;
        int offset;
        int expected;
    };
    const Case cases[] = {
        {"end 3", buffer_fixed, 0, buffer_seek_end, 3, 7},
        {"end past the size", buffer_fixed, 0, buffer_seek_end, 20, 0},
        {"end negative", buffer_fixed, 0, buffer_seek_end, -4, 10},
        {"start beyond the size", buffer_fixed, 0, buffer_seek_start, 50, 50},
        {"start negative", buffer_fixed, 5, buffer_seek_start, -5, 0},
        {"relative below zero", buffer_fixed, 3, buffer_seek_relative, -9, 0},
        {"relative, wrap backwards", buffer_wrap, 3, buffer_seek_relative, -5, 8},
        {"relative, wrap forwards", buffer_wrap, 3, buffer_seek_relative, 25, 8},
        {"unknown base", buffer_fixed, 4, static_cast<eBuffer_Seek>(3), 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Buffer_Standard buffer(10, c.kind, 1);
        buffer.Seek(buffer_seek_start, c.start);
        EXPECT_EQ(buffer.Seek(c.base, c.offset), c.expected);
        EXPECT_EQ(buffer.m_Tell, c.expected);
    }
}

TEST(BufferSeek, RelativeWrapTracksThePhase)
{
    Buffer_Standard buffer(10, buffer_wrap, 4);
    buffer.Seek(buffer_seek_relative, 12);
    EXPECT_EQ(buffer.m_Tell, 2);
    EXPECT_EQ(buffer.m_WrapOffset, 2);
    buffer.Seek(buffer_seek_relative, -4);
    EXPECT_EQ(buffer.m_Tell, 8);
    EXPECT_EQ(buffer.m_WrapOffset, 0);
}

TEST(BufferResize, KeepsWhatFitsAndZeroesTheRest)
{
    Buffer_Standard buffer(4, buffer_fixed, 8);
    Fill(buffer, 0xEE);
    buffer.Seek(buffer_seek_start, 3);
    buffer.Resize(6);
    EXPECT_EQ(Bytes(buffer), (std::vector<uint8_t>{0xEE, 0xEE, 0xEE, 0xEE, 0, 0}));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer.m_pData) % 8, 0u);
    EXPECT_EQ(buffer.m_UsedSize, 3);
    buffer.Resize(2);
    EXPECT_EQ(buffer.m_Tell, 0);
    EXPECT_EQ(buffer.m_UsedSize, 2);
    buffer.Resize(-1);
    EXPECT_EQ(buffer.m_Size, 2);
}

TEST(BufferResize, ExternalMemoryIsNotFreedButReplaced)
{
    uint8_t memory[4] = {1, 2, 3, 4};
    Buffer_Standard buffer(memory, 4, buffer_grow, 1, false);
    ZubRValue value(5);
    buffer.Seek(buffer_seek_start, 4);
    ASSERT_EQ(buffer.Write(buffer_u8, &value), 0);
    EXPECT_NE(buffer.m_pData, memory);
    EXPECT_TRUE(buffer.m_bOwnsMemory);
    EXPECT_EQ(Bytes(buffer), (std::vector<uint8_t>{1, 2, 3, 4, 5, 0, 0, 0}));
}

// --- arrays, raw transfer, fast buffers, empty wrap buffers -----------------

TEST(BufferWriteArray, GrowsOrRefuses)
{
    const uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
    Buffer_Standard grow(4, buffer_grow, 4);
    grow.Seek(buffer_seek_start, 1);
    ASSERT_EQ(grow.WriteArray(buffer_u8, bytes, 6), 0);
    EXPECT_EQ(grow.m_Size, 8);
    EXPECT_EQ(grow.m_Tell, 7);
    EXPECT_EQ(grow.m_UsedSize, 7);
    Buffer_Standard wrap(4, buffer_wrap, 1);
    EXPECT_EQ(wrap.WriteArray(buffer_u8, bytes, 6), -2);
    EXPECT_EQ(wrap.WriteArray(buffer_u16, bytes, 2), -4);
}

TEST(BufferRaw, WriteIsCutOrWraps)
{
    const uint8_t bytes[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    Buffer_Standard fixed(10, buffer_fixed, 1);
    fixed.Seek(buffer_seek_start, 6);
    EXPECT_EQ(fixed.Write(bytes, 1, 10), 4);
    EXPECT_EQ(fixed.m_Tell, 10);
    EXPECT_EQ(fixed.Write(bytes, 1, 1), 0);

    Buffer_Standard wrap(10, buffer_wrap, 1);
    wrap.Seek(buffer_seek_start, 6);
    EXPECT_EQ(wrap.Write(bytes, 2, 5), 10);
    EXPECT_EQ(wrap.m_Tell, 6);
    EXPECT_EQ(Bytes(wrap), (std::vector<uint8_t>{4, 5, 6, 7, 8, 9, 0, 1, 2, 3}));
    uint8_t back[10] = {};
    EXPECT_EQ(wrap.Read(back, 1, 10), 10);
    EXPECT_EQ(std::vector<uint8_t>(back, back + 10), std::vector<uint8_t>(bytes, bytes + 10));

    Buffer_Standard grow(0, buffer_grow, 1);
    EXPECT_EQ(grow.Write(bytes, 1, 3), 3);
    EXPECT_EQ(grow.m_Size, 3);
    uint8_t two[2];
    grow.Seek(buffer_seek_start, 2);
    EXPECT_EQ(grow.Read(two, 1, 2), 1);
}

TEST(BufferFast, OnlyUnsignedBytesReadAsNumbers)
{
    Buffer_Fast buffer(2, buffer_fast, 8);
    ZubRValue value(0x1FF);
    EXPECT_EQ(buffer.Write(buffer_u16, &value), -4);
    ASSERT_EQ(buffer.Write(buffer_u8, &value), 0);
    ASSERT_EQ(buffer.Write(buffer_u8, &value), 0);
    EXPECT_EQ(buffer.Write(buffer_u8, &value), -2);
    EXPECT_EQ(buffer.m_UsedSize, 2);
    buffer.Seek(buffer_seek_start, 1);
    ZubRValue result;
    ASSERT_EQ(buffer.Read(buffer_u8, &result), 0);
    EXPECT_EQ(result.kind, VALUE_REAL);
    EXPECT_EQ(result.val, 255.0);
    EXPECT_EQ(buffer.Read(buffer_u8, &result), -2);
}

TEST(BufferEmptyWrap, NothingLoopsOrWrites)
{
    Buffer_Standard buffer(0, buffer_wrap, 4);
    ZubRValue value(1), result;
    EXPECT_EQ(buffer.Write(buffer_u32, &value), -2);
    EXPECT_EQ(buffer.Read(buffer_u32, &result), -1);
    buffer.Poke(3, buffer_u8, &value);
    buffer.Peek(3, buffer_u8, &result);
    EXPECT_EQ(buffer.Seek(buffer_seek_relative, -7), 0);
    EXPECT_EQ(buffer.Write(&value, 1, 1), 0);
    EXPECT_EQ(buffer.m_UsedSize, 0);
}

TEST(BufferAlignment, PowersOfTwoUpTo1024)
{
    const std::pair<int, int> cases[] = {{-3, 1}, {0, 1},     {1, 1},      {2, 2},       {3, 4},
                                         {5, 8},  {512, 512}, {513, 1024}, {99999, 1024}};
    for (const auto& [requested, expected] : cases)
        EXPECT_EQ(IBuffer::GetPOW2Alignment(requested), expected) << requested;
    EXPECT_EQ(IBuffer::SizeOf(buffer_string), 0);
    EXPECT_EQ(IBuffer::SizeOf(buffer_u64), 8);
}

// --- half floats -----------------------------------------------------------------

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

TEST(HalfFloat, FromFloat)
{
    const std::pair<float, uint16_t> cases[] = {
        {1.0f, 0x3C00},    {-2.0f, 0xC000},   {65504.0f, 0x7BFF}, {65520.0f, 0x7C00},
        {100000.0f, 0x7C00}, {1e-10f, 0x0000}, {0x1p-24f, 0x0001}, {0x1p-14f, 0x0400},
        {INFINITY, 0x7C00}, {-0.0f, 0x8000},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(half_from_float(Bits(value)), expected) << value;
    EXPECT_EQ(half_from_float(Bits(NAN)), 0x7E00);
    EXPECT_EQ(half_from_float(Bits(-NAN)), 0xFE00);
}

TEST(HalfFloat, ToFloatIsExactForEveryHalf)
{
    EXPECT_EQ(half_to_float(0x0001), Bits(0x1p-24f));
    EXPECT_EQ(half_to_float(0x7C00), Bits(INFINITY));
    EXPECT_EQ(half_to_float(0x7E01), 0x7FC02000u);
    for (uint32_t h = 0; h <= 0xFFFF; ++h) {
        if ((h & 0x7FFF) > 0x7C00) continue;
        ASSERT_EQ(half_from_float(half_to_float(static_cast<uint16_t>(h))), h);
    }
}

TEST(HalfFloat, AddAndMultiplyRoundToNearestEven)
{
    struct Case {
        uint16_t a, b, sum, product;
    };
    const Case cases[] = {
        {0x3C00, 0x3C00, 0x4000, 0x3C00},  // 1 + 1, 1 * 1
        {0x3C00, 0xBC00, 0x0000, 0xBC00},  // 1 - 1 = +0
        {0x3C00, 0x1000, 0x3C00, 0x1000},  // 1 + 2^-11 ties to even
        {0x3C01, 0x1000, 0x3C02, 0x1001},  // odd significand rounds up
        {0x7BFF, 0x7BFF, 0x7C00, 0x7C00},  // overflow
        {0x0001, 0x0001, 0x0002, 0x0000},  // denormals; product underflows
        {0x7C00, 0xFC00, 0x7E00, 0xFC00},  // inf - inf is NaN
        {0x7C00, 0x0000, 0x7C00, 0x7E00},  // inf * 0 is NaN
        {0x8000, 0x8000, 0x8000, 0x0000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(half_add(c.a, c.b), c.sum) << std::hex << c.a << " + " << c.b;
        EXPECT_EQ(half_mul(c.a, c.b), c.product) << std::hex << c.a << " * " << c.b;
    }
}

}  // namespace
