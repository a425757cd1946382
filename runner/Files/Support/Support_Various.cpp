#include "Files/Support/Support_Various.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "Files/Code/Code_String.h"
#include "Files/IO/LoadSave.h"
#include "Platform/Console.h"
#include "Platform/Platform_Paths.h"
#include "Platform/Platform_Window.h"

extern char** environ;

const char* g_pGameProjectName = nullptr;

namespace {

constexpr size_t kTempDirCapacity = 1024;

char s_tempDir[kTempDirCapacity + 1];
bool s_tempDirMade = false;
std::string s_cacheDir;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

char* HeapCopy(std::string_view text) {
    auto* copy = static_cast<char*>(ZubAlloc(text.size() + 1));
    if (!text.empty()) memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

// Index of the last "/" or "\", or npos.
size_t LastSeparator(std::string_view path) { return path.find_last_of("/\\"); }

bool IsFolderNameCharacter(char c) {
    return isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '_' || c == '-';
}

bool IsFolderName(std::string_view name) {
    return !name.empty() && name.size() <= 255 && name != "." && name != ".." &&
           std::all_of(name.begin(), name.end(), IsFolderNameCharacter);
}

std::string RealPath(const std::string& path) {
    char* real = realpath(path.c_str(), nullptr);
    std::string result = real != nullptr ? real : "";
    free(real);
    return result;
}

// The engine's command line splits words at every byte that, read as a
// signed char, is below 33 (blanks, control characters and bytes from 0x80).
bool IsCommandSeparator(char c) { return static_cast<signed char>(c) < 33; }

bool IsKeyCharacter(char c) { return isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// -key=value with a key of letters, digits and "_" and a value without quotes.
bool IsGameArgument(std::string_view word) {
    size_t equals = word.find('=');
    if (word.size() < 3 || word[0] != '-' || equals == std::string_view::npos || equals < 2) return false;
    std::string_view key = word.substr(1, equals - 1);
    std::string_view value = word.substr(equals + 1);
    return std::all_of(key.begin(), key.end(), IsKeyCharacter) && value.find_first_of("\"'") == std::string_view::npos;
}

void SetNumber(const char* name, int value) { setenv(name, std::to_string(value).c_str(), 1); }

// The variables the restarted engine reads at start-up.
void SetLaunchEnvironment(const std::string& launchParameters) {
    setenv("MOLVANE_INITIAL_WINDOW_FS", wind_fullscreen ? "1" : "0", 1);
    setenv("MOLVANE_INITIAL_WINDOW_FS_BORDERLESS", wind_fullscreen_borderless ? "1" : "0", 1);
    SetNumber("MOLVANE_INITIAL_WINDOW_X", GetWindowX());
    SetNumber("MOLVANE_INITIAL_WINDOW_Y", GetWindowY());
    if (g_WindowWidth > 0 && g_WindowHeight > 0) {
        SetNumber("MOLVANE_INITIAL_WINDOW_WIDTH", g_WindowWidth);
        SetNumber("MOLVANE_INITIAL_WINDOW_HEIGHT", g_WindowHeight);
    }
    setenv("MOLVANE_INITIAL_LAUNCH_PARAMETERS", launchParameters.c_str(), 1);
}

// The process environment with MOLVANE_EXEC_NOTIFY_PIPE naming the
// descriptor. The strings stay owned by `storage`.
std::vector<char*> ChildEnvironment(int notifyDescriptor, std::vector<std::string>& storage) {
    constexpr std::string_view kNotify = "MOLVANE_EXEC_NOTIFY_PIPE=";
    for (char** variable = environ; *variable != nullptr; ++variable)
        if (!std::string_view(*variable).starts_with(kNotify)) storage.emplace_back(*variable);
    storage.push_back(std::string(kNotify) + std::to_string(notifyDescriptor));
    std::vector<char*> pointers;
    for (std::string& text : storage) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

std::string ExecutablePath() {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? "/proc/self/exe" : path.string();
}

// Waits for the new engine's signal: any byte ends this process, an end of
// file (the new process died first) lets the game go on.
void AwaitNotification(int descriptor) {
    char bytes[16];
    ssize_t got;
    do {
        got = read(descriptor, bytes, sizeof bytes);
    } while (got < 0 && errno == EINTR);
    if (got > 0) _exit(0);
    close(descriptor);
}

}  // namespace

char* ExtractFileName(const char* path) {
    std::string_view text = path != nullptr ? path : "";
    size_t separator = LastSeparator(text);
    return HeapCopy(separator == std::string_view::npos ? text : text.substr(separator + 1));
}

char* ExtractFileExt(const char* path) {
    std::string_view text = path != nullptr ? path : "";
    size_t dot = text.find_last_of('.');
    return HeapCopy(dot == std::string_view::npos ? std::string_view{} : text.substr(dot));
}

char* ExtractFileDrive(const char* path) { return HeapCopy(path != nullptr ? path : ""); }

char* ExtractFilePath(const char* path, bool withSeparator) {
    std::string_view text = path != nullptr ? path : "";
    size_t separator = LastSeparator(text);
    if (separator == std::string_view::npos) return HeapCopy("");
    return HeapCopy(text.substr(0, withSeparator ? separator + 1 : separator));
}

bool IsPathDelimiter(const char* path, int index) {
    return path != nullptr && index >= 1 && size_t(index) < strlen(path) && IsSeparator(path[index]);
}

char* ExcludeTrailingPathDelimiter(char* path) {
    if (path == nullptr) return path;
    size_t length = strlen(path);
    if (length >= 2 && IsSeparator(path[length - 1])) path[length - 1] = '\0';
    return path;
}

void replaceDotDot(char* path) {
    if (path == nullptr) return;
    size_t from = 0;
    while (from <= strlen(path)) {
        char* found = strstr(path + from, "..");
        if (found == nullptr) return;
        const size_t at = size_t(found - path);
        const size_t length = strlen(path);
        if (at > 0 && path[at - 1] == '/') {
            const size_t slash = at - 1;
            const size_t end = std::min(at + 3, length);
            size_t start = slash;
            if (slash != 0)
                while (start > 0 && path[start - 1] != '/') --start;
            memmove(path + start, path + end, length - end + 1);
        }
        from = at + 2;
    }
}

bool ForceDirectories(const char* path) {
    if (path == nullptr || path[0] == '\0') return false;
    if (DirectoryExists(path)) return true;
    char* parent = ExtractFilePath(path, false);
    const bool parentReady = parent[0] == '\0' || ForceDirectories(parent);
    ZubFree(parent);
    if (!parentReady) return false;
    if (mkdir(path, 0777) == 0 || errno == EEXIST) return true;
    dbg_csol.Output("Error creating directory %s: %s\n", path, strerror(errno));
    return false;
}

void EnsureDirectoryIsCreated(const char* path) {
    if (path == nullptr) return;
    size_t separator = LastSeparator(path);
    if (separator == std::string_view::npos) return;
    char* folder = ExtractFilePath(path, false);
    ForceDirectories(folder);
    ZubFree(folder);
}

void DestroyDir(const char* path) { iDeleteDirectory(path); }

bool FileExists(const char* name) { return LoadSave::SaveFileExists(name) || LoadSave::BundleFileExists(name); }

namespace {

// The project name as a file-name word: a name from the game file never
// climbs out of the temporary directory.
std::string TempFolderWord(const char* project) {
    std::string word = project != nullptr && project[0] != '\0' ? project : "Molvane";
    for (char& c : word)
        if (!isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') c = '_';
    return word.substr(0, 64);
}

std::string TempBaseFolder() {
    const char* base = getenv("TMPDIR");
    struct stat info{};
    if (base == nullptr || base[0] != '/' || stat(base, &info) != 0 || !S_ISDIR(info.st_mode)) return "/tmp";
    std::string folder = base;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

// The process id in "<word>.<pid>.XXXXXX", or 0 when the name is not one of
// ours.
pid_t TempFolderOwner(const std::string& name, const std::string& word) {
    if (name.size() < word.size() + 9 || name.compare(0, word.size() + 1, word + ".") != 0) return 0;
    const size_t dot = name.size() - 7;
    if (name[dot] != '.') return 0;
    const std::string digits = name.substr(word.size() + 1, dot - word.size() - 1);
    if (digits.empty() || digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), ::isdigit)) return 0;
    return static_cast<pid_t>(std::stol(digits));
}

}  // namespace

void MakeTempDir() {
    const std::string word = TempFolderWord(g_pGameProjectName);
    const std::string base = TempBaseFolder();
    RemoveStaleTempFolders(base.c_str(), word.c_str());
    snprintf(s_tempDir, kTempDirCapacity, "%s/%s.%d.XXXXXX", base.c_str(), word.c_str(), static_cast<int>(getpid()));
    if (mkdtemp(s_tempDir) == nullptr) {
        dbg_csol.Output("Unable to create temporary directory - %s\n", strerror(errno));
        s_tempDir[0] = '\0';
        return;
    }
    strcat(s_tempDir, "/");
    s_tempDirMade = true;
    AddToWhiteList(&g_pLoadWhitelist, s_tempDir, true);
    AddToWhiteList(&g_pSaveWhitelist, s_tempDir, true);
}

void RemoveStaleTempFolders(const char* base, const char* word) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(base, error)) {
        const pid_t owner = TempFolderOwner(entry.path().filename().string(), word);
        struct stat info{};
        if (owner <= 0 || lstat(entry.path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid())
            continue;
        // Still running (or not ours to ask about): keep it.
        if (kill(owner, 0) == 0 || errno != ESRCH) continue;
        std::filesystem::remove_all(entry.path(), error);
    }
}

void DestroyTempDir() {
    if (!s_tempDirMade) return;
    iDeleteDirectory(s_tempDir);
    s_tempDirMade = false;
}

const char* File_TempDir() { return s_tempDirMade ? s_tempDir : nullptr; }

const char* File_CacheDir() {
    if (s_cacheDir.empty()) {
        s_cacheDir = sysGetCacheDir();
        AddToWhiteList(&g_pLoadWhitelist, s_cacheDir.c_str(), true);
        AddToWhiteList(&g_pSaveWhitelist, s_cacheDir.c_str(), true);
    }
    return s_cacheDir.c_str();
}

void INITIALIZE_Support_File() { MakeTempDir(); }

void FINALIZE_Support_File() { DestroyTempDir(); }

char* EnvironmentGetVariable(const char* name) {
    const char* value = name != nullptr ? getenv(name) : nullptr;
    return value != nullptr ? ZubStrDup(value) : nullptr;
}

bool File_GameChangePath(const char* gameFolder, char* out, int capacity) {
    if (capacity <= 0) return false;
    out[0] = '\0';
    if (gameFolder == nullptr || !IsFolderName(gameFolder)) return false;
    const std::string bundle = GetFilePrePend();
    const std::string realBundle = RealPath(bundle);
    const std::string realFolder = RealPath(bundle + gameFolder);
    if (realBundle.empty() || realFolder.empty() ||
        !realFolder.starts_with(realBundle == "/" ? realBundle : realBundle + '/'))
        return false;
    const std::string gameFile = bundle + gameFolder + "/game.ios";
    struct stat info{};
    if (stat(gameFile.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || gameFile.size() >= size_t(capacity))
        return false;
    memcpy(out, gameFile.c_str(), gameFile.size() + 1);
    return true;
}

std::string File_FilterLaunchParameters(const char* launchParameters) {
    std::string kept;
    std::string_view rest = launchParameters != nullptr ? launchParameters : "";
    while (!rest.empty()) {
        const auto start = std::find_if_not(rest.begin(), rest.end(), IsCommandSeparator);
        const auto end = std::find_if(start, rest.end(), IsCommandSeparator);
        const std::string_view word(start, end);
        rest = std::string_view(end, rest.end());
        if (!IsGameArgument(word)) continue;
        if (!kept.empty()) kept += ' ';
        kept += word;
    }
    return kept;
}

void File_Execute(const char*, const char* launchParameters, const char* gameFolder) {
    char gameFile[2048];
    if (!File_GameChangePath(gameFolder, gameFile, sizeof gameFile)) {
        dbg_csol.Output("game_change: no game in folder %s\n", gameFolder != nullptr ? gameFolder : "");
        return;
    }
    SetLaunchEnvironment(File_FilterLaunchParameters(launchParameters));
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        dbg_csol.Output("pipe: %s\n", strerror(errno));
        return;
    }
    fcntl(pipeEnds[0], F_SETFD, FD_CLOEXEC);
    std::string executable = ExecutablePath();
    char gameSwitch[] = "-game";
    char* arguments[] = {executable.data(), gameSwitch, gameFile, nullptr};
    std::vector<std::string> storage;
    std::vector<char*> environment = ChildEnvironment(pipeEnds[1], storage);
    pid_t child = fork();
    if (child < 0) {
        dbg_csol.Output("fork: %s\n", strerror(errno));
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return;
    }
    if (child == 0) {
        close(pipeEnds[0]);
        execve("/proc/self/exe", arguments, environment.data());
        dbg_csol.Output("Unable to re-exec: %s\n", strerror(errno));
        _exit(71);
    }
    close(pipeEnds[1]);
    AwaitNotification(pipeEnds[0]);
}

int File_ShellExecute(const char*, const char*, const char*) { return 0; }
