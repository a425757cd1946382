// Text and number conversions: Base64, radix formatting, case conversion,
// URL percent-encoding and small text helpers.
#pragma once

#include <cstdint>

#include "Files/Code/Code_String.h"

// Writes the Base64 of `length` bytes and a terminating zero into out; a
// buffer shorter than the encoding plus one raises a script error and
// nothing is written.
void base64_encode(const void* data, int length, char* out, int capacity);
// Decodes up to the first character outside the alphabet, writing at most
// capacity bytes; with terminate a zero byte ends the output when it fits.
void base64_decode(const char* text, int capacity, uint8_t* out, bool terminate);
// The number of bytes base64_decode produces for the text.
int32_t base64_decoded_length(const char* text);
// The 6-bit value of a character, 64 for the zero character, else -1.
int32_t base64_char_value(char c);

// value in radix 2 to 36 (lower-case digits, "-" for negatives); any other
// radix gives the empty text.
inline char* _itoa(int value, char* out, int radix) { return zubitoa(value, out, radix); }
// Case conversion in place; bytes from 128 up are Latin-1 code points.
char* strlwr(char* text);
char* strupr(char* text);
// The number of units before the first zero unit.
int zubwcslen(const wchar_t* text);

// Percent-encodes every byte but ASCII letters, digits and "-._~"; a new
// block freed with ZubFree, or null for a null or empty text.
char* urlEncode(const char* text);
// Turns every double quote into a space, in place.
char* RemoveQuotes(char* text);
// Unscrambles a scrambled text into one of four static buffers used in
// turn; texts must be shorter than 4096 bytes.
const char* DecodeString(const char* text);
