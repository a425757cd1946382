#include "Files/Function/Function_Resource.h"

// No game data is loaded yet, so no asset has a name.
const char* ResourceGetName(int, int) { return nullptr; }
int ResourceGetTypeIndex(const char*, int*) { return -1; }
