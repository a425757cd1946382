// Stand-in for filling a motion grid from a ds_grid until it is built: it
// reports the grids as missing.
#pragma once

#include "Files/Code/RValue.h"

// Marks the motion grid's cells from a ds_grid (predicate may be null).
void Motion_Grid_from_dsGrid(int mpGrid, int dsGrid, RValue* predicate);
