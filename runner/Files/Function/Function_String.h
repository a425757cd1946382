// String built-ins: conversion to text, measuring, searching, editing, case
// mapping, replacing, trimming, splitting, joining and iteration.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Files/Code/Code_Function.h"
#include "Files/Code/RValue.h"

// Makes result (undefined or released) a new string of length bytes of text.
void SetStringResult(RValue& result, const char* text, size_t length);
// The text after at most count characters, stopping at the terminator;
// *walked (when given) receives the number of characters stepped over.
const char* Utf8Skip(const char* text, long long count, long long* walked = nullptr);
// "{0}", "{1}", ... replaced by the argument texts; with escapes "{{" and
// "}}" become single braces.
std::string ExpandPlaceholders(const char* format, const std::vector<const char*>& args, bool escapes);

// The byte at the clamped 1-based position (0 for an empty text).
double ZubKez_StringByteAt(const char* text, int position);
// A string's own text (not to be freed), or a new engine-heap text holding
// the text form of any other value (the caller frees it).
const char* ZubKez_string(const RValue* value);

void F_String(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_StringNoEscapes(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_StringExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_StringFormat(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_Chr(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_AnsiChar(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_Ord(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_StringLength(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_StringByteLength(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_StringPos(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_StringPosExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_StringLastPos(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_StringLastPosExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_StringCopy(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_StringCharAt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_StringOrdAt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_StringByteAt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_StringSetByteAt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_StringDelete(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_StringInsert(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_StringLower(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_StringUpper(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_StringRepeat(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_StringLetters(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_StringDigits(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_StringLettersDigits(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_StringReplace(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_StringReplaceAll(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_StringCount(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_StringHashToNewline(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_StringStartsWith(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_StringEndsWith(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

void F_StringTrimStart(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_StringTrimEnd(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_StringTrim(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_StringSplit(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_StringSplitExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_StringJoin(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_StringJoinExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_StringConcat(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_StringConcatExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_StringForEach(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
