// Values inside the text forms of containers: the byte encoding written
// with CStream (shown as upper-case hex), the read codes of older stream
// versions and the older plain-text map form.
#pragma once

#include <cstdint>
#include <functional>

#include "Files/Code/RValue.h"

class CStream;

// How ReadValue decodes, chosen from the stream's version.
enum : int {
    DS_READ_CURRENT = 0,  // list 303, map 403, ...
    DS_READ_LEGACY = 1,   // ds_list_read's legacy form: kind, double, string
    DS_READ_ROWS = 2,     // list 301, map 401: arrays are rows of arrays
    DS_READ_FLAT_OR_ROWS = 3,  // list 302, map 402
};

// The read code of a stream version for a container whose versions are
// base + 1 to base + 3 (list 300, map 400, stack 100 ...); -1 when refused.
int DS_ReadCodeOfVersion(int32_t version, int32_t base);

// Appends one value in the current form.
void WriteValue(CStream* stream, const RValue* value);

// Releases what `value` held and reads one value in its place. False when
// the stream is corrupt (a count or length beyond the bytes present, or
// arrays nested too deep): the value is then undefined and the caller
// fails its read. Bytes missing at the end read as zeros (real 0).
bool ReadValue(RValue* value, CStream* stream, int readCode);

// True when `count` values of the read code can fit in what remains of the
// stream; a container checks its entry count with this before sizing.
bool DS_CountFits(const CStream* stream, int64_t count, int readCode);

// The older map text: its second character is ':'.
bool DS_IsOldMapText(const char* text);
// Parses the older map text, calling `add` for each entry in order (keys
// are not deduplicated); `add` copies what it keeps. False when the text
// is malformed; the entries before the fault have been added.
bool DS_ReadOldMapText(const char* text, const std::function<void(const RValue& key, const RValue& value)>& add);
