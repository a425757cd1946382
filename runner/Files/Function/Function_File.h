// Built-ins of files, ini files, HTTP, JSON and zip archives.
#pragma once

#include "Files/Code/RValue.h"

struct CInstance;

// The JSON text of args[0] as a string result.
void F_JsonEncodeExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
