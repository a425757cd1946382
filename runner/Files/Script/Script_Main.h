// The game's script table.
#pragma once

// The index of the script with that name, or -1.
int Script_Find(const char* name);
