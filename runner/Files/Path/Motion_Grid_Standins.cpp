#include "Files/Path/Motion_Grid_Standins.h"

#include "Files/Code/Code_Error.h"

void Motion_Grid_from_dsGrid(int, int, RValue*) { ZubError("ds_grid_to_mp_grid :: Invalid source or destination grid"); }
