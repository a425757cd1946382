#include "Files/Path/Motion_Grid_Standins.h"

#include "Files/Code/Code_Error.h"

// Weak, so the motion grids' own function replaces it wherever both are
// linked.
__attribute__((weak)) void Motion_Grid_from_dsGrid(int, int, RValue*) {
    ZubError("ds_grid_to_mp_grid :: Invalid source or destination grid");
}
