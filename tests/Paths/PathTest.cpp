// Paths: sampling, positions, transforms, the path table and PATH chunks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../Common/ChunkLoading.h"
#include "Files/Code/VM_Exec.h"
#include "Files/Path/Path_Class.h"
#include "Files/Run/Run_Wad.h"
#include "Files/TimeLine/TimeLine_Main.h"
#include "PathWriter.h"

namespace {

struct Point {
    float x, y;
};

std::vector<Point> InternalOf(const CPath& path) {
    std::vector<Point> points;
    for (const CPath::InternalPoint& p : path.Internal()) points.push_back({p.x, p.y});
    return points;
}

void ExpectPoints(const CPath& path, const std::vector<Point>& expected) {
    const std::vector<Point> points = InternalOf(path);
    ASSERT_EQ(points.size(), expected.size());
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(points[i].x, expected[i].x, 1e-4) << i;
        EXPECT_NEAR(points[i].y, expected[i].y, 1e-4) << i;
    }
}

CPath Make(std::vector<Point> points, bool closed, int kind = 0, int precision = 4) {
    CPath path;
    path.SetClosed(closed);
    path.SetKind(kind);
    path.SetPrecision(precision);
    for (const Point& p : points) path.AddPoint(p.x, p.y, 100.0f);
    return path;
}

TEST(Path, NewPathIsEmptyClosedStraightAtPrecisionFour) {
    const CPath path;
    EXPECT_EQ(path.GetKind(), 0);
    EXPECT_TRUE(path.GetClosed());
    EXPECT_EQ(path.GetPrecision(), 4);
    EXPECT_EQ(path.GetCount(), 0);
    EXPECT_EQ(path.GetPathLength(), 0.0f);
    float x, y, speed;
    path.GetPosition(0.5f, x, y, speed);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(speed, 100.0f);
}

TEST(Path, StraightPathsReturnToTheirStartWhenClosed) {
    const CPath closed = Make({{0, 0}, {10, 0}}, true);
    ExpectPoints(closed, {{0, 0}, {10, 0}, {0, 0}});
    EXPECT_FLOAT_EQ(closed.GetPathLength(), 20.0f);
    const CPath open = Make({{0, 0}, {10, 0}}, false);
    ExpectPoints(open, {{0, 0}, {10, 0}});
    EXPECT_FLOAT_EQ(open.GetPathLength(), 10.0f);
}

TEST(Path, SmoothPathsSampleQuadraticPiecesBetweenLegMidpoints) {
    ExpectPoints(Make({{0, 0}, {100, 0}, {100, 100}}, false, 1, 1), {{0, 0}, {87.5f, 12.5f}, {100, 100}});
    ExpectPoints(Make({{0, 0}, {100, 0}, {100, 100}}, false, 1, 0), {{0, 0}, {100, 100}});
    ExpectPoints(Make({{0, 0}, {100, 0}}, false, 1, 4), {{0, 0}, {100, 0}});
    ExpectPoints(Make({{5, 5}}, false, 1, 4), {{5, 5}, {5, 5}});
    // Full subdivision: 2^precision - 1 samples for a long piece.
    EXPECT_EQ(Make({{0, 0}, {1000, 0}, {1000, 1000}}, false, 1, 3).Internal().size(), 2u + 7u);
    // A closed smooth path starts near the midpoint of its first leg and
    // repeats that sample at the end; at precision 0 it has no points.
    const CPath closed = Make({{0, 0}, {100, 0}, {100, 100}}, true, 1, 1);
    ASSERT_EQ(closed.Internal().size(), 4u);
    EXPECT_EQ(closed.Internal().front().x, closed.Internal().back().x);
    EXPECT_TRUE(Make({{0, 0}, {100, 0}, {100, 100}}, true, 1, 0).Internal().empty());
}

TEST(Path, SettersClampOrNormaliseWhatTheyStore) {
    struct Case {
        int given, kind, precision;
    };
    CPath path;
    for (const Case& c : {Case{2, 0, 2}, Case{-1, 0, 0}, Case{1, 1, 1}, Case{20, 0, 8}, Case{-3, 0, 0}}) {
        path.SetKind(c.given);
        path.SetPrecision(c.given);
        EXPECT_EQ(path.GetKind(), c.kind) << c.given;
        EXPECT_EQ(path.GetPrecision(), c.precision) << c.given;
    }
}

TEST(Path, PositionsInterpolateAlongTheLength) {
    CPath path;
    path.SetClosed(false);
    path.AddPoint(0, 0, 50);
    path.AddPoint(10, 0, 150);
    float x, y, speed;
    path.GetPosition(0.5f, x, y, speed);
    EXPECT_FLOAT_EQ(x, 5.0f);
    EXPECT_FLOAT_EQ(speed, 100.0f);
    EXPECT_FLOAT_EQ(path.XPosition(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(path.XPosition(2.0f), 10.0f);
    EXPECT_FLOAT_EQ(path.Speed(1.0f), 150.0f);
    const CPathPoint& outside = path.GetPoint(-1);
    EXPECT_EQ(outside.x, 0.0f);
    EXPECT_EQ(outside.y, 0.0f);
    EXPECT_EQ(outside.speed, 1.0f);
    EXPECT_EQ(&path.GetPoint(2), &g_wayPoint);
}

TEST(Path, PointEditsIgnoreIndicesOutsideThePath) {
    CPath path = Make({{0, 0}, {10, 0}}, false);
    path.InsertPoint(3, 1, 1, 100);
    path.ChangePoint(2, 1, 1, 100);
    path.DeletePoint(-1);
    EXPECT_EQ(path.GetCount(), 2);
    path.InsertPoint(1, 5, 5, 100);
    EXPECT_EQ(path.GetPoint(1).y, 5.0f);
    path.DeletePoint(1);
    ExpectPoints(path, {{0, 0}, {10, 0}});
    path.Append(&path);
    EXPECT_EQ(path.GetCount(), 4);
    path.Clear();
    EXPECT_EQ(path.GetCount(), 0);
    EXPECT_FALSE(path.GetClosed());
}

TEST(Path, TransformsWorkAboutTheCentreOfTheControlPoints) {
    CPath path = Make({{0, 0}, {10, 0}}, false);
    path.Rotate(90.0f);
    EXPECT_NEAR(path.GetPoint(0).x, 5.0f, 1e-4);
    EXPECT_NEAR(path.GetPoint(0).y, 5.0f, 1e-4);
    EXPECT_NEAR(path.GetPoint(1).y, -5.0f, 1e-4);
    path = Make({{0, 0}, {10, 4}}, false);
    path.Mirror();
    EXPECT_FLOAT_EQ(path.GetPoint(0).x, 10.0f);
    path.Flip();
    EXPECT_FLOAT_EQ(path.GetPoint(0).y, 4.0f);
    path.Scale(2.0f, 1.0f);
    EXPECT_FLOAT_EQ(path.GetPoint(0).x, 15.0f);
    path.Shift(1.0f, 1.0f);
    EXPECT_FLOAT_EQ(path.GetPoint(1).y, 1.0f);
    path.Reverse();
    EXPECT_FLOAT_EQ(path.GetPoint(0).y, 1.0f);
}

TEST(Path, DrawingTakesOneVertexPerFourUnits) {
    EXPECT_EQ(Make({{0, 0}, {10, 0}}, false).DrawVertexCount(), 2);
    EXPECT_EQ(Make({{0, 0}, {10, 0}}, true).DrawVertexCount(), 6);  // length 20
    EXPECT_EQ(Make({{0, 0}, {2, 0}}, false).DrawVertexCount(), 0);
    EXPECT_EQ(Make({{0, 0}, {1, 0}}, true).DrawVertexCount(), 0);
}

class PathTable : public testing::Test {
protected:
    void SetUp() override { Path_Init(); }
    void TearDown() override {
        Path_Init();
        Wad_SetBounds(nullptr, 0);
    }
};

TEST_F(PathTable, AddGrowsByHalfOrByElevenSlots) {
    EXPECT_EQ(Path_Add(), 0);
    EXPECT_EQ(Path_Capacity(), 11);
    for (int i = 1; i < 11; ++i) Path_Add();
    EXPECT_EQ(Path_Capacity(), 11);
    Path_Add();
    EXPECT_EQ(Path_Capacity(), 16);
    Path_Duplicate(0);  // a duplicate sets the capacity to the slot count
    EXPECT_EQ(Path_Capacity(), 13);
    Path_Add();
    EXPECT_EQ(Path_Capacity(), 19);
}

TEST_F(PathTable, ALoadedTableOfOneSlotGrowsByEleven) {
    iosbuild::IosWriter writer;
    iosbuild::WritePaths(writer, {iosbuild::IosPath{"pth_only", 0, false, 4, {}}});
    std::vector<uint8_t> file = writer.Finish();
    ASSERT_TRUE(LoadChunks(file, {{"PATH", Path_Load}}));
    EXPECT_EQ(Path_Capacity(), 1);
    EXPECT_EQ(Path_Add(), 1);
    EXPECT_EQ(Path_Capacity(), 12);  // 1 * 3 / 2 is not above 1
}

TEST_F(PathTable, NamesFindsAndFreeSlots) {
    const int first = Path_Add();
    const int second = Path_Duplicate(first);
    EXPECT_STREQ(Path_Name(second), "__newpath1");
    EXPECT_EQ(Path_Find("__newpath1"), second);
    EXPECT_TRUE(Path_Delete(first));
    EXPECT_FALSE(Path_Delete(first));
    EXPECT_STREQ(Path_Name(first), "<undefined>");
    EXPECT_EQ(Path_Find("__newpath0"), -1);
    EXPECT_EQ(Path_Duplicate(first), -1);
    EXPECT_EQ(Path_Number(), 2);
    EXPECT_EQ(CountPaths(), 1);
    // Assigning into a free slot makes a path without a name.
    EXPECT_TRUE(Path_Assign(first, second));
    EXPECT_TRUE(Path_Exists(first));
    EXPECT_EQ(Path_Name(first), nullptr);
    EXPECT_FALSE(Path_Assign(7, second));
    std::vector<int> listed;
    Path_List(listed);
    EXPECT_EQ(listed, (std::vector<int>{0, 1}));
}

TEST_F(PathTable, AssigningAPathToItselfIsAScriptError) {
    const int path = Path_Add();
    try {
        Path_Assign(path, path);
        FAIL() << "no error";
    } catch (const ZubErrorException& e) {
        EXPECT_STREQ(e.what(), "ERROR: Can not assign a path to itself!");
    }
}

TEST_F(PathTable, ChunkRecordsLoadAsWritten) {
    iosbuild::IosWriter writer;
    iosbuild::IosPath curve{"pth_curve", 2, true, 11, {{0, 0, 100}, {10, 0, 50}}};
    iosbuild::IosPath twin{"pth_curve", 0, false, 4, {{1, 1, 100}}};
    const auto records = iosbuild::WritePaths(writer, {curve, std::nullopt, twin});
    std::vector<uint8_t> file = writer.Finish();
    ASSERT_TRUE(LoadChunks(file, {{"PATH", Path_Load}}));
    EXPECT_EQ(records[1], 0u);
    EXPECT_EQ(Path_Number(), 3);
    EXPECT_FALSE(Path_Exists(1));
    EXPECT_EQ(Path_Find("pth_curve"), 0);
    const CPath* path = Path_Data(0);
    EXPECT_EQ(path->GetKind(), 2);  // kept as read, sampled straight
    EXPECT_EQ(path->GetPrecision(), 11);
    EXPECT_FLOAT_EQ(path->GetPathLength(), 20.0f);
    EXPECT_EQ(path->GetPoint(1).speed, 50.0f);
}

TEST_F(PathTable, DamagedChunksLoadNothing) {
    iosbuild::IosWriter writer;
    const auto records = iosbuild::WritePaths(writer, {iosbuild::IosPath{"pth_a", 0, false, 4, {{0, 0, 100}}}});
    std::vector<uint8_t> file = writer.Finish();
    std::vector<uint8_t> tooManyPoints = file;
    iosbuild::PokeU32(tooManyPoints, records[0] + 16, 0x10000000);
    EXPECT_FALSE(LoadChunks(tooManyPoints, {{"PATH", Path_Load}}));
    EXPECT_EQ(Path_Number(), 0);
    std::vector<uint8_t> recordOutside = file;
    iosbuild::PokeU32(recordOutside, records[0] - 4, static_cast<uint32_t>(file.size()));
    EXPECT_FALSE(LoadChunks(recordOutside, {{"PATH", Path_Load}}));
}

TEST(PathChunks, TheGameDataWalkLoadsPathsAndTimelines) {
    bool paths = false, timelines = false;
    for (size_t i = 0; i < g_WadTagCount; ++i) {
        paths |= std::strcmp(g_WadTags[i].tag, "PATH") == 0 && g_WadTags[i].load == Path_Load;
        timelines |= std::strcmp(g_WadTags[i].tag, "TMLN") == 0 && g_WadTags[i].load == TimeLine_Load;
    }
    EXPECT_TRUE(paths);
    EXPECT_TRUE(timelines);
}

}  // namespace
