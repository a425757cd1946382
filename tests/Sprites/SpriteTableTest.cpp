#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Files/Room/Wad.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Files/Sprite/Sprite_Main.h"
#include "Files/Support/Support_Hash.h"
#include "SpriteWriter.h"

using namespace iosbuild;

namespace {

class SpriteTableTest : public testing::Test {
protected:
    void TearDown() override { Sprite_Init(); }

    // Writes the sprites, lets damage patch the file, loads the chunk.
    void Load(const std::vector<std::optional<IosSprite>>& sprites,
              void (*damage)(std::vector<uint8_t>&, const IosSpriteChunk&) = nullptr) {
        IosWriter writer;
        m_chunk = WriteSprites(writer, sprites);
        m_file = writer.Finish();
        if (damage != nullptr) damage(m_file, m_chunk);
        Wad_SetBounds(m_file.data(), m_file.size());
        ASSERT_TRUE(Sprite_Load(m_file.data() + m_chunk.payload, m_chunk.length, m_file.data()));
    }

    // An in-file offset that stands for a page entry.
    uint32_t Entry(int n) const { return m_chunk.payload + static_cast<uint32_t>(4 * n); }

    std::vector<uint8_t> m_file;
    IosSpriteChunk m_chunk;
};

IosSprite Sprite(std::string name, int version = 3, int frames = 2) {
    IosSprite sprite;
    sprite.name = std::move(name);
    sprite.version = version;
    sprite.width = 64;
    sprite.height = 32;
    sprite.right = 63;
    sprite.bottom = 31;
    sprite.playbackSpeed = 12.0f;
    sprite.frames.assign(static_cast<size_t>(frames), 0);
    return sprite;
}

void Patch(std::vector<uint8_t>& file, uint32_t at, uint32_t value) { std::memcpy(file.data() + at, &value, 4); }

TEST_F(SpriteTableTest, EmptySlotIsUndefinedAndNamesFindTheirSlots) {
    Load({std::nullopt, Sprite("spr_a"), Sprite("spr_b")});
    EXPECT_EQ(Sprite_Number(), 3);
    EXPECT_FALSE(Sprite_Exists(0));
    EXPECT_STREQ(Sprite_Name(0), "<undefined>");
    EXPECT_STREQ(Sprite_Name(3), "<undefined>");
    EXPECT_STREQ(Sprite_Name(2), "spr_b");
    EXPECT_EQ(Sprite_Find("spr_a"), 1);
    EXPECT_EQ(Sprite_Find("<undefined>"), -1);
    EXPECT_EQ(CountSprites(), 2);
    std::vector<int> list;
    Sprite_List(list);
    EXPECT_EQ(list, (std::vector<int>{1, 2}));
    EXPECT_EQ(Sprite_Data(2)->index, 2);
}

TEST_F(SpriteTableTest, EveryLayoutFindsItsFrameList) {
    IosSprite countAfterZero = Sprite("zero", 0, 3);
    countAfterZero.countAfterZero = true;
    Load({Sprite("v1", 1), Sprite("v2", 2), Sprite("v3", 3), Sprite("plain", 0, 3), countAfterZero});
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const CSprite* sprite = Sprite_Data(i);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->numFrames, i < 3 ? 2 : 3);
        EXPECT_EQ(sprite->playbackSpeed, i < 3 ? 12.0f : 30.0f);
        EXPECT_TRUE(sprite->fromDataFile);
    }
}

TEST_F(SpriteTableTest, FrameOffsetsPointIntoTheFile) {
    IosSprite sprite = Sprite("s", 3, 3);
    Load({sprite});
    const uint32_t record = m_chunk.records[0];
    Patch(m_file, record + 88, Entry(1));
    Patch(m_file, record + 96, Entry(2));
    ASSERT_TRUE(Sprite_Load(m_file.data() + m_chunk.payload, m_chunk.length, m_file.data()));
    const CSprite* loaded = Sprite_Data(0);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(loaded->tpes[0]), m_file.data() + Entry(1));
    EXPECT_EQ(loaded->tpes[1], nullptr);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(loaded->tpes[2]), m_file.data() + Entry(2));
}

TEST_F(SpriteTableTest, CullRadiusReachesTheFarthestCorner) {
    IosSprite centred = Sprite("centred");
    centred.xorigin = 32;
    centred.yorigin = 16;
    Load({Sprite("corner"), centred});
    EXPECT_EQ(Sprite_Data(0)->cullRadius, 72);
    EXPECT_EQ(Sprite_Data(1)->cullRadius, 36);
}

TEST_F(SpriteTableTest, MasksArePerFrameOnlyWhenTheCountsMatch) {
    const std::vector<uint8_t> mask(8 * 32, 0xFF);
    IosSprite perFrame = Sprite("per", 3, 3), shared = Sprite("shared", 3, 3), none = Sprite("none", 3, 3);
    perFrame.masks.assign(3, mask);
    shared.masks.assign(1, mask);
    Load({perFrame, shared, none});
    EXPECT_TRUE(Sprite_Data(0)->masksPerFrame);
    EXPECT_EQ(Sprite_Data(0)->numMasks, 3);
    EXPECT_FALSE(Sprite_Data(1)->masksPerFrame);
    EXPECT_NE(Sprite_Data(1)->maskData, nullptr);
    EXPECT_EQ(Sprite_Data(2)->maskData, nullptr);
}

TEST_F(SpriteTableTest, NineSliceBlockIsRead) {
    IosSprite sliced = Sprite("sliced");
    sliced.nineSlice = std::array<int32_t, 10>{4, 5, 6, 7, 1, 0, 0, 0, 0, 0};
    Load({sliced});
    const CNineSliceData* slice = Sprite_Data(0)->nineSlice;
    ASSERT_NE(slice, nullptr);
    EXPECT_EQ(slice->left, 4);
    EXPECT_EQ(slice->bottom, 7);
    EXPECT_TRUE(slice->enabled);
}

TEST_F(SpriteTableTest, ClearResetsAllButPlaybackSpeed) {
    Load({Sprite("s")});
    CSprite* sprite = Sprite_Data(0);
    sprite->Clear();
    EXPECT_EQ(sprite->width, 1);
    EXPECT_EQ(sprite->height, 1);
    EXPECT_EQ(sprite->numFrames, 0);
    EXPECT_EQ(sprite->collisionKind, 1);
    EXPECT_TRUE(sprite->transparent);
    EXPECT_TRUE(sprite->preload);
    EXPECT_EQ(sprite->tpes, nullptr);
    EXPECT_EQ(sprite->playbackSpeed, 12.0f);
}

// Offsets into a version 3 entry: layout word 56, nine-slice 80, count 84.
struct Damage {
    const char* what;
    void (*apply)(std::vector<uint8_t>&, const IosSpriteChunk&);
    bool exists;
    int frames;
};

TEST_F(SpriteTableTest, CorruptEntriesNeverReadOutsideTheFile) {
    const Damage cases[] = {
        {"entry offset past the end",
         [](std::vector<uint8_t>& f, const IosSpriteChunk& c) { Patch(f, c.payload + 4, uint32_t(f.size() - 8)); },
         false, 0},
        {"name offset past the end",
         [](std::vector<uint8_t>& f, const IosSpriteChunk& c) { Patch(f, c.records[0], 0xFFFFFF00u); }, false, 0},
        {"huge frame count",
         [](std::vector<uint8_t>& f, const IosSpriteChunk& c) { Patch(f, c.records[0] + 84, 0x7FFFFFFFu); }, true, 0},
        {"negative frame count",
         [](std::vector<uint8_t>& f, const IosSpriteChunk& c) { Patch(f, c.records[0] + 84, 0xFFFFFFF0u); }, true, 0},
        {"huge unversioned count",
         [](std::vector<uint8_t>& f, const IosSpriteChunk& c) { Patch(f, c.records[0] + 56, 0x40000000u); }, true, 0},
        {"frame entry past the end",
         [](std::vector<uint8_t>& f, const IosSpriteChunk& c) { Patch(f, c.records[0] + 88, 0xFFFFFFF0u); }, true, 2},
        {"huge mask count",
         [](std::vector<uint8_t>& f, const IosSpriteChunk& c) { Patch(f, c.records[0] + 96, 0x10000000u); }, true, 2},
        {"nine-slice past the end",
         [](std::vector<uint8_t>& f, const IosSpriteChunk& c) { Patch(f, c.records[0] + 80, 0xFFFFFFF0u); }, true, 2},
    };
    for (const Damage& damage : cases) {
        SCOPED_TRACE(damage.what);
        Load({Sprite("s")}, damage.apply);
        const CSprite* sprite = Sprite_Data(0);
        ASSERT_EQ(sprite != nullptr, damage.exists);
        if (sprite == nullptr) continue;
        EXPECT_EQ(sprite->numFrames, damage.frames);
        EXPECT_EQ(sprite->numMasks, 0);
        EXPECT_EQ(sprite->nineSlice, nullptr);
        if (sprite->tpes != nullptr) {
            EXPECT_EQ(sprite->tpes[0], nullptr);
        }
    }
}

TEST_F(SpriteTableTest, CountBeyondTheChunkLoadsNothing) {
    Load({Sprite("s")}, [](std::vector<uint8_t>& f, const IosSpriteChunk& c) { Patch(f, c.payload, 0x1000000u); });
    EXPECT_EQ(Sprite_Number(), 0);
}

// Two names whose 31-bit hashes are equal.
std::pair<std::string, std::string> CollidingNames() {
    std::unordered_map<uint32_t, std::string> seen;
    for (int i = 0;; ++i) {
        std::string name = "spr_" + std::to_string(i);
        const uint32_t hash = murmurhash(name.data(), static_cast<uint32_t>(name.size()), 0) & 0x7FFFFFFFu;
        auto [it, fresh] = seen.emplace(hash, name);
        if (!fresh) return {it->second, name};
    }
}

TEST_F(SpriteTableTest, NamesWithEqualHashesFindTheirOwnSprites) {
    const auto [first, second] = CollidingNames();
    Load({Sprite(second), Sprite(first)});
    EXPECT_EQ(Sprite_Find(second.c_str()), 0);
    EXPECT_EQ(Sprite_Find(first.c_str()), 1);
}

}  // namespace
