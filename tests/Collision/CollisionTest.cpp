#include "CollisionFixture.h"
#include "Files/Instance/Instance_Collision.h"

namespace {

using Collision = CollisionFixture;

// Shape queries against a 32 x 32 box sprite at (10, 10): box (10, 10, 42, 42).
TEST_F(Collision, PointEdgesInNormalAndCompatibilityMode) {
    struct Case {
        bool compat;
        float x, y;
        bool hit;
    };
    const Case cases[] = {
        {false, 42, 20, false},    {false, 41.99f, 20, true}, {false, 10, 10, true},
        {false, 9.99f, 20, false}, {false, 20, 42, false},    {true, 41, 20, true},
        {true, 41.5f, 20, true},   {true, 42, 20, false},     {true, 20, 42, false},
    };
    for (const Case& c : cases) {
        g_Collision_Compatibility_Mode = c.compat;
        CInstance* instance = Make(10, 10, Square());
        EXPECT_EQ(instance->Collision_Point(c.x, c.y, true), c.hit) << c.compat << " " << c.x << "," << c.y;
    }
}

TEST_F(Collision, NoSpriteNoFramesOrADestroyedInstanceNeverCollides) {
    CInstance* bare = Make(10, 10);
    CInstance* empty = Make(10, 10, Square());
    Sprite_Data(empty->i_spriteindex)->numFrames = 0;
    CInstance* marked = Make(10, 10, Square());
    marked->i_flags |= INSTANCE_MARKED;
    CInstance* dead = Make(10, 10, Square());
    dead->i_flags |= INSTANCE_PROVISIONALLY_DEAD;
    CInstance* other = Make(10, 10, Square());
    for (CInstance* instance : {bare, empty, marked, dead}) {
        EXPECT_FALSE(instance->Collision_Point(10, 10, false));
        EXPECT_FALSE(instance->Collision_Rectangle(0, 0, 50, 50, false));
        EXPECT_FALSE(instance->Collision_Ellipse(0, 0, 50, 50, false));
        EXPECT_FALSE(instance->Collision_Line(0, 0, 50, 50, false));
        EXPECT_FALSE(instance->Collision_Instance(other, true));
        EXPECT_FALSE(other->Collision_Instance(instance, true));
    }
    EXPECT_FALSE(other->Collision_Instance(other, true));
}

TEST_F(Collision, RectangleOverlapMustHoldAPixelCentre) {
    struct Case {
        bool compat;
        float x1, y1, x2, y2;
        bool hit;
    };
    const Case cases[] = {
        {false, 42, 0, 60, 60, false},        // shares the right edge only
        {false, 0, 0, 10, 60, false},         // shares the left edge only
        {false, 0, 0, 10.6f, 60, true},       // covers the centre 10.5
        {false, 41.6f, 0, 60, 60, false},     // a sliver under half a pixel wide
        {false, 41.4f, 0, 60, 60, true},      // covers the centre 41.5
        {false, 60, 60, 41.4f, 41.4f, true},  // corners in any order
        {false, 20, 41.7f, 30, 60, false},   {true, 41, 0, 60, 60, true},
        {true, 42, 0, 60, 60, false},        {true, 41.9f, 0, 60, 60, true},
    };
    for (const Case& c : cases) {
        g_Collision_Compatibility_Mode = c.compat;
        CInstance* instance = Make(10, 10, Square());
        EXPECT_EQ(instance->Collision_Rectangle(c.x1, c.y1, c.x2, c.y2, true), c.hit)
            << c.compat << " " << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
}

TEST_F(Collision, EllipseMissesTheBoxCornerOutsideIt) {
    CInstance* instance = Make(10, 10, Square());
    EXPECT_FALSE(instance->Collision_Ellipse(40, 40, 60, 60, false));
    EXPECT_TRUE(instance->Collision_Ellipse(34, 34, 54, 54, false));
    EXPECT_TRUE(instance->Collision_Ellipse(20, 0, 30, 60, false));
    EXPECT_FALSE(instance->Collision_Ellipse(42, 0, 52, 60, false));
}

TEST_F(Collision, ThinEllipseIsAnsweredAsARectangle) {
    CInstance* instance = Make(10, 10, Square());
    // Same nearest integer on x: the rectangle's pixel-centre rule applies,
    // which no range within one pixel passes; compatibility mode takes it.
    EXPECT_FALSE(instance->Collision_Ellipse(20.1f, 0, 20.3f, 60, false));
    EXPECT_TRUE(instance->Collision_Ellipse(20.1f, 0, 21.3f, 60, false));
    g_Collision_Compatibility_Mode = true;
    EXPECT_TRUE(instance->Collision_Ellipse(20.1f, 0, 20.3f, 60, false));
}

TEST_F(Collision, LinesAreClippedToTheBox) {
    struct Case {
        float x1, y1, x2, y2;
        bool hit;
    };
    const Case cases[] = {
        {0, 0, 9, 60, false},    // entirely left of the box
        {20, 0, 20, 60, true},   // vertical through the interior
        {20, 0, 20, 9, false},   // vertical, above the box
        {0, 0, 60, 60, true},    // diagonal through the middle
        {60, 60, 0, 0, true},    // the same, reversed
        {0, 40, 20, 70, false},  // passes below the bottom-left corner
        {0, 9, 60, 9, false},    // horizontal above the box
        {0, 41, 60, 41, true},
    };
    for (const Case& c : cases) {
        CInstance* instance = Make(10, 10, Square());
        EXPECT_EQ(instance->Collision_Line(c.x1, c.y1, c.x2, c.y2, false), c.hit)
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
}

TEST_F(Collision, VerticalLineWithinTheRightToleranceStripIsNotCut) {
    CInstance* instance = Make(10, 10, Square());
    const float x = 41.999996f;  // right of the clip edge 42 - 0.00001, left of the box edge 42
    EXPECT_TRUE(instance->Collision_Line(x, 0, x, 20, false));
    EXPECT_TRUE(instance->Collision_Line(x, 20, x, 0, false));
    EXPECT_FALSE(instance->Collision_Line(x, 0, x, 5, false));

    CInstance* point = Make(10, 10, Square());
    CSprite* sprite = Sprite_Data(point->i_spriteindex);
    sprite->bbox = {0, 0, -1, -1};  // a box of no width: (10, 10, 10, 10)
    EXPECT_TRUE(point->Collision_Line(5, 0, 10, 10, false));
}

TEST_F(Collision, InstancesSharingOnlyAnEdgeDoNotCollide) {
    struct Case {
        bool compat;
        float x, y;
        bool hit;
    };
    const Case cases[] = {
        {false, 42, 10, false},   {false, 10, 42, false},   {false, 41, 10, true}, {false, 41.6f, 10, false},
        {false, 41.4f, 10, true}, {false, -22, -22, false}, {true, 41, 10, true},  {true, 42, 10, false},
    };
    for (const Case& c : cases) {
        g_Collision_Compatibility_Mode = c.compat;
        CInstance* a = Make(10, 10, Square());
        CInstance* b = Make(c.x, c.y, Square());
        EXPECT_EQ(a->Collision_Instance(b, true), c.hit) << c.compat << " " << c.x << "," << c.y;
        EXPECT_EQ(b->Collision_Instance(a, true), c.hit) << c.compat << " " << c.x << "," << c.y;
    }
}

TEST_F(Collision, UpdateFlagRecomputesOutOfDateBoxes) {
    CInstance* a = Make(10, 10, Square());
    CInstance* b = Make(100, 100, Square());
    a->Compute_BoundingBox(false);
    b->Compute_BoundingBox(false);
    b->SetPosition(20, 20);
    EXPECT_FALSE(a->Collision_Instance(b, false));
    EXPECT_TRUE(a->Collision_Instance(b, true));
}

// Two 32 x 32 rotated-rectangle sprites with centred origins.
TEST_F(Collision, RotatedRectanglesSeparateOnTheirAxes) {
    const int sprite = Square(32, COLLISION_KIND_ROTATED_RECT, 16, 16);
    CInstance* a = Make(0, 0, sprite);
    CInstance* b = Make(40, 40, sprite);
    a->SetImageAngle(45);
    b->SetImageAngle(45);
    // The boxes overlap (+-22.6 around each centre) but the diamonds do not.
    EXPECT_FALSE(a->Collision_Instance(b, true));
    b->SetPosition(20, 20);
    EXPECT_TRUE(a->Collision_Instance(b, true));
}

TEST_F(Collision, TouchingProjectionsCountAsOverlap) {
    const int sprite = Square(32, COLLISION_KIND_ROTATED_RECT, 16, 16);
    CInstance* a = Make(0, 0, sprite);
    CInstance* b = Make(32, 0, sprite);
    EXPECT_TRUE(SeparatingAxisCollision(a, b));
    EXPECT_TRUE(SeparatingAxisCollisionPoint(a, 16, 16));
    b->SetPosition(32.01f, 0);
    EXPECT_FALSE(SeparatingAxisCollision(a, b));
    EXPECT_FALSE(SeparatingAxisCollisionPoint(a, 16.01f, 0));
}

TEST_F(Collision, RotatedRectangleShapeTests) {
    CInstance* a = Make(0, 0, Square(32, COLLISION_KIND_ROTATED_RECT, 16, 16));
    a->SetImageAngle(45);
    EXPECT_TRUE(a->Collision_Point(0, 0, false));
    EXPECT_TRUE(a->Collision_Point(0, -22, false));
    EXPECT_FALSE(a->Collision_Point(20, -20, false));
    EXPECT_FALSE(a->Collision_Rectangle(15, 15, 22, 22, false));
    EXPECT_TRUE(a->Collision_Rectangle(5, 5, 22, 22, false));
    EXPECT_FALSE(a->Collision_Line(14, 22, 22, 14, false));
    EXPECT_TRUE(a->Collision_Line(4, 16, 16, 4, false));
    EXPECT_FALSE(a->Collision_Ellipse(16, 16, 22, 22, false));
    EXPECT_TRUE(a->Collision_Ellipse(8, 8, 22, 22, false));
}

TEST_F(Collision, SeparatingAxisPointsTurnCounterClockwise) {
    CInstance* a = Make(10, 10, Square());
    a->SetImageAngle(90);
    SAPoint points[4];
    getPoints(a, points);
    const SAPoint expected[4] = {{10, 10}, {10, -22}, {42, -22}, {42, 10}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(points[i].x, expected[i].x, 1e-4f) << i;
        EXPECT_NEAR(points[i].y, expected[i].y, 1e-4f) << i;
    }
}

TEST_F(Collision, InEllipseIncludesItsRim) {
    const tagZubRECT rect{0, 0, 20, 10};
    EXPECT_TRUE(InEll(rect, 10, 5));
    EXPECT_TRUE(InEll(rect, 20, 5));
    EXPECT_TRUE(InEll(rect, 10, 0));
    EXPECT_FALSE(InEll(rect, 20, 10));
    EXPECT_FALSE(InEll(rect, 20.01f, 5));
}

// A ring sprite at (10, 10): solid from 10 to 18 except the hole 12..16.
TEST_F(Collision, PreciseMasksLookPastTheBox) {
    CInstance* ring = Make(10, 10, Ring());
    EXPECT_TRUE(ring->Collision_Point(14, 14, false));
    EXPECT_FALSE(ring->Collision_Point(14, 14, true));
    EXPECT_TRUE(ring->Collision_Point(11, 14, true));
    EXPECT_FALSE(ring->Collision_Rectangle(13, 13, 15, 15, true));
    EXPECT_TRUE(ring->Collision_Rectangle(13, 13, 17, 15, true));
    EXPECT_FALSE(ring->Collision_Ellipse(12.6f, 12.6f, 15.4f, 15.4f, true));
    EXPECT_TRUE(ring->Collision_Ellipse(11, 12, 16, 16, true));
    EXPECT_FALSE(ring->Collision_Line(13, 12.5f, 15, 15.5f, true));
    EXPECT_TRUE(ring->Collision_Line(0, 14, 30, 14, true));
    EXPECT_TRUE(ring->Collision_Line(13, 12.5f, 15, 15.5f, false));
}

TEST_F(Collision, PreciseMasksInCompatibilityMode) {
    g_Collision_Compatibility_Mode = true;
    CInstance* ring = Make(10, 10, Ring());
    EXPECT_FALSE(ring->Collision_Point(14, 14, true));
    EXPECT_TRUE(ring->Collision_Point(11, 14, true));
    EXPECT_FALSE(ring->Collision_Rectangle(13, 13, 14, 14, true));
    EXPECT_TRUE(ring->Collision_Rectangle(13, 13, 16, 14, true));
    EXPECT_TRUE(ring->Collision_Line(0, 14, 30, 14, true));
}

TEST_F(Collision, PreciseInstanceInTheHoleOfARing) {
    for (bool compat : {false, true}) {
        g_Collision_Compatibility_Mode = compat;
        CInstance* ring = Make(10, 10, Ring());
        CInstance* dot = Make(13, 13, Square(2));
        EXPECT_FALSE(ring->Collision_Instance(dot, true)) << compat;
        EXPECT_FALSE(dot->Collision_Instance(ring, true)) << compat;
        dot->SetPosition(11, 13);
        EXPECT_TRUE(ring->Collision_Instance(dot, true)) << compat;
        EXPECT_TRUE(dot->Collision_Instance(ring, true)) << compat;
    }
}

TEST_F(Collision, RotatedPreciseSpritesAreSampledTurned) {
    CInstance* ring = Make(10, 10, Ring());
    ring->SetImageAngle(90);  // now covers (10, 2) to (18, 10), hole 12..16 by 4..8
    EXPECT_FALSE(ring->Collision_Point(14, 6, true));
    EXPECT_TRUE(ring->Collision_Point(11, 6, true));
    CInstance* dot = Make(13, 5, Square(2));
    EXPECT_FALSE(ring->Collision_Instance(dot, true));
    dot->SetPosition(13, 2);
    EXPECT_TRUE(ring->Collision_Instance(dot, true));
}

}  // namespace
