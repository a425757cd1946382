#include "Files/Code/Code_Load.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Room/Wad.h"
#include "Files/Runner/Runner_Form.h"
#include "Platform/Console.h"

int g_DebugInstNameCount = 0;
int g_DebugScriptCount = 0;

namespace {

constexpr int NEW_LAYOUT_VERSION = 15;
constexpr uint32_t VARI_MINIMUM = 32;
constexpr uint32_t VARI_ENTRY = 20;
constexpr uint32_t NAMED_ENTRY = 12;
constexpr uint32_t VARIABLE_ID_BITS = 0x07FFFFFFu;
constexpr int32_t GLOBAL_KIND_ID = -6;
constexpr uint32_t FUNCTION_MARK = 0xFFF5;
constexpr uint32_t FUNCTION_MARKED_ADD = 0x5000000;
constexpr uint32_t OPCODE_SHIFT = 24;
constexpr uint32_t OPCODE_MASK = 0x1Fu << OPCODE_SHIFT;
constexpr uint32_t OPERAND_FOLLOWS = 1u << 30;
constexpr uint32_t COMPARE_OPCODE = 21;
constexpr uint32_t OLD_CODE_START = 8;
constexpr uint8_t OLD_TO_NEW[32] = {0,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                                    20, 21, 21, 21, 21, 21, 21, 22, 23, 24, 25, 26, 27, 28, 29, 31};

bool NewLayout() { return g_wadVersion >= NEW_LAYOUT_VERSION; }

bool Damaged(const char* what) {
    dbg_csol.Output("Damaged game data: %s\n", what);
    return false;
}

uint32_t Get32(const uint8_t* at) {
    uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

void Put32(uint8_t* at, uint32_t value) { std::memcpy(at, &value, sizeof value); }

int64_t SignExtend(uint32_t value, int bits) {
    const uint32_t sign = 1u << (bits - 1);
    const uint32_t field = value & ((sign << 1) - 1);
    return static_cast<int64_t>(field ^ sign) - static_cast<int64_t>(sign);
}

// The loaded file, writable: the bytecode is patched in place.
struct LoadedFile {
    uint8_t* base = g_pWADBaseAddress;
    uint64_t length = WadView::Loaded().length;

    bool Holds(int64_t offset, uint64_t bytes) const {
        return base != nullptr && offset >= 0 && static_cast<uint64_t>(offset) <= length &&
               bytes <= length - static_cast<uint64_t>(offset);
    }
    const char* Text(uint32_t offset) const { return WadView{base, length}.Text(offset); }
};

// One table entry: name offset, reference count, first reference.
struct NamedEntry {
    const char* name;
    uint32_t count;
    int64_t first;
};

// Walks a variable chain: the word at position + 4 gets the id in its low 27
// bits; its low distanceBits bits give the hop to the next position.
bool PatchVariableChain(const LoadedFile& file, const NamedEntry& entry, int id, int distanceBits) {
    int64_t position = entry.first;
    for (uint32_t i = 0; i < entry.count; ++i) {
        if (!file.Holds(position + 4, 4)) return false;
        uint8_t* word = file.base + position + 4;
        const uint32_t value = Get32(word);
        Put32(word, (value & ~VARIABLE_ID_BITS) | (static_cast<uint32_t>(id) & VARIABLE_ID_BITS));
        position += SignExtend(value, distanceBits);
    }
    return true;
}

// Walks a function chain: each word becomes the index (plus 0x5000000 when
// marked, with the new layout) after giving the hop to the next.
bool PatchFunctionChain(const LoadedFile& file, const NamedEntry& entry, int index, bool marks) {
    int64_t position = entry.first;
    for (uint32_t i = 0; i < entry.count; ++i) {
        if (!file.Holds(position, 4) || (marks && !file.Holds(position - 4, 2))) return false;
        uint8_t* word = file.base + position;
        const uint32_t hop = Get32(word);
        uint16_t before = 0;
        if (marks) std::memcpy(&before, word - 4, sizeof before);
        Put32(word, static_cast<uint32_t>(index) + (before == FUNCTION_MARK ? FUNCTION_MARKED_ADD : 0));
        position += static_cast<int32_t>(hop);
    }
    return true;
}

bool ReadNamed(const LoadedFile& file, uint64_t at, NamedEntry& entry) {
    if (!file.Holds(static_cast<int64_t>(at), NAMED_ENTRY)) return false;
    entry.name = file.Text(Get32(file.base + at));
    entry.count = Get32(file.base + at + 4);
    entry.first = Get32(file.base + at + 8);
    return entry.name != nullptr;
}

bool PayloadAt(const LoadedFile& file, const uint8_t* payload, uint32_t length, uint64_t& start) {
    return WadView{file.base, file.length}.OffsetOf(payload, length, start);
}

int RegisterVariable(const char* name, int kind, int id) {
    const int slot = Code_Variable_Find_Set(name, kind, id);
    if (slot < 0) Code_Load_Fatal("Error on load\nUnable to find variable %s\n", name);
    return slot;
}

int FindFunction(const char* name) {
    int index = -1;
    if (!Code_Function_Find(name, &index) || index < 0) Code_Load_Fatal("Error on load\nUnable to find function %s\n", name);
    return index;
}

bool FunctionEntries(const uint8_t* payload, uint32_t length, uint64_t skip, bool marks) {
    const LoadedFile file;
    uint64_t start = 0;
    if (!PayloadAt(file, payload, length, start)) return Damaged("function table");
    if (length < skip) return Damaged("function count");
    uint64_t count = (length - skip) / NAMED_ENTRY;
    if (skip != 0) {
        if (Get32(payload) > count) return Damaged("function count");
        count = Get32(payload);
    }
    for (uint64_t i = 0; i < count; ++i) {
        NamedEntry entry{};
        if (!ReadNamed(file, start + skip + i * NAMED_ENTRY, entry)) return Damaged("function entry");
        if (!PatchFunctionChain(file, entry, FindFunction(entry.name), marks)) return Damaged("function reference chain");
    }
    return true;
}

// Debug file state: the file, its index table and its record table.
struct DebugFile {
    const uint8_t* data = nullptr;
    uint64_t size = 0;
    uint64_t index = 0;  // offset of the n code-entry slots
    uint32_t indexCount = 0;
    uint64_t records = 0;  // offset of the m record offsets
    uint32_t recordCount = 0;
};
DebugFile s_debug;

// A u32 count and count words behind it, inside the chunk.
bool CountedWords(const WadChunk& chunk, uint64_t at, uint32_t& count) {
    if (at > chunk.length || chunk.length - at < 4) return false;
    count = Get32(chunk.payload + at);
    return uint64_t{count} * 4 <= chunk.length - at - 4;
}

bool DebugInfo_Load(const WadChunk& chunk, const uint64_t payload) {
    uint32_t n = 0, m = 0;
    if (!CountedWords(chunk, 0, n) || !CountedWords(chunk, 4 + uint64_t{n} * 4, m)) return false;
    s_debug.index = payload + 4;
    s_debug.indexCount = n;
    s_debug.records = payload + 8 + uint64_t{n} * 4;
    s_debug.recordCount = m;
    return true;
}

bool DebugList_Load(const WadChunk& chunk, int& count) {
    uint32_t n = 0;
    if (!CountedWords(chunk, 0, n)) return false;
    count = static_cast<int>(n);
    return true;
}

bool DebugChunk(const WadChunk& chunk) {
    dbg_csol.Output("Process Chunk: %s   %d\n", chunk.tag, static_cast<int>(chunk.length));
    if (chunk.length == 0) return true;
    const uint64_t payload = chunk.offset + 8;
    if (std::strcmp(chunk.tag, "DBGI") == 0) return DebugInfo_Load(chunk, payload);
    if (std::strcmp(chunk.tag, "INST") == 0) return DebugList_Load(chunk, g_DebugInstNameCount);
    if (std::strcmp(chunk.tag, "SCPT") == 0) return DebugList_Load(chunk, g_DebugScriptCount);
    return true;
}

}  // namespace

void Code_Load_Fatal(const char* format, const char* name) {
    char text[1024];
    snprintf(text, sizeof text, format, name);
    dbg_csol.Output("%s", text);
    fputs(text, stderr);
    std::exit(1);
}

uint32_t ParamSize(uint32_t type) {
    switch (type & 0xF) {
        case 0:
        case 3: return 8;
        case 1:
        case 2:
        case 4:
        case 5:
        case 6: return 4;
        default: return 0;
    }
}

bool VARI_Load(const uint8_t* payload, uint32_t length, const uint8_t* base) {
    if (length < VARI_MINIMUM) {
        Code_Variable_Init(0, 0, 0);
        return true;
    }
    if (!NewLayout()) return OLD_VARI_Load(payload, length, base);
    const LoadedFile file;
    uint64_t start = 0;
    if (!PayloadAt(file, payload, length, start)) return Damaged("variable table");
    // Each global has an entry: a larger count is damage, not a size to allocate.
    if (Get32(payload) > (uint64_t{length} - 12) / VARI_ENTRY) return Damaged("global variable count past the table");
    Code_Variable_Init(static_cast<int>(Get32(payload)), static_cast<int>((uint64_t{length} + 7) / VARI_ENTRY),
                       static_cast<int>(Get32(payload + 8)));
    for (uint64_t at = 12; length - at >= VARI_ENTRY; at += VARI_ENTRY) {
        const uint8_t* record = payload + at;
        const uint32_t nameOffset = Get32(record);
        if (nameOffset == 0) break;
        const char* name = file.Text(nameOffset);
        if (name == nullptr) return Damaged("variable name");
        const int32_t kind = static_cast<int32_t>(Get32(record + 4));
        const int32_t id = static_cast<int32_t>(Get32(record + 8));
        const NamedEntry entry{name, Get32(record + 12), Get32(record + 16)};
        const int slot = RegisterVariable(name, id == GLOBAL_KIND_ID ? id : kind, id);
        if (!PatchVariableChain(file, entry, slot, 28)) return Damaged("variable reference chain");
    }
    return true;
}

bool OLD_VARI_Load(const uint8_t* payload, uint32_t length, const uint8_t*) {
    const LoadedFile file;
    uint64_t start = 0;
    if (!PayloadAt(file, payload, length, start)) return Damaged("variable table");
    for (uint64_t at = 0; length - at >= NAMED_ENTRY; at += NAMED_ENTRY) {
        NamedEntry entry{};
        if (!ReadNamed(file, start + at, entry)) return Damaged("variable entry");
        const int slot = Code_Variable_Find(entry.name);
        if (slot < 0) Code_Load_Fatal("Error on load\nUnable to find variable %s\n", entry.name);
        if (!PatchVariableChain(file, entry, slot, 29)) return Damaged("variable reference chain");
    }
    return true;
}

bool FUNC_Load(const uint8_t* payload, uint32_t length, const uint8_t* base) {
    if (!NewLayout()) return OLD_FUNC_Load(payload, length, base);
    return FunctionEntries(payload, length, 4, true);
}

bool OLD_FUNC_Load(const uint8_t* payload, uint32_t length, const uint8_t*) {
    return FunctionEntries(payload, length, 0, false);
}

uint32_t RewriteOldCodeInstruction(uint8_t* code, uint32_t position) {
    const uint32_t word = Get32(code + position);
    const uint32_t opcode = OLD_TO_NEW[(word & OPCODE_MASK) >> OPCODE_SHIFT];
    uint32_t converted = (word & ~OPCODE_MASK) | (opcode << OPCODE_SHIFT);
    if (opcode == COMPARE_OPCODE) converted = (converted & ~0xFF00u) | ((((word >> 24) - 16) & 0xFFu) << 8);
    Put32(code + position, converted);
    const uint32_t operand = (word & OPERAND_FOLLOWS) != 0 ? ParamSize(word >> 16) : 0;
    return position + 4 + operand;
}

void RewriteOldCode(uint8_t* code, uint32_t length) {
    for (uint32_t position = 0; length >= 4 && position <= length - 4;)
        position = RewriteOldCodeInstruction(code, position);
}

bool Code_Patch(const uint8_t* payload, uint32_t length, const uint8_t*) {
    if (NewLayout()) return true;
    const LoadedFile file;
    uint64_t start = 0;
    if (!PayloadAt(file, payload, length, start) || length < 4) return Damaged("code table");
    const uint32_t count = Get32(payload);
    if (uint64_t{count} * 4 > length - 4) return Damaged("code count");
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t entry = Get32(payload + 4 + 4 * i);
        if (!file.Holds(entry, OLD_CODE_START)) return Damaged("code entry");
        const uint32_t bytes = Get32(file.base + entry + 4);
        if (!file.Holds(int64_t{entry} + OLD_CODE_START, bytes)) return Damaged("code block");
        RewriteOldCode(file.base + entry + OLD_CODE_START, bytes);
    }
    return true;
}

void LoadDebugInfo(const uint8_t* data, int size) {
    DebugInfo_Clear();
    if (data == nullptr || size <= 8 || static_cast<uint64_t>(size) != uint64_t{Get32(data + 4)} + 8) return;
    const WadView file{data, static_cast<uint64_t>(size)};
    uint64_t offset = 8;
    WadChunk chunk;
    for (;;) {
        const WadStep step = Wad_NextChunk(file, offset, chunk);
        if (step == WadStep::End) break;
        if (step == WadStep::Damaged || !DebugChunk(chunk)) {
            DebugInfo_Clear();
            return;
        }
    }
    s_debug.data = data;
    s_debug.size = static_cast<uint64_t>(size);
}

const uint8_t* GetDebugInfo(int codeIndex) {
    if (s_debug.data == nullptr || codeIndex < 0 || static_cast<uint32_t>(codeIndex) >= s_debug.indexCount) return nullptr;
    const int32_t j = static_cast<int32_t>(Get32(s_debug.data + s_debug.index + 4 * uint64_t(codeIndex)));
    if (j < 0 || static_cast<uint32_t>(j) >= s_debug.recordCount) return nullptr;
    const uint32_t record = Get32(s_debug.data + s_debug.records + 4 * uint64_t(j));
    return record != 0 && record < s_debug.size ? s_debug.data + record : nullptr;
}

void DebugInfo_Clear() {
    s_debug = DebugFile{};
    g_DebugInstNameCount = 0;
    g_DebugScriptCount = 0;
}
