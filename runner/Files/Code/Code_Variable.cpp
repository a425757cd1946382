#include "Files/Code/Code_Variable.h"

#include <cstring>

#include "Files/Code/Code_String.h"
#include "Files/Instance/ZubObject.h"
#include "Files/Variable/Variable_BuiltIn.h"
#include "Platform/MemoryManager.h"

cARRAY_OF_POINTERS g_VarNamesInstance{};
cARRAY_OF_POINTERS g_VarNamesGlobal{};
CHashMap<const char*, int, 3>* g_instanceVarLookup = nullptr;
char** VarNames = nullptr;
int VarNumb = 0;
bool g_subFunctionsOption = true;

ZubObjectBase* g_pGlobal = nullptr;
int32_t g_nInstanceVariables = 0;

namespace {

constexpr const char* kUnknownVariable = "<unknown variable>";

int NextCapacity(int capacity) { return capacity == 0 ? 8 : (3 * capacity + 2) / 2; }

void FreeLookupKey(const char** key, int*) { ZubStrFree(*key); }

CHashMap<const char*, int, 3>* NewLookup() {
    auto* lookup = new CHashMap<const char*, int, 3>();
    lookup->m_deleteValue = FreeLookupKey;
    return lookup;
}

CHashMap<const char*, int, 3>& Lookup() {
    if (g_instanceVarLookup == nullptr) g_instanceVarLookup = NewLookup();
    return *g_instanceVarLookup;
}

void DeleteLookup() {
    if (g_instanceVarLookup == nullptr) return;
    for (auto& element : *g_instanceVarLookup) ZubStrFree(element.key);
    delete g_instanceVarLookup;
    g_instanceVarLookup = nullptr;
}

int LookupId(const char* name) {
    if (g_instanceVarLookup == nullptr) return -1;
    const int* id = g_instanceVarLookup->FindCheckKey(name);
    return id != nullptr ? *id : -1;
}

// The name the lookup holds under the id (the last in slot order), or null.
const char* LookupName(int id) {
    if (g_instanceVarLookup == nullptr) return nullptr;
    const char* name = nullptr;
    for (const auto& element : *g_instanceVarLookup)
        if (element.value == id) name = element.key;
    return name;
}

int AllocateInstanceName(const char* name) {
    char* copy = ZubStrDup(name);
    const int id = VARIABLE_FIRST_NAMED_SLOT + g_VarNamesInstance.Append(copy);
    Lookup().Insert(ZubStrDup(name), id);
    return id;
}

void GrowLegacy(int count) {
    MemoryManager::SetLength(reinterpret_cast<void**>(&VarNames), sizeof(char*) * static_cast<size_t>(count),
                             __FILE__, __LINE__);
    VarNumb = count;
}

int LegacyPosition(const char* name) {
    for (int i = 0; i < VarNumb; ++i)
        if (VarNames[i] != nullptr && std::strcmp(VarNames[i], name) == 0) return i;
    return -1;
}

const char* LegacyName(int id) {
    const int index = id - VARIABLE_FIRST_NAMED_SLOT;
    if (index < 0 || index >= VarNumb || VarNames[index] == nullptr) return kUnknownVariable;
    return VarNames[index];
}

const char* NamedVariableName(int id) {
    if (!g_subFunctionsOption) return LegacyName(id);
    const char* name = g_VarNamesInstance.Get(id - VARIABLE_FIRST_NAMED_SLOT);
    if (name == nullptr) name = LookupName(id);
    return name != nullptr ? name : kUnknownVariable;
}

}  // namespace

// ---------------------------------------------------------------- name arrays

void cARRAY_OF_POINTERS::Reset(int capacity) {
    MemoryManager::Free(Items, false);
    Items = nullptr;
    Length = 0;
    Count = 0;
    if (capacity <= 0) return;
    Items = static_cast<char**>(
        MemoryManager::Alloc(sizeof(char*) * static_cast<size_t>(capacity), __FILE__, __LINE__, true));
    Length = capacity;
}

void cARRAY_OF_POINTERS::SetAt(int index, char* text) {
    if (index >= Length) {
        int capacity = Length;
        while (capacity <= index) capacity = NextCapacity(capacity);
        MemoryManager::SetLength(reinterpret_cast<void**>(&Items), sizeof(char*) * static_cast<size_t>(capacity),
                                 __FILE__, __LINE__);
        Length = capacity;
    }
    if (Items[index] != text) ZubStrFree(Items[index]);
    Items[index] = text;
    if (index >= Count) Count = index + 1;
}

int cARRAY_OF_POINTERS::Append(char* text) {
    const int index = Count;
    SetAt(index, text);
    return index;
}

// ---------------------------------------------------------------- the global object

ZubObjectBase* Code_Variable_CreateGlobal(int memberCount) {
    if (g_pGlobal == nullptr)
        g_pGlobal = ZubObjectBase::Alloc(static_cast<unsigned>(memberCount), static_cast<int>(VALUE_UNSET),
                                         OBJECT_KIND_ZUBOBJECTBASE);
    return g_pGlobal;
}

// ---------------------------------------------------------------- finding

int Code_Variable_Find_Slot_From_Local_Name(const char* name) { return name != nullptr ? LookupId(name) : -1; }

int Code_Variable_Find_Slot_From_Name(ZubObjectBase*, const char* name) {
    if (name == nullptr) return -1;
    const int id = LookupId(name);
    return id >= 0 ? id : Variable_BuiltIn_Find(name);
}

int Code_Variable_Find_Slot_From_Global_Name(const char* name) {
    if (name == nullptr) return -1;
    for (int i = 0; i < g_VarNamesGlobal.Count; ++i) {
        const char* entry = g_VarNamesGlobal.Items[i];
        if (entry != nullptr && std::strcmp(entry, name) == 0) return i;
    }
    return -1;
}

int New_Code_Variable_Find(const char* name, int kind) {
    if (name == nullptr) return -1;
    const int builtIn = Variable_BuiltIn_Find(name);
    if (builtIn >= 0) return builtIn;
    switch (kind) {
    case 0:
    case 1:
    case 2:
    case 4: return LookupId(name);
    default: return -1;
    }
}

int Variable_FindNameNoAlloc(const char* name) {
    if (name == nullptr) return -1;
    const int position = LegacyPosition(name);
    return position >= 0 ? VARIABLE_FIRST_NAMED_SLOT + position : -1;
}

// ---------------------------------------------------------------- finding or allocating

int Code_Variable_FindAlloc_Slot_From_Name(ZubObjectBase*, const char* name) {
    if (name == nullptr) return -1;
    const int id = LookupId(name);
    if (id >= 0) return id;
    const int builtIn = Variable_BuiltIn_Find(name);
    if (builtIn >= 0) return builtIn;
    return AllocateInstanceName(name);
}

int Code_Variable_Find_Set(const char* name, int, int) { return Code_Variable_FindAlloc_Slot_From_Name(nullptr, name); }

void InsertToInstanceVarLookup(const char* name, int id) { Lookup().Insert(ZubStrDup(name), id); }

int Variable_FindName(const char* name) {
    if (name == nullptr) return -1;
    int position = LegacyPosition(name);
    if (position < 0) {
        position = VarNumb;
        GrowLegacy(VarNumb + 1);
        VarNames[position] = ZubStrDup(name);
    }
    return VARIABLE_FIRST_NAMED_SLOT + position;
}

int Code_Variable_Find(const char* name) {
    const int builtIn = Variable_BuiltIn_Find(name);
    return builtIn >= 0 ? builtIn : Variable_FindName(name);
}

// Names handed out stay valid: only the array is released.
void Code_Variable_Create_Legacy(int count) {
    MemoryManager::Free(VarNames, false);
    VarNames = nullptr;
    VarNumb = 0;
    if (count > 0) GrowLegacy(count);
}

void Code_Variable_Enter_Slot(const char* name, int id) {
    const int index = id - VARIABLE_FIRST_NAMED_SLOT;
    if (name == nullptr || index < 0) return;
    if (index >= VarNumb) GrowLegacy(index + 1);
    ZubStrFree(VarNames[index]);
    VarNames[index] = ZubStrDup(name);
    g_VarNamesInstance.SetAt(index, ZubStrDup(name));
    InsertToInstanceVarLookup(name, id);
}

// ---------------------------------------------------------------- id to name

const char* Code_Variable_Find_Name(ZubObjectBase*, int id) {
    if (id < VARIABLE_FIRST_NAMED_SLOT) return Variable_BuiltIn_Find_Name(id);
    return NamedVariableName(id);
}

const char* Variable_GetName_Scope(ZubObjectBase*, int id) {
    return id < VARIABLE_FIRST_NAMED_SLOT ? kUnknownVariable : NamedVariableName(id);
}

const char* Variable_GetName(int id) { return LegacyName(id); }

// ---------------------------------------------------------------- set-up

void Code_Variable_Init(int globalCount, int instanceCount, int) {
    g_VarNamesGlobal.Reset(globalCount);
    g_VarNamesInstance.Reset(instanceCount);
    DeleteLookup();
    g_instanceVarLookup = NewLookup();
}

void FINALIZE_Code_Variable() {}
