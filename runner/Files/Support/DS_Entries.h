// Helpers shared by the containers that keep their values in a flat entry
// array: growth through the memory manager and the read side of their
// text forms.
#pragma once

#include <cstdint>
#include <vector>

#include "Files/Code/RValue.h"

class CStream;
struct ZubRValue;

// Reallocates an entry array to `wanted` entries (new entries read as 0);
// false, nothing changed, when the count does not fit or the memory manager
// fails.
bool DS_ResizeEntries(RValue** entries, int32_t* capacity, int64_t wanted);
// Sets `count` entries from `first` to 0 (undefined-free real 0).
void DS_ZeroEntries(RValue* first, int64_t count);

// The read code of the header at the stream's start for the version base,
// the legacy flag taking precedence; -1 for an unknown header.
int DS_ReadHeaderCode(CStream* stream, int32_t versionBase, bool legacy);
// Reads `count` values ahead of a commit; false when the count cannot be in
// the stream or a value is corrupt.
bool DS_ReadValues(CStream* stream, int64_t count, int readCode, std::vector<ZubRValue>* values);
// The stream as hexadecimal text; a heap block the caller frees (ZubFree).
char* DS_StreamText(CStream* stream);
