#include "Files/Code/Code_Main.h"

#include <algorithm>
#include <cstring>

#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Link.h"
#include "Platform/MemoryManager.h"

CCode* g_pFirstCode = nullptr;
int g_TotalCodeBlocks = 0;

namespace {

constexpr uint32_t INDEX_MASK = 0x7FFFFFFF;

CCode** g_ppCodeEntries = nullptr;
int g_codeEntriesCapacity = 0;
int g_codeEntriesCount = 0;
bool g_argumentRelative = false;

bool IsScriptName(const char* name) {
    return std::strncmp(name, "kez_Script", 10) == 0 || std::strncmp(name, "kez_GlobalScript", 16) == 0;
}

void GrowEntries() {
    const int numCompiled = g_pLLVMVars != nullptr ? static_cast<int>(g_pLLVMVars->numCompiledFunctions) : 0;
    const int grown = g_codeEntriesCapacity == 0 ? numCompiled : (3 * g_codeEntriesCapacity + 1) / 2;
    const int capacity = std::max(grown, g_codeEntriesCapacity + 1);
    g_ppCodeEntries = static_cast<CCode**>(MemoryManager::ReAlloc(
        g_ppCodeEntries, sizeof(CCode*) * static_cast<size_t>(capacity), __FILE__, __LINE__, false));
    std::fill(g_ppCodeEntries + g_codeEntriesCapacity, g_ppCodeEntries + capacity, nullptr);
    g_codeEntriesCapacity = capacity;
}

void Unlist(CCode* code) {
    for (CCode** link = &g_pFirstCode; *link != nullptr; link = &(*link)->m_pNext) {
        if (*link != code) continue;
        *link = code->m_pNext;
        --g_TotalCodeBlocks;
        return;
    }
}

bool ExecuteIt(CInstance* self, CInstance* other, CCode* code, RValue* result) {
    Code_Error_Occured = 0;
    if (code->m_kind == CODE_KIND_CONSTANT) {
        COPY_RValue(result, &code->m_constant);
        return true;
    }
    const CompiledFunctionEntry* compiled = code->m_pCompiled;
    if (compiled == nullptr) return true;
    if (code->m_isScript)
        compiled->Script()(self, other, static_cast<ZubRValue&>(*result), 0, nullptr);
    else
        compiled->Event()(self, other);
    return true;
}

}  // namespace

CCode::CCode(int index, bool flag) : m_kind(CODE_KIND_CODE + (flag ? 1 : 0)), m_index(static_cast<int32_t>(index & INDEX_MASK)),
      m_flags(static_cast<uint32_t>(index) & ~INDEX_MASK) {
    m_constant.v64 = 0;
    m_constant.flags = 0;
    m_constant.kind = VALUE_UNSET;
    m_pCompiled = Code_Link_Entry(m_index);
    if (m_pCompiled != nullptr) {
        m_pName = m_pCompiled->name;
        m_isScript = IsScriptName(m_pName) ? 1 : 0;
    }
    if (index < 0) {
        m_unlisted = 1;
        return;
    }
    m_pNext = g_pFirstCode;
    g_pFirstCode = this;
    ++g_TotalCodeBlocks;
}

CCode::~CCode() {
    if (!m_unlisted) Unlist(this);
    FREE_RValue(&m_constant);
}

int Code_CreateEntry(int index, bool flag) {
    if (g_codeEntriesCount == g_codeEntriesCapacity) GrowEntries();
    g_ppCodeEntries[g_codeEntriesCount] = index != -1 ? new CCode(index, flag) : nullptr;
    return g_codeEntriesCount++;
}

CCode* Code_GetEntry(int n) { return n >= 0 && n < g_codeEntriesCount ? g_ppCodeEntries[n] : nullptr; }

void Code_FreeEntries() {
    for (int i = 0; i < g_codeEntriesCount; ++i) delete g_ppCodeEntries[i];
    MemoryManager::Free(g_ppCodeEntries, false);
    g_ppCodeEntries = nullptr;
    g_codeEntriesCapacity = 0;
    g_codeEntriesCount = 0;
}

bool Code_Execute(CInstance* self, CInstance* other, CCode* code, RValue* result, bool) {
    return ExecuteIt(self, other, code, result);
}

bool Code_Execute_Special(CInstance* self, CInstance* other, CCode* code, RValue* result, bool) {
    return ExecuteIt(self, other, code, result);
}

void Code_Main_SET_Argument_Relative(int value) { g_argumentRelative = value == 1; }

bool Code_Main_GET_Argument_Relative() { return g_argumentRelative; }
