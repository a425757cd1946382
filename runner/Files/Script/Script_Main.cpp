#include "Files/Script/Script_Main.h"

// No script table is loaded yet.
int Script_Find(const char*) { return -1; }
