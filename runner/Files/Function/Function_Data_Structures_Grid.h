// The ds_grid built-ins and the fast grid entry points of compiled game
// code. ds_grid_get and ds_grid_set test coordinates and warn while
// g_DebugMode is set; otherwise they skip the warning but still never
// reach outside the cells.
#pragma once

#include "Files/Code/RValue.h"

struct CInstance;
struct ZubRValue;

void F_DsGridCreate(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsGridDestroy(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsGridCopy(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsGridResize(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsGridWidth(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsGridHeight(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsGridClear(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsGridSet(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsGridSetPre(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsGridSetPost(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsGridAdd(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsGridMultiply(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsGridSetRegion(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsGridAddRegion(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsGridMultiplyRegion(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsGridSetDisk(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsGridAddDisk(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsGridMultiplyDisk(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsGridSetGridRegion(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsGridAddGridRegion(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsGridMultiplyGridRegion(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsGridGet(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsGridGetSum(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsGridGetMax(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsGridGetMin(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsGridGetMean(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsGridGetDiskSum(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsGridGetDiskMax(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsGridGetDiskMin(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsGridGetDiskMean(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsGridValueExists(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsGridValueX(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsGridValueY(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsGridValueDiskExists(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsGridValueDiskX(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsGridValueDiskY(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsGridShuffle(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsGridWrite(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsGridRead(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsGridSort(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsGridToMpGrid(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// ds_grid_create writing the handle into the result, which it returns.
ZubRValue& ZubKez_ds_grid_create(ZubRValue& result, int width, int height);
// ds_grid_set and ds_grid_get by plain table index.
void ZubKez_ds_grid_set(int grid, int x, int y, const ZubRValue& value);
ZubRValue& ZubKez_ds_grid_get(ZubRValue& result, int grid, int x, int y);
