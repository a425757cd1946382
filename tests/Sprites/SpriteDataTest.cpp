#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../Graphics/GraphicsTestContext.h"
#include "Files/Animation/SkeletonAnimation_Class.h"
#include "Files/Graphics/Graphics_Bitmap32.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Platform/TBitmap.h"
#include "Files/Room/Wad.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Files/Sprite/Sprite_Main.h"
#include "SpriteWriter.h"

using namespace iosbuild;

namespace {

class SpriteDataTest : public testing::Test {
protected:
    void TearDown() override { Sprite_Init(); }

    // Writes the sprites, lets damage patch the file, loads the chunk and
    // answers what the release console printed.
    std::string Load(const std::vector<std::optional<IosSprite>>& sprites,
                     void (*damage)(std::vector<uint8_t>&, const IosSpriteChunk&) = nullptr) {
        IosWriter writer;
        m_chunk = WriteSprites(writer, sprites);
        m_file = writer.Finish();
        if (damage != nullptr) damage(m_file, m_chunk);
        Wad_SetBounds(m_file.data(), m_file.size());
        testing::internal::CaptureStdout();
        Sprite_Load(m_file.data() + m_chunk.payload, m_chunk.length, m_file.data());
        return testing::internal::GetCapturedStdout();
    }

    // Offset of the first occurrence of the bytes in the file, or 0.
    uint32_t Find(const std::vector<uint8_t>& bytes) const {
        const auto at = std::search(m_file.begin(), m_file.end(), bytes.begin(), bytes.end());
        return at == m_file.end() ? 0 : static_cast<uint32_t>(at - m_file.begin());
    }

    const uint8_t* At(uint32_t offset) const { return m_file.data() + offset; }

    std::vector<uint8_t> m_file;
    IosSpriteChunk m_chunk;
};

// A 16 x 4 box: masks of 2 x 4 bytes.
IosSprite Bitmap(int frames) {
    IosSprite sprite;
    sprite.name = "spr";
    sprite.width = 16;
    sprite.height = 4;
    sprite.right = 15;
    sprite.bottom = 3;
    sprite.frames.assign(static_cast<size_t>(frames), 0);
    return sprite;
}

IosSprite Typed(int type, std::vector<uint8_t> body) {
    IosSprite sprite = Bitmap(0);
    sprite.type = type;
    sprite.typeBody = std::move(body);
    return sprite;
}

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Offset of the second word of a version 3 entry's body.
constexpr uint32_t BODY = 84 + 4;

TEST_F(SpriteDataTest, FileMasksArePickedPerFrameOrShared) {
    IosSprite perFrame = Bitmap(3), shared = Bitmap(3);
    for (uint8_t i = 0; i < 3; ++i) perFrame.masks.push_back(std::vector<uint8_t>(8, static_cast<uint8_t>(i + 1)));
    shared.masks.push_back(std::vector<uint8_t>(8, 9));
    Load({perFrame, shared});
    const struct {
        int sprite, frame;
        uint8_t first;
    } cases[] = {{0, 0, 1}, {0, 2, 3}, {0, 4, 2}, {0, -1, 3}, {1, 0, 9}, {1, 2, 9}};
    for (const auto& c : cases) {
        const uint8_t* mask = Sprite_Data(c.sprite)->GetMaskData(c.frame);
        ASSERT_NE(mask, nullptr) << c.sprite << " " << c.frame;
        EXPECT_EQ(mask[0], c.first) << c.sprite << " " << c.frame;
        EXPECT_EQ(mask[7], c.first) << c.sprite << " " << c.frame;
    }
}

TEST_F(SpriteDataTest, MaskCountPastTheFileKeepsNoMasks) {
    for (uint32_t count : {4u, 0x10000000u, 0x7FFFFFFFu}) {
        IosSprite sprite = Bitmap(1);
        sprite.masks.push_back(std::vector<uint8_t>(8, 1));
        static uint32_t patched;
        patched = count;
        Load({sprite}, [](std::vector<uint8_t>& file, const IosSpriteChunk& chunk) {
            PokeU32(file, chunk.records[0] + BODY + 4, patched);
        });
        const CSprite* loaded = Sprite_Data(0);
        EXPECT_EQ(loaded->maskData, nullptr) << count;
        EXPECT_EQ(loaded->GetMaskData(0), nullptr) << count;
    }
}

TEST_F(SpriteDataTest, MaskSizeTimesCountThatWrapsKeepsNoMasks) {
    // 65,536 masks of a 2^27 x 2^24 box (2^48 bytes each): the product wraps to 0.
    IosSprite sprite = Bitmap(1);
    sprite.right = (1 << 27) - 1;
    sprite.bottom = (1 << 24) - 1;
    sprite.masks.push_back(std::vector<uint8_t>(8, 1));
    Load({sprite}, [](std::vector<uint8_t>& file, const IosSpriteChunk& chunk) {
        PokeU32(file, chunk.records[0] + BODY + 4, 0x10000);
    });
    EXPECT_EQ(Sprite_Data(0)->maskData, nullptr);
}

TEST_F(SpriteDataTest, ExtremeOriginsGiveAClampedCullRadius) {
    const struct {
        int32_t x, y, radius;
    } cases[] = {{INT32_MIN, 0, INT32_MAX}, {INT32_MAX, INT32_MIN, INT32_MAX}, {8, 2, 9}};
    for (const auto& c : cases) {
        IosSprite sprite = Bitmap(1);
        sprite.xorigin = c.x;
        sprite.yorigin = c.y;
        Load({sprite});
        EXPECT_EQ(Sprite_Data(0)->cullRadius, c.radius) << c.x << ", " << c.y;
    }
}

TEST_F(SpriteDataTest, SwfAndVectorBlocksStayInTheFile) {
    const std::vector<uint8_t> block = Bytes("BLOCK-BYTES!");
    const std::vector<uint32_t> pages = {16, 0};
    const struct {
        int type, version;
        bool listed;
    } cases[] = {{SPRITE_TYPE_SWF, 7, false}, {SPRITE_TYPE_SWF, 8, true}, {SPRITE_TYPE_VECTOR, 0, false},
                 {SPRITE_TYPE_VECTOR, 2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " v" << c.version);
        const auto body = c.type == SPRITE_TYPE_SWF ? SwfSpriteBody(c.version, pages, block)
                                                    : VectorSpriteBody(c.version, pages, block);
        Load({Typed(c.type, body)});
        const CSprite* sprite = Sprite_Data(0);
        const SpriteFileBlock& kept = c.type == SPRITE_TYPE_SWF ? sprite->swfBlock : sprite->vectorBlock;
        EXPECT_EQ(kept.data, At(Find(block)));
        EXPECT_EQ(kept.size, m_file.size() - Find(block));
        EXPECT_EQ(c.type == SPRITE_TYPE_SWF ? sprite->swfVersion : sprite->vectorVersion, c.version);
        EXPECT_EQ(sprite->GetTexture(0), -1);
        Sprite_InitTextures();  // no bitmaps: the listed pages stay, none are made
        ASSERT_EQ(sprite->tpes != nullptr, c.listed);
        EXPECT_FALSE(sprite->tpesOwned);
        if (!c.listed) continue;
        EXPECT_EQ(reinterpret_cast<const uint8_t*>(sprite->tpes[0]), At(16));
        EXPECT_EQ(sprite->tpes[1], nullptr);
    }
}

TEST_F(SpriteDataTest, PageCountPastTheFileKeepsNoBlock) {
    for (int type : {SPRITE_TYPE_SWF, SPRITE_TYPE_VECTOR}) {
        Load({Typed(type, type == SPRITE_TYPE_SWF ? SwfSpriteBody(8, {16}, Bytes("B"))
                                                  : VectorSpriteBody(1, {16}, Bytes("B")))},
             [](std::vector<uint8_t>& file, const IosSpriteChunk& chunk) {
                 PokeU32(file, chunk.records[0] + BODY, 0x3FFFFFFF);
             });
        const CSprite* sprite = Sprite_Data(0);
        EXPECT_EQ(sprite->tpes, nullptr) << type;
        EXPECT_EQ(sprite->swfBlock.data, nullptr) << type;
        EXPECT_EQ(sprite->vectorBlock.data, nullptr) << type;
    }
}

TEST_F(SpriteDataTest, SkeletonDataIsKeptForFormatsBelowFour) {
    IosSkeleton embedded;
    embedded.format = 1;
    embedded.json = Bytes("{json-0}");
    embedded.atlas = Bytes("atlas-0");
    embedded.texture = Bytes("PIXELS");
    embedded.textureWidth = 3;
    embedded.textureHeight = 2;
    embedded.atlasTextures = 0;
    IosSkeleton paged;
    paged.format = 3;
    paged.json = Bytes("{json-3}");
    paged.atlas = Bytes("atlas-3");
    paged.atlasTextures = 2;
    for (const IosSkeleton& skeleton : {embedded, paged}) {
        SCOPED_TRACE(skeleton.format);
        const std::string printed = Load({Typed(SPRITE_TYPE_SKELETON, SkeletonSpriteBody({16, 0}, skeleton))});
        const CSprite* sprite = Sprite_Data(0);
        EXPECT_EQ(printed, "");
        EXPECT_NE(sprite->skeleton, nullptr);
        EXPECT_EQ(sprite->numFrames, INT_MAX);
        EXPECT_EQ(sprite->GetTexture(0), reinterpret_cast<intptr_t>(At(16)));
        EXPECT_EQ(sprite->GetTexture(2), -1);  // past the atlas pages
        const SpriteSkeletonData& data = sprite->skeletonData;
        EXPECT_EQ(data.json.data, At(Find(skeleton.json)));
        EXPECT_EQ(data.json.size, skeleton.json.size());
        EXPECT_EQ(data.atlas.data, At(Find(skeleton.atlas)));
        EXPECT_EQ(data.atlas.size, skeleton.atlas.size());
        EXPECT_EQ(data.texture.size, skeleton.texture.size());
        EXPECT_EQ(data.textureWidth, skeleton.textureWidth);
        EXPECT_EQ(data.atlasTextures, skeleton.atlasTextures);
    }
}

TEST_F(SpriteDataTest, SkeletonWithoutDataReportsAndDrawsNothing) {
    IosSkeleton future;
    future.format = 4;
    future.json = Bytes("{}");
    IosSkeleton truncated;
    truncated.json = Bytes("{}");
    const std::string bar(77, '!');
    const std::string reports[] = {"unsupported skeleton format", "skeleton data runs past the end of the file"};
    int i = 0;
    for (const IosSkeleton& skeleton : {future, truncated}) {
        SCOPED_TRACE(i);
        static bool cut;
        cut = i == 1;
        const std::string printed =
            Load({Typed(SPRITE_TYPE_SKELETON, SkeletonSpriteBody({}, skeleton))},
                 [](std::vector<uint8_t>& file, const IosSpriteChunk& chunk) {
                     if (cut) PokeU32(file, chunk.records[0] + BODY + 8, 0x7FFFFFF0);
                 });
        EXPECT_EQ(printed, bar + "\n" + bar + "\nSpine Error Detected: spr - " + reports[i++] + "\n" + bar + "\n" +
                               bar + "\n");
        CSprite* sprite = Sprite_Data(0);
        EXPECT_EQ(sprite->skeleton, nullptr);
        EXPECT_EQ(sprite->type, SPRITE_TYPE_SKELETON);
        EXPECT_EQ(sprite->skeletonData.json.data, nullptr);
        testing::internal::CaptureStdout();
        sprite->Draw(0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0xFFFFFF, 1.0f);
        sprite->DrawSimple(0.0f, 0.0f, 0.0f);
        sprite->DrawStretched(3.0f, 0.0f, 0.0f, 10.0f, 10.0f, 0xFFFFFF, 1.0f);
        sprite->DrawTiled(5.0f, 0.0f, 0.0f, 1.0f, 1.0f, true, true, 0.0f, 0.0f, 10.0f, 10.0f, 0xFFFFFF, 1.0f);
        sprite->DrawPos(2.0f, 0, 0, 1, 0, 1, 1, 0, 1, 0xFFFFFF, 1.0f);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    }
}

TEST_F(SpriteDataTest, OwnSequenceGivesTheOrigin) {
    IosSprite sprite = Bitmap(1);
    sprite.version = 2;
    sprite.xorigin = 0;
    sprite.yorigin = 0;
    sprite.ownSequence = IosSpriteSequence{};
    sprite.ownSequence->xorigin = 3;
    sprite.ownSequence->yorigin = -2;
    sprite.ownSequence->playbackSpeed = 12.0f;
    Load({sprite, Bitmap(1)});
    const CSprite* loaded = Sprite_Data(0);
    ASSERT_NE(loaded->sequence, nullptr);
    EXPECT_EQ(loaded->xorigin, 3);
    EXPECT_EQ(loaded->yorigin, -2);
    EXPECT_EQ(loaded->sequence->m_playbackSpeed, 12.0f);
    EXPECT_EQ(loaded->cullRadius, 17);  // from the entry's origin (0, 0): ceil(sqrt(16^2 + 4^2))
    EXPECT_EQ(Sprite_Data(1)->sequence, nullptr);
}

TEST_F(SpriteDataTest, SequenceOutsideTheFileIsLeftOut) {
    IosSprite sprite = Bitmap(1);
    sprite.version = 2;
    sprite.xorigin = 5;
    sprite.ownSequence = IosSpriteSequence{};
    sprite.ownSequence->xorigin = 3;
    Load({sprite}, [](std::vector<uint8_t>& file, const IosSpriteChunk& chunk) {
        PokeU32(file, chunk.records[0] + 76, static_cast<uint32_t>(file.size() - 8));
    });
    EXPECT_EQ(Sprite_Data(0)->sequence, nullptr);
    EXPECT_EQ(Sprite_Data(0)->xorigin, 5);
}

TEST_F(SpriteDataTest, NineSliceKeepsTileModesAndIsDirty) {
    IosSprite sprite = Bitmap(1);
    sprite.nineSlice = std::array<int32_t, 10>{1, 2, 3, 4, 1, 0, 1, 2, 3, 4};
    Load({sprite});
    const CNineSliceData* slice = Sprite_Data(0)->nineSlice;
    ASSERT_NE(slice, nullptr);
    EXPECT_TRUE(slice->dirty);
    EXPECT_EQ(std::vector<int32_t>(slice->tileModes, slice->tileModes + 5), (std::vector<int32_t>{0, 1, 2, 3, 4}));
}

class SpriteTextureTest : public GraphicsTest {
protected:
    void TearDown() override { Sprite_Init(); }
};

TEST_F(SpriteTextureTest, BitmapsMakeTexturesAndLocalEntries) {
    const int index = Sprite_AddEmpty();
    CSprite* sprite = Sprite_Data(index);
    sprite->numFrames = 2;
    sprite->bitmaps = {new CBitmap32(8, 4, 0xFF0000FF), new CBitmap32(8, 4, 0xFF00FF00)};
    Sprite_InitTextures();
    ASSERT_EQ(sprite->textures.size(), 2u);
    ASSERT_TRUE(sprite->tpesOwned);
    for (int f = 0; f < 2; ++f) {
        SCOPED_TRACE(f);
        const int id = sprite->textures[static_cast<size_t>(f)];
        EXPECT_NE(GR_Texture_Get(id), nullptr);
        const ZubTPageEntry* entry = sprite->tpes[f];
        EXPECT_EQ(entry->texture, id);
        EXPECT_EQ(entry->w, 8);
        EXPECT_EQ(entry->crop_height, 4);
        EXPECT_EQ(entry->original_width, 8);
        EXPECT_EQ(sprite->GetTexture(f + 2), reinterpret_cast<intptr_t>(entry));
    }
    std::unique_ptr<IBitmap> image(sprite->GetBitmap32(1));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), 8);
    EXPECT_EQ(sprite->GetBitmap32(2), nullptr);
    EXPECT_EQ(sprite->GetBitmap32(-1), nullptr);
    Sprite_FreeTextures();
    EXPECT_EQ(sprite->textures, (std::vector<int32_t>{-1, -1}));
}

TEST_F(SpriteTextureTest, FramesOnFilePagesMakeNoTextures) {
    IosWriter writer;
    IosSprite source = Bitmap(1);
    const IosSpriteChunk chunk = WriteSprites(writer, {source});
    std::vector<uint8_t> file = writer.Finish();
    Wad_SetBounds(file.data(), file.size());
    Sprite_Load(file.data() + chunk.payload, chunk.length, file.data());
    CSprite* sprite = Sprite_Data(0);
    sprite->bitmaps = {new CBitmap32(8, 4, 0xFFFFFFFF)};
    ZubTPageEntry** pages = sprite->tpes;
    Sprite_InitTextures();
    EXPECT_TRUE(sprite->textures.empty());
    EXPECT_EQ(sprite->tpes, pages);
    EXPECT_FALSE(sprite->tpesOwned);
}

TEST_F(SpriteTextureTest, AssignCopiesOwnTexturesIntoNewOnes) {
    CSprite source;
    source.numFrames = 2;
    source.width = 8;
    source.height = 4;
    source.bitmaps = {new CBitmap32(8, 4, 0xFF0000FF), new CBitmap32(8, 4, 0xFF00FF00)};
    source.InitTexture(false, false);
    source.InitLocalTPE();
    for (CBitmap32* bitmap : source.bitmaps) delete bitmap;
    source.bitmaps.clear();
    GR_Texture_Free(source.textures[1]);
    source.textures[1] = 30000;  // no such texture
    CSprite copy;
    copy.Assign(&source);
    ASSERT_EQ(copy.textures.size(), 2u);
    EXPECT_GE(copy.textures[0], 0);
    EXPECT_NE(copy.textures[0], source.textures[0]);
    EXPECT_EQ(copy.textures[1], -1);
    ASSERT_TRUE(copy.tpesOwned);
    EXPECT_NE(copy.tpes[0], source.tpes[0]);
    EXPECT_EQ(copy.tpes[0]->texture, copy.textures[0]);
    EXPECT_EQ(copy.tpes[0]->w, 8);
    EXPECT_EQ(copy.numFrames, 2);
}

TEST_F(SpriteTextureTest, AssignFromBitmapsMakesOwnTexturesAndSlice) {
    CSprite source;
    source.numFrames = 1;
    source.xorigin = 3;
    source.cullRadius = 9;
    source.bitmaps = {new CBitmap32(4, 4, 0xFFFFFFFF)};
    source.nineSlice = new CNineSliceData{1, 1, 1, 1, true, {}, false};
    CSprite copy;
    copy.playbackSpeed = 5.0f;
    copy.Assign(&source);
    ASSERT_EQ(copy.bitmaps.size(), 1u);
    EXPECT_NE(copy.bitmaps[0], source.bitmaps[0]);
    EXPECT_EQ(copy.bitmaps[0]->GetWidth(), 4);
    ASSERT_EQ(copy.textures.size(), 1u);
    EXPECT_GE(copy.textures[0], 0);
    EXPECT_TRUE(copy.tpesOwned);
    EXPECT_EQ(copy.xorigin, 3);
    EXPECT_EQ(copy.cullRadius, 9);
    EXPECT_EQ(copy.playbackSpeed, 5.0f);
    ASSERT_NE(copy.nineSlice, nullptr);
    EXPECT_NE(copy.nineSlice, source.nineSlice);
    EXPECT_TRUE(copy.nineSlice->enabled);
    EXPECT_TRUE(copy.nineSlice->dirty);
}

TEST_F(SpriteDataTest, AssignKeepsFilePagesAfterTheSourceIsGone) {
    IosSprite sprite = Bitmap(2);
    Load({sprite}, [](std::vector<uint8_t>& file, const IosSpriteChunk& chunk) {
        PokeU32(file, chunk.records[0] + BODY, 16);
    });
    CSprite copy;
    copy.Assign(Sprite_Data(0));
    Sprite_Delete(0);
    ASSERT_NE(copy.tpes, nullptr);
    EXPECT_FALSE(copy.tpesOwned);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(copy.tpes[0]), At(16));
    EXPECT_EQ(copy.tpes[1], nullptr);
    EXPECT_TRUE(copy.textures.empty());
}

TEST_F(SpriteDataTest, AssignFromOtherSpriteTypesChangesNothing) {
    Load({Typed(SPRITE_TYPE_SWF, SwfSpriteBody(7, {}, Bytes("B"))),
          Typed(SPRITE_TYPE_VECTOR, VectorSpriteBody(0, {}, Bytes("B"))),
          Typed(SPRITE_TYPE_SKELETON, SkeletonSpriteBody({}, IosSkeleton{}))});
    for (int i = 0; i < 3; ++i) {
        CSprite copy;
        copy.width = 7;
        copy.numFrames = 3;
        copy.Assign(Sprite_Data(i));
        EXPECT_EQ(copy.width, 7) << i;
        EXPECT_EQ(copy.numFrames, 3) << i;
    }
}

}  // namespace
