// Text conversions between 8-bit and 16-bit characters.
#pragma once

#include <cstdint>

// A new 16-bit text, each byte sign-extended (0x80-0xFF become 0xFF80-0xFFFF).
// The caller frees it with MemoryManager::Free.
uint16_t* ASCIIToUnicode(const char* text);
// A new 8-bit text of the low byte of each unit. The caller frees it with
// MemoryManager::Free.
char* UnicodeToASCII(const uint16_t* text);
