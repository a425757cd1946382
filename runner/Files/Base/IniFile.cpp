#include "Files/Base/IniFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Files/IO/LoadSave.h"
#include "Platform/MemoryManager.h"

int32_t g_LastFileSize = 0;

namespace {

constexpr const char* kSourceName = "Files/Base/IniFile";

// Value form on disk. A value is written as "value", the form every reader
// of these files understands. A value holding a double quote, a carriage
// return or a line feed would end its line early and could start new keys
// or sections, so it is written in single quotes with the escapes \\, \',
// \n and \r instead. Only those four escapes, and only inside single quotes,
// are decoded; every other byte (and every double-quoted or bare value) is
// taken as it is.
char EscapeFor(char c)
{
    switch (c) {
    case '\\': return '\\';
    case '\'': return '\'';
    case '\n': return 'n';
    case '\r': return 'r';
    default: return 0;
    }
}

char Unescape(char c)
{
    switch (c) {
    case '\\': return '\\';
    case '\'': return '\'';
    case 'n': return '\n';
    case 'r': return '\r';
    default: return 0;
    }
}

bool NeedsEscapedForm(const std::string& value)
{
    for (const char c : value)
        if (c == '"' || c == '\r' || c == '\n') return true;
    return false;
}

// The value's length between its quotes.
size_t EncodedLength(const std::string& value)
{
    if (!NeedsEscapedForm(value)) return value.size();
    size_t length = value.size();
    for (const char c : value) length += EscapeFor(c) != 0 ? 1 : 0;
    return length;
}

char* AppendBytes(char* out, const std::string& bytes)
{
    std::memcpy(out, bytes.data(), bytes.size());
    return out + bytes.size();
}

char* AppendValue(char* out, const std::string& value)
{
    if (!NeedsEscapedForm(value)) {
        *out++ = '"';
        out = AppendBytes(out, value);
        *out++ = '"';
        return out;
    }
    *out++ = '\'';
    for (const char c : value) {
        const char escape = EscapeFor(c);
        if (escape != 0) {
            *out++ = '\\';
            *out++ = escape;
        } else {
            *out++ = c;
        }
    }
    *out++ = '\'';
    return out;
}

char* AppendLineEnd(char* out)
{
    *out++ = '\r';
    *out++ = '\n';
    return out;
}

// --- parsing -----------------------------------------------------------------

bool IsIniSpace(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }
bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }
bool IsCommentStart(char c) { return c == '#' || c == ';'; }

struct Cursor {
    const char* p;
    const char* end;

    bool AtEnd() const { return p >= end; }
};

void SkipToLineEnd(Cursor& cursor)
{
    while (cursor.p < cursor.end && !IsLineEnd(*cursor.p)) ++cursor.p;
}

// Skips white space and whole comments; true when a line feed or a comment
// was passed.
bool SkipBlank(Cursor& cursor)
{
    bool passedLineEnd = false;
    while (!cursor.AtEnd()) {
        const char c = *cursor.p;
        if (IsCommentStart(c)) {
            passedLineEnd = true;
            SkipToLineEnd(cursor);
            continue;
        }
        if (!IsIniSpace(c)) break;
        passedLineEnd |= c == '\n';
        ++cursor.p;
    }
    return passedLineEnd;
}

// At "[": the bytes up to the next "]", which may span lines; false when no
// "]" follows.
bool ReadSectionName(Cursor& cursor, std::string_view& name)
{
    const char* open = cursor.p + 1;
    const auto* close = static_cast<const char*>(std::memchr(open, ']', cursor.end - open));
    if (close == nullptr) return false;
    name = std::string_view(open, close - open);
    cursor.p = close + 1;
    return true;
}

// The bytes up to the next "=", across line ends, without their trailing
// white space, "#" and ";"; false when no "=" follows.
bool ReadKeyName(Cursor& cursor, std::string_view& name)
{
    const auto* equals = static_cast<const char*>(std::memchr(cursor.p, '=', cursor.end - cursor.p));
    if (equals == nullptr) return false;
    const char* last = equals;
    while (last > cursor.p && (IsIniSpace(last[-1]) || IsCommentStart(last[-1]))) --last;
    name = std::string_view(cursor.p, last - cursor.p);
    cursor.p = equals + 1;
    return true;
}

// Up to the same quote, a line end or the end; the rest of the line after a
// closing quote is ignored.
std::string ReadQuotedValue(Cursor& cursor)
{
    const char quote = *cursor.p++;
    std::string value;
    const char* run = cursor.p;
    while (cursor.p < cursor.end && *cursor.p != quote && !IsLineEnd(*cursor.p)) {
        const bool escape = quote == '\'' && *cursor.p == '\\' && cursor.p + 1 < cursor.end;
        const char decoded = escape ? Unescape(cursor.p[1]) : 0;
        if (decoded == 0) {
            ++cursor.p;
            continue;
        }
        value.append(run, cursor.p);
        value += decoded;
        cursor.p += 2;
        run = cursor.p;
    }
    value.append(run, cursor.p);
    if (cursor.p < cursor.end && *cursor.p == quote) SkipToLineEnd(cursor);
    return value;
}

// Up to a line end, a comment or the end, without trailing spaces and tabs.
std::string ReadBareValue(Cursor& cursor)
{
    const char* start = cursor.p;
    while (cursor.p < cursor.end && !IsLineEnd(*cursor.p) && !IsCommentStart(*cursor.p)) ++cursor.p;
    const char* last = cursor.p;
    while (last > start && (last[-1] == ' ' || last[-1] == '\t')) --last;
    return std::string(start, last);
}

std::string ReadValue(Cursor& cursor)
{
    if (cursor.AtEnd()) return {};
    if (*cursor.p == '"' || *cursor.p == '\'') return ReadQuotedValue(cursor);
    return ReadBareValue(cursor);
}

template <typename Entry>
bool ByIdLess(const Entry* a, const Entry* b)
{
    return a->second.id < b->second.id;
}

// Fills entries with pointers to the map's entries, in id order or in the
// map's byte order.
template <typename Map>
void CollectOrdered(const Map& map, bool inInsertionOrder, std::vector<const typename Map::value_type*>& entries)
{
    entries.clear();
    for (const auto& entry : map) entries.push_back(&entry);
    if (inInsertionOrder) std::sort(entries.begin(), entries.end(), ByIdLess<typename Map::value_type>);
}

char* ReadWholeFile(const char* name, bool bundleOnly)
{
    int size = 0;
    char* block = nullptr;
    if (!bundleOnly && LoadSave::SaveFileExists(name, nullptr))
        block = static_cast<char*>(LoadSave::ReadSaveFile(name, &size, nullptr));
    else
        block = static_cast<char*>(LoadSave::ReadBundleFile(name, &size));
    if (block != nullptr) g_LastFileSize = size;
    return block;
}

}  // namespace

IniFile::IniFile() = default;

IniFile::IniFile(const char* fileName, bool readNow, bool bundleOnly) : m_fileName(fileName != nullptr ? fileName : "")
{
    if (readNow) ReadAndParse(bundleOnly);
}

IniFile::~IniFile() = default;

void IniFile::SetText(const char* text)
{
    const auto length = static_cast<int32_t>(text != nullptr ? std::strlen(text) : 0);
    g_LastFileSize = length;
    if (text != nullptr) Parse(text, length);
}

bool IniFile::ReadIniFile() { return ReadAndParse(false); }

bool IniFile::ReadAndParse(bool bundleOnly)
{
    if (m_fileName.empty()) return false;
    char* block = ReadWholeFile(m_fileName.c_str(), bundleOnly);
    if (block == nullptr) return false;
    Parse(block, g_LastFileSize);
    MemoryManager::Free(block, false);
    return true;
}

void IniFile::Parse(const char* text, int32_t length)
{
    Cursor cursor{text, text + std::max(length, 0)};
    if (length > 2 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0) cursor.p += 3;
    // Everything before the first section header is ignored.
    cursor.p = static_cast<const char*>(std::memchr(cursor.p, '[', cursor.end - cursor.p));
    std::string_view name;
    if (cursor.p == nullptr || !ReadSectionName(cursor, name)) return;
    Section* section = &EnterSection(name);
    for (;;) {
        SkipBlank(cursor);
        if (cursor.AtEnd()) return;
        if (*cursor.p == '[') {
            if (!ReadSectionName(cursor, name)) return;
            section = &EnterSection(name);
            continue;
        }
        if (!ReadKeyName(cursor, name)) return;
        // "key=" with nothing more on its line has no value and is dropped.
        if (SkipBlank(cursor)) continue;
        bool added = false;
        Key& key = EnterKey(*section, name, added);
        std::string value = ReadValue(cursor);
        // A repeated key keeps its first value.
        if (added) key.value = std::move(value);
    }
}

IniFile::Section& IniFile::EnterSection(std::string_view name)
{
    auto it = m_sections.lower_bound(name);
    if (it != m_sections.end() && it->first == name) return it->second;
    Section section;
    section.id = m_nextSectionId++;
    return m_sections.emplace_hint(it, std::string(name), std::move(section))->second;
}

IniFile::Key& IniFile::EnterKey(Section& section, std::string_view name, bool& added)
{
    auto it = section.keys.lower_bound(name);
    added = it == section.keys.end() || it->first != name;
    if (!added) return it->second;
    return section.keys.emplace_hint(it, std::string(name), Key{std::string(), section.nextKeyId++})->second;
}

IniFile::Section* IniFile::GetSection(const char* name)
{
    if (name == nullptr) return nullptr;
    const auto it = m_sections.find(std::string_view(name));
    return it != m_sections.end() ? &it->second : nullptr;
}

IniFile::Key* IniFile::GetKey(const char* section, const char* key)
{
    Section* found = GetSection(section);
    if (found == nullptr || key == nullptr) return nullptr;
    const auto it = found->keys.find(std::string_view(key));
    return it != found->keys.end() ? &it->second : nullptr;
}

int IniFile::ReadInt(const char* section, const char* key, int defaultValue)
{
    const Key* found = GetKey(section, key);
    return found != nullptr ? std::atoi(found->value.c_str()) : defaultValue;
}

float IniFile::ReadFloat(const char* section, const char* key, float defaultValue)
{
    const Key* found = GetKey(section, key);
    return found != nullptr ? static_cast<float>(std::atof(found->value.c_str())) : defaultValue;
}

const char* IniFile::ReadString(const char* section, const char* key, const char* defaultValue)
{
    const Key* found = GetKey(section, key);
    return found != nullptr ? found->value.c_str() : defaultValue;
}

bool IniFile::SetKey(const char* section, const char* key, const char* value)
{
    m_modified = true;
    if (section != nullptr && std::strcmp(section, "SYSTEM_COMMAND") == 0) {
        if (key != nullptr && value != nullptr && std::strcmp(key, "INI_FILE_FLUSH") == 0 &&
            std::strcmp(value, "NOW") == 0)
            MemoryManager::Free(WriteIniFile(true), false);
        return true;
    }
    if (section == nullptr || key == nullptr) return false;
    bool added = false;
    EnterKey(EnterSection(section), key, added).value = value != nullptr ? value : "";
    return true;
}

bool IniFile::DeleteKey(const char* section, const char* key)
{
    Section* found = GetSection(section);
    if (found == nullptr || key == nullptr) return false;
    const auto it = found->keys.find(std::string_view(key));
    if (it == found->keys.end()) return false;
    found->keys.erase(it);
    m_modified = true;
    return true;
}

bool IniFile::DeleteSection(const char* section)
{
    if (section == nullptr) return false;
    const auto it = m_sections.find(std::string_view(section));
    if (it == m_sections.end()) return false;
    m_sections.erase(it);
    m_modified = true;
    return true;
}

int32_t IniFile::CalcFileSize() const
{
    size_t size = 0;
    for (const auto& [name, section] : m_sections) {
        size += name.size() + 4;
        for (const auto& [keyName, key] : section.keys) size += keyName.size() + EncodedLength(key.value) + 5;
    }
    return static_cast<int32_t>(size);
}

char* IniFile::RenderText(bool inInsertionOrder, int32_t& length) const
{
    length = CalcFileSize();
    auto* text = static_cast<char*>(MemoryManager::Alloc(length + 1, kSourceName, __LINE__, false));
    char* out = text;
    std::vector<const SectionMap::value_type*> sections;
    std::vector<const KeyMap::value_type*> keys;
    CollectOrdered(m_sections, inInsertionOrder, sections);
    for (const auto* section : sections) {
        *out++ = '[';
        out = AppendBytes(out, section->first);
        *out++ = ']';
        out = AppendLineEnd(out);
        CollectOrdered(section->second.keys, inInsertionOrder, keys);
        for (const auto* key : keys) {
            out = AppendBytes(out, key->first);
            *out++ = '=';
            out = AppendValue(out, key->second.value);
            out = AppendLineEnd(out);
        }
    }
    *out = '\0';
    return text;
}

char* IniFile::WriteIniFile(bool inInsertionOrder)
{
    int32_t length = 0;
    char* text = RenderText(inInsertionOrder, length);
    if (m_modified && !m_fileName.empty()) {
        _sysWriteIniFile(m_fileName.c_str(), text, length);
        m_modified = false;
    }
    return text;
}

char* IniFile::_sysReadIniFile(const char* name) { return ReadWholeFile(name, false); }

bool IniFile::_sysWriteIniFile(const char* name, const char* data, int32_t length)
{
    return LoadSave::WriteFile(name, data, length, nullptr, nullptr);
}
