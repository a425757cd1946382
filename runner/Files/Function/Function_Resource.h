// Asset lookup by name and type.
#pragma once

// The asset's name, or null when there is none.
const char* ResourceGetName(int index, int assetType);
// The index of the asset with that name, its asset type in assetType; -1
// when no asset has the name.
int ResourceGetTypeIndex(const char* name, int* assetType);
