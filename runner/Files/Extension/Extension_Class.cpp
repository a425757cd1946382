#include "Files/Extension/Extension_Class.h"

#include <cstring>

#include "Files/Function/Function_Random.h"
#include "Files/Room/Wad.h"
#include "Platform/Console.h"

std::vector<CExtensionPackage*> Extension_Main_packages;
int32_t Extension_Main_number = 0;

namespace {

bool Equals(const ExtText& text, const char* other) { return text.has_value() && *text == other; }

// Bounds-checked reads of the chunk; any fault marks the reader failed.
class ChunkReader {
public:
    explicit ChunkReader(const WadView& file) : m_file(file) {}

    uint32_t U32(uint64_t offset) {
        if (!m_file.Holds(offset, 4)) return Fail();
        return m_file.U32(offset);
    }
    // A text field: absent for offset 0.
    ExtText Text(uint64_t fieldOffset) {
        const uint32_t at = U32(fieldOffset);
        if (at == 0) return std::nullopt;
        const char* text = m_file.Text(at);
        if (text == nullptr) {
            Fail();
            return std::nullopt;
        }
        return std::string(text);
    }
    // A count of u32 entries following `offset`, checked against the file.
    uint32_t Count(uint64_t offset) {
        const uint32_t count = U32(offset);
        return m_file.Holds(offset + 4, uint64_t{count} * 4) ? count : Fail();
    }
    bool Ok() const { return m_ok; }

private:
    uint32_t Fail() {
        m_ok = false;
        return 0;
    }

    WadView m_file;
    bool m_ok = true;
};

void LoadFunction(ChunkReader& in, uint64_t at, CExtensionFunction& function) {
    function.name = in.Text(at);
    function.id = static_cast<int32_t>(in.U32(at + 4));
    function.kind = static_cast<int32_t>(in.U32(at + 8));
    function.returnType = static_cast<int32_t>(in.U32(at + 12));
    function.externalName = in.Text(at + 16);
    function.argCount = static_cast<int32_t>(in.U32(at + 20));
    if (function.argCount <= 0) return;
    const uint32_t kinds = in.Count(at + 20);
    for (uint32_t i = 0; i < kinds && in.Ok(); ++i)
        function.SetArgType(static_cast<int>(i), static_cast<int32_t>(in.U32(at + 24 + uint64_t{i} * 4)));
}

void LoadFile(ChunkReader& in, uint64_t at, CExtensionFile& file) {
    file.fileName = in.Text(at);
    file.finalFunction = in.Text(at + 4);
    file.initFunction = in.Text(at + 8);
    file.kind = static_cast<int32_t>(in.U32(at + 12));
    const uint32_t count = in.Count(at + 16);
    file.functions.resize(count);
    for (uint32_t i = 0; i < count && in.Ok(); ++i) {
        const uint32_t offset = in.U32(at + 20 + uint64_t{i} * 4);
        if (offset != 0) LoadFunction(in, offset, file.functions[i]);
    }
}

void LoadOption(ChunkReader& in, uint64_t at, CExtensionOption& option) {
    option.name = in.Text(at);
    option.value = in.Text(at + 4);
    option.kind = static_cast<int32_t>(in.U32(at + 8));
}

void LoadPackage(ChunkReader& in, uint64_t at, CExtensionPackage& package) {
    package.folder = in.Text(at);
    package.name = in.Text(at + 4);
    package.version = in.Text(at + 8);
    package.className = in.Text(at + 12);
    const uint32_t fileList = in.U32(at + 16);
    const uint32_t files = in.Count(fileList);
    package.files.resize(files);
    for (uint32_t i = 0; i < files && in.Ok(); ++i) {
        const uint32_t offset = in.U32(fileList + 4 + uint64_t{i} * 4);
        if (offset != 0) LoadFile(in, offset, package.files[i]);
    }
    const uint32_t optionList = in.U32(at + 20);
    const uint32_t options = in.Count(optionList);
    package.options.resize(options);
    for (uint32_t i = 0; i < options && in.Ok(); ++i) {
        const uint32_t offset = in.U32(optionList + 4 + uint64_t{i} * 4);
        if (offset != 0) LoadOption(in, offset, package.options[i]);
    }
}

}  // namespace

CExtensionFunction* CExtensionFile::FunctionFindName(const char* name) {
    for (CExtensionFunction& function : functions)
        if (Equals(function.externalName, name) || Equals(function.name, name)) return &function;
    return nullptr;
}

CExtensionFunction* CExtensionFile::FunctionFindId(int32_t id) {
    for (CExtensionFunction& function : functions)
        if (function.id == id) return &function;
    return nullptr;
}

CExtensionPackage::CExtensionPackage() : folder("temp" + std::to_string(ZubRandom(999))) {}

CExtensionFunction* CExtensionPackage::FunctionFindName(const char* name) {
    for (CExtensionFile& file : files)
        if (CExtensionFunction* function = file.FunctionFindName(name)) return function;
    return nullptr;
}

CExtensionFunction* CExtensionPackage::FunctionFindId(int32_t id) {
    for (CExtensionFile& file : files)
        if (CExtensionFunction* function = file.FunctionFindId(id)) return function;
    return nullptr;
}

CExtensionOption* CExtensionPackage::OptionFindName(const char* name) {
    for (CExtensionOption& option : options)
        if (Equals(option.name, name)) return &option;
    return nullptr;
}

void Extension_Class_Free() {
    for (CExtensionPackage* package : Extension_Main_packages) delete package;
    Extension_Main_packages.clear();
    Extension_Main_number = 0;
}

bool Extension_Load(const uint8_t* payload, uint32_t length, const uint8_t* base) {
    Extension_Class_Free();
    const WadView file = WadView::From(base);
    const WadView whole{base, file.length != 0 ? file.length : static_cast<uint64_t>(payload - base) + length};
    ChunkReader in(whole);
    const uint64_t header = static_cast<uint64_t>(payload - base);
    const uint32_t count = in.Count(header);
    Extension_Main_number = static_cast<int32_t>(count);
    Extension_Main_packages.assign(count, nullptr);
    for (uint32_t i = 0; i < count && in.Ok(); ++i) {
        const uint32_t offset = in.U32(header + 4 + uint64_t{i} * 4);
        if (offset == 0) continue;
        Extension_Main_packages[i] = new CExtensionPackage();
        LoadPackage(in, offset, *Extension_Main_packages[i]);
    }
    if (in.Ok()) return true;
    dbg_csol.Output("Extension chunk is damaged: an offset lies outside the game data file\n");
    Extension_Class_Free();
    return false;
}
