#include "Files/Code/Code_Variable.h"

#include <string>
#include <unordered_map>
#include <deque>

ZubObjectBase* g_pGlobal = nullptr;
int32_t g_nInstanceVariables = 0;

namespace {

struct NameTable {
    std::unordered_map<std::string, int> slots;
    std::deque<std::string> names;  // stable c_str() of every name
};

NameTable& Names() {
    static NameTable table;
    return table;
}

}  // namespace

int Code_Variable_Find_Slot_From_Name(ZubObjectBase*, const char* name) {
    if (name == nullptr) return -1;
    const auto& slots = Names().slots;
    const auto found = slots.find(name);
    return found == slots.end() ? -1 : found->second;
}

int Code_Variable_FindAlloc_Slot_From_Name(ZubObjectBase* object, const char* name) {
    if (name == nullptr) return -1;
    const int slot = Code_Variable_Find_Slot_From_Name(object, name);
    if (slot >= 0) return slot;
    NameTable& table = Names();
    const int id = VARIABLE_FIRST_NAMED_SLOT + static_cast<int>(table.names.size());
    table.names.emplace_back(name);
    table.slots.emplace(name, id);
    return id;
}

const char* Code_Variable_Find_Name(ZubObjectBase*, int slot) {
    const NameTable& table = Names();
    const int index = slot - VARIABLE_FIRST_NAMED_SLOT;
    if (index < 0 || index >= static_cast<int>(table.names.size())) return "<unknown variable>";
    return table.names[static_cast<size_t>(index)].c_str();
}
