#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Files/Room/Wad.h"
#include "Files/Run/Run_Wad.h"
#include "GameImage.h"
#include "IosWriter.h"
#include "LanguageWriter.h"
#include "OptionWriter.h"

namespace {

using iosbuild::IosWriter;

std::vector<std::string> g_dispatched;

bool Record(const uint8_t* payload, uint32_t length, const uint8_t* base) {
    g_dispatched.push_back(std::to_string(payload - base) + ":" + std::to_string(length));
    return true;
}

const WadTag RECORDING[] = {{"OPTN", Record}, {"LANG", Record}, {"ROOM", Record}, {"STRG", nullptr}};

struct Written {
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> payloads;  // offset of each chunk's payload
};

// Chunks of the given tags, each holding length bytes.
Written Chunks(const std::vector<std::pair<const char*, uint32_t>>& chunks) {
    IosWriter writer;
    Written written;
    for (const auto& [tag, length] : chunks) {
        written.payloads.push_back(writer.BeginChunk(tag));
        writer.Zeros(length);
        writer.EndChunk();
    }
    written.bytes = writer.Finish();
    return written;
}

class WadWalk : public ::testing::Test {
protected:
    void SetUp() override { g_dispatched.clear(); }

    bool Walk(const std::vector<uint8_t>& bytes, std::string* output = nullptr) {
        GameImage image(bytes);
        testing::internal::CaptureStdout();
        const bool ok = Wad_WalkChunks(image.View(), RECORDING, std::size(RECORDING));
        const std::string printed = testing::internal::GetCapturedStdout();
        if (output != nullptr) *output = printed;
        return ok;
    }
};

TEST_F(WadWalk, DispatchesChunksInFileOrderSkippingEmptyOnes) {
    const Written file = Chunks({{"OPTN", 12}, {"ROOM", 0}, {"LANG", 4}});
    std::string printed;
    EXPECT_TRUE(Walk(file.bytes, &printed));
    EXPECT_EQ(g_dispatched, (std::vector<std::string>{std::to_string(file.payloads[0]) + ":12",
                                                      std::to_string(file.payloads[2]) + ":4"}));
    EXPECT_NE(printed.find("Process Chunk: ROOM   0  (0.00MB)\n"), std::string::npos);
}

TEST_F(WadWalk, UnknownTagIsReportedAndFailsAfterTheOtherChunks) {
    Written file = Chunks({{"OPTN", 4}, {"ROOM", 4}, {"LANG", 4}});
    iosbuild::PokeU32(file.bytes, file.payloads[1] - 8, 0x44434241);  // "ABCD"
    std::string printed;
    EXPECT_FALSE(Walk(file.bytes, &printed));
    EXPECT_EQ(g_dispatched.size(), 2u);
    EXPECT_NE(printed.find("unknown Chunk ABCD:1145258561\n"), std::string::npos);
}

TEST_F(WadWalk, DamagedChunksStopTheWalkInsideTheFile) {
    struct Case {
        const char* what;
        int chunk;  // whose length is changed
        uint32_t length;
    };
    const Case cases[] = {
        {"length past the end", 1, 1000},
        {"length wrapping around", 1, 0xFFFFFFFC},
        {"next chunk misaligned", 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_dispatched.clear();
        Written file = Chunks({{"OPTN", 8}, {"LANG", 8}});
        iosbuild::PokeU32(file.bytes, file.payloads[c.chunk] - 4, c.length);
        std::string printed;
        EXPECT_FALSE(Walk(file.bytes, &printed));
        EXPECT_NE(printed.find("Damaged game data"), std::string::npos);
        EXPECT_EQ(g_dispatched.size(), 1u);
    }
}

TEST_F(WadWalk, TruncatedChunkHeaderIsDamage) {
    std::vector<uint8_t> bytes = Chunks({{"OPTN", 8}}).bytes;
    bytes.insert(bytes.end(), {'L', 'A', 'N', 'G'});
    EXPECT_FALSE(Walk(bytes));
    EXPECT_EQ(g_dispatched.size(), 1u);
}

TEST_F(WadWalk, FileOfHeaderOnlyHoldsNoChunks) {
    EXPECT_TRUE(Walk(IosWriter().Finish()));
    EXPECT_TRUE(g_dispatched.empty());
}

TEST(Wad, MemoryInWadIncludesBothEnds) {
    std::vector<uint8_t> block(64);
    Wad_SetBounds(block.data() + 8, 40);
    EXPECT_TRUE(MemoryInWad(block.data() + 8));
    EXPECT_TRUE(MemoryInWad(block.data() + 48));
    EXPECT_FALSE(MemoryInWad(block.data() + 7));
    EXPECT_FALSE(MemoryInWad(block.data() + 49));
    Wad_SetBounds(nullptr, 0);
    EXPECT_FALSE(MemoryInWad(block.data() + 8));
}

TEST(Wad, OffsetZeroResolvesToNull) {
    GameImage image(Chunks({{"OPTN", 8}}).bytes);
    EXPECT_EQ(image.View().Resolve(0, 1), nullptr);
    EXPECT_EQ(image.View().Resolve(8, 4), image.At(8));
    EXPECT_EQ(image.View().Resolve(image.Length() - 3, 4), nullptr);
}

TEST(WadWriter, WritesOnlyTagsTheLoaderKnows) {
    for (size_t i = 0; i < g_WadTagCount; ++i) EXPECT_TRUE(iosbuild::IsKnownTag(g_WadTags[i].tag)) << g_WadTags[i].tag;
    IosWriter writer;
    EXPECT_THROW(writer.BeginChunk("ABCD"), std::invalid_argument);
    EXPECT_THROW(writer.BeginChunk("GEN7"), std::invalid_argument);
    EXPECT_THROW(writer.BeginChunk("STRG"), std::invalid_argument);
}

TEST(WadWriter, SameTextSharesOneOffsetAcrossChunks) {
    IosWriter writer;
    writer.BeginChunk("FEAT");
    writer.U32(2);
    const uint32_t first = writer.String("shared");
    const uint32_t other = writer.String("other");
    writer.EndChunk();
    writer.BeginChunk("FEAT");
    writer.U32(1);
    const uint32_t second = writer.String("shared");
    writer.EndChunk();
    GameImage image(writer.Finish());
    const WadView file = image.View();
    EXPECT_EQ(file.U32(first), file.U32(second));
    EXPECT_STREQ(file.Text(file.U32(first)), "shared");
    EXPECT_STREQ(file.Text(file.U32(other)), "other");
}

TEST(WadLoad, MinimalWrittenGameLoads) {
    IosWriter writer;
    iosbuild::WriteOptions(writer, {});
    iosbuild::WriteLanguages(writer, {{"hello"}, {{"en", "US", {"Hello"}}}});
    GameImage image(writer.Finish());
    testing::internal::CaptureStdout();
    EXPECT_TRUE(LoadGameData(image.File(), image.Length()));
    testing::internal::GetCapturedStdout();
}

}  // namespace
