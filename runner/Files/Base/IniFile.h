// Ini files: the parser, the sorted in-memory model and the writer.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

// Length of the last file read for an ini file or of the last text parsed.
extern int32_t g_LastFileSize;

class IniFile {
public:
    struct Key {
        std::string value;
        int32_t id = 0;  // order of first appearance in its section
    };
    using KeyMap = std::map<std::string, Key, std::less<>>;

    struct Section {
        int32_t id = 0;  // order of first appearance in the file
        int32_t nextKeyId = 0;
        KeyMap keys;
    };
    using SectionMap = std::map<std::string, Section, std::less<>>;

    // An empty file with no name: never written to disk.
    IniFile();
    // A named file; with readNow it is read (only from the bundle with
    // bundleOnly, else from the save area when there, else the bundle) and
    // parsed at once.
    IniFile(const char* fileName, bool readNow, bool bundleOnly);
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    // Parses the text into the model.
    void SetText(const char* text);
    // Reads the named file (save area when there, else bundle) and parses
    // it; false when the read fails.
    bool ReadIniFile();

    Section* GetSection(const char* name);
    Key* GetKey(const char* section, const char* key);
    int ReadInt(const char* section, const char* key, int defaultValue);
    float ReadFloat(const char* section, const char* key, float defaultValue);
    const char* ReadString(const char* section, const char* key, const char* defaultValue);

    // Sets a value (null stores ""); SYSTEM_COMMAND/INI_FILE_FLUSH/NOW
    // writes the file instead. Every call marks the file modified.
    bool SetKey(const char* section, const char* key, const char* value);
    bool DeleteKey(const char* section, const char* key);
    bool DeleteSection(const char* section);

    // The byte length of the text WriteIniFile produces.
    int32_t CalcFileSize() const;
    // The file's text (CalcFileSize bytes and a zero) in a block the caller
    // frees with MemoryManager::Free; a modified named file is also saved.
    char* WriteIniFile(bool inInsertionOrder);

    // Reads a whole file (save area when there, else bundle); sets
    // g_LastFileSize.
    static char* _sysReadIniFile(const char* name);
    // Replaces the file in the save area.
    static bool _sysWriteIniFile(const char* name, const char* data, int32_t length);

    bool IsModified() const { return m_modified; }
    const SectionMap& Sections() const { return m_sections; }

private:
    // The section of that name, created when missing.
    Section& EnterSection(std::string_view name);
    // The key of that name, added with an empty value when missing.
    Key& EnterKey(Section& section, std::string_view name, bool& added);
    // Reads the named file (see the constructor) and parses it; false when
    // the read fails.
    bool ReadAndParse(bool bundleOnly);
    void Parse(const char* text, int32_t length);
    char* RenderText(bool inInsertionOrder, int32_t& length) const;

    std::string m_fileName;  // empty for a file made from text
    bool m_modified = false;
    int32_t m_nextSectionId = 0;
    SectionMap m_sections;
};
