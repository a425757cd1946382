// The ini built-ins: one current ini file at a time, and the fast entry
// points that compiled game code calls directly.
#pragma once

#include "Files/Code/RValue.h"

class IniFile;
struct CInstance;

// The current ini file of the built-ins; null while none is open.
extern IniFile* g_IniFile;

// Writes back and closes the current file, then opens the named one (save
// area when there, else bundle; an empty file when in neither). An empty
// name does nothing.
void ZubKez_ini_open(const char* name);
// Writes back and closes the current file, then opens a nameless file
// parsed from the text; it is never written to disk.
bool ZubKez_ini_open_from_string(const char* text);
// Writes back and closes the current file; its text in a block the caller
// frees with ZubFree, or null when no file is open.
char* ZubKez_ini_close();
double ZubKez_ini_read_real(const char* section, const char* key, double defaultValue);
// Stores the number formatted with "%f".
void ZubKez_ini_write_real(const char* section, const char* key, double value);

void F_IniOpenFromString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_IniOpen(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_IniClose(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_IniReadString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_IniReadReal(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_IniWriteString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_IniWriteReal(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_IniKeyExists(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_IniSectionExists(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_IniKeyDelete(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_IniSectionDelete(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
