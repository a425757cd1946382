#include "Files/Support/Support_CSV.h"

#include <cstring>

#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/ZubRValue.h"
#include "Files/IO/LoadSave.h"
#include "Files/Support/DS_Grid.h"
#include "Platform/MemoryManager.h"

namespace {

bool IsTerminator(char c) { return c == '\r' || c == '\n'; }

// One forward pass over the text, building fields as it goes.
class CsvScanner {
public:
    CsvScanner(const char* text, size_t length) : m_pos(text), m_end(text + length) {}

    std::vector<std::vector<std::string>> Lines() {
        std::vector<std::vector<std::string>> lines;
        SkipTerminators();
        while (m_pos < m_end) lines.push_back(Line());
        return lines;
    }

private:
    // One line: its fields; the terminator run after it is consumed.
    std::vector<std::string> Line() {
        std::vector<std::string> fields(1);
        bool quoted = false;
        for (; m_pos < m_end; ++m_pos) {
            const char c = *m_pos;
            if (quoted) {
                if (c != '"') {
                    fields.back() += c;
                } else if (m_pos + 1 < m_end && m_pos[1] == '"') {
                    fields.back() += '"';
                    ++m_pos;
                } else {
                    quoted = false;
                }
            } else if (IsTerminator(c)) {
                break;
            } else if (c == '"') {
                quoted = true;
            } else if (c == ',') {
                fields.emplace_back();
            } else {
                fields.back() += c;
            }
        }
        SkipTerminators();
        return fields;
    }

    void SkipTerminators() {
        while (m_pos < m_end && IsTerminator(*m_pos)) ++m_pos;
    }

    const char* m_pos;
    const char* m_end;
};

// The file's bytes from the save area or the bundle; null when missing.
void* ReadCsvFile(const char* name, int* size) {
    if (LoadSave::SaveFileExists(name)) return LoadSave::ReadSaveFile(name, size);
    if (LoadSave::BundleFileExists(name)) return LoadSave::ReadBundleFile(name, size);
    return nullptr;
}

int32_t GridFromLines(const std::vector<std::vector<std::string>>& lines) {
    const auto width = static_cast<int32_t>(lines[0].size());
    const auto height = static_cast<int32_t>(lines.size());
    auto* grid = new CDS_Grid(width, height);
    for (int32_t y = 0; y < height; ++y) {
        const std::vector<std::string>& fields = lines[static_cast<size_t>(y)];
        for (int32_t x = 0; x < width && x < static_cast<int32_t>(fields.size()); ++x) {
            if (!grid->Inside(x, y)) continue;
            ZubRValue text;
            ZubCreateString(&text, fields[static_cast<size_t>(x)].c_str());
            grid->Set(x, y, &text);
        }
    }
    return Function_Data_Structures::thegrids.Add(grid);
}

}  // namespace

std::vector<std::vector<std::string>> CSV_Parse(const char* text, size_t length) {
    const void* zero = std::memchr(text, 0, length);
    if (zero != nullptr) length = static_cast<size_t>(static_cast<const char*>(zero) - text);
    return CsvScanner(text, length).Lines();
}

int32_t LoadCSV(const char* name) {
    int size = 0;
    char* block = static_cast<char*>(ReadCsvFile(name, &size));
    if (block == nullptr) return -1;
    const char* text = block;
    size_t length = size > 0 ? static_cast<size_t>(size) : 0;
    if (length >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0) {
        text += 3;
        length -= 3;
    }
    const std::vector<std::vector<std::string>> lines = CSV_Parse(text, length);
    MemoryManager::Free(block, false);
    return lines.empty() ? -1 : GridFromLines(lines);
}

void F_LoadCSV(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (args[0].Kind() != VALUE_STRING) {
        ZubError("load_csv - parameter should be a filename");
        return;
    }
    const char* name = args[0].pRefString != nullptr ? args[0].pRefString->get() : nullptr;
    DS_MakeHandle(&result, REF_DS_GRID, name != nullptr ? LoadCSV(name) : -1);
}

void InitCsvFunctions() { Function_Add("load_csv", F_LoadCSV, 1, false); }
