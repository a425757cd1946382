// Asset tags: TAGS chunks written by iosbuild, queries and run-time changes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Files/Room/Wad.h"
#include "Files/Tags/TagManager.h"
#include "Platform/MemoryManager.h"
#include "TagsWriter.h"

namespace {

using iosbuild::IosAssetTags;

class Tags : public ::testing::Test {
protected:
    void TearDown() override {
        CTagManager::Clean();
        g_pWADBaseAddress = g_pWADEndAddress = nullptr;
    }

    bool Load(std::vector<uint8_t>& file, const iosbuild::TagsLayout& layout) {
        g_pWADBaseAddress = file.data();
        g_pWADEndAddress = file.data() + file.size();
        return CTagManager::Tags_Load(file.data() + layout.payload, layout.size, file.data());
    }

    bool LoadAssets(const std::vector<IosAssetTags>& assets) {
        iosbuild::IosWriter writer;
        m_layout = iosbuild::WriteTags(writer, assets);
        m_file = writer.Finish();
        return Load(m_file, m_layout);
    }

    static bool Has(int index, int kind, std::vector<const char*> names, bool all) {
        return CTagManager::AssetHasTags(index, kind, names.data(), static_cast<int>(names.size()), all);
    }

    std::vector<int32_t> Ids(std::vector<const char*> names, int kind) {
        int found = 0;
        int32_t* ids = CTagManager::FindAssetsIds(names.data(), kind, static_cast<int>(names.size()), found);
        std::vector<int32_t> result(ids, ids + found);
        MemoryManager::Free(ids, false);
        return result;
    }

    std::vector<uint8_t> m_file;
    iosbuild::TagsLayout m_layout;
};

TEST_F(Tags, LoadedTagsAnswerQueries) {
    ASSERT_TRUE(LoadAssets({{eAssetType_Object, 7, {"card", "rare"}}, {eAssetType_Sprite, 3, {"card"}}}));
    EXPECT_TRUE(Has(7, eAssetType_Object, {"rare", "card"}, true));
    EXPECT_TRUE(Has(3, eAssetType_Sprite, {"rare", "card"}, false));
    EXPECT_FALSE(Has(3, eAssetType_Sprite, {"rare", "card"}, true));
    EXPECT_FALSE(Has(7, eAssetType_Object, {"card", "never_seen"}, true));
    EXPECT_FALSE(Has(7, eAssetType_Sprite, {"card"}, false));  // same index, other kind
    EXPECT_EQ(Ids({"card"}, -1).size(), 2u);
    EXPECT_EQ(Ids({"card"}, eAssetType_Sprite), std::vector<int32_t>{3});
    EXPECT_TRUE(Ids({"never_seen"}, -1).empty());
}

TEST_F(Tags, AnEmptyQueryHasEveryTagAndNoneOfThem) {
    ASSERT_TRUE(LoadAssets({{eAssetType_Room, 1, {"boss"}}}));
    EXPECT_TRUE(Has(1, eAssetType_Room, {}, true));
    EXPECT_FALSE(Has(1, eAssetType_Room, {}, false));
    EXPECT_FALSE(Has(2, eAssetType_Room, {}, true));  // no entry at all
}

TEST_F(Tags, RecordNamesShareTheNameListOffsets) {
    ASSERT_TRUE(LoadAssets({{eAssetType_Object, 1, {"elite"}}}));
    const uint32_t nameListEntry = m_layout.payload + 8;  // version, N, first name offset
    uint32_t listed = 0;
    uint32_t recorded = 0;
    std::memcpy(&listed, m_file.data() + nameListEntry, 4);
    std::memcpy(&recorded, m_file.data() + m_layout.records[0] + 8, 4);
    EXPECT_EQ(recorded, listed);
    const STagList* tags = CTagManager::GetTags(1, eAssetType_Object);
    ASSERT_EQ(tags->count, 1);
    EXPECT_EQ(tags->tags[0], reinterpret_cast<const char*>(m_file.data() + listed));
}

TEST_F(Tags, ASecondCopyOfTheTextNeverMatches) {
    iosbuild::IosWriter writer;
    m_layout = iosbuild::WriteTags(writer, {{eAssetType_Object, 1, {"elite"}}});
    writer.BeginChunk("FEAT");
    const uint32_t copy = writer.Here();
    writer.U32(0x74696c65);  // "elit"
    writer.U32(0x65);        // "e\0\0\0"
    writer.EndChunk();
    m_file = writer.Finish();
    iosbuild::PokeU32(m_file, m_layout.records[0] + 8, copy);
    ASSERT_TRUE(Load(m_file, m_layout));
    EXPECT_FALSE(Has(1, eAssetType_Object, {"elite"}, false));
}

TEST_F(Tags, AnotherVersionLeavesNoTags) {
    iosbuild::IosWriter writer;
    m_layout = iosbuild::WriteTags(writer, {{eAssetType_Object, 1, {"elite"}}});
    m_file = writer.Finish();
    iosbuild::PokeU32(m_file, m_layout.payload, 2);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(Load(m_file, m_layout));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "unknown TAGS_VERSION:2 expected:1\n");
    EXPECT_EQ(CTagManager::GetTags(1, eAssetType_Object), nullptr);
    EXPECT_TRUE(Ids({"elite"}, -1).empty());
}

TEST_F(Tags, DamagedChunksLeaveNoTags) {
    ASSERT_TRUE(LoadAssets({{eAssetType_Object, 1, {"elite", "rare"}}}));
    const std::vector<uint8_t> good = m_file;
    const uint32_t end = static_cast<uint32_t>(good.size());
    const uint32_t record = m_layout.records[0];
    struct Damage {
        const char* what;
        uint32_t offset;
        uint32_t value;
    };
    const Damage damages[] = {
        {"name count past the chunk", m_layout.payload + 4, 0x40000000},
        {"name offset past the end", m_layout.payload + 8, end + 4},
        {"null name offset", m_layout.payload + 8, 0},
        {"asset count past the chunk", m_layout.payload + 16, 1000},
        {"record offset past the end", m_layout.payload + 20, end - 4},
        {"tag count past the end", record + 4, 0x10000000},
        {"negative tag count", record + 4, 0xFFFFFFFF},
        {"record name past the end", record + 8, end},
    };
    for (const Damage& damage : damages) {
        m_file = good;
        iosbuild::PokeU32(m_file, damage.offset, damage.value);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(Load(m_file, m_layout)) << damage.what;
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(CTagManager::GetTags(1, eAssetType_Object), nullptr) << damage.what;
    }
}

TEST_F(Tags, RunTimeChanges) {
    ASSERT_TRUE(LoadAssets({{eAssetType_Object, 4, {"a", "b", "c"}}}));
    std::vector<const char*> first = {"a"};
    EXPECT_TRUE(CTagManager::RemoveTags(4, eAssetType_Object, first.data(), 1));
    const STagList* tags = CTagManager::GetTags(4, eAssetType_Object);
    ASSERT_EQ(tags->count, 2);
    EXPECT_STREQ(tags->tags[0], "c");

    std::vector<const char*> added = {"fresh", "fresh", ""};
    EXPECT_TRUE(CTagManager::AddTags(9, eAssetType_Sound, added.data(), 3));
    EXPECT_EQ(CTagManager::GetTags(9, eAssetType_Sound)->count, 1);
    EXPECT_EQ(Ids({"fresh"}, eAssetType_Sound), std::vector<int32_t>{9});
    EXPECT_FALSE(CTagManager::AddTags(-1, eAssetType_Sound, added.data(), 1));

    EXPECT_TRUE(CTagManager::RemoveAllTags(9, eAssetType_Sound));
    EXPECT_FALSE(Has(9, eAssetType_Sound, {"fresh"}, false));
    EXPECT_FALSE(CTagManager::RemoveAllTags(10, eAssetType_Sound));

    char joined[2048];
    CTagManager::ConcatStrings(tags, joined);
    EXPECT_STREQ(joined, "c,b");
}

}  // namespace
