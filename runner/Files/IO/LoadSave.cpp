// Name mapping into the save area and the bundle, and whole-file access.
#include "Files/IO/LoadSave.h"

#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwctype>
#include <random>
#include <string>
#include <string_view>

#include "Files/Support/Support_Various.h"
#include "Platform/Console.h"
#include "Platform/MemoryManager.h"
#include "Platform/Platform_Paths.h"

namespace {

constexpr int kPathCapacity = 2048;
constexpr size_t kStreamBuffer = 32768;

bool IsEmpty(const char* name) { return name == nullptr || name[0] == '\0'; }

// The full path of a name in which "\" separates folders as "/" does; empty
// when it does not fit.
std::string FullPathOf(const char* name) {
    std::string slashed = name;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    char full[kPathCapacity];
    return GetFullPathName(slashed.c_str(), full, sizeof full) ? full : "";
}

// The path, or empty when it needs more than the 2048-byte path buffers hold.
std::string Fitting(std::string path) { return path.size() < size_t(kPathCapacity) ? path : ""; }

std::string_view WorkingDirectory() {
    return g_pWorkingDirectory != nullptr ? std::string_view(g_pWorkingDirectory) : std::string_view{};
}

// Save-area mapping; empty when refused. A path already in the save area is
// tested first, so that mapping a mapped path changes nothing.
std::string SavePath(const char* name) {
    if (IsEmpty(name)) return "";
    std::string full = FullPathOf(name);
    if (full.empty()) return "";
    std::string_view save = GetSavePrePend();
    std::string_view working = WorkingDirectory();
    if (full.starts_with(save)) return full;
    if (!working.empty() && full.starts_with(working)) return Fitting(std::string(save) + full.substr(working.size()));
    if (option_disablesandbox || IsFilenameInWhiteList(g_pSaveWhitelist, full.c_str())) return full;
    return "";
}

// A bundle mapping before folding: the path and where folding starts
// (npos: the path is not folded).
struct BundlePath {
    std::string path;
    size_t foldFrom = std::string::npos;
};

// Only paths under the game folder or the bundle prefix belong to the
// bundle; the process's current directory plays no part.
BundlePath MapBundle(const char* name) {
    if (IsEmpty(name)) return {};
    std::string full = FullPathOf(name);
    if (full.empty()) return {};
    std::string_view bundle = GetFilePrePend();
    std::string_view working = WorkingDirectory();
    if (!working.empty() && full.starts_with(working))
        return {Fitting(std::string(bundle) + full.substr(working.size())), bundle.size()};
    if (full.starts_with(bundle)) return {full, bundle.size()};
    if (option_disablesandbox || IsFilenameInWhiteList(g_pLoadWhitelist, full.c_str())) return {full};
    return {};
}

// Byte by byte: the C library's lower case, and "_" for a space.
std::string BundlePathOf(const char* name) {
    BundlePath mapped = MapBundle(name);
    if (mapped.foldFrom == std::string::npos) return mapped.path;
    for (size_t i = mapped.foldFrom; i < mapped.path.size(); ++i) {
        char& c = mapped.path[i];
        c = c == ' ' ? '_' : char(tolower(static_cast<unsigned char>(c)));
    }
    return mapped.path;
}

wint_t LowerCodePoint(wint_t c) {
    static locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    if (utf8 != nullptr) return towlower_l(c, utf8);
    return c < 128 ? wint_t(tolower(int(c))) : c;
}

void AppendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// The code point of the UTF-8 sequence at text[i] and its length; a byte
// that does not start a valid sequence counts as itself, length 1.
uint32_t DecodeUtf8(const std::string& text, size_t i, size_t* length) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const size_t count = lead >= 0xF0 && lead < 0xF8 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    *length = 1;
    if (count == 1 || lead >= 0xF8 || i + count > text.size()) return lead;
    uint32_t c = lead & (0x7F >> count);
    for (size_t k = 1; k < count; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) return lead;
        c = (c << 6) | (next & 0x3F);
    }
    *length = count;
    return c;
}

// The text from `from` on, code point by code point: lower case, and "_"
// for a space.
std::string FoldCodePoints(const std::string& path, size_t from) {
    std::string folded = path.substr(0, from);
    for (size_t i = from, length = 0; i < path.size(); i += length) {
        uint32_t c = DecodeUtf8(path, i, &length);
        if (length == 1 && c >= 0x80) {
            folded += path[i];
            continue;
        }
        AppendUtf8(folded, c == ' ' ? '_' : uint32_t(LowerCodePoint(wint_t(c))));
    }
    return folded;
}

bool Emit(char* out, int capacity, const std::string& path) {
    if (path.size() >= size_t(capacity)) return false;
    memcpy(out, path.c_str(), path.size() + 1);
    return true;
}

bool Exists(const std::string& path) {
    struct stat info{};
    return !path.empty() && stat(path.c_str(), &info) == 0;
}

void ReportReadFailure(const char* path) {
    std::string prefix = std::string("_ReadFile : ") + path + " ";
    perror(prefix.c_str());
    dbg_csol.Output("filename is %s\n", path);
}

// Reads the whole regular file open on fd (closed here) into a new block.
void* ReadDescriptor(int fd, const char* path, int* size) {
    struct stat info{};
    const bool known = fstat(fd, &info) == 0;
    if (!known || !S_ISREG(info.st_mode)) {
        if (known) errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        ReportReadFailure(path);
        close(fd);
        return nullptr;
    }
    if (info.st_size > kMaxFileLength) {
        dbg_csol.Output("_ReadFile : %s is 2 GiB or larger\n", path);
        close(fd);
        return nullptr;
    }
    FILE* file = fdopen(fd, "rb");
    if (file == nullptr) {
        ReportReadFailure(path);
        close(fd);
        return nullptr;
    }
    setvbuf(file, nullptr, _IOFBF, kStreamBuffer);
    const size_t length = size_t(info.st_size);
    auto* block = static_cast<char*>(MemoryManager::Alloc(length + 1, "Files/IO/LoadSave", __LINE__, false));
    size_t done = 0;
    while (done < length) {
        const size_t wanted = length - done;
        const size_t got = ::fread(block + done, 1, wanted, file);
        done += got;
        if (got == wanted) continue;
        printf("read underflow detected\n");
        if (got == 0) break;
    }
    block[done] = '\0';
    fclose(file);
    if (size != nullptr) *size = int(done);
    return block;
}

void* ReadPath(const std::string& path, int* size, int extraFlags) {
    if (path.empty()) return nullptr;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | extraFlags);
    if (fd < 0) {
        ReportReadFailure(path.c_str());
        return nullptr;
    }
    return ReadDescriptor(fd, path.c_str(), size);
}

bool WriteAll(int fd, const void* data, int length) {
    const auto* bytes = static_cast<const char*>(data);
    int done = 0;
    while (done < length) {
        ssize_t wrote = write(fd, bytes + done, size_t(length - done));
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        done += int(wrote);
    }
    return true;
}

std::string TemporarySibling(const std::string& path) {
    thread_local std::mt19937_64 random{std::random_device{}()};
    char suffix[17];
    snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
    return path.substr(0, path.find_last_of('/') + 1) + ".zubsave." + suffix;
}

// Writes a temporary file beside the path (never through a symbolic link),
// then renames it over the path.
bool ReplaceFile(const std::string& path, const void* data, int length) {
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temporary = TemporarySibling(path);
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        perror("_WriteFile");
        return false;
    }
    bool written = WriteAll(fd, data, length);
    written = close(fd) == 0 && written;
    if (written && rename(temporary.c_str(), path.c_str()) != 0) {
        perror("_WriteFile");
        written = false;
    }
    if (!written) unlink(temporary.c_str());
    return written;
}

int32_t SizeOf(const std::string& path) {
    struct stat info{};
    if (path.empty() || stat(path.c_str(), &info) != 0 || info.st_size > kMaxFileLength) return -1;
    return int32_t(info.st_size);
}

// A save-area mapping that passed the physical check; empty otherwise.
std::string SafeSavePath(const char* name) {
    std::string path = SavePath(name);
    return LoadSave::IsSafeSavePath(path.c_str()) ? path : "";
}

}  // namespace

int LoadSave::_GetSaveFileName(char* out, int capacity, const char* name) {
    if (capacity <= 0) return -1;
    out[0] = '\0';
    if (IsEmpty(name)) return -1;
    Emit(out, capacity, SavePath(name));
    return 0;
}

int LoadSave::_GetBundleFileName(char* out, int capacity, const char* name) {
    if (capacity <= 0) return -1;
    out[0] = '\0';
    if (IsEmpty(name)) return -1;
    Emit(out, capacity, BundlePathOf(name));
    return 0;
}

bool _TryGetBundleFilePath(const char* name, char* out, int capacity) {
    if (capacity <= 0) return false;
    out[0] = '\0';
    BundlePath mapped = MapBundle(name);
    if (mapped.path.empty()) return false;
    if (Exists(mapped.path)) return Emit(out, capacity, mapped.path);
    if (mapped.foldFrom == std::string::npos) return false;
    std::string folded = FoldCodePoints(mapped.path, mapped.foldFrom);
    return Exists(folded) && Emit(out, capacity, folded);
}

bool _TryGetSaveFilePath(const char* name, char* out, int capacity) {
    if (capacity <= 0) return false;
    out[0] = '\0';
    std::string path = SavePath(name);
    return Exists(path) && Emit(out, capacity, path);
}

void* LoadSave::_ReadFile(const char* path, int* size) {
    return IsEmpty(path) ? nullptr : ReadPath(path, size, 0);
}

void* LoadSave::ReadBundleFile(const char* name, int* size) { return ReadPath(BundlePathOf(name), size, 0); }

void* LoadSave::ReadSaveFile(const char* name, int* size, void*) {
    return ReadPath(SafeSavePath(name), size, O_NOFOLLOW);
}

bool LoadSave::WriteFile(const char* name, const void* data, int length, void*, void*) {
    if (length < 0 || (data == nullptr && length > 0)) return false;
    std::string path = SafeSavePath(name);
    if (path.empty()) return false;
    EnsureDirectoryIsCreated(path.c_str());
    return ReplaceFile(path, data, length);
}

bool LoadSave::_WriteFile(const char* path, const void* data, int length) {
    if (IsEmpty(path) || length < 0 || (data == nullptr && length > 0)) return false;
    FILE* file = ::fopen(path, "wb");
    if (file == nullptr) {
        perror("_WriteFile");
        return false;
    }
    size_t done = 0;
    while (done < size_t(length)) {
        size_t wrote = ::fwrite(static_cast<const char*>(data) + done, 1, size_t(length) - done, file);
        if (wrote == 0) break;
        done += wrote;
    }
    return ::fclose(file) == 0 && done == size_t(length);
}

bool LoadSave::BundleFileExists(const char* name) { return Exists(BundlePathOf(name)); }

bool LoadSave::SaveFileExists(const char* name, void*) { return Exists(SafeSavePath(name)); }

bool LoadSave::_FileExists(const char* path) { return !IsEmpty(path) && Exists(path); }

int32_t LoadSave::_GetSize(const char* path) { return IsEmpty(path) ? -1 : SizeOf(path); }

int32_t LoadSave::GetBundleFileSize(const char* name) { return SizeOf(BundlePathOf(name)); }

int32_t LoadSave::GetSaveFileSize(const char* name, void*) { return SizeOf(SafeSavePath(name)); }

bool LoadSave::RemoveSaveFile(const char* name, void*) {
    std::string path = SafeSavePath(name);
    return !path.empty() && unlink(path.c_str()) == 0;
}

bool LoadSave::ReadBundleFileAsync(const char* name, ReadCallback callback, void* user) {
    if (name == nullptr || callback == nullptr) return false;
    int size = 0;
    void* block = ReadBundleFile(name, &size);
    callback(block, block != nullptr ? size : 0, user);
    return true;
}

void LoadSave::SetUp(const char*) {}

void LoadSave::SaveData(const void*, int) {}

void* LoadSave::LoadData(int*) { return nullptr; }
