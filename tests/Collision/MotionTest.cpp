#include <cmath>
#include <limits>

#include "CollisionFixture.h"

namespace {

using Motion = CollisionFixture;

TEST_F(Motion, DirectionIsWrappedIntoZeroTo360) {
    const std::pair<float, float> cases[] = {{-90.0f, 270.0f}, {720.0f, 0.0f}, {370.0f, 10.0f}, {-450.0f, 270.0f}};
    CInstance* instance = Make(0, 0);
    for (const auto& [given, stored] : cases) {
        instance->SetDirection(given);
        EXPECT_EQ(instance->i_direction, stored) << given;
    }
}

TEST_F(Motion, ComponentsFollowDirectionAndSpeedSnappedToIntegers) {
    CInstance* instance = Make(0, 0);
    instance->SetSpeed(3.0f);
    instance->SetDirection(90.0f);
    EXPECT_EQ(instance->i_hspeed, 0.0f);
    EXPECT_EQ(instance->i_vspeed, -3.0f);
    instance->SetDirection(225.0f);
    EXPECT_FLOAT_EQ(instance->i_hspeed, -3.0f * std::sqrt(0.5f));
    EXPECT_FLOAT_EQ(instance->i_vspeed, 3.0f * std::sqrt(0.5f));
}

TEST_F(Motion, DirectionAndSpeedFollowTheComponents) {
    struct Case {
        float h, v, direction, speed;
    };
    const Case cases[] = {
        {3, 0, 0, 3},         {0, -2, 90, 2}, {-1, 0, 180, 1}, {0, 2, 270, 2}, {1, -1, 45, std::sqrt(2.0f)},
        {3, 4, 306.8699f, 5},
    };
    for (const Case& c : cases) {
        CInstance* instance = Make(0, 0);
        instance->SetHspeed(c.h);
        instance->SetVspeed(c.v);
        EXPECT_NEAR(instance->i_direction, c.direction, 0.0001f) << c.h << "," << c.v;
        EXPECT_FLOAT_EQ(instance->i_speed, c.speed) << c.h << "," << c.v;
    }
}

TEST_F(Motion, StoppingKeepsTheDirection) {
    CInstance* instance = Make(0, 0);
    instance->SetHspeed(-1.0f);
    instance->SetVspeed(-1.0f);
    instance->SetHspeed(0.0f);
    instance->SetVspeed(0.0f);
    EXPECT_EQ(instance->i_direction, 90.0f);
    EXPECT_EQ(instance->i_speed, 0.0f);
}

TEST_F(Motion, UnchangedValuesDoNotMarkTheInstance) {
    CInstance* instance = MakeTyped(5, 5);
    instance->SetSpeed(2.0f);
    instance->i_flags &= ~INSTANCE_BBOX_DIRTY;
    CleanCollisions();
    instance->SetSpeed(2.0f);
    instance->SetHspeed(instance->i_hspeed);
    instance->SetPosition(5, 5);
    instance->SetImageScaleX(1.0f);
    instance->Set_MaskIndex(-1);
    EXPECT_EQ(instance->i_flags & INSTANCE_BBOX_DIRTY, 0u);
    EXPECT_FALSE(s_dirty_list.Contains(instance));

    instance->SetPosition(6, 5);
    EXPECT_NE(instance->i_flags & INSTANCE_BBOX_DIRTY, 0u);
    EXPECT_TRUE(s_dirty_list.Contains(instance));
}

TEST_F(Motion, FrictionSlowsAndStopsWithoutReversing) {
    struct Case {
        float speed, friction, after;
    };
    const Case cases[] = {{0.3f, 0.5f, 0.0f}, {-2.0f, 0.5f, -1.5f}, {2.0f, 0.5f, 1.5f}, {-0.3f, 0.5f, 0.0f}};
    for (const Case& c : cases) {
        CInstance* instance = Make(0, 0);
        instance->SetDirection(90.0f);
        instance->SetSpeed(c.speed);
        instance->i_friction = c.friction;
        instance->Adapt_Speed();
        EXPECT_FLOAT_EQ(instance->i_speed, c.after) << c.speed;
        EXPECT_EQ(instance->i_hspeed, 0.0f) << c.speed;
        EXPECT_FLOAT_EQ(instance->i_vspeed, -c.after) << c.speed;
    }
}

TEST_F(Motion, GravityAccumulatesInItsDirection) {
    CInstance* instance = Make(0, 0);
    instance->i_gravity = 0.5f;
    instance->i_gravitydir = 270.0f;
    instance->Adapt_Speed();
    EXPECT_FLOAT_EQ(instance->i_vspeed, 0.5f);
    EXPECT_EQ(instance->i_direction, 270.0f);
    instance->Adapt_Speed();
    EXPECT_FLOAT_EQ(instance->i_vspeed, 1.0f);
    EXPECT_FLOAT_EQ(instance->i_speed, 1.0f);
    EXPECT_NEAR(instance->i_hspeed, 0.0f, 1e-6f);
}

TEST_F(Motion, UntransformedBitFollowsScaleAndAngle) {
    CInstance* instance = Make(0, 0);
    instance->SetImageAngle(30.0f);
    EXPECT_EQ(instance->i_flags & INSTANCE_UNTRANSFORMED, 0u);
    instance->SetImageAngle(0.0f);
    EXPECT_NE(instance->i_flags & INSTANCE_UNTRANSFORMED, 0u);
    instance->SetImageScaleX(2.0f);
    EXPECT_EQ(instance->i_flags & INSTANCE_UNTRANSFORMED, 0u);
    instance->SetImageScaleX(1.0f);
    instance->i_imagealpha = 0.5f;
    instance->SetImageScaleY(3.0f);
    instance->SetImageScaleY(1.0f);
    EXPECT_EQ(instance->i_flags & INSTANCE_UNTRANSFORMED, 0u);
}

TEST_F(Motion, NaNImageAngleIsAnError) {
    CInstance* instance = Make(0, 0);
    EXPECT_EQ(ErrorOf([&] { instance->SetImageAngle(std::numeric_limits<float>::quiet_NaN()); }),
              "Attempting to set image angle to NaN");
    g_fSuppressErrors = 1;
    instance->SetImageAngle(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(std::isnan(instance->i_imageangle));
    EXPECT_EQ(Code_Error_Occured, 1);
}

TEST_F(Motion, SpriteChangeResetsAnImageIndexBeyondItsFrames) {
    const int three = Square();
    Sprite_Data(three)->numFrames = 3;
    const int one = Square();
    CInstance* instance = Make(0, 0, three);
    instance->i_imageindex = 2.5f;
    instance->i_imageadvance = 0.25f;
    instance->i_lastframecount = 3.0f;
    instance->SetSpriteIndex(Square());
    EXPECT_EQ(instance->i_imageindex, 0.0f);
    EXPECT_EQ(instance->i_imageadvance, 0.0f);
    EXPECT_EQ(instance->i_lastframecount, -1.0f);

    instance->SetSpriteIndex(three);
    instance->i_imageindex = 0.75f;
    instance->SetSpriteIndex(one);
    EXPECT_EQ(instance->i_imageindex, 0.75f);
    instance->SetSpriteIndex(-1);
    EXPECT_EQ(instance->i_imageindex, 0.0f);
}

// A sprite whose frames come from a sequence with three keyframes.
int SequenceSprite() {
    const int index = Sprite_AddEmpty();
    CSprite* sprite = Sprite_Data(index);
    sprite->numFrames = 3;
    sprite->sequence = new CSequence;
    CSequenceBaseTrack track;
    track.m_type = SEQUENCE_TRACK_SPRITE_FRAMES;
    track.m_keyframes = {{10.0f, 2.0f}, {12.0f, 4.0f}, {16.0f, 8.0f}};
    sprite->sequence->m_tracks.push_back(track);
    return index;
}

TEST_F(Motion, ImageIndexMovesTheSequenceHead) {
    CInstance* instance = Make(0, 0, SequenceSprite());
    const std::pair<float, float> cases[] = {{1.5f, 14.0f}, {5.25f, 18.0f}, {-0.5f, 20.0f}, {0.0f, 10.0f}};
    for (const auto& [index, head] : cases) {
        instance->SetImageIndexExt(index);
        EXPECT_EQ(instance->i_imageindex, index);
        EXPECT_FLOAT_EQ(instance->i_seqheadpos, head) << index;
    }
}

TEST_F(Motion, SpriteChangeRewindsTheSequenceHead) {
    CInstance* instance = Make(0, 0, Square());
    instance->i_imageindex = 4.0f;
    instance->SetSpriteIndex(SequenceSprite());
    EXPECT_EQ(instance->i_seqheadpos, 10.0f);
    EXPECT_EQ(instance->i_imageindex, 0.0f);
}

TEST_F(Motion, PathPositionsAreClamped) {
    CInstance* instance = Make(0, 0);
    instance->SetPathPosition(1.5f);
    instance->SetPathPositionPrevious(-0.5f);
    ASSERT_NE(instance->i_pathdata, nullptr);
    EXPECT_EQ(instance->i_pathdata->pathPosition, 1.0f);
    EXPECT_EQ(instance->i_pathdata->pathPositionPrevious, 0.0f);
    EXPECT_EQ(instance->i_pathdata->pathIndex, -1);
    EXPECT_EQ(instance->i_pathdata->timelineSpeed, 1.0f);
}

TEST_F(Motion, PathStartDependsOnSpeedScaleAndPath) {
    const int path = StraightPath({{100, 50}, {200, 50}});
    CInstance* instance = Make(5, 6);

    instance->Assign_Path(path, -4.0f, 1.0f, 0.0f, true, 0);
    EXPECT_EQ(instance->i_pathdata->pathIndex, path);
    EXPECT_EQ(instance->i_pathdata->pathPosition, 1.0f);
    EXPECT_EQ(instance->i_pathdata->pathXStart, 5.0f);
    EXPECT_EQ(instance->i_pathdata->pathYStart, 6.0f);

    instance->Assign_Path(path, 4.0f, -1.0f, 0.0f, true, 0);
    EXPECT_EQ(instance->i_pathdata->pathIndex, -1);

    instance->Assign_Path(path + 1, 4.0f, 1.0f, 0.0f, true, 0);
    EXPECT_EQ(instance->i_pathdata->pathIndex, -1);

    instance->Assign_Path(path, -4.0f, 1.0f, 0.0f, false, 0);
    EXPECT_EQ(instance->i_x, 200.0f);
    EXPECT_EQ(instance->i_y, 50.0f);
    EXPECT_EQ(instance->i_pathdata->pathXStart, 100.0f);
    EXPECT_EQ(instance->i_pathdata->pathYStart, 50.0f);
}

TEST_F(Motion, FollowingAPathMovesByTheScaledTurnedOffset) {
    const int path = StraightPath({{0, 0}, {100, 0}});
    CInstance* instance = Make(10, 20);
    instance->SetSpeed(3.0f);
    instance->Assign_Path(path, 10.0f, 2.0f, 90.0f, true, 0);
    EXPECT_FALSE(instance->Adapt_Path());
    EXPECT_FLOAT_EQ(instance->i_pathdata->pathPosition, 0.05f);
    EXPECT_NEAR(instance->i_x, 10.0f, 1e-4f);
    EXPECT_FLOAT_EQ(instance->i_y, 10.0f);
    EXPECT_EQ(instance->i_direction, 90.0f);
    EXPECT_EQ(instance->i_speed, 0.0f);
    EXPECT_EQ(instance->i_vspeed, 0.0f);
}

struct EndCase {
    int action;
    float speed;
    float position;  // where the path is before the step
    int index;       // path index after the step (0: unchanged)
    float newPosition;
    float newSpeed;
};

TEST_F(Motion, EndActionsAtEitherEnd) {
    const EndCase cases[] = {
        {0, 4.0f, 0.99f, -1, 1.0f, 4.0f},  {0, -4.0f, 0.01f, -1, 0.0f, -4.0f}, {1, 4.0f, 0.99f, 0, 0.0f, 4.0f},
        {1, -4.0f, 0.01f, 0, 1.0f, -4.0f}, {2, 4.0f, 0.99f, 0, 0.0f, 4.0f},    {3, 4.0f, 0.99f, 0, 1.0f, -4.0f},
        {3, -4.0f, 0.01f, 0, 0.0f, 4.0f},  {7, 4.0f, 0.99f, -1, 1.0f, 4.0f},
    };
    const int path = StraightPath({{0, 0}, {100, 0}});
    for (const EndCase& c : cases) {
        CInstance* instance = Make(0, 0);
        instance->Assign_Path(path, c.speed, 1.0f, 0.0f, true, c.action);
        instance->SetPathPosition(c.position);
        EXPECT_TRUE(instance->Adapt_Path()) << c.action << " " << c.speed;
        const CPathAndTimeline& data = *instance->i_pathdata;
        EXPECT_EQ(data.pathIndex, c.index == 0 ? path : c.index) << c.action << " " << c.speed;
        EXPECT_EQ(data.pathPosition, c.newPosition) << c.action << " " << c.speed;
        EXPECT_EQ(data.pathSpeed, c.newSpeed) << c.action << " " << c.speed;
    }
}

TEST_F(Motion, ReverseAtTheStartLeavesNegativeZero) {
    const int path = StraightPath({{0, 0}, {100, 0}});
    CInstance* instance = Make(0, 0);
    instance->Assign_Path(path, -4.0f, 1.0f, 0.0f, true, 3);
    instance->SetPathPosition(0.01f);
    instance->Adapt_Path();
    EXPECT_TRUE(std::signbit(instance->i_pathdata->pathPosition));
}

TEST_F(Motion, StopReportsTheEndOnce) {
    const int path = StraightPath({{0, 0}, {10, 0}});
    CInstance* instance = Make(0, 0);
    instance->Assign_Path(path, 6.0f, 1.0f, 0.0f, true, 0);
    EXPECT_FALSE(instance->Adapt_Path());
    EXPECT_TRUE(instance->Adapt_Path());
    EXPECT_FALSE(instance->Adapt_Path());
    EXPECT_EQ(instance->i_x, 10.0f);
}

TEST_F(Motion, ContinueShiftsThePathByItsEndToStartOffset) {
    const int path = StraightPath({{0, 0}, {10, 5}});
    CInstance* instance = Make(0, 0);
    instance->Assign_Path(path, 100.0f, 1.0f, 0.0f, true, 2);
    instance->Adapt_Path();
    EXPECT_EQ(instance->i_pathdata->pathXStart, 10.0f);
    EXPECT_EQ(instance->i_pathdata->pathYStart, 5.0f);
    EXPECT_EQ(instance->i_x, 10.0f);
    EXPECT_EQ(instance->i_y, 5.0f);
}

}  // namespace
