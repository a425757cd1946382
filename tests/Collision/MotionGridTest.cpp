// Motion-planning grids: cells, rectangles, instances and the route search.
#include <cmath>
#include <vector>

#include "CollisionStageFixture.h"
#include "Files/Function/Function_Data_Structures_Grid.h"
#include "Files/Function/Function_Motion_Planning.h"
#include "Files/Path/Motion_Grid.h"
#include "Files/Path/Motion_Planner.h"
#include "Files/Path/Path_Class.h"
#include "Files/Support/DS_Core.h"
#include "Files/Support/DS_Grid.h"

namespace collision {
namespace {

class MotionGrid : public CollisionStage {
protected:
    void SetUp() override {
        CollisionStage::SetUp();
        Path_Init();
    }
    void TearDown() override {
        FINALIZE_Motion_Grid();
        Path_Init();
        CollisionStage::TearDown();
    }
    // A 5 x 3 grid of 10-pixel cells at (100, 50).
    static int Grid() { return Motion_Grid_Create(100, 50, 5, 3, 10, 10); }
};

TEST_F(MotionGrid, CellsRectanglesAndSlots) {
    const int a = Grid(), b = Grid();
    EXPECT_EQ(b, a + 1);
    Motion_Grid_AddRectangle(a, 125, 65, 112, 52);  // columns 1..2, rows 0..1, corners exchanged
    const int expected[5][3] = {{0, 0, 0}, {-1, -1, 0}, {-1, -1, 0}, {0, 0, 0}, {0, 0, 0}};
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(Motion_Grid_GetCell(a, i, j), expected[i][j]) << i << "," << j;
    EXPECT_EQ(Motion_Grid_GetCell(a, 5, 0), -1) << "outside";
    EXPECT_EQ(Motion_Grid_GetCell(a + 7, 0, 0), -1) << "no grid";
    Motion_Grid_ClearCell(a, 1, 0);
    Motion_Grid_AddCell(a, 9, 9);
    EXPECT_EQ(Motion_Grid_GetCell(a, 1, 0), 0);
    Motion_Grid_Destroy(a);
    EXPECT_EQ(Motion_Grid_GetCell(a, 0, 0), -1);
    EXPECT_EQ(Grid(), a) << "the freed slot is reused";
}

TEST_F(MotionGrid, PathGoesAroundWallsThroughCellCentres) {
    const int g = Grid();
    const int path = Path_Add();
    Motion_Grid_AddCell(g, 1, 0);
    Motion_Grid_AddCell(g, 1, 1);  // a wall with a gap in row 2
    ASSERT_TRUE(Motion_Grid_Path(g, Path_Data(path), 103, 52, 125, 54, false));
    CPath* p = Path_Data(path);
    const std::vector<std::pair<float, float>> points = {{103, 52}, {105, 65}, {105, 75}, {115, 75},
                                                         {125, 75}, {125, 65}, {125, 54}};
    ASSERT_EQ(p->GetCount(), static_cast<int>(points.size()));
    for (size_t k = 0; k < points.size(); ++k) {
        EXPECT_EQ(p->GetPoint(static_cast<int>(k)).x, points[k].first) << k;
        EXPECT_EQ(p->GetPoint(static_cast<int>(k)).y, points[k].second) << k;
    }
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_LE(Motion_Grid_GetCell(g, i, j), 0) << "search marks cleared";

    Motion_Grid_AddCell(g, 1, 2);
    EXPECT_FALSE(Motion_Grid_Path(g, p, 103, 52, 125, 54, true)) << "sealed";
    EXPECT_EQ(p->GetCount(), static_cast<int>(points.size())) << "path untouched";
    EXPECT_FALSE(Motion_Grid_Path(g, p, 103, 52, 300, 54, true)) << "goal outside";
    EXPECT_FALSE(Motion_Grid_Path(g, p, 115, 52, 125, 54, true)) << "start blocked";
}

TEST_F(MotionGrid, InstancesBlockTheirCellsAndMissingPathsAreErrors) {
    const int type = BoxType({});
    BuildEventLists();
    Place(type, 110, 50);  // 32 x 32 box: columns 1..4, rows 0..3
    const int g = Grid();
    RValue result{};
    std::vector<RValue> args(7);
    for (RValue& a : args) a.kind = VALUE_REAL, a.val = 0;
    args[0].val = g;
    args[1].val = type;
    F_MpGridAddInstances(result, nullptr, nullptr, 3, args.data());
    EXPECT_EQ(Motion_Grid_GetCell(g, 0, 0), 0);
    EXPECT_EQ(Motion_Grid_GetCell(g, 1, 0), -1);
    EXPECT_EQ(Motion_Grid_GetCell(g, 4, 2), -1);
    args[1].val = 3;  // no such path
    result.kind = VALUE_UNDEFINED;
    EXPECT_EQ(ErrorOf([&] { F_MpGridPath(result, nullptr, nullptr, 7, args.data()); }),
              "Trying to assign to a non-existing path.");
    EXPECT_EQ(result.kind, VALUE_UNDEFINED);
}

TEST_F(MotionGrid, DsGridValuesBlockCellsAndMismatchedGridsAreErrors) {
    const int g = Grid();
    RValue size[2]{};
    size[0].kind = size[1].kind = VALUE_REAL;
    size[0].val = 5;
    size[1].val = 3;
    RValue handle{};
    F_DsGridCreate(handle, nullptr, nullptr, 2, size);
    CDS_Grid* source = Function_Data_Structures::thegrids.GetAs<CDS_Grid>(handle.v32);
    ASSERT_NE(source, nullptr);
    const double values[][3] = {{0, 0, 1}, {0, -2.5, std::nan("")}, {0, 0, 0}, {7, 0, 0}, {0, 0, 0}};
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 3; ++j) {
            RValue v{};
            v.kind = VALUE_REAL;
            v.val = values[i][j];
            source->Set(i, j, &v);
        }
    Motion_Grid_AddCell(g, 2, 2);  // freed again: every cell is set from the ds_grid
    Motion_Grid_from_dsGrid(g, handle.v32, nullptr);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(Motion_Grid_GetCell(g, i, j), values[i][j] != 0.0 || std::isnan(values[i][j]) ? -1 : 0)
                << i << "," << j;

    EXPECT_EQ(ErrorOf([&] { Motion_Grid_from_dsGrid(g + 5, handle.v32, nullptr); }),
              "ds_grid_to_mp_grid :: Invalid source or destination grid");
    const int other = Motion_Grid_Create(0, 0, 4, 3, 10, 10);
    EXPECT_EQ(ErrorOf([&] { Motion_Grid_from_dsGrid(other, handle.v32, nullptr); }),
              "ds_grid_to_mp_grid :: Error, grid sizes do not match");
}

TEST_F(MotionGrid, LinearStepsStopShortOfObstaclesAndPlanAPath) {
    const int wall = BoxType({});
    const int mover = BoxType({});
    BuildEventLists();
    CInstance* m = Place(mover, 0, 0);
    EXPECT_FALSE(Motion_Linear_Step(m, 100, 0, 10, wall, true));
    EXPECT_EQ(m->i_x, 10.0f);
    EXPECT_TRUE(Motion_Linear_Step(m, 15, 0, 10, wall, true));
    EXPECT_EQ(m->i_x, 15.0f);
    Place(wall, 60, 0);
    EXPECT_TRUE(Motion_Linear_Step(m, 20, 0, 10, wall, true)) << "free goal within the step";
    EXPECT_FALSE(Motion_Linear_Step(m, 100, 0, 10, -3, false)) << "the wall is not solid";
    EXPECT_EQ(m->i_x, 30.0f);
    EXPECT_FALSE(Motion_Linear_Step(m, 100, 0, 10, wall, true)) << "blocked by the object";
    EXPECT_EQ(m->i_x, 30.0f);

    const int path = Path_Add();
    EXPECT_TRUE(Motion_Linear_Path(m, Path_Data(path), 0, 0, 12, wall, true));
    EXPECT_EQ(Path_Data(path)->GetCount(), 4) << "30, 18, 6 and the goal";
    EXPECT_EQ(m->i_x, 30.0f) << "put back after planning";
    EXPECT_FALSE(Motion_Linear_Path(m, Path_Data(path), 100, 0, 12, wall, true));

    Motion_Potential_Settings(0, 0, 0, false);
    EXPECT_EQ(Motion_Potential::Pot_Maxrot, 1.0f);
    EXPECT_EQ(Motion_Potential::Pot_Step, 1.0f);
    EXPECT_EQ(Motion_Potential::Pot_Ahead, 1.0f);
    Motion_Potential_Settings(30, 10, 3, true);
}

}  // namespace
}  // namespace collision
