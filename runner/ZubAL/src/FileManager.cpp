#include "ZubAL/src/FileManager.h"

#include <cstdio>

namespace zubal {
namespace {

int DefaultOpen(const char* path, void* userData, zubal_file_opened_fn onOpened, zubal_file_error_fn onError)
{
    FILE* file = std::fopen(path, "rb");
    return file ? onOpened(file, userData) : onError(userData);
}

int DefaultClose(void* file) { return std::fclose(static_cast<FILE*>(file)); }

size_t DefaultRead(void* buffer, size_t size, size_t count, void* file)
{
    return std::fread(buffer, size, count, static_cast<FILE*>(file));
}

int DefaultSeek(void* file, int64_t offset, int whence) { return std::fseek(static_cast<FILE*>(file), offset, whence); }

int64_t DefaultTell(void* file) { return std::ftell(static_cast<FILE*>(file)); }

const zubal_fs_fns_t kDefaultFns = {DefaultOpen, DefaultClose, DefaultRead, DefaultSeek, DefaultTell};

}  // namespace

zubal_fs_fns_t FileManager::s_fns = kDefaultFns;

void FileManager::SetCallbacks(const zubal_fs_fns_t* fns) { s_fns = fns ? *fns : kDefaultFns; }

}  // namespace zubal
