// The path table: slots of paths with their names. Slots are never reused.
#include <memory>
#include <optional>
#include <string>

#include "Files/Code/Code_Error.h"
#include "Files/Path/Path_Class.h"
#include "Files/Room/Wad.h"
#include "Platform/Console.h"

namespace {

struct PathSlot {
    std::unique_ptr<CPath> path;
    std::optional<std::string> name;  // none for a free slot or an assigned one
};

struct PathTable {
    std::vector<PathSlot> slots;
    int capacity = 0;
};

PathTable& Table() {
    static PathTable table;
    return table;
}

PathSlot* Slot(int index) {
    auto& slots = Table().slots;
    return index >= 0 && index < static_cast<int>(slots.size()) ? &slots[static_cast<size_t>(index)] : nullptr;
}

std::string NewName(int index) { return "__newpath" + std::to_string(index); }

// Appends a slot, growing the capacity by half (at least by 11 slots).
int AppendSlot(std::unique_ptr<CPath> path) {
    PathTable& table = Table();
    const int index = static_cast<int>(table.slots.size());
    if (index >= table.capacity) {
        const int grown = table.capacity * 3 / 2;
        table.capacity = grown > index ? grown : index + 11;
        table.slots.reserve(static_cast<size_t>(table.capacity));
    }
    table.slots.push_back({std::move(path), NewName(index)});
    return index;
}

}  // namespace

void Path_Init() {
    Table().slots.clear();
    Table().slots.shrink_to_fit();
    Table().capacity = 0;
}

void Path_Quit() { Path_Init(); }

bool Path_Load(const uint8_t* chunk, uint32_t size, const uint8_t* base) {
    Path_Init();
    const WadView file{base, g_pWADEndAddress >= base ? static_cast<uint64_t>(g_pWADEndAddress - base) : 0};
    uint64_t at = 0;
    if (!file.OffsetOf(chunk, size, at) || size < 4 || file.U32(at) > (size - 4) / 4) {
        dbg_csol.Output("PATH: chunk of %u bytes does not hold its path table\n", size);
        return false;
    }
    const uint32_t count = file.U32(at);
    PathTable& table = Table();
    table.slots.resize(count);
    table.capacity = static_cast<int>(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t record = file.U32(at + 4 + 4 * uint64_t{i});
        if (record == 0) continue;
        auto path = std::make_unique<CPath>();
        const char* name = file.Holds(record, 4) ? file.Text(file.U32(record)) : nullptr;
        if (name == nullptr || !path->LoadFromChunk(base, file.length, record)) {
            dbg_csol.Output("PATH: path %u: its record at %u is damaged\n", i, record);
            Path_Init();
            return false;
        }
        table.slots[i] = {std::move(path), std::string(name)};
    }
    return true;
}

int Path_Number() { return static_cast<int>(Table().slots.size()); }

int Path_Capacity() { return Table().capacity; }

bool Path_Exists(int index) { return Path_Data(index) != nullptr; }

const char* Path_Name(int index) {
    const PathSlot* slot = Slot(index);
    if (slot == nullptr || slot->path == nullptr) return "<undefined>";
    return slot->name ? slot->name->c_str() : nullptr;
}

int Path_Find(const char* name) {
    const auto& slots = Table().slots;
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].path != nullptr && slots[i].name && *slots[i].name == name) return static_cast<int>(i);
    return -1;
}

void Path_List(std::vector<int>& out) {
    const auto& slots = Table().slots;
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].path != nullptr) out.push_back(static_cast<int>(i));
}

CPath* Path_Data(int index) {
    PathSlot* slot = Slot(index);
    return slot != nullptr ? slot->path.get() : nullptr;
}

int Path_Add() { return AppendSlot(std::make_unique<CPath>()); }

bool Path_Delete(int index) {
    PathSlot* slot = Slot(index);
    if (slot == nullptr || slot->path == nullptr) return false;
    *slot = PathSlot{};
    return true;
}

int Path_Duplicate(int index) {
    const CPath* source = Path_Data(index);
    if (source == nullptr) return -1;
    auto copy = std::make_unique<CPath>();
    copy->Assign(*source);
    PathTable& table = Table();
    const int added = AppendSlot(std::move(copy));
    table.capacity = static_cast<int>(table.slots.size());
    return added;
}

bool Path_Assign(int target, int source) {
    const CPath* from = Path_Data(source);
    PathSlot* slot = Slot(target);
    if (from == nullptr || slot == nullptr) return false;
    if (target == source) {
        ZubError("ERROR: Can not assign a path to itself!");
        return false;
    }
    if (slot->path == nullptr) slot->path = std::make_unique<CPath>();
    slot->path->Assign(*from);
    return true;
}

int CountPaths() {
    int count = 0;
    for (const PathSlot& slot : Table().slots) count += slot.path != nullptr ? 1 : 0;
    return count;
}
