#include "Platform/Platform_Paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "Files/Runner/Runner_Main.h"
#include "Platform/MemoryManager.h"

char* g_pWorkingDirectory = nullptr;

namespace {

std::string s_gameId = "molvane";
std::string s_bundlePrefix;
std::string s_workingPrefix;
std::string s_gamePrefix;
bool s_gamePrefixFilled = false;
std::string s_executableFolder;
std::string s_savePrefix;
std::string s_cacheFolder;

char* HeapCopy(std::string_view text) {
    auto* copy = static_cast<char*>(MemoryManager::Alloc(text.size() + 1, "Platform/Platform_Paths", __LINE__, false));
    if (!text.empty()) memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

std::string HomeFolder() {
    const char* home = getenv("HOME");
    if (home != nullptr && home[0] == '/') return home;
    std::vector<char> scratch(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, scratch.data(), scratch.size(), &found) == 0 && found != nullptr)
        return found->pw_dir;
    return "/";
}

// $variable when it holds an absolute path, else the home folder + fallback.
std::string XdgBase(const char* variable, const char* fallback) {
    const char* value = getenv(variable);
    if (value != nullptr && value[0] == '/') return value;
    return HomeFolder() + fallback;
}

std::string MadeFolder(const std::string& base) {
    std::string folder = WithSlash(base) + s_gameId + '/';
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return folder;
}

std::string ExecutableFolder() {
    std::string_view path = GetExeName();
    size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? "/" : std::string(path.substr(0, slash + 1));
}

std::string CurrentFolder() {
    char* current = getcwd(nullptr, 0);
    std::string folder = current != nullptr ? current : "/";
    free(current);
    return folder;
}

// "/" followed by the components of text, with empty and "." components
// dropped and ".." removing the one before it.
std::string Standardise(std::string_view text) {
    std::vector<std::string_view> parts;
    while (!text.empty()) {
        size_t slash = text.find('/');
        std::string_view part = text.substr(0, slash);
        text = slash == std::string_view::npos ? std::string_view{} : text.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    if (parts.empty()) return "/";
    std::string result;
    for (std::string_view part : parts) {
        result += '/';
        result += part;
    }
    return result;
}

std::string Absolute(const char* name) {
    if (name[0] == '~' && (name[1] == '\0' || name[1] == '/')) return HomeFolder() + '/' + (name + 1);
    if (name[0] == '/') return name;
    const char* base = g_pWorkingDirectory != nullptr && g_pWorkingDirectory[0] != '\0' ? g_pWorkingDirectory
                                                                                        : GetFilePrePend();
    return std::string(base) + '/' + name;
}

}  // namespace

void SetGameIdentifier(const char* id) {
    s_gameId = id != nullptr ? id : "";
    s_savePrefix.clear();
    s_cacheFolder.clear();
}

const char* GetGameIdentifier() { return s_gameId.c_str(); }

void SetWorkingDirectory(const char* gameFile) {
    if (g_pWorkingDirectory != nullptr || gameFile == nullptr) return;
    std::string_view file = gameFile;
    size_t separator = file.find_last_of("/\\");
    std::string folder(separator == std::string_view::npos ? std::string_view{} : file.substr(0, separator + 1));
    if (folder.empty() || folder[0] != '/') folder = CurrentFolder() + '/' + folder;
    g_pWorkingDirectory = HeapCopy(WithSlash(Standardise(folder)));
}

const char* GetFilePrePend() {
    if (!s_bundlePrefix.empty()) return s_bundlePrefix.c_str();
    if (g_pGameName != nullptr) return sysGetFilePrePend();
    if (!s_workingPrefix.empty()) return s_workingPrefix.c_str();
    if (g_pWorkingDirectory != nullptr && g_pWorkingDirectory[0] != '\0') {
        s_workingPrefix = WithSlash(g_pWorkingDirectory);
        return s_workingPrefix.c_str();
    }
    if (s_executableFolder.empty()) s_executableFolder = ExecutableFolder();
    return s_executableFolder.c_str();
}

void SetFilePrePend(const char* folder) { s_bundlePrefix = folder != nullptr ? WithSlash(folder) : ""; }

const char* sysGetFilePrePend() {
    if (s_gamePrefixFilled) return s_gamePrefix.c_str();
    std::string_view game = g_pGameName != nullptr ? g_pGameName : "";
    size_t separator = game.rfind('/');
    if (separator == std::string_view::npos) separator = game.rfind('\\');
    s_gamePrefix = separator == std::string_view::npos ? "/" : std::string(game.substr(0, separator + 1));
    s_gamePrefixFilled = true;
    return s_gamePrefix.c_str();
}

void ClearFilePrePend() { s_gamePrefixFilled = false; }

const char* GetExeName() {
    static const std::string path = [] {
        std::error_code error;
        auto target = std::filesystem::read_symlink("/proc/self/exe", error);
        return error ? std::string() : target.string();
    }();
    return path.c_str();
}

const char* GetSavePrePend() {
    if (s_savePrefix.empty()) s_savePrefix = MadeFolder(XdgBase("XDG_DATA_HOME", "/.local/share"));
    return s_savePrefix.c_str();
}

const char* sysGetCacheDir() {
    if (s_cacheFolder.empty()) s_cacheFolder = MadeFolder(XdgBase("XDG_CACHE_HOME", "/.cache"));
    return s_cacheFolder.c_str();
}

bool GetFullPathName(const char* name, char* out, int capacity) {
    if (capacity <= 0) return false;
    out[0] = '\0';
    if (name == nullptr) return false;
    std::string full = Standardise(Absolute(name));
    if (full.size() >= size_t(capacity)) return false;
    memcpy(out, full.c_str(), full.size() + 1);
    return true;
}

char* GetCurrentDir() { return HeapCopy(CurrentFolder()); }

bool DirectoryExists(const char* path) {
    struct stat info{};
    return path != nullptr && stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

void iDeleteDirectory(const char* path) {
    if (path == nullptr || path[0] == '\0') return;
    std::error_code error;
    std::filesystem::remove_all(path, error);
}
