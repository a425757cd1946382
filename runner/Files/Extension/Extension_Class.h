// The extension model read from the game data file's extension chunk:
// packages of files (native libraries or script files) whose functions
// scripts call by extension function id, and typed options.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A text field: absent (no text at all) or a text.
using ExtText = std::optional<std::string>;

// Argument and result kinds.
enum : int32_t { EXT_KIND_STRING = 1, EXT_KIND_NUMBER = 2 };
constexpr int kExtMaxArgKinds = 16;

class CExtensionFunction {
public:
    ExtText name;
    ExtText externalName;
    int32_t kind = 0;  // 12: native call type 0, else 1
    int32_t id = 0;
    int32_t argCount = -1;
    int32_t returnType = EXT_KIND_NUMBER;
    class CExtensionPackage* package = nullptr;

    // Kinds above index 15 read as numbers; writes there are ignored.
    int32_t GetArgType(int index) const {
        return index >= 0 && index < kExtMaxArgKinds ? m_argTypes[index] : EXT_KIND_NUMBER;
    }
    void SetArgType(int index, int32_t kind) {
        if (index >= 0 && index < kExtMaxArgKinds) m_argTypes[index] = kind;
    }

private:
    int32_t m_argTypes[kExtMaxArgKinds] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
};

class CExtensionFile {
public:
    ExtText fileName;
    int32_t kind = 0;  // 5: functions never called natively
    ExtText initFunction;
    ExtText finalFunction;
    std::vector<CExtensionFunction> functions;

    // The first function whose external name, else name, equals the text.
    CExtensionFunction* FunctionFindName(const char* name);
    CExtensionFunction* FunctionFindId(int32_t id);
};

class CExtensionOption {
public:
    ExtText name;
    ExtText value;  // base64 of the value
    int32_t kind = 0;  // 0 boolean, 1 number, 2 string
};

class CExtensionPackage {
public:
    // Folder "temp%d" with a number from the engine's generator.
    CExtensionPackage();

    ExtText name;
    ExtText version;
    ExtText folder;
    ExtText className;
    std::vector<CExtensionFile> files;
    std::vector<CExtensionOption> options;

    CExtensionFunction* FunctionFindName(const char* name);
    CExtensionFunction* FunctionFindId(int32_t id);
    CExtensionOption* OptionFindName(const char* name);
};

// The packages in chunk order; an empty slot for a zero offset.
extern std::vector<CExtensionPackage*> Extension_Main_packages;
extern int32_t Extension_Main_number;

// Fills the model from the extension chunk; offsets count from the file's
// first byte. False (with a message) for an offset, count or text that does
// not lie inside the file.
bool Extension_Load(const uint8_t* payload, uint32_t length, const uint8_t* base);
// Forgets every package.
void Extension_Class_Free();
