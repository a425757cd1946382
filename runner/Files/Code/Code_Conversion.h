// Conversions of script values to C types and text, the argument readers of
// built-ins and the text-to-number parsers.
#pragma once

#include <cstdint>

#include "Files/Code/RValue.h"

struct CInstance;

// 1 (default): text-to-number conversion of doubles and int64 must consume
// the whole text; 0: a parsed prefix is enough.
extern uint8_t g_strictStringNumberConversion;

// General conversions; failures are script errors and give 0/false/null.
double REAL_RValue_Ex(const RValue* value);
int32_t INT32_RValue(const RValue* value);
int64_t INT64_RValue(const RValue* value);
bool BOOL_RValue(const RValue* value);
// A string reads as hexadecimal, so the result may be forged by scripts:
// never dereference it.
void* PTR_RValue(const RValue* value);

// Number to int32 truncated toward zero; NaN and out of range give INT32_MIN.
int32_t DoubleToInt32(double value);
// Number to int64 truncated toward zero; NaN gives 0, out of range saturates.
int64_t DoubleToInt64(double value);

// Appends the text form of the value to a growable heap buffer. *buffer is
// the block's start, *cursor the write position (at its NUL), *capacity its
// size in bytes; all three are updated when the block grows.
void STRING_RValue(char** cursor, char** buffer, int* capacity, const RValue* value);
// Nesting depth of the text form inside containers; strings are quoted while
// it is above 0.
extern int g_incQuotesSTRING_RValue;

// The sorted set of containers whose text form is being built.
extern void** g_stringVisitedList;
extern int g_stringVisitedSize;
extern int g_stringVisitedCurrent;
void STRING_AddVisited(void* thing);
void STRING_RemoveVisited(void* thing);
bool STRING_HasBeenVisited(void* thing);
int lowToHighFunc(const void* a, const void* b);

uint32_t HASH_RValue(const RValue* value);
uint64_t HASH_RValue64(const RValue* value);

// Reference kind codes (high 32 bits of a kind-15 value).
enum : uint32_t {
    REFCAT_ASSET = 0x01,
    REF_INSTANCE = 0x4000001,
    REF_OBJECT = 0x1000000,
    REF_SCRIPT = 0x1000005,
    REF_PARTICLE_SYSTEM_INSTANCE = 0x4000004,
};
const char* RefName(uint32_t code);
// Exact, case-sensitive; 0xFFFFFFFF when no name matches.
uint32_t Name2Ref(const char* name);

// Raises "%s() must be called in an instance context" unless self is an
// instance.
void ZubEnsureSelfInstance(CInstance* self);

// Argument readers of built-ins: read args[index]; errors name the built-in
// (g_pFunction) and the argument number counted from 1.
double ZubGetReal(const RValue* args, int index);
int32_t ZubGetInt32(const RValue* args, int index);
uint32_t ZubGetUint32(const RValue* args, int index);
int64_t ZubGetInt64(const RValue* args, int index);
float ZubGetFloat(const RValue* args, int index);
bool ZubGetBool(const RValue* args, int index);
void* ZubGetPtr(const RValue* args, int index);
int64_t ZubGetPtrOrInt(const RValue* args, int index);
// The text of a string argument, or the text form of other kinds in nursery
// memory (valid until the end of the frame).
const char* ZubGetString(const RValue* args, int index);
// These two name the argument by its 0-based index.
RefDynamicArrayOfRValue* ZubGetArray(const RValue* args, int index, bool refuseImmutable = false);
RValue* ZubGetMethod(RValue* args, int index, CInstance* self, CInstance* other);
ZubObjectBase* ZubGetStruct(const RValue* args, int index);

// Reference arguments: the index held by a reference of the expected code or
// by a plain number, checked against [0, maximum) and the table (non-null
// entry) unless skipCheck; -1 for a bad undefined/object/ref with allowBad.
int32_t ZubGetRef(const RValue* args, int index, uint32_t code, int32_t maximum, void* const* table,
                  bool skipCheck = false, bool allowBad = false);
using ZubRefValidator = bool (*)(int32_t index);
int32_t ZubGetRef(const RValue* args, int index, uint32_t code, ZubRefValidator validator, bool skipCheck = false,
                  bool allowBad = false);

// Text-to-number parsers: "0x" (hex, capital digits in groups after '_'),
// "0b" and '_' digit separators; true on success.
bool tryParseInt32(const char* text, int32_t* out);
bool tryParseInt64(const char* text, int64_t* out);
bool tryParseDouble(const char* text, double* out);
bool tryParseBool(const char* text, bool* out);
double ConvertStringToDouble(const char* text, bool raise, bool* failed);
int64_t ConvertStringToInt64(const char* text, bool raise, bool* failed);
bool ConvertStringToBool(const char* text, bool raise, bool* failed);
long underbar_strtol(const char* text, char** end, int radix);
long long underbar_strtoll(const char* text, char** end, int radix);
bool is_base_digit(char c, int radix);
