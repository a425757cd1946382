// CSV files read into a new ds_grid: one row per non-blank line, one column
// per field of the first line, every field a string.
#pragma once

#include <string>
#include <vector>

#include "Files/Code/RValue.h"

struct CInstance;

// The lines of a CSV text (up to `length` bytes or the first zero byte),
// each split into its fields. Blank lines vanish; quotes may open and close
// anywhere in a field, "" inside quotes is one quote, and quoted commas and
// line ends are field content.
std::vector<std::vector<std::string>> CSV_Parse(const char* text, size_t length);

// Reads the file (save area first, then the bundle) into a new grid; its
// table index, or -1 for a missing, unreadable or empty file.
int32_t LoadCSV(const char* name);

// Registers load_csv (the last of the file built-ins).
void InitCsvFunctions();

// load_csv (file name): a ds_grid handle, index -1 on failure.
void F_LoadCSV(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
