#include "Files/Language/Language_Manager.h"

#include <cstring>

#include "Files/Code/Code_String.h"
#include "Files/Room/Wad.h"
#include "Platform/Console.h"
#include "Platform/MemoryManager.h"

int CLangMan::m_NumLanguages = 0;
int CLangMan::m_NumStrings = 0;
const char** CLangMan::m_StringIDs = nullptr;
LanguageRecord* CLangMan::m_pLanguages = nullptr;
int CLangMan::m_nActiveLanguage = -1;

namespace {

constexpr uint64_t IDS_AT = 12;

// Resolves count text offsets from at; false when one lies outside the file.
bool ReadTexts(const WadView& file, uint64_t at, int count, const char** texts) {
    for (int i = 0; i < count; ++i, at += 4) {
        const uint32_t offset = file.U32(at);
        texts[i] = offset == 0 ? nullptr : file.Text(offset);
        if (offset != 0 && texts[i] == nullptr) return false;
    }
    return true;
}

const char** AllocTexts(int count) {
    return static_cast<const char**>(
        MemoryManager::Alloc(sizeof(char*) * static_cast<size_t>(count), __FILE__, __LINE__, true));
}

bool ReadLanguage(const WadView& file, uint64_t at, int strings, LanguageRecord& language) {
    const char* pair[2];
    language.strings = AllocTexts(strings);
    if (!ReadTexts(file, at, 2, pair)) return false;
    language.name = pair[0];
    language.region = pair[1];
    return ReadTexts(file, at + 8, strings, language.strings);
}

bool SameText(const char* a, const char* b) { return a != nullptr && b != nullptr && std::strcmp(a, b) == 0; }

bool IsEmpty(const char* text) { return text == nullptr || *text == '\0'; }

bool Reject(const char* why) {
    dbg_csol.Output("LANG: %s\n", why);
    CLangMan::Clear();
    return false;
}

}  // namespace

bool CLangMan::Language_Load(const uint8_t* payload, uint32_t length, const uint8_t* base) {
    Clear();
    const WadView file = WadView::From(base);
    uint64_t at = 0;
    if (!file.OffsetOf(payload, length, at) || length < IDS_AT) return Reject("payload outside the file");
    const int languages = file.I32(at + 4);
    const int strings = file.I32(at + 8);
    if (languages <= 0 || strings <= 0) return true;
    const uint64_t block = 8 + 4 * uint64_t(strings);
    if (IDS_AT + 4 * uint64_t(strings) + uint64_t(languages) * block > length)
        return Reject("counts run past the chunk");
    m_NumLanguages = languages;
    m_NumStrings = strings;
    m_pLanguages = static_cast<LanguageRecord*>(
        MemoryManager::Alloc(sizeof(LanguageRecord) * static_cast<size_t>(languages), __FILE__, __LINE__, true));
    m_StringIDs = AllocTexts(strings);
    if (!ReadTexts(file, at + IDS_AT, strings, m_StringIDs)) return Reject("text outside the file");
    uint64_t next = at + IDS_AT + 4 * uint64_t(strings);
    for (int i = 0; i < languages; ++i, next += block)
        if (!ReadLanguage(file, next, strings, m_pLanguages[i])) return Reject("text outside the file");
    m_nActiveLanguage = 0;
    return true;
}

void CLangMan::SetActiveLanguage(const char* name, const char* region) {
    if (name == nullptr || region == nullptr || m_NumLanguages <= 0) return;
    int fallback = -1;
    for (int i = 0; i < m_NumLanguages; ++i) {
        const LanguageRecord& language = m_pLanguages[i];
        if (!SameText(language.name, name)) continue;
        if (SameText(language.region, region)) {
            m_nActiveLanguage = i;
            return;
        }
        if (fallback < 0 || IsEmpty(language.region)) fallback = i;
    }
    m_nActiveLanguage = fallback >= 0 ? fallback : 0;
}

void CLangMan::GetActiveLanguage(char** name, char** region) {
    if (name == nullptr || region == nullptr) return;
    const bool valid = m_nActiveLanguage >= 0 && m_nActiveLanguage < m_NumLanguages;
    *name = valid ? ZubStrDup(m_pLanguages[m_nActiveLanguage].name) : nullptr;
    *region = valid ? ZubStrDup(m_pLanguages[m_nActiveLanguage].region) : nullptr;
}

void CLangMan::Clear() {
    for (int i = 0; i < m_NumLanguages && m_pLanguages != nullptr; ++i) MemoryManager::Free(m_pLanguages[i].strings, false);
    MemoryManager::Free(m_pLanguages, false);
    MemoryManager::Free(m_StringIDs, false);
    m_pLanguages = nullptr;
    m_StringIDs = nullptr;
    m_NumLanguages = m_NumStrings = 0;
    m_nActiveLanguage = -1;
}
