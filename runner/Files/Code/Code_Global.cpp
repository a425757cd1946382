#include "Files/Code/Code_Global.h"

#include <cstring>
#include <memory>

#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Serialise.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/Javascript_Core.h"
#include "Files/Instance/ZubObject.h"
#include "Files/Variable/Variable_BuiltIn.h"

std::vector<uint8_t> globdecl;
int32_t g_nGlobalVariables = 0;
CScope* g_pScopeHead = nullptr;

namespace {

constexpr size_t kInitialDeclarations = 10000;
constexpr size_t kDeclarationStep = 1000;
constexpr uint32_t kFirstWriteFlags = ERV_Enumerable | ERV_Configurable | ERV_Writable;
constexpr const char* kFormatChanged = "Save game format has changed";
// Smallest record of a member: its slot id and a kind word.
constexpr int32_t kMinMemberBytes = 8;

CScope g_globalScope{nullptr, nullptr};

bool HasMemberRoom(const ZubObjectBase* object) { return object != nullptr; }

bool IsUnset(const RValue* value) { return value == nullptr || value->Kind() == VALUE_UNSET; }

void MakeUnset(RValue* value) {
    value->v64 = 0;
    value->flags = 0;
    value->kind = VALUE_UNSET;
}

// The index of the built-in function named like the variable, or -1.
int BuiltInFunctionNamed(int id) {
    int index = -1;
    const char* name = Code_Variable_Find_Name(nullptr, id);
    if (name == nullptr || !Code_Function_Find(name, &index)) return -1;
    return index >= 0 && index < the_numb ? index : -1;
}

// out becomes a new unbound method value of the built-in.
void MakeBuiltInMethod(RValue* out, int functionIndex) {
    FREE_RValue(out);
    ZubSetScriptRef(out);
    static_cast<CScriptRef*>(out->pObj)->m_pfnBuiltin = the_functions[functionIndex].function;
}

RValue* PrepareArrayMember(ZubObjectBase* object, RValue* cell) {
    if (cell->Kind() == VALUE_ARRAY) return cell;
    FREE_RValue(cell);
    cell->pArray = ARRAY_RefAlloc();
    cell->kind = VALUE_ARRAY;
    DeterminePotentialRoot(object, cell->pArray->m_pHolder);
    return cell;
}

// Stores into an object's member, giving a member that was unset the flags 7.
void StoreGlobalMember(ZubObjectBase* object, int id, int arrayIndex, RValue* value) {
    PushContextStack(object);
    const RValue* existing = object->InternalReadZubVar(id);
    const bool firstWrite = IsUnset(existing);
    const uint32_t keptFlags = firstWrite ? kFirstWriteFlags : existing->flags;
    RValue* cell = object->InternalGetZubVar(id);
    SET_RValue(cell, value, object, arrayIndex);
    cell->flags = keptFlags;
    PopContextStack(1);
}

// ---------------------------------------------------------------- value records

void WriteField(IBuffer* buffer, eBuffer_Type type, uint32_t kind, int64_t payload) {
    RValue field{};
    field.v64 = payload;
    field.kind = kind;
    buffer->Write(type, &field);
}

void WriteInt(IBuffer* buffer, int32_t value) { WriteField(buffer, buffer_s32, VALUE_INT32, value); }

// Reads a saved section, refusing anything the bytes left cannot hold.
class SaveReader {
public:
    explicit SaveReader(IBuffer* buffer) : m_buffer(buffer) {}

    int32_t BytesLeft() const {
        const int64_t left = int64_t(m_buffer->m_Size) - m_buffer->m_Tell;
        return left > 0 ? static_cast<int32_t>(left) : 0;
    }

    bool ReadInt(int32_t* out) {
        RValue field{};
        if (m_buffer->Read(buffer_s32, &field) != 0) return false;
        *out = field.v32;
        return true;
    }

    // A count of records of at least recordBytes each.
    bool ReadCount(int32_t recordBytes, int32_t* out) {
        return ReadInt(out) && *out >= 0 && int64_t(*out) * recordBytes <= BytesLeft();
    }

    // One value record into a fresh value.
    bool ReadValue(RValue* out) { return RValue_DeSerialise(m_buffer, out); }

private:
    IBuffer* m_buffer;
};

// A global read back from a save, released unless it is stored.
struct SavedMember {
    int32_t id = -1;
    RValue value{};

    SavedMember() { MakeUnset(&value); }
    ~SavedMember() { FREE_RValue(&value); }
    SavedMember(const SavedMember&) = delete;
    SavedMember& operator=(const SavedMember&) = delete;
};

// The globals section read whole before anything is applied.
struct SavedGlobals {
    std::vector<uint8_t> declarations;
    int32_t memberCount = 0;
    std::unique_ptr<SavedMember[]> members;
};

// Named variables (except the engine's "@@" names) and global built-ins.
bool IsLoadableSlot(int id) {
    if (id >= g_nStartGlobalVariables && id < builtin_numb) return true;
    if (id < VARIABLE_FIRST_NAMED_SLOT) return false;
    const char* name = Code_Variable_Find_Name(nullptr, id);
    return name != nullptr && std::strcmp(name, "<unknown variable>") != 0 && std::strncmp(name, "@@", 2) != 0;
}

bool ReadDeclarations(SaveReader& reader, std::vector<uint8_t>* out) {
    int32_t count = 0;
    if (!reader.ReadCount(4, &count)) return false;
    out->assign(static_cast<size_t>(count), 0);
    for (int32_t i = 0; i < count; ++i) {
        int32_t flag = 0;
        if (!reader.ReadInt(&flag)) return false;
        (*out)[static_cast<size_t>(i)] = flag != 0 ? 1 : 0;
    }
    return true;
}

bool ReadMembers(SaveReader& reader, SavedGlobals* saved) {
    if (!reader.ReadCount(kMinMemberBytes, &saved->memberCount)) return false;
    saved->members = std::make_unique<SavedMember[]>(static_cast<size_t>(saved->memberCount));
    for (int32_t i = 0; i < saved->memberCount; ++i) {
        SavedMember& member = saved->members[static_cast<size_t>(i)];
        if (!reader.ReadInt(&member.id) || !IsLoadableSlot(member.id)) return false;
        if (!reader.ReadValue(&member.value)) return false;
    }
    return true;
}

uint32_t GlobalMemberCount() {
    return g_pGlobal != nullptr && g_pGlobal->m_zubvarsMap != nullptr
               ? static_cast<uint32_t>(g_pGlobal->m_zubvarsMap->m_numUsed)
               : 0;
}

bool IsObjectKind(const RValue& value) { return value.Kind() == VALUE_OBJECT || value.Kind() == VALUE_ACCESSOR; }

void ApplySavedGlobals(SavedGlobals& saved, bool keepObjects) {
    globdecl = std::move(saved.declarations);
    for (int32_t i = 0; i < saved.memberCount; ++i) {
        SavedMember& member = saved.members[static_cast<size_t>(i)];
        if (!keepObjects && IsObjectKind(member.value)) continue;
        Variable_Global_SetVar(member.id, ARRAY_INDEX_NO_INDEX, &member.value);
    }
}

// ---------------------------------------------------------------- scope chain

// The first scope whose member is set, or null.
CScope* ScopeHolding(int id, RValue** cell) {
    for (CScope* scope = g_pScopeHead; scope != nullptr; scope = scope->m_pNext) {
        if (!HasMemberRoom(scope->m_pObject)) continue;
        RValue* member = scope->m_pObject->InternalReadZubVar(id);
        if (!IsUnset(member)) {
            *cell = member;
            return scope;
        }
    }
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- declarations

void Variable_Global_Init() {
    globdecl.assign(kInitialDeclarations, 0);
    g_globalScope = {g_pGlobal, nullptr};
    g_pScopeHead = &g_globalScope;
}

void Variable_Global_Free() { std::vector<uint8_t>().swap(globdecl); }

void Variable_Global_Declare(int id) {
    if (id < VARIABLE_FIRST_NAMED_SLOT) return;
    const auto index = static_cast<size_t>(id - VARIABLE_FIRST_NAMED_SLOT);
    size_t size = globdecl.size();
    while (size <= index) size += kDeclarationStep;
    globdecl.resize(size, 0);
    globdecl[index] = 1;
}

bool Variable_Global_Declared(int id) {
    if (id < VARIABLE_FIRST_NAMED_SLOT) return false;
    const auto index = static_cast<size_t>(id - VARIABLE_FIRST_NAMED_SLOT);
    return index < globdecl.size() && globdecl[index] != 0;
}

// ---------------------------------------------------------------- reads and writes

bool Variable_Global_GetVar(int id, int arrayIndex, RValue* out, bool prepareArray, bool extension) {
    if (!HasMemberRoom(g_pGlobal)) return false;
    RValue* cell = g_pGlobal->InternalGetZubVar(id);
    if (prepareArray) cell = PrepareArrayMember(g_pGlobal, cell);
    ZubObjectBase* const savedContainer = g_pGetRValueContainer;
    g_pGetRValueContainer = g_pGlobal;
    const bool result = GET_RValue(out, cell, g_pGlobal, arrayIndex, prepareArray, extension);
    g_pGetRValueContainer = savedContainer;
    if (!IsUnset(out)) return result;
    const int function = BuiltInFunctionNamed(id);
    if (function < 0) return result;
    MakeBuiltInMethod(out, function);
    return true;
}

void Variable_Global_SetVar(int id, int arrayIndex, RValue* value) {
    if (HasMemberRoom(g_pGlobal)) StoreGlobalMember(g_pGlobal, id, arrayIndex, value);
}

void Variable_Scope_SetVar(int id, int arrayIndex, RValue* value) {
    RValue* cell = nullptr;
    CScope* scope = ScopeHolding(id, &cell);
    if (scope == nullptr) {
        if (g_pScopeHead != nullptr && HasMemberRoom(g_pScopeHead->m_pObject))
            StoreGlobalMember(g_pScopeHead->m_pObject, id, arrayIndex, value);
        return;
    }
    if (IsNativeProperty(cell)) {
        SET_RValue_Property(cell, value, scope->m_pObject, arrayIndex);
        return;
    }
    StoreGlobalMember(scope->m_pObject, id, arrayIndex, value);
}

bool Variable_Scope_DeleteVar(int id, int) {
    RValue* cell = nullptr;
    if (ScopeHolding(id, &cell) == nullptr) return true;
    if ((cell->flags & ERV_Configurable) == 0) return false;
    FREE_RValue(cell);
    MakeUnset(cell);
    return true;
}

// ---------------------------------------------------------------- saved games

void Variable_Global_Serialise(IBuffer* buffer) {
    WriteInt(buffer, g_nGlobalVariables);
    WriteInt(buffer, static_cast<int32_t>(globdecl.size()));
    for (uint8_t flag : globdecl) WriteInt(buffer, flag);
    WriteInt(buffer, static_cast<int32_t>(GlobalMemberCount()));
    if (GlobalMemberCount() == 0) return;
    const StructVarsMap* map = g_pGlobal->m_zubvarsMap;
    for (int i = 0; i < map->m_curSize; ++i) {
        const StructVarsMap::Element& element = map->m_elements[i];
        if (element.hash == 0) continue;
        RValue value;
        MakeUnset(&value);
        Variable_Global_GetVar(element.k, ARRAY_INDEX_NO_INDEX, &value, false, false);
        WriteInt(buffer, element.k);
        RValue_Serialise(buffer, &value);
        FREE_RValue(&value);
    }
}

bool Variable_Global_DeSerialise(IBuffer* buffer, bool keepObjects) {
    SaveReader reader(buffer);
    int32_t variableCount = 0;
    if (!reader.ReadInt(&variableCount) || variableCount != g_nGlobalVariables) {
        ZubErrorC(kFormatChanged);
        return false;
    }
    SavedGlobals saved;
    if (!ReadDeclarations(reader, &saved.declarations) || !ReadMembers(reader, &saved)) {
        ZubErrorC(kFormatChanged);
        return false;
    }
    if (static_cast<uint32_t>(saved.memberCount) != GlobalMemberCount()) ZubErrorC(kFormatChanged);
    ApplySavedGlobals(saved, keepObjects);
    return true;
}
