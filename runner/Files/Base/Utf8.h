// UTF-8 text walking. Every step stops at a zero byte, also inside a
// truncated multi-byte sequence, so malformed text is never read past its end.
#pragma once

#include <cstddef>
#include <cstdint>

// The code point at the cursor; advances the cursor past it and stores its
// byte length when asked.
uint32_t utf8_extract_char(const char** cursor, int* length = nullptr);
uint32_t utf8_get_char(const char* text);
// Advances the cursor by one character and returns the new position.
const char* utf8_next_char(const char** cursor);
// Writes 1 to 4 bytes and advances the cursor.
void utf8_add_char(char** cursor, uint32_t code);
// Writes 1 to 4 bytes and returns the count.
int utf8_set_char(char* out, uint32_t code);
int utf8_char_size(uint32_t code);
// The byte length of the character at the text, as far as the text goes.
int utf8_char_size(const char* text);
int utf8_strlen(const char* text);
char* utf8_strcpy(char* dest, const char* source);
int utf8_strcmp(const char* a, const char* b);
int utf8_stricmp(const char* a, const char* b);
// Compares at most n code points, always at least the first.
int utf8_strncmp(const char* a, const char* b, int n);
// The first position where the needle matches; null when none or the
// needle is empty.
const char* utf8_strstr(const char* text, const char* needle);
// The last character equal to either code point, or null.
const char* utf8_strrchr(const char* text, uint32_t first, uint32_t second);
bool utf8_is_space(const char* text);
bool utf8_is_space_code(uint32_t code);
// Appends length bytes of text (-1: all of it) at the cursor, growing the
// engine-heap buffer as needed; keeps it terminated.
void AppendStringToBuffer(char** cursor, char** buffer, size_t* capacity, const char* text, int length);
