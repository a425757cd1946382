// Stand-in for the motion-planning grids until they are built: no motion
// grid exists yet.
#pragma once

#include "Files/Code/RValue.h"

// Marks the motion grid's cells from a ds_grid (predicate may be null).
void Motion_Grid_from_dsGrid(int mpGrid, int dsGrid, RValue* predicate);
