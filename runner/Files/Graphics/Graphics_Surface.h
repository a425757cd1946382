// Surfaces: textures drawn into.
#pragma once

// Frees every surface and empties the table.
void GR_Surface_FreeAll();
