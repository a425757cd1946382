// Script values written to and read from byte buffers (saved games and
// snapshots). Numbers, bools, strings, integers, pointers, references and
// arrays keep their payload; every other kind keeps only its kind word.
#pragma once

#include "Files/Code/RValue.h"

class IBuffer;

// Deepest array nesting a saved value may have.
constexpr int SERIALISE_MAX_DEPTH = 256;

// Appends the record of the value at the buffer's position.
void RValue_Serialise(IBuffer* buffer, const RValue* value);
// Reads one record into a fresh or released value. False for a record the
// buffer's bytes cannot hold (truncated, negative or oversized lengths, an
// unknown kind, nesting deeper than SERIALISE_MAX_DEPTH); the value then
// holds what was read so far and must still be released.
bool RValue_DeSerialise(IBuffer* buffer, RValue* value);
