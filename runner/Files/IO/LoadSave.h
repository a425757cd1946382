// The file layer: names mapped into the save area or the bundle, whole-file
// reads and writes, and the in-memory open file `_ZubFILE`.
//
// Sandbox: a script-supplied name never reaches a file outside the save area,
// the bundle or a whitelisted folder; save-area access follows no symbolic
// link out of its root; the empty name is refused everywhere.
#pragma once

#include <cstddef>
#include <cstdint>

class IBuffer;

// One whitelist entry. Directory entries are stored as standardised paths
// ending in "/" and match paths below them; file entries match exactly.
// Both compare case-sensitively.
struct ZubWhitelistFilename {
    ZubWhitelistFilename* m_pNext;
    char* m_pName;
    bool m_bDirectory;
};

extern ZubWhitelistFilename* g_pLoadWhitelist;  // extra paths that may be read
extern ZubWhitelistFilename* g_pSaveWhitelist;  // extra paths that may be written
extern bool option_disablesandbox;             // every path passes when set

// Puts a standardised copy of the name in front of the list (directories get
// a trailing "/"). Entries are never removed.
void AddToWhiteList(ZubWhitelistFilename** list, const char* name, bool directory);
bool IsFilenameInWhiteList(const ZubWhitelistFilename* list, const char* path);
bool IsDirectoryInWhitelist(const ZubWhitelistFilename* list, const char* path);

// An open file: the whole contents in a grow buffer of alignment 1 (size =
// length, position = file position, used size = what is written back).
struct _ZubFILE {
    IBuffer* m_pBuffer;
    bool m_bText;     // the mode had "t"
    char* m_pPath;    // the name written back on close; null when read-only
    bool m_bWritable; // written back on close
};

// Files of 2 GiB or more are refused.
constexpr int64_t kMaxFileLength = 0x7FFFFFFF;

class LoadSave {
public:
    // Mapped paths are written into `out` (at most `capacity` bytes with the
    // terminating zero); a refused name, or a result that would not fit,
    // gives the empty path. Both return -1 for a null or empty name, else 0.
    static int _GetSaveFileName(char* out, int capacity, const char* name);
    static int _GetBundleFileName(char* out, int capacity, const char* name);

    // True when the save-area path (a result of _GetSaveFileName) lies, after
    // resolving every symbolic link of its folders, inside the root that
    // allowed it (the save prefix or a save-whitelist entry), and its last
    // component is not a symbolic link. Every write, rename, delete and
    // folder creation in the save area checks this first.
    static bool IsSafeSavePath(const char* path);
    // True when the path names the save folder, the temporary folder, the
    // cache folder or a whitelisted folder itself (a trailing "/" ignored).
    static bool IsSandboxRoot(const char* path);
    // True when the folder resolves to the save folder or the temporary
    // folder, or to a folder inside either.
    static bool IsInsideSaveOrTempFolder(const char* folder);
    // True when no folder component of a glob pattern holds a wildcard or
    // escape character ("*", "?", "[", "]", "\").
    static bool IsSafeFindPattern(const char* pattern);

    // Whole files. Blocks come from the memory manager with a zero byte after
    // the data; the caller frees them with MemoryManager::Free. Sizes are the
    // byte counts without that zero.
    static void* ReadBundleFile(const char* name, int* size);
    static void* ReadSaveFile(const char* name, int* size, void* context = nullptr);
    // Reads a path with no mapping (engine-internal fixed paths only).
    static void* _ReadFile(const char* path, int* size);
    // Writes into the save area: maps the name, creates missing folders and
    // replaces the file atomically (a temporary file in the same folder,
    // then rename).
    static bool WriteFile(const char* name, const void* data, int length, void* context = nullptr,
                          void* user = nullptr);
    // Writes a path with no mapping (engine-internal fixed paths only).
    static bool _WriteFile(const char* path, const void* data, int length);

    static bool BundleFileExists(const char* name);
    static bool SaveFileExists(const char* name, void* context = nullptr);
    static bool _FileExists(const char* path);
    static int32_t _GetSize(const char* path);
    static int32_t GetBundleFileSize(const char* name);
    static int32_t GetSaveFileSize(const char* name, void* context = nullptr);
    static bool RemoveSaveFile(const char* name, void* context = nullptr);

    using ReadCallback = void (*)(void* block, int size, void* user);
    // Reads at once and calls back before returning; the callback owns the
    // block (null and size 0 when the file is missing).
    static bool ReadBundleFileAsync(const char* name, ReadCallback callback, void* user);

    static void SetUp(const char* iniFile);
    static void SaveData(const void* data, int length);
    static void* LoadData(int* length);

    // The open file. Modes are read for "t", "r", "w", "a" and "+" only.
    static _ZubFILE* fopen(const char* name, const char* mode);
    // Frees the file; true only when its contents were written back.
    static bool fclose(_ZubFILE* file);
    static int32_t ftell(_ZubFILE* file);
    static int32_t fseek(_ZubFILE* file, int32_t offset, int whence);
    static bool zubfeof(_ZubFILE* file);
    static bool zubfeoln(_ZubFILE* file);
    // The next byte as a signed char widened to int; -1 at the end, where
    // the position still advances.
    static int fgetc(_ZubFILE* file);
    static int freadreal(_ZubFILE* file, double* value);
    static int fread(void* dest, size_t size, size_t count, _ZubFILE* file);
    static int fwrite(const void* src, size_t size, size_t count, _ZubFILE* file);
    // Writes the text with every bare line feed turned into "\r\n".
    static int fputs(_ZubFILE* file, const char* text);

    // HTTP requests (Function_Http): each creates the pending record with
    // the result callback and its data, hands it to the HTTP client and
    // returns the record's id.
    using HttpCallback = int (*)(struct HttpRequestRecord* record, void* data, int32_t* asyncLoad);
    static int HTTP_Get(const char* url, HttpCallback callback, void* data, void (*freeData)(void*), int timeoutMs);
    static int HTTP_Post(const char* url, const char* body, HttpCallback callback, void* data,
                         void (*freeData)(void*), int timeoutMs);
    static int HTTP_Request(const char* url, const char* method, const char* headers, const uint8_t* body,
                            HttpCallback callback, void* data, void (*freeData)(void*), int timeoutMs,
                            int contentLength);
};

// Native extension loader look-ups: map and report whether the file exists.
bool _TryGetBundleFilePath(const char* name, char* out, int capacity);
bool _TryGetSaveFilePath(const char* name, char* out, int capacity);
