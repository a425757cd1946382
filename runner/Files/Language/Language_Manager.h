// The translated string table of the LANG chunk. Every text points into the
// game data file.
#pragma once

#include <cstdint>

struct LanguageRecord {
    const char* name;
    const char* region;
    const char** strings;  // one per string identifier
};

class CLangMan {
public:
    static int m_NumLanguages;
    static int m_NumStrings;
    static const char** m_StringIDs;
    static LanguageRecord* m_pLanguages;
    static int m_nActiveLanguage;

    // Loads the table; false (leaving an empty table) when a count or an
    // offset runs outside the chunk or the file.
    static bool Language_Load(const uint8_t* payload, uint32_t length, const uint8_t* base);
    static void SetActiveLanguage(const char* name, const char* region);
    // Heap copies of the active language's name and region, or nulls.
    static void GetActiveLanguage(char** name, char** region);
    // Forgets the table.
    static void Clear();
};
