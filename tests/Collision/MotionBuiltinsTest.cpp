#include "CollisionStageFixture.h"
#include "Files/Code/Code_Array.h"
#include "Files/Function/Function_Instance.h"
#include "Files/Function/Function_Motion.h"
#include "Files/Graphics/Graphics_Device.h"
#include "Files/Path/Path_Class.h"

namespace collision {
namespace {

using Builtin = void (*)(RValue&, CInstance*, CInstance*, int, RValue*);

RValue Real(double value) {
    RValue v{};
    v.kind = VALUE_REAL;
    v.val = value;
    return v;
}

double Call(Builtin f, std::vector<double> values, CInstance* self = nullptr) {
    std::vector<RValue> args;
    for (double value : values) args.push_back(Real(value));
    RValue result{};
    result.kind = VALUE_UNDEFINED;
    f(result, self, nullptr, static_cast<int>(args.size()), args.data());
    return result.kind == VALUE_REAL ? result.val : -999.0;
}

using MotionBuiltins = CollisionStage;

TEST_F(MotionBuiltins, PlaceSnappedAllowsAThousandth) {
    const int type = BoxType({});
    BuildEventLists();
    CInstance* a = Place(type, 32.0005f, 7);
    EXPECT_EQ(Call(F_PlaceSnapped, {16, 0}, a), 1.0) << "a vsnap of 0 is not tested";
    a->SetPosition(32.002f, 7);
    EXPECT_EQ(Call(F_PlaceSnapped, {16, 0}, a), 0.0);
    EXPECT_EQ(ErrorOf([] { Call(F_PlaceSnapped, {16, 0}); }), "place_snapped() can only be called from an instance\n");
}

TEST_F(MotionBuiltins, WrapAndDistances) {
    const int type = BoxType({});
    const int other = BoxType({});
    BuildEventLists();
    CInstance* a = Place(type, -1, 5);
    Call(F_MoveWrap, {1, 0, 0}, a);
    EXPECT_EQ(a->i_x, 639.0f);
    EXPECT_EQ(a->i_y, 5.0f);
    EXPECT_EQ(Call(F_DistanceToObject, {double(type)}, a), 1000000.0) << "only self";
    Place(other, 639 + 32 + 3, 5 + 32 + 4);
    EXPECT_EQ(Call(F_DistanceToObject, {double(other)}, a), 5.0);
    EXPECT_EQ(Call(F_DistanceToPoint, {650, 20}, a), 0.0) << "inside the box";
    EXPECT_EQ(Call(F_DistanceToPoint, {639 + 32 + 6, 5 + 32 + 8}, a), 10.0);
}

TEST_F(MotionBuiltins, MoveRandomStaysPutWhenNoPlaceIsFree) {
    const int wall = BoxType({}, true);
    const int mover = BoxType({});
    BuildEventLists();
    m_room.m_width = m_room.m_height = 32;
    Place(wall, 0, 0);
    CInstance* m = Place(mover, 0, 0);
    m->SetPosition(3, 4);
    Call(F_MoveRandom, {0, 0}, m);
    EXPECT_EQ(m->i_x, 3.0f);
    EXPECT_EQ(m->i_y, 4.0f);
}

TEST_F(MotionBuiltins, MoveAndCollideStepsSlidesAndListsTargets) {
    const int wall = BoxType({});
    const int mover = BoxType({});
    BuildEventLists();
    CInstance* m = Place(mover, 0, 0);
    RValue result{};
    std::vector<RValue> args{Real(10), Real(0), Real(wall), Real(4)};
    F_MoveAndCollide(result, m, nullptr, 4, args.data());
    EXPECT_EQ(m->i_x, 10.0f) << "four steps of 2.5 with nothing in the way";
    EXPECT_EQ(ArrayGetLength(&result), 0);
    FREE_RValue(&result);

    CInstance* w = Place(wall, 20, 0);
    args = {Real(100), Real(0), Real(wall)};
    F_MoveAndCollide(result, m, nullptr, 3, args.data());
    EXPECT_EQ(m->i_x, 10.0f) << "starting inside: no move";
    ASSERT_EQ(ArrayGetLength(&result), 1);
    EXPECT_EQ(static_cast<int32_t>(result.pArray->m_Array[0].v64 & 0xFFFFFFFF), w->i_id);
    FREE_RValue(&result);

    args = {Real(1e-8), Real(0), Real(TARGET_NOONE)};
    F_MoveAndCollide(result, m, nullptr, 3, args.data());
    EXPECT_EQ(ArrayGetLength(&result), 0);
    FREE_RValue(&result);
    EXPECT_EQ(ErrorOf([&] { F_MoveAndCollide(result, nullptr, nullptr, 3, args.data()); }),
              "Error:: move_and_collide::current self is not an instance");
}

TEST_F(MotionBuiltins, PathStartPlacesOnTheAbsolutePathAndPathEndStops) {
    const int type = BoxType({});
    BuildEventLists();
    Path_Init();
    const int path = Path_Add();
    CPath* data = Path_Data(path);
    data->SetClosed(false);
    data->AddPoint(100, 50, 100);
    data->AddPoint(200, 50, 100);
    CInstance* a = Place(type, 5, 6);

    Call(F_PathStart, {double(path), 4, 0, 1}, a);
    EXPECT_EQ(a->i_pathdata->pathIndex, path);
    EXPECT_EQ(a->i_x, 100.0f) << "absolute: moved to the path's start";
    EXPECT_EQ(a->i_y, 50.0f);

    Call(F_PathStart, {double(path), -4, 0, 0}, a);
    EXPECT_EQ(a->i_pathdata->pathPosition, 1.0f) << "negative speed starts at the end";
    EXPECT_EQ(a->i_pathdata->pathXStart, 100.0f) << "relative: starts where it stands";

    Call(F_PathEnd, {}, a);
    EXPECT_EQ(a->i_pathdata->pathIndex, -1);
    EXPECT_NE(ErrorOf([&] { Call(F_PathStart, {double(path + 1), 4, 0, 0}, a); })
                  .find("argument 1 invalid reference to (path) - requested 1 max is 1"),
              std::string::npos);
    EXPECT_EQ(ErrorOf([] { Call(F_PathEnd, {}); }),
              "path_end :: function cannot be called from outside the scope of an instance");
    EXPECT_EQ(ErrorOf([&] { Call(F_PathStart, {double(path), 4, 0, 0}); }),
              "path_start :: function cannot be called from outside the scope of an instance");
    Path_Init();
}

TEST(GeometryBuiltins, PointAndRectangleTests) {
    struct Case {
        Builtin f;
        std::vector<double> args;
        double expected;
    };
    const Case cases[] = {
        {F_Point_In_Triangle, {0, 0, 0, 0, 10, 0, 0, 10}, 1},    // vertex 1
        {F_Point_In_Triangle, {10, 0, 0, 0, 10, 0, 0, 10}, 0},   // vertex 2
        {F_Point_In_Triangle, {1, 1, 0, 0, 0, 0, 0, 0}, 0},      // degenerate
        {F_Point_In_Rectangle, {5, 5, 10, 10, 0, 0}, 0},         // not normalised
        {F_Point_In_Rectangle, {10, 0, 0, 0, 10, 10}, 1},        // edge
        {F_Point_In_Circle, {3, 4, 0, 0, 5}, 1},                 // exactly r away
        {F_Rectangle_In_Rectangle, {0, 0, 10, 10, 0, 0, 10, 10}, 1},
        {F_Rectangle_In_Rectangle, {10, 0, 20, 10, 0, 0, 10, 10}, 2},  // shared edge
        {F_Rectangle_In_Rectangle, {4, -5, 6, 15, 0, 0, 10, 10}, 2},   // a cross
        {F_Rectangle_In_Rectangle, {11, 0, 20, 10, 0, 0, 10, 10}, 0},
        {F_Rectangle_In_Triangle, {-5, -5, 20, 20, 0, 0, 10, 0, 0, 10}, 2},  // encloses it
        {F_Rectangle_In_Triangle, {10, -5, 15, 0, 0, 0, 10, 0, 0, 10}, 0},   // one touching point
        {F_Rectangle_In_Circle, {-3, -4, 3, 4, 0, 0, 5}, 1},                 // corners exactly r away
        {F_Rectangle_In_Circle, {4, -1, 8, 1, 0, 0, 5}, 2},
        {F_Rectangle_In_Circle, {6, 6, 8, 8, 0, 0, 5}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Call(c.f, c.args), c.expected) << c.args[0] << "," << c.args[1];
}

TEST(GeometryBuiltins, SphereReachingIntoTheViewIsVisible) {
    zubFrustum& frustum = *Graphics::GetViewFrustum();
    const zubFrustum saved = frustum;
    frustum = {{{1, 0, 0, 1}, {-1, 0, 0, 1}, {0, 1, 0, 1}, {0, -1, 0, 1}, {0, 0, 1, 1}, {0, 0, -1, 1}}};
    EXPECT_EQ(Call(F_SphereIsVisible, {0, 0, 0, 0.1}), 1.0);
    EXPECT_EQ(Call(F_SphereIsVisible, {1.5, 0, 0, 1}), 1.0) << "centre outside, edge inside";
    EXPECT_EQ(Call(F_SphereIsVisible, {5, 0, 0, 1}), 0.0);
    frustum = saved;
}

}  // namespace
}  // namespace collision
