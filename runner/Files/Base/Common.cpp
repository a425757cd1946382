#include "Files/Base/Common.h"

#include <cstring>

#include "Platform/MemoryManager.h"

uint16_t* ASCIIToUnicode(const char* text)
{
    const size_t length = strlen(text);
    auto* wide = static_cast<uint16_t*>(MemoryManager::Alloc(2 * length + 2, __FILE__, __LINE__, false));
    for (size_t i = 0; i <= length; ++i)
        wide[i] = static_cast<uint16_t>(static_cast<int16_t>(static_cast<signed char>(text[i])));
    return wide;
}

char* UnicodeToASCII(const uint16_t* text)
{
    size_t length = 0;
    while (text[length] != 0)
        ++length;
    auto* narrow = static_cast<char*>(MemoryManager::Alloc(length + 1, __FILE__, __LINE__, false));
    for (size_t i = 0; i <= length; ++i)
        narrow[i] = static_cast<char>(text[i] & 0xFF);
    return narrow;
}
