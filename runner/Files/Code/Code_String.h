// String values, the value mutex, heap text helpers, the string nursery and
// the pool of 16-byte value cells.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Files/Code/RValue.h"

struct GCContext;

// The recursive mutex that guards every drop of a string reference count.
void CREATE_RVALUE_MUTEX();
void LOCK_RVALUE_MUTEX();
void UNLOCK_RVALUE_MUTEX();

// Releases the value, then makes it a string (flags 0) holding a new record
// with a heap copy of the text; null text gives a record with no text.
void ZubCreateString(RValue* value, const char* text);
// As ZubCreateString on a fresh value: no release, flags untouched.
void ZubSetString(RValue* value, const char* text);
// A string whose new record points at the text without copying it; the text
// must outlive every copy (it is never freed). No release, flags untouched.
void ZubConstString(RValue* value, const char* text);
// The value gets a new record that is a field-by-field copy of the given one
// (same text, count and length); the given record is neither counted nor
// changed. The first form releases and writes flags 0, the second does not.
void ZubCreateString(RValue* value, const RefString* record);
void ZubSetString(RValue* value, const RefString* record);

// In-place concatenation: dest becomes a new string of dest's text then
// src's text (both strings; a missing record or text adds nothing). Flags
// are kept; dest's old record is dropped.
void ZubKez_AddString(RValue* dest, const RValue* src);
// A new heap text a followed by b; a copy of the one present; null for none.
char* ZubKez_AddString(const char* a, const char* b);

// Makes the value a new empty plain struct (no release, flags untouched).
void ZubSetInstance(RValue* value);

// The kind name of a value: "number", "string", ..., "unknown".
const char* KindName(const RValue* value);
const char* KindName(uint32_t kind);

// Engine heap helpers.
void* ZubAlloc(size_t size);
void* ZubRealloc(void* block, size_t size);
void ZubFree(void* block);
void ZubStrFree(const char* text);
char* ZubStrDup(const char* text);
size_t Zubstrnlen(const char* text, size_t limit);
char* zubitoa(int value, char* buffer, int radix);

// Scratch memory valid until the next NurseryReset (once per frame).
void* NurseryAlloc(size_t bytes);
// Gives back only the most recent allocation; anything else is ignored.
void NurseryFree(void* block);
void NurseryReset();
void NurseryCheck();

// Pool of 16-byte value cells for object members.
RValue* GetRValue();
// With a collector context the cell goes on the context's own list.
void FreeRValue(RValue* cell, GCContext* context);
size_t GetRValueFreeSize();
