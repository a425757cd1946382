// The bytecode tables of the game data file (VARI, FUNC, CODE) and the debug
// file beside it. Every offset and every hop of a reference chain is checked
// against the file before it is read or written.
#pragma once

#include <cstdint>

// Registers the variables and writes their ids into the bytecode. A payload
// under 32 bytes holds none. False for a damaged table or chain; a name the
// runtime refuses ends the process with status 1.
bool VARI_Load(const uint8_t* payload, uint32_t length, const uint8_t* base);
bool OLD_VARI_Load(const uint8_t* payload, uint32_t length, const uint8_t* base);
// Resolves the function names and writes their indices into the bytecode;
// an unknown name ends the process with status 1.
bool FUNC_Load(const uint8_t* payload, uint32_t length, const uint8_t* base);
bool OLD_FUNC_Load(const uint8_t* payload, uint32_t length, const uint8_t* base);
// Files of version 14 and lower: converts every code entry's instructions
// to the current opcodes, in place.
bool Code_Patch(const uint8_t* payload, uint32_t length, const uint8_t* base);
// The conversion over one code block, and over the instruction at position;
// the latter answers the position of the next instruction.
void RewriteOldCode(uint8_t* code, uint32_t length);
uint32_t RewriteOldCodeInstruction(uint8_t* code, uint32_t position);
// Bytes of an operand of the type.
uint32_t ParamSize(uint32_t type);

// Reads the debug file (kept by the caller); one whose size does not match
// its header, or whose chunks are damaged, is ignored.
void LoadDebugInfo(const uint8_t* data, int size);
// The debug record of a code entry, or null.
const uint8_t* GetDebugInfo(int codeIndex);
extern int g_DebugInstNameCount;
extern int g_DebugScriptCount;
// Forgets the debug file.
void DebugInfo_Clear();

// Reports the load error for the name and ends the process with status 1.
[[noreturn]] void Code_Load_Fatal(const char* format, const char* name);
