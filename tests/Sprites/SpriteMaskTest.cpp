// Sprite boxes and the masks built at run time, and the built-ins that
// change them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Files/Code/Code_Error.h"
#include "Files/Function/Function_Sprite_Mask.h"
#include "Files/Graphics/Graphics_Bitmap32.h"
#include "Files/Run/Run_Handle_Collision.h"
#include "Files/Sprite/Sprite_Class.h"

namespace {

RValue Real(double value) {
    RValue v{};
    v.kind = VALUE_REAL;
    v.val = value;
    return v;
}

std::string ErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const ZubErrorException& e) {
        return e.what();
    }
    return "";
}

class SpriteMask : public testing::Test {
protected:
    void SetUp() override {
        Sprite_Init();
        g_fSuppressErrors = 0;
        g_Collision_Compatibility_Mode = false;
    }
    void TearDown() override {
        Sprite_Init();
        g_Collision_Compatibility_Mode = false;
    }

    // A run-time bitmap sprite whose frames are fully transparent but for
    // the listed opaque pixels of each frame.
    int Frames(int w, int h, const std::vector<std::vector<std::pair<int, int>>>& opaque) {
        const int index = Sprite_AddEmpty();
        CSprite* sprite = Sprite_Data(index);
        sprite->width = w;
        sprite->height = h;
        sprite->numFrames = static_cast<int>(opaque.size());
        sprite->bbox = {0, 0, static_cast<float>(w - 1), static_cast<float>(h - 1)};
        for (const auto& pixels : opaque) {
            auto* bitmap = new CBitmap32(w, h, 0xFFFFFF);
            uint32_t* data = bitmap->GetData().pixels;
            for (int i = 0; i < w * h; ++i) data[i] &= 0x00FFFFFFu;
            for (const auto& [x, y] : pixels) data[y * w + x] |= 0xFF000000u;
            sprite->bitmaps.push_back(bitmap);
        }
        return index;
    }

    static int Bit(const CSprite& sprite, int frame, int x, int y) {
        return sprite.ColMaskSet(static_cast<float>(x), static_cast<float>(y), sprite.GetMaskData(frame), false) ? 1
                                                                                                               : 0;
    }

    static void CallMask(int sprite, std::initializer_list<double> rest) {
        std::vector<RValue> args{Real(sprite)};
        for (double value : rest) args.push_back(Real(value));
        RValue result{};
        F_SpriteCollisionMask(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
    }
};

TEST_F(SpriteMask, TenPixelWideBoxHasATwoByteStrideMostSignificantBitFirst) {
    const int index = Frames(16, 4, {{{10, 1}}});
    CSprite& sprite = *Sprite_Data(index);
    sprite.ComputeMask(true, BBOX_MODE_MANUAL, {2, 0, 11, 3}, BBOX_KIND_PRECISE, 0);
    EXPECT_EQ(sprite.MaskStride(), 2);
    ASSERT_EQ(sprite.masks.size(), 1u);
    const std::vector<uint8_t>& mask = sprite.masks[0];
    ASSERT_EQ(mask.size(), 8u);
    for (size_t i = 0; i < mask.size(); ++i) EXPECT_EQ(mask[i], i == 3 ? 0x80 : 0x00) << i;
    EXPECT_EQ(Bit(sprite, 0, 10, 1), 1);
    EXPECT_EQ(Bit(sprite, -1, 10, 1), 1) << "frame -1 is the last mask";
}

TEST_F(SpriteMask, ToleranceCountsOnlyTheLowByte) {
    const int index = Frames(4, 4, {{{1, 1}}});
    CSprite& sprite = *Sprite_Data(index);
    sprite.ComputeMask(true, BBOX_MODE_FULL_IMAGE, {}, BBOX_KIND_PRECISE, 255u << 24);
    EXPECT_EQ(Bit(sprite, 0, 1, 1), 0) << "tolerance 255 leaves nothing solid";
    sprite.ComputeMask(true, BBOX_MODE_FULL_IMAGE, {}, BBOX_KIND_PRECISE, static_cast<uint32_t>(256u << 24));
    EXPECT_EQ(Bit(sprite, 0, 1, 1), 1) << "256 behaves as 0";
    EXPECT_EQ(Bit(sprite, 0, 0, 0), 0);
}

TEST_F(SpriteMask, ManualBoxIsClampedExceptForEllipseAndDiamond) {
    const int index = Frames(32, 32, {{}});
    CSprite& sprite = *Sprite_Data(index);
    for (int kind : {BBOX_KIND_PRECISE, BBOX_KIND_RECTANGULAR}) {
        sprite.ComputeMask(true, BBOX_MODE_MANUAL, {-5, -5, 1000, 1000}, kind, 0);
        EXPECT_EQ(sprite.bbox.left, 0.0f) << kind;
        EXPECT_EQ(sprite.bbox.bottom, 31.0f) << kind;
    }
    EXPECT_TRUE(sprite.masks.empty()) << "a rectangle kind builds no masks";
    sprite.ComputeMask(true, BBOX_MODE_MANUAL, {-5, -5, 1000, 1000}, BBOX_KIND_ELLIPSE, 0);
    EXPECT_EQ(sprite.bbox.left, -5.0f);
    EXPECT_EQ(sprite.bbox.right, 1000.0f);
}

TEST_F(SpriteMask, EllipseAndDiamondFillTheirShapes) {
    const int index = Frames(5, 5, {{}});
    CSprite& sprite = *Sprite_Data(index);
    sprite.ComputeMask(true, BBOX_MODE_FULL_IMAGE, {}, BBOX_KIND_ELLIPSE, 0);
    EXPECT_EQ(Bit(sprite, 0, 2, 2), 1);
    EXPECT_EQ(Bit(sprite, 0, 0, 2), 1);
    EXPECT_EQ(Bit(sprite, 0, 0, 0), 0);
    sprite.ComputeMask(true, BBOX_MODE_FULL_IMAGE, {}, BBOX_KIND_DIAMOND, 0);
    EXPECT_EQ(Bit(sprite, 0, 2, 0), 1);
    EXPECT_EQ(Bit(sprite, 0, 1, 0), 0);
}

TEST_F(SpriteMask, JoinedMasksAddTheFirstFrameOnly) {
    const int index = Frames(4, 1, {{{0, 0}}, {{1, 0}}, {{2, 0}}});
    CSprite& sprite = *Sprite_Data(index);
    sprite.ComputeMask(false, BBOX_MODE_FULL_IMAGE, {}, BBOX_KIND_PRECISE, 0);
    const int expected[3][4] = {{1, 0, 0, 0}, {1, 1, 0, 0}, {1, 0, 1, 0}};
    for (int f = 0; f < 3; ++f)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(Bit(sprite, f, x, 0), expected[f][x]) << f << "," << x;
}

TEST_F(SpriteMask, AutomaticBoxCoversWhatPassesTheTolerance) {
    const int index = Frames(8, 8, {{{2, 3}}, {}, {{6, 5}}});
    CSprite& sprite = *Sprite_Data(index);
    sprite.ComputeMask(true, BBOX_MODE_AUTOMATIC, {}, BBOX_KIND_PRECISE, 0);
    EXPECT_EQ(sprite.bbox.left, 2.0f) << "the transparent frame adds nothing";
    EXPECT_EQ(sprite.bbox.top, 3.0f);
    EXPECT_EQ(sprite.bbox.right, 6.0f);
    EXPECT_EQ(sprite.bbox.bottom, 5.0f);
    sprite.bboxMode = BBOX_MODE_MANUAL;
    sprite.SetBoundingBoxMode(BBOX_MODE_AUTOMATIC);
    EXPECT_EQ(sprite.bbox.left, 0.0f) << "the box of frames pulls an empty frame's (0, 0, 0, 0) in";
    EXPECT_EQ(sprite.bbox.right, 6.0f);
}

TEST_F(SpriteMask, ScaledBoxMirrorsNegativeScales) {
    const int index = Frames(10, 10, {{}});
    CSprite& sprite = *Sprite_Data(index);
    sprite.bbox = {0, 0, 9, 9};
    sprite.xorigin = sprite.yorigin = 5;
    tagZubRECT box = sprite.GetScaledBoundingBox(-2, 1);
    EXPECT_EQ(box.left, -10.0f);
    EXPECT_EQ(box.right, 10.0f);
    g_Collision_Compatibility_Mode = true;
    box = sprite.GetScaledBoundingBox(-2, 1);
    EXPECT_EQ(box.right, 9.0f);
}

TEST_F(SpriteMask, CollisionMaskBuiltinOrdersTheRectangleAndReportsKinds) {
    const int index = Frames(16, 16, {{{5, 5}}});
    CallMask(index, {1, BBOX_MODE_MANUAL, 10, 2, 2, 12, BBOX_KIND_PRECISE, 0});
    const CSprite& sprite = *Sprite_Data(index);
    EXPECT_EQ(sprite.bbox.left, 2.0f);
    EXPECT_EQ(sprite.bbox.right, 10.0f);
    EXPECT_EQ(sprite.bboxMode, BBOX_MODE_MANUAL);
    EXPECT_EQ(sprite.collisionKind, COLLISION_KIND_PRECISE);
    EXPECT_EQ(Bit(sprite, 0, 5, 5), 1);
    CallMask(index, {1, BBOX_MODE_FULL_IMAGE, 0, 0, 0, 0, BBOX_KIND_RECTANGULAR, 0});
    EXPECT_EQ(sprite.collisionKind, COLLISION_KIND_BOX);
    EXPECT_TRUE(sprite.masks.empty());
    EXPECT_EQ(ErrorOf([&] { CallMask(index, {1, 0, 0, 0, 0, 0, BBOX_KIND_SPINE, 0}); }),
              "sprite_collision_mask: kind cannot be bboxkind_spine for bitmap sprites");
    Sprite_Data(index)->type = SPRITE_TYPE_VECTOR;
    EXPECT_EQ(ErrorOf([&] { CallMask(index, {1, 0, 0, 0, 0, 0, 0, 0}); }),
              "sprite_collision_mask: not supported for this sprite type");
    Sprite_Data(index)->type = SPRITE_TYPE_SKELETON;
    EXPECT_EQ(ErrorOf([&] { CallMask(index, {1, 0, 0, 0, 0, 0, 1, 0}); }),
              "sprite_collision_mask: bboxmode must be bboxmode_fullimage or bboxmode_manual for Spine sprites");
    RValue args[2] = {Real(index), Real(0)};
    RValue result{};
    EXPECT_EQ(ErrorOf([&] { F_SpriteSetBboxMode(result, nullptr, nullptr, 2, args); }),
              "sprite_set_bbox_mode: bboxmode_automatic cannot be set on Spine sprites (except via the IDE)");
}

TEST_F(SpriteMask, ManualBoxChangeRebuildsTransparencyMasks) {
    const int index = Frames(8, 8, {{{4, 4}}});
    CSprite& sprite = *Sprite_Data(index);
    sprite.SetBoundingBox({1, 1, 6, 6});
    EXPECT_EQ(sprite.bbox.left, 0.0f) << "only in manual mode";
    sprite.bboxMode = BBOX_MODE_MANUAL;
    sprite.SetBoundingBox({1, 1, 6, 6});
    EXPECT_EQ(sprite.bbox.left, 1.0f);
    EXPECT_EQ(Bit(sprite, 0, 4, 4), 1);
    EXPECT_EQ(Bit(sprite, 0, 3, 4), 0);
    RValue args[1] = {Real(index)};
    RValue result{};
    F_SpriteGetBboxRight(result, nullptr, nullptr, 1, args);
    EXPECT_EQ(result.val, 6.0);
    F_SpriteGetBboxMode(result, nullptr, nullptr, 1, args);
    EXPECT_EQ(result.val, BBOX_MODE_MANUAL);
}

std::vector<float> Hull(int sprite, int maxPoints) {
    std::vector<float> flat;
    for (const HullPt& p : GenConvHull(Sprite_Data(sprite), maxPoints, 0)) flat.insert(flat.end(), {p.x, p.y});
    return flat;
}

TEST_F(SpriteMask, ConvexHullOfOpaquePixels) {
    std::vector<std::pair<int, int>> all;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) all.emplace_back(x, y);
    const int square = Frames(10, 10, {all});
    EXPECT_EQ(Hull(square, -1), (std::vector<float>{9, 9, 9, 0, 0, 0, 0, 9})) << "starts at the bottom-right pixel";
    const std::vector<float> three = Hull(square, 3);
    EXPECT_EQ(three.size(), 6u) << "one side merged into its midpoint";
    const int dot = Frames(8, 8, {{{3, 4}}});
    EXPECT_EQ(Hull(dot, -1), (std::vector<float>{3, 4}));
    EXPECT_TRUE(Hull(Frames(4, 4, {{}}), -1).empty());
    RValue args[4] = {Real(square), Real(0), Real(0), Real(0)};
    RValue result{};
    EXPECT_EQ(ErrorOf([&] { F_SpriteGetConvexHull(result, nullptr, nullptr, 4, args); }),
              "sprite_get_convex_hull takes 1,2 or 3 parameters, called with 4\n");
}

}  // namespace
