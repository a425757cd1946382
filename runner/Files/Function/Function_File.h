// Built-ins of files, ini files, HTTP, JSON and zip archives.
#pragma once

#include "Files/Code/RValue.h"

struct CInstance;
struct json_object;

// The JSON value of one script value (null for kinds JSON cannot hold, and
// for a container already being encoded on this path); name is the member
// or index name.
json_object* EncodeValue(const char* name, const RValue* value);
// A JSON array of the array value's elements.
json_object* EncodeArray(const RValue* arrayValue);

// json_stringify: the JSON text of args[0] as a string result; pretty when
// args[1] is true; args[2], when given, filters every value.
void F_JsonEncodeExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
