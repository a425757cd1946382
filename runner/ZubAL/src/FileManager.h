// The audio library's file access through the host's file hooks: opens
// complete through callbacks (at once or later), and the reader owns the
// handle it is given until it closes it.
#pragma once

#include <cstdint>
#include <string>

#include "ZubAL/src/zubal_hooks.h"

namespace zubal {

class FileManager {
public:
    struct FileHandle {
        std::string path;
        void* file;
    };
    using OpenedFn = void (*)(FileHandle* handle, void* userData);
    using ErrorFn = void (*)(void* userData);

    // Installs the host's file hooks; null installs the platform's.
    static void SetCallbacks(const zubal_fs_fns_t* fns);
    static zubal_fs_fns_t s_fns;

    int Open(const char* path, void* userData, OpenedFn onOpened, ErrorFn onError);
    static int Close(FileHandle* handle);
    static size_t Read(void* buffer, size_t size, size_t count, FileHandle* handle);
    static int Seek(FileHandle* handle, int64_t offset, int whence);
    static int64_t Tell(FileHandle* handle);
    void Add(const char*, int32_t) {}
    static void QueuedAdd(const char*, int32_t) {}
    void Remove(const char*, bool) {}
    int64_t GetFileId(const char*) const { return -1; }

private:
    struct Request {
        std::string path;
        void* userData;
        OpenedFn onOpened;
        ErrorFn onError;
    };
    static int OnLoadWrapper(void* file, void* request);
    static int OnErrorWrapper(void* request);
    static void HandleOpenedFile(void* file, Request* request);
};

// File wrappers of the decoders: through the engine's file manager; without
// an engine opens fail at once and the rest return -1 or 0 items.
int fopen(const char* path, void* userData, FileManager::OpenedFn onOpened, FileManager::ErrorFn onError);
int fclose(FileManager::FileHandle* file);
size_t fread(void* buffer, size_t size, size_t count, FileManager::FileHandle* file);
int fseek(FileManager::FileHandle* file, int64_t offset, int whence);
int64_t ftell(FileManager::FileHandle* file);

}  // namespace zubal
