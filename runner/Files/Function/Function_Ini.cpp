#include "Files/Function/Function_Ini.h"

#include <cstdio>
#include <cstdlib>

#include "Files/Base/IniFile.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_String.h"

IniFile* g_IniFile = nullptr;

namespace {

constexpr const char* kReadError = "Trying to read from undefined INI file";
constexpr const char* kWriteError = "Trying to write to undefined INI file";
constexpr const char* kChangeError = "Trying to change undefined INI file";

// Raises the error when no file is open (false while errors are suppressed).
bool RequireIniFile(const char* error)
{
    if (g_IniFile != nullptr) return true;
    ZubErrorC(error);
    return false;
}

// Writes back and destroys the current file; its text, or null.
char* CloseCurrentIniFile()
{
    if (g_IniFile == nullptr) return nullptr;
    char* text = g_IniFile->WriteIniFile(true);
    delete g_IniFile;
    g_IniFile = nullptr;
    return text;
}

void SetReal(RValue& result, double value)
{
    result.val = value;
    result.flags = 0;
    result.kind = VALUE_REAL;
}

}  // namespace

void ZubKez_ini_open(const char* name)
{
    if (name == nullptr || *name == '\0') return;
    ZubFree(CloseCurrentIniFile());
    g_IniFile = new IniFile(name, false, false);
    g_IniFile->ReadIniFile();
}

bool ZubKez_ini_open_from_string(const char* text)
{
    ZubFree(CloseCurrentIniFile());
    g_IniFile = new IniFile();
    g_IniFile->SetText(text);
    return true;
}

char* ZubKez_ini_close() { return CloseCurrentIniFile(); }

double ZubKez_ini_read_real(const char* section, const char* key, double defaultValue)
{
    if (!RequireIniFile(kReadError)) return defaultValue;
    const char* value = g_IniFile->ReadString(section, key, nullptr);
    return value != nullptr ? std::atof(value) : defaultValue;
}

void ZubKez_ini_write_real(const char* section, const char* key, double value)
{
    if (!RequireIniFile(kWriteError)) return;
    char text[512];
    std::snprintf(text, sizeof text, "%f", value);
    g_IniFile->SetKey(section, key, text);
}

void F_IniOpenFromString(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    ZubKez_ini_open_from_string(ZubGetString(args, 0));
}

void F_IniOpen(RValue&, CInstance*, CInstance*, int, RValue* args) { ZubKez_ini_open(ZubGetString(args, 0)); }

void F_IniClose(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    char* text = ZubKez_ini_close();
    ZubCreateString(&result, text != nullptr ? text : "");
    ZubFree(text);
}

void F_IniReadString(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    if (!RequireIniFile(kReadError)) return;
    const char* value = g_IniFile->ReadString(ZubGetString(args, 0), ZubGetString(args, 1), nullptr);
    ZubCreateString(&result, value != nullptr ? value : ZubGetString(args, 2));
}

void F_IniReadReal(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    if (!RequireIniFile(kReadError)) return;
    const char* section = ZubGetString(args, 0);
    const char* key = ZubGetString(args, 1);
    SetReal(result, ZubKez_ini_read_real(section, key, ZubGetReal(args, 2)));
}

void F_IniWriteString(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (!RequireIniFile(kWriteError)) return;
    g_IniFile->SetKey(ZubGetString(args, 0), ZubGetString(args, 1), ZubGetString(args, 2));
}

void F_IniWriteReal(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (!RequireIniFile(kWriteError)) return;
    const char* section = ZubGetString(args, 0);
    const char* key = ZubGetString(args, 1);
    ZubKez_ini_write_real(section, key, ZubGetReal(args, 2));
}

void F_IniKeyExists(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    if (!RequireIniFile(kReadError)) return;
    SetReal(result, g_IniFile->GetKey(ZubGetString(args, 0), ZubGetString(args, 1)) != nullptr ? 1.0 : 0.0);
}

void F_IniSectionExists(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    if (!RequireIniFile(kReadError)) return;
    SetReal(result, g_IniFile->GetSection(ZubGetString(args, 0)) != nullptr ? 1.0 : 0.0);
}

void F_IniKeyDelete(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (!RequireIniFile(kChangeError)) return;
    g_IniFile->DeleteKey(ZubGetString(args, 0), ZubGetString(args, 1));
}

void F_IniSectionDelete(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (!RequireIniFile(kChangeError)) return;
    g_IniFile->DeleteSection(ZubGetString(args, 0));
}
