// The file built-ins over the file layer's sandboxed save area and bundle.
#include "Files/Function/Function_File_IO.h"

#include <glob.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_String.h"
#include "Files/IO/LoadSave.h"
#include "Files/Run/Run_Global.h"
#include "Files/Runner/Runner_Main.h"
#include "Files/Support/Support_Various.h"
#include "Platform/Console.h"
#include "Platform/MemoryManager.h"

namespace {

constexpr int FILE_HANDLES = 32;  // handle 0 is never used
constexpr int PATH_CAPACITY = 1024;
constexpr int FIRST_TEXT_CAPACITY = 1024;

enum BinMode : int32_t { BIN_READ = 0, BIN_WRITE = 1, BIN_READ_WRITE = 2 };
enum TextStatus : int32_t { TEXT_CLOSED = 0, TEXT_READING = 1, TEXT_WRITING = 2 };

struct BinFile {
    std::string name;
    int32_t mode = 0;
    _ZubFILE* file = nullptr;
};
struct TextFile {
    std::string name;
    _ZubFILE* file = nullptr;
};

BinFile binfiles[FILE_HANDLES];
uint8_t bfilestatus[FILE_HANDLES];
TextFile textfiles[FILE_HANDLES];
int32_t filestatus[FILE_HANDLES];

// The running file search.
struct zubFindData {
    int32_t index = 0;
    std::vector<std::string> names;
};
zubFindData g_zubFindData;
bool filesrused = false;

void SetReal(RValue& result, double value) {
    FREE_RValue(&result);
    result.kind = VALUE_REAL;
    result.flags = 0;
    result.val = value;
}

void SetBool(RValue& result, bool value) {
    SetReal(result, value ? 1.0 : 0.0);
    result.kind = VALUE_BOOL;
}

void SetText(RValue& result, const std::string& text) { ZubCreateString(&result, text.c_str()); }

std::string SavePath(const char* name) {
    char path[PATH_CAPACITY];
    LoadSave::_GetSaveFileName(path, PATH_CAPACITY, name);
    return path;
}

std::string BundlePath(const char* name) {
    char path[PATH_CAPACITY];
    LoadSave::_GetBundleFileName(path, PATH_CAPACITY, name);
    return path;
}

// The save-area path when the file is there, else the bundle path when it is
// there; empty (or the save-area path with fallBackToSave) otherwise.
std::string ExistingPath(const char* name, bool fallBackToSave) {
    if (LoadSave::SaveFileExists(name)) return SavePath(name);
    if (LoadSave::BundleFileExists(name)) return BundlePath(name);
    return fallBackToSave ? SavePath(name) : std::string();
}

// Creates the folders above a save-area path.
void ForceFoldersOf(const std::string& path) {
    if (path.empty() || !LoadSave::IsSafeSavePath(path.c_str())) return;
    char* folder = ExtractFilePath(path.c_str(), false);
    if (folder[0] != '\0') ForceDirectories(folder);
    ZubFree(folder);
}

// The lowest closed handle; 0 when all are open.
template <typename Open>
int FreeHandle(Open isOpen) {
    for (int handle = 1; handle < FILE_HANDLES; ++handle)
        if (!isOpen(handle)) return handle;
    return 0;
}

void RaiseHandlesExhausted() { ZubError("Cannot open another file (maximum exceeded)."); }

void CloseBinEntry(BinFile& entry) {
    if (entry.file != nullptr && entry.mode >= BIN_READ && entry.mode <= BIN_READ_WRITE) LoadSave::fclose(entry.file);
    entry.file = nullptr;
    entry.name.clear();
}

// The open binary file of a handle argument, or null with `error` raised.
BinFile* OpenBinFile(const RValue* args, const char* error) {
    const int handle = ZubGetInt32(args, 0);
    if (handle < 1 || handle >= FILE_HANDLES || bfilestatus[handle] == 0) {
        ZubError("%s", error);
        return nullptr;
    }
    return &binfiles[handle];
}

_ZubFILE* TextFileFor(const RValue* args, int32_t status) {
    const int handle = ZubGetInt32(args, 0);
    if (handle < 1 || handle >= FILE_HANDLES || filestatus[handle] != status) {
        ZubError(status == TEXT_READING ? "File is not opened for reading." : "File not opened for writing.");
        return nullptr;
    }
    return textfiles[handle].file;
}

int OpenText(const std::string& name, _ZubFILE* file, int32_t status) {
    const int handle = FreeHandle([](int h) { return filestatus[h] != TEXT_CLOSED; });
    if (handle == 0) {
        // Freed without writing back: a refused open never touches the file.
        if (file != nullptr) {
            file->m_bWritable = false;
            LoadSave::fclose(file);
        }
        RaiseHandlesExhausted();
        return -1;
    }
    textfiles[handle].name = name;
    textfiles[handle].file = file;
    filestatus[handle] = status;
    return handle;
}

// Copies a bundle file into the save area whole.
void CopyBundleToSave(const std::string& bundle, const std::string& save) {
    _ZubFILE* from = LoadSave::fopen(bundle.c_str(), "rb");
    if (from == nullptr) return;
    _ZubFILE* to = LoadSave::fopen(save.c_str(), "wb");
    if (to != nullptr) {
        LoadSave::fwrite(from->m_pBuffer->m_pData, 1, size_t(from->m_pBuffer->m_Size), to);
        LoadSave::fclose(to);
    }
    LoadSave::fclose(from);
}

bool IsFolder(const std::string& path) {
    struct stat info;
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void AddMatches(const std::string& pattern, std::vector<std::string>& names) {
    if (pattern.empty() || !LoadSave::IsSafeFindPattern(pattern.c_str())) return;
    glob_t found{};
    if (glob(pattern.c_str(), 0, nullptr, &found) == 0) {
        for (size_t i = 0; i < found.gl_pathc; ++i) {
            const char* slash = strrchr(found.gl_pathv[i], '/');
            // Names are taken as they are: Linux file systems keep them composed.
            std::string name = slash != nullptr ? slash + 1 : found.gl_pathv[i];
            if (name == "." || name == ".." || name.empty()) continue;
            bool seen = false;
            for (const std::string& known : names) seen = seen || known == name;
            if (!seen) names.push_back(std::move(name));
        }
    }
    globfree(&found);
}

void ForgetSearch() {
    g_zubFindData = {};
    filesrused = false;
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

size_t LastSeparator(const std::string& text) { return text.find_last_of("/\\"); }

// The folder of the file a bare name resolves to, with its trailing "/".
std::string FolderOfExisting(const char* name) {
    const std::string path = ExistingPath(name, false);
    const size_t separator = LastSeparator(path);
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

// Null text raises `error`; null is returned for it.
const char* NameArg(const RValue* args, const char* error) {
    const char* name = ZubGetString(args, 0);
    if (name == nullptr) ZubError("%s", error);
    return name;
}

std::string FormatReal(double value) {
    char text[64];
    snprintf(text, sizeof text, "%g ", value);
    return text;
}

}  // namespace

void InitBinFiles() {
    for (int i = 0; i < FILE_HANDLES; ++i) {
        binfiles[i] = {};
        bfilestatus[i] = 0;
    }
}

void InitTextFiles() {
    for (int i = 0; i < FILE_HANDLES; ++i) {
        textfiles[i] = {};
        filestatus[i] = TEXT_CLOSED;
    }
}

void FINALIZE_Function_File() {
    for (int i = 0; i < FILE_HANDLES; ++i) {
        CloseBinEntry(binfiles[i]);
        bfilestatus[i] = 0;
    }
}

int32_t ParamCount() { return g_nArgC; }

char* ParamStr(int index) {
    if (index < 0 || index >= g_nArgC || g_pArgV[index] == nullptr) return nullptr;
    return ZubStrDup(g_pArgV[index]);
}

void F_FileBinOpen(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, -1.0);
    const char* name = ZubGetString(args, 0);
    const int mode = ZubGetInt32(args, 1);
    const int handle = FreeHandle([](int h) { return bfilestatus[h] != 0; });
    if (handle == 0) return RaiseHandlesExhausted();
    BinFile& entry = binfiles[handle];
    CloseBinEntry(entry);
    entry.name = ExistingPath(name, true);
    if (mode != BIN_READ) ForceFoldersOf(entry.name);
    entry.file = LoadSave::fopen(entry.name.c_str(), mode == BIN_READ ? "rb" : mode == BIN_WRITE ? "wb" : "rw");
    if (entry.file == nullptr) {
        dbg_csol.Output("Error opening binary file %s\n", name);
        entry.name.clear();
        return;
    }
    entry.mode = mode;
    bfilestatus[handle] = 1;
    SetReal(result, handle);
}

void F_FileBinRewrite(RValue&, CInstance*, CInstance*, int, RValue* args) {
    BinFile* entry = OpenBinFile(args, "Trying to rewrite unopened file.");
    if (entry == nullptr) return;
    if (entry->file != nullptr) LoadSave::fclose(entry->file);
    entry->file = LoadSave::fopen(entry->name.c_str(), "wb+");
    if (entry->file != nullptr) LoadSave::fseek(entry->file, 0, SEEK_SET);
    entry->mode = BIN_WRITE;
}

void F_FileBinClose(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, 0.0);
    BinFile* entry = OpenBinFile(args, "Trying to close unopened file.");
    if (entry == nullptr) return;
    const bool written = entry->file != nullptr && LoadSave::fclose(entry->file);
    entry->file = nullptr;
    entry->name.clear();
    bfilestatus[entry - binfiles] = 0;
    SetReal(result, written ? 1.0 : 0.0);
}

void F_FileBinPosition(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, 0.0);
    BinFile* entry = OpenBinFile(args, "File is not opened.");
    if (entry != nullptr && entry->file != nullptr) SetReal(result, LoadSave::ftell(entry->file));
}

void F_FileBinSize(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, 0.0);
    BinFile* entry = OpenBinFile(args, "File is not opened.");
    if (entry == nullptr || entry->file == nullptr) return;
    const int32_t position = LoadSave::ftell(entry->file);
    const int32_t length = LoadSave::fseek(entry->file, 0, SEEK_END);
    LoadSave::fseek(entry->file, position, SEEK_SET);
    SetReal(result, length);
}

void F_FileBinSeek(RValue&, CInstance*, CInstance*, int, RValue* args) {
    BinFile* entry = OpenBinFile(args, "File is not opened.");
    if (entry != nullptr && entry->file != nullptr) LoadSave::fseek(entry->file, ZubGetInt32(args, 1), SEEK_SET);
}

void F_FileBinReadByte(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, 0.0);
    BinFile* entry = OpenBinFile(args, "File is not opened.");
    if (entry == nullptr) return;
    uint8_t byte = 0;
    const bool readable = entry->mode == BIN_READ || entry->mode == BIN_READ_WRITE;
    if (!readable || entry->file == nullptr || entry->name.empty() || LoadSave::fread(&byte, 1, 1, entry->file) != 1) {
        ZubError("Error reading byte.");
        return;
    }
    SetReal(result, byte);
}

void F_FileBinWriteByte(RValue&, CInstance*, CInstance*, int, RValue* args) {
    BinFile* entry = OpenBinFile(args, "File is not opened.");
    if (entry == nullptr || entry->file == nullptr) return;
    const auto byte = static_cast<uint8_t>(ZubGetInt32(args, 1));
    if (entry->mode == BIN_WRITE || entry->mode == BIN_READ_WRITE) LoadSave::fwrite(&byte, 1, 1, entry->file);
}

void F_FileTextOpenFromString(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, -1.0);
    if (args[0].Kind() != VALUE_STRING) {
        dbg_csol.Output("ERROR!!! :: wrong type for filename\n");
        return;
    }
    const char* text = ZubGetString(args, 0);
    const int length = static_cast<int>(strlen(text));
    auto* file = static_cast<_ZubFILE*>(MemoryManager::Alloc(sizeof(_ZubFILE), "Files/Function/Function_File", __LINE__, true));
    file->m_pBuffer = new Buffer_Standard(length, buffer_grow, 1);
    memcpy(file->m_pBuffer->m_pData, text, size_t(length));
    file->m_pBuffer->m_UsedSize = length;
    SetReal(result, OpenText("FileFromString", file, TEXT_READING));
}

void F_FileTextOpenRead(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, -1.0);
    const char* name = ZubGetString(args, 0);
    const std::string path = ExistingPath(name, false);
    if (path.empty()) {
        dbg_csol.Output("ERROR!!! :: Failed to open file: %s\n", name);
        return;
    }
    _ZubFILE* file = LoadSave::fopen(path.c_str(), "rt");
    if (file == nullptr) {
        dbg_csol.Output("ERROR!!! :: Failed to open file: %s\n", path.c_str());
        return;
    }
    SetReal(result, OpenText(path, file, TEXT_READING));
}

// Opens the save-area file for writing ("w") or appending ("a+").
void OpenTextForWriting(RValue& result, const char* name, const char* mode) {
    SetReal(result, -1.0);
    const std::string path = SavePath(name);
    ForceFoldersOf(path);
    _ZubFILE* file = LoadSave::fopen(path.c_str(), mode);
    if (file == nullptr) {
        dbg_csol.Output("ERROR!!! :: Failed to open file: %s\n", name);
        return;
    }
    SetReal(result, OpenText(path, file, TEXT_WRITING));
}

void F_FileTextOpenWrite(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    OpenTextForWriting(result, ZubGetString(args, 0), "w");
}

void F_FileTextOpenAppend(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* name = ZubGetString(args, 0);
    if (!LoadSave::SaveFileExists(name) && LoadSave::BundleFileExists(name)) {
        const std::string save = SavePath(name);
        ForceFoldersOf(save);
        CopyBundleToSave(BundlePath(name), save);
    }
    OpenTextForWriting(result, name, "a+");
}

void F_FileTextClose(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, 0.0);
    const int handle = ZubGetInt32(args, 0);
    if (handle < 1 || handle >= FILE_HANDLES) {
        ZubError("Trying to close text file that has not been opened.");
        return;
    }
    bool written = false;
    if (filestatus[handle] != TEXT_CLOSED) {
        textfiles[handle].name.clear();
        if (textfiles[handle].file != nullptr) written = LoadSave::fclose(textfiles[handle].file);
        textfiles[handle].file = nullptr;
    }
    filestatus[handle] = TEXT_CLOSED;
    SetReal(result, written ? 1.0 : 0.0);
}

void F_FileTextReadString(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetText(result, "");
    _ZubFILE* file = TextFileFor(args, TEXT_READING);
    if (file == nullptr) return;
    IBuffer* buffer = file->m_pBuffer;
    std::string text;
    text.reserve(FIRST_TEXT_CAPACITY);
    uint32_t at = uint32_t(buffer->m_Tell);
    for (; at < uint32_t(buffer->m_Size); ++at) {
        const uint8_t byte = buffer->m_pData[at];
        if (byte == '\n' || byte == '\r') break;
        if (byte != 0xFF) text += char(byte);
    }
    buffer->m_Tell = int32_t(at);
    SetText(result, text);
}

void F_FileTextReadln(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetText(result, "");
    _ZubFILE* file = TextFileFor(args, TEXT_READING);
    if (file == nullptr) return;
    IBuffer* buffer = file->m_pBuffer;
    const uint32_t start = uint32_t(buffer->m_Tell);
    uint32_t at = start;
    while (at < uint32_t(buffer->m_Size) && buffer->m_pData[at++] != '\n') {
    }
    if (at > start) buffer->m_Tell = int32_t(at);
    SetText(result, at > start ? std::string(reinterpret_cast<const char*>(buffer->m_pData + start), at - start) : "");
}

void F_FileTextReadReal(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, 0.0);
    _ZubFILE* file = TextFileFor(args, TEXT_READING);
    if (file == nullptr) return;
    double value = 0.0;
    LoadSave::freadreal(file, &value);
    SetReal(result, value);
}

void F_FileTextEof(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, 0.0);
    if (_ZubFILE* file = TextFileFor(args, TEXT_READING)) SetReal(result, LoadSave::zubfeof(file) ? 1.0 : 0.0);
}

void F_FileTextEoln(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, 0.0);
    if (_ZubFILE* file = TextFileFor(args, TEXT_READING)) SetReal(result, LoadSave::zubfeoln(file) ? 1.0 : 0.0);
}

void F_FileTextWriteString(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (_ZubFILE* file = TextFileFor(args, TEXT_WRITING)) LoadSave::fputs(file, ZubGetString(args, 1));
}

void F_FileTextWriteReal(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (_ZubFILE* file = TextFileFor(args, TEXT_WRITING)) LoadSave::fputs(file, FormatReal(ZubGetReal(args, 1)).c_str());
}

void F_FileTextWriteln(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (_ZubFILE* file = TextFileFor(args, TEXT_WRITING)) LoadSave::fputs(file, "\n");
}

void F_FileExists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* name = ZubGetString(args, 0);
    SetReal(result, LoadSave::BundleFileExists(name) || LoadSave::SaveFileExists(name) ? 1.0 : 0.0);
}

void F_FileDelete(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* name = ZubGetString(args, 0);
    const std::string path = SavePath(name);
    SetBool(result, LoadSave::SaveFileExists(name) && LoadSave::IsSafeSavePath(path.c_str()) &&
                        LoadSave::RemoveSaveFile(name));
}

void F_FileRename(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetBool(result, false);
    const char* from = ZubGetString(args, 0);
    if (!LoadSave::SaveFileExists(from)) return;
    const std::string source = SavePath(from);
    const std::string target = SavePath(ZubGetString(args, 1));
    if (!LoadSave::IsSafeSavePath(source.c_str()) || !LoadSave::IsSafeSavePath(target.c_str())) return;
    SetBool(result, rename(source.c_str(), target.c_str()) == 0);
}

void F_FileCopy(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, -1.0);
    const char* source = ZubGetString(args, 0);
    const std::string destination = ZubGetString(args, 1);
    int size = 0;
    void* block = nullptr;
    if (LoadSave::SaveFileExists(source)) block = LoadSave::ReadSaveFile(source, &size);
    else if (LoadSave::BundleFileExists(source)) block = LoadSave::ReadBundleFile(source, &size);
    if (block == nullptr) {
        dbg_csol.Output("Unable to open source file %s\n", source);
        return;
    }
    const bool written = LoadSave::WriteFile(destination.c_str(), block, size);
    MemoryManager::Free(block, false);
    if (!written) {
        dbg_csol.Output("Unable to open destination file %s\n", destination.c_str());
        return;
    }
    SetReal(result, 0.0);
}

void F_DirectoryExists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* name = ZubGetString(args, 0);
    SetReal(result, IsFolder(SavePath(name)) || IsFolder(BundlePath(name)) ? 1.0 : 0.0);
}

void F_DirectoryCreate(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const std::string path = SavePath(ZubGetString(args, 0));
    SetBool(result, !path.empty() && LoadSave::IsSafeSavePath(path.c_str()) && ForceDirectories(path.c_str()));
}

void F_DirectoryDestroy(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const std::string path = SavePath(ZubGetString(args, 0));
    // The save folder and the other sandbox roots themselves are never removed.
    if (path.empty() || LoadSave::IsSandboxRoot(path.c_str()) || !LoadSave::IsSafeSavePath(path.c_str())) return;
    DestroyDir(path.c_str());
}

void F_FileFindFirst(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    ForgetSearch();
    const char* mask = ZubGetString(args, 0);
    AddMatches(SavePath(mask), g_zubFindData.names);
    AddMatches(BundlePath(mask), g_zubFindData.names);
    if (g_zubFindData.names.empty()) return SetText(result, "");
    filesrused = true;
    SetText(result, g_zubFindData.names[0]);
}

void F_FileFindNext(RValue& result, CInstance*, CInstance*, int, RValue*) {
    SetText(result, "");
    if (!filesrused) return;
    const size_t next = size_t(++g_zubFindData.index);
    if (next < g_zubFindData.names.size()) SetText(result, g_zubFindData.names[next]);
}

void F_FileFindClose(RValue&, CInstance*, CInstance*, int, RValue*) { ForgetSearch(); }

void F_FileAttributes(RValue& result, CInstance*, CInstance*, int, RValue*) { SetReal(result, 0.0); }

void F_FilenameName(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    char* name = ExtractFileName(ZubGetString(args, 0));
    SetText(result, name);
    ZubFree(name);
}

void F_FilenamePath(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetText(result, "");
    const char* name = NameArg(args, "null string passed to filename_path");
    if (name == nullptr || name[0] == '\0') return;
    const std::string text = name;
    const size_t separator = LastSeparator(text);
    std::string folder = separator != std::string::npos ? text.substr(0, separator + 1) : FolderOfExisting(name);
    if (folder.empty()) return;
    if (!IsSeparator(folder.back())) folder += '/';
    SetText(result, folder);
}

void F_FilenameDir(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetText(result, "");
    const char* name = NameArg(args, "null string passed to filename_dir");
    if (name == nullptr) return;
    const std::string text = name;
    const size_t separator = LastSeparator(text);
    std::string folder = separator != std::string::npos ? text.substr(0, separator) : std::string();
    if (folder.empty()) folder = FolderOfExisting(name);
    if (folder.size() > 1 && IsSeparator(folder.back())) folder.pop_back();
    SetText(result, folder);
}

void F_FilenameDrive(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetText(result, ZubGetString(args, 0));
}

void F_FilenameExt(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    char* ext = ExtractFileExt(ZubGetString(args, 0));
    SetText(result, ext);
    ZubFree(ext);
}

void F_FilenameChangeExt(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const std::string name = ZubGetString(args, 0);
    const std::string ext = ZubGetString(args, 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) return SetText(result, name.substr(0, dot) + ext);
    const bool addDot = !ext.empty() && ext[0] != '.';
    SetText(result, name + (addDot ? "." : "") + ext);
}

void F_ParameterCount(RValue& result, CInstance*, CInstance*, int, RValue*) { SetReal(result, ParamCount()); }

void F_ParameterString(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    char* argument = ParamStr(ZubGetInt32(args, 0));
    SetText(result, argument != nullptr ? argument : "");
    ZubFree(argument);
}

void F_EnvironmentGetVariable(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    char* value = EnvironmentGetVariable(ZubGetString(args, 0));
    SetText(result, value != nullptr ? value : "");
    ZubFree(value);
}
