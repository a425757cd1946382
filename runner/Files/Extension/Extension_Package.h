// Extension packages: look-up by name, versions and options. No packages are
// loaded yet, so every look-up answers -1 and every query undefined.
#pragma once

#include "Files/Code/RValue.h"

// The index of the first package of that name, or -1.
int Extension_FindName(const char* name);
// The package's version string; undefined for a bad index.
void Extension_GetVersion(int index, RValue& result);
// A new struct of option name to value; undefined for a bad index.
void Extension_Option_GetOptions(int index, RValue& result);
// The option count; undefined for a bad index.
void Extension_Option_GetCount(int index, RValue& result);
// The option names; undefined for a bad index.
void Extension_Option_GetNames(int index, RValue& result);
// The option's value; undefined for a bad index or an unknown option.
void Extension_Option_GetValue(int index, const char* option, RValue& result);
