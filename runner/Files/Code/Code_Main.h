// Code entries: the event, room and script code the runner executes by entry
// number.
#pragma once

#include <cstdint>

#include "Files/Code/VM_Exec.h"

struct VMBuffer;

// Entry kinds.
enum : int32_t {
    CODE_KIND_CODE = 1,         // 2 (a constructor's) runs alike
    CODE_KIND_CONSTANT = 3,
};

struct CCode {
    CCode* m_pNext = nullptr;  // list of all entries
    int32_t m_kind;
    uint8_t m_flag = 1;
    const char* m_pText = "";  // source text for error reports
    RValue m_constant;         // the value of a constant entry
    VMBuffer* m_pVM = nullptr;         // bytecode; null for compiled code
    VMBuffer* m_pDebugInfo = nullptr;  // line table of the bytecode
    const char* m_pText2 = "";
    const char* m_pName = nullptr;
    int32_t m_index;
    CompiledFunctionEntry* m_pCompiled = nullptr;
    uint8_t m_unlisted = 0;
    int32_t m_isScript = 0;
    int32_t m_locals = 0;
    int32_t m_args = 0;
    uint32_t m_flags;
    ZubObjectBase* m_pStatic = nullptr;

    // The compiled function is entry index (low 31 bits) of the link
    // record's table; an index naming no entry leaves the entry without code.
    CCode(int index, bool flag);
    virtual ~CCode();
    CCode(const CCode&) = delete;
    CCode& operator=(const CCode&) = delete;

    const char* GetText() const { return m_pText; }
};

// The list of all entries and its length.
extern CCode* g_pFirstCode;
extern int g_TotalCodeBlocks;

// Makes an entry (none for index -1) at the next free position; answers the
// position.
int Code_CreateEntry(int index, bool flag);
// The entry at the position, or null outside 0 .. count - 1.
CCode* Code_GetEntry(int n);
// Deletes every entry and empties the table.
void Code_FreeEntries();

// Runs the entry: a script with no arguments into the result, an event on
// self and other, a constant copied into the result. Always true.
bool Code_Execute(CInstance* self, CInstance* other, CCode* code, RValue* result, bool flag);
bool Code_Execute_Special(CInstance* self, CInstance* other, CCode* code, RValue* result, bool flag);

void Code_Main_SET_Argument_Relative(int value);
bool Code_Main_GET_Argument_Relative();
