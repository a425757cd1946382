// The drawing built-ins for the draw colour, the simple shapes, the
// primitive builder and the clears.
#pragma once

// Registers them into the built-in table.
void InitPrimitiveFunctions();
