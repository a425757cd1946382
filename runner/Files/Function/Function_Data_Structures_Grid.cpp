#include "Files/Function/Function_Data_Structures_Grid.h"

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/ZubRValue.h"
#include "Files/Path/Motion_Grid.h"
#include "Files/Runner/Runner_Main.h"
#include "Files/Support/DS_Grid.h"

using Function_Data_Structures::thegrids;

namespace {

constexpr const char* kWriteWarning = "Grid %d, index out of bounds writing [%d,%d] - size is [%d,%d]\n";
constexpr const char* kReadWarning = "Grid %d, index out of bounds reading [%d,%d] - size is [%d,%d]\n";

// The grid named by the argument and its index; null (after the script
// error) when none.
CDS_Grid* GridArg(const RValue* args, int index, int32_t* gridIndex = nullptr) {
    const int32_t found = thegrids.GetArg(args, index);
    if (gridIndex != nullptr) *gridIndex = found;
    return thegrids.GetAs<CDS_Grid>(found);
}

void SetReal(RValue& result, double value) {
    FREE_RValue(&result);
    result.val = value;
    result.flags = 0;
    result.kind = VALUE_REAL;
}

void SetUndefined(RValue& result) {
    FREE_RValue(&result);
    result.v64 = 0;
    result.flags = 0;
    result.kind = VALUE_UNDEFINED;
}

// Whether (x, y) is a cell; outside, the warning when `warn`.
bool CheckCell(const CDS_Grid* grid, int32_t index, int32_t x, int32_t y, const char* warning, bool warn) {
    if (grid->Inside(x, y)) return true;
    if (warn) ZubWarning(warning, index, x, y, grid->Width(), grid->Height());
    return false;
}

// The grid and cell coordinates of args[0..2].
struct CellArgs {
    CDS_Grid* grid = nullptr;
    int32_t index = -1;
    int32_t x = 0;
    int32_t y = 0;
};

// False (after the warning when `warn`) for a missing grid or a cell
// outside it.
bool ReadCellArgs(const RValue* args, const char* warning, bool warn, CellArgs* cell) {
    cell->grid = GridArg(args, 0, &cell->index);
    if (cell->grid == nullptr) return false;
    cell->x = ZubGetInt32(args, 1);
    cell->y = ZubGetInt32(args, 2);
    return CheckCell(cell->grid, cell->index, cell->x, cell->y, warning, warn);
}

int32_t CornerArg(const RValue* args, int index) { return ZubGetInt32(args, index); }

void RegionOp(int op, RValue* args) {
    if (CDS_Grid* grid = GridArg(args, 0))
        grid->Region_Operation(op, CornerArg(args, 1), CornerArg(args, 2), CornerArg(args, 3), CornerArg(args, 4),
                               &args[5]);
}

void DiskOp(int op, RValue* args) {
    if (CDS_Grid* grid = GridArg(args, 0))
        grid->Disk_Operation(op, ZubGetReal(args, 1), ZubGetReal(args, 2), ZubGetReal(args, 3), &args[4]);
}

void GridRegionOp(int op, RValue* args) {
    CDS_Grid* destination = GridArg(args, 0);
    const CDS_Grid* source = GridArg(args, 1);
    if (destination == nullptr || source == nullptr) return;
    destination->Grid_Operation(op, source, CornerArg(args, 2), CornerArg(args, 3), CornerArg(args, 4),
                                CornerArg(args, 5), CornerArg(args, 6), CornerArg(args, 7));
}

using RegionQuery = void (CDS_Grid::*)(RValue*, int32_t, int32_t, int32_t, int32_t) const;
using DiskQuery = void (CDS_Grid::*)(RValue*, double, double, double) const;
using RegionSearch = void (CDS_Grid::*)(RValue*, int32_t, int32_t, int32_t, int32_t, const RValue*) const;
using DiskSearch = void (CDS_Grid::*)(RValue*, double, double, double, const RValue*) const;

void Query(RegionQuery query, RValue& result, const RValue* args) {
    if (const CDS_Grid* grid = GridArg(args, 0))
        (grid->*query)(&result, CornerArg(args, 1), CornerArg(args, 2), CornerArg(args, 3), CornerArg(args, 4));
}

void Query(DiskQuery query, RValue& result, const RValue* args) {
    if (const CDS_Grid* grid = GridArg(args, 0))
        (grid->*query)(&result, ZubGetReal(args, 1), ZubGetReal(args, 2), ZubGetReal(args, 3));
}

void Query(RegionSearch search, RValue& result, const RValue* args) {
    if (const CDS_Grid* grid = GridArg(args, 0))
        (grid->*search)(&result, CornerArg(args, 1), CornerArg(args, 2), CornerArg(args, 3), CornerArg(args, 4),
                        &args[5]);
}

void Query(DiskSearch search, RValue& result, const RValue* args) {
    if (const CDS_Grid* grid = GridArg(args, 0))
        (grid->*search)(&result, ZubGetReal(args, 1), ZubGetReal(args, 2), ZubGetReal(args, 3), &args[4]);
}

// A grid by plain table index: with checks on, a missing one raises the
// container error; with them off it is still never touched.
CDS_Grid* GridOfIndex(int grid) {
    CDS_Grid* found = thegrids.GetAs<CDS_Grid>(grid);
    if (found == nullptr && g_DebugMode) ZubError("Data structure with index does not exist.");
    return found;
}

}  // namespace

void F_DsGridCreate(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DS_MakeHandle(&result, REF_DS_GRID, -1);
    const int32_t width = ZubGetInt32(args, 0);
    const int32_t height = ZubGetInt32(args, 1);
    if (width < 0 || height < 0) {
        ZubError("ds_grid_create :: invalid ds_grid size (%d, %d)", width, height);
        return;
    }
    DS_MakeHandle(&result, REF_DS_GRID, thegrids.Add(new CDS_Grid(width, height)));
}

void F_DsGridDestroy(RValue&, CInstance*, CInstance*, int, RValue* args) { thegrids.Destroy(thegrids.GetArg(args, 0)); }

void F_DsGridCopy(RValue&, CInstance*, CInstance*, int, RValue* args) {
    CDS_Grid* destination = GridArg(args, 0);
    const CDS_Grid* source = GridArg(args, 1);
    if (destination != nullptr && source != nullptr) destination->Assign(source);
}

void F_DsGridResize(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Grid* grid = GridArg(args, 0)) grid->Resize(ZubGetInt32(args, 1), ZubGetInt32(args, 2));
}

void F_DsGridWidth(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (const CDS_Grid* grid = GridArg(args, 0)) SetReal(result, grid->Width());
}

void F_DsGridHeight(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (const CDS_Grid* grid = GridArg(args, 0)) SetReal(result, grid->Height());
}

void F_DsGridClear(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Grid* grid = GridArg(args, 0)) grid->Clear(&args[1]);
}

void F_DsGridSet(RValue&, CInstance*, CInstance*, int, RValue* args) {
    CellArgs cell;
    if (ReadCellArgs(args, kWriteWarning, g_DebugMode, &cell)) cell.grid->Set(cell.x, cell.y, &args[3]);
}

void F_DsGridGet(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    CellArgs cell;
    if (ReadCellArgs(args, kReadWarning, g_DebugMode, &cell))
        COPY_RValue(&result, cell.grid->Cell(cell.x, cell.y));
    else if (cell.grid != nullptr)
        SetUndefined(result);
}

void F_DsGridSetPre(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    CellArgs cell;
    if (!ReadCellArgs(args, kWriteWarning, true, &cell)) return;
    cell.grid->Set(cell.x, cell.y, &args[3]);
    COPY_RValue(&result, &args[3]);
}

void F_DsGridSetPost(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    CellArgs cell;
    if (!ReadCellArgs(args, kWriteWarning, true, &cell)) return;
    COPY_RValue(&result, cell.grid->Cell(cell.x, cell.y));
    cell.grid->Set(cell.x, cell.y, &args[3]);
}

void F_DsGridAdd(RValue&, CInstance*, CInstance*, int, RValue* args) {
    int32_t index = -1;
    if (CDS_Grid* grid = GridArg(args, 0, &index))
        grid->Cell_Operation(index, GRID_OP_ADD, ZubGetInt32(args, 1), ZubGetInt32(args, 2), &args[3]);
}

void F_DsGridMultiply(RValue&, CInstance*, CInstance*, int, RValue* args) {
    int32_t index = -1;
    if (CDS_Grid* grid = GridArg(args, 0, &index))
        grid->Cell_Operation(index, GRID_OP_MULTIPLY, ZubGetInt32(args, 1), ZubGetInt32(args, 2), &args[3]);
}

void F_DsGridShuffle(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Grid* grid = GridArg(args, 0)) grid->Shuffle();
}

void F_DsGridSort(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Grid* grid = GridArg(args, 0)) grid->Sort(ZubGetInt32(args, 1), ZubGetBool(args, 2) ? 1 : -1);
}

void F_DsGridWrite(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const CDS_Grid* grid = GridArg(args, 0);
    if (grid == nullptr) return;
    char* text = grid->WriteToString();
    ZubCreateString(&result, text);
    ZubFree(text);
}

void F_DsGridRead(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    CDS_Grid* grid = GridArg(args, 0);
    if (grid == nullptr) return;
    const bool legacy = argc > 2 && ZubGetInt32(args, 2) > 0;
    if (const char* text = ZubGetString(args, 1)) grid->ReadFromString(text, legacy);
}

void F_DsGridSetRegion(RValue&, CInstance*, CInstance*, int, RValue* args) { RegionOp(GRID_OP_SET, args); }
void F_DsGridAddRegion(RValue&, CInstance*, CInstance*, int, RValue* args) { RegionOp(GRID_OP_ADD, args); }
void F_DsGridMultiplyRegion(RValue&, CInstance*, CInstance*, int, RValue* args) { RegionOp(GRID_OP_MULTIPLY, args); }
void F_DsGridSetDisk(RValue&, CInstance*, CInstance*, int, RValue* args) { DiskOp(GRID_OP_SET, args); }
void F_DsGridAddDisk(RValue&, CInstance*, CInstance*, int, RValue* args) { DiskOp(GRID_OP_ADD, args); }
void F_DsGridMultiplyDisk(RValue&, CInstance*, CInstance*, int, RValue* args) { DiskOp(GRID_OP_MULTIPLY, args); }
void F_DsGridSetGridRegion(RValue&, CInstance*, CInstance*, int, RValue* args) { GridRegionOp(GRID_OP_SET, args); }
void F_DsGridAddGridRegion(RValue&, CInstance*, CInstance*, int, RValue* args) { GridRegionOp(GRID_OP_ADD, args); }
void F_DsGridMultiplyGridRegion(RValue&, CInstance*, CInstance*, int, RValue* args) {
    GridRegionOp(GRID_OP_MULTIPLY, args);
}

void F_DsGridGetSum(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Query(&CDS_Grid::Get_Sum, result, args);
}
void F_DsGridGetMax(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Query(&CDS_Grid::Get_Max, result, args);
}
void F_DsGridGetMin(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Query(&CDS_Grid::Get_Min, result, args);
}
void F_DsGridGetMean(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Query(&CDS_Grid::Get_Mean, result, args);
}
void F_DsGridGetDiskSum(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Query(&CDS_Grid::Get_Disk_Sum, result, args);
}
void F_DsGridGetDiskMax(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Query(&CDS_Grid::Get_Disk_Max, result, args);
}
void F_DsGridGetDiskMin(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Query(&CDS_Grid::Get_Disk_Min, result, args);
}
void F_DsGridGetDiskMean(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Query(&CDS_Grid::Get_Disk_Mean, result, args);
}
void F_DsGridValueExists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Query(&CDS_Grid::Value_Exists, result, args);
}
void F_DsGridValueX(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Query(&CDS_Grid::Value_X, result, args);
}
void F_DsGridValueY(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Query(&CDS_Grid::Value_Y, result, args);
}
void F_DsGridValueDiskExists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Query(&CDS_Grid::Value_Disk_Exists, result, args);
}
void F_DsGridValueDiskX(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Query(&CDS_Grid::Value_Disk_X, result, args);
}
void F_DsGridValueDiskY(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Query(&CDS_Grid::Value_Disk_Y, result, args);
}

void F_DsGridToMpGrid(RValue&, CInstance* self, CInstance* other, int argc, RValue* args) {
    const int32_t dsGrid = DoubleToInt32(ZubGetReal(args, 0));
    const int32_t mpGrid = DoubleToInt32(ZubGetReal(args, 1));
    RValue* predicate = argc > 2 ? ZubGetMethod(args, 2, self, other) : nullptr;
    if (thegrids.GetAs<CDS_Grid>(dsGrid) == nullptr) {
        ZubError("ds_grid_to_mp_grid :: Invalid source or destination grid");
        return;
    }
    Motion_Grid_from_dsGrid(mpGrid, dsGrid, predicate, self, other);
}

ZubRValue& ZubKez_ds_grid_create(ZubRValue& result, int width, int height) {
    RValue args[2]{};
    args[0].val = width;
    args[1].val = height;
    F_DsGridCreate(result, nullptr, nullptr, 2, args);
    return result;
}

void ZubKez_ds_grid_set(int grid, int x, int y, const ZubRValue& value) {
    CDS_Grid* found = GridOfIndex(grid);
    if (found == nullptr || !CheckCell(found, grid, x, y, kWriteWarning, g_DebugMode)) return;
    found->Set(x, y, &value);
}

ZubRValue& ZubKez_ds_grid_get(ZubRValue& result, int grid, int x, int y) {
    const CDS_Grid* found = GridOfIndex(grid);
    if (found != nullptr && CheckCell(found, grid, x, y, kReadWarning, g_DebugMode))
        COPY_RValue(&result, found->Cell(x, y));
    else
        SetUndefined(result);
    return result;
}
