#include <cmath>
#include <cstdio>
#include <limits>

#include "CollisionFixture.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Main.h"

namespace {

using BoundingBox = CollisionFixture;

void ExpectBox(const CInstance* instance, float left, float top, float right, float bottom, const char* what) {
    const CInstanceBBox& b = instance->i_bbox;
    EXPECT_NEAR(b.left, left, 1e-4f) << what;
    EXPECT_NEAR(b.top, top, 1e-4f) << what;
    EXPECT_NEAR(b.right, right, 1e-4f) << what;
    EXPECT_NEAR(b.bottom, bottom, 1e-4f) << what;
}

TEST_F(BoundingBox, FromSpriteBoxOriginScaleAngleAndMode) {
    struct Case {
        const char* what;
        bool compat;
        float x, y, scaleX, scaleY, angle;
        int origin;
        CInstanceBBox box;
    };
    const Case cases[] = {
        {"plain", false, 10, 10, 1, 1, 0, 0, {10, 10, 42, 42}},
        {"compatibility", true, 10, 10, 1, 1, 0, 0, {10, 10, 41, 41}},
        {"compatibility rounds", true, 10.4f, 9.6f, 1, 1, 0, 0, {10, 10, 41, 41}},
        {"mirrored", false, 10, 10, -1, 1, 0, 0, {-22, 10, 10, 42}},
        {"flipped", false, 10, 10, 1, -1, 0, 0, {10, -22, 42, 10}},
        {"half size", false, 10, 10, 0.5f, 0.5f, 0, 0, {10, 10, 26, 26}},
        {"centred origin", false, 10, 10, 1, 1, 0, 16, {-6, -6, 26, 26}},
        {"turned 90", false, 10, 10, 1, 1, 90, 0, {10, -22, 42, 10}},
        {"turned 90 compatibility", true, 10, 10, 1, 1, 90, 0, {10, -22, 41, 9}},
        {"turned 180 about centre", false, 10, 10, 1, 1, 180, 16, {-6, -6, 26, 26}},
        {"turned 45 about centre", false, 0, 0, 1, 1, 45, 16, {-22.6274f, -22.6274f, 22.6274f, 22.6274f}},
    };
    for (const Case& c : cases) {
        g_Collision_Compatibility_Mode = c.compat;
        CInstance* instance = Make(c.x, c.y, Square(32, COLLISION_KIND_BOX, c.origin, c.origin));
        instance->SetImageScaleX(c.scaleX);
        instance->SetImageScaleY(c.scaleY);
        instance->SetImageAngle(c.angle);
        instance->Compute_BoundingBox(false);
        ExpectBox(instance, c.box.left, c.box.top, c.box.right, c.box.bottom, c.what);
    }
}

TEST_F(BoundingBox, NineSliceSpritesUseTheirStretchedBox) {
    const int index = Square();
    CSprite* sprite = Sprite_Data(index);
    sprite->bbox = {8, 8, 23, 23};
    sprite->nineSlice = new CNineSliceData{4, 4, 4, 4, true};
    CInstance* instance = Make(10, 10, index);
    instance->SetImageScaleX(2.0f);
    instance->SetImageScaleY(2.0f);
    instance->Compute_BoundingBox(false);
    ExpectBox(instance, 10 + 4 + 4.0f / 24 * 56, 10 + 4 + 4.0f / 24 * 56, 10 + 4 + 20.0f / 24 * 56,
              10 + 4 + 20.0f / 24 * 56, "nine-slice");
}

TEST_F(BoundingBox, PreciseBitFollowsTheCollisionKind) {
    CInstance* precise = Make(0, 0, Square(32, COLLISION_KIND_PRECISE));
    CInstance* box = Make(0, 0, Square(32, COLLISION_KIND_BOX));
    box->i_flags |= INSTANCE_PRECISE_BBOX;
    precise->Compute_BoundingBox(false);
    box->Compute_BoundingBox(false);
    EXPECT_NE(precise->i_flags & INSTANCE_PRECISE_BBOX, 0u);
    EXPECT_EQ(box->i_flags & INSTANCE_PRECISE_BBOX, 0u);
    EXPECT_EQ(box->i_flags & INSTANCE_BBOX_DIRTY, 0u);
}

TEST_F(BoundingBox, TheMaskSpriteTakesThePlaceOfTheSprite) {
    CInstance* instance = Make(10, 10, Square(32));
    instance->Set_MaskIndex(Square(8));
    instance->Compute_BoundingBox(false);
    ExpectBox(instance, 10, 10, 18, 18, "mask");
    instance->Set_MaskIndex(99);
    instance->Compute_BoundingBox(false);
    ExpectBox(instance, 10, 10, 10, 10, "missing mask");
}

TEST_F(BoundingBox, TheTreeFollowsTheBoxFromTheOldEntry) {
    CInstance* instance = MakeTyped(10, 10, Square(32));
    instance->Compute_BoundingBox(false);
    EXPECT_TRUE(TreeAt(15, 15).empty()) << "entered only when asked to update";
    instance->Compute_BoundingBox(true);
    EXPECT_EQ(TreeAt(15, 15), std::vector<CInstance*>{instance});
    instance->SetPosition(60, 10);
    instance->Compute_BoundingBox(true);
    EXPECT_EQ(instance->i_bbox.left, 60.0f);
    EXPECT_TRUE(TreeAt(15, 15).empty()) << "the old entry is gone";
    EXPECT_EQ(TreeAt(70, 15), std::vector<CInstance*>{instance});

    CInstance* bare = MakeTyped(3, 4);
    bare->Compute_BoundingBox(true);
    ExpectBox(bare, 3, 4, 3, 4, "no sprite");
    EXPECT_TRUE(TreeAt(3, 4).empty()) << "a point box is not entered";
}

TEST_F(BoundingBox, RecomputedOnlyWhenOutOfDate) {
    CInstance* instance = Make(10, 10, Square(32));
    instance->Maybe_Compute_BoundingBox(false);
    EXPECT_EQ(instance->i_bbox.left, 10.0f);
    instance->i_x = 50.0f;
    instance->Maybe_Compute_BoundingBox(false);
    EXPECT_EQ(instance->i_bbox.left, 10.0f);
    instance->SetImageScaleX(2.0f);
    instance->Maybe_Compute_BoundingBox(false);
    EXPECT_EQ(instance->i_bbox.left, 50.0f);
    EXPECT_EQ(instance->i_bbox.right, 114.0f);
}

std::string InvalidBoundText(const CInstance* instance, const char* name) {
    const CInstanceBBox& b = instance->i_bbox;
    char text[256];
    if (name != nullptr)
        std::snprintf(text, sizeof text,
                      "Attempting to set Instance id %d with Object Index %d (%s) with invalid bound top %f bottom %f "
                      "left %f right %f\n",
                      instance->i_id, instance->i_objindex, name, b.top, b.bottom, b.left, b.right);
    else
        std::snprintf(text, sizeof text,
                      "Attempting to set Instance id %d with Object Index %d with invalid bound top %f bottom %f left "
                      "%f right %f\n",
                      instance->i_id, instance->i_objindex, b.top, b.bottom, b.left, b.right);
    return text;
}

TEST_F(BoundingBox, NaNPositionIsAnInvalidBound) {
    const int type = Object_Add();
    Object_Data(type)->SetName("obj_probe");
    Object_Data(type)->m_flags |= OBJECT_FLAG_IN_COLLISION;
    CInstance* typed = CInstance::Alloc(std::numeric_limits<float>::quiet_NaN(), 10, 100123, type, false);
    typed->SetSpriteIndex(Square(32));
    const std::string typedError = ErrorOf([&] { typed->Compute_BoundingBox(true); });
    EXPECT_TRUE(std::isnan(typed->i_bbox.left));
    EXPECT_EQ(typed->i_bbox.top, 10.0f);
    EXPECT_EQ(typedError, InvalidBoundText(typed, "obj_probe"));
    EXPECT_NE(typedError.find("Object Index " + std::to_string(type) + " (obj_probe) with invalid bound top 10.0"),
              std::string::npos);
    EXPECT_EQ(typed->i_flags & INSTANCE_IN_COLLISION_TREE, 0u) << "an invalid box is not entered";

    CInstance* bare = Make(10, 10, Square(32));
    bare->SetPosition(10, std::numeric_limits<float>::infinity());
    const std::string bareError = ErrorOf([&] { bare->Maybe_Compute_BoundingBox(true); });
    EXPECT_EQ(bareError, InvalidBoundText(bare, nullptr));
    EXPECT_NE(bareError.find("with Object Index 0 with invalid bound top inf bottom inf left 10.0"), std::string::npos);
    delete typed;
    Object_Delete(type);
}

}  // namespace
