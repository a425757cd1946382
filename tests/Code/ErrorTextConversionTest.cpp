#include <gtest/gtest.h>

#include "Files/Base/Common.h"
#include "Platform/MemoryManager.h"

namespace {

TEST(TextConversion, BytesSignExtendToUnitsAndBack)
{
    const char text[] = {'A', '\x7f', '\x80', '\xff', '\0'};
    uint16_t* wide = ASCIIToUnicode(text);
    const uint16_t expected[] = {0x41, 0x7F, 0xFF80, 0xFFFF, 0};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(wide[i], expected[i]) << i;

    char* narrow = UnicodeToASCII(wide);
    EXPECT_STREQ(narrow, text);
    MemoryManager::Free(wide, false);
    MemoryManager::Free(narrow, false);
}

TEST(TextConversion, HighUnitsKeepTheirLowByte)
{
    const uint16_t wide[] = {0x263A, 0x0142, 0};
    char* narrow = UnicodeToASCII(wide);
    EXPECT_STREQ(narrow, "\x3A\x42");
    MemoryManager::Free(narrow, false);
}

}  // namespace
