#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../IO/SandboxFixture.h"
#include "Files/Code/Code_String.h"
#include "Files/Support/Support_Stream.h"

namespace {

std::string Hex(CStream& stream) {
    char* text = nullptr;
    stream.ConvertToString(&text);
    std::string result = text != nullptr ? text : "<null>";
    ZubFree(text);
    return result;
}

std::vector<uint8_t> Contents(const CStream& stream) {
    return {stream.m_pData, stream.m_pData + stream.m_Size};
}

// A stream holding exactly the given bytes, positioned at 0.
std::unique_ptr<CStream> StreamOf(const std::vector<uint8_t>& bytes) {
    auto stream = std::make_unique<CStream>(0);
    stream->Write(bytes.data(), int64_t(bytes.size()));
    stream->Seek(0, 0);
    return stream;
}

std::string Owned(char* text) {
    std::string result = text != nullptr ? text : "<null>";
    ZubFree(text);
    return result;
}

TEST(StreamWrite, GrowsByDoublingAndFormsHex)
{
    CStream stream(0);
    stream.WriteInteger(1);
    EXPECT_EQ(stream.GetSize(), 4);
    EXPECT_EQ(stream.GetPosition(), 4);
    EXPECT_EQ(Hex(stream), "01000000");
    stream.WriteString("ab");  // the length field makes it 8, the text 16
    EXPECT_EQ(stream.GetSize(), 16);
    EXPECT_EQ(stream.GetPosition(), 10);
    EXPECT_EQ(Hex(stream), "01000000020000006162");
    EXPECT_EQ(Contents(stream)[12], 0);  // grown bytes read as zero
}

TEST(StreamWrite, TypedValuesRoundTrip)
{
    CStream stream(0);
    stream.WriteInteger(-7);
    stream.WriteInteger64(0x123456789ABCDEF0);
    stream.WriteReal(2.5);
    stream.WriteBoolean(true);
    stream.WriteString("hello");
    stream.WriteString(nullptr);
    stream.Seek(0, 0);
    EXPECT_EQ(stream.ReadInteger(), -7);
    EXPECT_EQ(stream.ReadInteger64(), 0x123456789ABCDEF0);
    EXPECT_EQ(stream.ReadReal(), 2.5);
    EXPECT_TRUE(stream.ReadBoolean());
    EXPECT_EQ(Owned(stream.ReadString()), "hello");
    EXPECT_EQ(stream.ReadString(), nullptr);  // length 0
    EXPECT_EQ(stream.GetPosition(), 4 + 8 + 8 + 4 + 9 + 4);
}

TEST(StreamWrite, NegativePositionWritesNothing)
{
    CStream stream(4);
    stream.Seek(-2, 0);
    EXPECT_EQ(stream.Write("ab", 2), 0);
    EXPECT_EQ(stream.GetSize(), 4);
    EXPECT_EQ(stream.Read(nullptr, 2), 0);
}

TEST(StreamRead, ShortDataGivesZeroAndKeepsThePosition)
{
    auto stream = StreamOf({1, 2, 3});
    EXPECT_EQ(stream->ReadInteger(), 0);
    EXPECT_EQ(stream->ReadInteger64(), 0);
    EXPECT_EQ(stream->ReadReal(), 0.0);
    EXPECT_FALSE(stream->ReadBoolean());
    EXPECT_EQ(stream->GetPosition(), 0);
    uint8_t bytes[8];
    EXPECT_EQ(stream->Read(bytes, 8), 3);
    stream->Seek(-10, 1);
    EXPECT_EQ(stream->Read(bytes, 1), 0);  // before the start
    stream->Seek(5, 2);
    EXPECT_EQ(stream->Read(bytes, 1), 0);  // past the end
}

TEST(StreamRead, BooleanIsAnyNonZeroByte)
{
    auto stream = StreamOf({0, 0, 1, 0});
    EXPECT_TRUE(stream->ReadBoolean());
}

TEST(StreamRead, StringLengthIsCheckedAgainstWhatIsThere)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* expected;
        int64_t position;
    };
    const Case cases[] = {
        {"length 0", {0, 0, 0, 0, 'x'}, "<null>", 4},
        {"length 5, three bytes left", {5, 0, 0, 0, 'a', 'b', 'c'}, "abc", 7},
        {"length far past the end", {0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b'}, "ab", 6},
        {"negative length", {0xFE, 0xFF, 0xFF, 0xFF, 'a'}, "<null>", 4},
        {"no length field", {}, "", 0},
        {"part of a length field", {1, 0}, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto stream = StreamOf(c.bytes);
        EXPECT_EQ(Owned(stream->ReadString()), c.expected);
        EXPECT_EQ(stream->GetPosition(), c.position);
    }
}

TEST(StreamReadDeathTest, ReadStringIntoAHeldResultStops)
{
    auto stream = StreamOf({1, 0, 0, 0, 'a'});
    char held[] = "held";
    char* result = held;
    EXPECT_DEATH(stream->ReadString(result), "");
}

TEST(StreamRead, ReadStreamCopiesTheStoredBlock)
{
    auto stream = StreamOf({3, 0, 0, 0, 7, 8, 9, 10});
    std::unique_ptr<CStream> inner(stream->ReadStream());
    EXPECT_EQ(inner->GetPosition(), 0);
    EXPECT_EQ(Contents(*inner), (std::vector<uint8_t>{7, 8, 9}));
    EXPECT_EQ(stream->GetPosition(), 7);

    auto truncated = StreamOf({9, 0, 0, 0, 1, 2});
    std::unique_ptr<CStream> partial(truncated->ReadStream());
    EXPECT_EQ(Contents(*partial), (std::vector<uint8_t>{1, 2}));
}

TEST(StreamHex, ConvertFromStringUsesWholePairs)
{
    struct Case {
        const char* text;
        int digits;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"0A0bZZ", 4, {0x0A, 0x0B}},
        {"ABC", 2, {0xAB}},
        {"ZZ", 0, {}},
        {"ff00", 4, {0xFF, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CStream stream(0);
        stream.WriteInteger(99);
        EXPECT_EQ(stream.ConvertFromString(c.text), c.digits);
        EXPECT_EQ(stream.GetPosition(), 0);
        EXPECT_EQ(stream.GetSize(), int(c.bytes.size()));
        EXPECT_EQ(Contents(stream), c.bytes);
    }
    CStream untouched(0);
    untouched.WriteInteger(5);
    EXPECT_EQ(untouched.ConvertFromString(""), 0);
    EXPECT_EQ(untouched.GetPosition(), 4);
    CStream empty(8);
    EXPECT_EQ(Hex(empty), "<null>");
}

TEST(StreamCopy, CopyFromCopiesOrViews)
{
    auto source = StreamOf({1, 2, 3, 4, 5});
    source->Seek(1, 0);
    CStream copy(0);
    EXPECT_EQ(copy.CopyFrom(source.get(), 9), 4);  // bounded by what the source has
    EXPECT_EQ(Contents(copy), (std::vector<uint8_t>{2, 3, 4, 5}));
    EXPECT_EQ(source->GetPosition(), 5);

    CStream whole(0);
    EXPECT_EQ(whole.CopyFrom(source.get(), 0), 5);
    EXPECT_EQ(Contents(whole), (std::vector<uint8_t>{1, 2, 3, 4, 5}));

    source->Seek(3, 0);
    CStream view(0);
    EXPECT_EQ(view.CopyFrom(source.get(), 100, true), 2);
    EXPECT_TRUE(view.m_External);
    EXPECT_EQ(view.GetMemory(), source->GetMemory() + 3);
    EXPECT_EQ(view.GetSize(), 2);
    view.Seek(0, 2);
    view.WriteInteger(6);  // growing a view copies it first
    EXPECT_FALSE(view.m_External);
    EXPECT_EQ(Contents(*source), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(std::vector<uint8_t>(view.GetMemory(), view.GetMemory() + 6), (std::vector<uint8_t>{4, 5, 6, 0, 0, 0}));
}

// --- compression -----------------------------------------------------------

std::vector<uint8_t> Pattern(size_t size) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>((i * 7) ^ (i >> 5));
    return bytes;
}

TEST(StreamCompression, RoundTripsAcrossSeveralChunks)
{
    for (size_t size : {size_t(0), size_t(1), size_t(16384), size_t(50000)}) {
        SCOPED_TRACE(size);
        auto source = StreamOf(Pattern(size));
        source->Seek(3, 0);
        CStream stream(0);
        stream.WriteInteger(42);
        EXPECT_EQ(stream.WriteCompressedStream(source.get()), 3);
        EXPECT_EQ(source->GetPosition(), 3);
        const int64_t end = stream.GetPosition();
        stream.Seek(4, 0);
        std::unique_ptr<CStream> back(stream.ReadCompressedStream());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->GetPosition(), 0);
        // The inflated stream grew by doubling: its bytes past the data are zero.
        std::vector<uint8_t> inflated = Contents(*back);
        ASSERT_GE(inflated.size(), size);
        EXPECT_EQ(std::vector<uint8_t>(inflated.begin(), inflated.begin() + int64_t(size)), Contents(*source));
        EXPECT_EQ(std::count(inflated.begin() + int64_t(size), inflated.end(), 0), int64_t(inflated.size() - size));
        EXPECT_EQ(stream.GetPosition(), end);
        stream.Seek(4, 0);
        EXPECT_EQ(stream.SkipCompressedStream(), end);
    }
}

TEST(StreamCompression, BadInputFailsWithoutReadingPastTheEnd)
{
    auto source = StreamOf(Pattern(5000));
    CStream good(0);
    good.WriteCompressedStream(source.get());
    const std::vector<uint8_t> bytes(good.GetMemory(), good.GetMemory() + good.GetPosition());

    std::vector<uint8_t> truncated(bytes.begin(), bytes.begin() + int64_t(bytes.size() / 2));
    std::vector<uint8_t> corrupt = bytes;
    corrupt[4] ^= 0xFF;  // the zlib header
    std::vector<uint8_t> longLength = bytes;
    longLength[3] = 0x7F;
    std::vector<uint8_t> negativeLength = {0xF0, 0xFF, 0xFF, 0xFF, 0x78, 0x9C};
    for (const auto* input : {&truncated, &corrupt, &longLength, &negativeLength}) {
        auto stream = StreamOf(*input);
        EXPECT_EQ(stream->ReadCompressedStream(), nullptr);
        EXPECT_LE(stream->GetPosition(), stream->GetSize());
        stream->Seek(0, 0);
        EXPECT_LE(stream->SkipCompressedStream(), stream->GetSize());
    }
}

TEST(StreamCompression, ZlibFunctionsAppendAtTheOutputPosition)
{
    auto input = StreamOf(Pattern(1000));
    CStream compressed(0);
    ASSERT_EQ(ZCompressStream(input.get(), &compressed, 9), 0);
    const int64_t length = compressed.GetPosition();
    CStream inflated(0);
    inflated.WriteInteger(7);
    compressed.Seek(0, 0);
    compressed.m_Size = length;
    ASSERT_EQ(ZDecompressStream(&compressed, &inflated), 0);
    EXPECT_EQ(inflated.GetPosition(), 4 + 1000);
    EXPECT_EQ(std::vector<uint8_t>(inflated.GetMemory() + 4, inflated.GetMemory() + 1004), Pattern(1000));
    compressed.Seek(0, 0);
    compressed.m_Size = length - 1;
    CStream cut(0);
    EXPECT_EQ(ZDecompressStream(&compressed, &cut), -3);
    compressed.m_Size = length;
}

// --- files -----------------------------------------------------------------

class StreamFiles : public SandboxFixture {};

TEST_F(StreamFiles, SaveGoesToTheSaveAreaAndLoadSkips)
{
    CStream stream(64);
    stream.WriteString("abc");
    ASSERT_TRUE(stream.SaveToFile("slot/data.bin"));
    EXPECT_EQ(ReadText(m_save + "slot/data.bin"), std::string("\x03\0\0\0abc", 7));

    CStream loaded(0);
    loaded.LoadFromFile("slot/data.bin", 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(loaded.GetMemory()), size_t(loaded.GetSize())), "abc");
    loaded.LoadFromFile("slot/data.bin", 99);
    EXPECT_EQ(loaded.GetSize(), 0);
}

TEST_F(StreamFiles, LoadFallsBackToTheBundle)
{
    WriteText(m_game + "level.dat", "bundle");
    CStream stream(0);
    stream.LoadFromFile("level.dat", 0);
    EXPECT_EQ(stream.GetSize(), 6);
    WriteText(m_save + "level.dat", "save");
    stream.LoadFromFile("level.dat", 0);
    EXPECT_EQ(stream.GetSize(), 4);
}

TEST_F(StreamFiles, PathsOutsideTheSandboxAreRefused)
{
    CStream stream(0);
    stream.WriteInteger(1);
    EXPECT_FALSE(stream.SaveToFile((m_outside + "evil.bin").c_str()));
    EXPECT_FALSE(std::filesystem::exists(m_outside + "evil.bin"));
    WriteText(m_outside + "secret.txt", "secret");
    stream.LoadFromFile((m_outside + "secret.txt").c_str(), 0);
    EXPECT_EQ(stream.GetSize(), 0);
}

}  // namespace
