// Ini files: parsing, reading every kind of value, and writing back.
#include <string>

#include "Files/Base/IniFile.h"
#include "Files/Runner/Runner_Main.h"
#include "Platform/MemoryManager.h"
#include "../FuzzTarget.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_fVerboseOutput = false;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    IniFile ini;
    ini.SetText(text.c_str());
    ini.ReadInt("a", "b", 0);
    ini.ReadFloat("a", "b", 0);
    ini.ReadString("Mac", "MajorVersion", "");
    ini.SetKey("a", "b", "c");
    ini.DeleteKey("x", "y");
    ini.DeleteSection("a");
    return ini.CalcFileSize() < 0;
}
