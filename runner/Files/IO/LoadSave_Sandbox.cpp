// Whitelists and the physical checks of save-area paths.
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "Files/IO/LoadSave.h"
#include "Files/Support/Support_Various.h"
#include "Platform/MemoryManager.h"
#include "Platform/Platform_Paths.h"

ZubWhitelistFilename* g_pLoadWhitelist = nullptr;
ZubWhitelistFilename* g_pSaveWhitelist = nullptr;
bool option_disablesandbox = false;

namespace {

constexpr int kPathCapacity = 2048;

std::string Standardised(const char* name) {
    char full[kPathCapacity];
    return name != nullptr && GetFullPathName(name, full, sizeof full) ? full : "";
}

std::string RealPath(const std::string& path) {
    char* real = realpath(path.c_str(), nullptr);
    std::string result = real != nullptr ? real : "";
    free(real);
    return result;
}

// The folder holding an absolute path's last component.
std::string ParentOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

// Both are standardised (no trailing "/" except for "/" itself).
bool IsAtOrBelow(const std::string& path, const std::string& root) {
    return path == root || path.starts_with(root == "/" ? root : root + '/');
}

bool IsSymbolicLink(const char* path) {
    struct stat info{};
    return lstat(path, &info) == 0 && S_ISLNK(info.st_mode);
}

// True when the folder, or its deepest existing ancestor when it does not
// exist yet, resolves (symbolic links followed) to root or below it.
bool ResolvesInside(std::string folder, const std::string& root) {
    std::string realRoot = RealPath(root);
    if (realRoot.empty()) return false;
    struct stat info{};
    while (lstat(folder.c_str(), &info) != 0) {
        if (folder == "/") return false;
        folder = ParentOf(folder);
    }
    std::string realFolder = RealPath(folder);
    return !realFolder.empty() && IsAtOrBelow(realFolder, realRoot);
}

// The folder whose contents the save mapping allowed the path into: the save
// prefix, a directory entry or the folder of a file entry; empty for none.
std::string SaveRootOf(const std::string& path) {
    const char* save = GetSavePrePend();
    if (path.starts_with(save)) return save;
    for (const ZubWhitelistFilename* entry = g_pSaveWhitelist; entry != nullptr; entry = entry->m_pNext) {
        if (entry->m_bDirectory && path.starts_with(entry->m_pName)) return entry->m_pName;
        if (!entry->m_bDirectory && path == entry->m_pName) return ParentOf(entry->m_pName);
    }
    return "";
}

bool Matches(const ZubWhitelistFilename* entry, const char* path) {
    if (entry->m_bDirectory) return strncmp(path, entry->m_pName, strlen(entry->m_pName)) == 0;
    return strcmp(path, entry->m_pName) == 0;
}

bool IsWhitelistRoot(const ZubWhitelistFilename* list, const std::string& path) {
    for (const ZubWhitelistFilename* entry = list; entry != nullptr; entry = entry->m_pNext)
        if (entry->m_bDirectory && Standardised(entry->m_pName) == path) return true;
    return false;
}

}  // namespace

void AddToWhiteList(ZubWhitelistFilename** list, const char* name, bool directory) {
    if (list == nullptr || name == nullptr || name[0] == '\0') return;
    std::string path = Standardised(name);
    if (path.empty()) return;
    if (directory && path.back() != '/') path += '/';
    auto* entry = static_cast<ZubWhitelistFilename*>(
        MemoryManager::Alloc(sizeof(ZubWhitelistFilename), "Files/IO/LoadSave", __LINE__, true));
    entry->m_pName = static_cast<char*>(MemoryManager::Alloc(path.size() + 1, "Files/IO/LoadSave", __LINE__, false));
    memcpy(entry->m_pName, path.c_str(), path.size() + 1);
    entry->m_bDirectory = directory;
    entry->m_pNext = *list;
    *list = entry;
}

bool IsFilenameInWhiteList(const ZubWhitelistFilename* list, const char* path) {
    if (path == nullptr) return false;
    for (const ZubWhitelistFilename* entry = list; entry != nullptr; entry = entry->m_pNext)
        if (Matches(entry, path)) return true;
    return false;
}

bool IsDirectoryInWhitelist(const ZubWhitelistFilename* list, const char* path) {
    if (path == nullptr) return false;
    for (const ZubWhitelistFilename* entry = list; entry != nullptr; entry = entry->m_pNext)
        if (entry->m_bDirectory && Matches(entry, path)) return true;
    return false;
}

bool LoadSave::IsSafeSavePath(const char* path) {
    if (path == nullptr || path[0] == '\0') return false;
    if (option_disablesandbox) return true;
    std::string target = path;
    std::string root = SaveRootOf(target);
    return !root.empty() && ResolvesInside(ParentOf(target), root) && !IsSymbolicLink(path);
}

bool LoadSave::IsSandboxRoot(const char* path) {
    std::string target = Standardised(path);
    if (target.empty()) return false;
    if (target == Standardised(GetSavePrePend()) || target == Standardised(File_TempDir())) return true;
    return IsWhitelistRoot(g_pSaveWhitelist, target) || IsWhitelistRoot(g_pLoadWhitelist, target);
}

bool LoadSave::IsInsideSaveOrTempFolder(const char* folder) {
    std::string target = Standardised(folder);
    if (target.empty()) return false;
    for (const char* root : {GetSavePrePend(), File_TempDir()}) {
        if (root != nullptr && IsAtOrBelow(target, Standardised(root)) && ResolvesInside(target, root)) return true;
    }
    return false;
}

bool LoadSave::IsSafeFindPattern(const char* pattern) {
    if (pattern == nullptr) return false;
    const char* lastSlash = strrchr(pattern, '/');
    return lastSlash == nullptr || strcspn(pattern, "*?[]\\") >= size_t(lastSlash - pattern);
}
