#include "Files/Script/Script_Main.h"

#include <algorithm>
#include <cstring>

#include "Files/Code/Code_Link.h"
#include "Files/Code/Code_Main.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/VM_Exec.h"
#include "Files/Code/VM_Static.h"
#include "Files/Room/Room_Main.h"
#include "Files/Room/Wad.h"
#include "Files/Run/Run_Main.h"
#include "Files/Run/Run_Standins.h"
#include "Files/Runner/Runner_Form.h"
#include "Platform/Console.h"

ZubObjectBase* JS_Standard_Builtin_Function_Prototype = nullptr;

std::vector<CScript*> Script_Main_items;
int Script_Main_number = 0;
std::vector<const char*> Script_Main_names;
std::unordered_map<std::string, int> Script_Main_names_lookup;
std::vector<CCode*> g_ppGlobalScripts;

namespace {

constexpr char COMPILED_SCRIPT_PREFIX[] = "kez_Script_";
constexpr size_t COMPILED_SCRIPT_PREFIX_LENGTH = sizeof COMPILED_SCRIPT_PREFIX - 1;
constexpr char MISSING_SCRIPT_NAME[] = "Missing Func";
constexpr char UNDEFINED_SCRIPT_NAME[] = "<undefined>";
constexpr uint32_t CODE_INDEX_MASK = 0x7FFFFFFF;

// Lookups remembered by code index and by compiled function, misses included.
std::unordered_map<int, CScript*> g_pHashScriptIndex;
std::unordered_map<void (*)(), CScript*> g_pHashScriptRef;

void ForgetCaches() {
    g_pHashScriptIndex.clear();
    g_pHashScriptRef.clear();
}

// Appends the script (null for an empty slot) at the next position.
void AppendScript(CScript* script) {
    const int position = Script_Main_number;
    Script_Main_items.push_back(script);
    Script_Main_number = static_cast<int>(Script_Main_items.size());
    if (Script_Main_names.size() != static_cast<size_t>(position))
        dbg_csol.Output("Script_Main_names mismatch\n");
    Script_Main_names.push_back(script != nullptr ? script->m_name : MISSING_SCRIPT_NAME);
    if (script != nullptr) Script_Main_names_lookup[script->m_name] = position;
    ForgetCaches();
}

int ScriptCodeIndex(const CScript* script) {
    return script->m_code != nullptr ? script->m_code->m_index : script->m_codeIndex;
}

bool PerformScript(int position, CInstance* self, CInstance* other, int argc, RValue* result,
                   DynamicArrayOfRValue* args) {
    const CScript* script = Script_Data(position);
    if (script == nullptr) return false;
    if (script->m_compiled == nullptr) {
        CCode* code = script->m_code;
        return code == nullptr || Code_Execute_Special(self, other, code, result, self != nullptr);
    }
    std::vector<ZubRValue*> pointers(static_cast<size_t>(argc));
    for (int i = 0; i < argc; ++i) pointers[static_cast<size_t>(i)] = static_cast<ZubRValue*>(&args->arr[i]);
    script->m_compiled->Script()(self, other, static_cast<ZubRValue&>(*result), argc, pointers.data());
    return true;
}

bool PerformBuiltin(int index, CInstance* self, CInstance* other, int argc, RValue* result,
                    DynamicArrayOfRValue* args) {
    if (index < 0 || index >= the_numb) return false;
    SZubStackTrace frame(the_functions[index].name, -1);
    the_functions[index].function(*result, self, other, argc, args != nullptr ? args->arr : nullptr);
    return true;
}

bool CompileScripts() {
    for (CScript* script : Script_Main_items) {
        std::string error;
        if (script == nullptr || script->Compile(error)) continue;
        dbg_csol.Output("COMPILATION ERROR in Script: %s\n%s", script->m_name, error.c_str());
        return false;
    }
    return true;
}

// Runs the script-file bodies on the global object; a body that ends the
// game stops the rest.
void RunGlobalScripts() {
    auto* global = reinterpret_cast<CInstance*>(g_pGlobal);
    for (int i = 0; i < g_numGlobalScripts && New_Room != ROOM_GAME_END; ++i) {
        CCode* code = new CCode(g_pGlobalScripts[i], false);
        g_ppGlobalScripts.push_back(code);
        RValue result{};
        result.kind = VALUE_UNDEFINED;
        Code_Execute(global, global, code, &result, false);
        FREE_RValue(&result);
    }
}

}  // namespace

CScript::~CScript() { Clear(); }

void CScript::Clear() {
    delete m_code;
    m_code = nullptr;
    m_compiled = nullptr;
    m_codeIndex = -1;
}

void CScript::Free() { Clear(); }

bool CScript::LoadFromChunk(const WadView& file, uint64_t record) {
    if (!file.Holds(record, 8)) return false;
    const uint32_t nameOffset = file.U32(record);
    const char* name = nameOffset != 0 ? file.Text(nameOffset) : "";
    if (name == nullptr) return false;
    Clear();
    m_name = name;
    // The top bit of a code index marks a constructor.
    const uint32_t code = file.U32(record + 4);
    const bool constructor = code != 0xFFFFFFFFu && (code & ~CODE_INDEX_MASK) != 0;
    m_codeIndex = static_cast<int32_t>(constructor ? code & CODE_INDEX_MASK : code);
    if (constructor) m_flags |= SCRIPT_FLAG_CONSTRUCTOR;
    return true;
}

bool CScript::Compile(std::string& error) {
    if (m_compiled != nullptr || m_code != nullptr) return true;
    if (g_fZubC) {
        m_compiled = Code_Link_Entry(static_cast<int>(static_cast<uint32_t>(m_codeIndex) & CODE_INDEX_MASK));
        if (m_compiled == nullptr) error = "no compiled function at code index " + std::to_string(m_codeIndex) + "\n";
        return m_compiled != nullptr;
    }
    if (!g_fCompiledToVM) {
        error = "no code was loaded\n";
        return false;
    }
    m_code = new CCode(m_codeIndex, false);
    return true;
}

void Script_Init() {
    if (Script_Main_number == 0 && Script_Main_items.empty()) return;
    dbg_csol.Output("Script_Init called with Script_Main_number %d\n", Script_Main_number);
    for (CScript* script : Script_Main_items) delete script;
    Script_Main_items.clear();
    Script_Main_names.clear();
    Script_Main_names_lookup.clear();
    Script_Main_number = 0;
    ForgetCaches();
}

bool Script_Load(const uint8_t* chunk, uint32_t size, const uint8_t* base) {
    Script_Init();
    const WadView file{base, g_pWADEndAddress >= base ? static_cast<uint64_t>(g_pWADEndAddress - base) : 0};
    uint64_t at = 0;
    if (!file.OffsetOf(chunk, size, at) || size < 4 || file.U32(at) > (size - 4) / 4) {
        dbg_csol.Output("SCPT: chunk of %u bytes does not hold its script table\n", size);
        return false;
    }
    const uint32_t count = file.U32(at);
    Script_Main_items.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t record = file.U32(at + 4 + 4 * uint64_t{i});
        if (record == 0) {
            AppendScript(nullptr);
            continue;
        }
        auto* script = new CScript(nullptr);
        if (!script->LoadFromChunk(file, record)) {
            delete script;
            dbg_csol.Output("SCPT: script %u: its record at %u is damaged\n", i, record);
            return false;
        }
        AppendScript(script);
    }
    return true;
}

bool Script_Prepare() {
    if (JS_Standard_Builtin_Function_Prototype == nullptr) JS_Standard_Builtin_Function_Prototype = CreateMethodPrototype();
    if (!CompileScripts()) return false;
    RunGlobalScripts();
    return true;
}

void Script_Free() {
    dbg_csol.Output("Script_Free called with %d and global %d\n", Script_Main_number,
                    static_cast<int>(g_ppGlobalScripts.size()));
    for (CScript* script : Script_Main_items) delete script;
    for (CCode* code : g_ppGlobalScripts) delete code;
    Script_Main_items.clear();
    g_ppGlobalScripts.clear();
    Script_Main_names.clear();
    Script_Main_names_lookup.clear();
    Script_Main_number = 0;
    ForgetCaches();
    Method_Forget();
    Static_Forget();
    JS_Standard_Builtin_Function_Prototype = nullptr;
}

void FINALIZE_Script_Main() { Script_Free(); }

int Script_Find(const char* name) {
    const auto found = Script_Main_names_lookup.find(name);
    return found != Script_Main_names_lookup.end() ? found->second : -1;
}

// The lookup keeps the last position of each exact name, so the higher of
// the two spellings is the highest position matching either.
int Script_Find_Id(const char* name) {
    const int plain = Script_Find(name);
    const int compiled = Script_Find((std::string(COMPILED_SCRIPT_PREFIX) + name).c_str());
    const int position = std::max(plain, compiled);
    return position >= 0 ? CALLABLE_SCRIPT_BASE + position : -1;
}

CScript* Script_Data(int position) {
    if (position < 0 || position >= Script_Main_number) return nullptr;
    return Script_Main_items[static_cast<size_t>(position)];
}

int Script_Number() { return Script_Main_number; }

bool Script_Exists(int index) {
    if (index >= CALLABLE_SCRIPT_BASE) index -= CALLABLE_SCRIPT_BASE;
    return Script_Data(index) != nullptr;
}

const char* Script_Name(int position) {
    const CScript* script = Script_Data(position);
    return script != nullptr ? script->m_name : UNDEFINED_SCRIPT_NAME;
}

const char* Script_Id_Name(int index) {
    if (index >= CALLABLE_SCRIPT_BASE) index -= CALLABLE_SCRIPT_BASE;
    const char* name = Script_Name(index);
    if (std::strncmp(name, COMPILED_SCRIPT_PREFIX, COMPILED_SCRIPT_PREFIX_LENGTH) == 0)
        return name + COMPILED_SCRIPT_PREFIX_LENGTH;
    return name;
}

void Script_List(std::vector<int>& out) {
    for (int i = 0; i < Script_Main_number; ++i) out.push_back(CALLABLE_SCRIPT_BASE + i);
}

CScript* Script_FindCompileIndex(int codeIndex) {
    const auto cached = g_pHashScriptIndex.find(codeIndex);
    if (cached != g_pHashScriptIndex.end()) return cached->second;
    CScript* found = nullptr;
    for (CScript* script : Script_Main_items) {
        if (script == nullptr || ScriptCodeIndex(script) != codeIndex) continue;
        found = script;
        break;
    }
    g_pHashScriptIndex.emplace(codeIndex, found);
    return found;
}

CScript* Script_FindCallZubC(void (*function)()) {
    const auto cached = g_pHashScriptRef.find(function);
    if (cached != g_pHashScriptRef.end()) return cached->second;
    CScript* found = nullptr;
    for (CScript* script : Script_Main_items) {
        if (script == nullptr || script->m_compiled == nullptr || script->m_compiled->pFunc != function) continue;
        found = script;
        break;
    }
    g_pHashScriptRef.emplace(function, found);
    return found;
}

CScript* Script_Find_Parent(const char* name) {
    const CScript* named = Script_Data(Script_Find(name));
    if (named == nullptr || named->m_code == nullptr) return nullptr;
    for (int i = Script_Main_number - 1; i >= 0; --i) {
        CScript* script = Script_Main_items[static_cast<size_t>(i)];
        if (script == nullptr || script->m_code == nullptr || script->m_compiled != nullptr) continue;
        if (script->m_code->m_pVM == named->m_code->m_pVM) return script;
    }
    return nullptr;
}

bool Script_Perform(int index, CInstance* self, CInstance* other, int argc, RValue* result,
                    DynamicArrayOfRValue* args) {
    if (index >= CALLABLE_SCRIPT_BASE)
        return PerformScript(index - CALLABLE_SCRIPT_BASE, self, other, argc, result, args);
    return PerformBuiltin(index, self, other, argc, result, args);
}

int Script_Add(const char* name, CompiledFunctionEntry* compiled) {
    auto* script = new CScript(name);
    script->m_compiled = compiled;
    AppendScript(script);
    return Script_Number() - 1;
}
