// Extension packages: look-up by name, versions and options, for the
// extension built-ins and the option services of the runner interface.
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
// The option's value (kind 0 bool, "True" only; 1 a number read as a
// 32-bit float; 2 a string); undefined for a bad index or unknown option.
void Extension_Option_GetValue(int index, const char* option, RValue& result);

