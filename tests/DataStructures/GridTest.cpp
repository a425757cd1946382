#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Files/Function/Function_Data_Structures_Grid.h"
#include "Files/Function/Function_Random.h"
#include "Files/Runner/Runner_Main.h"
#include "Files/Support/DS_Grid.h"
#include "ListStackFixture.h"
#include "Platform/Console.h"

using namespace dstest;
using namespace valuetest;
using Function_Data_Structures::thegrids;

namespace {

std::string g_output;
void Capture(const char* text) { g_output += text; }

class GridBuiltins : public BuiltinFixture {
protected:
    void SetUp() override {
        BuiltinFixture::SetUp();
        g_output.clear();
        g_pOutputFunc = Capture;
        g_fInhibitDefaultOutput = true;
    }
    void TearDown() override {
        g_pOutputFunc = nullptr;
        g_fInhibitDefaultOutput = false;
        g_DebugMode = true;
        BuiltinFixture::TearDown();
    }

    ZubRValue NewGrid(int width, int height) { return Call(F_DsGridCreate, {width, height}); }
    // A grid whose rows are given as numbers.
    ZubRValue GridOf(const std::vector<std::vector<double>>& rows) {
        const ZubRValue grid = NewGrid(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
        for (size_t y = 0; y < rows.size(); ++y)
            for (size_t x = 0; x < rows[y].size(); ++x)
                Call(F_DsGridSet, {grid, static_cast<int>(x), static_cast<int>(y), rows[y][x]});
        return grid;
    }
    ZubRValue Get(const ZubRValue& grid, int x, int y) { return Call(F_DsGridGet, {grid, x, y}); }
    // Every cell as text, rows separated by "/".
    std::string Cells(const ZubRValue& grid) {
        const CDS_Grid* g = thegrids.GetAs<CDS_Grid>(grid.v32);
        std::string out;
        for (int y = 0; y < g->Height(); ++y) {
            if (y > 0) out += "/";
            for (int x = 0; x < g->Width(); ++x) {
                const RValue* cell = g->Cell(x, y);
                out += cell->kind == VALUE_STRING ? std::string(cell->pRefString->get())
                                                  : std::to_string(static_cast<int>(cell->val));
            }
        }
        return out;
    }
};

TEST_F(GridBuiltins, CreationChecksTheSize) {
    EXPECT_EQ(ErrorOf([&] { NewGrid(-1, 2); }), "ds_grid_create :: invalid ds_grid size (-1, 2)");
    const ZubRValue empty = NewGrid(0, 5);
    EXPECT_EQ(Get(empty, 0, 0).kind, VALUE_UNDEFINED);
    EXPECT_NE(g_output.find("Grid 0, index out of bounds reading [0,0] - size is [0,5]"), std::string::npos)
        << g_output;
    EXPECT_EQ(Cells(GridOf({{0, 0}, {0, 0}})), "00/00");
}

TEST_F(GridBuiltins, CheckedAccessWarnsAndStoresNothing) {
    const ZubRValue grid = GridOf({{1, 2}, {3, 4}});
    Call(F_DsGridSet, {grid, 2, 0, 9});
    EXPECT_NE(g_output.find("Grid 0, index out of bounds writing [2,0] - size is [2,2]"), std::string::npos);
    Call(F_DsGridSet, {grid, 0, -1, 9});
    EXPECT_EQ(Cells(grid), "12/34");

    g_output.clear();
    Call(F_DsGridAdd, {grid, 5, 5, 1});
    EXPECT_NE(g_output.find("Grid 0, index out of bounds writing [5,5] - size is [2,2]"), std::string::npos);
    EXPECT_EQ(g_output.find("Warning!"), std::string::npos) << "no script warning for cell operations";

    g_DebugMode = false;
    g_output.clear();
    Call(F_DsGridSet, {grid, 2, 0, 9});
    Call(F_DsGridSet, {grid, -1, 1, 9});
    EXPECT_EQ(Get(grid, 7, 7).kind, VALUE_UNDEFINED);
    EXPECT_EQ(Cells(grid), "12/34");
    EXPECT_EQ(g_output, "");
}

TEST_F(GridBuiltins, PrePostAddAndMultiply) {
    const ZubRValue grid = GridOf({{5}});
    EXPECT_EQ(Call(F_DsGridSetPost, {grid, 0, 0, 6}).val, 5.0);
    EXPECT_EQ(Call(F_DsGridSetPre, {grid, 0, 0, 7}).val, 7.0);
    Call(F_DsGridAdd, {grid, 0, 0, 3});
    Call(F_DsGridMultiply, {grid, 0, 0, 2});
    EXPECT_EQ(Get(grid, 0, 0).val, 20.0);
}

TEST_F(GridBuiltins, TextFormIsColumnByColumnAndRoundTrips) {
    const ZubRValue grid = GridOf({{1, 2, 3}, {4, 5, 6}});
    const std::string text = Text(Call(F_DsGridWrite, {grid}));
    EXPECT_EQ(text, HexText().Int(603).Int(3).Int(2).Real(1).Real(4).Real(2).Real(5).Real(3).Real(6).Str());
    const ZubRValue other = NewGrid(1, 1);
    Call(F_DsGridRead, {other, Str(text.c_str())});
    EXPECT_EQ(Cells(other), "123/456");

    const std::vector<std::string> damaged = {
        HexText().Int(604).Int(1).Int(1).Real(1).Str(),
        HexText().Int(603).Int(0x10000).Int(0x10000).Real(1).Str(),  // cell count beyond the text
        HexText().Int(603).Int(0x7FFFFFFF).Int(0x7FFFFFFF).Str(),    // count overflows 32 bits
    };
    for (const std::string& bad : damaged) {
        Call(F_DsGridRead, {other, Str(bad.c_str())});
        EXPECT_EQ(Cells(other), "123/456") << bad;
    }
}

TEST_F(GridBuiltins, ResizeKeepsSharedCells) {
    const ZubRValue grid = GridOf({{1, 2}, {3, 4}});
    Call(F_DsGridResize, {grid, 3, 1});
    EXPECT_EQ(Cells(grid), "120");
    Call(F_DsGridResize, {grid, 2, 2});
    EXPECT_EQ(Cells(grid), "12/00");
    Call(F_DsGridResize, {grid, -3, 2});
    EXPECT_EQ(Call(F_DsGridWidth, {grid}).val, -3.0);
    EXPECT_EQ(Get(grid, 0, 0).kind, VALUE_UNDEFINED);
}

TEST_F(GridBuiltins, SortOrdersRowsByColumn) {
    const ZubRValue grid = GridOf({{1, 5}, {2, 9}, {3, 7}});
    Call(F_DsGridSort, {grid, 1, false});
    EXPECT_EQ(Cells(grid), "29/37/15");
    Call(F_DsGridSort, {grid, 2, true});
    EXPECT_EQ(Cells(grid), "29/37/15");
    Call(F_DsGridSort, {grid, 0, true});
    EXPECT_EQ(Cells(grid), "15/29/37");
}

TEST_F(GridBuiltins, ShuffleOfOneCellStillDraws32Numbers) {
    InitRandom(1234);
    std::vector<uint32_t> expected;
    for (int i = 0; i < 33; ++i) expected.push_back(ZubRandom());
    InitRandom(1234);
    Call(F_DsGridShuffle, {GridOf({{4}})});
    EXPECT_EQ(ZubRandom(), expected[32]);

    InitRandom(99);
    const ZubRValue grid = GridOf({{1, 2, 3}, {4, 5, 6}});
    Call(F_DsGridShuffle, {grid});
    std::string sorted = Cells(grid);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, "/123456");
}

TEST_F(GridBuiltins, CopyOntoItselfKeepsStrings) {
    const ZubRValue grid = NewGrid(2, 1);
    Call(F_DsGridSet, {grid, 0, 0, Str("text")});
    Call(F_DsGridCopy, {grid, grid});
    Call(F_DsGridSetGridRegion, {grid, grid, 0, 0, 1, 0, 0, 0});
    EXPECT_EQ(Text(Get(grid, 0, 0)), "text");
}

// ---------------------------------------------------------------- regions and disks

TEST_F(GridBuiltins, RegionsTakeCornersInAnyOrderAndClip) {
    struct Case {
        int x1, y1, x2, y2;
        const char* cells;
    };
    const std::vector<Case> cases = {
        {3, 3, 1, 1, "0000/0111/0111/0111"},
        {1, 1, 3, 3, "0000/0111/0111/0111"},
        {-5, -5, 1, 1, "1100/1100/0000/0000"},
        {4, 4, 9, 9, "0000/0000/0000/0000"},
    };
    for (const Case& c : cases) {
        const ZubRValue grid = NewGrid(4, 4);
        Call(F_DsGridSetRegion, {grid, c.x1, c.y1, c.x2, c.y2, 1});
        EXPECT_EQ(Cells(grid), c.cells) << c.x1 << "," << c.y1;
    }
}

TEST_F(GridBuiltins, DiskMembership) {
    struct Case {
        double xm, ym, r;
        const char* cells;
    };
    const std::vector<Case> cases = {
        {2, 2, 1, "00000/00100/01110/00100/00000"},
        {2, 2, 0, "00000/00000/00100/00000/00000"},
        {2.5, 2.5, 0.5, "00000/00000/00000/00000/00000"},
        {2, 2, -1, "00000/00000/00000/00000/00000"},
        {1e300, 2, 1, "00000/00000/00000/00000/00000"},
        {2, 2, INFINITY, "11111/11111/11111/11111/11111"},
        {NAN, 2, 1, "00000/00000/00000/00000/00000"},
    };
    for (const Case& c : cases) {
        const ZubRValue grid = NewGrid(5, 5);
        Call(F_DsGridSetDisk, {grid, c.xm, c.ym, c.r, 1});
        EXPECT_EQ(Cells(grid), c.cells) << c.xm << "," << c.ym << " r " << c.r;
    }
}

TEST_F(GridBuiltins, GridRegionCopiesReadBeforeTheyWrite) {
    auto row = [&] {
        const ZubRValue grid = NewGrid(4, 1);
        const char* letters[] = {"a", "b", "c", "d"};
        for (int x = 0; x < 4; ++x) Call(F_DsGridSet, {grid, x, 0, Str(letters[x])});
        return grid;
    };
    const ZubRValue right = row();
    Call(F_DsGridSetGridRegion, {right, right, 0, 0, 2, 0, 1, 0});
    EXPECT_EQ(Cells(right), "aabc");
    const ZubRValue left = row();
    Call(F_DsGridSetGridRegion, {left, left, 1, 0, 3, 0, 0, 0});
    EXPECT_EQ(Cells(left), "bcdd");
    const ZubRValue clipped = row();
    Call(F_DsGridSetGridRegion, {clipped, clipped, 0, 0, 2, 0, -1, 0});
    EXPECT_EQ(Cells(clipped), "bccd");

    const ZubRValue destination = NewGrid(2, 2);
    const ZubRValue source = GridOf({{1, 2}, {3, 4}});
    Call(F_DsGridAddGridRegion, {destination, source, 0, 0, 1, 1, 1, 1});
    Call(F_DsGridAddGridRegion, {destination, source, -9, -9, 99, 99, INT32_MAX, INT32_MIN});
    EXPECT_EQ(Cells(destination), "00/01");
}

TEST_F(GridBuiltins, SumsMeansAndExtremes) {
    const ZubRValue grid = NewGrid(3, 1);
    Call(F_DsGridSet, {grid, 0, 0, 1});
    Call(F_DsGridSet, {grid, 1, 0, Str("2")});
    Call(F_DsGridSet, {grid, 2, 0, 3});
    EXPECT_EQ(Call(F_DsGridGetDiskSum, {grid, 1, 0, 1}).val, 4.0);
    EXPECT_EQ(Call(F_DsGridGetDiskMean, {grid, 1, 0, 1}).val, 2.0);
    EXPECT_EQ(Call(F_DsGridGetSum, {grid, 0, 0, 2, 0}).val, 6.0);
    EXPECT_EQ(Call(F_DsGridGetMean, {grid, 0, 0, 2, 0}).val, 2.0);
    EXPECT_EQ(Call(F_DsGridGetMean, {grid, 5, 5, 6, 6}).val, 0.0);
    Call(F_DsGridSet, {grid, 1, 0, Str("word")});
    EXPECT_NE(ErrorOf([&] { Call(F_DsGridGetSum, {grid, 0, 0, 2, 0}); }), "");

    const ZubRValue values = GridOf({{5, 7, 7}});
    Call(F_DsGridSet, {values, 1, 0, 7.0});
    EXPECT_EQ(Call(F_DsGridGetMax, {values, 0, 0, 2, 0}).val, 7.0);
    EXPECT_EQ(Call(F_DsGridGetMin, {values, 0, 0, 2, 0}).val, 5.0);
    EXPECT_EQ(Call(F_DsGridGetMax, {values, 9, 9, 9, 9}).kind, VALUE_UNDEFINED);
    EXPECT_EQ(Call(F_DsGridGetDiskMin, {values, 2, 0, 1}).val, 7.0);
}

TEST_F(GridBuiltins, MixedExtremesWarnOnTheDebugConsole) {
    const ZubRValue grid = NewGrid(2, 1);
    Call(F_DsGridSet, {grid, 0, 0, Str("a")});
    Call(F_DsGridSet, {grid, 1, 0, 1});
    const std::vector<std::pair<TRoutine, const char*>> cases = {
        {F_DsGridGetDiskMax, "ds_grid_get_max"},
        {F_DsGridGetDiskMin, "ds_grid_get_disk_min"},
    };
    for (const auto& [routine, name] : cases) {
        g_output.clear();
        Call(routine, {grid, 0, 0, 1});
        EXPECT_EQ(g_output, std::string("Warning:: ") + name + " called on grid with mix of strings and numerical values\n");
    }
    g_output.clear();
    Call(F_DsGridGetMin, {grid, 0, 0, 1, 0});
    EXPECT_NE(g_output.find("ds_grid_get_min called"), std::string::npos);
    g_DebugMode = false;
    g_output.clear();
    Call(F_DsGridGetMax, {grid, 0, 0, 1, 0});
    EXPECT_EQ(g_output, "");
}

TEST_F(GridBuiltins, SearchesFollowColumnMajorOrder) {
    const ZubRValue grid = NewGrid(3, 4);
    Call(F_DsGridSet, {grid, 1, 3, 8});
    Call(F_DsGridSet, {grid, 2, 0, 8});
    EXPECT_EQ(Call(F_DsGridValueX, {grid, 0, 0, 2, 3, 8}).val, 1.0);
    EXPECT_EQ(Call(F_DsGridValueY, {grid, 0, 0, 2, 3, 8}).val, 3.0);
    EXPECT_EQ(Call(F_DsGridValueExists, {grid, 0, 0, 2, 3, 8}).val, 1.0);
    EXPECT_EQ(Call(F_DsGridValueX, {grid, 0, 0, 2, 3, 4}).val, -1.0);
    EXPECT_EQ(Call(F_DsGridValueExists, {grid, 0, 0, 2, 3, 4}).val, 0.0);
    EXPECT_EQ(Call(F_DsGridValueDiskX, {grid, 2, 1, 1, 8}).val, 2.0);
    EXPECT_EQ(Call(F_DsGridValueDiskY, {grid, 2, 1, 1, 8}).val, 0.0);
    EXPECT_EQ(Call(F_DsGridValueDiskExists, {grid, 0, 0, 1, 8}).val, 0.0);
}

TEST_F(GridBuiltins, FastEntryPoints) {
    ZubRValue handle;
    ZubKez_ds_grid_create(handle, 2, 2);
    ZubKez_ds_grid_set(handle.v32, 1, 1, ZubRValue(6));
    ZubRValue cell;
    EXPECT_EQ(ZubKez_ds_grid_get(cell, handle.v32, 1, 1).val, 6.0);
    EXPECT_EQ(ErrorOf([&] { ZubKez_ds_grid_set(7, 0, 0, ZubRValue(1)); }), "Data structure with index does not exist.");
    ZubKez_ds_grid_get(cell, handle.v32, -1, 0);
    EXPECT_EQ(cell.kind, VALUE_UNDEFINED);
    g_DebugMode = false;
    ZubKez_ds_grid_set(7, 0, 0, ZubRValue(1));
    ZubKez_ds_grid_set(handle.v32, 2, 0, ZubRValue(1));
    EXPECT_EQ(ZubKez_ds_grid_get(cell, 7, 0, 0).kind, VALUE_UNDEFINED);
}

TEST_F(GridBuiltins, ToMotionGridNeedsAGrid) {
    EXPECT_EQ(ErrorOf([&] { Call(F_DsGridToMpGrid, {5, 0}); }), "ds_grid_to_mp_grid :: Invalid source or destination grid");
}

}  // namespace
